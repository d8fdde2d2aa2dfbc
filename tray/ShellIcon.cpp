#include "tray/ShellIcon.h"

#include "tray/GuidText.h"
#include "vcl/SysUtils.h"
#include "vcl/win/WinApi.h"

namespace {

// The balloon's icon kind in dwInfoFlags (NIIF_INFO ... NIIF_USER); the options sit above it.
constexpr std::uint32_t BalloonKindMask = 0xF;

const char* OperationName(DWORD Operation) {
    switch (Operation) {
    case NIM_ADD: return "NIM_ADD";
    case NIM_MODIFY: return "NIM_MODIFY";
    case NIM_DELETE: return "NIM_DELETE";
    case TrayOpSetFocus: return "NIM_SETFOCUS";
    case TrayOpSetVersion: return "NIM_SETVERSION";
    default: return "an unknown operation";
    }
}

} // namespace

TShellIcon::TShellIcon(HWND Window, std::uint32_t Id) : FWindow(Window), FId(Id) {}

TShellLevel TShellIcon::Level() {
    if (!FLevel) {
        if (IsFileVersionNewer(ShellLibrary, 6, 0, 5999, 0xFFFF)) FLevel = TShellLevel::Vista;
        else if (IsFileVersionNewer(ShellLibrary, 5, 0, 0, 0)) FLevel = TShellLevel::V5;
        else FLevel = TShellLevel::Old;
    }
    return *FLevel;
}

std::uint32_t TShellIcon::RecordSize() { return Level() == TShellLevel::Old ? NotifyDataSizeOld : NotifyDataSizeV5; }

void TShellIcon::TaskbarCreated() {
    FLevel.reset();
    FVistaRefused = false;
}

// A GUID exists only in the Vista record; version-4 callbacks need it on a Vista shell for the tip.
bool TShellIcon::UsesVista() {
    return FGuid || (FWantVersion4 && !FVistaRefused && Level() == TShellLevel::Vista);
}

// The record for one call: the component's fill, grown to the Vista layout where the icon needs it.
TNotifyIconDataVista TShellIcon::Outgoing(const TNotifyIconData& Record, DWORD Operation) {
    TNotifyIconDataVista out{};
    out.V5 = Record;
    if (!UsesVista()) return out;
    out.V5.cbSize = NotifyDataSizeVista;
    if (FGuid) {
        out.V5.uFlags |= TrayFlagGuid;
        out.guidItem = *FGuid;
    }
    if (FWantVersion4 && (Operation == NIM_ADD || Operation == NIM_MODIFY)) out.V5.uFlags |= TrayFlagShowTip;
    return out;
}

// The icon's identity alone, for the calls that name the icon and carry nothing else.
TNotifyIconDataVista TShellIcon::Identity() {
    TNotifyIconDataVista out{};
    out.V5.cbSize = UsesVista() ? NotifyDataSizeVista : RecordSize();
    out.V5.hWnd = FWindow;
    out.V5.uID = FId;
    if (FGuid) {
        out.V5.uFlags = TrayFlagGuid;
        out.guidItem = *FGuid;
    }
    return out;
}

// Every call of the protocol goes through here: a refusal is kept, named, for the caller to report.
bool TShellIcon::Call(DWORD Operation, TNotifyIconDataVista& Record, const char* What) {
    if (win::Shell_NotifyIconA(Operation, reinterpret_cast<PNOTIFYICONDATAA>(&Record))) return true;
    FLastError = Format("The shell refused to %s (%s, error %u)", What, OperationName(Operation),
                        static_cast<unsigned>(win::GetLastError()));
    return false;
}

bool TShellIcon::Add(const TNotifyIconData& Record) {
    FLastError.clear();
    TNotifyIconDataVista out = Outgoing(Record, NIM_ADD);
    FAdded = Call(NIM_ADD, out, "add the icon");
    if (FAdded) return true;
    if (FGuid) {
        // Windows binds a GUID to the path of the program that first used it: an older copy elsewhere
        // may hold it. Its registration goes with a delete, and the add is tried once more.
        TNotifyIconDataVista identity = Identity();
        Call(NIM_DELETE, identity, "release the icon's GUID");
        out = Outgoing(Record, NIM_ADD);
        FAdded = Call(NIM_ADD, out, "add the icon");
        if (FAdded) FLastError.clear();
        else
            FLastError = Format("The shell refused the icon's GUID %s: another copy of the program, at another "
                                "path, may have registered it (%s)", GuidToString(*FGuid), FLastError);
        return FAdded;
    }
    if (UsesVista()) {
        // A shell that does not take the Vista record gets the record filled, and version-0 callbacks.
        FVistaRefused = true;
        out = Outgoing(Record, NIM_ADD);
        FAdded = Call(NIM_ADD, out, "add the icon");
        if (FAdded) FLastError.clear();  // the icon is in the tray: the refused layout is no error
    }
    return FAdded;
}

bool TShellIcon::Modify(const TNotifyIconData& Record, HICON BalloonIcon) {
    if (!FAdded) return false;
    TNotifyIconDataVista out = Outgoing(Record, NIM_MODIFY);
    if (!BalloonIcon) return Call(NIM_MODIFY, out, "change the icon");
    // The balloon's own icon is the Vista record's last field. A shell that knows only the smaller
    // record refuses it; the balloon then goes without its icon.
    out.V5.cbSize = NotifyDataSizeVista;
    out.hBalloonIcon = BalloonIcon;
    if (Call(NIM_MODIFY, out, "show the balloon with its icon")) return true;
    out = Outgoing(Record, NIM_MODIFY);
    out.V5.dwInfoFlags &= ~BalloonKindMask;
    return Call(NIM_MODIFY, out, "show the balloon");
}

bool TShellIcon::Delete(const TNotifyIconData& Record) {
    if (!FAdded) return false;
    FAdded = false;
    TNotifyIconDataVista out = Outgoing(Record, NIM_DELETE);
    return Call(NIM_DELETE, out, "remove the icon");
}

bool TShellIcon::SetVersion(const TNotifyIconData& Record, std::uint32_t Version) {
    if (!FAdded) return false;
    TNotifyIconDataVista out = Outgoing(Record, TrayOpSetVersion);
    out.V5.uTimeout = Version;
    if (Call(TrayOpSetVersion, out, "set the callbacks' version")) return true;
    // A shell without version-4 callbacks gets the records of old too.
    if (Version == TrayVersion4 && !FGuid) FVistaRefused = true;
    return false;
}

bool TShellIcon::SetFocus() {
    if (!FAdded) return false;
    TNotifyIconDataVista identity = Identity();
    return Call(TrayOpSetFocus, identity, "give the icon the keyboard's focus");
}

bool TShellIcon::GetRect(RECT& Rect) {
    if (!FAdded) return false;
    NOTIFYICONIDENTIFIER identifier{};
    identifier.cbSize = sizeof identifier;
    identifier.hWnd = FWindow;
    identifier.uID = FId;
    if (FGuid) identifier.guidItem = *FGuid;
    RECT found{};
    if (win::Shell_NotifyIconGetRect(&identifier, &found) != S_OK || found.right <= found.left ||
        found.bottom <= found.top)
        return false;
    Rect = found;
    return true;
}
