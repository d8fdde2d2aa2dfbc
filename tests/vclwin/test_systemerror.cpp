/*
 * Checks the wording of system error texts against strings built at run time from Windows' own
 * messages, so no message text is hard-coded. Each case runs through SystemErrorText alone, then
 * through SystemErrorMessage behind a prefix.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "vcl/win/SystemError.h"

namespace {
// The system's own text, asked as plainly as Windows allows: what the routine must quote.
std::string Plain(DWORD Code) {
    // Stays empty when FormatMessageA finds no message, so an unknown code gives an empty string.
    char text[1024] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, Code, 0, text, sizeof text,
                   nullptr);
    std::string s = text;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

TEST(SystemError, TheSystemsTextTheCodeAndTheObjectNamed) {
    const std::string denied = Plain(ERROR_ACCESS_DENIED);
    ASSERT_FALSE(denied.empty());
    const std::string badFormat = Plain(ERROR_BAD_EXE_FORMAT);
    // FORMAT_MESSAGE_IGNORE_INSERTS leaves the placeholder in place; without it the replace below
    // would be handed npos and throw.
    ASSERT_NE(badFormat.find("%1"), std::string::npos) << badFormat;
    std::string named = badFormat;
    named.replace(named.find("%1"), 2, "C:\\pkg\\x.dll");
    const DWORD unknown = 0x2FFFFFFF;  // a code with no text
    ASSERT_TRUE(Plain(unknown).empty());

    struct TCase {
        DWORD Code;
        std::string Insert, Want;
    } cases[] = {
        {ERROR_ACCESS_DENIED, "", denied + " (error 5)"},
        {ERROR_BAD_EXE_FORMAT, "C:\\pkg\\x.dll", named + " (error 193)"},
        {unknown, "", "Windows error 805306367"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SystemErrorText(c.Code, c.Insert), c.Want);
        EXPECT_EQ(SystemErrorMessage("Cannot open x", c.Code, c.Insert), "Cannot open x: " + c.Want);
    }
}
} // namespace
