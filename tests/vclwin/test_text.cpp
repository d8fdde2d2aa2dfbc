// Text in any script at the Windows boundary: the program runs with UTF-8 as its ANSI code page
// (its manifest), and the canvas measures and draws UTF-8 as the characters it stands for.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "ControlFixtures.h"
#include "vcl/win/Graphics.h"

namespace {

const char* const Mixed = "\xE4\xB8\xAD\xE6\x96\x87 \xCE\x95\xCE\xBB \xD8\xB9\xD8\xB1";  // Chinese, Greek, Arabic
const wchar_t* const MixedWide = L"\x4E2D\x6587 \x0395\x03BB \x0639\x0631";

TEST(Utf8CodePage, IsTheProgramsAnsiCodePage) {
    EXPECT_EQ(::GetACP(), 65001u);
    wchar_t wide[32] = {};
    ::MultiByteToWideChar(CP_ACP, 0, Mixed, -1, wide, 32);
    EXPECT_EQ(std::wstring(wide), MixedWide);
}

TEST(TCanvas, MeasuresAndDrawsUtf8AsItsCharacters) {
    TMemoryCanvasDC m(200, 40, 0);
    TCanvas canvas;
    canvas.SetHandle(m.DC());
    canvas.Font()->SetSize(8);
    const int width = canvas.TextWidth(Mixed);
    SIZE wide{};
    ::GetTextExtentPoint32W(canvas.Handle(), MixedWide, static_cast<int>(std::wcslen(MixedWide)), &wide);
    EXPECT_EQ(width, wide.cx);
    // GDI's own ANSI call takes the bytes for Western characters: 16 of them, another width.
    SIZE ansi{};
    ::GetTextExtentPoint32A(canvas.Handle(), Mixed, static_cast<int>(std::strlen(Mixed)), &ansi);
    EXPECT_NE(ansi.cx, wide.cx);
    TRect r{0, 0, 200, 0};
    canvas.DrawText(Mixed, r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(r.Right, wide.cx);
    canvas.SetHandle(nullptr);
}

} // namespace
