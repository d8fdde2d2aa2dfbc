// The shell record and the shell version probe.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/tray/support.h"

namespace {

std::string Fixture(const std::string& Name) { return std::string(LUMIVOR_VERSION_FIXTURES) + "/" + Name; }

TEST(ShellVersionProbe, ComparesTheFileVersionOnRealFiles) {
    struct Case { const char* File; bool NewerThan5; };
    std::vector<Case> cases = {
        {"v4.72.3110.0.dll", false}, {"v5.0.0.0.dll", false},     {"v5.0.0.1.dll", true},
        {"v5.0.3700.6705.dll", true}, {"v6.0.0.0.dll", true},      {"noversion.dll", false},
        {"missing.dll", false},
    };
    for (auto& c : cases) EXPECT_EQ(IsFileVersionNewer(Fixture(c.File), 5, 0, 0, 0), c.NewerThan5) << c.File;
    // Each of the four numbers decides when the ones before it are equal.
    EXPECT_TRUE(IsFileVersionNewer(Fixture("v5.0.3700.6705.dll"), 5, 0, 3700, 6704));
    EXPECT_FALSE(IsFileVersionNewer(Fixture("v5.0.3700.6705.dll"), 5, 0, 3700, 6705));
    EXPECT_FALSE(IsFileVersionNewer(Fixture("v5.0.3700.6705.dll"), 5, 1, 0, 0));
    EXPECT_TRUE(IsFileVersionNewer(Fixture("v4.72.3110.0.dll"), 4, 71, 9999, 9999));
    // Wine's own shell library is 6.0.
    EXPECT_TRUE(IsFileVersionNewer("SHELL32.DLL", 5, 0, 0, 0));
}

// Exposes the balloon fields that a balloon request fills.
class TRecordTray : public TLumivor {
public:
    using TLumivor::TLumivor;
    void SetBalloon(std::string Text, std::string Title, std::uint32_t Flags, std::int32_t Timeout) {
        FBalloonText = std::move(Text);
        FBalloonTitle = std::move(Title);
        FBalloonFlags = Flags;
        FBalloonTimeout = Timeout;
    }
};

TEST(ShellRecord, FillsEveryFieldFromTheComponent) {
    TShellRecorder shell;
    TRecordTray tray(nullptr);
    auto icon = ColourIcon(0xFFFF0000);
    tray.SetHint("Short tip|and the long part");
    tray.SetIcon(icon.get());
    ASSERT_TRUE(tray.IconAdded());
    const TNotifyIconData& d = shell.Last().Data;
    EXPECT_EQ(d.cbSize, NotifyDataSizeV5);  // the shell library here is newer than 5.0
    EXPECT_EQ(d.hWnd, tray.WindowHandle());
    EXPECT_EQ(d.uID, 0u);
    EXPECT_EQ(d.uFlags, 7u);
    EXPECT_EQ(d.uCallbackMessage, 45156u);
    EXPECT_EQ(d.hIcon, tray.Icon()->Handle());
    EXPECT_STREQ(d.szTip, "Short tip");
    EXPECT_EQ(d.dwState, 0u);
    EXPECT_EQ(d.dwStateMask, 0u);

    tray.SetBalloon(std::string(300, 'b'), std::string(100, 't'), 2, 15000);
    tray.UpdateNotifyData();
    const TNotifyIconData& b = tray.NotifyData();
    EXPECT_EQ(b.uFlags, 19u);  // the tip flag gives way to the balloon flag
    EXPECT_EQ(std::string(b.szInfo), std::string(255, 'b'));
    EXPECT_EQ(std::string(b.szInfoTitle), std::string(63, 't'));
    EXPECT_EQ(b.uTimeout, 15000u);
    EXPECT_EQ(b.dwInfoFlags, 2u);
}

TEST(ShellRecord, TipIsTheShortHintCutTo127AndLaterFillsKeepBytesBehindTheNul) {
    TShellRecorder shell;
    TLumivor tray(nullptr);
    auto icon = ColourIcon(0xFFFF0000);
    tray.SetIcon(icon.get());
    struct Case { std::string Hint, Tip; };
    std::vector<Case> cases = {
        {std::string(200, 'x'), std::string(127, 'x')},
        {"a|b|c", "a"},
        {"whole hint", "whole hint"},
    };
    for (auto& c : cases) {
        tray.SetHint(c.Hint);
        EXPECT_EQ(std::string(shell.Last().Data.szTip), c.Tip);
    }
    // The 200-character fill left its 'x's behind the short tip's NUL.
    EXPECT_EQ(shell.Last().Data.szTip[11], 'x');
    EXPECT_EQ(shell.Last().Data.szTip[127], '\0');
}

TEST(ShellRecord, OlderShellGetsTheShortRecordAndNoIconGivesMinusOne) {
    TShellRecorder shell;
    // A shell library of version 5.0.0.0 exactly is not newer than 5.0.
    win::TScopedCall size(win::Calls().GetFileVersionInfoSizeA, [](LPCSTR, LPDWORD h) -> DWORD {
        return win::RealCalls().GetFileVersionInfoSizeA(
            (std::string(LUMIVOR_VERSION_FIXTURES) + "/v5.0.0.0.dll").c_str(), h);
    });
    win::TScopedCall read(win::Calls().GetFileVersionInfoA, [](LPCSTR, DWORD h, DWORD n, LPVOID p) -> BOOL {
        return win::RealCalls().GetFileVersionInfoA(
            (std::string(LUMIVOR_VERSION_FIXTURES) + "/v5.0.0.0.dll").c_str(), h, n, p);
    });
    TLumivor tray(nullptr);
    tray.Icons()->AddIcon(nullptr);  // an animation frame that is no icon at all
    tray.SetAnimated(true);
    ASSERT_EQ(tray.GetActiveIcon(), nullptr);
    tray.UpdateNotifyData();
    EXPECT_EQ(tray.NotifyData().cbSize, NotifyDataSizeOld);
    EXPECT_EQ(tray.NotifyData().hIcon, reinterpret_cast<HICON>(static_cast<INT_PTR>(-1)));
    tray.SetAnimated(false);
}

// The shell's version is asked once per taskbar: not at every fill, and again when a new taskbar
// (perhaps another shell) announces itself.
TEST(ShellRecord, TheShellsVersionIsAskedOncePerTaskbar) {
    TShellRecorder shell;
    int asked = 0;
    win::TScopedCall size(win::Calls().GetFileVersionInfoSizeA, [&](LPCSTR File, LPDWORD h) -> DWORD {
        ++asked;
        return win::RealCalls().GetFileVersionInfoSizeA(File, h);
    });
    TLumivor tray(nullptr);
    auto icon = ColourIcon(0xFFFF0000);
    tray.SetIcon(icon.get());
    tray.SetHint("one");
    tray.SetHint("two");
    tray.ShowBalloon("text", "title", bhfInfo, 10);
    const int once = asked;
    EXPECT_GE(once, 1);
    EXPECT_LE(once, 2) << "the Vista test and the shell-5 test, once";
    SendMessageA(tray.WindowHandle(), RegisterWindowMessageA("TaskbarCreated"), 0, 0);
    EXPECT_EQ(asked, 2 * once);
}

// The shell hears of an icon only once it holds it: no delete of an empty record at the first
// activation, none for an icon whose add it refused, none when a component that never showed goes.
TEST(ShellRecord, NoShellCallForAnIconThatIsNotInTheTray) {
    TShellRecorder shell;
    auto icon = ColourIcon(0xFFFF0000);
    {
        TLumivor tray(nullptr);
        tray.SetActive(false);
        tray.SetActive(true);
    }
    EXPECT_EQ(shell.Ops(), "");
    shell.Answer = FALSE;
    {
        TLumivor tray(nullptr);
        tray.SetIcon(icon.get());
        EXPECT_FALSE(tray.IconAdded());
        tray.SetHint("changed");
        tray.SetActive(false);
    }
    // Each change while the icon is out of the tray tries the add again; nothing else is sent.
    EXPECT_EQ(shell.Ops(), "ADD ADD");
    for (const TShellCall& call : shell.Calls) EXPECT_NE(call.Data.cbSize, 0u);
}

} // namespace
