/// \file
/// A tray component's side of the shell: its TShellIcon, made on first use under the icon's identity,
/// and the taskbar's theme as the user chose it.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

class TShellIcon;

/// The taskbar's colours as the user chose them (the "SystemUsesLightTheme" setting of Windows 10 and
/// later): light, dark, or unknown where the setting does not exist.
enum class TTaskbarTheme : std::uint8_t { ttUnknown, ttLight, ttDark };
using enum TTaskbarTheme;

/// Reads the user's taskbar theme now.
TTaskbarTheme ReadTaskbarTheme();

/// The shell's side of one tray icon: its TShellIcon (null until first made, hence the pointer's
/// manner: `if (Shell) Shell->Delete(...)`), the icon's identity, and the theme last seen. Used on
/// the GUI thread only.
class TTrayShell {
public:
    TTrayShell();
    ~TTrayShell();
    TTrayShell(const TTrayShell&) = delete;
    TTrayShell& operator=(const TTrayShell&) = delete;

    /// The icon's TShellIcon, made on first use for Window (id 0) under Guid, asking for the version-4
    /// callbacks when WantVersion4. Later calls return it as made.
    TShellIcon& Icon(HWND Window, bool WantVersion4);
    /// True once the TShellIcon is made.
    explicit operator bool() const { return FIcon != nullptr; }
    /// The TShellIcon made; only when it is (operator bool).
    TShellIcon* operator->() const { return FIcon.get(); }
    /// The last call the shell refused, named; empty before the TShellIcon is made.
    std::string LastError() const;

    /// The icon's identity, "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" in upper case, or empty (none).
    const std::string& Guid() const { return FGuid; }
    /// Value written as Guid writes it: upper case, braced; empty stays empty. Raises EConvertError
    /// for a text that is no GUID.
    static std::string GuidText(const std::string& Value);
    /// Sets the identity to Text (as GuidText gives it); the TShellIcon made uses it from now on.
    void SetGuid(const std::string& Text);

    /// Notes the taskbar's theme now, against which a settings change is compared.
    void NoteTheme() { FKnownTheme = ReadTaskbarTheme(); }
    /// A system setting named Area changed (WM_SETTINGCHANGE's text, may be null): true when it is
    /// the colour setting and the taskbar's theme differs from the one noted, which it notes.
    bool ThemeChanged(LPARAM Area);

private:
    std::unique_ptr<TShellIcon> FIcon;
    std::string FGuid;
    TTaskbarTheme FKnownTheme = ttUnknown;
};
