// The balloon window: its bitmaps, its size for a text, its outline, and what it paints where.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/balloon/rig.h"

namespace {

// Two tests read this value back from pixels: the stored bitmaps must have it as their background,
// and no pixel in or next to the painted icon may show it.
constexpr COLORREF Magenta = RGB(255, 0, 255);

// The window's own canvas font, as it measures: width and height of a text in it, bold or not.
struct TMetrics {
    explicit TMetrics(TBalloonHintWindow& W) : Window(W) {}
    // Leaves the canvas as it found the window's own font: it is assigned first, so an earlier
    // change cannot alter the measure, and again afterwards, so bold does not leak into the next
    // measuring or drawing on this shared canvas.
    SIZE Extent(const std::string& Text, bool Bold) {
        TCanvas* c = Window.Canvas();
        c->Font()->Assign(Window.Font());
        if (Bold) c->Font()->SetStyle(TFontStyles{} + fsBold);
        SIZE s = c->TextExtent(Text);
        c->Font()->Assign(Window.Font());
        return s;
    }
    // Height of one regular text line, the unit of the vertical sums in these tests: the text
    // starts at TH + 22 and a window for n lines is n * TH + TH + 54 high.
    int TH() { return Extent("X", false).cy; }
    // Held by reference, so the window must outlive its metrics; the tests declare it first.
    TBalloonHintWindow& Window;
};

TEST(BalloonBitmaps, AreSixteenSquareTwentyFourBitsOnMagentaWithTheirColours) {
    struct Case { const char* Name; TBalloonHintFlags Kind; COLORREF Colour; };
    const Case cases[] = {{"BALOONHINT_INFO", bhfInfo, RGB(0, 0, 255)}, {"BALOONHINT_WARNING", bhfWarning, RGB(255, 255, 0)},
                          {"BALOONHINT_ERROR", bhfError, RGB(255, 0, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The resource as stored: a 16 x 16 image of 24 bits a pixel, uncompressed.
        HRSRC found = FindResourceA(GetModuleHandleA(nullptr), c.Name, MAKEINTRESOURCEA(2));
        ASSERT_NE(found, nullptr);
        // A bitmap resource is stored without a file header, so its data begins directly with the
        // BITMAPINFOHEADER. The pointer is into the loaded module and is not freed here.
        auto* header = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(GetModuleHandleA(nullptr), found)));
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->biWidth, 16);
        EXPECT_EQ(header->biHeight, 16);
        EXPECT_EQ(header->biBitCount, 24);
        EXPECT_EQ(header->biCompression, DWORD(BI_RGB));
        win::unique_hgdiobj bitmap(LoadBitmapA(GetModuleHandleA(nullptr), c.Name));
        ASSERT_TRUE(bitmap);
        win::unique_hdc dc(CreateCompatibleDC(nullptr));
        // Declared after the bitmap and the DC, so it is destroyed before them: a bitmap cannot be
        // deleted while it is selected into a DC.
        win::TSelectGuard select(dc.get(), bitmap.get());
        EXPECT_EQ(GetPixel(dc.get(), 0, 15), Magenta) << "the bottom-left pixel is the transparent colour";
        int magenta = 0, own = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                magenta += GetPixel(dc.get(), x, y) == Magenta;
                own += GetPixel(dc.get(), x, y) == c.Colour;
            }
        // Loose lower bounds, out of 256 pixels: enough to show that there is a background to
        // leave out and a sign in the kind's colour, without fixing the drawing itself.
        EXPECT_GT(magenta, 20);
        EXPECT_GT(own, 8);
        // The window takes this bitmap for its kind.
        TBalloonHintWindow w(nullptr);
        // Counts the kind's colour in the picture the window holds and compares it with the count
        // from the resource. The mask drops the high byte, which a canvas colour may carry and a
        // COLORREF from GetPixel does not.
        TCanvas* taken = w.Image(c.Kind)->Picture()->Bitmap()->Canvas();
        int takenOwn = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) takenOwn += (static_cast<COLORREF>(taken->Pixel(x, y)) & 0xFFFFFF) == c.Colour;
        EXPECT_EQ(takenOwn, own) << "the window's bitmap for its kind";
    }
}

