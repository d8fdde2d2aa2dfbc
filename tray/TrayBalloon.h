/// \file
/// A tray icon's balloon tips: the shell's, asked for in the icon's record, or a drawn one pointed at
/// the icon that the tray probe finds.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "balloon/BalloonRequest.h"
#include "tray/TrayBalloonHost.h"

class TBalloonHint;
class TIcon;
struct TDrawnBalloonLink;

/// The balloon tips of one tray icon: the shell's balloon (none, asked for, or on screen) and the
/// drawn balloons on screen, whose news reaches the host until it lets them go. Owned by the host.
class TTrayBalloon {
public:
    /// Host answers the balloon's questions; Locating and Located are the host's tray probe flags:
    /// true while the probe runs, and set by the host when the probe's mouse move reached the icon.
    TTrayBalloon(TTrayBalloonHost& Host, bool& Locating, bool& Located);
    /// The shell's balloon icon is let go; drawn balloons on screen keep their time.
    ~TTrayBalloon();
    TTrayBalloon(const TTrayBalloon&) = delete;
    TTrayBalloon& operator=(const TTrayBalloon&) = delete;

    /// Shows Request: by the shell when it draws balloons, else drawn. True when the shell took it
    /// (with a text) or the drawn one started.
    bool Show(const TBalloonRequest& Request);
    /// Ends the balloons now, the shell's and the drawn ones, each closing with bcrHidden.
    void Hide();
    /// The shell's news of its balloon (a TrayNotifyBalloon event). Only a balloon the shell said it
    /// shows can close, and once. May free the host (and this) from an event handler.
    void Notified(UINT Event);
    /// The icon left the tray: the shell's balloon went with it (bcrIconRemoved).
    void IconRemoved();
    /// The host is going: the drawn balloons on screen raise nothing from now on.
    void LetGo();
    /// Where the icon is on the screen (pixels, right and bottom exclusive), asked of the shell, else
    /// found by the tray probe. False when neither finds it, or the icon is not in the tray.
    bool IconRect(RECT& Rect);

private:
    enum class TNativeBalloon : std::uint8_t { None, Requested, Shown };
    bool ShowNative(const TBalloonRequest& Request);
    bool ShowDrawn(const TBalloonRequest& Request);
    void HideNative();
    void CloseNative(TBalloonCloseReason Reason);
    std::optional<POINT> LocateIcon(HWND NotifyWindow);
    POINT DrawnBalloonTarget();
    void ConnectDrawnBalloon(TBalloonHint& Balloon);

    TTrayBalloonHost& FHost;
    bool& FLocating;
    bool& FLocated;
    // The shell's balloon; closes are reported for one on screen only, each once.
    TNativeBalloon FNative = TNativeBalloon::None;
    // The balloon's own icon, kept while the shell may still draw it.
    std::unique_ptr<TIcon> FBalloonIcon;
    // The drawn balloons on screen, each raising the balloon's news through the link.
    std::shared_ptr<TDrawnBalloonLink> FDrawnBalloons;
};
