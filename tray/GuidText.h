/// \file
/// A GUID as the text form files and the registry write it: "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}".
#pragma once
#include <windows.h>

#include <optional>
#include <string>

/// The GUID's text, its hexadecimal digits in capitals.
std::string GuidToString(const GUID& Guid);
/// The GUID a text holds (digits of either case, braces required); nothing when it is no such text.
std::optional<GUID> GuidFromString(const std::string& Text);
