// ShowBalloon on an old shell: the probe of the tray's notification window, where the drawn balloon
// points, and how long it stays. The shell is a stand-in in a process of its own (old_shell.exe).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <mutex>

#include "tests/balloon/rig.h"
#include "tray/BalloonOptionTable.h"
#include "tests/tray/new_shell.h"

namespace {

// Every mouse move sent to a window, with its lParam, the window and how it was waited for, passed
// on to the window.
class TMoveRecorder {
public:
    TMoveRecorder()
        : FSend(win::Calls().SendMessageTimeoutA,
                [this](HWND w, UINT m, WPARAM wp, LPARAM lp, UINT flags, UINT timeout, PDWORD_PTR result) {
                    if (m == WM_MOUSEMOVE) {
                        Moves.push_back(lp);
                        Windows.push_back(w);
                        Flags = flags;
                        Timeout = timeout;
                    }
                    return win::RealCalls().SendMessageTimeoutA(w, m, wp, lp, flags, timeout, result);
                }) {}
    std::vector<LPARAM> Moves;
    std::vector<HWND> Windows;
    UINT Flags = 0, Timeout = 0;

private:
    win::TScopedCall<LRESULT(HWND, UINT, WPARAM, LPARAM, UINT, UINT, PDWORD_PTR)> FSend;
};

// Which taskbar each shell call went to: Wine's shell sends its record to the Shell_TrayWnd that
// FindWindowA finds at the time.
class TShellTarget {
public:
    TShellTarget()
        : FNotify(win::Calls().Shell_NotifyIconA, [this](DWORD op, PNOTIFYICONDATAA data) {
              Taskbars.push_back(FindWindowA("Shell_TrayWnd", nullptr));
              return win::RealCalls().Shell_NotifyIconA(op, data);
          }) {}
    std::vector<HWND> Taskbars;

private:
    win::TScopedCall<BOOL(DWORD, PNOTIFYICONDATAA)> FNotify;
};

// A component with its icon in the (stand-in) tray, and a count of the mouse-move events it raised.
struct TTrayOnOldShell {
    TProbeClock Clock;
    TOldShellLibrary Library;
    TShellTarget ShellTarget;
    TLumivor Tray{nullptr};
    std::unique_ptr<TIcon> Icon = ColourIcon(0xFF20A020);
    int MoveEvents = 0;
    TTrayOnOldShell() {
        Tray.OnMouseMove = [this](TObject*, TShiftState, int, int) { ++MoveEvents; };
        Tray.SetIcon(Icon.get());
    }
    // Shows a balloon and gives the point its thread was given.
    POINT Show(std::int32_t Timeout = 10) {
        Tray.ShowBalloon("The balloon's text", "Title", bhfWarning, Timeout);
        EXPECT_TRUE(PumpUntil([] { return !ShownBalloons().empty(); }));
        POINT p = ShownBalloons().empty() ? POINT{-1, -1} : BalloonPoint(ShownBalloons().back());
        return p;
    }
    ~TTrayOnOldShell() {
        CloseBalloonHints();
        Tray.Hide();
    }
};

const RECT WorkedNotify{600, 440, 700, 468};
const RECT WorkedSpot{10, 3, 26, 19};  // the icon's first pixel at column 610, row 443

// Which taskbar the icon went to, which one the stand-in is, and which window the probe moved over.
std::string WhoIsWho(const TOldShell& Shell, TTrayOnOldShell& T, const TMoveRecorder& Moves) {
    std::string s = "the icon went to " +
                    (T.ShellTarget.Taskbars.empty() ? std::string("no taskbar") : DescribeTaskbar(T.ShellTarget.Taskbars[0], &Shell));
    s += "; the stand-in knows the icon's window as " + std::to_string(reinterpret_cast<UINT_PTR>(Shell.KnownIconWindow())) +
         " (the component's is " + std::to_string(reinterpret_cast<UINT_PTR>(T.Tray.WindowHandle())) + ")";
    s += "; the probe moved over ";
    s += Moves.Windows.empty() ? std::string("no window") : DescribeTaskbar(GetAncestor(Moves.Windows[0], GA_ROOT), &Shell);
    return s;
}

// What Wine's shell sends the taskbar for another program's icon (of the desktop window's process):
// the stand-in is every program's taskbar while it runs, and a component that goes sends a delete
// for its icon even when it never added one.
void ForeignShellCall(const TOldShell& Shell, DWORD Operation) {
    DWORD fields[4] = {static_cast<DWORD>(reinterpret_cast<UINT_PTR>(GetDesktopWindow())), 0, NIF_MESSAGE, WM_APP};
    COPYDATASTRUCT copy{Operation, sizeof fields, fields};
    SendMessageA(Shell.TaskbarWindow(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
}

TEST(DrawnBalloon, ProbeFindsTheIconsFirstColumnAndRowAndPointsTenPixelsRightOfIt) {
    TOldShell shell(WorkedNotify, WorkedSpot);
    TTrayOnOldShell t;
    ASSERT_TRUE(t.Tray.IconAdded()) << "the stand-in took the icon";
    ASSERT_EQ(t.Tray.NotifyData().cbSize, NotifyDataSizeOld);
    // Programs that run beside the test come and go: their icons are not the one on the spot.
    ForeignShellCall(shell, NIM_ADD);
    ForeignShellCall(shell, NIM_DELETE);
    TMoveRecorder moves;
    ASSERT_EQ(shell.KnownIconWindow(), t.Tray.WindowHandle()) << WhoIsWho(shell, t, moves);
    const POINT p = t.Show();
    SCOPED_TRACE(WhoIsWho(shell, t, moves));
    EXPECT_EQ(p.x, 620);
    EXPECT_EQ(p.y, 443);
    ASSERT_FALSE(moves.Moves.empty());
    EXPECT_EQ(moves.Moves.front(), 0) << "the probe starts at the window's upper left corner";
    EXPECT_EQ(moves.Moves.back(), 3 * 65536 + 10) << "row in the high word, column in the low";
    // Ten whole columns of 29 rows (440 to 468, the bottom row included), then four rows of the next.
    EXPECT_EQ(moves.Moves.size(), 10u * 29u + 4u);
    EXPECT_EQ(t.MoveEvents, 0) << "probe hits raise no mouse-move event";
    SendTrayMessage(t.Tray, WM_MOUSEMOVE);
    EXPECT_EQ(t.MoveEvents, 1) << "after the probe, mouse moves are events again";
}

TEST(DrawnBalloon, DisabledComponentProbesTheWholeWindowAndPointsAtItsCorner) {
    TOldShell shell(WorkedNotify, WorkedSpot);
    TTrayOnOldShell t;
    t.Tray.SetEnabled(false);
    TMoveRecorder moves;
    const POINT p = t.Show();
    EXPECT_EQ(moves.Moves.size(), 101u * 29u) << "(width + 1) x (height + 1) messages";
    EXPECT_EQ(moves.Moves.back(), 28 * 65536 + 100) << "the last point is one past the bottom right";
    EXPECT_EQ(p.x, 610);
    EXPECT_EQ(p.y, 440);
}

// A shell that takes 50 ms for each mouse move: the probe stops within its budget of half a second
// and the balloon points at the notification window's corner, as for a probe that found nothing.
TEST(DrawnBalloon, ASlowShellCostsTheProbeItsBudgetOnly) {
    TOldShell shell(WorkedNotify, WorkedSpot);
    TTrayOnOldShell t;
    t.Tray.SetEnabled(false);  // the icon is never found: the whole window would be probed
    int moves = 0;
    win::TScopedCall slow(win::Calls().SendMessageTimeoutA,
                          [&](HWND w, UINT m, WPARAM wp, LPARAM lp, UINT flags, UINT timeout, PDWORD_PTR result) {
                              if (m == WM_MOUSEMOVE) {
                                  ++moves;
                                  t.Clock.Now += 50;
                              }
                              return win::RealCalls().SendMessageTimeoutA(w, m, wp, lp, flags, timeout, result);
                          });
    const POINT p = t.Show();
    EXPECT_EQ(moves, 10) << "500 ms at 50 ms a move";
    EXPECT_EQ(p.x, 610);
    EXPECT_EQ(p.y, 440);
}

// IconRect: the shell's answer where it has one (Windows 7 and later), and then the drawn balloon
// points there without a probe; the probe's hit otherwise; nothing for an icon not in the tray.
TEST(DrawnBalloon, IconRectAndTheBalloonTakeTheShellsRectangleOrTheProbesHit) {
    {
        TProbeClock clock;
        TNewShell shell("v5.0.0.0.dll");  // a library that reads as old: the balloon is drawn
        TLumivor tray(nullptr);
        RECT r{};
        EXPECT_FALSE(tray.IconRect(r)) << "not in the tray";
        auto icon = ColourIcon(0xFF20A020);
        tray.SetIcon(icon.get());
        ASSERT_TRUE(tray.IconRect(r));
        EXPECT_EQ(r.left, 780);
        EXPECT_EQ(r.top, 580);
        EXPECT_EQ(r.right, 800);
        EXPECT_EQ(r.bottom, 600);
        TMoveRecorder moves;
        tray.ShowBalloon("The balloon's text", "Title", bhfInfo, 10);
        ASSERT_TRUE(PumpUntil([] { return !ShownBalloons().empty(); }));
        const POINT p = BalloonPoint(ShownBalloons().back());
        EXPECT_EQ(p.x, 790);
        EXPECT_EQ(p.y, 580);
        EXPECT_TRUE(moves.Moves.empty()) << "no probe where the shell says";
        CloseBalloonHints();
    }
    TOldShell shell(WorkedNotify, WorkedSpot);
    TTrayOnOldShell t;
    RECT r{};
    ASSERT_TRUE(t.Tray.IconRect(r));
    EXPECT_EQ(r.left, 610);
    EXPECT_EQ(r.top, 443);
    EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXSMICON));
    EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYSMICON));
    t.Tray.SetEnabled(false);  // the probe finds nothing
    EXPECT_FALSE(t.Tray.IconRect(r));
}

