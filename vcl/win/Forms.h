/// \file
/// Forms (real top-level windows owned by the application's window, parents of controls) and the
/// screen object.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/win/Controls.h"
#include "vcl/win/MessageWindow.h"
#include "vcl/win/ModalResult.h"
#include "vcl/win/StoredUnits.h"
#include "vcl/win/WinApi.h"

/// What OnClose may decide for a form that is not the main form: stay, hide (the default), be freed
/// once the message is handled, or minimise. The main form's closing ends the application unless
/// caNone, or unless a hider (a tray icon's CloseToTray) hides the application instead.
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using enum TCloseAction;
/// OnClose: the form, and what its closing does (set it to change that).
using TCloseEvent = TEvent<void(TObject* Sender, TCloseAction& Action)>;

/// The form's frame: none, fixed, sizeable, a dialog's, a tool window's (fixed or sizeable).
enum class TFormBorderStyle : std::uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using enum TFormBorderStyle;
/// The caption's buttons and its system menu.
enum class TBorderIcon : std::uint8_t { biSystemMenu, biMinimize, biMaximize, biHelp };
using enum TBorderIcon;
using TBorderIcons = TSet<TBorderIcon, std::uint8_t>;  ///< a set of TBorderIcon
/// Where a form is put when it is shown; poDesigned keeps its Left and Top.
enum class TPosition : std::uint8_t {
    poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter, poMainFormCenter,
    poOwnerFormCenter
};
using enum TPosition;

/// A form: a real top-level window owned by the application's window (which carries the taskbar
/// button), the parent of its controls, read from a form file or made in code. GUI thread.
class TCustomForm : public TWinControl {
    VCL_CLASS(TCustomForm)
public:
    /// The window exists from here on, hidden, owned by the application's window.
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;  ///< OnDestroy, then the window goes
    void AfterConstruction() override;  ///< OnCreate

    /// Shows the form (Visible true) and brings it to the top; the main form brings the taskbar button
    /// back. It does not take the foreground from another program: see BringToForeground in tray/Lumivor.h.
    void Show();
    void SetVisible(bool Value) override;  ///< shows or hides the window; showing a form marked visible shows it again
    /// Asks OnClose; the main form's closing ends the application, a modal form's ends ShowModal.
    void Close();
    /// Shows the form modally (other windows of the thread disabled) until ModalResult is set.
    TModalResult ShowModal();
    TModalResult ModalResult() const { return FModalResult; }  ///< what ends ShowModal (mrNone while it runs)
    void SetModalResult(TModalResult Value) { FModalResult = Value; }  ///< a value other than mrNone ends ShowModal with it
    /// Makes the window of this form that has the mouse capture give it up and ends any tracking
    /// mode (menu, scroll bar) in the form. Sender is the control that asks, or null.
    void SendCancelMode(TControl* Sender);

    /// The frame; changing it keeps the client area's size.
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);  ///< sets BorderStyle
    TBorderIcons BorderIcons() const { return FBorderIcons; }  ///< the caption's buttons (default system menu, minimise, maximise)
    void SetBorderIcons(TBorderIcons Value);  ///< sets BorderIcons
    TPosition Position() const { return FPosition; }  ///< where the form goes when first shown (default poDesigned)
    void SetPosition(TPosition Value) { FPosition = Value; }  ///< sets Position

    /// Tab and Shift+Tab move the focus along the tab order; Enter clicks the focused button or
    /// else the default one; Esc clicks the cancel button, and closes a modal form that has none.
    bool DialogKey(WORD Key) override;
    /// The form's share of a keyboard message for one of its windows, before it is dispatched:
    /// true when the form used it (a dialog key the focused control does not take, an accelerator).
    bool DialogMessage(const MSG& Msg);
    /// Focuses the next tab stop after Current (or the first one, with no Current), or the one
    /// before it; the order wraps around.
    void SelectNext(TWinControl* Current, bool Forward);
    /// The control of this form that holds the focus, or the nearest one around the focused window.
    TWinControl* FocusedControl() const;

    /// The DPI the form's layout in its form file is given at (96 when the file says nothing);
    /// a form made in code has the DPI of its window. Form files store it, so 24..1536.
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int Value);  ///< sets PixelsPerInch (24..1536, else EInvalidOperation)
    /// Whether the form is scaled from PixelsPerInch to its monitor's DPI when it is read, and
    /// again when Windows moves it to a monitor of another DPI. True unless the form file says no.
    bool Scaled() const { return FScaled; }
    void SetScaled(bool Value) { FScaled = Value; }  ///< sets Scaled
    /// A form built in code for DesignedAt DPI: when it is Scaled it takes the DPI of its window,
    /// as one read from a form file does (fonts, children, client size; its place stays).
    void ScaleFrom(int DesignedAt);
    /// The DPI the form is laid out at now: its monitor's when it is scaled, else PixelsPerInch.
    int Dpi() const override { return FLayoutDpi; }

    void Loaded() override;  ///< after a form file was read: parents the controls, shows the form when Visible
    void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;  ///< its components and controls, for the form writer

    TNotifyEvent OnCreate;  ///< after construction (and after a form file was read into it by its constructor)
    TCloseEvent OnClose;  ///< asked by Close; may keep the form (caNone) or choose what closing does
    TNotifyEvent OnDestroy;  ///< when the form is being freed

