/// \file
/// The tray icon component TLumivor: one icon in the taskbar's notification area, kept current
/// while the component is active, with mouse events, a context menu, application hiding, animation
/// and balloon tips; and the shell's record it fills.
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
#include "tray/TrayBalloon.h"
#include "tray/TrayShell.h"
#include "vcl/Classes.h"
#include "vcl/MouseEvents.h"
#include "vcl/IconGraphic.h"
#include "vcl/ScopeExit.h"
#include "vcl/win/Handles.h"
#include "vcl/win/Menus.h"
#include "vcl/win/MessageWindow.h"

/// The shell record (its layouts are tray/ShellIcon.h's) and the object that speaks the shell's protocol.
struct TNotifyIconData;
class TShellIcon;

/// The message through which the shell reports mouse activity over the icon (in the WM_APP range).
inline constexpr UINT WM_TRAYNOTIFY = 45156;

/// OnBalloonClose: the component, and why its balloon went away.
using TBalloonCloseEvent = TEvent<void(TObject* Sender, TBalloonCloseReason Reason)>;

/// Buttons pressed over the icon whose release has not been seen; bit n is TMouseButton n.
using TMouseButtons = TSet<TMouseButton, std::uint8_t>;


/// The modifier keys held down now (shift, ctrl, alt; never mouse buttons).
TShiftState CurrentShiftState();

/// Brings Wnd to the foreground when it is enabled (SetForegroundWindow; Windows may refuse it to a
/// program that is not in the foreground). A menu item's handler may call it for the window it shows.
void BringToForeground(HWND Wnd);

class TTimerThread;
struct TAnimationLink;
class TTrayHider;

/// The tray icon component: one icon in the taskbar's notification area, kept current while the
/// component is active and has a non-empty icon, with mouse events, a context menu, application
/// hiding, animation through an icon list and balloon tips.
///
/// Made in code it needs no LoadPackage: `new TLumivor(Form)` and an icon (SetIcon, or
/// Icon()->LoadFromFile) put it in the tray. Read from a form file, its published properties arrive
/// in declared order and Loaded then adds the icon. Everything runs on the GUI thread, the one that
/// made the component; the animation's pace comes from a thread of its own whose steps run on the
/// GUI thread too. Destroying the component removes its icon, ends its animation and lets its
/// balloons go.
class TLumivor : public TComponent, private TTrayBalloonHost {
    VCL_CLASS(TLumivor)
public:
    /// Makes the component, owned by AOwner (usually the form; null: the caller frees it). It
    /// contacts no shell: the icon is added once it has an image. Active, Enabled true; Interval 150.
    explicit TLumivor(TComponent* AOwner);
    /// Removes the icon from the tray, stops the animation; balloons on screen keep their time silently.
    ~TLumivor() override;

    /// After a form file was read: adds the icon when Active (not in a designer) and applies
    /// HideOnTaskbar. Called by the form reader, not by programs.
    void Loaded() override;

    /// Same as SetActive(true): the icon goes to the tray (when it has an image).
    void Show() { SetActive(true); }
    /// Same as SetActive(false): the icon leaves the tray; the component keeps its settings.
    void Hide() { SetActive(false); }
    /// Hides the application's main form and the application window, so no taskbar button remains;
    /// the program goes on running with its tray icon. Without a main form only the application window is
    /// hidden. Reads nothing of the component; any state.
    void HideApplication();
    /// Restores the application when it is minimised and shows the main form (with its taskbar
    /// button). It does not bring the form to the foreground: call BringToForeground for that.
    void ShowApplication();
    /// A balloon tip beside the icon for Timeout seconds: drawn by the shell when it can, otherwise
    /// a window of the component's own, placed by finding the icon on the taskbar. Text is cut at 255
    /// bytes, Title at 63 (UTF-8, whole characters). The shell keeps a balloon 10 to 30 s whatever it
    /// is asked; the drawn one stays Timeout limited to 10..60 s. Returns at once; OnBalloonShow and
    /// OnBalloonClose tell what follows. True when the shell took the balloon, or the drawn one was
    /// started; on the shell's path false when the icon is not in the tray or the shell refused it
    /// (LastShellError says why), and for an empty text, which asks the shell for no balloon.
    bool ShowBalloon(const std::string& Text, const std::string& Title, TBalloonHintFlags Flags,
                     std::int32_t Timeout);
    /// The same with options, and for bhfUser the icon to show (copied; null or empty shows none).
    bool ShowBalloon(const std::string& Text, const std::string& Title, TBalloonHintFlags Flags,
                     std::int32_t Timeout, TBalloonOptions Options, const TIcon* BalloonIcon = nullptr);
    /// Ends the component's balloon now, the shell's or the drawn ones; OnBalloonClose says bcrHidden.
    void HideBalloon();