TEST(DrawnBalloon, ClassNameThatDiffersInCaseIsNotTheNotificationWindow) {
    TOldShell shell(WorkedNotify, WorkedSpot, "TRAYNOTIFYWND");
    TTrayOnOldShell t;
    TMoveRecorder moves;
    const POINT p = t.Show();
    EXPECT_TRUE(moves.Moves.empty()) << "nothing to probe";
    // Without a notification window the balloon points into the square at the taskbar's right end.
    const RECT bar = shell.Taskbar();
    const LONG side = bar.bottom - bar.top;
    EXPECT_EQ(p.x, bar.right - side + 10);
    EXPECT_EQ(p.y, bar.top);
}

TEST(DrawnBalloon, WithoutAVisibleTaskbarItPointsAtTheWorkAreasBottomRight) {
    TTrayOnOldShell t;  // this desktop's own taskbar, if any, is hidden and has no notification window
    TMoveRecorder moves;
    const POINT p = t.Show();
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_TRUE(moves.Moves.empty());
    EXPECT_EQ(p.x, work.right - 10);
    EXPECT_EQ(p.y, work.bottom - 20);
}

TEST(DrawnBalloon, TimeoutIsClampedToTenToSixtySecondsAndEachBalloonKeepsItsOwn) {
    TOldShell shell(WorkedNotify, WorkedSpot);
    TTrayOnOldShell t;
    TFastClock clock(25);  // ten seconds pass in 0.4 s
    // Each balloon's time on screen, from the first pump that sees it to the first that misses it.
    std::map<HWND, DWORD> appeared;  // by window: a freed object's address may come back
    std::vector<DWORD> lifetimes;
    auto watch = [&] {
        std::vector<HWND> now;
        for (TBalloonHintWindow* w : ShownBalloons()) now.push_back(w->Handle());
        for (HWND w : now) appeared.emplace(w, clock.Now());
        for (auto it = appeared.begin(); it != appeared.end();) {
            if (std::find(now.begin(), now.end(), it->first) != now.end()) {
                ++it;
                continue;
            }
            lifetimes.push_back(clock.Now() - it->second);
            it = appeared.erase(it);
        }
    };
    std::size_t requests = 0;
    for (std::int32_t timeout : {5, 30, 100}) {
        t.Tray.ShowBalloon("text", "title", bhfInfo, timeout);
        ++requests;
        ASSERT_TRUE(PumpUntil([&] { watch(); return appeared.size() + lifetimes.size() == requests; }));
    }
    ASSERT_TRUE(PumpUntil([&] { watch(); return lifetimes.size() == 3; }, 5000));
    const DWORD want[] = {10000, 30000, 60000};
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(lifetimes[i], want[i] - 2000) << i;
        EXPECT_LT(lifetimes[i], want[i] + 8000) << i;
    }
    EXPECT_TRUE(WaitForNoBalloons());
}