TEST(BalloonWindow, CalcHintRectSizesTextAndBoldTitle) {
    TBalloonHintWindow w(nullptr);
    TMetrics m(w);
    const int th = m.TH();
    struct Case { std::string Title, Text; };
    const Case cases[] = {{"", "i"}, {"A title much wider than its text", "short"},
                          {"T", "a text line that is wider than its little title"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Title + " / " + c.Text);
        TBalloonHintData data{c.Title, bhfWarning, {}};
        const TRect r = w.CalcHintRect(1024, c.Text, &data);
        const int text = m.Extent(c.Text, false).cx, title = m.Extent(c.Title, true).cx;
        EXPECT_EQ(r.Left, 0);
        EXPECT_EQ(r.Top, 0);
        // The wider of the two rows decides. The text has 12 pixels before it and 14 after,
        // together 26; the title starts 20 further right, at 32, because of the icon, and counts
        // 22 more. A title of 100 over a text of 50 gives max(50, 122) + 26 = 148.
        EXPECT_EQ(r.Right, std::max<LONG>(text, title + 22) + 26);
        // One TH is the text line and the other the title row. Of the 54, 22 lie above the text
        // along with the title row, and 32 below it, 15 of them for the tail.
        EXPECT_EQ(r.Bottom, th + th + 54);  // one line of text
        EXPECT_EQ(w.Title(), c.Title);
        EXPECT_EQ(w.Flags(), bhfWarning);
    }
    // Without data: no title, the information icon.
    const TRect r = w.CalcHintRect(1024, "i", nullptr);
    EXPECT_EQ(r.Right, std::max<LONG>(m.Extent("i", false).cx, 22) + 26);
    EXPECT_EQ(w.Title(), "");
    EXPECT_EQ(w.Flags(), bhfInfo);
}

TEST(BalloonWindow, CalcHintRectWrapsTwentyPixelsInsideMaxWidth) {
    TBalloonHintWindow w(nullptr);
    TMetrics m(w);
    const std::string word = "wrapping";
    std::string text;
    for (int i = 0; i < 40; ++i) text += word + " ";
    // The wrap width is the maximum less 20, so adding 20 here leaves room for exactly three words
    // with their spaces.
    const int maxWidth = 20 + 3 * m.Extent(word + " ", false).cx;  // three words to a line
    const TRect r = w.CalcHintRect(maxWidth, text, nullptr);
    EXPECT_LE(r.Right - 26, maxWidth - 20);
    // More than two words' width proves that the lines are filled and not broken after each word.
    EXPECT_GE(r.Right - 26, 2 * m.Extent(word + " ", false).cx);
    // Solves the height formula for the number of lines. Forty words at three to a line need 14
    // lines, the last one holding a single word.
    const int lines = (r.Bottom - 54 - m.TH()) / m.TH();
    EXPECT_GE(lines, 13);
    EXPECT_LE(lines, 14);
}