    ///@{
    // Published properties: read and written by form files, shown in the designer's inspector.
    /// Active (default true): whether the icon is wanted in the tray at run time. Setting it to its
    /// current value does nothing; in a designer it is only stored (ShowDesign shows the icon there).
    bool Active() const { return FActive; }
    void SetActive(bool Value);
    ///@}
    ///@{
    /// Enabled (default true): whether mouse activity over the icon raises the mouse events, the
    /// clicks, the menu and the default item. While false the icon stays and the balloon events still
    /// come; a press seen before still completes its click afterwards.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    ///@}
    ///@{
    /// Hint (default empty): the part before the first "|" is the icon's tip, at most 127 bytes
    /// of UTF-8 (cut at a whole character); the rest is for the program. A different text updates the tray.
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& Value);
    ///@}
    ///@{
    /// HideOnTaskbar (default false): read from a form file, the application starts without
    /// showing its main form. Read only by Loaded: in code, call Application->SetShowMainForm(false).
    bool HideOnTaskbar() const { return FHideOnTaskbar; }
    void SetHideOnTaskbar(bool Value) { FHideOnTaskbar = Value; }
    ///@}
    ///@{
    /// Icon: the static icon, the component's own object (never null); changing its image (SetIcon,
    /// Icon()->LoadFromFile) updates the tray, an empty one takes the icon out. SetIcon copies Value's
    /// image (null empties it); the caller keeps its object.
    TIcon* Icon() const;
    void SetIcon(const TIcon* Value);
    ///@}
    ///@{
    /// Icons: the animation's frames, the component's own list (never null), which owns its icons.
    /// Changes to it reach the tray at the next step or icon change. SetIconList copies Value (null clears).
    TZolvaIconList* Icons() const;
    void SetIconList(const TZolvaIconList* Value);
    ///@}
    ///@{
    /// Animated (default false): the tray shows Icons one after the other, one every Interval
    /// milliseconds, from the first. SetAnimated(true) does nothing while Icons is empty, and GetAnimated
    /// then stays false; emptying the list stops the animation. Stopping shows the static Icon again.
    bool GetAnimated() const { return FAnimated; }
    void SetAnimated(bool Value);
    ///@}
    ///@{
    /// Interval (default 150): milliseconds between animation frames, 0 to 65535; a change
    /// applies from the next frame. 0 steps as fast as the GUI thread runs them.
    std::uint16_t Interval() const { return FInterval; }
    void SetInterval(std::uint16_t Value) { FInterval = Value; }
    ///@}
    ///@{
    /// PopupMenu (default none): the menu a right click pops up at the cursor (not when its AutoPopup
    /// is false); its default item runs on a left double click. Not owned: a menu that is freed is let go.
    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* Value);
    ///@}
    ///@{
    /// ShowDesign (never stored): in a designer only, shows the icon in the tray; reads back whether it
    /// is there. Ignored at run time (reads false).
    bool ShowDesign() const { return FShowDesign; }
    void SetShowDesign(bool Value);
    ///@}
    ///@{
    /// NotifyVersion4 (default false): asks the shell for its version-4 callbacks once the icon is in
    /// the tray: clicks then come as selections (the keyboard's too) and the context menu opens where the
    /// shell says.
    bool NotifyVersion4() const { return FNotifyVersion4; }
    void SetNotifyVersion4(bool Value);
    ///@}
    ///@{
    /// CloseToTray (default false): closing the application's main form hides the application
    /// (HideApplication) instead of ending it, while the icon is in the tray; the form's OnClose is asked
    /// first and may still keep the form. Application->Terminate (a menu's Exit) ends the program as
    /// before. With several such components, one whose icon is in the tray hides the application.
    bool CloseToTray() const { return FCloseToTray; }
    void SetCloseToTray(bool Value);
    ///@}
    ///@{
    /// MinimizeToTray (default false): the user minimising the main form (its minimise box or system
    /// menu), or the application from its taskbar button, hides the application instead, while the
    /// icon is in the tray. ShowApplication brings it back.
    bool MinimizeToTray() const { return FMinimizeToTray; }
    void SetMinimizeToTray(bool Value);
    ///@}
    ///@{
    /// The icon's identity with the shell, "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}", or empty (the
    /// default: the icon is id 0 of the hidden window). With one the shell keeps the user's choice for
    /// the icon (shown or in the overflow) across restarts. SetGuid raises EConvertError for a text that
    /// is no GUID; an icon in the tray is removed and added again under the new identity.
    const std::string& Guid() const { return FShell.Guid(); }
    void SetGuid(const std::string& Value);
    ///@}

    // Events: called on the GUI thread with the component as Sender, only when assigned. X and Y are
    // the cursor's position in screen pixels. An error a handler raises goes to Application->HandleException.
    /// A completed click: a left one always, a right one when no menu popped up (Button, modifier keys).
    TMouseEvent OnClick;
    /// A left double click when the menu has no enabled top-level default item to run.
    TNotifyEvent OnDblClick;
    /// The mouse moved over the icon.
    TMouseMoveEvent OnMouseMove;
    /// A button went down over the icon; Shift holds ssDouble for a double click's second press.
    TMouseEvent OnMouseDown;
    /// A button went up over the icon, after that release's click.
    TMouseEvent OnMouseUp;
    /// A balloon of the component came on screen. (Wine's shell sends no such news for its own balloons.)
    TNotifyEvent OnBalloonShow;
    /// The user clicked the balloon; OnBalloonClose (bcrClosedByUser) follows.
    TNotifyEvent OnBalloonClick;
    /// The balloon went away, once per balloon shown, with the reason.
    TBalloonCloseEvent OnBalloonClose;
    /// The taskbar turned light or dark (the system's "ImmersiveColorSet" change, with another theme).
    TNotifyEvent OnTaskbarThemeChange;

    // What a test or a derived class may look at.
    /// The hidden window that receives the shell's messages. A component made in the designing
    /// state makes it on first use: in a designer most never need one.
    HWND WindowHandle();
    /// True while the icon is in the tray (the shell accepted it and it was not removed since).
    bool IconAdded() const { return FIconAdded; }
    /// The taskbar's theme now, so that a program can give the icon colours that show on it.
    TTaskbarTheme TaskbarTheme() const { return ReadTaskbarTheme(); }
    /// Where the icon is on the screen (in pixels, right and bottom exclusive): asked of the shell where
    /// it can say (Windows 7 and later), else found by the tray probe on a shell with a notification
    /// window. False when neither finds it (the icon is not in the tray, or the shell hides it).
    bool IconRect(RECT& Rect);
    /// The last shell call that was refused, named (a failed add, a refused balloon); empty when none
    /// was since the icon was last added. A failed add is tried again when the taskbar is created anew.
    std::string LastShellError() const;
    /// The record as last filled; all zeros before the first fill.
    const TNotifyIconData& NotifyData() const;
    /// The position in Icons of the frame shown (0 at every start and stop of the animation).
    int FrameIndex() const { return FFrameIndex; }
    /// True while the shell has agreed to send the version-4 callbacks.
    bool ShellVersion4() const { return FShellVersion4; }
    /// The icon the tray should show now: the current frame while animating (may be null), else Icon.
    TIcon* GetActiveIcon() const;

    /// Fills the shell record from the component's state; a derived class may extend the fill.
    virtual void UpdateNotifyData();

