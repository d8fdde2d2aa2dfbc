#include "vcl/win/Forms.h"

#include <algorithm>

#include "vcl/ScopeExit.h"
#include "vcl/win/Application.h"
#include "vcl/win/WindowClass.h"
#include "vcl/win/WinApi.h"

namespace {
// Windows 8.1's message; the headers name it only for builds that target Windows 7 and later.
constexpr UINT WM_DPICHANGED_MSG = 0x02E0;

const bool Registered = [] {
    RegisterClass(TForm::StaticClass());
    return true;
}();

// Disables the thread's other visible, enabled top-level windows while a form is modal, and gives
// them back on every way out.
class TModalDisabler {
public:
    explicit TModalDisabler(HWND Modal) : FModal(Modal) {
        win::EnumThreadWindows(win::GetCurrentThreadId(), &Collect, reinterpret_cast<LPARAM>(this));
        for (HWND w : FDisabled) win::EnableWindow(w, FALSE);
    }
    TModalDisabler(const TModalDisabler&) = delete;
    TModalDisabler& operator=(const TModalDisabler&) = delete;
    ~TModalDisabler() { Restore(); }
    void Restore() {
        for (auto it = FDisabled.rbegin(); it != FDisabled.rend(); ++it)
            if (win::IsWindow(*it)) win::EnableWindow(*it, TRUE);
        FDisabled.clear();
    }

private:
    static BOOL CALLBACK Collect(HWND Wnd, LPARAM Self) {
        auto* self = reinterpret_cast<TModalDisabler*>(Self);
        // Windows that are already disabled are not recorded, which makes nesting work: if A is
        // modal over B and then opens C, C records A but not B, so B stays disabled when C ends.
        if (Wnd != self->FModal && win::IsWindowVisible(Wnd) && win::IsWindowEnabled(Wnd)) self->FDisabled.push_back(Wnd);
        return TRUE;
    }
    HWND FModal;
    std::vector<HWND> FDisabled;
};

// A form's outer size at the DPI it is written in: the frame as Windows draws it at that DPI.
TRect RootBoundsAt(const TCustomForm& Form, int Dpi, int Layout) {
    RECT r{0, 0, ::MulDiv(Form.ClientWidth(), Dpi, Layout), ::MulDiv(Form.ClientHeight(), Dpi, Layout)};
    HWND wnd = Form.Handle();
    const DWORD style = DWORD(win::GetWindowLongA(wnd, GWL_STYLE)), exStyle = DWORD(win::GetWindowLongA(wnd, GWL_EXSTYLE));
    if (!win::AdjustWindowRectExForDpi(&r, style, FALSE, exStyle, UINT(Dpi))) return Form.BoundsRect();
    return Bounds(Form.Left(), Form.Top(), r.right - r.left, r.bottom - r.top);
}
} // namespace

// ---- TStoredUnitsScope

TStoredUnitsScope::TStoredUnitsScope(const TCustomForm& Form) {
    if (CurrentStoredUnits()) throw EInvalidOperation("A form is being written already");
    if (Form.PixelsPerInch() == Form.Dpi()) return;  // nothing to convert
    FUnits = {&Form, Form.PixelsPerInch(), Form.Dpi(), RootBoundsAt(Form, Form.PixelsPerInch(), Form.Dpi())};
    SetStoredUnits(&FUnits);
    FActive = true;
}

TStoredUnitsScope::~TStoredUnitsScope() {
    if (FActive) SetStoredUnits(nullptr);
}

