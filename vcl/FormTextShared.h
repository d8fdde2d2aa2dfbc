// What the text form's two directions share: the layout constants, numbers as text both ways and
// the characters of names. Internal to the converter (FormText.cpp, FormTextOutput.cpp).
#pragma once
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vcl/SysUtils.h"

namespace formtext {

constexpr std::size_t StringPiece = 64;  // characters per quoted piece of a long string
constexpr std::size_t BinaryLine = 32;   // bytes per hex line

// ---- numbers as text, both ways

// The usual layout for floats is fixed with 18 decimals; a value that would not come back
// exactly from it is written with as many significant digits as it takes instead.
template <class F> std::string FloatText(F Value, F (*Parse)(const char*, char**)) {
    if (!std::isfinite(static_cast<long double>(Value))) return {};
    char buf[80];
    if (std::fabs(static_cast<long double>(Value)) < 1e15L) {
        std::snprintf(buf, sizeof buf, "%.18Lf", static_cast<long double>(Value));
        if (Parse(buf, nullptr) == Value) return buf;
    }
    for (int digits = 6; digits <= 21; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*LE", digits, static_cast<long double>(Value));
        if (Parse(buf, nullptr) == Value) return buf;
    }
    // Only an encoding the FPU never makes (a pseudo-denormal, say) has no exact text: it is written
    // as the ordinary value its longest text reads back as, so the text converts back to itself.
    F ordinary = Parse(buf, nullptr);
    if (ordinary != Value && std::isfinite(static_cast<long double>(ordinary))) return FloatText(ordinary, Parse);
    return buf;
}
inline long double ParseLD(const char* s, char** e) { return std::strtold(s, e); }
inline double ParseD(const char* s, char** e) { return std::strtod(s, e); }
inline float ParseF(const char* s, char** e) { return std::strtof(s, e); }

inline std::string CurrencyText(std::int64_t Scaled) {
    std::uint64_t mag = Scaled < 0 ? 0 - static_cast<std::uint64_t>(Scaled) : static_cast<std::uint64_t>(Scaled);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%llu.%04llu", Scaled < 0 ? "-" : "",
                  static_cast<unsigned long long>(mag / 10000), static_cast<unsigned long long>(mag % 10000));
    return buf;
}

// Exact decimal text to currency (scaled by 10000); false when it does not fit or is not exact.
inline bool ParseCurrency(const std::string& Text, std::int64_t& Scaled) {
    std::size_t i = 0;
    bool neg = false;
    if (i < Text.size() && (Text[i] == '-' || Text[i] == '+')) neg = Text[i++] == '-';
    std::uint64_t v = 0;
    int scale = 0;  // decimal digits after the point taken so far
    bool point = false, any = false;
    long exp = 0;
    for (; i < Text.size(); ++i) {
        char c = Text[i];
        if (c == '.' && !point) { point = true; continue; }
        if (c == 'e' || c == 'E') { exp = std::strtol(Text.c_str() + i + 1, nullptr, 10); break; }
        if (c < '0' || c > '9') return false;
        any = true;
        if (v > (UINT64_MAX - 9) / 10) return false;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
        if (point) ++scale;
    }
    if (!any || exp < -40 || exp > 40) return false;
    for (long shift = 4 - scale + exp; shift != 0;) {
        if (shift > 0) {
            if (v > UINT64_MAX / 10) return false;
            v *= 10;
            --shift;
        } else {
            if (v % 10 != 0) return false;
            v /= 10;
            ++shift;
        }
    }
    if (v > static_cast<std::uint64_t>(INT64_MAX) + (neg ? 1 : 0)) return false;
    Scaled = neg ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
    return true;
}

// ---- the characters of names

inline bool IsIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
inline int HexValue(char c) { return IsDigit(c) ? c - '0' : AsciiLower(c) - 'a' + 10; }
inline bool IsIdentChar(char c) { return IsIdentStart(c) || IsDigit(c) || c == '.'; }
// What the text reads as one identifier: names, paths and references.
inline bool IsName(const std::string& s) {
    return !s.empty() && IsIdentStart(s[0]) && std::all_of(s.begin(), s.end(), IsIdentChar);
}
inline bool IsObjectWord(const std::string& w) {
    return SameText(w, "object") || SameText(w, "inherited") || SameText(w, "inline");
}

} // namespace formtext