protected:
    /// Lets go of the popup menu when it is freed.
    void Notification(TComponent* AComponent, TOperation Operation) override;
    /// It acts only on its popup menu, which it links with FreeNotification.
    bool ActsOnSiblingNews() const override { return false; }

    /// The hidden window's procedure: the shell's callbacks, animation steps, a new taskbar. No error
    /// leaves it: each goes to Application->HandleException.
    void WndProc(TMessage& Message);

    // The mouse methods the window procedure calls; a derived class changes what it does by
    // overriding them. X, Y: the cursor in screen pixels.
    /// A left double click: the menu's default item, else OnDblClick.
    virtual void DblClick();
    /// A completed click: a right one pops up the menu (CheckMenuPopup); otherwise OnClick.
    virtual void DoClick(TMouseButton Button, TShiftState Shift, int X, int Y);
    /// Calls OnMouseDown.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    /// Calls OnMouseMove.
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    /// Calls OnMouseUp.
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);

    /// Pops up the menu at the point; true when it did, or when the messages run before the popup
    /// freed the component. The hidden window takes the foreground before the menu (so that it closes on
    /// a click elsewhere) and again when it closes, before the chosen item runs: what the item activates
    /// stays active.
    bool CheckMenuPopup(int X, int Y);
    /// Clicks the menu's first enabled top-level default item; true when it did.
    bool CheckDefaultMenuItem();
    /// Makes the active form (or the main form) give up the mouse capture before the menu shows.
    void SendCancelMode();

    /// Adds the icon to the tray (removing it first), when it has a non-empty image.
    void Activate();
    /// Removes the icon from the tray.
    void Deactivate();
    /// Brings the tray up to date after a change: modifies, removes or adds the icon.
    void ChangeIcon();
    /// The static icon's change event: ChangeIcon.
    void IconChanged(TObject* Sender);
    /// One animation step: the next frame, after the last the first.
    void Timer();

