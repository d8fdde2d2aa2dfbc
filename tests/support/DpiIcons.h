// What the DPI icon fixtures (tests/data/icons/dpi_*.ico, written by tools/make_icons.py) give the
// shell at 96, 120, 144 and 192 DPI, and a check that an icon handle is what a case says.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "vcl/win/Handles.h"

namespace dpi_icons {

inline std::string Path(const char* File) { return std::string(LUMIVOR_TEST_DATA) + "/icons/" + File; }

inline constexpr std::uint32_t Background = 0x123456;
// Colours of the fixtures' images by size.
inline constexpr std::uint32_t Red16 = 0xFF0000, Orange20 = 0xFFA000, Green24 = 0x00C000, Blue32 = 0x0060FF,
                               Purple48 = 0xA000C0;

enum class TMade { Own, Shrunk, Grown };
struct TCase {
    const char* File;
    unsigned Dpi;
    int Side;              // the small-icon size there
    std::uint32_t Colour;  // of the image it is made from
    TMade Made;
};
// What each icon file gives the shell at 100, 125, 150 and 200 %, and why.
inline const TCase Cases[] = {
    // Every size there: each DPI its own image.
    {"dpi_all.ico", 96, 16, Red16, TMade::Own},        {"dpi_all.ico", 120, 20, Orange20, TMade::Own},
    {"dpi_all.ico", 144, 24, Green24, TMade::Own},     {"dpi_all.ico", 192, 32, Blue32, TMade::Own},
    // 16 and 32: between them the 32 shrunk, never the 16 grown (Wine's choice for a tie is the first).
    {"dpi_16_32.ico", 96, 16, Red16, TMade::Own},      {"dpi_16_32.ico", 120, 20, Blue32, TMade::Shrunk},
    {"dpi_16_32.ico", 144, 24, Blue32, TMade::Shrunk}, {"dpi_16_32.ico", 192, 32, Blue32, TMade::Own},
    // Only 16: nothing larger to shrink, so the 16 grown is the best there is.
    {"dpi_16.ico", 96, 16, Red16, TMade::Own},         {"dpi_16.ico", 120, 20, Red16, TMade::Grown},
    {"dpi_16.ico", 144, 24, Red16, TMade::Grown},      {"dpi_16.ico", 192, 32, Red16, TMade::Grown},
};

// The icon's size as Windows made it; a monochrome icon keeps both masks in one bitmap.
inline SIZE HandleSize(HICON Icon) {
    ICONINFO info{};
    if (!::GetIconInfo(Icon, &info)) return {0, 0};
    win::unique_hgdiobj mask(info.hbmMask), colour(info.hbmColor);
    BITMAP bm{};
    if (!::GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm)) return {0, 0};
    return {bm.bmWidth, info.hbmColor ? bm.bmHeight : bm.bmHeight / 2};
}

// The icon drawn at its own size over Background: RRGGBB pixels, rows top down.
inline std::vector<std::uint32_t> DrawnAtOwnSize(HICON Icon, int Side) {
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), Side, -Side, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    win::unique_hgdiobj dib(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    win::unique_hdc dc(::CreateCompatibleDC(nullptr));
    if (!dib || !dc) return {};
    auto* px = static_cast<std::uint32_t*>(bits);
    std::fill(px, px + Side * Side, Background);
    {
        win::TSelectGuard select(dc.get(), dib.get());
        EXPECT_TRUE(::DrawIconEx(dc.get(), 0, 0, Icon, Side, Side, 0, nullptr, DI_NORMAL));
        ::GdiFlush();
    }
    std::vector<std::uint32_t> out(px, px + Side * Side);
    for (auto& p : out) p &= 0xFFFFFF;
    return out;
}

// The icon made for a case is of the case's size, shows the case's image, keeps its transparent
// corner, and has a left edge that is the border's black where the image is at its own size, and a
// blend of border and fill where it was shrunk by area.
inline void ExpectMadeAsTheCaseSays(HICON Icon, const TCase& c) {
    ASSERT_NE(Icon, nullptr);
    const SIZE s = HandleSize(Icon);
    EXPECT_EQ(s.cx, c.Side);
    EXPECT_EQ(s.cy, c.Side);
    const std::vector<std::uint32_t> px = DrawnAtOwnSize(Icon, c.Side);
    ASSERT_EQ(px.size(), std::size_t(c.Side * c.Side));
    const int mid = c.Side / 2;
    EXPECT_EQ(px[mid * c.Side + mid], c.Colour) << std::hex << px[mid * c.Side + mid];
    EXPECT_EQ(px[0], Background) << "the transparent corner";
    const std::uint32_t edge = px[mid * c.Side];
    if (c.Made == TMade::Shrunk) {
        EXPECT_NE(edge, 0u) << "the border shrunk by area blends with the fill";
        EXPECT_NE(edge, c.Colour);
    } else if (c.Made == TMade::Own) {
        EXPECT_EQ(edge, 0u) << std::hex << edge;
    }
}

} // namespace dpi_icons
