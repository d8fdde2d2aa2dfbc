/// \file
/// The shell's notification-area protocol for one icon: the records Shell_NotifyIconA reads, in each
/// layout the shells know, and TShellIcon, which makes every call of that protocol for an icon given
/// by values (window and id, or a GUID) and checks each result.
#pragma once
#include <windows.h>
#include <shellapi.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "tray/ShellVersion.h"

/// The shell's notification record in its shell-version-5 ANSI layout: 488 bytes on 32-bit Windows,
/// the same fields at their 64-bit offsets (504 bytes) on 64-bit. The Windows headers' NOTIFYICONDATAA
/// is a later, larger layout; the shell reads only cbSize bytes of this.
struct TNotifyIconData {
    std::uint32_t cbSize;  ///< the bytes the shell reads: one of the NotifyDataSize values
    HWND hWnd;  ///< with uID, the icon: the window the callback message goes to
    std::uint32_t uID;  ///< the icon's id among that window's icons
    std::uint32_t uFlags;  ///< which fields are valid (NIF_ values, TrayFlagGuid, TrayFlagShowTip)
    std::uint32_t uCallbackMessage;  ///< the message the shell posts to hWnd for activity over the icon
    HICON hIcon;  ///< the icon shown; the caller keeps it
    char szTip[128];  ///< the tip, NUL-terminated ANSI text (the old record holds 64 bytes of it)
    std::uint32_t dwState;  ///< NIS_ state bits, those dwStateMask names
    std::uint32_t dwStateMask;  ///< which dwState bits to change
    char szInfo[256];  ///< the balloon's text, NUL-terminated; empty removes the balloon
    std::uint32_t uTimeout;  ///< the balloon's milliseconds; also the version a NIM_SETVERSION asks for
    char szInfoTitle[64];  ///< the balloon's title, NUL-terminated
    std::uint32_t dwInfoFlags;  ///< the balloon's icon (NIIF_ kind) and the Balloon flags below
};

/// The record of Vista and later shells: the same fields, then the icon's GUID and the balloon's own
/// icon. 508 bytes on 32-bit Windows, 528 on 64-bit.
struct TNotifyIconDataVista {
    TNotifyIconData V5;  ///< the shell-5 fields; cbSize then says NotifyDataSizeVista
    GUID guidItem;  ///< the icon's identity, in place of uID, when uFlags has TrayFlagGuid
    HICON hBalloonIcon;  ///< the balloon's icon for BalloonIconUser (Vista and later shells)
};
static_assert(offsetof(TNotifyIconDataVista, guidItem) == sizeof(TNotifyIconData));
static_assert(offsetof(TNotifyIconDataVista, hBalloonIcon) == offsetof(NOTIFYICONDATAA, hBalloonIcon));
static_assert(sizeof(TNotifyIconDataVista) == sizeof(NOTIFYICONDATAA));

///@{
/// Record sizes in bytes as the shell of this architecture knows them: the first six fields and a
/// 64-byte tip for old shells, the shell-5 record, and the Vista record.
#ifdef _WIN64
inline constexpr std::uint32_t NotifyDataSizeOld = 104;
inline constexpr std::uint32_t NotifyDataSizeV5 = 504;
inline constexpr std::uint32_t NotifyDataSizeVista = 528;
#else
inline constexpr std::uint32_t NotifyDataSizeOld = 88;
inline constexpr std::uint32_t NotifyDataSizeV5 = 488;
inline constexpr std::uint32_t NotifyDataSizeVista = 508;
#endif
///@}
static_assert(sizeof(TNotifyIconDataVista) == NotifyDataSizeVista);