private:
    friend class TTimerThread;
    void DispatchMouse(LPARAM Message);
    bool HearsTrayNotify(LPARAM LParam) const;
    void DispatchTrayNotify(WPARAM WParam, LPARAM LParam);
    void WMSettingChange(TMessage& Message);
    bool DispatchVersion4(UINT Event, POINT At);
    void ContextMenuFromShell(POINT At);
    void RequestVersion4();
    void FollowHider();
    // Only an icon in the tray can bring the application back: without one nothing is hidden.
    bool HideToTray() {
        if (IsDesigning() || !FIconAdded) return false;
        HideApplication();
        return true;
    }
    void StartTimerThread();
    void StopTimerThread();
    void ResumeHeldAnimation();
    bool CanPopupMenu() const;
    void TaskbarCreated();
    UINT ShellIconDpi();
    void IconMetricsChanged(UINT Message, WPARAM WParam);
    // Only a change of the taskbar's theme is an event.
    void SettingChanged(LPARAM Area) {
        if (!ComponentState().Contains(csDestroying) && FShell.ThemeChanged(Area)) OnTaskbarThemeChange(this);
    }
    void AnimationStep(WPARAM Generation);
    TShellIcon& Shell() { return FShell.Icon(WindowHandle(), FNotifyVersion4); }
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
    // The shell's side of the icon (its TShellIcon made with the record), its identity and theme.
    TTrayShell FShell;
    // The icon and the icon list are made when first asked for (Icon, Icons): most components in a
    // designer never touch either. A const component makes them too, and hands them out for change.
    mutable std::unique_ptr<TIcon> FIcon;
    std::string FHint;
    bool FShowDesign = false;
    TPopupMenu* FPopupMenu = nullptr;

