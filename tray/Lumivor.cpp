#include "tray/Lumivor.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include <windowsx.h>

#include "tray/LumivorHiding.h"
#include "tray/ShellIcon.h"
#include "utils/ZolvaUtils.h"
#include "vcl/win/Application.h"
#include "vcl/win/DpiMetrics.h"
#include "vcl/win/Forms.h"
#include "vcl/win/Threads.h"
#include "vcl/win/WinApi.h"

namespace {

// Posted by the animation thread to the component's hidden window: one frame step, run on the
// thread that owns the component. WParam is the animation's generation.
constexpr UINT CM_ANIMATIONSTEP = WM_APP + 0x101;

// How long a thread whose component is gone (or whose application is ending) waits between
// looks at its terminate flag.
constexpr DWORD IdleWaitMs = 10;


// Sent to every top-level window when the shell's taskbar has been (re)created: icons added to the
// shell that went away must be added again.
UINT TaskbarCreatedMessage() {
    static const UINT message = win::RegisterWindowMessageA("TaskbarCreated");
    return message;
}

// What the shell says of the icon's balloon (NIN_BALLOONSHOW to NIN_BALLOONUSERCLICK).
bool IsBalloonNews(UINT Event) { return Event >= TrayNotifyBalloonShow && Event <= TrayNotifyBalloonClick; }

// The record of a component that has not filled its own yet.
const TNotifyIconData UnfilledNotifyData{};

} // namespace

// What an animation thread knows of its component. The component clears FTrayIcon under the lock
// when it stops the animation or is destroyed, so a thread never reaches a component that is gone.
struct TAnimationLink {
    std::mutex Lock;
    TLumivor* FTrayIcon;
    HWND Window;
    WPARAM Generation;
    // One step in flight at most: the thread waits until the component has run it (or let go of
    // the thread), so however short the interval, the component's queue is never flooded.
    bool StepPending = false;
    std::condition_variable StepDone;
};

namespace {
// Queued to a sleeping animation thread by the stop: it only ends the sleep.
void CALLBACK WakeTimerThread(ULONG_PTR) {}
} // namespace

// The animation's pace: sleeps for the interval, then asks the component's window for a step.
class TTimerThread : public TThread {
public:
    // Made on the GUI thread, which is where the application object must come into being.
    TTimerThread(std::shared_ptr<TAnimationLink> Link, bool CreateSuspended)
        : TThread(CreateSuspended), FLink(std::move(Link)), FApplication(GetApplication()) {
        // The object frees itself when Execute returns; the component only refers to it.
        SetFreeOnTerminate(true);
    }

protected:
    void Execute() override {
        while (!Terminated()) {
            if (StopTest()) {
                win::SleepEx(IdleWaitMs, TRUE);
                continue;
            }
            // Alertable only for the stop's wake (WakeTimerThread): a package unloaded waits for this thread.
            win::SleepEx(Interval(), TRUE);
            if (StopTest()) continue;
            RequestStepAndWait();
        }
    }

private:
    bool StopTest() {
        if (Terminated() || FApplication->Terminated()) return true;
        std::lock_guard g(FLink->Lock);
        return FLink->FTrayIcon == nullptr;
    }
    DWORD Interval() {
        std::lock_guard g(FLink->Lock);
        return FLink->FTrayIcon ? FLink->FTrayIcon->Interval() : 0;
    }
    void RequestStepAndWait() {
        std::unique_lock lock(FLink->Lock);
        if (!FLink->FTrayIcon || !FLink->FTrayIcon->GetAnimated()) return;
        if (!win::PostMessageA(FLink->Window, CM_ANIMATIONSTEP, FLink->Generation, 0)) return;
        FLink->StepPending = true;
        FLink->StepDone.wait(lock, [this] { return !FLink->StepPending || !FLink->FTrayIcon; });
    }

    std::shared_ptr<TAnimationLink> FLink;
    TApplication* FApplication;
};

// ---- routines of the unit