TEST(BalloonWindow, OutlineIsTheRoundedBodyAndTheTailAtTheLowerRight) {
    TBalloonHintWindow w(nullptr);
    TBalloonHintData data{"Title", bhfError, {}};
    w.ActivateHintData(Rect(100, 100, 300, 200), "text", &data);
    EXPECT_EQ(w.Width(), 200);
    EXPECT_EQ(w.Height(), 100);
    // Showing the window sets WS_VISIBLE, and Windows itself adds WS_CLIPSIBLINGS to a top-level
    // window, so both are masked out. What is left must be a bare popup, with no border or caption
    // that would shift the client area against the outline.
    EXPECT_EQ(GetWindowLongA(w.Handle(), GWL_STYLE) & ~(WS_VISIBLE | WS_CLIPSIBLINGS), LONG(WS_POPUP));
    // GetWindowRgn copies into a region that must already exist, hence the empty one. The copy
    // belongs to the test, while the window keeps its own.
    win::unique_hrgn region(CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(GetWindowRgn(w.Handle(), region.get()), ERROR);
    EXPECT_TRUE(EqualRgn(region.get(), w.FrameRegion())) << "the frame follows the window's outline";
    // With a null buffer GetRegionData returns the size it needs; the second call then fills the
    // buffer.
    std::vector<char> bytes(GetRegionData(region.get(), 0, nullptr));
    auto* data_ = reinterpret_cast<RGNDATA*>(bytes.data());
    ASSERT_GT(GetRegionData(region.get(), static_cast<DWORD>(bytes.size()), data_), 0u);
    const RECT bound = data_->rdh.rcBound;
    EXPECT_EQ(bound.left, 0);
    EXPECT_EQ(bound.top, 0);
    EXPECT_GE(bound.right, 199);  // a rounded rectangle's region may leave out its last column
    EXPECT_EQ(bound.bottom, 100) << "the tail's tip reaches the bottom edge";
    // Body (0,0)-(200,85) with 11x11 corners; tail vertices (185,84), (185,100), (184,100), (168,84).
    {
        win::unique_hrgn body(CreateRoundRectRgn(0, 0, 200, 85, 11, 11));
        // For a 200 x 100 window the body ends 15 above the bottom and the tip stands 15 in from
        // the right. The polygon starts at row 84, the body's last, so that the two overlap and
        // join without a gap.
        const POINT tail[4] = {{185, 84}, {185, 100}, {184, 100}, {168, 84}};
        win::unique_hrgn tailRegion(CreatePolygonRgn(tail, 4, ALTERNATE));
        win::unique_hrgn both(CreateRectRgn(0, 0, 0, 0));
        CombineRgn(both.get(), body.get(), tailRegion.get(), RGN_OR);
        EXPECT_TRUE(EqualRgn(region.get(), both.get()));
    }
    struct Case { int X, Y; bool Inside; const char* What; };
    // The tail's left edge falls at 45 degrees from (168, 84) to (184, 100), so on row 92 it has
    // reached x 176: 176 is inside and 172 is not. Its right edge is upright and ends before x
    // 185, which puts the tip's last pixel at (184, 99).
    const Case cases[] = {
        {0, 0, false, "the body's rounded corner"},   {199, 0, false, "the top right corner"},
        {5, 5, true, "inside the corner's curve"},     {0, 42, true, "the body's left edge"},
        {100, 83, true, "the body's last rows"},       {100, 85, false, "below the body"},
        {199, 84, false, "the bottom right corner"},   {184, 84, true, "where the tail joins the body"},
        {168, 84, true, "the tail's left end at the top"}, {185, 90, false, "right of the tail"},
        {184, 99, true, "the tail's tip"},             {183, 99, true, "the tail's last row"},
        {182, 99, false, "left of the tip"},           {176, 92, true, "the middle of the tail"},
        {172, 92, false, "left of the tail's slope"},  {100, 99, false, "the bottom row away from the tail"},
    };
    for (const Case& c : cases) EXPECT_EQ(PtInRegion(region.get(), c.X, c.Y) != 0, c.Inside) << c.What;
    EXPECT_EQ(w.Title(), "Title");
    EXPECT_EQ(w.Flags(), bhfError);
    // A new activation makes a new outline for the new size.
    w.ActivateHint(Rect(100, 100, 260, 180), "again");
    EXPECT_TRUE(PtInRegion(w.FrameRegion(), 144, 79));
    EXPECT_FALSE(PtInRegion(w.FrameRegion(), 184, 99));
    EXPECT_EQ(w.Title(), "");
    EXPECT_EQ(w.Flags(), bhfInfo);
}

// Reads the painted window back from its own DC (the window region clips it).
struct TPainted {
    // GetPixel gives CLR_INVALID for a point the region clips away, so a read outside the outline
    // matches no real colour. The object must go before its window does, since the destructor
    // releases the DC against that window's handle.
    explicit TPainted(TBalloonHintWindow& W) : Window(W.Handle()), DC(GetDC(Window)) {}
    ~TPainted() { ReleaseDC(Window, DC); }
    COLORREF At(int X, int Y) const { return GetPixel(DC, X, Y); }
    // Pixels of Ink in the rectangle.
    int Count(RECT R, COLORREF Ink) const {
        int n = 0;
        for (int y = R.top; y < R.bottom; ++y)
            for (int x = R.left; x < R.right; ++x) n += At(x, y) == Ink;
        return n;
    }
    // The ink's extent in R: the columns and rows holding pixels other than Background.
    RECT InkBox(RECT R, COLORREF Background) const {
        // Starts inside out, so a rectangle without ink comes back with right equal to R.left and
        // left equal to R.right. Callers test for ink that way: right == 6 for an R starting at 6
        // means nothing was drawn. Right and bottom are one past the last inked pixel.
        RECT box{R.right, R.bottom, R.left, R.top};
        for (int y = R.top; y < R.bottom; ++y)
            for (int x = R.left; x < R.right; ++x)
                if (At(x, y) != Background) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    }
    // Must stay declared before DC: members are initialised in this order, and DC is obtained from
    // Window.
    HWND Window;
    HDC DC;
};

// The frame: black on the outline's outermost pixels, the balloon's colour just inside.
void ExpectFrame(TBalloonHintWindow& w, const TPainted& p, COLORREF back) {
    const COLORREF black = RGB(0, 0, 0);
    const int W = w.Width(), H = w.Height();
    HRGN outline = w.FrameRegion();
    // Steps from a starting point in one direction while the next pixel is still in the outline,
    // and returns the last one inside. The start has to lie inside itself, or the result means
    // nothing.
    auto lastInside = [&](int X, int Y, int DX, int DY) {
        while (PtInRegion(outline, X + DX, Y + DY)) X += DX, Y += DY;
        return POINT{X, Y};
    };
    // The order matters to the checks below: the first is the body's left edge and the last is the
    // tail's tip. The first four start in the body, the last two in the tail. In a 200 x 100
    // window the walk down from (184, 92) ends at (184, 99).
    const POINT edges[] = {lastInside(W / 2, H / 3, -1, 0), lastInside(W / 2, H / 3, 1, 0),
                           lastInside(W / 2, H / 3, 0, -1), lastInside(W / 2, H / 3, 0, 1),
                           lastInside(W - 20, H - 8, 1, 0), lastInside(W - 16, H - 8, 0, 1)};
    for (const POINT& e : edges) EXPECT_EQ(p.At(e.x, e.y), black) << e.x << "," << e.y;
    EXPECT_EQ(edges[0].x, 0);
    EXPECT_EQ(edges[5].y, H - 1) << "the tail's tip on the bottom row";
    EXPECT_EQ(p.At(1, H / 3), back);
    // Ten rows above the bottom the tail spans about W - 26 to W - 16, so W - 20 is clear of the
    // frame on both of its sides.
    EXPECT_EQ(p.At(W - 20, H - 10), back) << "inside the tail";
}

// The icon at (10, 10), its magenta left out.
void ExpectIcon(TBalloonHintWindow& w, const TPainted& p, TBalloonHintFlags kind, COLORREF back) {
    TImage* image = w.Image(kind);
    TCanvas* icon = image->Picture()->Bitmap()->Canvas();
    // Each of the 256 pixels is expected either in its own colour or, where the bitmap is magenta,
    // in the balloon's colour. A single wrong pixel is missing from both counts and brings the sum
    // below 256.
    int same = 0, cleared = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const COLORREF want = static_cast<COLORREF>(icon->Pixel(x, y)) & 0xFFFFFF;
            if (want == Magenta) cleared += p.At(10 + x, 10 + y) == back;
            else same += p.At(10 + x, 10 + y) == want;
        }
    EXPECT_EQ(same + cleared, 256);
    // The icon covers 10 to 25 both ways; this looks one pixel further on each side, so a
    // misplaced or stretched icon would show as well.
    EXPECT_EQ(p.Count({9, 9, 27, 27}, Magenta), 0);
}