const TClassInfo& TCustomForm::StaticClass() {
    using F = TCustomForm;
    static const TClassInfo info = [] {
        TClassBuilder<F> b("TCustomForm", TWinControl::StaticClass());
        b.Integer("ClientWidth", [](const F& f) { return StoredLength(f.ClientWidth()); },
                  [](F& f, std::int64_t v) { f.SetClientWidth(int(v)); })
            .Integer("ClientHeight", [](const F& f) { return StoredLength(f.ClientHeight()); },
                     [](F& f, std::int64_t v) { f.SetClientHeight(int(v)); });
        b.Set("BorderIcons", {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"},
              [](const F& f) { return f.BorderIcons().Value(); },
              [](F& f, std::int64_t v) { f.SetBorderIcons(TBorderIcons::FromBits(std::uint8_t(v))); },
              TBorderIcons{biSystemMenu, biMinimize, biMaximize}.Value())
            .Enum("BorderStyle", {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"},
                  [](const F& f) { return int(f.BorderStyle()); },
                  [](F& f, std::int64_t v) { f.SetBorderStyle(TFormBorderStyle(v)); }, int(bsSizeable));
        publish::Caption(b);
        publish::Color(b, clBtnFace);
        publish::Font(b);
        publish::ParentFont(b);
        b.Enum("Position", {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
                            "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"},
               [](const F& f) { return int(f.Position()); }, [](F& f, std::int64_t v) { f.SetPosition(TPosition(v)); },
               int(poDesigned));
        publish::Visible(b, false);
        // The DPI the layout is given at; written where it is not 96, so forms of 96 DPI keep
        // their bytes.
        b.Integer("PixelsPerInch", [](const F& f) { return f.PixelsPerInch(); },
                  [](F& f, std::int64_t v) { f.SetPixelsPerInch(int(v)); }, 96)
            .Boolean("Scaled", [](const F& f) { return f.Scaled(); }, [](F& f, std::int64_t v) { f.SetScaled(v != 0); },
                     true)
            .Integer("TextHeight", [](const F&) { return 13; }, [](F&, std::int64_t) {}, 13)
            .Boolean("OldCreateOrder", [](const F&) { return false; }, [](F&, std::int64_t) {}, false);
        b.Event<TCloseEvent>("OnClose", [](F& f) -> TCloseEvent& { return f.OnClose; })
            .Event<TNotifyEvent>("OnCreate", [](F& f) -> TNotifyEvent& { return f.OnCreate; })
            .Event<TNotifyEvent>("OnDestroy", [](F& f) -> TNotifyEvent& { return f.OnDestroy; });
        publish::MouseEvents(b);
        return b.Build();
    }();
    return info;
}

const TClassInfo& TForm::StaticClass() {
    static const TClassInfo info = TClassBuilder<TForm>("TForm", TCustomForm::StaticClass()).Creatable().Build();
    return info;
}

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
    TControl::SetVisible(false);
    SetParentFont(false);
    SetColor(clBtnFace);
    UpdateBoundsRect(Bounds(100, 100, 320, 240));
    HandleNeeded();
    FPixelsPerInch = FLayoutDpi = TWinControl::Dpi();
    Screen->AddForm(this);
}

// OnDestroy runs first, while the form's window and members still exist. Its exceptions are caught
// because one that left a destructor would end the program. The form leaves the screen's list
// before its window goes, since ActiveForm asks each listed form for its handle.
TCustomForm::~TCustomForm() {
    Destroying();
    try {
        OnDestroy(this);
    } catch (...) {
        Application->HandleException(this);
    }
    Screen->RemoveForm(this);
    DestroyHandle();
}

void TCustomForm::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    // Owned by the application's window: no taskbar button of its own, and it goes with the
    // application when that is minimised.
    StyleFor(Params.Style, Params.ExStyle);
    Params.WndParent = Application->Handle();
    Params.WindowClass = &win::FormWindowClass();
}

void TCustomForm::StyleFor(DWORD& Style, DWORD& ExStyle) const {
    // Indexed by FBorderStyle, so it must keep the enum's order. bsSizeable, at index 2, gives a
    // caption with a thick frame, and the default icons then add the system menu, minimise and
    // maximise boxes.
    static constexpr DWORD frames[] = {WS_POPUP, WS_CAPTION, WS_CAPTION | WS_THICKFRAME, WS_CAPTION | DS_MODALFRAME,
                                       WS_CAPTION, WS_CAPTION | WS_THICKFRAME};
    Style = frames[int(FBorderStyle)] | WS_CLIPCHILDREN;
    ExStyle = 0;
    const bool tool = FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin;
    if (FBorderStyle == bsDialog) ExStyle |= WS_EX_DLGMODALFRAME;
    if (tool) ExStyle |= WS_EX_TOOLWINDOW;
    if (FBorderStyle == bsNone) return;
    if (FBorderIcons.Contains(biSystemMenu)) Style |= WS_SYSMENU;
    // Dialogs and tool windows have no minimise or maximise box.
    if (FBorderStyle != bsDialog && !tool) {
        if (FBorderIcons.Contains(biMinimize)) Style |= WS_MINIMIZEBOX;
        if (FBorderIcons.Contains(biMaximize)) Style |= WS_MAXIMIZEBOX;
    } else if (FBorderStyle == bsDialog && FBorderIcons.Contains(biHelp)) {
        // Windows does not show the help button together with minimise or maximise boxes, so it is
        // offered for dialogs alone.
        ExStyle |= WS_EX_CONTEXTHELP;
    }
}