TShiftState CurrentShiftState() {
    TShiftState s;
    if (win::GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
    if (win::GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
    if (win::GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
    return s;
}

void BringToForeground(HWND Wnd) {
    if (win::IsWindowEnabled(Wnd)) win::SetForegroundWindow(Wnd);
}

// ---- class table

const TClassInfo& TLumivor::StaticClass() {
    using C = TLumivor;
    static const TClassInfo info =
        TClassBuilder<C>("TLumivor", TComponent::StaticClass())
            .Creatable()
            .Boolean("Active", [](const C& c) { return c.FActive; }, [](C& c, bool v) { c.SetActive(v); }, true)
            .Boolean("Enabled", [](const C& c) { return c.FEnabled; }, [](C& c, bool v) { c.FEnabled = v; }, true)
            .String("Hint", [](const C& c) { return c.FHint; }, [](C& c, const std::string& v) { c.SetHint(v); })
            .Boolean("HideOnTaskbar", [](const C& c) { return c.FHideOnTaskbar; },
                     [](C& c, bool v) { c.FHideOnTaskbar = v; }, false)
            // Before the icon, so that a form's icon goes to the shell once, under its identity.
            .String("Guid", [](const C& c) { return c.Guid(); }, [](C& c, const std::string& v) { c.SetGuid(v); })
            .Object("Icon", TIcon::StaticClass(), [](const C& c) { return c.Icon(); })
            .Object("Icons", TZolvaIconList::StaticClass(), [](const C& c) { return c.Icons(); },
                    [](C& c, TPersistent* v) { c.SetIconList(dynamic_cast<TZolvaIconList*>(v)); })
            .Boolean("Animated", [](const C& c) { return c.GetAnimated(); }, [](C& c, bool v) { c.SetAnimated(v); }, false)
            .Integer("Interval", [](const C& c) { return c.Interval(); },
                     [](C& c, std::int64_t v) { c.SetInterval(static_cast<std::uint16_t>(v)); }, 150)
            .Reference<TPopupMenu>("PopupMenu", [](const C& c) { return c.FPopupMenu; },
                                   [](C& c, TPopupMenu* v) { c.SetPopupMenu(v); })
            .Boolean("ShowDesign", [](const C& c) { return c.FShowDesign; }, [](C& c, bool v) { c.SetShowDesign(v); })
            .Stored([](const C&) { return false; })
            .Boolean("NotifyVersion4", [](const C& c) { return c.FNotifyVersion4; },
                     [](C& c, bool v) { c.SetNotifyVersion4(v); }, false)
            .Boolean("CloseToTray", [](const C& c) { return c.FCloseToTray; }, [](C& c, bool v) { c.SetCloseToTray(v); }, false)
            .Boolean("MinimizeToTray", [](const C& c) { return c.FMinimizeToTray; },
                     [](C& c, bool v) { c.SetMinimizeToTray(v); }, false)
            .Event<TMouseEvent>("OnClick", [](C& c) -> TMouseEvent& { return c.OnClick; })
            .Event<TNotifyEvent>("OnDblClick", [](C& c) -> TNotifyEvent& { return c.OnDblClick; })
            .Event<TMouseMoveEvent>("OnMouseMove", [](C& c) -> TMouseMoveEvent& { return c.OnMouseMove; })
            .Event<TMouseEvent>("OnMouseDown", [](C& c) -> TMouseEvent& { return c.OnMouseDown; })
            .Event<TMouseEvent>("OnMouseUp", [](C& c) -> TMouseEvent& { return c.OnMouseUp; })
            .Event<TNotifyEvent>("OnBalloonShow", [](C& c) -> TNotifyEvent& { return c.OnBalloonShow; })
            .Event<TNotifyEvent>("OnBalloonClick", [](C& c) -> TNotifyEvent& { return c.OnBalloonClick; })
            .Event<TBalloonCloseEvent>("OnBalloonClose", [](C& c) -> TBalloonCloseEvent& { return c.OnBalloonClose; })
            .Event<TNotifyEvent>("OnTaskbarThemeChange", [](C& c) -> TNotifyEvent& { return c.OnTaskbarThemeChange; })
            .Build();
    return info;
}

// ---- life

TLumivor::TLumivor(TComponent* AOwner) : TComponent(AOwner) {
    FEnabled = true;
    if (!IsDesigning()) WindowHandle();
    FFrameIndex = -1;
    FActive = true;
    FInterval = 150;
    FHideOnTaskbar = false;
}

HWND TLumivor::WindowHandle() {
    if (!FWindowHandle) FWindowHandle.reset(AllocateHWnd([this](TMessage& m) { WndProc(m); }));
    return FWindowHandle.get();
}

TLumivor::TRunState& TLumivor::Running() {
    if (!FRunState) FRunState = std::make_unique<TRunState>();
    return *FRunState;
}

std::shared_ptr<bool> TLumivor::AliveToken() {
    TRunState& running = Running();
    if (!running.Alive) running.Alive = std::make_shared<bool>(true);
    return running.Alive;
}

TLumivor::~TLumivor() {
    FTrayHider.reset();  // the application asks a component that goes no more
    if (FRunState && FRunState->Alive) *FRunState->Alive = false;
    Destroying();
    if (FBalloon) FBalloon->LetGo();  // balloons on screen keep their time, silently
    // The animation thread must not reach the component once destruction has begun.
    StopTimerThread();
    FIcons.reset();
    FEnabled = false;  // late callbacks go to the default procedure
    if (FIcon) FIcon->OnChange.Clear();
    Deactivate();
    FWindowHandle.reset();
    FIcon.reset();
}

void TLumivor::Loaded() {
    TComponent::Loaded();
    // An icon the reading already added is brought up to date, not removed and added again: without a
    // window manager, Wine's standalone tray waits two seconds for each icon window it takes down.
    if (FActive && !IsDesigning()) {
        if (FIconAdded) ChangeIcon();
        else Activate();
    }
    if (FHideOnTaskbar) Application->SetShowMainForm(false);
}

void TLumivor::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (AComponent == FPopupMenu && Operation == opRemove) SetPopupMenu(nullptr);
}

// ---- properties

void TLumivor::SetPopupMenu(TPopupMenu* Value) {
    FPopupMenu = Value;
    if (Value) Value->FreeNotification(this);
}

void TLumivor::SetActive(bool Value) {
    if (Value == FActive) return;
    FActive = Value;
    if (IsDesigning()) return;
    if (Value) Activate();
    else Deactivate();
}

// The application asks the component only while one of the two is on.
void TLumivor::SetCloseToTray(bool Value) { FCloseToTray = Value; FollowHider(); }
void TLumivor::SetMinimizeToTray(bool Value) { FMinimizeToTray = Value; FollowHider(); }
void TLumivor::FollowHider() {
    TTrayHider::Follow(FTrayHider, FCloseToTray, FMinimizeToTray, [this] { return HideToTray(); });
}

void TLumivor::SetShowDesign(bool Value) {
    if (!IsDesigning()) return;
    if (Value) Activate();
    else Deactivate();
    FShowDesign = FIconAdded;
}

TIcon* TLumivor::Icon() const {
    if (!FIcon) {
        FIcon = std::make_unique<TIcon>();
        // Components are made on the heap, never const: the one that hears is this one.
        FIcon->OnChange = [Self = const_cast<TLumivor*>(this)](TObject* Sender) { Self->IconChanged(Sender); };
    }
    return FIcon.get();
}

TZolvaIconList* TLumivor::Icons() const {
    if (!FIcons) FIcons = std::make_unique<TZolvaIconList>();
    return FIcons.get();
}

void TLumivor::SetIcon(const TIcon* Value) { Icon()->Assign(Value); }

void TLumivor::SetIconList(const TZolvaIconList* Value) { Icons()->Assign(Value); }

void TLumivor::SetHint(const std::string& Value) {
    if (Value == FHint) return;
    FHint = Value;
    ChangeIcon();
}

void TLumivor::IconChanged(TObject*) { ChangeIcon(); }

TIcon* TLumivor::GetActiveIcon() const {
    if (FIcons && FIcons->GetCount() > 0 && GetAnimated())
        return FIcons->Get(Max(Min(FFrameIndex, FIcons->GetCount() - 1), 0));
    return Icon();
}

// ---- the tray

const TNotifyIconData& TLumivor::NotifyData() const { return FNotifyData ? *FNotifyData : UnfilledNotifyData; }

// The record to fill or send, made (all zeros) on first use.
TNotifyIconData& TLumivor::NotifyRecord() {
    if (!FNotifyData) FNotifyData = std::make_unique<TNotifyIconData>();
    return *FNotifyData;
}

void TLumivor::UpdateNotifyData() {
    TNotifyIconData& record = NotifyRecord();
    record.cbSize = Shell().RecordSize();
    record.hWnd = WindowHandle();
    record.uFlags = FBalloonText.empty() && !FHidingBalloon ? (NIF_MESSAGE | NIF_ICON | NIF_TIP)
                                                            : (NIF_MESSAGE | NIF_ICON | NIF_INFO);
    TIcon* icon = GetActiveIcon();
    record.hIcon = icon ? icon->SmallHandle(ShellIconDpi()) : reinterpret_cast<HICON>(static_cast<INT_PTR>(-1));
    StrPLCopy(record.szTip, GetShortHint(FHint), sizeof record.szTip - 1);
    StrPLCopy(record.szInfo, FBalloonText, sizeof record.szInfo - 1);
    StrPLCopy(record.szInfoTitle, FBalloonTitle, sizeof record.szInfoTitle - 1);
    record.uTimeout = static_cast<std::uint32_t>(FBalloonTimeout);
    record.dwInfoFlags = FBalloonFlags;
    record.uCallbackMessage = WM_TRAYNOTIFY;
    record.uID = 0;
}

void TLumivor::Activate() {
    WindowHandle();  // made first, so the call order to the shell stays what it always was
    Deactivate();
    TIcon* icon = GetActiveIcon();
    if (!icon || icon->Empty()) return;
    FButtonsDown = {};
    UpdateNotifyData();
    FIconAdded = Shell().Add(NotifyRecord());
    if (FIconAdded && GetShortHint(FHint).empty()) Shell().Modify(NotifyRecord());
    if (FIconAdded) RequestVersion4();
    if (FIconAdded) FShell.NoteTheme();
    if (FIconAdded) ResumeHeldAnimation();
}

// The shell's version-4 callbacks, for an icon in the tray of a shell that knows the long record.
void TLumivor::RequestVersion4() {
    FShellVersion4 = false;
    if (!FNotifyVersion4 || !FIconAdded || NotifyData().cbSize < NotifyDataSizeV5) return;
    FShellVersion4 = Shell().SetVersion(NotifyRecord(), TrayVersion4);
}

void TLumivor::SetNotifyVersion4(bool Value) {
    if (Value == FNotifyVersion4) return;
    FNotifyVersion4 = Value;
    if (FShell) FShell->SetWantVersion4(Value);
    if (Value) {
        RequestVersion4();
        // A Vista shell hides a version-4 icon's tip unless a record says NIF_SHOWTIP.
        if (FShellVersion4 && Shell().Level() == TShellLevel::Vista) {
            UpdateNotifyData();
            Shell().Modify(NotifyRecord());
        }
    } else if (FShellVersion4) {
        FShellVersion4 = false;
        Shell().SetVersion(NotifyRecord(), 0);  // back to the callbacks of old
    }
}

void TLumivor::Deactivate() {
    // No call for an icon that is not in the tray: a designer frees thousands of components that
    // never had one, and a shell asked to delete what it does not hold only complains.
    if (FShell) FShell->Delete(NotifyRecord());
    FIconAdded = false;
    FButtonsDown = {};
    FShellVersion4 = false;  // an icon added anew starts with the callbacks of old
    // The shell's balloon went with the icon.
    if (FBalloon) FBalloon->IconRemoved();
}

void TLumivor::ChangeIcon() {
    if (!FIcons || FIcons->GetCount() == 0) SetAnimated(false);
    if (FIconAdded) {
        TIcon* icon = GetActiveIcon();
        if (icon && !icon->Empty()) {
            UpdateNotifyData();
            Shell().Modify(NotifyRecord());
        } else {
            Deactivate();
        }
    } else if (IsDesigning() ? FShowDesign : FActive) {
        Activate();
    }
}

// ---- animation

void TLumivor::SetAnimated(bool Value) {
    const bool effective = Value && FIcons && FIcons->GetCount() > 0;
    if (effective == GetAnimated()) return;
    if (effective) StartTimerThread();
    else StopTimerThread();
    FFrameIndex = 0;
    ChangeIcon();
}

void TLumivor::StartTimerThread() {
    TRunState& running = Running();
    running.AnimationLink = std::make_shared<TAnimationLink>();
    running.AnimationLink->FTrayIcon = this;
    running.AnimationLink->Window = WindowHandle();
    running.AnimationLink->Generation = ++running.AnimationGeneration;
    // Held until the icon is in the tray; adding the icon sets it going.
    FTimerThread = New<TTimerThread>(running.AnimationLink, !FIconAdded);
    FAnimated = true;
}

void TLumivor::StopTimerThread() {
    if (!FAnimated && !FTimerThread) return;
    FAnimated = false;
    TRunState& running = Running();
    ++running.AnimationGeneration;  // steps already posted are ignored
    if (running.AnimationLink) {
        std::lock_guard g(running.AnimationLink->Lock);
        running.AnimationLink->FTrayIcon = nullptr;
        running.AnimationLink->StepDone.notify_all();
    }
    running.AnimationLink.reset();
    if (TTimerThread* thread = std::exchange(FTimerThread, nullptr)) {
        while (thread->Suspended()) thread->Resume();
        win::QueueUserAPC(WakeTimerThread, thread->Handle(), 0);  // ends its sleep; alive until Terminate
        thread->Terminate();  // the thread may free itself from here on
    }
}

void TLumivor::ResumeHeldAnimation() {
    if (FAnimated && FTimerThread)
        while (FTimerThread->Suspended()) FTimerThread->Resume();
}

void TLumivor::AnimationStep(WPARAM Generation) {
    if (!FRunState || Generation != FRunState->AnimationGeneration || !FRunState->AnimationLink) return;
    {
        TAnimationLink& link = *FRunState->AnimationLink;
        std::lock_guard g(link.Lock);
        link.StepPending = false;
        link.StepDone.notify_all();
    }
    Timer();
}

void TLumivor::TaskbarCreated() {
    // The new shell knows nothing of the icon: the same record goes to it again. An icon that no
    // shell took (a program started before the taskbar) goes to the new one too. Activate removes
    // first, so a message sent while the shell still holds the icon leaves it there once.
    if (FShell) FShell->TaskbarCreated();  // the new taskbar may be another shell: its version is asked again
    const TIcon* icon = GetActiveIcon();
    const bool refused = FActive && !IsDesigning() && icon && !icon->Empty();
    if (FIconAdded || refused) Activate();
}

// ---- the icon's size at the shell's DPI

UINT TLumivor::ShellIconDpi() { return FShellIconDpi ? FShellIconDpi : win::WindowDpi(WindowHandle()); }

// A new DPI (the hidden window is on the monitor whose taskbar holds the tray) or new metrics: the
// shell is handed the image for the small-icon size now, made once for that size.
void TLumivor::IconMetricsChanged(UINT Message, WPARAM WParam) {
    if (Message == win::WmDpiChanged && LOWORD(WParam) != 0) FShellIconDpi = LOWORD(WParam);
    if (FIconAdded) ChangeIcon();
}

void TLumivor::Timer() {
    if (ComponentState().Contains(csDestroying)) return;
    if (!GetAnimated()) return;
    ++FFrameIndex;
    if (!FIcons || FFrameIndex >= FIcons->GetCount()) FFrameIndex = 0;
    ChangeIcon();
}

// ---- the hidden window

void TLumivor::WndProc(TMessage& Message) {
    try {
        const UINT msg = Message.Msg;  // the taskbar's message is registered at run time: no switch
        if (msg == WM_TRAYNOTIFY && HearsTrayNotify(Message.LParam)) DispatchTrayNotify(Message.WParam, Message.LParam);
        else if (msg == CM_ANIMATIONSTEP) AnimationStep(Message.WParam);
        else if (msg == TaskbarCreatedMessage() && msg != 0) TaskbarCreated();
        else if (msg == win::WmDpiChanged || msg == WM_SETTINGCHANGE) WMSettingChange(Message);
        else Message.Result = win::DefWindowProcA(FWindowHandle.get(), msg, Message.WParam, Message.LParam);
    } catch (...) {
        Application->HandleException(this);
    }
}

// Whether the callback is heard: not while the component goes; mouse messages while enabled (a
// version-4 callback says which it is only once dispatched), the balloon's news always.
bool TLumivor::HearsTrayNotify(LPARAM LParam) const {
    return !ComponentState().Contains(csDestroying) &&
           (FEnabled || FShellVersion4 || IsBalloonNews(static_cast<UINT>(LParam)));
}

// The icon's size may change with the DPI or the system's settings; the window's default answer follows.
void TLumivor::WMSettingChange(TMessage& Message) {
    IconMetricsChanged(Message.Msg, Message.WParam);
    if (Message.Msg == WM_SETTINGCHANGE) SettingChanged(Message.LParam);
    Message.Result = win::DefWindowProcA(FWindowHandle.get(), Message.Msg, Message.WParam, Message.LParam);
}

// The callback: mouse messages while enabled, the balloon's news always. With version-4 callbacks
// the event is the low word, the icon's id the high word and the point the shell's, in wParam.
void TLumivor::DispatchTrayNotify(WPARAM WParam, LPARAM LParam) {
    const bool version4 = FShellVersion4;
    if (version4 && HIWORD(LParam) != NotifyData().uID) return;
    const UINT event = version4 ? LOWORD(LParam) : static_cast<UINT>(LParam);
    if (IsBalloonNews(event)) {
        if (FBalloon) FBalloon->Notified(event);
        return;
    }
    if (!FEnabled) return;
    if (version4 && DispatchVersion4(event, POINT{GET_X_LPARAM(WParam), GET_Y_LPARAM(WParam)})) return;
    DispatchMouse(event);
}

// Selections and the context menu, which version-4 callbacks report after the button's release: the
// release itself then gives no click. True when the event was one of these.
bool TLumivor::DispatchVersion4(UINT Event, POINT At) {
    switch (Event) {
    case TrayNotifySelect: DoClick(mbLeft, CurrentShiftState() + ssLeft, At.x, At.y); return true;
    case TrayNotifyKeySelect: DoClick(mbLeft, CurrentShiftState(), At.x, At.y); return true;
    case WM_CONTEXTMENU: ContextMenuFromShell(At); return true;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        const TMouseButton button = Event == WM_LBUTTONUP ? mbLeft : mbRight;
        FRightReleased = button == mbRight;
        POINT p{};
        win::GetCursorPos(&p);
        const TShiftState shift = CurrentShiftState() + (button == mbLeft ? ssLeft : ssRight);
        FButtonsDown.Exclude(button);
        MouseUp(button, shift, p.x, p.y);
        return true;
    }
    default: return false;
    }
}

// The version-4 context menu. After a right release it is the mouse's; otherwise the keyboard asked
// for it (the menu key, Shift+F10), and a menu that then closes without a command hands the keyboard's
// focus back to the tray, where the user was.
void TLumivor::ContextMenuFromShell(POINT At) {
    const bool fromKeyboard = !std::exchange(FRightReleased, false);
    const std::shared_ptr<bool> alive = AliveToken();
    FMenuCancelled = false;
    DoClick(mbRight, CurrentShiftState() + ssRight, At.x, At.y);
    if (*alive && fromKeyboard && std::exchange(FMenuCancelled, false) && FShell) FShell->SetFocus();
}

void TLumivor::SetGuid(const std::string& Value) {
    const std::string text = TTrayShell::GuidText(Value);
    if (text == FShell.Guid()) return;
    // The shell knows the icon by its identity: the icon leaves under the old one, comes under the new.
    const bool shown = FIconAdded;
    if (shown) Deactivate();
    FShell.SetGuid(text);
    if (shown) Activate();
}

// ---- balloon tips and the shell

bool TLumivor::ShowBalloon(const std::string& Text, const std::string& Title, TBalloonHintFlags Flags,
                           std::int32_t Timeout) {
    return ShowBalloon(Text, Title, Flags, Timeout, {}, nullptr);
}

bool TLumivor::ShowBalloon(const std::string& Text, const std::string& Title, TBalloonHintFlags Flags,
                           std::int32_t Timeout, TBalloonOptions Options, const TIcon* BalloonIcon) {
    return Balloon().Show({Text, Title, Flags, Timeout, Options,
                           BalloonIcon && !BalloonIcon->Empty() ? BalloonIcon : nullptr});
}

void TLumivor::HideBalloon() { if (FBalloon) FBalloon->Hide(); }
bool TLumivor::IconRect(RECT& Rect) { return Balloon().IconRect(Rect); }
std::string TLumivor::LastShellError() const { return FShell.LastError(); }

void TLumivor::DispatchMouse(LPARAM Message) {
    // A click or a default item may free the component (a menu item that closes its form).
    const std::shared_ptr<bool> alive = AliveToken();
    // P (the cursor) and K (the modifier keys) are read when each callback is handled.
    POINT p{};
    auto read = [&p] {
        win::GetCursorPos(&p);
        return CurrentShiftState();
    };
    // A press is recorded after its MouseDown, so a handler that fails leaves no click to come.
    auto press = [&](TMouseButton Button, TShiftStateItem Flag, bool Record) {
        TShiftState shift = read() + Flag;
        MouseDown(Button, shift, p.x, p.y);
        if (Record) FButtonsDown.Include(Button);
    };
    auto release = [&](TMouseButton Button, TShiftStateItem Flag) {
        TShiftState shift = read() + Flag;
        if (FButtonsDown.Contains(Button)) {
            FButtonsDown.Exclude(Button);
            DoClick(Button, shift, p.x, p.y);
            if (!*alive) return;
        }
        MouseUp(Button, shift, p.x, p.y);
    };
    switch (Message) {
    case WM_MOUSEMOVE:
        if (FLocating) {
            FLocated = true;
        } else {
            TShiftState shift = read();
            MouseMove(shift, p.x, p.y);
        }
        break;
    case WM_LBUTTONDOWN: press(mbLeft, ssLeft, true); break;
    case WM_LBUTTONUP: release(mbLeft, ssLeft); break;
    case WM_LBUTTONDBLCLK:
        DblClick();
        if (*alive) press(mbLeft, ssDouble, false);
        break;
    case WM_RBUTTONDOWN: press(mbRight, ssRight, true); break;
    case WM_RBUTTONUP: release(mbRight, ssRight); break;
    case WM_RBUTTONDBLCLK: press(mbRight, ssDouble, false); break;
    case WM_MBUTTONDOWN: press(mbMiddle, ssMiddle, false); break;
    case WM_MBUTTONUP: {  // the middle button never gives a click
        TShiftState shift = read() + ssMiddle;
        MouseUp(mbMiddle, shift, p.x, p.y);
        break;
    }
    case WM_MBUTTONDBLCLK: press(mbMiddle, ssDouble, false); break;
    default: break;  // not a mouse message: ignored, Result stays 0
    }
}

void TLumivor::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) { OnMouseDown(this, Button, Shift, X, Y); }
void TLumivor::MouseMove(TShiftState Shift, int X, int Y) { OnMouseMove(this, Shift, X, Y); }
void TLumivor::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) { OnMouseUp(this, Button, Shift, X, Y); }

