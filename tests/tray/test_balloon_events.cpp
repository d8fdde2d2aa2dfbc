// The shell's balloon and its news: show, click and close events with their reasons, HideBalloon,
// balloon options and a balloon icon of its own, and the version-4 callbacks.
#include <gtest/gtest.h>

#include "tests/tray/support.h"
#include "vcl/win/Menus.h"

namespace {

// A component with its icon in a recorded tray, on a shell that draws balloons, and its events.
struct TBalloonTray {
    TShellRecorder Shell;
    TInputRig Input;
    TLumivor Tray{nullptr};
    std::unique_ptr<TIcon> Icon = ColourIcon(0xFF3060C0);
    std::vector<std::string> Log;
    TBalloonTray() {
        Tray.SetHint("tip");
        Tray.SetIcon(Icon.get());
        Tray.OnBalloonShow = [this](TObject* s) { EXPECT_EQ(s, &Tray); Log.push_back("show"); };
        Tray.OnBalloonClick = [this](TObject* s) { EXPECT_EQ(s, &Tray); Log.push_back("click"); };
        Tray.OnBalloonClose = [this](TObject* s, TBalloonCloseReason r) {
            EXPECT_EQ(s, &Tray);
            Log.push_back(std::string("close:") + ReasonName(r));
        };
        Tray.OnClick = [this](TObject*, TMouseButton b, TShiftState k, int x, int y) {
            Log.push_back(Format("click %s %d %d,%d", b == mbLeft ? "L" : "R", int(k.Value()), x, y));
        };
        Tray.OnMouseUp = [this](TObject*, TMouseButton b, TShiftState, int, int) {
            Log.push_back(b == mbLeft ? "up L" : "up R");
        };
        Shell.Clear();
    }
    // The shell's callback: the old packing (lParam = the event) or version 4's (event and icon id
    // in lParam, the point in wParam).
    void Send(UINT Event, bool Version4 = false, POINT At = {}, UINT Id = 0) {
        const WPARAM wp = Version4 ? MAKEWPARAM(At.x, At.y) : 0;
        const LPARAM lp = Version4 ? MAKELPARAM(Event, Id) : Event;
        SendMessageA(Tray.WindowHandle(), WM_TRAYNOTIFY, wp, lp);
    }
    std::string Events() const {
        std::string out;
        for (const auto& l : Log) out += (out.empty() ? "" : " ") + l;
        return out;
    }
};

constexpr UINT Show = TrayNotifyBalloonShow, Hide = TrayNotifyBalloonHide, Timeout = TrayNotifyBalloonTimeout,
               Click = TrayNotifyBalloonClick;

TEST(BalloonEvents, TheShellsNewsOfItsBalloonBecomesEventsEachCloseOnce) {
    // "B" asks for a balloon, "E" for one with an empty text (no balloon), "H" is HideBalloon, "R"
    // removes the icon; numbers are the shell's news.
    struct Case { const char* Name; std::vector<int> Steps; const char* Events; };
    const int B = -1, H = -2, R = -3, E = -4;
    const Case cases[] = {
        {"timed out", {B, int(Show), int(Timeout)}, "show close:timedout"},
        {"clicked", {B, int(Show), int(Click)}, "show click close:user"},
        {"hidden by the shell", {B, int(Show), int(Hide)}, "show close:hidden"},
        {"replaced, then the shell's hide of the old one", {B, int(Show), B, int(Hide), int(Show)},
         "show close:replaced show"},
        {"hidden by the program, then the shell's hide", {B, int(Show), H, int(Hide), int(Timeout)}, "show close:hidden"},
        {"icon removed", {B, int(Show), R, int(Hide)}, "show close:iconremoved"},
        {"news without a balloon", {int(Show), int(Timeout), int(Click)}, ""},
        {"hidden before the shell showed it", {B, H, int(Show), int(Timeout)}, ""},
        {"closes only after a show", {B, int(Timeout), int(Show), int(Timeout), int(Timeout)}, "show close:timedout"},
        {"an empty text replaces nothing", {B, int(Show), E, int(Timeout)}, "show close:timedout"},
        {"an empty text asks for no balloon", {E, int(Show), int(Timeout)}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TBalloonTray t;
        for (int step : c.Steps) {
            if (step == B) t.Tray.ShowBalloon("Body", "Title", bhfInfo, 10);
            else if (step == H) t.Tray.HideBalloon();
            else if (step == R) t.Tray.Hide();
            else if (step == E) t.Tray.ShowBalloon("", "Title", bhfInfo, 10);
            else t.Send(static_cast<UINT>(step));
        }
        EXPECT_EQ(t.Events(), c.Events);
    }
}

TEST(BalloonEvents, ABalloonTheShellRefusedRaisesNothingAndBalloonNewsPassesWhileDisabled) {
    TBalloonTray t;
    t.Shell.Answer = FALSE;
    t.Tray.ShowBalloon("Body", "Title", bhfInfo, 10);
    t.Send(Show);
    EXPECT_EQ(t.Events(), "");
    t.Shell.Answer = TRUE;
    t.Tray.SetEnabled(false);  // mouse events off; the balloon's news is not a mouse event
    t.Tray.ShowBalloon("Body", "Title", bhfInfo, 10);
    t.Send(Show);
    t.Send(Timeout);
    EXPECT_EQ(t.Events(), "show close:timedout");
    // And so with the version-4 callbacks, which pack the news with the icon's id.
    t.Log.clear();
    t.Tray.SetNotifyVersion4(true);
    ASSERT_TRUE(t.Tray.ShellVersion4());
    t.Tray.ShowBalloon("Body", "Title", bhfInfo, 10);
    t.Send(Show, true);
    t.Send(Click, true);
    EXPECT_EQ(t.Events(), "show click close:user");
}

TEST(BalloonEvents, HideBalloonSendsTheBalloonFlagWithAnEmptyTextOnlyWhenThereIsABalloon) {
    TBalloonTray t;
    t.Tray.HideBalloon();
    EXPECT_EQ(t.Shell.Ops(), "") << "no balloon, nothing to hide";
    t.Tray.ShowBalloon("Body", "Title", bhfWarning, 10);
    t.Shell.Clear();
    t.Tray.HideBalloon();
    ASSERT_EQ(t.Shell.Ops(), "MODIFY");
    const TNotifyIconData& d = t.Shell.Last().Data;
    EXPECT_EQ(d.uFlags, 19u) << "message, icon and balloon";
    EXPECT_STREQ(d.szInfo, "");
    EXPECT_EQ(d.cbSize, NotifyDataSizeV5);
    t.Tray.SetHint("next");  // later fills are as before
    EXPECT_EQ(t.Shell.Last().Data.uFlags, 7u);
    t.Shell.Clear();
    t.Tray.HideBalloon();
    EXPECT_EQ(t.Shell.Ops(), "") << "hidden once";
}

TEST(BalloonOptions, IconKindAndOptionsGoIntoTheInfoFlagsOfTodaysRecord) {
    struct Case { TBalloonHintFlags Flags; TBalloonOptions Options; std::uint32_t InfoFlags; };
    const Case cases[] = {
        {bhfInfo, {}, 1},
        {bhfError, {}, 3},
        {bhfNone, {}, 0},
        {bhfUser, {}, 0},  // no icon brought: none shown
        {bhfWarning, TBalloonOptions{boNoSound}, 0x12},
        {bhfInfo, TBalloonOptions{boLargeIcon}, 0x21},
        {bhfNone, TBalloonOptions{boRespectQuietTime}, 0x80},
        {bhfWarning, TBalloonOptions{boLargeIcon, boNoSound, boRespectQuietTime}, 0xB2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.InfoFlags));
        TBalloonTray t;
        t.Tray.ShowBalloon("Body", "Title", c.Flags, 10, c.Options);
        ASSERT_EQ(t.Shell.Ops(), "MODIFY");
        EXPECT_EQ(t.Shell.Last().Data.dwInfoFlags, c.InfoFlags);
        EXPECT_EQ(t.Shell.Last().Data.cbSize, NotifyDataSizeV5) << "no option needs the larger record";
        EXPECT_EQ(t.Shell.Last().Data.uFlags, 19u);
    }
}

TEST(BalloonOptions, ABalloonIconOfItsOwnGoesInTheLargerRecordOrWithoutItToAShellThatRefusesThat) {
    TBalloonTray t;
    auto own = ColourIcon(0xFFE02020);
    t.Tray.ShowBalloon("Body", "Title", bhfUser, 10, {}, own.get());
    ASSERT_EQ(t.Shell.Ops(), "MODIFY");
    EXPECT_EQ(t.Shell.Last().Data.cbSize, NotifyDataSizeVista);
    EXPECT_EQ(t.Shell.Last().Data.dwInfoFlags, BalloonIconUser);
    EXPECT_NE(t.Shell.Last().BalloonIcon, nullptr);
    EXPECT_NE(t.Shell.Last().BalloonIcon, t.Shell.Last().Data.hIcon) << "the balloon's icon, not the tray's";
    EXPECT_STREQ(t.Shell.Last().Data.szInfo, "Body");
    own.reset();  // the component keeps its own copy for the shell
    EXPECT_EQ(t.Tray.NotifyData().cbSize, NotifyDataSizeV5) << "the component's record keeps its size";

    // A shell that knows only the 488-byte record refuses the larger one.
    TBalloonTray old;
    int calls = 0;
    win::TScopedCall<BOOL(DWORD, PNOTIFYICONDATAA)> refuseLarge(
        win::Calls().Shell_NotifyIconA, [&](DWORD op, PNOTIFYICONDATAA d) -> BOOL {
            ++calls;
            auto* bytes = reinterpret_cast<const TNotifyIconData*>(d);
            old.Shell.Calls.push_back({op, *bytes});
            return bytes->cbSize <= NotifyDataSizeV5;
        });
    auto icon = ColourIcon(0xFF20E020);
    old.Tray.ShowBalloon("Body", "Title", bhfUser, 10, TBalloonOptions{boNoSound}, icon.get());
    ASSERT_EQ(old.Shell.Ops(), "MODIFY MODIFY");
    EXPECT_EQ(old.Shell.Calls[0].Data.cbSize, NotifyDataSizeVista);
    EXPECT_EQ(old.Shell.Calls[1].Data.cbSize, NotifyDataSizeV5);
    EXPECT_EQ(old.Shell.Calls[1].Data.dwInfoFlags, BalloonNoSound) << "no icon; the options stay";
    EXPECT_STREQ(old.Shell.Calls[1].Data.szInfo, "Body");
}

TEST(Version4, AskedForAfterEachAddOnlyWhenSwitchedOnAndOnlyOfAShellThatKnowsTheLongRecord) {
    TBalloonTray t;
    t.Tray.Hide();
    t.Shell.Clear();
    t.Tray.Show();
    EXPECT_EQ(t.Shell.Ops(), "ADD") << "off by default: the calls of old";
    t.Tray.SetNotifyVersion4(true);
    ASSERT_EQ(t.Shell.Ops(), "ADD SETVERSION");
    EXPECT_EQ(t.Shell.Last().Data.uTimeout, TrayVersion4);
    EXPECT_EQ(t.Shell.Last().Data.cbSize, NotifyDataSizeV5);
    EXPECT_TRUE(t.Tray.ShellVersion4());
    EXPECT_EQ(t.Tray.NotifyData().uTimeout, 0u) << "the time field is the version for that call only";

    t.Shell.Clear();
    SendMessageA(t.Tray.WindowHandle(), RegisterWindowMessageA("TaskbarCreated"), 0, 0);
    EXPECT_EQ(t.Shell.Ops(), "DELETE ADD SETVERSION") << "a new taskbar is asked again";

    t.Shell.Clear();
    t.Tray.SetNotifyVersion4(false);
    ASSERT_EQ(t.Shell.Ops(), "SETVERSION");
    EXPECT_EQ(t.Shell.Last().Data.uTimeout, 0u);
    EXPECT_FALSE(t.Tray.ShellVersion4());

    // A shell that refuses the version keeps the callbacks of old.
    t.Shell.Answer = FALSE;
    t.Tray.SetNotifyVersion4(true);
    EXPECT_FALSE(t.Tray.ShellVersion4());
}

TEST(Version4, AnOldShellIsNotAskedForTheVersion) {
    win::TScopedCall<DWORD(LPCSTR, LPDWORD)> oldLibrary(win::Calls().GetFileVersionInfoSizeA,
                                                        [](LPCSTR, LPDWORD) -> DWORD { return 0; });
    TBalloonTray t;
    t.Tray.SetNotifyVersion4(true);
    t.Tray.Hide();
    t.Shell.Clear();
    t.Tray.Show();
    EXPECT_EQ(t.Shell.Ops(), "ADD");
    EXPECT_FALSE(t.Tray.ShellVersion4());
}

TEST(Version4, SelectionsAndTheContextMenuAreTheClicksAndThePackedFieldsAreDecoded) {
    struct Case { const char* Name; std::vector<UINT> Events; const char* Log; };
    const Case cases[] = {
        // The shell's point, not the cursor (100,200), and the release gives no click of its own.
        {"left click", {WM_LBUTTONDOWN, WM_LBUTTONUP, TrayNotifySelect}, "up L click L 8 640,590"},
        {"keyboard selection", {TrayNotifyKeySelect}, "click L 0 640,590"},
        {"right click without a menu", {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU}, "up R click R 16 640,590"},
        {"context menu key", {WM_CONTEXTMENU}, "click R 16 640,590"},
        {"balloon news", {Show}, ""},  // no balloon asked for
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TBalloonTray t;
        t.Tray.SetNotifyVersion4(true);
        ASSERT_TRUE(t.Tray.ShellVersion4());
        for (UINT e : c.Events) t.Send(e, true, {640, 590});
        EXPECT_EQ(t.Events(), c.Log);
        t.Log.clear();
        for (UINT e : c.Events) t.Send(e, true, {640, 590}, 7);  // another icon's id
        EXPECT_EQ(t.Events(), "");
    }
    TBalloonTray t;
    t.Tray.SetNotifyVersion4(true);
    t.Tray.ShowBalloon("Body", "Title", bhfInfo, 10);
    t.Send(Show, true);
    t.Send(Click, true);
    EXPECT_EQ(t.Events(), "show click close:user") << "the balloon's news, packed";
}

TEST(Version4, TheContextMenuPopsUpWhereTheShellSays) {
    TBalloonTray t;
    TPopupMenu menu(nullptr);
    t.Tray.SetPopupMenu(&menu);
    t.Tray.SetNotifyVersion4(true);
    POINT at{-1, -1};
    win::TScopedCall<BOOL(HMENU, UINT, int, int, int, HWND, const RECT*)> track(
        win::Calls().TrackPopupMenu, [&](HMENU, UINT, int x, int y, int, HWND, const RECT*) -> BOOL {
            at = {x, y};
            return TRUE;
        });
    t.Send(WM_CONTEXTMENU, true, {-30, 590});  // a point left of the screen stays signed
    EXPECT_EQ(at.x, -30);
    EXPECT_EQ(at.y, 590);
    EXPECT_EQ(t.Events(), "") << "the menu took the click";
}

// A context menu the keyboard opened (no right release before it) that closes without a command
// hands the keyboard's focus back to the tray; one the mouse opened, or a chosen command, does not.
TEST(Version4, AMenuTheKeyboardOpenedGivesTheFocusBackWhenCancelled) {
    struct Case { const char* What; bool Mouse; int Chosen; const char* Ops; };
    const Case cases[] = {
        {"keyboard, cancelled", false, 0, "SETFOCUS"},
        {"keyboard, a command", false, 1, ""},
        {"mouse, cancelled", true, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TBalloonTray t;
        TPopupMenu menu(nullptr);
        auto* item = new TMenuItem(&menu);
        item->SetCaption("Item");
        menu.Items()->Add(item);
        t.Tray.SetPopupMenu(&menu);
        t.Tray.SetNotifyVersion4(true);
        ASSERT_TRUE(t.Tray.ShellVersion4());
        win::TScopedCall<BOOL(HMENU, UINT, int, int, int, HWND, const RECT*)> track(
            win::Calls().TrackPopupMenu, [&](HMENU, UINT, int, int, int, HWND, const RECT*) -> BOOL { return c.Chosen; });
        if (c.Mouse) t.Send(WM_RBUTTONUP, true);
        t.Shell.Clear();
        t.Send(WM_CONTEXTMENU, true, {700, 590});
        EXPECT_EQ(t.Shell.Ops(), c.Ops);
        for (const TShellCall& call : t.Shell.Calls) EXPECT_EQ(call.Data.hWnd, t.Tray.WindowHandle());
    }
}

} // namespace
