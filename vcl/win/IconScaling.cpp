#include "vcl/win/IconScaling.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "vcl/ImageScale.h"
#include "vcl/win/WinApi.h"

namespace {

// A 32-bit top-down DIB section of Width x Height selected into a DC of its own.
struct TPixelTarget {
    win::unique_hdc Dc{win::CreateCompatibleDC(nullptr)};
    win::unique_hgdiobj Dib;
    std::uint32_t* Bits = nullptr;
    HGDIOBJ Before = nullptr;
    TPixelTarget(int Width, int Height) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), Width, -Height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        Dib.reset(win::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        Bits = static_cast<std::uint32_t*>(bits);
        if (Dc && Dib) Before = win::SelectObject(Dc.get(), Dib.get());
    }
    TPixelTarget(const TPixelTarget&) = delete;
    TPixelTarget& operator=(const TPixelTarget&) = delete;
    ~TPixelTarget() {
        if (Before) win::SelectObject(Dc.get(), Before);
    }
    bool Usable() const { return Before != nullptr && Bits != nullptr; }
};

// The icon's pixels, premultiplied, as DrawIconEx draws it at its own size: drawn once on black and
// once on white, the difference is what shows through (1 - alpha), the picture on black its colour.
bool ReadIconPixels(HICON Icon, TPremultipliedImage& Out) {
    const int w = Out.Width, h = Out.Height;
    TPixelTarget black(w, h), white(w, h);
    if (!black.Usable() || !white.Usable()) return false;
    const std::size_t count = std::size_t(w) * std::size_t(h);
    std::fill(black.Bits, black.Bits + count, 0x000000u);
    std::fill(white.Bits, white.Bits + count, 0xFFFFFFu);
    if (!win::DrawIconEx(black.Dc.get(), 0, 0, Icon, w, h, 0, nullptr, DI_NORMAL) ||
        !win::DrawIconEx(white.Dc.get(), 0, 0, Icon, w, h, 0, nullptr, DI_NORMAL))
        return false;
    win::GdiFlush();
    Out.Pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t b = black.Bits[i], wh = white.Bits[i];
        int through = 0;
        for (int c = 0; c < 3; ++c) through += int((wh >> (8 * c)) & 0xFF) - int((b >> (8 * c)) & 0xFF);
        const std::uint32_t alpha = static_cast<std::uint32_t>(255 - std::clamp(through / 3, 0, 255));
        std::uint32_t p = alpha << 24;
        for (int c = 0; c < 3; ++c) p |= std::min((b >> (8 * c)) & 0xFF, alpha) << (8 * c);
        Out.Pixels[i] = p;
    }
    return true;
}

// A Windows icon of the picture: its colours as a 32-bit image with straight alpha, as icon files
// hold them, and a mask that is set where nothing shows, for targets that take no alpha.
win::unique_hicon MakeIcon(const TPremultipliedImage& Image) {
    const int w = Image.Width, h = Image.Height;
    TPixelTarget colour(w, h);
    if (!colour.Usable()) return {};
    const std::size_t maskRow = (std::size_t(w) + 15) / 16 * 2;  // CreateBitmap's rows end on a word
    std::vector<std::uint8_t> mask(maskRow * std::size_t(h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = Image.Pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)], a = p >> 24;
            std::uint32_t straight = a << 24;
            for (int c = 0; a && c < 3; ++c) straight |= (((p >> (8 * c)) & 0xFF) * 255 + a / 2) / a << (8 * c);
            colour.Bits[std::size_t(y) * std::size_t(w) + std::size_t(x)] = straight;
            if (a == 0) mask[std::size_t(y) * maskRow + std::size_t(x) / 8] |= std::uint8_t(0x80 >> (x % 8));
        }
    win::GdiFlush();
    win::unique_hgdiobj maskBitmap(win::CreateBitmap(w, h, 1, 1, mask.data()));
    if (!maskBitmap) return {};
    win::SelectObject(colour.Dc.get(), colour.Before);  // CreateIconIndirect copies a bitmap no DC holds
    colour.Before = nullptr;
    ICONINFO info{TRUE, 0, 0, static_cast<HBITMAP>(maskBitmap.get()), static_cast<HBITMAP>(colour.Dib.get())};
    return win::unique_hicon(win::CreateIconIndirect(&info));
}

} // namespace

win::unique_hicon CreateShrunkIcon(HICON Source, int SourceWidth, int SourceHeight, int Width, int Height) {
    if (!Source || Width < 1 || Height < 1 || SourceWidth < Width || SourceHeight < Height) return {};
    TPremultipliedImage pixels{SourceWidth, SourceHeight, {}};
    if (!ReadIconPixels(Source, pixels)) return {};
    return MakeIcon(ShrinkByArea(pixels, Width, Height));
}
