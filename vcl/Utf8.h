// The class library's strings are UTF-8 (the programs run with UTF-8 as their ANSI code page).
// These are the conversions at its edges: wide strings of form files, legacy 8-bit bytes, and
// limits counted in bytes that must not split a character.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {

// Whether Text is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsValid(std::string_view Text);

// UTF-16 to UTF-8; a surrogate without its partner becomes U+FFFD.
std::string FromUtf16(std::u16string_view Text);

// UTF-8 to UTF-16; a byte that starts no well-formed character becomes U+FFFD.
std::u16string ToUtf16(std::string_view Text);

// Windows-1252 bytes (the Western ANSI code page, as old form files hold them) to UTF-8.
std::string FromCp1252(std::string_view Text);

// The longest length up to MaxBytes that ends on a character boundary of Text: a cut there never
// leaves half a character. A byte that is not part of a well-formed character counts as one.
std::size_t CutPoint(std::string_view Text, std::size_t MaxBytes);

} // namespace utf8
