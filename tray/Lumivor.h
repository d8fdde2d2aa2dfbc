// The tray icon component: one icon in the taskbar's notification area, kept current while the
// component is active, with mouse events, a context menu, application hiding and animation.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "iconlist/ZolvaIconList.h"
#include "balloon/BalloonRequest.h"
#include "tray/ShellVersion.h"
#include "vcl/Classes.h"
#include "vcl/MouseEvents.h"
#include "vcl/IconGraphic.h"
#include "vcl/win/Handles.h"
#include "vcl/win/Menus.h"
#include "vcl/win/MessageWindow.h"

// The shell record (its layouts are tray/ShellIcon.h's) and the object that speaks the shell's protocol.
struct TNotifyIconData;
class TShellIcon;

// The message through which the shell reports mouse activity over the icon (in the WM_APP range).
inline constexpr UINT WM_TRAYNOTIFY = 45156;

// The taskbar's colours as the user chose them (the "SystemUsesLightTheme" setting of Windows 10 and
// later): light, dark, or unknown where the setting does not exist.
enum class TTaskbarTheme : std::uint8_t { ttUnknown, ttLight, ttDark };
using enum TTaskbarTheme;

// Reads the user's taskbar theme now.
TTaskbarTheme ReadTaskbarTheme();

using TBalloonCloseEvent = TEvent<void(TObject* Sender, TBalloonCloseReason Reason)>;

// Buttons pressed over the icon whose release has not been seen; bit n is TMouseButton n.
using TMouseButtons = TSet<TMouseButton, std::uint8_t>;


// The modifier keys held down now (shift, ctrl, alt; never mouse buttons).
TShiftState CurrentShiftState();

// Brings Wnd to the foreground when it is enabled.
void BringToForeground(HWND Wnd);

class TTimerThread;
struct TAnimationLink;
struct TDrawnBalloonLink;
class TBalloonHint;

class TLumivor : public TComponent {
    VCL_CLASS(TLumivor)
public:
    explicit TLumivor(TComponent* AOwner);
    ~TLumivor() override;

    void Loaded() override;

    void Show() { SetActive(true); }
    void Hide() { SetActive(false); }
    void HideApplication();
    void ShowApplication();
    // A balloon tip beside the icon for Timeout seconds: drawn by the shell when it can, otherwise
    // a window of the component's own, placed by finding the icon on the taskbar. True when the shell
    // took the balloon, or the drawn one was started; on the shell's path false when the icon is not in
    // the tray or the shell refused it (LastShellError says why), and for an empty text, which asks
    // the shell for no balloon.
    bool ShowBalloon(const std::string& Text, const std::string& Title, TBalloonHintFlags Flags,
                     std::int32_t Timeout);
    // The same with options, and for bhfUser the icon to show (copied; null or empty shows none).
    bool ShowBalloon(const std::string& Text, const std::string& Title, TBalloonHintFlags Flags,
                     std::int32_t Timeout, TBalloonOptions Options, const TIcon* BalloonIcon = nullptr);
    // Ends the component's balloon now, the shell's or the drawn ones; OnBalloonClose says bcrHidden.
    void HideBalloon();

    // Published properties.
    bool Active() const { return FActive; }
    void SetActive(bool Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& Value);
    bool HideOnTaskbar() const { return FHideOnTaskbar; }
    void SetHideOnTaskbar(bool Value) { FHideOnTaskbar = Value; }
    TIcon* Icon() const;
    void SetIcon(const TIcon* Value);
    TZolvaIconList* Icons() const;
    void SetIconList(const TZolvaIconList* Value);
    bool GetAnimated() const { return FAnimated; }
    void SetAnimated(bool Value);
    std::uint16_t Interval() const { return FInterval; }
    void SetInterval(std::uint16_t Value) { FInterval = Value; }
    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* Value);
    bool ShowDesign() const { return FShowDesign; }
    void SetShowDesign(bool Value);
    // Asks the shell for its version-4 callbacks once the icon is in the tray: clicks then come as
    // selections (the keyboard's too) and the context menu opens where the shell says.
    bool NotifyVersion4() const { return FNotifyVersion4; }
    void SetNotifyVersion4(bool Value);
    // The icon's identity with the shell, "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}", or empty (the
    // default: the icon is id 0 of the hidden window). With one the shell keeps the user's choice for
    // the icon (shown or in the overflow) across restarts. SetGuid raises EConvertError for a text that
    // is no GUID; an icon in the tray is removed and added again under the new identity.
    const std::string& Guid() const { return FGuid; }
    void SetGuid(const std::string& Value);

    TMouseEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    // A balloon of the component came on screen, was clicked (a close follows), or went away.
    TNotifyEvent OnBalloonShow;
    TNotifyEvent OnBalloonClick;
    TBalloonCloseEvent OnBalloonClose;
    // The taskbar turned light or dark (the system's "ImmersiveColorSet" change, with another theme).
    TNotifyEvent OnTaskbarThemeChange;

    // What a test or a derived class may look at.
    // The hidden window that receives the shell's messages. A component made in the designing
    // state makes it on first use: in a designer most never need one.
    HWND WindowHandle();
    bool IconAdded() const { return FIconAdded; }
    // The taskbar's theme now, so that a program can give the icon colours that show on it.
    TTaskbarTheme TaskbarTheme() const { return ReadTaskbarTheme(); }
    // Where the icon is on the screen (in pixels, right and bottom exclusive): asked of the shell where
    // it can say (Windows 7 and later), else found by the tray probe on a shell with a notification
    // window. False when neither finds it (the icon is not in the tray, or the shell hides it).
    bool IconRect(RECT& Rect);
    // The last shell call that was refused, named (a failed add, a refused balloon); empty when none
    // was since the icon was last added. A failed add is tried again when the taskbar is created anew.
    std::string LastShellError() const;
    // The record as last filled; all zeros before the first fill.
    const TNotifyIconData& NotifyData() const;
    int FrameIndex() const { return FFrameIndex; }
    // True while the shell has agreed to send the version-4 callbacks.
    bool ShellVersion4() const { return FShellVersion4; }
    TIcon* GetActiveIcon() const;

    // Fills FNotifyData from the component's state; a derived class may extend the fill.
    virtual void UpdateNotifyData();

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // It acts only on its popup menu, which it links with FreeNotification.
    bool ActsOnSiblingNews() const override { return false; }

    // The hidden window's procedure.
    void WndProc(TMessage& Message);

    // The mouse methods the window procedure calls; a derived class changes what it does by
    // overriding them.
    virtual void DblClick();
    virtual void DoClick(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);

    // Pops up the menu at the point; true when it did, or when the messages run before the popup
    // freed the component.
    bool CheckMenuPopup(int X, int Y);
    bool CheckDefaultMenuItem();
    void SendCancelMode();

    void Activate();
    void Deactivate();
    void ChangeIcon();
    void IconChanged(TObject* Sender);
    void Timer();

