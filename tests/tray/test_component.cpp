// When the component adds, updates and removes its icon.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/tray/support.h"

namespace {

struct TrayFixture : ::testing::Test {
    TShellRecorder Shell;
    std::unique_ptr<TIcon> Red = ColourIcon(0xFFFF0000), Blue = ColourIcon(0xFF0000FF);
    TIcon Empty;
};

using TrayLifecycle = TrayFixture;

TEST_F(TrayLifecycle, CreatedInCodeShowsNothingUntilAnIconArrives) {
    auto tray = std::make_unique<TLumivor>(nullptr);
    EXPECT_EQ(Shell.Ops(), "");
    tray->SetHint("");  // unchanged: nothing happens
    EXPECT_EQ(Shell.Ops(), "");
    tray->SetIcon(Red.get());
    EXPECT_EQ(Shell.Ops(), "ADD MODIFY");  // an empty tip is sent once more after the add
    EXPECT_TRUE(tray->IconAdded());
    Shell.Clear();
    tray.reset();
    EXPECT_EQ(Shell.Ops(), "DELETE");
}

TEST_F(TrayLifecycle, ChangesReachTheShellOnlyWhenTheyAlterWhatItShows) {
    TLumivor tray(nullptr);
    tray.SetHint("tip");  // nothing to show yet, and nothing in the tray to remove
    EXPECT_EQ(Shell.Ops(), "");
    Shell.Clear();
    tray.SetIcon(Red.get());
    EXPECT_EQ(Shell.Ops(), "ADD");  // with a tip, the add alone
    struct Case { const char* What; std::function<void()> Change; const char* Ops; };
    std::vector<Case> cases = {
        {"same Active", [&] { tray.SetActive(true); }, ""},
        {"same hint", [&] { tray.SetHint("tip"); }, ""},
        {"new hint", [&] { tray.SetHint("other"); }, "MODIFY"},
        {"new icon", [&] { tray.SetIcon(Blue.get()); }, "MODIFY"},
        {"icon list while not animated", [&] { TZolvaIconList l; l.Add(Red.get()); tray.SetIconList(&l); }, ""},
        {"empty icon removes it", [&] { tray.SetIcon(&Empty); }, "DELETE"},
        {"null icon while waiting", [&] { tray.SetIcon(nullptr); }, ""},
        {"icon again adds it", [&] { tray.SetIcon(Red.get()); }, "ADD"},
        {"Hide", [&] { tray.Hide(); }, "DELETE"},
        {"hint while inactive", [&] { tray.SetHint("quiet"); }, ""},
        {"Show", [&] { tray.Show(); }, "ADD"},
    };
    for (auto& c : cases) {
        Shell.Clear();
        c.Change();
        EXPECT_EQ(Shell.Ops(), c.Ops) << c.What;
    }
    EXPECT_TRUE(tray.Active());
}

TEST_F(TrayLifecycle, TheShellGetsTheNewIconBeforeTheOldOneIsDestroyed) {
    TLumivor tray(nullptr);
    tray.SetIcon(Red.get());
    HICON old = Shell.Last().Data.hIcon;
    ICONINFO info{};
    bool oldAliveAtModify = false;
    win::TScopedCall probe(win::Calls().Shell_NotifyIconA, [&](DWORD Op, PNOTIFYICONDATAA) -> BOOL {
        if (Op == NIM_MODIFY) oldAliveAtModify = GetIconInfo(old, &info) != FALSE;
        return TRUE;
    });
    tray.SetIcon(Blue.get());
    EXPECT_TRUE(oldAliveAtModify);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    EXPECT_FALSE(GetIconInfo(old, &info));  // and destroyed after it
}

TEST_F(TrayLifecycle, RefusedAddWaitsAndTriesAgainAtTheNextChange) {
    Shell.Answer = FALSE;
    TLumivor tray(nullptr);
    tray.SetHint("tip");
    tray.SetIcon(Red.get());
    EXPECT_FALSE(tray.IconAdded());
    Shell.Answer = TRUE;
    Shell.Clear();
    tray.SetHint("again");
    EXPECT_EQ(Shell.Ops(), "ADD");
    EXPECT_TRUE(tray.IconAdded());
}

TEST_F(TrayLifecycle, DesignTimeShowsOnlyOnRequestAndReadsBackTheOutcome) {
    TComponent form(nullptr);
    form.SetDesigning(true);
    auto* tray = new TLumivor(&form);
    tray->SetIcon(Red.get());
    tray->SetActive(false);
    tray->SetActive(true);
    EXPECT_EQ(Shell.Ops(), "");
    tray->SetShowDesign(true);
    EXPECT_EQ(Shell.Ops(), "ADD MODIFY");
    EXPECT_TRUE(tray->ShowDesign());
    tray->SetIcon(&Empty);
    tray->SetShowDesign(true);
    EXPECT_FALSE(tray->ShowDesign());  // nothing usable to show

    TLumivor runtime(nullptr);
    runtime.SetIcon(Red.get());
    Shell.Clear();
    runtime.SetShowDesign(true);
    EXPECT_EQ(Shell.Ops(), "");
    EXPECT_FALSE(runtime.ShowDesign());
}

BOOL CALLBACK CountWindow(HWND, LPARAM Count) {
    ++*reinterpret_cast<int*>(Count);
    return TRUE;
}
int ThreadWindows() {
    int n = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&n));
    return n;
}

