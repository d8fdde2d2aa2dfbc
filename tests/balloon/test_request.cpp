// ShowBalloon on an old shell: the probe of the tray's notification window, where the drawn balloon
// points, and how long it stays. The shell is a stand-in in a process of its own (old_shell.exe).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "tests/balloon/rig.h"

namespace {

// Every mouse move sent to a window, with its lParam, passed on to the window.
class TMoveRecorder {
public:
    TMoveRecorder()
        : FSend(win::Calls().SendMessageA, [this](HWND w, UINT m, WPARAM wp, LPARAM lp) {
              if (m == WM_MOUSEMOVE) Moves.push_back(lp);
              return win::RealCalls().SendMessageA(w, m, wp, lp);
          }) {}
    std::vector<LPARAM> Moves;

private:
    win::TScopedCall<LRESULT(HWND, UINT, WPARAM, LPARAM)> FSend;
};

// A component with its icon in the (stand-in) tray, and a count of the mouse-move events it raised.
struct TTrayOnOldShell {
    TOldShellLibrary Library;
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

TEST(DrawnBalloon, ProbeFindsTheIconsFirstColumnAndRowAndPointsTenPixelsRightOfIt) {
    TOldShell shell(WorkedNotify, WorkedSpot);
    TTrayOnOldShell t;
    ASSERT_TRUE(t.Tray.IconAdded()) << "the stand-in took the icon";
    ASSERT_EQ(t.Tray.NotifyData().cbSize, NotifyDataSizeOld);
    TMoveRecorder moves;
    const POINT p = t.Show();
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

} // namespace