// The record is the platform's own, field for field, up to dwInfoFlags.
#define LUMIVOR_SAME_OFFSET(Field) \
    static_assert(offsetof(TNotifyIconData, Field) == offsetof(NOTIFYICONDATAA, Field), #Field)
LUMIVOR_SAME_OFFSET(hWnd);
LUMIVOR_SAME_OFFSET(uID);
LUMIVOR_SAME_OFFSET(uFlags);
LUMIVOR_SAME_OFFSET(uCallbackMessage);
LUMIVOR_SAME_OFFSET(hIcon);
LUMIVOR_SAME_OFFSET(szTip);
LUMIVOR_SAME_OFFSET(dwState);
LUMIVOR_SAME_OFFSET(dwStateMask);
LUMIVOR_SAME_OFFSET(szInfo);
LUMIVOR_SAME_OFFSET(uTimeout);
LUMIVOR_SAME_OFFSET(szInfoTitle);
LUMIVOR_SAME_OFFSET(dwInfoFlags);
#undef LUMIVOR_SAME_OFFSET
static_assert(sizeof(TNotifyIconData) == NOTIFYICONDATAA_V2_SIZE);
static_assert(NotifyDataSizeV5 == NOTIFYICONDATAA_V2_SIZE);
static_assert(NotifyDataSizeOld == NOTIFYICONDATAA_V1_SIZE);
// And the numbers themselves, so that a header that moved a field is noticed too.
#ifdef _WIN64
static_assert(sizeof(void*) == 8);
static_assert(offsetof(TNotifyIconData, hWnd) == 8 && offsetof(TNotifyIconData, uID) == 16);
static_assert(offsetof(TNotifyIconData, uFlags) == 20 && offsetof(TNotifyIconData, uCallbackMessage) == 24);
static_assert(offsetof(TNotifyIconData, hIcon) == 32 && offsetof(TNotifyIconData, szTip) == 40);
static_assert(offsetof(TNotifyIconData, dwState) == 168 && offsetof(TNotifyIconData, dwStateMask) == 172);
static_assert(offsetof(TNotifyIconData, szInfo) == 176 && offsetof(TNotifyIconData, uTimeout) == 432);
static_assert(offsetof(TNotifyIconData, szInfoTitle) == 436 && offsetof(TNotifyIconData, dwInfoFlags) == 500);
static_assert(offsetof(TNotifyIconDataVista, guidItem) == 504 && offsetof(TNotifyIconDataVista, hBalloonIcon) == 520);
#else
static_assert(sizeof(void*) == 4);
static_assert(offsetof(TNotifyIconData, hWnd) == 4 && offsetof(TNotifyIconData, uID) == 8);
static_assert(offsetof(TNotifyIconData, uFlags) == 12 && offsetof(TNotifyIconData, uCallbackMessage) == 16);
static_assert(offsetof(TNotifyIconData, hIcon) == 20 && offsetof(TNotifyIconData, szTip) == 24);
static_assert(offsetof(TNotifyIconData, dwState) == 152 && offsetof(TNotifyIconData, dwStateMask) == 156);
static_assert(offsetof(TNotifyIconData, szInfo) == 160 && offsetof(TNotifyIconData, uTimeout) == 416);
static_assert(offsetof(TNotifyIconData, szInfoTitle) == 420 && offsetof(TNotifyIconData, dwInfoFlags) == 484);
static_assert(offsetof(TNotifyIconDataVista, guidItem) == 488 && offsetof(TNotifyIconDataVista, hBalloonIcon) == 504);
#endif

// What the shell's callback carries in lParam besides mouse messages (the NIN_ values), and the
// operations and flags beyond the first three, in the Windows API's numbers.
inline constexpr UINT TrayNotifySelect = WM_USER;            ///< NIN_SELECT: selected with the mouse
inline constexpr UINT TrayNotifyKeySelect = WM_USER + 1;     ///< NIN_KEYSELECT: it was selected with the keyboard
inline constexpr UINT TrayNotifyBalloonShow = WM_USER + 2;   ///< NIN_BALLOONSHOW: the shell's balloon is on screen
inline constexpr UINT TrayNotifyBalloonHide = WM_USER + 3;   ///< NIN_BALLOONHIDE: gone otherwise (icon removed)
inline constexpr UINT TrayNotifyBalloonTimeout = WM_USER + 4;  ///< NIN_BALLOONTIMEOUT: time out, or closed
inline constexpr UINT TrayNotifyBalloonClick = WM_USER + 5;  ///< NIN_BALLOONUSERCLICK: the user clicked the balloon
inline constexpr DWORD TrayOpSetFocus = 3;                   ///< NIM_SETFOCUS: the keyboard's focus back to the icon
inline constexpr DWORD TrayOpSetVersion = 4;                 ///< NIM_SETVERSION: the callbacks of the version in uTimeout
inline constexpr UINT TrayVersion4 = 4;                      ///< NOTIFYICON_VERSION_4: point in wParam
inline constexpr std::uint32_t TrayFlagGuid = 0x20;          ///< NIF_GUID: guidItem names the icon
inline constexpr std::uint32_t TrayFlagShowTip = 0x80;       ///< NIF_SHOWTIP: a version-4 icon shows its standard tip
// Balloon flags beside the icon kind (dwInfoFlags).
inline constexpr std::uint32_t BalloonIconUser = 4;          ///< NIIF_USER: the caller's icon (hBalloonIcon)
inline constexpr std::uint32_t BalloonNoSound = 0x10;        ///< NIIF_NOSOUND: no sound with the balloon
inline constexpr std::uint32_t BalloonLargeIcon = 0x20;      ///< NIIF_LARGE_ICON: the balloon's icon at the large size
inline constexpr std::uint32_t BalloonRespectQuietTime = 0x80;  ///< NIIF_RESPECT_QUIET_TIME: none in quiet time

/// What the shell's library says it can do: the 88-byte record only (5.0 and older), the shell-5
/// record, or the Vista record too (6.0.6000 and later).
enum class TShellLevel : std::uint8_t { Old, V5, Vista };

/// One icon's conversation with the shell. It is given the icon's identity and the records to send,
/// and never reaches the component that owns it. It asks the shell's version once per taskbar, sends
/// the Vista record where the icon's GUID or its version-4 callbacks need it, makes no call for an icon
/// that is not in the tray (but the add), and keeps the last refusal as a named error.
class TShellIcon {
public:
    /// The icon is id Id of Window, the window the shell sends the callback message to.
    TShellIcon(HWND Window, std::uint32_t Id);

    ///@{
    /// With a GUID the shell knows the icon by it: every call carries it, in the Vista record. None
    /// (the default): the window and id name it.
    void SetGuid(const std::optional<GUID>& Guid) { FGuid = Guid; }
    const std::optional<GUID>& Guid() const { return FGuid; }
    ///@}
    /// Version-4 callbacks wanted: on a Vista shell the records go in the Vista layout with NIF_SHOWTIP,
    /// without which such a shell hides the icon's tip.
    void SetWantVersion4(bool Wanted) { FWantVersion4 = Wanted; }

    /// What the shell can do, asked once and kept until TaskbarCreated.
    TShellLevel Level();
    /// The size a fill of the shell-5 record announces: 88 (104) for an old shell, else 488 (504).
    std::uint32_t RecordSize();
    /// A new taskbar may be another shell: its version is asked again, and no icon is in it yet.
    void TaskbarCreated();

    /// NIM_ADD of the filled record. A GUID refused (another copy of the program registered it) is
    /// answered by a delete and one more add; a Vista record refused without a GUID goes again as the
    /// record filled. True when the icon is in the tray.
    bool Add(const TNotifyIconData& Record);
    /// NIM_MODIFY of the filled record, with BalloonIcon in the Vista record's last field when given.
    /// False (no call) when the icon is not in the tray.
    bool Modify(const TNotifyIconData& Record, HICON BalloonIcon = nullptr);
    /// NIM_DELETE of the icon that Record names; no call when it is not in the tray. The icon counts
    /// as gone either way.
    bool Delete(const TNotifyIconData& Record);
    /// NIM_SETVERSION with Version (0 or 4) in Record's place for it; true when the shell agreed.
    bool SetVersion(const TNotifyIconData& Record, std::uint32_t Version);
    /// NIM_SETFOCUS: the keyboard's focus back to the icon. False when the icon is not in the tray.
    bool SetFocus();

    /// The icon's rectangle on the screen, from Shell_NotifyIconGetRect (Windows 7 and later); false
    /// when the shell cannot say (no such call, or the icon is not in the tray).
    bool GetRect(RECT& Rect);

    bool Added() const { return FAdded; }  ///< true from an Add the shell took until the next Delete
    /// The last call the shell refused, named ("the shell refused to add the icon (NIM_ADD, error 0)");
    /// empty when none did since the icon was last added.
    const std::string& LastError() const { return FLastError; }

private:
    bool UsesVista();
    TNotifyIconDataVista Outgoing(const TNotifyIconData& Record, DWORD Operation);
    TNotifyIconDataVista Identity();
    bool Call(DWORD Operation, TNotifyIconDataVista& Record, const char* What);

    HWND FWindow;
    std::uint32_t FId;
    std::optional<GUID> FGuid;
    bool FWantVersion4 = false;
    bool FAdded = false;
    // Set when the shell refused the Vista record of an icon without a GUID: it gets the shell-5 one.
    bool FVistaRefused = false;
    std::optional<TShellLevel> FLevel;
    std::string FLastError;
};