protected:
    // The balloon request's state, and the tray probe's.
    /// True while the drawn balloon's probe looks for the icon on the taskbar.
    bool FLocating = false;
    /// Set when the probe's mouse move reached this icon.
    bool FLocated = false;
    /// The text of the shell's balloon for the one call that shows it.
    std::string FBalloonText;
    /// The title of the last balloon asked of the shell.
    std::string FBalloonTitle;
    /// Its icon kind and options, as the shell reads them (dwInfoFlags).
    std::uint32_t FBalloonFlags = 0;
    /// Its time in milliseconds (the Timeout given, times 1000).
    std::int32_t FBalloonTimeout = 0;

private:
    // Read by the animation thread too.
    std::atomic<std::uint16_t> FInterval{150};
    std::atomic<bool> FAnimated{false};
    mutable std::unique_ptr<TZolvaIconList> FIcons;
    TTimerThread* FTimerThread = nullptr;  // frees itself when it ends
    bool FHideOnTaskbar = false;

    // The DPI the last WM_DPICHANGED gave the hidden window; 0 until then (the window's own DPI).
    UINT FShellIconDpi = 0;

    // Version-4 callbacks: asked for, and agreed to by the shell.
    bool FNotifyVersion4 = false;
    bool FShellVersion4 = false;
    // Hiding the application instead of ending or minimising it: the two wishes, and the
    // registration with the application while either holds.
    bool FCloseToTray = false;
    bool FMinimizeToTray = false;
    std::unique_ptr<TTrayHider> FTrayHider;
    // The last version-4 callback was a right release: a context menu that follows is the mouse's.
    bool FRightReleased = false;
    // The menu CheckMenuPopup showed last closed without a command.
    bool FMenuCancelled = false;
    // The fill for a hide carries the balloon flag with an empty text.
    bool FHidingBalloon = false;
    // The balloon tips, made on first use: a designer holds thousands of components that show none.
    std::unique_ptr<TTrayBalloon> FBalloon;
    TTrayBalloon& Balloon() {
        TTrayBalloonHost& host = *this;
        if (!FBalloon) FBalloon = std::make_unique<TTrayBalloon>(host, FLocating, FLocated);
        return *FBalloon;
    }
    // What the balloon tips ask of the component (TTrayBalloonHost).
    TShellIcon& BalloonShell() override { return Shell(); }
    bool BalloonIconAdded() const override { return FIconAdded; }
    TNotifyIconData& FillBalloonRecord(const TBalloonFields* Balloon) override {
        TScopeExit clearText([this] {
            FBalloonText.clear();
            FHidingBalloon = false;
        });
        FHidingBalloon = !Balloon;
        FBalloonText = Balloon ? Balloon->Text : std::string();
        if (Balloon) {
            FBalloonTitle = Balloon->Title;
            FBalloonFlags = Balloon->Flags;
            FBalloonTimeout = Balloon->Timeout;
        }
        UpdateNotifyData();
        return NotifyRecord();
    }
    void BalloonShown() override { OnBalloonShow(this); }
    bool BalloonClicked() override {
        const std::shared_ptr<bool> alive = AliveToken();
        OnBalloonClick(this);
        return *alive;
    }
    void BalloonClosed(TBalloonCloseReason Reason) override {
        if (!ComponentState().Contains(csDestroying)) OnBalloonClose(this, Reason);
    }
    TObject* BalloonSender() override { return this; }

    // What a component needs only once it runs. Made on first use (Running): a designer holds
    // thousands of components that never animate, show a balloon or run other messages.
    struct TRunState {
        // False once destruction has begun: code that ran other messages looks before going on.
        std::shared_ptr<bool> Alive;
        // The running animation's link with its thread, and the number of its start: a step posted
        // by an earlier start (or after a stop) carries an older number and is ignored.
        std::shared_ptr<TAnimationLink> AnimationLink;
        WPARAM AnimationGeneration = 0;
    };
    TRunState& Running();
    std::unique_ptr<TRunState> FRunState;
};
