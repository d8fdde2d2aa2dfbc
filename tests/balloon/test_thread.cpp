// The balloon thread: where it puts the window, how long it keeps it, and that it goes.
#include <gtest/gtest.h>

#include "tests/balloon/rig.h"
#include "vcl/win/Forms.h"

namespace {

// The balloon comes back suspended and with FreeOnTerminate set, so the caller either calls Show
// or leaves it to CloseBalloonHints. Once it has been shown and has ended, the pointer must not be
// used: the thread frees itself.
TBalloonHint* NewBalloon(std::int32_t Duration, int X = 500, int Y = 400, TBalloonHintFlags Flags = bhfInfo) {
    TBalloonHint* b = New<TBalloonHint>();
    b->Title = "Title";
    b->Text = "Some text";
    b->Flags = Flags;
    b->Duration = Duration;
    b->X = X;
    b->Y = Y;
    return b;
}

TEST(BalloonThread, StartsWithItsDefaults) {
    TBalloonHint* b = New<TBalloonHint>();
    EXPECT_TRUE(b->Suspended());
    EXPECT_TRUE(b->FreeOnTerminate());
    EXPECT_EQ(b->Duration, 10000);
    EXPECT_EQ(b->Flags, bhfInfo);
    EXPECT_EQ(b->X, 0);
    EXPECT_EQ(b->Y, 0);
    EXPECT_EQ(b->Title, "");
    EXPECT_EQ(b->Text, "");
    // A balloon counts from its construction, not from Show. That is why deleting a suspended one
    // has to bring the count back to 0.
    EXPECT_EQ(BalloonHintCount(), 1);
    delete b;  // never shown: it ends without running
    EXPECT_EQ(BalloonHintCount(), 0);
}

TEST(BalloonThread, PlacesTheTailTipAtTheGivenPointAndWrapsAtTheScreenWidth) {
    // A minute is far longer than the checks take, so the balloon cannot expire while its window
    // is being measured; CloseBalloonHints ends it instead.
    TBalloonHint* b = NewBalloon(60000, 500, 400, bhfWarning);
    b->Show();
    EXPECT_EQ(ShownBalloons().size(), 1u) << "shown from the GUI thread, on screen when Show returns";
    ASSERT_TRUE(PumpUntil([] { return ShownBalloons().size() == 1; }));
    TBalloonHintWindow* w = ShownBalloons()[0];
    // A second window, never shown, works out the expected size with the same text, title, flags
    // and the screen's width as the wrapping limit, so the test does not depend on the metrics of
    // the installed font.
    TBalloonHintWindow measure(nullptr);
    TBalloonHintData data{"Title", bhfWarning, {}};
    const TRect size = measure.CalcHintRect(Screen->Width(), "Some text", &data);
    RECT r{};
    GetWindowRect(w->Handle(), &r);
    // The tail's tip lies 15 columns in from the right edge and 4 rows up from the bottom one. For
    // the point 500, 400 the window therefore ends at 515, 404 whatever its size, and only left
    // and top depend on the measurement.
    EXPECT_EQ(r.left, 500 - size.Width() + 15);
    EXPECT_EQ(r.top, 400 - size.Height() + 4);
    EXPECT_EQ(r.right, 515);
    EXPECT_EQ(r.bottom, 404);
    EXPECT_EQ(w->GetText(), "Some text");
    EXPECT_EQ(w->Title(), "Title");
    EXPECT_EQ(w->Flags(), bhfWarning);
    CloseBalloonHints();
    EXPECT_TRUE(ShownBalloons().empty());
    EXPECT_EQ(BalloonHintCount(), 0) << "closing waits for the threads";
}

TEST(BalloonThread, StaysForItsDurationWithoutSpinningAndFreesItself) {
    TWaitCounter waits;
    // Read before Show, so the time measured includes the start of the thread and can only be
    // longer than the balloon's own wait. The lower bound below then holds however slow the
    // machine is.
    const DWORD start = GetTickCount();
    NewBalloon(400)->Show();
    ASSERT_TRUE(PumpUntil([] { return ShownBalloons().size() == 1; }));
    DWORD gone = 0;
    // The assignment inside the condition keeps the tick of the first pass that finds no balloon.
    // A reading of 0 would count as false and merely cost another pass.
    ASSERT_TRUE(PumpUntil([&] { return ShownBalloons().empty() && (gone = GetTickCount()); }));
    EXPECT_GE(gone - start, 400u);
    EXPECT_TRUE(WaitForNoBalloons());
    // At least one wait shows that the thread did sleep; the upper limit leaves room for a few
    // early wakes but not for a loop of short sleeps over 400 ms.
    EXPECT_GE(waits.Count, 1);
    EXPECT_LE(waits.Count, 4) << "the wait sleeps; it does not poll";
}

TEST(BalloonThread, DurationOfZeroOrLessShowsAndRemovesAtOnce) {
    for (std::int32_t duration : {0, -5}) {
        TWaitCounter waits;
        // No pointer is kept, because with such a duration the thread may have ended and freed
        // itself by the time Show returns.
        NewBalloon(duration)->Show();
        ASSERT_TRUE(WaitForNoBalloons());
        EXPECT_EQ(waits.Count, 0) << duration;
    }
}

TEST(BalloonThread, WaitEndsAtTheFirstTestAfterDurationAlsoAcrossTheTickWrap) {
    // The counter wraps 50 ms into a 300 ms balloon; a wait that took the wrap for the end, or that
    // compared unsigned readings, would end at once or never.
    TFastClock clock(1, 0xFFFFFFFFu - 50);
    const DWORD start = GetTickCount();
    NewBalloon(300)->Show();
    ASSERT_TRUE(PumpUntil([] { return !ShownBalloons().empty(); }));
    ASSERT_TRUE(PumpUntil([] { return ShownBalloons().empty(); }, 3000));
    // Unsigned subtraction gives the right distance across the wrap: from 0xFFFFFFCC to a reading
    // of 248 it is 52 + 248 = 300. Comparing the two readings directly would put the later one
    // first.
    const DWORD elapsed = GetTickCount() - start;
    EXPECT_GE(elapsed, 300u);
    EXPECT_LT(elapsed, 1500u);
    EXPECT_TRUE(WaitForNoBalloons());
}

TEST(BalloonThread, TwoBalloonsEachGoAfterTheirOwnDuration) {
    const DWORD start = GetTickCount();
    // The different X values are what tells the balloons apart later: once one has gone, the point
    // of the remaining window must be 600, that of the 700 ms balloon.
    NewBalloon(200, 300, 300)->Show();
    NewBalloon(700, 600, 300)->Show();
    ASSERT_TRUE(PumpUntil([] { return ShownBalloons().size() == 2; }));
    DWORD first = 0, second = 0;
    ASSERT_TRUE(PumpUntil([&] { return ShownBalloons().size() == 1 && (first = GetTickCount()); }));
    ASSERT_EQ(ShownBalloons().size(), 1u);
    EXPECT_EQ(BalloonPoint(ShownBalloons()[0]).x, 600) << "the longer one stays";
    ASSERT_TRUE(PumpUntil([&] { return ShownBalloons().empty() && (second = GetTickCount()); }));
    EXPECT_GE(first - start, 200u);  // and the one left is the longer one (above)
    EXPECT_GE(second - start, 700u);
    EXPECT_TRUE(WaitForNoBalloons());
}

TEST(BalloonThread, ClosingEndsBalloonsStillWaitingAndThoseNotYetShown) {
    NewBalloon(60000)->Show();
    NewBalloon(60000, 300, 300)->Show();
    // This one is still suspended, so there is no wait to wake and no window to remove. It does
    // count in BalloonHintCount, and the final 0 is reached only if closing disposes of it too.
    TBalloonHint* held = NewBalloon(60000);  // made, never shown
    (void)held;
    ASSERT_TRUE(PumpUntil([] { return ShownBalloons().size() == 2; }));
    const DWORD start = GetTickCount();
    CloseBalloonHints();
    // With durations of 60 seconds, returning within 2 shows that closing wakes the waiting
    // threads instead of letting their time run out.
    EXPECT_LT(GetTickCount() - start, 2000u);
    EXPECT_TRUE(ShownBalloons().empty());
    EXPECT_EQ(BalloonHintCount(), 0);
}

TEST(BalloonPlacement, KeepsTheBodyInTheWorkAreaAndTheTailOnThePoint) {
    const RECT work{0, 0, 800, 580};
    const SIZE size{200, 100};
    struct Case { const char* Where; int X, Y; RECT Window; TBalloonTail Tail; };
    // Normally the window ends at X + 15 and Y + 4, and TipX is X less the window's left: 500
    // gives 515 - 200 = 315 and 185. Sideways the window is pushed into the work area and TipX
    // takes up the shift: 790 would end at 805, so it ends at 800 with TipX 190. The tail may hang
    // below the work area, as 584 against 580 shows. At Y 96 the top is exactly 0; at 95 it would
    // be -1, so the window flips to start at Y + 3 = 98 with the tail on top.
    const Case cases[] = {
        {"the middle", 500, 300, {315, 204, 515, 304}, {185, false}},
        {"the tray's corner", 790, 580, {600, 484, 800, 584}, {190, false}},
        {"the top left corner", 15, 5, {0, 8, 200, 108}, {15, true}},
        {"the top edge", 400, 5, {215, 8, 415, 108}, {185, true}},
        {"the top right corner", 790, 5, {600, 8, 800, 108}, {190, true}},
        {"the left edge", 15, 300, {0, 204, 200, 304}, {15, false}},
        {"the right edge", 795, 300, {600, 204, 800, 304}, {195, false}},
        {"the bottom left corner", 15, 570, {0, 474, 200, 574}, {15, false}},
        {"below the work area", 400, 585, {215, 489, 415, 589}, {185, false}},
        {"just room above", 400, 96, {215, 0, 415, 100}, {185, false}},
        {"one row short above", 400, 95, {215, 98, 415, 198}, {185, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Where);
        const TBalloonPlacement p = PlaceBalloon(size, c.X, c.Y, work);
        EXPECT_EQ(p.Window.left, c.Window.left);
        EXPECT_EQ(p.Window.top, c.Window.top);
        EXPECT_EQ(p.Window.right, c.Window.right);
        EXPECT_EQ(p.Window.bottom, c.Window.bottom);
        EXPECT_EQ(p.Tail.TipX, c.Tail.TipX);
        EXPECT_EQ(p.Tail.OnTop, c.Tail.OnTop);
    }
    // Left or right of the work area (a vertical taskbar's icon): the tail on that side, at the work
    // area's edge, its tip on the icon's middle row, ten rows below the point.
    struct Side { const char* Where; RECT Work; int X, Y; RECT Window; TBalloonTailSide Edge; int TipY; };
    // With the tail at the side, its 15 pixels move from the height to the width: 200 by 100
    // becomes 215 by 85. TipY is one past the tip's row, so Y 300 gives 241 + 70 = 311 for row
    // 310. Near an end the window is held in the work area and TipY changes instead: Y 580 would
    // put the bottom at 606, so the window moves up 6 rows to 515 and TipY grows from 70 to 76.
    const Side sides[] = {
        {"a taskbar on the left", {60, 0, 800, 600}, 30, 300, {60, 241, 275, 326}, TBalloonTailSide::Left, 70},
        {"a taskbar on the right", {0, 0, 740, 600}, 770, 300, {525, 241, 740, 326}, TBalloonTailSide::Right, 70},
        {"its icon at the top", {60, 0, 800, 600}, 30, 0, {60, 0, 275, 85}, TBalloonTailSide::Left, 11},
        {"its icon at the bottom", {60, 0, 800, 600}, 30, 580, {60, 515, 275, 600}, TBalloonTailSide::Left, 76},
    };
    for (const Side& c : sides) {
        SCOPED_TRACE(c.Where);
        const TBalloonPlacement p = PlaceBalloon(size, c.X, c.Y, c.Work);
        EXPECT_EQ(p.Window.left, c.Window.left);
        EXPECT_EQ(p.Window.top, c.Window.top);
        EXPECT_EQ(p.Window.right, c.Window.right);
        EXPECT_EQ(p.Window.bottom, c.Window.bottom);
        EXPECT_EQ(p.Tail.Side, c.Edge);
        EXPECT_EQ(p.Tail.TipY, c.TipY);
    }
    // Wider than the work area: from its left edge. Taller than the room on either side: the side with
    // more room, the body inside the work area.
    EXPECT_EQ(PlaceBalloon({900, 100}, 400, 300, work).Window.left, 0);
    // Neither side has room for 400 rows. At Y 300 there are 300 rows above and 280 below, so the
    // balloon goes above; at 250 it is 250 against 330, and it goes below.
    const TBalloonPlacement tall = PlaceBalloon({200, 400}, 400, 300, work);
    EXPECT_EQ(tall.Window.top, 0);
    EXPECT_FALSE(tall.Tail.OnTop);
    const TBalloonPlacement tallLow = PlaceBalloon({200, 400}, 400, 250, work);
    EXPECT_TRUE(tallLow.Tail.OnTop);
    EXPECT_EQ(tallLow.Window.bottom, 580);
}

TEST(BalloonThread, ABalloonTooTallOrTooWideForTheWorkAreaIsHeldInsideItItsTextCutWithAnEllipsis) {
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    std::string lines;
    for (int i = 0; i < 200; ++i) lines += "line " + std::to_string(i) + "\n";
    struct Case { const char* What; std::string Title, Text; bool Cut; };
    // Cut refers to the text alone: a title that is too wide must leave the short text as it was,
    // while too many lines must shorten it even under such a title.
    const Case cases[] = {{"200 lines", "Title", lines, true},
                          {"a title wider than the screen", std::string(400, 'W'), "short", false},
                          {"both", std::string(400, 'W'), lines, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TBalloonHint* b = NewBalloon(60000, (work.left + work.right) / 2, work.bottom - 20);
        b->Title = c.Title;
        b->Text = c.Text;
        b->Show();
        ASSERT_TRUE(PumpUntil([] { return ShownBalloons().size() == 1; }));
        TBalloonHintWindow* w = ShownBalloons()[0];
        RECT r{};
        GetWindowRect(w->Handle(), &r);
        EXPECT_GE(r.left, work.left);
        EXPECT_LE(r.right, work.right);
        EXPECT_GE(r.top, work.top);
        EXPECT_LE(r.bottom, work.bottom);
        const std::string shown = w->GetText();
        if (c.Cut) {
            ASSERT_GT(shown.size(), 3u);
            EXPECT_EQ(shown.substr(shown.size() - 3), "...");
            // The last three characters are the ellipsis, so the comparison stops before them; the
            // rest has to match the start of the original text.
            EXPECT_EQ(c.Text.compare(0, shown.size() - 3, shown, 0, shown.size() - 3), 0) << "whole lines of the text";
            // As many lines as fit: one more would not.
            TBalloonHintWindow measure(nullptr);
            EXPECT_GT(r.bottom - r.top + measure.Canvas()->TextHeight("X"), work.bottom - work.top) << "no room for another line";
        } else {
            EXPECT_EQ(shown, c.Text);
        }
        CloseBalloonHints();
    }
}

TEST(BalloonThread, APointLeftOrRightOfTheWorkAreaGetsTheTailOnThatSideAtItsEdge) {
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const int midY = (work.top + work.bottom) / 2;
    for (bool left : {true, false}) {
        SCOPED_TRACE(left ? "left" : "right");
        TBalloonHint* b = NewBalloon(60000, left ? work.left - 30 : work.right + 30, midY, bhfInfo);
        b->Show();
        ASSERT_TRUE(PumpUntil([] { return ShownBalloons().size() == 1; }));
        TBalloonHintWindow* w = ShownBalloons()[0];
        RECT r{};
        GetWindowRect(w->Handle(), &r);
        EXPECT_EQ(left ? r.left : r.right, left ? work.left : work.right);
        EXPECT_EQ(w->Tail().Side, left ? TBalloonTailSide::Left : TBalloonTailSide::Right);
        // The tip's pixel: on the window's edge towards the icon, on the icon's middle row, framed.
        const POINT tip{left ? 0 : r.right - r.left - 1, midY + 10 - r.top};
        EXPECT_TRUE(PtInRegion(w->FrameRegion(), tip.x, tip.y));
        // Two rows further down the same column is already outside, which shows that the tail
        // narrows to a point there and is not a flat edge.
        EXPECT_FALSE(PtInRegion(w->FrameRegion(), tip.x, tip.y + 2));
        w->Refresh();
        HDC dc = GetDC(w->Handle());
        EXPECT_EQ(GetPixel(dc, tip.x, tip.y), RGB(0, 0, 0));
        ReleaseDC(w->Handle(), dc);
        CloseBalloonHints();
    }
}

// The DPI of every monitor, and the screen's as GDI reports it, for the scope.
class TScreenDpi {
public:
    explicit TScreenDpi(int Dpi)
        : FCaps(win::Calls().GetDeviceCaps, [Dpi](HDC dc, int what) {
              // Other capabilities are passed on to the real function. It is reached through
              // RealCalls because the entry in Calls is this replacement itself, and going through
              // it would recurse.
              return what == LOGPIXELSX || what == LOGPIXELSY ? Dpi : win::RealCalls().GetDeviceCaps(dc, what);
          }),
          FMonitor(win::Calls().GetDpiForMonitor, [Dpi](HMONITOR, int, UINT* x, UINT* y) -> HRESULT {
              *x = *y = static_cast<UINT>(Dpi);
              return S_OK;
          }) {}

private:
    // Both replacements are members so that they last as long as the object. They have to agree,
    // since code may take the DPI from either source.
    win::TScopedCall<int(HDC, int)> FCaps;
    win::TScopedCall<HRESULT(HMONITOR, int, UINT*, UINT*)> FMonitor;
};

TEST(BalloonThread, AtAnotherDpiEverySizeAndTheFontAreScaledAndTheTipStaysOnThePoint) {
    struct Case { int Dpi; int Font; int Tail, Inset, Below, Icon, TextLeft, Padding, Vertical; };
    // The design font is 11 pixels high at 96 DPI; 8 points at every DPI.
    const Case cases[] = {{96, -11, 15, 15, 4, 10, 12, 26, 54}, {144, -17, 23, 23, 6, 15, 18, 39, 82},
                          {192, -22, 30, 30, 8, 20, 24, 52, 108}};
    const COLORREF back = ColorToRGB(clInfoBk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Dpi);
        TScreenDpi dpi(c.Dpi);
        TBalloonHint* b = NewBalloon(60000, 500, 400, bhfError);
        b->Show();
        ASSERT_TRUE(PumpUntil([] { return ShownBalloons().size() == 1; }));
        TBalloonHintWindow* w = ShownBalloons()[0];
        EXPECT_EQ(w->Dpi(), c.Dpi);
        EXPECT_EQ(w->Font()->Height(), c.Font);
        TCanvas* canvas = w->Canvas();
        canvas->Font()->Assign(w->Font());
        // Measured before the style turns bold: the text and both line heights use the plain font,
        // the title's width the bold one. The plain font is assigned again afterwards, so the
        // window's canvas is not left bold.
        const int th = canvas->TextHeight("X"), text = canvas->TextWidth("Some text");
        canvas->Font()->SetStyle(TFontStyles{} + fsBold);
        const int title = canvas->TextWidth("Title");
        canvas->Font()->Assign(w->Font());
        RECT r{};
        GetWindowRect(w->Handle(), &r);
        // The wider of the two rows sets the width. The title's row counts Padding - 4 more than
        // its own text, which is 22 pixels at 96 DPI and 35 at 144.
        EXPECT_EQ(r.right - r.left, std::max(text, title + c.Padding - 4) + c.Padding);
        EXPECT_EQ(r.bottom - r.top, th + th + c.Vertical);
        EXPECT_EQ(r.right, 500 + c.Inset) << "the tip's right edge on the point";
        EXPECT_EQ(r.bottom, 400 + c.Below);
        EXPECT_TRUE(PtInRegion(w->FrameRegion(), 500 - 1 - r.left, r.bottom - r.top - 1)) << "the tip's pixel";
        EXPECT_FALSE(PtInRegion(w->FrameRegion(), 500 - r.left + 1, r.bottom - r.top - 1));
        // A quarter of the width from the left is well away from the tail near the right edge. Two
        // rows into the tail's strip nothing belongs to the window there, while two rows above the
        // strip the body does.
        EXPECT_FALSE(PtInRegion(w->FrameRegion(), (r.right - r.left) / 4, r.bottom - r.top - c.Tail + 2)) << "the tail's rows";
        EXPECT_TRUE(PtInRegion(w->FrameRegion(), (r.right - r.left) / 4, r.bottom - r.top - c.Tail - 2)) << "the body's";
        // The icon drawn at its scaled place and size: its ink fills the square.
        w->Refresh();
        HDC dc = GetDC(w->Handle());
        // The scan runs along the icon's middle row: at 96 DPI row 10 + 8 = 18 of an icon 16
        // pixels high that starts at 10. The starting values are out of range on purpose, so a row
        // without ink gives a negative width and fails the check.
        int left = 1000, right = -1;
        for (int x = 2; x < 3 * c.Icon; ++x)  // right of the frame
            if (GetPixel(dc, x, c.Icon + c.Icon * 8 / 10) != back) left = std::min(left, x), right = std::max(right, x);
        ReleaseDC(w->Handle(), dc);
        EXPECT_GE(left, c.Icon - 1);
        // Allows for an icon whose ink does not reach its edges: of 16 pixels at 96 DPI 12 must be
        // covered, of 24 at 144 DPI 19.
        EXPECT_GE(right - left + 1, c.Icon * 16 / 10 * 8 / 10) << "the icon as wide as its scaled side";
        EXPECT_LE(right, c.Icon + c.Icon * 16 / 10);
        // Closed inside the loop so that the balloon ends while its DPI is still in force, and so
        // that the next case again waits for exactly one window.
        CloseBalloonHints();
    }
}

TEST(BalloonThread, NearEveryEdgeTheBodyStaysOnScreenAndTheTipOnThePoint) {
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const int midX = (work.left + work.right) / 2, midY = (work.top + work.bottom) / 2;
    struct Case { const char* Where; int X, Y; };
    // Each point is close enough to an edge to force a correction: at work.right - 6 the window
    // would reach 9 columns past the work area, and at work.top + 5 there is no room above, so the
    // tail has to be on top.
    const Case cases[] = {{"top left", work.left + 15, work.top + 5},   {"top", midX, work.top + 5},
                          {"top right", work.right - 6, work.top + 5},  {"right", work.right - 6, midY},
                          {"bottom right", work.right - 10, work.bottom - 20}, {"bottom", midX, work.bottom - 20},
                          {"bottom left", work.left + 15, work.bottom - 20}, {"left", work.left + 15, midY}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Where);
        TBalloonHint* b = NewBalloon(60000, c.X, c.Y, bhfError);
        b->Text = "A balloon near the edge of the screen";
        b->Show();
        ASSERT_TRUE(PumpUntil([] { return ShownBalloons().size() == 1; }));
        TBalloonHintWindow* w = ShownBalloons()[0];
        RECT r{};
        GetWindowRect(w->Handle(), &r);
        // The body is the window without the tail's 15 rows, its size at 96 DPI. Starting from
        // BodyTop makes this hold for a tail at the top as well as at the bottom.
        const int bodyTop = r.top + w->BodyTop(), bodyBottom = bodyTop + (r.bottom - r.top) - 15;
        EXPECT_GE(r.left, work.left);
        EXPECT_LE(r.right, work.right);
        EXPECT_GE(bodyTop, work.top);
        EXPECT_LE(bodyBottom, work.bottom);
        // The tip's pixel is the window's, on its frame, at the point.
        const POINT tip{c.X - 1 - r.left, c.Y + 3 - r.top};
        EXPECT_TRUE(PtInRegion(w->FrameRegion(), tip.x, tip.y)) << tip.x << "," << tip.y;
        EXPECT_EQ(BalloonPoint(w).x, c.X);
        EXPECT_EQ(BalloonPoint(w).y, c.Y);
        w->Refresh();
        HDC dc = GetDC(w->Handle());
        EXPECT_EQ(GetPixel(dc, tip.x, tip.y), RGB(0, 0, 0)) << "the frame at the tip";
        ReleaseDC(w->Handle(), dc);
        CloseBalloonHints();
    }
}

} // namespace