// The title: bold, from x 32, centred on row 18.
void ExpectBoldTitle(TBalloonHintWindow& w, TMetrics& m, const TPainted& p, const std::string& title, int th,
                     COLORREF back) {
    const SIZE bold = m.Extent(title, true), regular = m.Extent(title, false);
    // Starts to the right of the icon, which ends before column 26, and stops above row TH + 22,
    // where the text begins, so that the title is the only ink found.
    const RECT titleBox = p.InkBox({30, 1, w.Width() - 8, th + 21}, back);
    EXPECT_GE(titleBox.left, 32);
    EXPECT_LE(titleBox.left, 34);
    EXPECT_LE(titleBox.right, 32 + bold.cx + 1);
    // Ink width can prove bold only if bold measures clearly wider than regular in this font.
    // Where the two are within 2 pixels, the check is left out.
    if (bold.cx > regular.cx + 2) {
        EXPECT_GT(titleBox.right, 32 + regular.cx + 1) << "drawn in bold";
    }
    // A bold height of 13 gives rows from 18 - 6 = 12 up to, but not including, 25.
    EXPECT_GE(titleBox.top, 18 - bold.cy / 2);
    EXPECT_LE(titleBox.bottom, 18 - bold.cy / 2 + bold.cy);
}

// The text: from (12, TH + 22), wrapped over several lines of TH each.
void ExpectWrappedText(TBalloonHintWindow& w, const TPainted& p, int th, COLORREF back) {
    const int W = w.Width(), H = w.Height();
    // Kept off the frame at the sides and at the body's bottom edge, which is 15 above the
    // window's, because the frame's black would count as ink.
    const RECT textBox = p.InkBox({6, th + 22, W - 6, H - 21}, back);
    EXPECT_GE(textBox.left, 12);
    EXPECT_LE(textBox.left, 14);
    EXPECT_GE(textBox.top, th + 22);
    const int lines = (H - 54 - th) / th;
    EXPECT_GE(lines, 3);
    // The last line starts (lines - 1) * TH below the first. With TH 13 and three lines that is
    // row 35 + 26 = 61, and ink must reach past it.
    EXPECT_GT(textBox.bottom, th + 22 + (lines - 1) * th) << "ink on the last line";
    EXPECT_EQ(p.InkBox({6, th + 22 + lines * th, W - 6, H - 21}, back).right, 6) << "nothing below it";
}

TEST(BalloonWindow, PaintsFrameIconBoldTitleAndWrappedText) {
    // clInfoBk names a system colour. It has to be turned into its actual RGB value before it can
    // be compared with what GetPixel returns.
    const COLORREF back = ColorToRGB(clInfoBk);
    for (TBalloonHintFlags kind : {bhfInfo, bhfWarning, bhfError}) {
        SCOPED_TRACE(int(kind));
        TBalloonHintWindow w(nullptr);
        TMetrics m(w);
        const int th = m.TH();
        const std::string title = "Balloon title", text = "first words wrap onto more lines here";
        TBalloonHintData data{title, kind, {}};
        // CalcHintRect takes 20 off for wrapping, so a line holds about "first words " and 26
        // pixels more, which forces the text onto the three lines or more that ExpectWrappedText
        // asks for.
        TRect r = w.CalcHintRect(20 + m.Extent("first words ", false).cx + 26, text, &data);
        // The calculated rectangle starts at (0, 0); it is moved to a place on the screen with its
        // size unchanged. The cast relies on TRect having the layout of RECT.
        OffsetRect(reinterpret_cast<RECT*>(&r), 200, 150);
        w.ActivateHintData(r, text, &data);
        w.Refresh();
        TPainted p(w);
        ExpectFrame(w, p, back);
        ExpectIcon(w, p, kind, back);
        ExpectBoldTitle(w, m, p, title, th, back);
        ExpectWrappedText(w, p, th, back);
    }
}

