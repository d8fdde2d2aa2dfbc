// The taskbar's theme: read from the user's setting, and an event when it turns light or dark.
#include <gtest/gtest.h>

#include "tests/tray/support.h"

namespace {

// The user's "SystemUsesLightTheme" setting as the test sets it: 1, 0, or absent (nothing).
class TThemeSetting {
public:
    TThemeSetting()
        : FGuard(win::Calls().RegGetValueA,
                 [this](HKEY Key, LPCSTR SubKey, LPCSTR Value, DWORD Flags, LPDWORD, PVOID Data, LPDWORD Size) -> LSTATUS {
                     Asked = Key == HKEY_CURRENT_USER &&
                             std::string(SubKey) == "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize" &&
                             std::string(Value) == "SystemUsesLightTheme" && (Flags & RRF_RT_REG_DWORD);
                     if (!Light) return ERROR_FILE_NOT_FOUND;
                     if (!Data || !Size || *Size < sizeof(DWORD)) return ERROR_MORE_DATA;
                     *static_cast<DWORD*>(Data) = *Light;
                     *Size = sizeof(DWORD);
                     return ERROR_SUCCESS;
                 }) {}
    std::optional<DWORD> Light;
    bool Asked = false;

private:
    win::TScopedCall<LSTATUS(HKEY, LPCSTR, LPCSTR, DWORD, LPDWORD, PVOID, LPDWORD)> FGuard;
};

void Broadcast(TLumivor& Tray, const char* Area) {
    SendMessageA(Tray.WindowHandle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(Area));
}

TEST(TaskbarTheme, ReadFromTheUsersSettingAndRaisedWhenItTurns) {
    TShellRecorder shell;
    TThemeSetting setting;
    setting.Light = 0;
    TLumivor tray(nullptr);
    auto icon = ColourIcon(0xFFFFFFFF);
    tray.SetIcon(icon.get());
    EXPECT_EQ(tray.TaskbarTheme(), ttDark);
    EXPECT_TRUE(setting.Asked);
    std::vector<TTaskbarTheme> heard;
    tray.OnTaskbarThemeChange = [&](TObject* Sender) {
        EXPECT_EQ(Sender, &tray);
        heard.push_back(tray.TaskbarTheme());
    };
    struct Step { std::optional<DWORD> Light; const char* Area; std::size_t Heard; };
    const Step steps[] = {
        {1, "ImmersiveColorSet", 1},  // dark to light
        {1, "ImmersiveColorSet", 1},  // an accent colour changed: the theme did not
        {0, "Environment", 1},        // another setting
        {0, nullptr, 1},
        {0, "ImmersiveColorSet", 2},  // light to dark
        {std::nullopt, "ImmersiveColorSet", 3},  // the setting went away
    };
    for (const Step& s : steps) {
        setting.Light = s.Light;
        Broadcast(tray, s.Area);
        EXPECT_EQ(heard.size(), s.Heard) << (s.Area ? s.Area : "(none)");
    }
    EXPECT_EQ(heard, (std::vector<TTaskbarTheme>{ttLight, ttDark, ttUnknown}));
}

} // namespace