// A stand-in whose notification window hangs, and a component whose icon it holds. The stand-in goes
// first: the component's last shell call must not wait for a hung taskbar.
struct THungShellTray {
    std::unique_ptr<TOldShell> Shell;
    std::unique_ptr<TTrayOnOldShell> T;
    explicit THungShellTray(const char* Mode)
        : Shell(std::make_unique<TOldShell>(WorkedNotify, WorkedSpot, "TrayNotifyWnd", Mode)),
          T(std::make_unique<TTrayOnOldShell>()) {}
    ~THungShellTray() {
        Shell.reset();
        T.reset();
    }
};

TEST(DrawnBalloon, HungShellStopsTheProbeAtItsFirstMoveAndTheBalloonPointsAtTheCorner) {
    THungShellTray h("hang");
    ASSERT_EQ(h.Shell->KnownIconWindow(), h.T->Tray.WindowHandle());
    TMoveRecorder moves;
    const POINT p = h.T->Show();
    EXPECT_EQ(moves.Moves.size(), 1u) << "no second move after one that went unanswered";
    EXPECT_EQ(p.x, 610);
    EXPECT_EQ(p.y, 440);
    EXPECT_TRUE(moves.Flags & SMTO_ABORTIFHUNG);
    EXPECT_GT(moves.Timeout, 0u);
    EXPECT_LE(moves.Timeout, 1000u) << "a short wait";
}