TEST(BalloonWindow, EmptyTextOrTitleIsMeasuredAsNothing) {
    TBalloonHintWindow w(nullptr);
    TMetrics m(w);
    const int th = m.TH();
    struct Case { std::string Title, Text; int Lines; };
    // Lines is how many text lines the height must hold. An empty text takes none, while the title
    // row is counted even without a title because the icon stands in it.
    const Case cases[] = {{"Only a title", "", 0}, {"", "Only a text", 1}, {"", "", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.Title + "] [" + c.Text + "]");
        TBalloonHintData data{c.Title, bhfInfo, {}};
        const TRect r = w.CalcHintRect(800, c.Text, &data);
        const int text = c.Text.empty() ? 0 : m.Extent(c.Text, false).cx;
        const int title = c.Title.empty() ? 0 : m.Extent(c.Title, true).cx;
        // With both empty the icon alone sets the width: 22 + 26 = 48.
        EXPECT_EQ(r.Right, std::max(text, title + 22) + 26);
        EXPECT_EQ(r.Bottom, c.Lines * th + th + 54);
    }
}

TEST(BreakLongWords, CutsOnlyWordsWiderThanTheLineIntoPiecesThatFit) {
    TBalloonHintWindow w(nullptr);
    TCanvas* c = w.Canvas();
    c->Font()->Assign(w.Font());
    const std::string m300(300, 'M');
    // The 2 spare pixels are less than another M, so exactly ten fit. Cases that pass width - 2
    // have no slack and show that a word as wide as the line still counts as fitting.
    const int width = c->TextWidth("MMMMMMMMMM") + 2;  // ten M's to a piece
    struct Case { std::string Text; int Width; std::string Want; };
    // A word is judged by its own width, not by where it stands: in "ab MMMMMMMMMMMM cd" no break
    // is put before the long word, it is cut after ten M's, and the remaining MM shares its line
    // with cd. A width of 0 still has to use up one character a piece, or the cutting would not
    // end.
    const Case cases[] = {
        {"short words stay as they are", width, "short words stay as they are"},
        {"", width, ""},
        {std::string(25, 'M'), width, std::string(10, 'M') + "\n" + std::string(10, 'M') + "\n" + std::string(5, 'M')},
        {"ab " + std::string(12, 'M') + " cd", width, "ab " + std::string(10, 'M') + "\nMM cd"},
        {"MMM", 0, "M\nM\nM"},  // at least one character a piece
        {std::string(10, 'M'), width - 2, std::string(10, 'M')},  // exactly the line's width: whole
        {std::string(20, 'M'), width - 2, std::string(10, 'M') + "\n" + std::string(10, 'M')},  // pieces too
        {"a\t\tb", c->TextWidth("a") + 2, "a\n\t\n\t\nb"},  // a tab belongs to its word, at its stop's width
        {"a\n" + std::string(11, 'M'), width, "a\n" + std::string(10, 'M') + "\nM"},
    };
    for (const Case& k : cases) EXPECT_EQ(BreakLongWords(c, k.Text, k.Width), k.Want) << k.Text;
    // Every piece of a long word fits, and nothing is lost.
    const std::string broken = BreakLongWords(c, m300, 780);
    std::string joined;
    std::size_t start = 0;
    while (start <= broken.size()) {
        // find gives npos after the last break; the min turns that into the end of the string, so
        // the last piece is handled like the others before the loop is left.
        const std::size_t end = std::min(broken.find('\n', start), broken.size());
        const std::string piece = broken.substr(start, end - start);
        EXPECT_LE(c->TextWidth(piece), 780);
        // The last piece holds whatever remains and may be short, so it is exempt from having to
        // fill the line.
        if (end < broken.size()) {
            EXPECT_GT(c->TextWidth(piece + "M"), 780) << "pieces are as long as fits";
        }
        joined += piece;
        start = end + 1;
        if (end == broken.size()) break;
    }
    EXPECT_EQ(joined.size(), 300u);
}

TEST(BalloonWindow, LongWordIsBrokenInsideTheWrapWidthAndPaintedToItsEnd) {
    TBalloonHintWindow w(nullptr);
    TMetrics m(w);
    const int th = m.TH();
    const std::string word(300, 'M');
    const TRect r = w.CalcHintRect(800, word, nullptr);
    EXPECT_LE(r.Right - 26, 780) << "the text is no wider than the wrap width";
    const int whole = m.Extent(word, false).cx;
    const int lines = (r.Bottom - 54 - th) / th;
    // Width divided by 780, rounded up: 3000 pixels give 3779 / 780 = 4 lines. Pieces end at whole
    // letters and can leave a little of each line unused, so one line more is accepted.
    EXPECT_GE(lines, (whole + 779) / 780);
    EXPECT_LE(lines, (whole + 779) / 780 + 1);
    // Painted: ink on every line, the last one too, and inside the window.
    TRect at = r;
    OffsetRect(reinterpret_cast<RECT*>(&at), 10, 100);
    w.ActivateHint(at, word);
    w.Refresh();
    TPainted p(w);
    const COLORREF back = ColorToRGB(clInfoBk);
    for (int line = 0; line < lines; ++line) {
        const RECT box = p.InkBox({6, th + 22 + line * th, w.Width() - 6, th + 22 + (line + 1) * th}, back);
        EXPECT_GT(box.right, box.left) << "line " << line;
    }
}