private:
    friend class TTimerThread;
    void DispatchMouse(LPARAM Message);
    void DispatchTrayNotify(WPARAM WParam, LPARAM LParam);
    bool DispatchVersion4(UINT Event, POINT At);
    void ContextMenuFromShell(POINT At);
    void DispatchBalloonNotify(UINT Event);
    void RequestVersion4();
    void CloseNativeBalloon(TBalloonCloseReason Reason);
    void HideNativeBalloon();
    void StartTimerThread();
    void StopTimerThread();
    void ResumeHeldAnimation();
    bool CanPopupMenu() const;
    void TaskbarCreated();
    void SettingChanged(LPARAM Area);
    void AnimationStep(WPARAM Generation);
    TShellIcon& Shell();
    bool ShowNativeBalloon(const TBalloonRequest& Request);
    bool ShowDrawnBalloon(const TBalloonRequest& Request);
    std::optional<POINT> LocateIcon(HWND NotifyWindow);
    POINT DrawnBalloonTarget();
    void ConnectDrawnBalloon(TBalloonHint& Balloon);
    TNotifyIconData& NotifyRecord();
    std::shared_ptr<bool> AliveToken();

    win::unique_allocated_hwnd FWindowHandle;
    bool FActive = true;
    bool FIconAdded = false;
    TMouseButtons FButtonsDown;
    bool FEnabled = true;
    int FFrameIndex = -1;
    // Made when the record is first filled or sent: a designer holds thousands of components that
    // never go to the shell, and this is most of each one's size.
    std::unique_ptr<TNotifyIconData> FNotifyData;
    // The shell's side of the icon, made with the record.
    std::unique_ptr<TShellIcon> FShell;
    std::string FGuid;
    // The icon and the icon list are made when first asked for (Icon, Icons): most components in a
    // designer never touch either. A const component makes them too, and hands them out for change.
    mutable std::unique_ptr<TIcon> FIcon;
    std::string FHint;
    bool FShowDesign = false;
    TPopupMenu* FPopupMenu = nullptr;

protected:
    // The balloon request's state, and the tray probe's.
    bool FLocating = false;
    bool FLocated = false;
    std::string FBalloonText;
    std::string FBalloonTitle;
    std::uint32_t FBalloonFlags = 0;
    std::int32_t FBalloonTimeout = 0;

private:
    // Read by the animation thread too.
    std::atomic<std::uint16_t> FInterval{150};
    std::atomic<bool> FAnimated{false};
    mutable std::unique_ptr<TZolvaIconList> FIcons;
    TTimerThread* FTimerThread = nullptr;  // frees itself when it ends
    bool FHideOnTaskbar = false;

    // Version-4 callbacks: asked for, and agreed to by the shell.
    bool FNotifyVersion4 = false;
    bool FShellVersion4 = false;
    // The last version-4 callback was a right release: a context menu that follows is the mouse's.
    bool FRightReleased = false;
    // The menu CheckMenuPopup showed last closed without a command.
    bool FMenuCancelled = false;
    // The theme last seen, against which a settings change is compared; read when the icon is added.
    TTaskbarTheme FKnownTheme = ttUnknown;
    // The shell's balloon: none, asked for (the shell has not said it shows it), or on screen. Closes
    // are reported for a balloon on screen only, each once.
    enum class TNativeBalloon : std::uint8_t { None, Requested, Shown };
    TNativeBalloon FNativeBalloon = TNativeBalloon::None;
    // The fill for a hide carries the balloon flag with an empty text.
    bool FHidingBalloon = false;

    // What a component needs only once it runs. Made on first use (Running): a designer holds
    // thousands of components that never animate, show a balloon or run other messages.
    struct TRunState {
        // False once destruction has begun: code that ran other messages looks before going on.
        std::shared_ptr<bool> Alive;
        // The running animation's link with its thread, and the number of its start: a step posted
        // by an earlier start (or after a stop) carries an older number and is ignored.
        std::shared_ptr<TAnimationLink> AnimationLink;
        WPARAM AnimationGeneration = 0;
        // The balloon's own icon, kept while the shell may still draw it.
        std::unique_ptr<TIcon> BalloonIcon;
        // The drawn balloons on screen; each raises the balloon events through the link until it
        // goes or the component does.
        std::shared_ptr<TDrawnBalloonLink> DrawnBalloons;
    };
    TRunState& Running();
    std::unique_ptr<TRunState> FRunState;
};
