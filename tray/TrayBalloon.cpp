// A tray icon's balloon tips: the shell's, or a drawn one pointed at the icon that the tray probe finds.
#include "tray/TrayBalloon.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "balloon/BalloonGeometry.h"
#include "balloon/BalonHnt.h"
#include "tray/BalloonOptionTable.h"
#include "tray/DrawnBalloonLink.h"
#include "tray/ShellIcon.h"
#include "vcl/ScopeExit.h"
#include "vcl/IconGraphic.h"
#include "vcl/win/WinApi.h"

namespace {
// How long the tray probe waits for the shell to take one mouse move (a shell answers at once), and
// for all of them: a shell that answers each move slowly must not hold the program for long.
constexpr UINT ProbeTimeoutMs = 500;
constexpr DWORD ProbeBudgetMs = 500;
} // namespace

// ---- balloon tips

namespace {

BOOL CALLBACK FindNotifyWindow(HWND Wnd, LPARAM Found) {
    std::string name(512, '\0');
    win::GetClassNameA(Wnd, name.data(), 512);
    if (std::strcmp(name.c_str(), "TrayNotifyWnd") == 0) *reinterpret_cast<HWND*>(Found) = Wnd;
    return TRUE;
}

// The tray's notification window under the taskbar; null when the shell has none.
HWND FindTrayNotifyWindow(HWND Taskbar) {
    HWND found = nullptr;
    if (Taskbar) win::EnumChildWindows(Taskbar, FindNotifyWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Where a balloon points when the shell has no notification window to probe: the square at the far
// end of a visible taskbar (its notification corner: the bottom right of a vertical one, the right
// end of a horizontal one), or without one the bottom right of the work area.
POINT DefaultBalloonTarget(HWND Taskbar) {
    RECT r{};
    if (Taskbar && win::IsWindowVisible(Taskbar) && win::GetWindowRect(Taskbar, &r) && r.right > r.left &&
        r.bottom > r.top) {
        const LONG side = std::min(r.right - r.left, r.bottom - r.top);
        return {r.right - side, r.bottom - side};
    }
    constexpr LONG Corner = 20;
    if (!win::SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0))
        r = {0, 0, win::GetSystemMetrics(SM_CXSCREEN), win::GetSystemMetrics(SM_CYSCREEN)};
    return {r.right - Corner, r.bottom - Corner};
}

} // namespace

TTrayBalloon::TTrayBalloon(TTrayBalloonHost& Host, bool& Locating, bool& Located)
    : FHost(Host), FLocating(Locating), FLocated(Located) {}

TTrayBalloon::~TTrayBalloon() = default;

bool TTrayBalloon::Show(const TBalloonRequest& Request) {
    return FHost.BalloonShell().Level() != TShellLevel::Old ? ShowNative(Request) : ShowDrawn(Request);
}

void TTrayBalloon::Hide() {
    if (FDrawnBalloons)
        for (const auto& balloon : std::vector(FDrawnBalloons->Balloons))
            if (const auto control = balloon.lock()) control->Close(bcrHidden);
    if (FNative != TNativeBalloon::None) HideNative();
}

// The balloon flag with an empty text ends the shell's balloon now.
void TTrayBalloon::HideNative() {
    FHost.BalloonShell().Modify(FHost.FillBalloonRecord(nullptr));
    CloseNative(bcrHidden);
}

void TTrayBalloon::Notified(UINT Event) {
    if (Event == TrayNotifyBalloonShow) {
        if (FNative != TNativeBalloon::Requested) return;
        FNative = TNativeBalloon::Shown;
        FHost.BalloonShown();
        return;
    }
    if (FNative != TNativeBalloon::Shown) return;
    FNative = TNativeBalloon::None;
    // A click's handler may free the host, and this with it: nothing of this is touched after it.
    if (Event == TrayNotifyBalloonClick) {
        TTrayBalloonHost& host = FHost;
        if (host.BalloonClicked()) host.BalloonClosed(bcrClosedByUser);
    } else {
        FHost.BalloonClosed(Event == TrayNotifyBalloonTimeout ? bcrTimedOut : bcrHidden);
    }
}

void TTrayBalloon::IconRemoved() {
    if (FNative != TNativeBalloon::None) CloseNative(bcrIconRemoved);
}

void TTrayBalloon::CloseNative(TBalloonCloseReason Reason) {
    const bool shown = FNative == TNativeBalloon::Shown;
    FNative = TNativeBalloon::None;
    if (shown) FHost.BalloonClosed(Reason);
}

void TTrayBalloon::LetGo() {
    if (FDrawnBalloons) FDrawnBalloons->Owner = nullptr;  // balloons on screen keep their time, silently
}

bool TTrayBalloon::ShowNative(const TBalloonRequest& Request) {
    const bool hasText = !Request.Text.empty();
    // Without a text there is no balloon, and no icon of its own to send.
    const bool userIcon = Request.Kind == bhfUser && Request.Icon && hasText;
    // A new balloon of the icon takes the place of the one on screen.
    if (hasText && FNative != TNativeBalloon::None) CloseNative(bcrReplaced);
    // The text rides along in one fill only, so later fills of the record show no balloon again.
    TBalloonFields fields;
    fields.Text = Request.Text;
    fields.Title = Request.Title;
    fields.Flags = ShellBalloonFlags(Request.Kind, Request.Options, userIcon);
    // In milliseconds, held at what the record's field can carry: no seconds count wraps into a short
    // or a negative time (the shell limits the time it shows a balloon in any case).
    fields.Timeout = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        std::int64_t(Request.Timeout) * 1000, 0, std::numeric_limits<std::int32_t>::max()));
    TNotifyIconData& record = FHost.FillBalloonRecord(&fields);
    bool sent = false;
    if (userIcon && record.cbSize >= NotifyDataSizeV5) {
        // Kept until the next balloon: the shell may draw it some time from now.
        FBalloonIcon = std::make_unique<TIcon>();
        FBalloonIcon->Assign(Request.Icon);
        sent = FHost.BalloonShell().Modify(record, FBalloonIcon->Handle());
    } else {
        sent = FHost.BalloonShell().Modify(record);
    }
    if (sent && hasText) FNative = TNativeBalloon::Requested;
    return sent && hasText;
}

