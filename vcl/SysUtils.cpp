/*
 * Formats text through the C printf routines and shortens strings, either at a separator or at a
 * byte limit that utf8::CutPoint moves back to a character boundary.
 */
#include "vcl/SysUtils.h"
#include "vcl/Utf8.h"

#include <cstdarg>
#include <cstring>
#include <vector>

namespace vcl_detail {
std::string FormatBuffer(const char* Fmt, ...) {
    va_list args;
    va_start(args, Fmt);
    va_list copy;
    // Measuring uses up an argument list, so the sizing pass runs on a copy and args is still
    // unread for the writing pass.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, Fmt, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        // One byte more than n, for the NUL that vsnprintf appends.
        std::vector<char> buf(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), Fmt, args);
        out.assign(buf.data(), static_cast<std::size_t>(n));
    }
    va_end(args);
    return out;
}
} // namespace vcl_detail

std::string IntToStr(long long Value) { return std::to_string(Value); }

std::string GetShortHint(const std::string& Hint) {
    auto bar = Hint.find('|');
    return bar == std::string::npos ? Hint : Hint.substr(0, bar);
}

// MaxLen counts bytes; a cut never leaves half a UTF-8 character behind.
char* StrPLCopy(char* Dest, const std::string& Source, std::size_t MaxLen) {
    std::size_t n = utf8::CutPoint(Source, MaxLen);
    std::memcpy(Dest, Source.data(), n);
    Dest[n] = '\0';
    return Dest;
}