// The balloon drawn again by hand, with the same font and bitmaps, at the places the layout states:
// frame on the outline, icon at (10, 10), title centred on row 18 from x 32, text from (12, TH + 22),
// all BodyTop rows lower when the tail is on top.
std::vector<COLORREF> Reference(TBalloonHintWindow& W, const std::string& Text) {
    TBitmap bitmap;
    bitmap.SetSize(W.Width(), W.Height());
    TCanvas* c = bitmap.Canvas();
    c->Font()->Assign(W.Font());
    c->Brush()->SetColor(clInfoBk);
    c->FillRect(Rect(0, 0, W.Width(), W.Height()));
    c->Brush()->SetColor(clBlack);
    FrameRgn(c->Handle(), W.FrameRegion(), c->Brush()->Handle(), 1, 1);
    // Measured while the regular font is still set. Bold comes after the text has been drawn, so
    // that neither TH nor the text is affected, while the title's height is measured in bold.
    const int top = W.BodyTop(), left = W.BodyLeft(), th = c->TextHeight("X");
    // A tail on the right takes the last 15 columns, so the text's rectangle ends where the body
    // does.
    const int right = W.Tail().Side == TBalloonTailSide::Right ? W.Width() - 15 : W.Width();
    c->Draw(left + 10, top + 10, W.Image(W.Flags())->Picture()->Graphic());
    c->Font()->SetColor(clInfoText);
    c->Brush()->SetColor(clInfoBk);
    RECT t{left + 12, top + th + 22, right, W.Height()};
    DrawTextA(c->Handle(), Text.c_str(), -1, &t, DT_NOPREFIX | DT_WORDBREAK);
    c->Font()->SetStyle(TFontStyles{} + fsBold);
    c->TextOut(left + 32, top + 18 - c->TextHeight(W.Title()) / 2, W.Title());
    std::vector<COLORREF> pixels;
    // Stored row by row, so pixel (x, y) is found at y * width + x; the comparing test relies on
    // that.
    for (int y = 0; y < W.Height(); ++y)
        for (int x = 0; x < W.Width(); ++x) pixels.push_back(GetPixel(c->Handle(), x, y));
    return pixels;
}

TEST(BalloonWindow, PaintsEveryPixelWhereTheLayoutPutsIt) {
    struct Case { const char* What; TBalloonTail Tail; };
    const Case cases[] = {{"tail below", {}}, {"tail on top", {180, true}}, {"tail on top at the left", {15, true}},
                          {"tail below at the left", {12, false}},
                      {"tail on the left side", {0, false, TBalloonTailSide::Left, 40}},
                      {"tail on the right side", {0, false, TBalloonTailSide::Right, 12}}};
    const std::string text = "A text of two lines,\nthe second one here";
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        TBalloonHintWindow w(nullptr);
        TBalloonHintData data{"The title", bhfWarning, k.Tail};
        TRect r = w.CalcHintRect(800, text, &data);
        // CalcHintRect's height includes 15 rows for a tail above or below. With the tail at the
        // side those rows are given up and 15 columns added, which leaves the body the size the
        // text needs.
        if (k.Tail.Side != TBalloonTailSide::None) r.Right += 15, r.Bottom -= 15;  // the tail beside the body
        OffsetRect(reinterpret_cast<RECT*>(&r), 150, 150);
        w.ActivateHintData(r, text, &data);
        w.Refresh();
        EXPECT_EQ(w.BodyTop(), k.Tail.OnTop && k.Tail.Side == TBalloonTailSide::None ? 15 : 0);
        EXPECT_EQ(w.BodyLeft(), k.Tail.Side == TBalloonTailSide::Left ? 15 : 0);
        const std::vector<COLORREF> want = Reference(w, text);
        TPainted p(w);
        int differ = 0, inside = 0;
        POINT first{-1, -1};
        for (int y = 0; y < w.Height(); ++y)
            for (int x = 0; x < w.Width(); ++x) {
                // Outside the outline the window has no pixels of its own to read, while the
                // reference bitmap is a full rectangle, so those points are skipped.
                if (!PtInRegion(w.FrameRegion(), x, y)) continue;
                ++inside;
                // The increment runs only on a mismatch, so the count goes up each time while the
                // position is stored just for the first.
                if (p.At(x, y) != want[y * w.Width() + x] && differ++ == 0) first = {x, y};
            }
        // Guards against passing for want of pixels: if the outline were empty, the loop would
        // compare nothing and still find no difference.
        EXPECT_GT(inside, w.Width() * (w.Height() - 16));
        EXPECT_EQ(differ, 0) << "first at " << first.x << "," << first.y;
    }
}