protected:
    void CreateParams(TCreateParams& Params) override;  ///< the window's class and styles from BorderStyle and BorderIcons
    void WndProc(TMessage& Message) override;  ///< closing, a modal form's activation, a main form's minimise
    void VisibleChanged() override;  ///< applies Visible to the window
    virtual void DoCreate();  ///< calls OnCreate; an error goes to Application->HandleException
    virtual void DoClose(TCloseAction& Action);  ///< calls OnClose

private:
    void ApplyVisible();
    void ApplyBorder();
    void Activated(bool Active);
    TWinControl* NextTabStop(TWinControl* Current, bool Forward) const;
    void ShowFocusCues(WORD Cues);
    void StyleFor(DWORD& Style, DWORD& ExStyle) const;
    void ScaleLoaded();
    static void FontsGivenAt(TControl& Control, int Dpi);
    void ScaleContents(int M, int D);
    void DpiChanged(int NewDpi, const RECT* Suggested);
    // The handlers WndProc dispatches to; those returning bool say whether they answered the
    // message (true) or leave it to TWinControl::WndProc.
    bool WMSysCommand(const TMessage& Message);
    void WMDpiChanged(TMessage& Message);
    bool WMActivate(TMessage& Message);

    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
    TPosition FPosition = poDesigned;
    bool FModal = false;
    TModalResult FModalResult = mrNone;
    HWND FFocusedWnd = nullptr;  ///< where a modal form's focus was when it lost the activation
    int FPixelsPerInch = 96;
    bool FPixelsPerInchRead = false;  // while loading: the form file gave PixelsPerInch
    bool FScaled = true;
    int FLayoutDpi = 96;
};

/// For the length of the scope the lengths of Form and of what sits on it read in the units of
/// its PixelsPerInch (StoredLength, vcl/win/StoredUnits.h), so the form is written in the units it
/// was read in at any DPI. Scopes do not nest: one opened inside another raises EInvalidOperation.
class TStoredUnitsScope {
public:
    explicit TStoredUnitsScope(const TCustomForm& Form);  ///< opens the scope for Form
    ~TStoredUnitsScope();                                 ///< ends it
    TStoredUnitsScope(const TStoredUnitsScope&) = delete;
    TStoredUnitsScope& operator=(const TStoredUnitsScope&) = delete;

private:
    bool FActive = false;
    TStoredUnits FUnits;
};

/// The form a control sits on, or null.
TCustomForm* GetParentForm(const TControl* Control);

class TForm : public TCustomForm {
    VCL_CLASS(TForm)
public:
    using TCustomForm::TCustomForm;
};


/// The screen object (Screen->): the forms of the process, the active one, the screen's size.
class TScreen : public TComponent {
    VCL_CLASS(TScreen)
public:
    explicit TScreen(TComponent* AOwner) : TComponent(AOwner) {}  ///< made with the application; programs do not make one

    /// The form whose window (or a window inside it) is the thread's active window, or null.
    TCustomForm* ActiveForm() const;
    int FormCount() const { return static_cast<int>(FForms.size()); }  ///< the number of forms that exist
    TCustomForm* Forms(int Index) const;  ///< the form at Index (0..FormCount-1; else EListError)
    int Width() const { return win::GetSystemMetrics(SM_CXSCREEN); }  ///< the primary screen's width in pixels
    int Height() const { return win::GetSystemMetrics(SM_CYSCREEN); }  ///< the primary screen's height in pixels

private:
    friend class TCustomForm;
    void AddForm(TCustomForm* Form) { FForms.push_back(Form); }
    void RemoveForm(TCustomForm* Form);
    std::vector<TCustomForm*> FForms;
};

TScreen* GetScreen();  ///< the process's screen object

/// `Screen->ActiveForm()` reads like the classic global.
struct TScreenAccess {
    TScreen* operator->() const { return GetScreen(); }  ///< the screen object
    operator TScreen*() const { return GetScreen(); }  ///< the screen object
};
inline constexpr TScreenAccess Screen{};  ///< the process's screen object
