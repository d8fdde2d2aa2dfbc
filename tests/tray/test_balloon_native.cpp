// ShowBalloon on a shell that draws balloons itself: one modify call that carries the balloon.
#include <gtest/gtest.h>

#include <climits>

#include "balloon/BalonHnt.h"
#include "tests/tray/support.h"

namespace {

struct TNativeTray {
    TShellRecorder Shell;
    TLumivor Tray{nullptr};
    std::unique_ptr<TIcon> Icon = ColourIcon(0xFF3060C0);
    TNativeTray() {
        Tray.SetHint("tip");
        Tray.SetIcon(Icon.get());
        Shell.Clear();
    }
};

TEST(NativeBalloon, OneModifyCarriesTextTitleIconAndTimeInMilliseconds) {
    struct Case { TBalloonHintFlags Flags; std::uint32_t InfoFlags; std::int32_t Timeout; std::uint32_t Ms; };
    const Case cases[] = {{bhfInfo, 1, 15, 15000}, {bhfWarning, 2, 100, 100000}, {bhfError, 3, 1, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Flags));
        TNativeTray t;
        t.Tray.ShowBalloon("Body text", "The title", c.Flags, c.Timeout);
        ASSERT_EQ(t.Shell.Ops(), "MODIFY");
        const TNotifyIconData& d = t.Shell.Last().Data;
        EXPECT_EQ(d.cbSize, NotifyDataSizeV5);
        EXPECT_EQ(d.uFlags, 19u) << "message, icon and balloon; no tip";
        EXPECT_STREQ(d.szInfo, "Body text");
        EXPECT_STREQ(d.szInfoTitle, "The title");
        EXPECT_EQ(d.uTimeout, c.Ms) << "not limited here";
        EXPECT_EQ(d.dwInfoFlags, c.InfoFlags);
        EXPECT_EQ(d.hWnd, t.Tray.WindowHandle());
    }
}

TEST(NativeBalloon, TheBalloonGoesOutOnceAndTheTitleStays) {
    TNativeTray t;
    t.Tray.ShowBalloon("Body text", "The title", bhfWarning, 15);
    t.Tray.SetHint("another tip");  // the next fill, for another reason
    ASSERT_EQ(t.Shell.Ops(), "MODIFY MODIFY");
    const TNotifyIconData& d = t.Shell.Last().Data;
    EXPECT_EQ(d.uFlags, 7u) << "no balloon again";
    EXPECT_STREQ(d.szInfo, "");
    EXPECT_STREQ(d.szInfoTitle, "The title");
    EXPECT_STREQ(d.szTip, "another tip");
}

TEST(NativeBalloon, EmptyTextOnlyRefreshesIconAndTip) {
    TNativeTray t;
    t.Tray.ShowBalloon("", "The title", bhfError, 15);
    ASSERT_EQ(t.Shell.Ops(), "MODIFY");
    EXPECT_EQ(t.Shell.Last().Data.uFlags, 7u);
    EXPECT_STREQ(t.Shell.Last().Data.szTip, "tip");
}

// ShowBalloon says whether the shell took the balloon: not without an icon in the tray (no call is
// made for it), not when the shell refuses it (the refusal is named), and an empty text asks for none.
TEST(NativeBalloon, ShowBalloonSaysWhetherTheShellTookIt) {
    TShellRecorder shell;
    shell.Answer = FALSE;
    TLumivor tray(nullptr);
    EXPECT_FALSE(tray.ShowBalloon("Body text", "The title", bhfInfo, 15));
    EXPECT_EQ(shell.Ops(), "");
    auto icon = ColourIcon(0xFF00FF00);
    tray.SetHint("tip");
    tray.SetIcon(icon.get());
    EXPECT_FALSE(tray.IconAdded());
    EXPECT_NE(tray.LastShellError().find("NIM_ADD"), std::string::npos) << tray.LastShellError();
    shell.Answer = TRUE;
    tray.SetHint("tip again");  // tries the add again
    ASSERT_TRUE(tray.IconAdded());
    EXPECT_EQ(tray.LastShellError(), "");
    EXPECT_TRUE(tray.ShowBalloon("Body text", "The title", bhfInfo, 15));
    EXPECT_FALSE(tray.ShowBalloon("", "The title", bhfInfo, 15));
    shell.Answer = FALSE;
    int closes = 0;
    tray.OnBalloonClose = [&](TObject*, TBalloonCloseReason) { ++closes; };
    EXPECT_FALSE(tray.ShowBalloon("Body text", "The title", bhfInfo, 15));
    EXPECT_NE(tray.LastShellError().find("NIM_MODIFY"), std::string::npos) << tray.LastShellError();
    EXPECT_EQ(closes, 0);
}

TEST(NativeBalloon, TimeInMillisecondsIsHeldToWhatTheFieldCarries) {
    struct Case { std::int32_t Timeout; std::uint32_t Ms; };
    const Case cases[] = {{2147483, 2147483000u}, {2147484, 2147483647u}, {5000000, 2147483647u},
                          {INT_MAX, 2147483647u}, {0, 0u},           {-5, 0u},
                          {INT_MIN, 0u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Timeout);
        TNativeTray t;
        t.Tray.ShowBalloon("Body text", "The title", bhfInfo, c.Timeout);
        ASSERT_EQ(t.Shell.Ops(), "MODIFY");
        EXPECT_EQ(t.Shell.Last().Data.uTimeout, c.Ms);
    }
}

// The shell library reads as the fixture of the given file version.
class TShellVersion {
public:
    explicit TShellVersion(const std::string& Version)
        : FPath(std::string(LUMIVOR_VERSION_FIXTURES) + "/v" + Version + ".dll"),
          FSize(win::Calls().GetFileVersionInfoSizeA,
                [this](LPCSTR, LPDWORD h) { return win::RealCalls().GetFileVersionInfoSizeA(FPath.c_str(), h); }),
          FRead(win::Calls().GetFileVersionInfoA, [this](LPCSTR, DWORD h, DWORD n, LPVOID p) {
              return win::RealCalls().GetFileVersionInfoA(FPath.c_str(), h, n, p);
          }) {}

private:
    std::string FPath;
    win::TScopedCall<DWORD(LPCSTR, LPDWORD)> FSize;
    win::TScopedCall<BOOL(LPCSTR, DWORD, DWORD, LPVOID)> FRead;
};

TEST(NativeBalloon, ShellNewerThanFiveTakesTheBalloonAndAnOlderOneGetsItDrawn) {
    struct Case { const char* Version; bool Native; };
    const Case cases[] = {{"4.72.3110.0", false}, {"5.0.0.0", false}, {"5.0.0.1", true}, {"6.0.0.0", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Version);
        TShellVersion version(c.Version);
        int taskbarSearches = 0;
        win::TScopedCall find(win::Calls().FindWindowA, [&](LPCSTR cls, LPCSTR) -> HWND {
            taskbarSearches += std::string(cls) == "Shell_TrayWnd";
            return nullptr;  // no taskbar: a drawn balloon points at the work area's corner
        });
        TNativeTray t;
        t.Tray.ShowBalloon("Body text", "The title", bhfWarning, 15);
        const bool native = t.Shell.Ops() == "MODIFY" && (t.Shell.Last().Data.uFlags & NIF_INFO);
        EXPECT_EQ(native, c.Native);
        EXPECT_EQ(taskbarSearches, c.Native ? 0 : 1);
        EXPECT_EQ(BalloonHintCount(), c.Native ? 0 : 1) << "a drawn balloon's thread";
        CloseBalloonHints();
    }
}

} // namespace