TEST(BalloonWindow, OutlineWithTheTailOnTopOrSlantingRight) {
    TBalloonHintWindow w(nullptr);
    struct Point { int X, Y; bool Inside; const char* What; };
    struct Case { TBalloonTail Tail; std::vector<Point> Points; };
    // The first number is the tip's column, and the tip's last pixel lies one before it: 100 gives
    // (99, 0). A tail with its tip at 100 leans left and one at 15 leans right, so that it joins
    // the body. For a tail at the side the last number is the tip's row, 50 giving (0, 49).
    const Case cases[] = {
        {{100, true}, {{99, 0, true, "the tip on the top row"}, {97, 0, false, "left of the tip"},
                       {100, 5, false, "right of the tail"}, {92, 8, true, "the middle of the tail"},
                       {86, 8, false, "left of the slope"}, {150, 14, false, "above the body"},
                       {150, 15, true, "the body's first row"}, {150, 97, true, "the body's last rows"},
                       {0, 16, false, "the body's rounded corner"}}},
        {{15, true}, {{14, 0, true, "the tip"}, {13, 5, false, "left of the tail"}, {20, 8, true, "inside the tail"},
                      {26, 8, false, "right of the slope"}}},
        {{15, false}, {{14, 99, true, "the tip on the bottom row"}, {13, 95, false, "left of the tail"},
                       {20, 92, true, "inside the tail"}, {26, 92, false, "right of the slope"},
                       {150, 83, true, "the body's last rows"}, {150, 85, false, "below the body"}}},
        {{500, false}, {{193, 99, true, "a tip too far right is held inside"}, {195, 99, false, "beyond it"}}},
        {{-20, false}, {{6, 99, true, "a tip left of the window is held inside, not taken as the usual place"},
                        {185, 99, false, "the usual place"}}},
        {{0, false, TBalloonTailSide::Left, 50}, {{0, 49, true, "the tip on the left column"}, {0, 51, false, "below the tip"},
                                                  {0, 40, false, "above the tip"}, {8, 42, true, "the middle of the tail"},
                                                  {8, 36, false, "above the slope"}, {15, 10, true, "the body's first column"},
                                                  {14, 10, false, "left of the body"}, {198, 50, true, "the body's last columns"}}},
        {{0, false, TBalloonTailSide::Right, 12}, {{199, 11, true, "the tip on the right column"}, {199, 13, false, "below it"},
                                                   {188, 20, true, "slanting down from a tip near the top"},
                                                   {183, 50, true, "the body's last columns"}, {185, 50, false, "right of the body"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Tail.TipX) + (c.Tail.OnTop ? " top" : " bottom") + " side " +
                     std::to_string(int(c.Tail.Side)) + " " + std::to_string(c.Tail.TipY));
        TBalloonHintData data{"", bhfInfo, c.Tail};
        w.ActivateHintData(Rect(100, 100, 300, 200), "text", &data);
        win::unique_hrgn region(CreateRectRgn(0, 0, 0, 0));
        ASSERT_NE(GetWindowRgn(w.Handle(), region.get()), ERROR);
        int differ = 0;
        POINT first{};
        // Compares pixel by pixel over the whole 200 x 100 window instead of with EqualRgn, so
        // that a failure can say where the two regions first part.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                if ((PtInRegion(region.get(), x, y) != 0) != (PtInRegion(w.FrameRegion(), x, y) != 0) && differ++ == 0)
                    first = {x, y};
        EXPECT_EQ(differ, 0) << "the frame follows the window's outline; first apart at " << first.x << "," << first.y;
        for (const Point& p : c.Points) EXPECT_EQ(PtInRegion(region.get(), p.X, p.Y) != 0, p.Inside) << p.What;
    }
}

// Regions made through the call table, less those deleted through it and those handed to a window.
class TRegionLedger {
public:
    // Each replacement passes on to RealCalls; going through Calls would land in the replacement
    // again. DeleteObject also gets fonts and brushes, whose handles are not in Live, and erasing
    // those does nothing. After a successful SetWindowRgn the system owns the region, so it leaves
    // the ledger; after a failed one it stays the caller's to delete.
    TRegionLedger()
        : FRound(win::Calls().CreateRoundRectRgn, [this](int a, int b, int c, int d, int e, int f) {
              return Add(win::RealCalls().CreateRoundRectRgn(a, b, c, d, e, f));
          }),
          FPolygon(win::Calls().CreatePolygonRgn,
                   [this](const POINT* p, int n, int mode) { return Add(win::RealCalls().CreatePolygonRgn(p, n, mode)); }),
          FRect(win::Calls().CreateRectRgn,
                [this](int a, int b, int c, int d) { return Add(win::RealCalls().CreateRectRgn(a, b, c, d)); }),
          FDelete(win::Calls().DeleteObject, [this](HGDIOBJ h) {
              Live.erase(static_cast<HRGN>(h));
              return win::RealCalls().DeleteObject(h);
          }),
          FSetWindow(win::Calls().SetWindowRgn, [this](HWND w, HRGN r, BOOL redraw) {
              const int done = win::RealCalls().SetWindowRgn(w, r, redraw);
              if (done) Live.erase(r);
              return done;
          }) {}
    // Declared before the replaced calls, so it is destroyed after them: the real functions are
    // back in place before the set that the lambdas write to is gone.
    std::set<HRGN> Live;
    int Made = 0;

private:
    // A failed creation returns null and is not counted. Made only grows, whereas Live follows
    // what is still held.
    HRGN Add(HRGN R) {
        if (R) Live.insert(R), ++Made;
        return R;
    }
    win::TScopedCall<HRGN(int, int, int, int, int, int)> FRound;
    win::TScopedCall<HRGN(const POINT*, int, int)> FPolygon;
    win::TScopedCall<HRGN(int, int, int, int)> FRect;
    win::TScopedCall<BOOL(HGDIOBJ)> FDelete;
    win::TScopedCall<int(HWND, HRGN, BOOL)> FSetWindow;
};

TEST(BalloonWindow, EveryRegionIsFreedOrOwnedByTheWindow) {
    // Outlives the window in the inner block, so the regions deleted when the window is destroyed
    // are still recorded.
    TRegionLedger ledger;
    {
        TBalloonHintWindow w(nullptr);
        for (int i = 0; i < 3; ++i) {
            w.ActivateHint(Rect(100, 100, 260 + 10 * i, 180), "again");
            EXPECT_EQ(ledger.Live, std::set<HRGN>{w.FrameRegion()}) << "activation " << i << ": only the frame's is kept";
        }
        // The outline is built from three regions and made twice, once to hand to the window and
        // once to keep for the frame: 3 activations * 6 = 18.
        EXPECT_EQ(ledger.Made, 3 * 6) << "body, tail and union, twice, each time";
    }
    EXPECT_TRUE(ledger.Live.empty()) << "the frame's region goes with the window";
}

} // namespace