// Changes the border of an existing window in place. The client size is read before the frame
// changes and set again afterwards, so the controls keep their room and the outer size gives way.
// Without a window there is nothing to do: CreateParams will call StyleFor when one is made.
void TCustomForm::ApplyBorder() {
    if (!HandleAllocated()) return;
    const int clientWidth = ClientWidth(), clientHeight = ClientHeight();
    DWORD style, exStyle;
    StyleFor(style, exStyle);
    HWND wnd = Handle();
    // These bits tell the window's state, not its border. Written without them, the style would
    // mark a shown window as hidden, or one disabled by a modal form as enabled.
    const DWORD kept = DWORD(win::GetWindowLongA(wnd, GWL_STYLE)) & (WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE);
    win::SetWindowLongA(wnd, GWL_STYLE, LONG(style | kept));
    win::SetWindowLongA(wnd, GWL_EXSTYLE, LONG(exStyle));
    // Windows keeps the old frame until SWP_FRAMECHANGED makes it work out the new one; the other
    // flags leave position, size, order and activation alone.
    win::SetWindowPos(wnd, nullptr, 0, 0, 0, 0,
                      SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    UpdateBounds();
    SetClientWidth(clientWidth);
    SetClientHeight(clientHeight);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
    if (Value == FBorderStyle) return;
    FBorderStyle = Value;
    ApplyBorder();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
    if (Value == FBorderIcons) return;
    FBorderIcons = Value;
    ApplyBorder();
}

namespace {
// The first visible, enabled control at any depth in Parent that a press of Key clicks.
TControl* FindDialogButton(TWinControl* Parent, WORD Key) {
    for (int i = 0; i < Parent->ControlCount(); ++i) {
        TControl* c = Parent->Controls(i);
        if (!c->Visible() || !c->Enabled()) continue;
        if (c->ClickedByDialogKey(Key, false)) return c;
        if (auto* w = dynamic_cast<TWinControl*>(c))
            if (TControl* b = FindDialogButton(w, Key)) return b;
    }
    return nullptr;
}

// What the window with the focus takes itself, as it tells the system's dialog manager: the
// message goes along, so a control can answer for the one key.
bool WindowWants(const MSG& Msg, UINT Codes) {
    const LRESULT code = win::SendMessageA(Msg.hwnd, WM_GETDLGCODE, Msg.wParam, reinterpret_cast<LPARAM>(&Msg));
    // DLGC_WANTMESSAGE counts whatever Codes asks for: it is how a control claims this one message
    // without claiming the whole kind.
    return (code & (Codes | DLGC_WANTMESSAGE)) != 0;
}
} // namespace

bool TCustomForm::DialogKey(WORD Key) {
    if (Key == VK_TAB) {
        if (win::GetKeyState(VK_CONTROL) < 0 || win::GetKeyState(VK_MENU) < 0) return false;
        SelectNext(FocusedControl(), win::GetKeyState(VK_SHIFT) >= 0);
        return true;
    }
    TControl* button = nullptr;
    if (Key == VK_RETURN) {
        TWinControl* focused = TWinControl::FindControl(win::GetFocus());
        if (focused && focused->ClickedByDialogKey(Key, true)) button = focused;
        if (!button) button = FindDialogButton(this, Key);
    } else if (Key == VK_ESCAPE) {
        button = FindDialogButton(this, Key);
        // A modal form without a cancel button closes on Esc all the same, as a message box does.
        if (!button && FModal) {
            Close();
            return true;
        }
    }
    if (!button) return false;
    button->Click();
    return true;
}

bool TCustomForm::DialogMessage(const MSG& Msg) {
    if (ComponentState().Contains(csDesigning) || AnyDragging()) return false;
    switch (Msg.message) {
    case WM_KEYDOWN: {
        const WORD key = static_cast<WORD>(Msg.wParam);
        // The claim that keeps each key from the form: DLGC_WANTTAB for Tab, DLGC_WANTALLKEYS for
        // Return and Escape. Other keys give 0 and are turned down without asking the focused
        // window.
        const UINT wants = key == VK_TAB ? DLGC_WANTTAB : key == VK_RETURN || key == VK_ESCAPE ? DLGC_WANTALLKEYS : 0;
        return wants && !WindowWants(Msg, wants) && DialogKey(key);
    }
    case WM_CHAR:
        // A letter alone is an accelerator only where the focused control takes no characters.
        if (static_cast<unsigned char>(Msg.wParam) < ' ' || win::GetKeyState(VK_CONTROL) < 0 ||
            WindowWants(Msg, DLGC_WANTCHARS))
            return false;
        [[fallthrough]];
    // Letters typed with Alt come straight here, without asking the focused control; bare letters
    // get here only after the checks above.
    case WM_SYSCHAR:
        if (!DialogChar(static_cast<char>(Msg.wParam))) return false;
        ShowFocusCues(UISF_HIDEFOCUS | UISF_HIDEACCEL);
        return true;
    default: return false;
    }
}

TWinControl* TCustomForm::FocusedControl() const {
    for (HWND w = win::GetFocus(); w && w != Handle(); w = win::GetParent(w)) {
        if (!win::IsChild(Handle(), w)) return nullptr;
        if (TWinControl* c = FindControl(w)) return c;
    }
    return nullptr;
}

TWinControl* TCustomForm::NextTabStop(TWinControl* Current, bool Forward) const {
    std::vector<TWinControl*> order;
    GetTabOrderList(order);
    const int n = static_cast<int>(order.size());
    const auto found = std::find(order.begin(), order.end(), Current);
    // A Current that is not in the list starts just outside it: at -1 going forward, so the first
    // step lands on 0, or at n going backward, so it lands on n - 1.
    const int at = found == order.end() ? (Forward ? -1 : n) : static_cast<int>(found - order.begin());
    for (int step = 1; step <= n; ++step) {
        // The second modulo is needed because % keeps the sign in C++: one step back from 0 with n
        // = 3 gives (-1 % 3 + 3) % 3 = 2. Step n comes back to a Current that is in the list, so a
        // lone tab stop finds itself. An empty list never gets here.
        TWinControl* next = order[static_cast<std::size_t>(((at + (Forward ? step : -step)) % n + n) % n)];
        if (next->IsTabStop()) return next;
    }
    return nullptr;
}

void TCustomForm::SelectNext(TWinControl* Current, bool Forward) {
    TWinControl* next = NextTabStop(Current, Forward);
    if (!next) return;
    next->SetFocus();
    ShowFocusCues(UISF_HIDEFOCUS);
}

// The keyboard was used to move around: from now on the controls show where the focus is, as
// Windows' own dialogs do once a key has been pressed.
void TCustomForm::ShowFocusCues(WORD Cues) {
    // Clearing a hide flag makes the cue visible. Windows passes the change down to the child
    // windows as WM_UPDATEUISTATE, at which TPanel, for one, repaints.
    win::SendMessageA(Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, Cues), 0);
}

