// The drawn balloon's news: shown, clicked (which closes it), closed with its reason; HideBalloon;
// the icon it draws for each kind.
#include <gtest/gtest.h>

#include "tests/balloon/rig.h"

namespace {

// A component on an old shell (its balloons are drawn) and the balloon events it raised.
struct TDrawnTray {
    // Members are destroyed in reverse order, so the clock and the old library are in place before
    // the component is made and stay until it is gone.
    TProbeClock Clock;
    TOldShellLibrary Library;
    std::unique_ptr<TLumivor> Tray = std::make_unique<TLumivor>(nullptr);
    std::unique_ptr<TIcon> Icon = ColourIcon(0xFF20A020);
    std::string Events;
    TDrawnTray() {
        Tray->SetIcon(Icon.get());
        // Events are joined with spaces in the order they arrive, so one string comparison checks
        // both which came and in what order.
        auto note = [this](const std::string& e) { Events += (Events.empty() ? "" : " ") + e; };
        Tray->OnBalloonShow = [this, note](TObject* s) { EXPECT_EQ(s, Tray.get()); note("show"); };
        Tray->OnBalloonClick = [this, note](TObject* s) { EXPECT_EQ(s, Tray.get()); note("click"); };
        Tray->OnBalloonClose = [note](TObject*, TBalloonCloseReason r) { note(std::string("close:") + ReasonName(r)); };
    }
    ~TDrawnTray() {
        // Balloons end first, while the handlers and Events still exist: Events is destroyed
        // before Tray. A test may already have reset Tray, hence the check.
        CloseBalloonHints();
        if (Tray) Tray->Hide();
    }
    TBalloonHintWindow* Show(TBalloonHintFlags Flags = bhfInfo, const TIcon* Own = nullptr) {
        const std::size_t before = ShownBalloons().size();
        Tray->ShowBalloon("The balloon's text", "Title", Flags, 10, {}, Own);
        // Waits for the count to grow, not just for a balloon to be there, so that a second call
        // does not return on the first call's balloon.
        EXPECT_TRUE(PumpUntil([&] { return ShownBalloons().size() > before; }));
        return ShownBalloons().empty() ? nullptr : ShownBalloons().back();
    }
};

TEST(DrawnBalloonEvents, ShownThenClosedWhenItsTimeRunsOut) {
    // At speed 50 the ten seconds take about 0.2 s; in real time they would outlast the 5 s that
    // WaitForNoBalloons allows. Declared before the tray, the clock outlives its balloons.
    TFastClock clock(50);
    TDrawnTray t;
    ASSERT_TRUE(t.Show());
    EXPECT_EQ(t.Events, "show");
    ASSERT_TRUE(WaitForNoBalloons());
    EXPECT_EQ(t.Events, "show close:timedout");
}

TEST(DrawnBalloonEvents, AClickHidesItAtOnceAndRaisesClickThenCloseByTheUser) {
    TDrawnTray t;  // real time: only the click may end it within the test
    TBalloonHintWindow* w = t.Show();
    ASSERT_TRUE(w);
    // The handle is kept because the window object may be freed once messages are pumped.
    const HWND wnd = w->Handle();
    // Sent within one thread, the message is handled before SendMessageA returns, so the next two
    // checks see the click's effect with nothing pumped in between. The close event arrives only
    // later, during WaitForNoBalloons.
    SendMessageA(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_FALSE(IsWindowVisible(wnd)) << "gone with the click";
    EXPECT_EQ(t.Events, "show click");
    ASSERT_TRUE(WaitForNoBalloons(3000)) << "the thread ends well before the balloon's ten seconds";
    EXPECT_EQ(t.Events, "show click close:user");
}

TEST(DrawnBalloonEvents, TheFirstCloseIsTheOneReportedAndBalloonsEndedAtShutdownReportNothing) {
    {
        // The control on its own, without a window or thread: the first Close returns true and
        // fixes the reason, and later ones return false and leave it.
        TBalloonHintControl control;
        EXPECT_TRUE(control.Close(bcrHidden));
        EXPECT_FALSE(control.Close(bcrClosedByUser)) << "a second close reports nothing";
        EXPECT_EQ(control.Reason(), bcrHidden);
    }
    {
        TDrawnTray t;  // clicked, then hidden before its thread has freed it: closed by the user
        TBalloonHintWindow* w = t.Show();
        ASSERT_TRUE(w);
        SendMessageA(w->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
        t.Tray->HideBalloon();
        ASSERT_TRUE(WaitForNoBalloons(3000));
        EXPECT_EQ(t.Events, "show click close:user");
    }
    TDrawnTray t;
    ASSERT_TRUE(t.Show());
    CloseBalloonHints();  // as the unit's shut-down does
    // Runs whatever is still queued, so a close event that was wrongly posted would show up in
    // Events before the check.
    PumpPending();
    EXPECT_EQ(t.Events, "show");
}

TEST(DrawnBalloonEvents, HideBalloonEndsEveryDrawnBalloonOfTheComponentOnlyOnce) {
    TDrawnTray t;
    ASSERT_TRUE(t.Show());
    ASSERT_TRUE(t.Show());
    EXPECT_EQ(ShownBalloons().size(), 2u) << "two requests, two balloons, as before";
    t.Tray->HideBalloon();
    ASSERT_TRUE(WaitForNoBalloons(3000));
    EXPECT_EQ(t.Events, "show show close:hidden close:hidden");
    // No balloon is left to end, so this call must add no event.
    t.Tray->HideBalloon();
    PumpPending();
    EXPECT_EQ(t.Events, "show show close:hidden close:hidden");
}

TEST(DrawnBalloonEvents, ABalloonOutlivingItsComponentKeepsItsTimeAndRaisesNothing) {
    TFastClock clock(50);
    TDrawnTray t;
    ASSERT_TRUE(t.Show());
    // The balloon's thread carries on without the component and ends on its own time. No close
    // follows "show", since the component that would raise it is gone.
    t.Tray.reset();
    ASSERT_FALSE(ShownBalloons().empty());
    ASSERT_TRUE(WaitForNoBalloons());
    EXPECT_EQ(t.Events, "show");
}

TEST(DrawnBalloonEvents, ErrorsOfTheHandlersGoToTheApplication) {
    // Made before the tray, so it is still catching when the tray's destructor ends any balloon
    // left over.
    TErrorCatcher errors;
    TDrawnTray t;
    // These replace the recording handlers, so Events stays empty here. The balloon must still
    // appear and close although both handlers throw.
    t.Tray->OnBalloonShow = [](TObject*) { throw Exception("show failed"); };
    t.Tray->OnBalloonClose = [](TObject*, TBalloonCloseReason) { throw Exception("close failed"); };
    ASSERT_TRUE(t.Show());
    t.Tray->HideBalloon();
    ASSERT_TRUE(WaitForNoBalloons(3000));
    EXPECT_EQ(errors.Messages, (std::vector<std::string>{"show failed", "close failed"}));
}

// The colour at the middle of the icon's square, (10, 10) to (26, 26) of the body.
COLORREF IconMiddle(TBalloonHintWindow* W) {
    // Repaints first, so the pixel read is the finished drawing. 18 is the middle of 10 to 26, and
    // BodyTop moves the row down to where the body starts.
    W->Refresh();
    HDC dc = GetDC(W->Handle());
    const COLORREF c = GetPixel(dc, 18, W->BodyTop() + 18);
    ReleaseDC(W->Handle(), dc);
    return c;
}

TEST(DrawnBalloonEvents, TheBalloonDrawsItsOwnIconNoIconOrTheKindsBitmap) {
    const COLORREF background = GetSysColor(COLOR_INFOBK);
    auto own = ColourIcon(0xFFE02020);
    struct Case { const char* Name; TBalloonHintFlags Flags; const TIcon* Own; bool Background; };
    const Case cases[] = {
        {"its own icon", bhfUser, own.get(), false},
        {"no icon", bhfNone, nullptr, true},
        {"its own icon, none brought", bhfUser, nullptr, true},
        {"the information bitmap", bhfInfo, own.get(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TDrawnTray t;  // one balloon on screen at a time: they take the same place
        TBalloonHintWindow* w = t.Show(c.Flags, c.Own);
        ASSERT_TRUE(w);
        const COLORREF middle = IconMiddle(w);
        if (c.Background) {
            EXPECT_EQ(middle, background);
        } else {
            // This only shows that something was drawn; the two checks below tell the balloon's
            // own icon from the kind's bitmap.
            EXPECT_NE(middle, background);
        }
        if (c.Flags == bhfUser && c.Own) {
            // The icon made from 0xFFE02020 is opaque, so its red E0, green 20 and blue 20 must
            // reach the screen unblended.
            EXPECT_EQ(middle, RGB(0xE0, 0x20, 0x20));
        }
        if (c.Flags == bhfInfo) {
            EXPECT_NE(middle, RGB(0xE0, 0x20, 0x20)) << "the icon goes with bhfUser only";
        }
        t.Tray->HideBalloon();
        ASSERT_TRUE(WaitForNoBalloons(3000));
    }
}

} // namespace
