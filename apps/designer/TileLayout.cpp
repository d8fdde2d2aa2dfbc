#include "apps/designer/TileLayout.h"

#include <algorithm>

TTileLayout::TTileLayout(int ClientWidth, int ClientHeight, int Count)
    : FClientWidth(ClientWidth), FClientHeight(ClientHeight), FCount(std::max(0, Count)) {
    FBottom = std::max(0, ClientHeight - Margin - TileHeight);
    FSpan = FBottom - std::min(Margin, FBottom);
    Fit(TileWidth);
    if (FRows > 1 && FRowStep < MinStrip) {
        // As many columns as keep the rows at least MinStrip apart, as far as the width allows.
        const int rows = 1 + FSpan / MinStrip;
        const int columns = (FCount + rows - 1) / rows;
        Fit(std::max(MinWidth, (ClientWidth - Margin) / std::max(1, columns)));
    }
}

void TTileLayout::Fit(int Width) {
    FWidth = Width;
    FColumns = std::max(1, (FClientWidth - Margin) / Width);
    FRows = std::max(1, (FCount + FColumns - 1) / FColumns);
    // Past every limit the rows still keep a pixel apart while the form has the height for it.
    FRowStep = FRows > 1 ? std::clamp(FSpan / (FRows - 1), std::min(1, FSpan), TileHeight) : TileHeight;
}

TRect TTileLayout::Tile(int Index) const {
    return Bounds(Margin + Index % FColumns * FWidth, FBottom - Index / FColumns * FRowStep, FWidth, TileHeight);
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
    const TRect box = Bounds(tile.Left + (FWidth - Box) / 2, tile.Top + BoxTop, Box, Box);
    const TRect image = Intersect(box, strip);
    return IsEmpty(image) ? strip : image;
}
