/*
 * Converts GUIDs to and from their braced text. Both directions write Data1 to Data3 most
 * significant digit first and Data4 byte by byte, so parsed text formats back to itself except for
 * letter case.
 */
#include "tray/GuidText.h"

#include <cstdio>

namespace {
// Where each of the 16 bytes' two digits start, after the opening brace; dashes sit between groups.
constexpr int DigitAt[16] = {1, 3, 5, 7, 10, 12, 15, 17, 20, 22, 25, 27, 29, 31, 33, 35};
constexpr int DashAt[4] = {9, 14, 19, 24};
// 32 digits, 4 dashes and 2 braces.
constexpr std::size_t TextLength = 38;

int HexValue(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    return -1;
}
} // namespace

std::string GuidToString(const GUID& Guid) {
    char text[TextLength + 1];
    std::snprintf(text, sizeof text, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned long>(Guid.Data1), Guid.Data2, Guid.Data3, Guid.Data4[0], Guid.Data4[1],
                  Guid.Data4[2], Guid.Data4[3], Guid.Data4[4], Guid.Data4[5], Guid.Data4[6], Guid.Data4[7]);
    return text;
}

std::optional<GUID> GuidFromString(const std::string& Text) {
    // The length is tested first: front and back need a non-empty string, and the fixed positions
    // below reach index 36.
    if (Text.size() != TextLength || Text.front() != '{' || Text.back() != '}') return std::nullopt;
    for (int dash : DashAt)
        if (Text[static_cast<std::size_t>(dash)] != '-') return std::nullopt;
    unsigned char bytes[16];
    for (int i = 0; i < 16; ++i) {
        const int high = HexValue(Text[static_cast<std::size_t>(DigitAt[i])]);
        const int low = HexValue(Text[static_cast<std::size_t>(DigitAt[i]) + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes[i] = static_cast<unsigned char>(high * 16 + low);
    }
    GUID guid{};
    // Shifts make the result independent of the machine's byte order: 12 34 56 78 gives
    // 0x12345678. The DWORD casts keep a first byte of 0x80 or more from overflowing a signed int.
    guid.Data1 = (DWORD{bytes[0]} << 24) | (DWORD{bytes[1]} << 16) | (DWORD{bytes[2]} << 8) | bytes[3];
    guid.Data2 = static_cast<WORD>((bytes[4] << 8) | bytes[5]);
    guid.Data3 = static_cast<WORD>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i) guid.Data4[i] = bytes[8 + i];
    return guid;
}
