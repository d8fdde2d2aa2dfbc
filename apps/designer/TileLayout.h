// Where the tiles of a form's non-visual components go that have no place of their own (their
// form file gives none, and the user has not dragged them): they are laid out from the bottom left of the form's client area, row by row upwards. When the rows
// do not fit, they are pressed together (a row then hides the lower part of the row above it, so
// the lower rows are in front) and, when even that leaves too thin a strip, the tiles get narrower.
// Every tile keeps the upper part of its palette image in view, so every one can be clicked.
#pragma once
#include "vcl/Types.h"

class TTileLayout {
public:
    // The lengths at 96 DPI, in pixels: a tile, the form's margin around the tiles, the palette
    // image's box (28 around its 24 by 24 image, as on the palette) and its distance from the top.
    static constexpr int TileWidth = 80, TileHeight = 52, Margin = 8, Box = 28, BoxTop = 3;
    // The narrowest tile still shows its whole image and the selection frame around it; the
    // thinnest strip of a pressed row shows this much of its tile.
    static constexpr int MinWidth = Box + 8, MinStrip = 10;

    // The lengths above at Dpi (dots per inch, 96 at 100 %), scaled as the palette's buttons are.
    struct TSizes {
        int TileWidth, TileHeight, Margin, Box, BoxTop, MinWidth, MinStrip;
        static TSizes At(int Dpi);
    };

    // The layout of Count tiles on a client area of ClientWidth x ClientHeight pixels at Dpi.
    TTileLayout(int ClientWidth, int ClientHeight, int Count, int Dpi = 96);

    TRect Tile(int Index) const;  // the tile's window, in the form's client coordinates
    // The part of the tile's palette image that no other tile covers and the form shows; where the
    // image is hidden altogether, the tile's own uncovered strip.
    TRect InView(int Index) const;
    const TSizes& Sizes() const { return FSizes; }  // the lengths the tiles are laid out in
    int Width() const { return FWidth; }
    int Columns() const { return FColumns; }
    int RowStep() const { return FRowStep; }

private:
    void Fit(int Width);

    TSizes FSizes;
    int FClientWidth, FClientHeight, FCount;
    int FBottom;  // the top of the bottom row
    int FSpan;    // how far above it the top row may start
    int FWidth = TileWidth, FColumns = 1, FRows = 1, FRowStep = TileHeight;
};