// A designer holds thousands of tray components that never show: one in the designing state makes
// its hidden window only when it first needs it, and one without a window asks nothing of the shell.
// At run time the window is there from the start, to hear the shell before anything is shown.
TEST_F(TrayLifecycle, ADesignTimeComponentMakesItsWindowOnlyWhenItShows) {
    TComponent form(nullptr);
    form.SetDesigning(true);
    const int before = ThreadWindows();
    auto* quiet = new TLumivor(&form);
    auto* shown = new TLumivor(&form);
    quiet->SetIcon(Red.get());
    shown->SetIcon(Red.get());
    EXPECT_EQ(ThreadWindows(), before);
    Shell.Clear();
    delete quiet;
    EXPECT_EQ(Shell.Ops(), "");
    shown->SetShowDesign(true);
    EXPECT_EQ(ThreadWindows(), before + 1);
    EXPECT_EQ(Shell.Ops(), "ADD MODIFY");
    EXPECT_EQ(Shell.Last().Data.hWnd, shown->WindowHandle());
    Shell.Clear();
    delete shown;
    EXPECT_EQ(Shell.Ops(), "DELETE");
    EXPECT_EQ(ThreadWindows(), before);

    TLumivor runtime(nullptr);
    EXPECT_EQ(ThreadWindows(), before + 1);
}

TEST_F(TrayLifecycle, ActiveIconFollowsTheClampedFrameWhileAnimated) {
    TLumivor tray(nullptr);
    EXPECT_EQ(tray.GetActiveIcon(), tray.Icon());
    TZolvaIconList frames;
    frames.Add(Red.get());
    frames.Add(Blue.get());
    tray.SetIconList(&frames);
    EXPECT_EQ(tray.GetActiveIcon(), tray.Icon());  // not animated
    tray.SetAnimated(true);
    EXPECT_EQ(tray.FrameIndex(), 0);
    EXPECT_EQ(tray.GetActiveIcon(), tray.Icons()->Get(0));
    tray.SetAnimated(false);
    EXPECT_EQ(tray.GetActiveIcon(), tray.Icon());
}

// The add is followed by a modify with the tip exactly when the hint's short part is empty.
TEST_F(TrayLifecycle, AnEmptyShortHintIsSentOnceMoreAfterTheAdd) {
    struct Case { const char* Hint; const char* Ops; const char* Tip; };
    for (auto c : std::vector<Case>{{"", "ADD MODIFY", ""},
                                    {"|long part only", "ADD MODIFY", ""},
                                    {"short|long", "ADD", "short"}}) {
        TLumivor tray(nullptr);
        tray.SetHint(c.Hint);
        Shell.Clear();
        tray.SetIcon(Red.get());
        EXPECT_EQ(Shell.Ops(), c.Ops) << c.Hint;
        EXPECT_STREQ(Shell.Last().Data.szTip, c.Tip) << c.Hint;
    }
}