// The icon's first pixel on the screen, column by column from the notification window's left and
// each column from the top: the shell answers a mouse move over the icon with its callback, which
// reaches the hidden window while the move is waited for (messages sent to this thread are served
// meanwhile). Nothing when none hits, and also when the shell does not answer a move in time or the
// whole probe runs past its budget: a slow or hung shell costs a fraction of a second, not the program.
std::optional<POINT> TTrayBalloon::LocateIcon(HWND NotifyWindow) {
    RECT r{};
    win::GetWindowRect(NotifyWindow, &r);
    TFlagScope locating(FLocating);
    FLocated = false;
    const ULONGLONG start = win::GetTickCount64();
    for (LONG x = r.left; x <= r.right; ++x) {
        for (LONG y = r.top; y <= r.bottom; ++y) {
            const auto spent = static_cast<DWORD>(win::GetTickCount64() - start);
            if (spent >= ProbeBudgetMs) return std::nullopt;
            const auto point = (static_cast<std::uint32_t>(y - r.top) << 16) | static_cast<std::uint32_t>(x - r.left);
            DWORD_PTR result = 0;
            const UINT wait = std::min<UINT>(ProbeTimeoutMs, ProbeBudgetMs - spent);
            const bool answered = win::SendMessageTimeoutA(NotifyWindow, WM_MOUSEMOVE, 0, static_cast<LPARAM>(point),
                                                           SMTO_NORMAL | SMTO_ABORTIFHUNG, wait, &result) != 0;
            if (FLocated) return POINT{x, y};  // the callback came, even if the answer to the move did not
            if (!answered) return std::nullopt;
        }
    }
    return std::nullopt;
}

bool TTrayBalloon::IconRect(RECT& Rect) {
    if (!FHost.BalloonIconAdded()) return false;
    if (FHost.BalloonShell().GetRect(Rect)) return true;
    HWND notifyWindow = FindTrayNotifyWindow(win::FindWindowA("Shell_TrayWnd", nullptr));
    if (!notifyWindow) return false;
    const std::optional<POINT> hit = LocateIcon(notifyWindow);
    if (!hit) return false;
    // The probe finds the icon's first pixel; the icon is a small icon from there.
    Rect = {hit->x, hit->y, hit->x + win::GetSystemMetrics(SM_CXSMICON), hit->y + win::GetSystemMetrics(SM_CYSMICON)};
    return true;
}

// Where the drawn balloon points: the icon's place as the shell tells it, else as the probe finds it;
// the notification window's upper left corner when the probe finds nothing; without such a window,
// the taskbar's notification corner.
POINT TTrayBalloon::DrawnBalloonTarget() {
    RECT icon{};
    if (FHost.BalloonIconAdded() && FHost.BalloonShell().GetRect(icon)) return {icon.left, icon.top};
    HWND taskbar = win::FindWindowA("Shell_TrayWnd", nullptr);
    HWND notifyWindow = FindTrayNotifyWindow(taskbar);
    if (!notifyWindow) return DefaultBalloonTarget(taskbar);
    if (const std::optional<POINT> hit = LocateIcon(notifyWindow)) return *hit;
    RECT r{};
    win::GetWindowRect(notifyWindow, &r);
    return {r.left, r.top};
}

bool TTrayBalloon::ShowDrawn(const TBalloonRequest& Request) {
    const POINT target = DrawnBalloonTarget();
    TBalloonHint* balloon = New<TBalloonHint>();  // frees itself when its time is over
    balloon->Title = Request.Title;
    balloon->Text = Request.Text;
    balloon->Flags = Request.Kind;
    balloon->Options = DrawnBalloonOptions(Request.Options);
    balloon->Duration = std::clamp(Request.Timeout, 10, 60) * 1000;
    balloon->X = target.x + balloon_geometry::TipIntoIcon;
    balloon->Y = target.y;
    if (Request.Kind == bhfUser && Request.Icon) {
        balloon->UserIcon = std::make_unique<TIcon>();
        balloon->UserIcon->Assign(Request.Icon);
    }
    ConnectDrawnBalloon(*balloon);
    balloon->Show();
    return true;
}

// The balloon's news reaches the component's events while both live.
void TTrayBalloon::ConnectDrawnBalloon(TBalloonHint& Balloon) {
    if (!FDrawnBalloons) FDrawnBalloons = std::make_shared<TDrawnBalloonLink>(TDrawnBalloonLink{&FHost, {}});
    const auto link = FDrawnBalloons;
    const auto control = Balloon.Control();
    link->Balloons.push_back(control);
    Balloon.Events.OnShow = [link] { link->Raise([](TTrayBalloonHost& t) { t.BalloonShown(); }); };
    Balloon.Events.OnClick = [link] { link->Raise([](TTrayBalloonHost& t) { t.BalloonClicked(); }); };
    Balloon.Events.OnClose = [link, control](TBalloonCloseReason Reason) {
        link->Forget(control);
        link->Raise([Reason](TTrayBalloonHost& t) { t.BalloonClosed(Reason); });
    };
}