TEST(DrawnBalloon, CallbackSentBeforeTheShellHangsStillFindsTheIcon) {
    // The shell sends the icon's callback while the probe waits for its answer to the move, then hangs:
    // the wait serves the callback, and the probe takes the hit.
    THungShellTray h("answer-hang");
    TMoveRecorder moves;
    const POINT p = h.T->Show();
    EXPECT_EQ(p.x, 620);
    EXPECT_EQ(p.y, 443);
    EXPECT_EQ(moves.Moves.size(), 10u * 29u + 4u);
    EXPECT_EQ(h.T->MoveEvents, 0);
}

// A taskbar of this test's own with two notification windows.
LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }
BOOL CALLBACK LastChild(HWND Wnd, LPARAM Last) {
    *reinterpret_cast<HWND*>(Last) = Wnd;
    return TRUE;
}

TEST(DrawnBalloon, OfTwoNotificationWindowsTheLastEnumeratedIsProbed) {
    WNDCLASSA c{};
    c.lpfnWndProc = PlainProc;
    c.hInstance = GetModuleHandleA(nullptr);
    c.lpszClassName = "TrayNotifyWnd";
    RegisterClassA(&c);
    c.lpszClassName = "LumivorTestTaskbar";
    RegisterClassA(&c);
    win::unique_hwnd bar(CreateWindowExA(0, "LumivorTestTaskbar", "", WS_POPUP, 300, 500, 200, 30, nullptr, nullptr,
                                         GetModuleHandleA(nullptr), nullptr));
    ASSERT_TRUE(bar);
    const RECT kids[2] = {{0, 0, 12, 6}, {40, 10, 48, 20}};
    for (const RECT& k : kids)
        ASSERT_TRUE(CreateWindowExA(0, "TrayNotifyWnd", "", WS_CHILD, k.left, k.top, k.right - k.left, k.bottom - k.top,
                                    bar.get(), nullptr, GetModuleHandleA(nullptr), nullptr));
    HWND last = nullptr;
    EnumChildWindows(bar.get(), LastChild, reinterpret_cast<LPARAM>(&last));
    RECT want{};
    GetWindowRect(last, &want);
    win::TScopedCall find(win::Calls().FindWindowA, [&](LPCSTR cls, LPCSTR name) {
        return std::string(cls) == "Shell_TrayWnd" ? bar.get() : win::RealCalls().FindWindowA(cls, name);
    });
    TTrayOnOldShell t;
    TMoveRecorder moves;
    const POINT p = t.Show();
    ASSERT_FALSE(moves.Windows.empty());
    EXPECT_EQ(std::count(moves.Windows.begin(), moves.Windows.end(), last), LONG(moves.Windows.size()))
        << "every move went to the last window enumerated";
    EXPECT_EQ(moves.Moves.size(), std::size_t((want.right - want.left + 1) * (want.bottom - want.top + 1)));
    EXPECT_EQ(p.x, want.left + 10);
    EXPECT_EQ(p.y, want.top);
    bar.reset();
    UnregisterClassA("TrayNotifyWnd", GetModuleHandleA(nullptr));
}

