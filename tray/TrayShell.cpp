// A tray component's side of the shell's protocol: its TShellIcon, the icon's identity, and the
// taskbar's theme.
#include "tray/TrayShell.h"

#include <cstring>

#include "tray/GuidText.h"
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

TTrayShell::TTrayShell() = default;

TTrayShell::~TTrayShell() = default;

TShellIcon& TTrayShell::Icon(HWND Window, bool WantVersion4) {
    if (!FIcon) {
        FIcon = std::make_unique<TShellIcon>(Window, 0);
        if (!FGuid.empty()) FIcon->SetGuid(GuidFromString(FGuid));
        FIcon->SetWantVersion4(WantVersion4);
    }
    return *FIcon;
}

std::string TTrayShell::LastError() const { return FIcon ? FIcon->LastError() : std::string(); }

std::string TTrayShell::GuidText(const std::string& Value) {
    std::optional<GUID> guid;
    if (!Value.empty()) {
        guid = GuidFromString(Value);
        if (!guid)
            throw EConvertError(Format("'%s' is not a GUID of the form {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}", Value));
    }
    return guid ? GuidToString(*guid) : std::string();
}

void TTrayShell::SetGuid(const std::string& Text) {
    FGuid = Text;
    if (FIcon) FIcon->SetGuid(Text.empty() ? std::nullopt : GuidFromString(Text));
}

// Windows names the colour settings "ImmersiveColorSet" when the user switches between light and dark
// (and for other colour changes: only a change of the taskbar's theme is an event).
bool TTrayShell::ThemeChanged(LPARAM Area) {
    const auto* area = reinterpret_cast<const char*>(Area);
    if (!area || std::strcmp(area, "ImmersiveColorSet") != 0) return false;
    const TTaskbarTheme theme = ReadTaskbarTheme();
    if (theme == FKnownTheme) return false;
    FKnownTheme = theme;
    return true;
}
