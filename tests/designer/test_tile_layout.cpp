// Where the tiles of a form's non-visual components go: every tile keeps a part of its palette
// image in view, inside the form and uncovered by the tiles in front of it (the lower rows), on
// forms of every shape and with more tiles than full-size rows hold.
#include <gtest/gtest.h>

#include <algorithm>

#include "apps/designer/TileLayout.h"

namespace {

bool Overlap(const TRect& A, const TRect& B) {
    return std::max(A.Left, B.Left) < std::min(A.Right, B.Right) && std::max(A.Top, B.Top) < std::min(A.Bottom, B.Bottom);
}

struct TCase {
    int Width, Height, Count;
    // More tiles than the narrowest tiles in the thinnest rows hold (153 on the demo's form, 9 in
    // a 70-pixel-high one): then only the tile's own top strip, a pixel or more, stays in view.
    bool Crowded = false;
};

// Form sizes: the demo's, a short one, a narrow one; counts from a few to a crowd.
const TCase Cases[] = {{360, 228, 2},       {360, 228, 16},  {360, 228, 17},       {360, 228, 40},
                       {360, 228, 153},     {360, 70, 9},    {100, 300, 12},       {100, 300, 48},
                       {800, 600, 1},       {800, 600, 90},  {200, 120, 25},       {360, 228, 300, true},
                       {360, 70, 30, true}, {100, 300, 60, true}};

class TileLayout : public ::testing::TestWithParam<TCase> {};

TEST_P(TileLayout, EveryTileShowsPartOfItsImageInTheFormUncoveredByTheTilesInFront) {
    const TCase c = GetParam();
    const TTileLayout layout(c.Width, c.Height, c.Count);
    const TRect client = Rect(0, 0, c.Width, c.Height);
    for (int i = 0; i < c.Count; ++i) {
        const TRect tile = layout.Tile(i);
        const TRect view = layout.InView(i);
        SCOPED_TRACE(testing::Message() << "tile " << i << " at " << tile.Left << "," << tile.Top << ", in view "
                                        << view.Left << "," << view.Top << " " << view.Width() << "x" << view.Height());
        ASSERT_TRUE(Overlap(view, client) && view.Left >= 0 && view.Top >= 0 && view.Right <= c.Width &&
                    view.Bottom <= c.Height);
        ASSERT_TRUE(Overlap(view, tile) && view.Left >= tile.Left && view.Right <= tile.Right && view.Top >= tile.Top &&
                    view.Bottom <= tile.Bottom);
        if (!c.Crowded) {  // the image's full width, and as much of its height as a thin row shows
            const TRect box = Bounds(tile.Left + (tile.Width() - TTileLayout::Box) / 2,
                                     tile.Top + TTileLayout::BoxTop, TTileLayout::Box, TTileLayout::Box);
            EXPECT_TRUE(view.Left >= box.Left && view.Right <= box.Right && view.Top >= box.Top &&
                        view.Bottom <= box.Bottom);
            EXPECT_EQ(view.Width(), TTileLayout::Box);
            EXPECT_GE(view.Height(), TTileLayout::MinStrip - TTileLayout::BoxTop);
        }
        for (int j = 0; j < c.Count; ++j) {
            if (j == i) continue;
            const bool inFront = j / layout.Columns() < i / layout.Columns();  // a lower row
            if (inFront || j / layout.Columns() == i / layout.Columns()) {
                EXPECT_FALSE(Overlap(view, layout.Tile(j))) << "covered by tile " << j;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, TileLayout, ::testing::ValuesIn(Cases), [](const auto& Info) {
    return std::to_string(Info.param.Width) + "x" + std::to_string(Info.param.Height) + "_" +
           std::to_string(Info.param.Count);
});

// While they fit, tiles keep their full size, side by side from the bottom left, a row above
// another, nothing covered; where they do not, the rows come closer before the tiles narrow.
TEST(TileLayoutShape, FullSizeWhileTheyFitThenRowsCloserThenNarrower) {
    const TTileLayout demo(360, 228, 2);
    EXPECT_EQ(demo.Tile(0), Bounds(8, 228 - 8 - 52, 80, 52));
    EXPECT_EQ(demo.Tile(1), Bounds(88, 228 - 8 - 52, 80, 52));
    EXPECT_EQ(demo.InView(1), Bounds(88 + 26, 228 - 8 - 52 + 3, 28, 28));

    const TTileLayout four(360, 228, 16);  // four rows of four: the full height of the form
    EXPECT_EQ(four.RowStep(), 52);
    EXPECT_EQ(four.Tile(12).Top, 228 - 8 - 52 - 3 * 52);

    const TTileLayout pressed(360, 228, 40);
    EXPECT_EQ(pressed.Width(), 80);
    EXPECT_LT(pressed.RowStep(), 52);
    EXPECT_GE(pressed.Tile(39).Top, 0);
    EXPECT_GE(pressed.Tile(36).Top, 8) << "the top row stays below the margin";
    EXPECT_LT(pressed.Tile(36).Top, 8 + 9) << "the rows spread over the form's height";

    const TTileLayout narrow(360, 228, 153);
    EXPECT_LT(narrow.Width(), 80);
    EXPECT_GE(narrow.Width(), TTileLayout::MinWidth);
    EXPECT_GE(narrow.RowStep(), TTileLayout::MinStrip);
}

} // namespace
