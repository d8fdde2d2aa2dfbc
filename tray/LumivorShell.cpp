// The tray component's side of the shell's protocol: its TShellIcon, the icon's identity, and the
// taskbar's theme.
#include <cstring>

#include "tray/GuidText.h"
#include "tray/Lumivor.h"
#include "tray/ShellIcon.h"
#include "vcl/SysUtils.h"
#include "vcl/win/WinApi.h"

TTaskbarTheme ReadTaskbarTheme() {
    DWORD light = 0, size = sizeof light;
    if (win::RegGetValueA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                          "SystemUsesLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size) != ERROR_SUCCESS)
        return ttUnknown;
    return light ? ttLight : ttDark;
}

TShellIcon& TLumivor::Shell() {
    if (!FShell) {
        FShell = std::make_unique<TShellIcon>(WindowHandle(), 0);
        if (!FGuid.empty()) FShell->SetGuid(GuidFromString(FGuid));
        FShell->SetWantVersion4(FNotifyVersion4);
    }
    return *FShell;
}

std::string TLumivor::LastShellError() const { return FShell ? FShell->LastError() : std::string(); }

void TLumivor::SetGuid(const std::string& Value) {
    std::optional<GUID> guid;
    if (!Value.empty()) {
        guid = GuidFromString(Value);
        if (!guid)
            throw EConvertError(Format("'%s' is not a GUID of the form {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}", Value));
    }
    const std::string text = guid ? GuidToString(*guid) : std::string();
    if (text == FGuid) return;
    // The shell knows the icon by its identity: the icon leaves under the old one, comes under the new.
    const bool shown = FIconAdded;
    if (shown) Deactivate();
    FGuid = text;
    if (FShell) FShell->SetGuid(guid);
    if (shown) Activate();
}

// Windows names the colour settings "ImmersiveColorSet" when the user switches between light and dark
// (and for other colour changes: only a change of the taskbar's theme is an event).
void TLumivor::SettingChanged(LPARAM Area) {
    const auto* area = reinterpret_cast<const char*>(Area);
    if (!area || std::strcmp(area, "ImmersiveColorSet") != 0 || ComponentState().Contains(csDestroying)) return;
    const TTaskbarTheme theme = ReadTaskbarTheme();
    if (theme == FKnownTheme) return;
    FKnownTheme = theme;
    OnTaskbarThemeChange(this);
}