// ---- menu and application

void TLumivor::DoClick(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbRight && CheckMenuPopup(X, Y)) return;
    OnClick(this, Button, Shift, X, Y);
}

void TLumivor::DblClick() {
    if (CheckDefaultMenuItem()) return;
    OnDblClick(this);
}

bool TLumivor::CanPopupMenu() const {
    return !IsDesigning() && FActive && FPopupMenu && FPopupMenu->AutoPopup();
}

bool TLumivor::CheckMenuPopup(int X, int Y) {
    if (!CanPopupMenu()) return false;
    FPopupMenu->SetPopupComponent(this);
    SendCancelMode();
    BringToForeground(WindowHandle());
    const std::shared_ptr<bool> alive = AliveToken();
    Application->ProcessMessages();
    // The messages that ran may have freed the component or its menu, or switched either off.
    if (!*alive) return true;  // handled: nothing of the component may be touched any more
    if (!CanPopupMenu()) return false;
    // The hidden window takes the foreground back once, when the menu has closed and before the
    // chosen item's handler runs, so that what the handler activates (a form it shows) stays
    // active; the guard does it when the popup failed before the menu closed.
    auto refocus = [Wnd = WindowHandle(), alive, done = std::make_shared<bool>(false)] {
        if (!std::exchange(*done, true) && *alive) BringToForeground(Wnd);
    };
    struct Refocus {
        std::function<void()> Once;
        ~Refocus() { Once(); }
    } guard{refocus};
    FPopupMenu->OnCloseUp = refocus;
    FPopupMenu->Popup(X, Y);
    FMenuCancelled = *alive && FPopupMenu && !FPopupMenu->LastPopupChoseCommand();
    return true;
}

bool TLumivor::CheckDefaultMenuItem() {
    if (IsDesigning() || !FActive || !FPopupMenu || !FPopupMenu->Items()) return false;
    TMenuItem* items = FPopupMenu->Items();
    for (int i = 0; i < items->Count(); ++i) {
        TMenuItem* item = items->Items(i);
        if (item->Default() && item->Enabled()) {
            item->Click();
            return true;
        }
    }
    return false;
}

void TLumivor::SendCancelMode() {
    if (ComponentState().Contains(csDestroying)) return;
    TCustomForm* form = Screen->ActiveForm();
    if (!form) form = Application->MainForm();
    if (form) form->SendCancelMode(nullptr);
}

void TLumivor::HideApplication() {
    // Without a main form there is only the application window to hide.
    if (TCustomForm* main = Application->MainForm()) main->Hide();
    win::ShowWindow(Application->Handle(), SW_HIDE);
}

void TLumivor::ShowApplication() {
    Application->Restore();
    if (TCustomForm* main = Application->MainForm()) main->Show();
}