namespace {

TEST(BalloonWindow, TabsAreExpandedInTheSizeAndThePaintAndARunOfThemWrapsInsideTheWindow) {
    const COLORREF back = ColorToRGB(clInfoBk);
    TBalloonHintWindow w(nullptr);
    TMetrics m(w);
    const int th = m.TH();
    // Where DrawText's tab stops put a text: as wide as the first column of a tab-expanded line.
    auto expanded = [&](const std::string& Text) {
        TCanvas* c = w.Canvas();
        c->Font()->Assign(w.Font());
        RECT r{0, 0, 10000, 0};
        DrawTextA(c->Handle(), Text.c_str(), -1, &r, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
        return int(r.right);
    };
    const std::string text = "ab\tcd";
    const TRect r = w.CalcHintRect(800, text, nullptr);
    EXPECT_EQ(r.Right, std::max(expanded(text), 22) + 26) << "the tab as wide as its stop";
    TRect at = r;
    OffsetRect(reinterpret_cast<RECT*>(&at), 100, 100);
    w.ActivateHint(at, text);
    w.Refresh();
    {
        // The inner block releases this DC before the window is activated again with another size
        // and text.
        TPainted p(w);
        const RECT ink = p.InkBox({6, th + 22, w.Width() - 6, th + 22 + th}, back);
        // "ab" and the tab alone end at the stop, so ink beyond that point must come from cd. Were
        // the tab drawn as a plain character, cd would end further left.
        EXPECT_GE(ink.right, 12 + expanded("ab\t") + 1) << "cd drawn at the tab stop";
        EXPECT_LE(ink.right, 12 + expanded(text) + 1);
    }
    // A run of tabs wider than the line: the window holds to the width allowed, the text inside it.
    const std::string run = "x" + std::string(60, '\t') + "y";
    const TRect wide = w.CalcHintRect(300, run, nullptr);
    // 300 less 20 for wrapping leaves 280 for the text, and the 26 of margins bring the window to
    // at most 306.
    EXPECT_LE(wide.Right, 300 + 6);
    at = wide;
    OffsetRect(reinterpret_cast<RECT*>(&at), 100, 100);
    w.ActivateHint(at, run);
    w.Refresh();
    TPainted p(w);
    const int lines = (wide.Bottom - 54 - th) / th;
    // Left of the frame's right edge (the rounded body's last column or the one before it).
    const RECT ink = p.InkBox({6, th + 22, w.Width() - 3, th + 22 + lines * th}, back);
    // The text area ends 14 before the window's right edge; one pixel more is allowed for a letter
    // that overhangs its cell.
    EXPECT_LE(ink.right, w.Width() - 14 + 1) << "nothing drawn in the right margin";
    EXPECT_GT(p.InkBox({6, th + 22 + (lines - 1) * th, w.Width() - 6, th + 22 + lines * th}, back).right, 6)
        << "the y on the last line";
}

} // namespace