// A modal form is a dialog: it comes up with the focus on its first tab stop, and when it is
// activated again (after a file chooser or a message box) the focus is where it was.
void TCustomForm::Activated(bool Active) {
    if (!Active) {
        HWND focus = win::GetFocus();
        FFocusedWnd = focus && win::IsChild(Handle(), focus) ? focus : nullptr;
        return;
    }
    if (TWinControl* c = FindControl(FFocusedWnd); c && win::IsChild(Handle(), FFocusedWnd) && c->CanFocus()) {
        c->SetFocus();
        return;
    }
    FFocusedWnd = nullptr;
    if (FocusedControl()) return;
    if (TWinControl* first = NextTabStop(nullptr, true)) first->SetFocus();
}

TCustomForm* GetParentForm(const TControl* Control) {
    while (Control && Control->Parent()) Control = Control->Parent();
    // The loop has climbed to the topmost parent. The result is null if that is not a form, or if
    // Control was null to begin with.
    return dynamic_cast<TCustomForm*>(const_cast<TControl*>(Control));
}

void TCustomForm::AfterConstruction() { DoCreate(); }

// An exception from OnCreate is reported and goes no further, so the form stays in existence.
void TCustomForm::DoCreate() {
    try {
        OnCreate(this);
    } catch (...) {
        Application->HandleException(this);
    }
}

void TCustomForm::DoClose(TCloseAction& Action) { OnClose(this, Action); }

void TCustomForm::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
    TComponent::GetChildren(Proc, Root);  // components that are not controls
    TWinControl::GetChildren(Proc, Root);
}

void TCustomForm::Show() {
    SetVisible(true);
    win::BringWindowToTop(Handle());
}

