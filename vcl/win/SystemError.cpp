#include "vcl/win/SystemError.h"

#include "vcl/SysUtils.h"
#include "vcl/win/WinApi.h"

namespace {
// FormatMessage's text for Code in the user's language, its inserts filled with Insert, without the
// line break it ends with; empty when the system has none. Every insert a text might hold gets an
// argument, so a text with more inserts than expected reads no argument that is not there.
std::string SystemText(DWORD Code, const std::string& Insert) {
    constexpr int MaxInserts = 99;  // FormatMessage's highest insert number
    DWORD_PTR arguments[MaxInserts];
    arguments[0] = reinterpret_cast<DWORD_PTR>(Insert.c_str());
    for (int i = 1; i < MaxInserts; ++i) arguments[i] = reinterpret_cast<DWORD_PTR>("");
    char text[1024] = "";
    win::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ARGUMENT_ARRAY, nullptr, Code, 0, text, sizeof text,
                     reinterpret_cast<va_list*>(arguments));
    std::string s = text;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}
} // namespace

std::string SystemErrorText(DWORD Code, const std::string& Insert) {
    const std::string text = SystemText(Code, Insert);
    const auto code = static_cast<unsigned long>(Code);
    return text.empty() ? Format("Windows error %lu", code) : Format("%s (error %lu)", text.c_str(), code);
}

std::string SystemErrorMessage(const std::string& What, DWORD Code, const std::string& Insert) {
    return What + ": " + SystemErrorText(Code, Insert);
}