TEST(DrawnBalloon, WithoutANotificationWindowAVerticalTaskbarsBottomSquareIsTheTarget) {
    WNDCLASSA c{};
    c.lpfnWndProc = PlainProc;
    c.hInstance = GetModuleHandleA(nullptr);
    c.lpszClassName = "LumivorTestTaskbar";
    RegisterClassA(&c);
    // A taskbar down the left of the screen, 40 wide: the notification corner is its bottom square.
    win::unique_hwnd bar(CreateWindowExA(0, "LumivorTestTaskbar", "", WS_POPUP | WS_VISIBLE, 0, 100, 40, 400, nullptr,
                                         nullptr, GetModuleHandleA(nullptr), nullptr));
    ASSERT_TRUE(bar);
    win::TScopedCall find(win::Calls().FindWindowA, [&](LPCSTR cls, LPCSTR name) {
        return std::string(cls) == "Shell_TrayWnd" ? bar.get() : win::RealCalls().FindWindowA(cls, name);
    });
    TTrayOnOldShell t;
    const POINT p = t.Show();
    EXPECT_EQ(p.x, 0 + 10);
    EXPECT_EQ(p.y, 500 - 40);
    bar.reset();
}

// The balloon thread's first wait, with the clock standing still, is its whole duration: seen
// exactly, and answered at once so that the balloon goes.
class TDurationHook {
public:
    TDurationHook()
        : FTick(win::Calls().GetTickCount, [] { return DWORD(5000); }),
          FWait(win::Calls().WaitForSingleObject, [this](HANDLE h, DWORD ms) -> DWORD {
              if (ms == INFINITE || GetCurrentThreadId() == FGui) return ::WaitForSingleObject(h, ms);
              std::lock_guard g(FLock);
              FWaits.push_back(ms);
              return WAIT_OBJECT_0;
          }) {}
    std::vector<DWORD> Waits() {
        std::lock_guard g(FLock);
        return FWaits;
    }

private:
    DWORD FGui = GetCurrentThreadId();
    std::mutex FLock;
    std::vector<DWORD> FWaits;
    win::TScopedCall<DWORD()> FTick;
    win::TScopedCall<DWORD(HANDLE, DWORD)> FWait;
};

TEST(DrawnBalloon, DurationIsTheTimeoutHeldToTenToSixtySecondsExactly) {
    TTrayOnOldShell t;  // no stand-in: nothing to probe, the balloon points at the default place
    struct Case { std::int32_t Timeout; DWORD Ms; };
    const Case cases[] = {{INT_MIN, 10000}, {-5, 10000}, {0, 10000}, {9, 10000}, {10, 10000}, {11, 11000},
                          {30, 30000},      {59, 59000}, {60, 60000}, {61, 60000}, {100, 60000}, {INT_MAX, 60000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Timeout);
        TDurationHook hook;
        t.Tray.ShowBalloon("text", "title", bhfInfo, c.Timeout);
        ASSERT_TRUE(WaitForNoBalloons());
        const std::vector<DWORD> waits = hook.Waits();
        ASSERT_EQ(waits.size(), 1u);
        EXPECT_EQ(waits[0], c.Ms);
    }
}

TEST(DrawnBalloon, ItsWindowTakesOnlyTheOptionsTheDrawnBalloonHonours) {
    TTrayOnOldShell t;
    for (std::size_t i = 0; i < BalloonOptionCount; ++i) {
        const auto option = static_cast<TBalloonOption>(i);
        SCOPED_TRACE(i);
        t.Tray.ShowBalloon("text", "title", bhfInfo, 10, TBalloonOptions{option});
        ASSERT_TRUE(PumpUntil([] { return !ShownBalloons().empty(); }));
        const TBalloonOptions expected = BalloonOptionUse(option)->Drawn ? TBalloonOptions{option} : TBalloonOptions{};
        EXPECT_EQ(ShownBalloons().back()->Options(), expected);
        CloseBalloonHints();
    }
}

} // namespace