void TCustomForm::SetVisible(bool Value) {
    // Showing a form that is already marked visible shows its window again.
    if (Value == Visible()) return ApplyVisible();
    TWinControl::SetVisible(Value);
}

void TCustomForm::VisibleChanged() { ApplyVisible(); }

void TCustomForm::ApplyVisible() {
    if (!HandleAllocated() || ComponentState().Contains(csLoading)) return;  // Loaded shows it
    if (!Visible()) {
        win::ShowWindow(Handle(), SW_HIDE);
        return;
    }
    // Centred each time it goes from hidden to shown, while a form already on screen stays where
    // the user put it. On a screen 1920 wide, a form 320 wide gets its left edge at 800.
    if (FPosition == poScreenCenter && !win::IsWindowVisible(Handle()))
        SetBounds((Screen->Width() - Width()) / 2, (Screen->Height() - Height()) / 2, Width(), Height());
    // Showing the main form brings back the application's taskbar button.
    HWND app = Application->Handle();
    if (Application->MainForm() == this && !win::IsWindowVisible(app)) win::ShowWindow(app, SW_SHOWNOACTIVATE);
    win::ShowWindow(Handle(), SW_SHOW);
}

void TCustomForm::SetPixelsPerInch(int Value) {
    if (Value < 24 || Value > 1536) throw EInvalidOperation(Format("%d is no PixelsPerInch (24..1536)", Value));
    FPixelsPerInch = Value;
    if (ComponentState().Contains(csLoading)) FPixelsPerInchRead = true;
}

void TCustomForm::ScaleContents(int M, int D) {
    if (M == D) return;
    Font()->ChangeScale(M, D);
    for (int i = ControlCount() - 1; i >= 0; --i) Controls(i)->ChangeScale(M, D);
}

// A form file's layout is in the pixels of its PixelsPerInch; shown at another DPI, the form
// takes that DPI's pixels. Its place on the screen stays as given.
void TCustomForm::ScaleLoaded() {
    if (!FPixelsPerInchRead) FPixelsPerInch = 96;
    FPixelsPerInchRead = false;
    FontsGivenAt(*this, FPixelsPerInch);
    ScaleFrom(FPixelsPerInch);
}

// The fonts of a form file are given at its PixelsPerInch, whatever the fonts were made at.
void TCustomForm::FontsGivenAt(TControl& Control, int Dpi) {
    if (!Control.ParentFont() || !Control.Parent()) Control.Font()->SetPixelsPerInch(Dpi);
    if (auto* w = dynamic_cast<TWinControl*>(&Control))
        for (int i = 0; i < w->ControlCount(); ++i) FontsGivenAt(*w->Controls(i), Dpi);
}

void TCustomForm::ScaleFrom(int DesignedAt) {
    if (DesignedAt <= 0) throw EInvalidOperation(Format("%d is no DPI", DesignedAt));
    const int dpi = FScaled ? TWinControl::Dpi() : DesignedAt;
    const int clientWidth = ClientWidth(), clientHeight = ClientHeight();
    FLayoutDpi = dpi;
    if (dpi == DesignedAt) return;
    ScaleContents(dpi, DesignedAt);
    SetClientWidth(::MulDiv(clientWidth, dpi, DesignedAt));
    SetClientHeight(::MulDiv(clientHeight, dpi, DesignedAt));
}

// Windows moved the form onto a monitor of another DPI (or the DPI changed): a scaled form
// rescales and takes the rectangle Windows suggests, which keeps it on that monitor.
void TCustomForm::DpiChanged(int NewDpi, const RECT* Suggested) {
    if (!FScaled || NewDpi <= 0) return;
    const int old = FLayoutDpi;
    FLayoutDpi = NewDpi;
    ScaleContents(NewDpi, old);
    if (Suggested)
        SetBounds(Suggested->left, Suggested->top, Suggested->right - Suggested->left,
                  Suggested->bottom - Suggested->top);
    Invalidate();
}

void TCustomForm::Loaded() {
    // Controls read as the form's own children have the form as their parent.
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* c = dynamic_cast<TControl*>(Components(i)); c && !c->Parent() && c != this) c->SetParent(this);
    ScaleLoaded();
    TWinControl::Loaded();
    if (Visible()) ApplyVisible();
}

