/// \file
/// The shell version probe: what the shell can do is read from its library's file version.
#pragma once
#include <cstdint>
#include <string>

/// True exactly when the file's fixed file version is greater than Major.Minor.Release.Build.
bool IsFileVersionNewer(const std::string& FileName, std::uint16_t Major, std::uint16_t Minor,
                        std::uint16_t Release, std::uint16_t Build);

/// The library whose version tells what the shell can do.
inline constexpr const char* ShellLibrary = "SHELL32.DLL";
