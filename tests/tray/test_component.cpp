// When the component adds, updates and removes its icon.
#include <gtest/gtest.h>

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
    EXPECT_EQ(Shell.Ops(), "DELETE ADD MODIFY");  // an empty tip is sent once more after the add
    EXPECT_TRUE(tray->IconAdded());
    Shell.Clear();
    tray.reset();
    EXPECT_EQ(Shell.Ops(), "DELETE");
}

TEST_F(TrayLifecycle, ChangesReachTheShellOnlyWhenTheyAlterWhatItShows) {
    TLumivor tray(nullptr);
    tray.SetHint("tip");  // nothing to show yet: the attempt only removes
    EXPECT_EQ(Shell.Ops(), "DELETE");
    Shell.Clear();
    tray.SetIcon(Red.get());
    EXPECT_EQ(Shell.Ops(), "DELETE ADD");  // with a tip, the add alone
    struct Case { const char* What; std::function<void()> Change; const char* Ops; };
    std::vector<Case> cases = {
        {"same Active", [&] { tray.SetActive(true); }, ""},
        {"same hint", [&] { tray.SetHint("tip"); }, ""},
        {"new hint", [&] { tray.SetHint("other"); }, "MODIFY"},
        {"new icon", [&] { tray.SetIcon(Blue.get()); }, "MODIFY"},
        {"icon list while not animated", [&] { TZolvaIconList l; l.Add(Red.get()); tray.SetIconList(&l); }, ""},
        {"empty icon removes it", [&] { tray.SetIcon(&Empty); }, "DELETE"},
        {"null icon while waiting", [&] { tray.SetIcon(nullptr); }, "DELETE"},
        {"icon again adds it", [&] { tray.SetIcon(Red.get()); }, "DELETE ADD"},
        {"Hide", [&] { tray.Hide(); }, "DELETE"},
        {"hint while inactive", [&] { tray.SetHint("quiet"); }, ""},
        {"Show", [&] { tray.Show(); }, "DELETE ADD"},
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
    EXPECT_EQ(Shell.Ops(), "DELETE ADD");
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
    EXPECT_EQ(Shell.Ops(), "DELETE ADD MODIFY");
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