void TCustomForm::Close() {
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) return;
    if (FModal) {
        if (FModalResult == mrNone) FModalResult = mrCancel;
        return;
    }
    if (Application->MainForm() == this) {
        if (!Application->HideInsteadOfClose()) Application->Terminate();
        return;
    }
    switch (action) {
    case caHide: Hide(); break;
    case caMinimize: win::ShowWindow(Handle(), SW_MINIMIZE); break;
    case caFree: win::PostMessageA(Handle(), WM_VCL_RELEASE, 0, 0); break;
    case caNone: break;
    }
}

TModalResult TCustomForm::ShowModal() {
    if (Visible() || FModal) throw EInvalidOperation("Cannot make a visible window modal");
    HWND active = win::GetActiveWindow();
    TModalResult result;
    {
        TModalDisabler disabler(Handle());
        FModal = true;
        FModalResult = mrNone;
        FFocusedWnd = nullptr;  // each time it is shown it starts on its first tab stop
        // As the system's dialogs end: the rest is enabled and the window that was active is
        // activated before the form hides. Hidden first, the form would leave the system no window
        // of the program to activate, and another program's window would take the keyboard.
        TScopeExit end([this, &disabler, active] {
            FModal = false;
            disabler.Restore();
            if (active && win::IsWindow(active) && win::GetActiveWindow() == Handle()) win::SetActiveWindow(active);
            Hide();
        });
        Show();
        while (FModalResult == mrNone) {
            if (Application->Terminated()) FModalResult = mrCancel;
            else Application->HandleMessage();
        }
        result = FModalResult;
    }
    if (active && win::IsWindow(active)) win::SetActiveWindow(active);
    return result;
}

void TCustomForm::SendCancelMode(TControl* Sender) {
    HWND capture = win::GetCapture();
    HWND form = Handle();
    if (!capture || (capture != form && !win::IsChild(form, capture))) return;
    // WM_CANCELMODE ends the window's own tracking (scroll bars, menus) and its capture.
    win::SendMessageA(capture, WM_CANCELMODE, 0, 0);
    if (win::GetCapture() == capture) win::ReleaseCapture();
}

// The messages the form answers itself; the rest, and those its handlers leave, go to TWinControl.
void TCustomForm::WndProc(TMessage& Message) {
    bool answered = true;
    switch (Message.Msg) {
    case WM_CLOSE: Close(); break;
    case WM_VCL_RELEASE: delete this; return;  // nothing of the form is touched after this
    case WM_SYSCOMMAND: answered = WMSysCommand(Message); break;
    case WM_DPICHANGED_MSG: WMDpiChanged(Message); break;
    case WM_ACTIVATE: answered = WMActivate(Message); break;
    default: answered = false; break;
    }
    if (!answered) TWinControl::WndProc(Message);
}

// The minimise box, the system menu: a tray icon may hide the application instead.
bool TCustomForm::WMSysCommand(const TMessage& Message) {
    return (Message.WParam & 0xFFF0) == SC_MINIMIZE && Application->MainForm() == this &&
           Application->HideInsteadOfMinimize();
}

void TCustomForm::WMDpiChanged(TMessage& Message) {
    DpiChanged(HIWORD(Message.WParam), reinterpret_cast<const RECT*>(Message.LParam));
    Message.Result = 0;
}

// A modal form's activation moves the focus within it.
bool TCustomForm::WMActivate(TMessage& Message) {
    if (!FModal) return false;
    const bool active = LOWORD(Message.WParam) != WA_INACTIVE;
    if (active && HIWORD(Message.WParam)) return false;  // a minimised form takes no focus
    TWinControl::WndProc(Message);  // the system's focus on the form, then ours
    Activated(active);
    return true;
}

// ---- TScreen

const TClassInfo& TScreen::StaticClass() {
    static const TClassInfo info = TClassBuilder<TScreen>("TScreen", TComponent::StaticClass()).Build();
    return info;
}

TCustomForm* TScreen::ActiveForm() const {
    HWND active = win::GetActiveWindow();
    if (!active) return nullptr;
    for (TCustomForm* f : FForms)
        if (f->Handle() == active || win::IsChild(f->Handle(), active)) return f;
    return nullptr;
}

TCustomForm* TScreen::Forms(int Index) const {
    // Checked while Index is still signed: as a size_t, a negative one would become a huge
    // position.
    if (Index < 0 || Index >= FormCount()) TList::Error(Index);
    return FForms[static_cast<std::size_t>(Index)];
}

// Removing a form that is not in the list does nothing.
void TScreen::RemoveForm(TCustomForm* Form) {
    std::erase(FForms, Form);
}
