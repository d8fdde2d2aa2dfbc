/*
 * Converts text between UTF-8, UTF-16 and Windows-1252, and finds where UTF-8 can be cut. Decode
 * is the single judge of what is well formed, and Append does the encoding for both conversions
 * into UTF-8. The conversions do not fail on malformed input but put U+FFFD in its place; callers
 * who need to know ask IsValid.
 */
#include "vcl/Utf8.h"

namespace utf8 {
namespace {

constexpr char32_t Replacement = 0xFFFD;

// The length of the well-formed character at Text[At], or 0 when none starts there; its code
// point goes to Code.
std::size_t Decode(std::string_view Text, std::size_t At, char32_t& Code) {
    // At must be below Text.size(). Code may already have been overwritten when 0 is returned, so
    // it counts only after a nonzero result.
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(Text[i]); };
    unsigned char lead = byte(At);
    if (lead < 0x80) {
        Code = lead;
        return 1;
    }
    std::size_t n;
    char32_t min;
    // C0 and C1 could only start overlong forms, and F5 upwards would exceed U+10FFFF, so neither
    // is accepted as a lead byte.
    if (lead >= 0xC2 && lead <= 0xDF) n = 2, min = 0x80, Code = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF) n = 3, min = 0x800, Code = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4) n = 4, min = 0x10000, Code = lead & 0x07;
    else return 0;
    if (At + n > Text.size()) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((byte(At + i) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        Code = Code << 6 | (byte(At + i) & 0x3F);
    }
    // The minimum rejects overlong forms: E0 80 AF decodes to 0x2F, below 0x800. Encoded
    // surrogates are refused too.
    if (Code < min || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return 0;
    return n;
}

void Append(std::string& Out, char32_t c) {
    if (c < 0x80) {
        Out += static_cast<char>(c);
    } else if (c < 0x800) {
        Out += static_cast<char>(0xC0 | c >> 6);
        Out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        Out += static_cast<char>(0xE0 | c >> 12);
        Out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        Out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | c >> 18);
        Out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        Out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        Out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Windows-1252 at 0x80..0x9F; the five bytes it leaves unassigned keep their C1 code points.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

bool IsValid(std::string_view Text) {
    char32_t code;
    for (std::size_t i = 0; i < Text.size();) {
        std::size_t n = Decode(Text, i, code);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string FromUtf16(std::u16string_view Text) {
    std::string out;
    out.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size(); ++i) {
        char32_t c = Text[i];
        bool high = c >= 0xD800 && c <= 0xDBFF;
        if (high && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 && Text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The ++i consumes the low half so
            // that the loop does not meet it again.
            c = 0x10000 + ((c - 0xD800) << 10) + (Text[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = Replacement;
        }
        Append(out, c);
    }
    return out;
}

std::u16string ToUtf16(std::string_view Text) {
    std::u16string out;
    out.reserve(Text.size());
    char32_t code;
    for (std::size_t i = 0; i < Text.size();) {
        std::size_t n = Decode(Text, i, code);
        // Only one byte is skipped, so decoding resumes at the next one and a valid character
        // after a bad byte survives.
        if (n == 0) code = Replacement, n = 1;
        if (code >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
        i += n;
    }
    return out;
}

std::string FromCp1252(std::string_view Text) {
    std::string out;
    out.reserve(Text.size());
    for (char ch : Text) {
        auto b = static_cast<unsigned char>(ch);
        // Bytes outside 0x80..0x9F equal their code points.
        Append(out, b >= 0x80 && b < 0xA0 ? Cp1252High[b - 0x80] : b);
    }
    return out;
}

// For an "a" followed by a two-byte character and a limit of 2, the second would end at 3, so the
// cut is at 1.
std::size_t CutPoint(std::string_view Text, std::size_t MaxBytes) {
    if (Text.size() <= MaxBytes) return Text.size();
    std::size_t end = 0;
    char32_t code;
    while (end < Text.size()) {
        std::size_t n = Decode(Text, end, code);
        // A malformed byte counts as a character of its own, which keeps the scan moving.
        if (n == 0) n = 1;
        if (end + n > MaxBytes) break;
        end += n;
    }
    return end;
}

} // namespace utf8