// A restarted shell tells every top-level window through the registered "TaskbarCreated"
// message; an icon that was in the old tray goes into the new one with the same record.
TEST_F(TrayLifecycle, ANewTaskbarGetsTheAddedIconAgainAndTheAnimationGoesOn) {
    const UINT taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
    TLumivor tray(nullptr);
    tray.SetHint("tip");
    tray.SetIcon(Red.get());
    ASSERT_EQ(Shell.Last().Op, static_cast<DWORD>(NIM_ADD));
    const TNotifyIconData added = Shell.Last().Data;
    Shell.Clear();
    PostMessageA(HWND_BROADCAST, taskbarCreated, 0, 0);  // the hidden window is top-level: it hears it
    ASSERT_TRUE(PumpUntil([&] { return Shell.Ops() == "DELETE ADD"; })) << Shell.Ops();
    EXPECT_EQ(std::memcmp(&Shell.Last().Data, &added, sizeof added), 0);
    EXPECT_TRUE(tray.IconAdded());

    TZolvaIconList frames;
    frames.Add(Red.get());
    frames.Add(Blue.get());
    tray.SetIconList(&frames);
    tray.SetInterval(20);
    const int threads = ThreadCount();
    tray.SetAnimated(true);
    ASSERT_TRUE(PumpUntil([&] { return tray.FrameIndex() == 1; }));
    Shell.Clear();
    SendMessageA(tray.WindowHandle(), taskbarCreated, 0, 0);
    EXPECT_EQ(Shell.Ops(), "DELETE ADD");
    EXPECT_EQ(Shell.Last().Data.hIcon, tray.GetActiveIcon()->Handle());  // the frame reached
    int reached = tray.FrameIndex();
    EXPECT_TRUE(PumpUntil([&] { return tray.FrameIndex() != reached; }));
    tray.SetAnimated(false);
    EXPECT_TRUE(PumpUntil([&] { return ThreadCount() <= threads; }));  // none left for the next test

    // Nothing was added (inactive, or nothing to show): a new taskbar gets nothing.
    tray.Hide();
    TLumivor empty(nullptr);
    Shell.Clear();
    SendMessageA(tray.WindowHandle(), taskbarCreated, 0, 0);
    SendMessageA(empty.WindowHandle(), taskbarCreated, 0, 0);
    EXPECT_EQ(Shell.Ops(), "");
}

// A program started before the taskbar: the shell refuses the icon, and the taskbar that comes up
// later takes it when it announces itself.
TEST_F(TrayLifecycle, AnIconNoShellTookGoesToTheTaskbarThatComesLater) {
    TLumivor tray(nullptr);
    tray.SetHint("tip");
    Shell.Answer = FALSE;
    tray.SetIcon(Red.get());
    EXPECT_FALSE(tray.IconAdded());
    Shell.Answer = TRUE;
    Shell.Clear();
    SendMessageA(tray.WindowHandle(), RegisterWindowMessageA("TaskbarCreated"), 0, 0);
    EXPECT_EQ(Shell.Ops(), "ADD");
    EXPECT_TRUE(tray.IconAdded());
}

TEST_F(TrayLifecycle, DestroyedPopupMenuIsDetached) {
    TComponent form(nullptr);
    auto* tray = new TLumivor(&form);
    auto* menu = new TPopupMenu(&form);
    tray->SetPopupMenu(menu);
    delete menu;
    EXPECT_EQ(tray->PopupMenu(), nullptr);

    TComponent otherForm(nullptr);  // a menu of another form tells the tray too
    auto* foreign = new TPopupMenu(&otherForm);
    tray->SetPopupMenu(foreign);
    delete foreign;
    EXPECT_EQ(tray->PopupMenu(), nullptr);
}

} // namespace
