#include "apps/designer/TileLayout.h"

#include <algorithm>

#include "vcl/win/DpiMetrics.h"

TTileLayout::TSizes TTileLayout::TSizes::At(int Dpi) {
    const auto scaled = [Dpi](int Value) { return ::MulDiv(Value, Dpi, int{win::DefaultDpi}); };
    using L = TTileLayout;
    return {scaled(L::TileWidth), scaled(L::TileHeight), scaled(L::Margin),  scaled(L::Box),
            scaled(L::BoxTop),    scaled(L::MinWidth),   scaled(L::MinStrip)};
}

TTileLayout::TTileLayout(int ClientWidth, int ClientHeight, int Count, int Dpi)
    : FSizes(TSizes::At(Dpi)), FClientWidth(ClientWidth), FClientHeight(ClientHeight), FCount(std::max(0, Count)) {
    const TSizes& s = FSizes;
    FBottom = std::max(0, ClientHeight - s.Margin - s.TileHeight);
    FSpan = FBottom - std::min(s.Margin, FBottom);
    Fit(s.TileWidth);
    if (FRows > 1 && FRowStep < s.MinStrip) {
        // As many columns as keep the rows at least MinStrip apart, as far as the width allows.
        const int rows = 1 + FSpan / s.MinStrip;
        const int columns = (FCount + rows - 1) / rows;
        Fit(std::max(s.MinWidth, (ClientWidth - s.Margin) / std::max(1, columns)));
    }
}

void TTileLayout::Fit(int Width) {
    FWidth = Width;
    FColumns = std::max(1, (FClientWidth - FSizes.Margin) / Width);
    FRows = std::max(1, (FCount + FColumns - 1) / FColumns);
    // Past every limit the rows still keep a pixel apart while the form has the height for it.
    FRowStep = FRows > 1 ? std::clamp(FSpan / (FRows - 1), std::min(1, FSpan), FSizes.TileHeight) : FSizes.TileHeight;
}

TRect TTileLayout::Tile(int Index) const {
    return Bounds(FSizes.Margin + Index % FColumns * FWidth, FBottom - Index / FColumns * FRowStep, FWidth,
                  FSizes.TileHeight);
}

namespace {
TRect Intersect(const TRect& A, const TRect& B) {
    return Rect(std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
                std::min(A.Bottom, B.Bottom));
}
bool IsEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }
} // namespace

TRect TTileLayout::InView(int Index) const {
    TRect strip = Tile(Index);
    // The row below is in front: it covers everything of this tile from its own top down.
    if (Index / FColumns > 0) strip.Bottom = std::min(strip.Bottom, strip.Top + FRowStep);
    strip = Intersect(strip, Rect(0, 0, FClientWidth, FClientHeight));
    const TRect tile = Tile(Index);
    const TRect box = Bounds(tile.Left + (FWidth - FSizes.Box) / 2, tile.Top + FSizes.BoxTop, FSizes.Box, FSizes.Box);
    const TRect image = Intersect(box, strip);
    return IsEmpty(image) ? strip : image;
}
