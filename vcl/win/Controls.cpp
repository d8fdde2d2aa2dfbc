#include "vcl/win/Controls.h"

#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <utility>

#include "vcl/win/Application.h"
#include "vcl/win/WinApi.h"

namespace {

const bool Registered = [] {
    RegisterClass(TControl::StaticClass());
    RegisterClass(TWinControl::StaticClass());
    RegisterClass(TGraphicControl::StaticClass());
    RegisterClass(TCustomControl::StaticClass());
    RegisterClass(THintWindow::StaticClass());
    return true;
}();

// The controls behind the library's windows, for finding a drop target and reflecting
// notifications; touched on the GUI thread only.
// Made when the module loads, so it outlives the application's forms, which use it as they go.
std::map<HWND, TWinControl*> WindowControlMap;
std::map<HWND, TWinControl*>& WindowControls() { return WindowControlMap; }

struct TCursorName {
    TCursor Cursor;
    const char* Name;
    LPCSTR System;
};
const TCursorName CursorNames[] = {
    {crDefault, "crDefault", IDC_ARROW}, {crNone, "crNone", nullptr}, {crArrow, "crArrow", IDC_ARROW},
    {crCross, "crCross", IDC_CROSS}, {crIBeam, "crIBeam", IDC_IBEAM}, {crSizeNESW, "crSizeNESW", IDC_SIZENESW},
    {crSizeNS, "crSizeNS", IDC_SIZENS}, {crSizeNWSE, "crSizeNWSE", IDC_SIZENWSE}, {crSizeWE, "crSizeWE", IDC_SIZEWE},
    {crUpArrow, "crUpArrow", IDC_UPARROW}, {crHourGlass, "crHourGlass", IDC_WAIT}, {crDrag, "crDrag", IDC_ARROW},
    {crNoDrop, "crNoDrop", IDC_NO}, {crHSplit, "crHSplit", IDC_SIZEWE}, {crVSplit, "crVSplit", IDC_SIZENS},
    {crMultiDrag, "crMultiDrag", IDC_ARROW}, {crNo, "crNo", IDC_NO}, {crAppStart, "crAppStart", IDC_APPSTARTING},
    {crHelp, "crHelp", IDC_HELP}, {crHandPoint, "crHandPoint", IDC_HAND}, {crSizeAll, "crSizeAll", IDC_SIZEALL},
};

TShiftState ShiftFromKeys(WPARAM Keys) {
    TShiftState s;
    if (Keys & MK_SHIFT) s.Include(ssShift);
    if (Keys & MK_CONTROL) s.Include(ssCtrl);
    if (Keys & MK_LBUTTON) s.Include(ssLeft);
    if (Keys & MK_RBUTTON) s.Include(ssRight);
    if (Keys & MK_MBUTTON) s.Include(ssMiddle);
    if (win::GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
    return s;
}

bool IsMouseMessage(UINT Msg) { return Msg >= WM_MOUSEFIRST && Msg <= WM_MBUTTONDBLCLK; }

LPARAM PointParam(int X, int Y) { return MAKELPARAM(static_cast<WORD>(X), static_cast<WORD>(Y)); }

// ---- drag and drop: one drag at a time, on the GUI thread

struct TDragging {
    TControl* Control = nullptr;  // the dragged control
    HWND Capture = nullptr;       // the window that holds the mouse while it lasts
    POINT Start{};                // screen point where it began
    int Threshold = 0;
    bool Active = false;          // the mouse has moved far enough
    TControl* Target = nullptr;
    bool Accepted = false;
};
TDragging Drag;

// The deepest control of this library under a screen point.
TControl* FindDragTarget(POINT Screen) {
    TWinControl* win = TWinControl::FindControl(win::WindowFromPoint(Screen));
    if (!win) return nullptr;
    TControl* target = win;
    for (;;) {
        auto* host = dynamic_cast<TWinControl*>(target);
        if (!host) break;
        TPoint p = host->ScreenToClient({Screen.x, Screen.y});
        TControl* child = host->ControlAtPos(p);
        if (!child) break;
        target = child;
    }
    return target;
}

void DragTo(POINT Screen) {
    TControl* target = FindDragTarget(Screen);
    auto over = [&](TControl* c, TDragState state) {
        TPoint p = c->ScreenToClient({Screen.x, Screen.y});
        bool accept = static_cast<bool>(c->OnDragOver);
        c->DragOver(Drag.Control, p.X, p.Y, state, accept);
        return accept;
    };
    if (target != Drag.Target) {
        if (Drag.Target) over(Drag.Target, dsDragLeave);
        Drag.Target = target;
        Drag.Accepted = target && over(target, dsDragEnter);
    } else if (target) {
        Drag.Accepted = over(target, dsDragMove);
    }
    win::SetCursor(CursorHandle(Drag.Accepted ? Drag.Control->DragCursor() : crNoDrop));
}

// Ends the drag that is on, dropping on the target when it accepts and Drop asks for it.
void FinishDrag(bool Drop, POINT Screen) {
    if (!Drag.Control) return;
    TDragging ended = Drag;
    Drag = TDragging{};
    if (win::GetCapture() == ended.Capture) win::ReleaseCapture();
    TControl* target = nullptr;
    TPoint p{};
    if (ended.Active && ended.Target) {
        p = ended.Target->ScreenToClient({Screen.x, Screen.y});
        if (Drop && ended.Accepted) {
            target = ended.Target;
            target->DragDrop(ended.Control, p.X, p.Y);
        } else {
            bool accept = false;
            ended.Target->DragOver(ended.Control, p.X, p.Y, dsDragLeave, accept);
        }
    }
    ended.Control->DoEndDrag(target, p.X, p.Y);
}

// Mouse messages while a drag is pending or on; true when the message was the drag's.
bool DragMessage(TMessage& Message) {
    if (!Drag.Control || Message.Wnd != Drag.Capture) return false;
    POINT screen{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
    win::ClientToScreen(Message.Wnd, &screen);
    switch (Message.Msg) {
    case WM_MOUSEMOVE:
        if (!Drag.Active && std::abs(screen.x - Drag.Start.x) < Drag.Threshold &&
            std::abs(screen.y - Drag.Start.y) < Drag.Threshold)
            return false;  // not yet a drag: the control still hears its mouse
        Drag.Active = true;
        DragTo(screen);
        return true;
    case WM_LBUTTONUP: {
        bool active = Drag.Active;
        FinishDrag(true, screen);
        return active;  // a release before the threshold is the control's own
    }
    case WM_RBUTTONDOWN:
        FinishDrag(false, screen);
        return true;
    default:
        return false;
    }
}

// ---- the control under the mouse, told when the mouse comes and goes

struct TMouseOver {
    TControl* Control = nullptr;
    HWND Window = nullptr;
};
TMouseOver MouseOver;

} // namespace

// Reaches the protected hooks of any control.
struct TMouseTracking {
    static void Enter(TControl* C) { C->MouseEnter(); }
    static void Leave(TControl* C) { C->MouseLeave(); }
};

namespace {

void MouseOverChanged(TControl* Control, HWND Wnd) {
    if (Control == MouseOver.Control) return;
    if (TControl* old = std::exchange(MouseOver.Control, nullptr)) TMouseTracking::Leave(old);
    MouseOver = {Control, Wnd};
    if (!Control) return;
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, Wnd, 0};
    win::TrackMouseEvent(&track);  // WM_MOUSELEAVE tells when it leaves the window
    TMouseTracking::Enter(Control);
}

// ---- hints: the short hint of a control with ShowHint, shown when the mouse rests on it

constexpr UINT_PTR HintShowTimer = 0xB101, HintHideTimer = 0xB102;
constexpr UINT HintPauseMs = 500, HintPollMs = 100, HintHidePauseMs = 2500;

struct THinting {
    TControl* Control = nullptr;  // the control under the mouse that has a hint to show
    HWND Window = nullptr;        // the window whose timers run for it
    DWORD ShownAt = 0;
    THintWindow* Shown = nullptr;  // owned by the application, so it goes before the library does
};
THinting Hinting;

void HideHint() {
    if (Hinting.Window && ::IsWindow(Hinting.Window)) {
        win::KillTimer(Hinting.Window, HintShowTimer);
        win::KillTimer(Hinting.Window, HintHideTimer);
    }
    delete std::exchange(Hinting.Shown, nullptr);
}

void ForgetHint() {
    HideHint();
    Hinting.Control = nullptr;
    Hinting.Window = nullptr;
}

// The control of this library that is under the cursor now.
TControl* ControlUnderCursor() {
    POINT p{};
    win::GetCursorPos(&p);
    TControl* c = TWinControl::FindControl(win::WindowFromPoint(p));
    while (auto* w = dynamic_cast<TWinControl*>(c)) {
        TControl* child = w->ControlAtPos(w->ScreenToClient({p.x, p.y}), true);
        if (!child || dynamic_cast<TWinControl*>(child)) break;
        c = child;
    }
    return c;
}

// The mouse moved over Control in the window Wnd.
void HintMouseMove(TControl* Control, HWND Wnd) {
    if (Control == Hinting.Control) return;
    ForgetHint();
    if (!Control || !Control->ShowHint() || GetShortHint(Control->Hint()).empty()) return;
    Hinting.Control = Control;
    Hinting.Window = Wnd;
    win::SetTimer(Wnd, HintShowTimer, HintPauseMs, nullptr);
}

void HintTimer(UINT_PTR Id) {
    TControl* control = Hinting.Control;
    if (!control || ControlUnderCursor() != control) return ForgetHint();
    if (Id == HintShowTimer) {
        win::KillTimer(Hinting.Window, HintShowTimer);
        auto hint = std::make_unique<THintWindow>(Application);
        const std::string text = GetShortHint(control->Hint());
        TRect r = hint->CalcHintRect(300, text, nullptr);
        POINT p{};
        win::GetCursorPos(&p);
        const int y = p.y + win::GetSystemMetrics(SM_CYCURSOR) / 2 + 4;
        hint->ActivateHint(Bounds(p.x, y, r.Width(), r.Height()), text);
        Hinting.Shown = hint.release();
        Hinting.ShownAt = win::GetTickCount();
        win::SetTimer(Hinting.Window, HintHideTimer, HintPollMs, nullptr);
    } else if (win::GetTickCount() - Hinting.ShownAt >= HintHidePauseMs) {
        HideHint();  // shown long enough; the next control the mouse reaches may show its own
    }
}

} // namespace

namespace {
void CloseCursorHandle(HCURSOR h) { ::DestroyCursor(h); }
using unique_hcursor = win::unique_handle<HCURSOR, CloseCursorHandle>;

// The drag cursor: an arrow with a sheet below it, white with a black outline.
unique_hcursor MakeDragCursor() {
    constexpr int side = 32, stride = side / 8;
    std::vector<BYTE> andMask(side * stride, 0xFF), xorMask(side * stride, 0);
    auto put = [&](int x, int y, bool white) {
        andMask[y * stride + x / 8] &= BYTE(~(0x80 >> (x % 8)));
        if (white) xorMask[y * stride + x / 8] |= BYTE(0x80 >> (x % 8));
    };
    for (int y = 0; y <= 12; ++y)
        for (int x = 0; x <= y; ++x) put(x, y, !(x == 0 || x == y || y == 12));
    for (int y = 16; y <= 26; ++y)
        for (int x = 10; x <= 20; ++x) put(x, y, !(x == 10 || x == 20 || y == 16 || y == 26));
    return unique_hcursor(win::CreateCursor(win::LibraryInstance(), 0, 0, side, side, andMask.data(), xorMask.data()));
}
} // namespace

bool IsAccel(char Key, const std::string& Caption) {
    auto upper = [](char c) {
        return static_cast<char>(reinterpret_cast<UINT_PTR>(::CharUpperA(
            reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(static_cast<unsigned char>(c))))));
    };
    for (std::size_t i = 0; i + 1 < Caption.size(); ++i) {
        if (Caption[i] != '&') continue;
        if (Caption[i + 1] == '&') {
            ++i;
            continue;
        }
        return upper(Caption[i + 1]) == upper(Key);
    }
    return false;
}

HCURSOR CursorHandle(TCursor Cursor) {
    if (Cursor == crDrag || Cursor == crMultiDrag) {
        static const unique_hcursor drag = MakeDragCursor();
        if (drag) return drag.get();
    }
    for (const TCursorName& c : CursorNames)
        if (c.Cursor == Cursor) return c.System ? win::LoadCursorA(nullptr, c.System) : nullptr;
    return win::LoadCursorA(nullptr, IDC_ARROW);
}

bool IdentToCursor(const std::string& Ident, std::int64_t& Cursor) {
    for (const TCursorName& c : CursorNames)
        if (SameText(Ident, c.Name)) {
            Cursor = c.Cursor;
            return true;
        }
    return false;
}

bool CursorToIdent(std::int64_t Cursor, std::string& Ident) {
    for (const TCursorName& c : CursorNames)
        if (c.Cursor == Cursor) {
            Ident = c.Name;
            return true;
        }
    return false;
}

// ---- TControlCanvas

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::FreeHandle() {
    SetHandle(nullptr);
    if (FDC && FWindow) win::ReleaseDC(FWindow, FDC);
    FDC = nullptr;
    FWindow = nullptr;
    FMemoryDC.reset();
}

void TControlCanvas::CreateHandle() {
    FreeHandle();
    // Its own window, or the parent's with the origin moved onto the control.
    auto* own = dynamic_cast<TWinControl*>(&FControl);
    TWinControl* parent = FControl.Parent();
    if (own && own->HandleAllocated()) {
        FWindow = own->Handle();
    } else if (!own && parent && parent->HandleAllocated()) {
        FWindow = parent->Handle();
    }
    if (FWindow) {
        FDC = win::GetDC(FWindow);
        if (!own) win::SetViewportOrgEx(FDC, FControl.Left(), FControl.Top(), nullptr);
    } else {
        FMemoryDC.reset(win::CreateCompatibleDC(nullptr));  // measuring only
        FDC = FMemoryDC.get();
    }
    SetHandle(FDC);
}

// ---- TControl

const TClassInfo& TControl::StaticClass() {
    using C = TControl;
    static const TClassInfo info = TClassBuilder<C>("TControl", TComponent::StaticClass())
        .Integer("Left", [](const C& c) { return c.Left(); }, [](C& c, std::int64_t v) { c.SetLeft(int(v)); })
        .Integer("Top", [](const C& c) { return c.Top(); }, [](C& c, std::int64_t v) { c.SetTop(int(v)); })
        .Integer("Width", [](const C& c) { return c.Width(); }, [](C& c, std::int64_t v) { c.SetWidth(int(v)); })
        .Integer("Height", [](const C& c) { return c.Height(); }, [](C& c, std::int64_t v) { c.SetHeight(int(v)); })
        .Integer("Cursor", [](const C& c) { return c.Cursor(); }, [](C& c, std::int64_t v) { c.SetCursor(int(v)); },
                 crDefault)
        .Idents(IdentToCursor, CursorToIdent)
        .Integer("DragCursor", [](const C& c) { return c.DragCursor(); },
                 [](C& c, std::int64_t v) { c.SetDragCursor(int(v)); }, crDrag)
        .Idents(IdentToCursor, CursorToIdent)
        .Boolean("Enabled", [](const C& c) { return c.Enabled(); }, [](C& c, std::int64_t v) { c.SetEnabled(v != 0); },
                 true)
        .String("Hint", [](const C& c) { return c.Hint(); }, [](C& c, const std::string& v) { c.SetHint(v); })
        .Boolean("ShowHint", [](const C& c) { return c.ShowHint(); },
                 [](C& c, std::int64_t v) { c.SetShowHint(v != 0); }, false)
        .Build();
    return info;
}

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
    FFont.OnChange = [this](TObject*) {
        if (!FFollowingParent) FParentFont = false;
        FontChanged();
    };
}

TControl::~TControl() {
    if (Hinting.Shown == this) Hinting.Shown = nullptr;
    if (Hinting.Control == this) ForgetHint();
    if (MouseOver.Control == this) MouseOver = {};
    if (Drag.Control == this) {
        // Nobody hears of a drag whose control is going; the mouse is let go after the drag is
        // forgotten, or losing the capture would end it on the half-destroyed control.
        const HWND capture = std::exchange(Drag, TDragging{}).Capture;
        if (win::GetCapture() == capture) win::ReleaseCapture();
    }
    if (Drag.Target == this) Drag.Target = nullptr;
    FControlCanvas.reset();
    if (FParent) FParent->RemoveControl(this);
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* Value) {
    if (auto* p = dynamic_cast<TWinControl*>(Value)) SetParent(p);
}

void TControl::SetParent(TWinControl* Value) {
    if (Value == FParent) return;
    for (TWinControl* p = Value; p; p = p->Parent())
        if (p == this) throw EInvalidOperation("A control cannot be its own parent");
    if (FParent) FParent->RemoveControl(this);
    if (Value) Value->InsertControl(this);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    Invalidate();  // the old area, then the new one
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    BoundsChanged();
    Invalidate();
    if (FAlign != alNone && FParent) FParent->AlignControls();
}

void TControl::SetAlign(TAlign Value) {
    if (Value == FAlign) return;
    FAlign = Value;
    if (FParent) FParent->AlignControls();
}

void TControl::UpdateBoundsRect(const TRect& R) {
    FLeft = R.Left;
    FTop = R.Top;
    FWidth = R.Width();
    FHeight = R.Height();
}

TRect TControl::GetClientRect() const { return Rect(0, 0, FWidth, FHeight); }

TPoint TControl::ClientToScreen(TPoint P) const {
    if (auto* self = dynamic_cast<const TWinControl*>(this); self && self->HandleAllocated()) {
        POINT p{P.X, P.Y};
        win::ClientToScreen(self->Handle(), &p);
        return {p.x, p.y};
    }
    if (!FParent) return {P.X + FLeft, P.Y + FTop};
    return FParent->ClientToScreen({P.X + FLeft, P.Y + FTop});
}

TPoint TControl::ScreenToClient(TPoint P) const {
    TPoint origin = ClientToScreen({0, 0});
    return {P.X - origin.X, P.Y - origin.Y};
}

void TControl::SetVisible(bool Value) {
    if (Value == FVisible) return;
    if (!Value) Invalidate();  // a graphic control's area is painted by its parent
    FVisible = Value;
    VisibleChanged();
}

void TControl::VisibleChanged() { Invalidate(); }

bool TControl::Showing() const {
    for (const TControl* c = this; c; c = c->FParent)
        if (!c->FVisible) return false;
    return true;
}

void TControl::SetEnabled(bool Value) {
    if (Value == FEnabled) return;
    FEnabled = Value;
    EnabledChanged();
}

std::string TControl::GetText() const {
    auto* self = dynamic_cast<const TWinControl*>(this);
    if (!self || !self->HandleAllocated()) return FText;
    HWND wnd = self->Handle();
    int n = win::GetWindowTextLengthA(wnd);
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    n = win::GetWindowTextA(wnd, text.data(), n + 1);
    text.resize(static_cast<std::size_t>(std::max(n, 0)));
    return text;
}

void TControl::SetText(const std::string& Value) {
    if (Value == GetText()) return;
    FText = Value;
    TextChanged();
}

void TControl::SetColor(TColor Value) {
    FParentColor = false;
    if (Value == FColor) return;
    FColor = Value;
    ColorChanged();
}

void TControl::SetParentColor(bool Value) {
    if (Value == FParentColor) return;
    FParentColor = Value;
    if (Value) ParentColorChanged();
}

void TControl::ParentColorChanged() {
    if (!FParentColor || !FParent || FColor == FParent->Color()) return;
    FColor = FParent->Color();
    ColorChanged();
}

void TControl::SetParentFont(bool Value) {
    if (Value == FParentFont) return;
    FParentFont = Value;
    if (Value) ParentFontChanged();
}

void TControl::ParentFontChanged() {
    if (!FParentFont || !FParent) return;
    TFlagScope busy(FFollowingParent);
    FFont.Assign(FParent->Font());
}

void TControl::Invalidate() {
    if (!FParent || !FParent->HandleAllocated() || !FVisible) return;
    RECT r = ToRECT(BoundsRect());
    win::InvalidateRect(FParent->Handle(), &r, TRUE);
}

void TControl::Update() {
    if (FParent) FParent->Update();
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
    auto* self = dynamic_cast<TWinControl*>(this);
    TMessage m{Msg, WParam, LParam, 0, self && self->HandleAllocated() ? self->Handle() : nullptr};
    WndProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& Message) {
    if (IsMouseMessage(Message.Msg)) return HandleMouse(Message);
    DefaultHandler(Message);
}

void TControl::HandleMouse(TMessage& Message) {
    const int x = GET_X_LPARAM(Message.LParam), y = GET_Y_LPARAM(Message.LParam);
    TShiftState shift = ShiftFromKeys(Message.WParam);
    auto down = [&](TMouseButton b, bool twice) {
        if (twice) shift.Include(ssDouble);
        if (b == mbLeft) FClicked = true;
        MouseDown(b, shift, x, y);
    };
    auto up = [&](TMouseButton b) {
        bool clicked = b == mbLeft && FClicked;
        if (b == mbLeft) FClicked = false;
        MouseUp(b, shift, x, y);
        if (clicked && ClickOnMouseUp() && ClientRect().Contains({x, y})) Click();
    };
    switch (Message.Msg) {
    case WM_LBUTTONDOWN: down(mbLeft, false); break;
    case WM_LBUTTONDBLCLK: down(mbLeft, true); break;
    case WM_RBUTTONDOWN: down(mbRight, false); break;
    case WM_RBUTTONDBLCLK: down(mbRight, true); break;
    case WM_MBUTTONDOWN: down(mbMiddle, false); break;
    case WM_MBUTTONDBLCLK: down(mbMiddle, true); break;
    case WM_LBUTTONUP: up(mbLeft); break;
    case WM_RBUTTONUP: up(mbRight); break;
    case WM_MBUTTONUP: up(mbMiddle); break;
    case WM_MOUSEMOVE: MouseMove(shift, x, y); break;
    default: break;
    }
    DefaultHandler(Message);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    OnMouseDown(this, Button, Shift, X, Y);
}
void TControl::MouseMove(TShiftState Shift, int X, int Y) { OnMouseMove(this, Shift, X, Y); }
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    OnMouseUp(this, Button, Shift, X, Y);
}
void TControl::Click() { OnClick(this); }

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    OnDragOver(this, Source, X, Y, State, Accept);
}
void TControl::DragDrop(TObject* Source, int X, int Y) { OnDragDrop(this, Source, X, Y); }
void TControl::DoEndDrag(TObject* Target, int X, int Y) { OnEndDrag(this, Target, X, Y); }

void TControl::BeginDrag(bool Immediate, int Threshold) {
    if (Drag.Control) FinishDrag(false, {});
    // A graphic control has no window: its parent's holds the mouse for it.
    TWinControl* holder = dynamic_cast<TWinControl*>(this);
    if (!holder) holder = FParent;
    if (!holder || !holder->HandleAllocated()) throw EInvalidOperation("Cannot drag a control without a window");
    POINT start{};
    win::GetCursorPos(&start);
    if (FParent) FParent->FMouseControl = nullptr;  // the drag has the mouse now
    Drag = TDragging{};
    Drag.Control = this;
    Drag.Capture = holder->Handle();
    Drag.Start = start;
    Drag.Threshold = Threshold < 0 ? win::GetSystemMetrics(SM_CXDRAG) : Threshold;
    win::SetCapture(Drag.Capture);
    if (Immediate) {
        Drag.Active = true;
        DragTo(start);
    }
}

void TControl::EndDrag(bool Drop) {
    if (Drag.Control != this) return;
    POINT p{};
    win::GetCursorPos(&p);
    FinishDrag(Drop, p);
}

bool TControl::Dragging() const { return Drag.Control == this; }
bool TControl::AnyDragging() { return Drag.Control != nullptr; }

// ---- TWinControl

const TClassInfo& TWinControl::StaticClass() {
    using W = TWinControl;
    static const TClassInfo info =
        TClassBuilder<W>("TWinControl", TControl::StaticClass())
            .Integer("TabOrder", [](const W& w) { return w.TabOrder(); }, [](W& w, std::int64_t v) { w.SetTabOrder(int(v)); },
                     -1)
            .Boolean("TabStop", [](const W& w) { return w.TabStop(); }, [](W& w, std::int64_t v) { w.SetTabStop(v != 0); },
                     false)
            .Build();
    return info;
}

void TWinControl::SetTabOrder(int Value) {
    FTabOrder = Value;
    if (Parent()) Parent()->ApplyTabOrder();
}

void TWinControl::SetTabStop(bool Value) {
    FTabStop = Value;
    if (!HandleAllocated()) return;
    LONG style = win::GetWindowLongA(Handle(), GWL_STYLE);
    win::SetWindowLongA(Handle(), GWL_STYLE, Value ? style | WS_TABSTOP : style & ~LONG(WS_TABSTOP));
}

// The windowed children by TabOrder; those without one follow, in the order they were made.
std::vector<TWinControl*> TWinControl::ChildrenInTabOrder() const {
    std::vector<TWinControl*> order;
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c)) order.push_back(w);
    std::stable_sort(order.begin(), order.end(), [](TWinControl* a, TWinControl* b) {
        return (a->FTabOrder < 0 ? INT_MAX : a->FTabOrder) < (b->FTabOrder < 0 ? INT_MAX : b->FTabOrder);
    });
    return order;
}

// The children's windows in tab order (the system's order of siblings is what Tab follows).
void TWinControl::ApplyTabOrder() {
    if (!HandleAllocated() || ComponentState().Contains(csLoading)) return;
    HWND after = HWND_TOP;
    for (TWinControl* w : ChildrenInTabOrder()) {
        if (!w->HandleAllocated()) continue;
        win::SetWindowPos(w->Handle(), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = w->Handle();
    }
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const {
    for (TWinControl* w : ChildrenInTabOrder()) {
        List.push_back(w);
        w->GetTabOrderList(List);
    }
}

// Asks the windows, not the properties: a designer disables the windows of the form it shows.
bool TWinControl::CanFocus() const {
    if (!HandleAllocated() || !win::IsWindowVisible(FHandle.get())) return false;
    for (const TWinControl* c = this; c; c = c->Parent())
        if (!c->HandleAllocated() || !win::IsWindowEnabled(c->FHandle.get())) return false;
    return true;
}

bool TWinControl::IsTabStop() const {
    return CanFocus() && (win::GetWindowLongA(FHandle.get(), GWL_STYLE) & WS_TABSTOP);
}

bool TWinControl::DialogChar(char Key) {
    for (TControl* c : FControls)
        if (c->Visible() && c->Enabled() && c->DialogChar(Key)) return true;
    return false;
}

// A press in a window of this library, which takes no focus by itself, gives the keyboard to the
// nearest tab stop that holds the window (the strip of slots when one of its slots is pressed).
// The form itself is no stop, and a form under design takes no keyboard of its own.
void TWinControl::FocusOnPress() {
    for (TWinControl* w = this; w && w->Parent(); w = w->Parent()) {
        if (w->ComponentState().Contains(csDesigning)) return;
        if (!w->IsTabStop()) continue;
        HWND focus = ::GetFocus();
        if (focus != w->Handle() && !::IsChild(w->Handle(), focus)) w->SetFocus();
        return;
    }
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
    FBrush.SetColor(Color());
}

TWinControl::~TWinControl() {
    Destroying();
    DestroyHandle();
    // Children go with their parent, whoever owns them.
    while (!FControls.empty()) delete FControls.back();
}

TControl* TWinControl::Controls(int Index) const {
    if (Index < 0 || Index >= ControlCount()) TList::Error(Index);
    return FControls[static_cast<std::size_t>(Index)];
}

void TWinControl::InsertControl(TControl* Control) {
    FControls.push_back(Control);
    Control->FParent = this;
    Control->ParentColorChanged();
    Control->ParentFontChanged();
    if (auto* w = dynamic_cast<TWinControl*>(Control)) {
        if (HandleAllocated()) w->CreateHandle();
    } else {
        Control->Invalidate();
    }
    if (Control->Align() != alNone) AlignControls();
}

void TWinControl::RemoveControl(TControl* Control) {
    if (FMouseControl == Control) FMouseControl = nullptr;
    Control->Invalidate();
    if (auto* w = dynamic_cast<TWinControl*>(Control)) w->DestroyHandle();
    std::erase(FControls, Control);
    Control->FParent = nullptr;
}

TControl* TWinControl::ControlAtPos(TPoint P, bool AllowDisabled) const {
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        if (c->Visible() && (AllowDisabled || c->Enabled()) && c->BoundsRect().Contains(P)) return c;
    }
    return nullptr;
}

TWinControl* TWinControl::FindControl(HWND Wnd) {
    auto it = WindowControls().find(Wnd);
    return it == WindowControls().end() ? nullptr : it->second;
}

void TWinControl::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
    for (TControl* c : FControls)
        if (c->Owner() == Root) Proc(c);
}

HWND TWinControl::Handle() const {
    if (!FHandle) const_cast<TWinControl*>(this)->CreateHandle();
    return FHandle.get();
}

void TWinControl::CreateParams(TCreateParams& Params) {
    Params = TCreateParams{};
    Params.Caption = FText;
    Params.X = FLeft;
    Params.Y = FTop;
    Params.Width = FWidth;
    Params.Height = FHeight;
    if (Parent()) {
        Params.Style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        Params.WndParent = Parent()->Handle();
    } else {
        Params.Style = WS_POPUP;
    }
    if (Visible() && Parent()) Params.Style |= WS_VISIBLE;
    if (FTabStop) Params.Style |= WS_TABSTOP;
    if (!Enabled()) Params.Style |= WS_DISABLED;
}

void TWinControl::CreateWnd() {
    TCreateParams params;
    CreateParams(params);
    if ((params.Style & WS_CHILD) && !params.WndParent)
        throw EInvalidOperation(Format("Control '%s' has no parent window", Name()));
    FWindowClass = params.WindowClass;
    TFlagScope busy(FCreating);
    HWND wnd = params.WindowClass->CreateBound(params.ExStyle, params.Caption.c_str(), params.Style, params.X,
                                               params.Y, params.Width, params.Height, params.WndParent, params.Id,
                                               [this](TMessage& m) { MainWndProc(m); });
    FHandle.reset(wnd);
    WindowControls()[wnd] = this;
    if (!OwnPainted()) win::SendMessageA(wnd, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), FALSE);
    UpdateBounds();
}

void TWinControl::CreateHandle() {
    if (FHandle) return;
    CreateWnd();
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->CreateHandle();
}

void TWinControl::DestroyHandle() {
    if (!FHandle) return;
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
    if (ControlCanvas()) ControlCanvas()->FreeHandle();
    FText = GetText();  // the window's text outlives the window
    WindowControls().erase(FHandle.get());
    FHandle.reset();
}

bool TWinControl::OwnPainted() const { return !FWindowClass || FWindowClass == &win::ControlWindowClass() ||
                                             FWindowClass == &win::HintWindowClass() ||
                                             FWindowClass == &win::FormWindowClass(); }

void TWinControl::UpdateBounds() {
    if (!FHandle) return;
    RECT r{};
    win::GetWindowRect(FHandle.get(), &r);
    HWND parent = ::GetParent(FHandle.get());
    if (parent && (win::GetWindowLongA(FHandle.get(), GWL_STYLE) & WS_CHILD))
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    const bool changed = r.left != FLeft || r.top != FTop || r.right - r.left != FWidth || r.bottom - r.top != FHeight;
    UpdateBoundsRect(ToTRect(r));
    if (changed) BoundsChanged();
}

void TWinControl::AlignControls() {
    if (FAligning || ComponentState().Contains(csLoading)) return;  // Loaded aligns once all is read
    TFlagScope busy(FAligning);
    TRect area = GetClientRect();
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* c : FControls) {
            if (c->Align() != a || !c->Visible()) continue;
            switch (a) {
            case alTop:
                c->SetBounds(area.Left, area.Top, area.Width(), c->Height());
                area.Top += c->Height();
                break;
            case alBottom:
                c->SetBounds(area.Left, area.Bottom - c->Height(), area.Width(), c->Height());
                area.Bottom -= c->Height();
                break;
            case alLeft:
                c->SetBounds(area.Left, area.Top, c->Width(), area.Height());
                area.Left += c->Width();
                break;
            case alRight:
                c->SetBounds(area.Right - c->Width(), area.Top, c->Width(), area.Height());
                area.Right -= c->Width();
                break;
            case alClient: c->SetBoundsRect(area); break;
            case alNone: break;
            }
        }
    }
}

void TWinControl::Loaded() {
    TControl::Loaded();
    AlignControls();
    ApplyTabOrder();
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (!FHandle) return TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    win::SetWindowPos(FHandle.get(), nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateBounds();
}

void TWinControl::BoundsChanged() { AlignControls(); }

TRect TWinControl::GetClientRect() const {
    if (!FHandle) return TControl::GetClientRect();
    RECT r{};
    win::GetClientRect(FHandle.get(), &r);
    return ToTRect(r);
}

void TWinControl::Invalidate() {
    if (FHandle) win::InvalidateRect(FHandle.get(), nullptr, TRUE);
}

void TWinControl::Update() {
    if (FHandle) win::UpdateWindow(FHandle.get());
}

void TWinControl::SetFocus() { ::SetFocus(Handle()); }

bool TWinControl::DialogKey(WORD Key) { return Parent() && Parent()->DialogKey(Key); }
bool TWinControl::Focused() const { return FHandle && ::GetFocus() == FHandle.get(); }

void TWinControl::TextChanged() {
    if (FHandle) win::SetWindowTextA(FHandle.get(), FText.c_str());
}

void TWinControl::ColorChanged() {
    FBrush.SetColor(Color());
    TControl::ColorChanged();
    for (TControl* c : FControls) c->ParentColorChanged();
}

void TWinControl::FontChanged() {
    if (FHandle && !OwnPainted())
        win::SendMessageA(FHandle.get(), WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), TRUE);
    TControl::FontChanged();
    for (TControl* c : FControls) c->ParentFontChanged();
}

void TWinControl::VisibleChanged() {
    if (FHandle) win::ShowWindow(FHandle.get(), Visible() ? SW_SHOWNA : SW_HIDE);
}

void TWinControl::EnabledChanged() {
    if (FHandle) win::EnableWindow(FHandle.get(), Enabled());
    TControl::EnabledChanged();
}

void TWinControl::MainWndProc(TMessage& Message) {
    const bool releasing = Message.Msg == WM_VCL_RELEASE;  // a released form frees itself on it
    WndProc(Message);
    if (releasing) return;
    if (ControlCanvas() && Message.Msg != WM_PAINT) ControlCanvas()->FreeHandle();
}

void TWinControl::DefaultHandler(TMessage& Message) {
    if (!FWindowClass || !Message.Wnd) {
        Message.Result = 0;
        return;
    }
    Message.Result = FWindowClass->DefaultProc(Message.Wnd, Message.Msg, Message.WParam, Message.LParam);
}

// Mouse messages over a graphic child go to the child, in its coordinates; the child keeps the
// mouse from the press to the release.
bool TWinControl::RouteMouseToChild(TMessage& Message) {
    TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
    TControl* child = FMouseControl;
    if (!child) {
        TControl* hit = ControlAtPos(p);
        if (hit && !dynamic_cast<TWinControl*>(hit)) child = hit;
    }
    if (!child) return false;
    const bool press = Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_RBUTTONDOWN ||
                       Message.Msg == WM_MBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK;
    const bool release = Message.Msg == WM_LBUTTONUP || Message.Msg == WM_RBUTTONUP || Message.Msg == WM_MBUTTONUP;
    if (press && !FMouseControl) {
        FMouseControl = child;
        win::SetCapture(Message.Wnd);
    }
    TMessage m = Message;
    m.LParam = PointParam(p.X - child->Left(), p.Y - child->Top());
    child->HandleMouse(m);
    if (release && FMouseControl == child && !(Message.WParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) {
        FMouseControl = nullptr;
        if (win::GetCapture() == Message.Wnd && !Drag.Control) win::ReleaseCapture();
    }
    return true;
}

void TWinControl::PaintControls(HDC DC) {
    for (TControl* c : FControls) {
        auto* g = dynamic_cast<TGraphicControl*>(c);
        if (!g || !g->Visible()) continue;
        const int saved = ::SaveDC(DC);
        win::SetViewportOrgEx(DC, g->Left(), g->Top(), nullptr);
        win::IntersectClipRect(DC, 0, 0, g->Width(), g->Height());
        TControlCanvas* canvas = g->ControlCanvas();
        canvas->FreeHandle();
        canvas->SetHandle(DC);
        try {
            g->Paint();
        } catch (...) {
            canvas->SetHandle(nullptr);
            ::RestoreDC(DC, saved);
            throw;
        }
        canvas->SetHandle(nullptr);
        ::RestoreDC(DC, saved);
    }
}

void TWinControl::PaintHandler() {
    PAINTSTRUCT ps{};
    HWND wnd = FHandle ? FHandle.get() : nullptr;
    HDC dc = win::BeginPaint(wnd, &ps);
    struct TEnd {
        HWND Wnd;
        PAINTSTRUCT* PS;
        ~TEnd() { win::EndPaint(Wnd, PS); }
    } end{wnd, &ps};
    PaintWindow(dc);
    PaintControls(dc);
}

void TWinControl::WndProc(TMessage& Message) {
    if (!FHandle && !Message.Wnd) return DefaultHandler(Message);
    switch (Message.Msg) {
    case WM_NCCREATE:
        break;
    case WM_WINDOWPOSCHANGED:
        if (!FCreating) UpdateBounds();
        break;
    case WM_SIZE:
        if (!FCreating) AlignControls();  // the client area can change with the frame alone
        break;
    case WM_ERASEBKGND:
        if (!OwnPainted()) break;
        {
            RECT r{};
            win::GetClientRect(Message.Wnd, &r);
            win::FillRect(reinterpret_cast<HDC>(Message.WParam), &r, FBrush.Handle());
            Message.Result = 1;
        }
        return;
    case WM_PAINT:
        if (!OwnPainted() || !FHandle) break;
        PaintHandler();
        return;
    case WM_NCHITTEST:
        // A control on a form under design takes no mouse input of its own: Windows hands the
        // press to the window below, up to the form, whose designer picks the control.
        if (IsDesigning() && FParent) {
            Message.Result = HTTRANSPARENT;
            return;
        }
        break;
    case WM_SETFOCUS:
        // Nor the keyboard: it stays with the form under design.
        if (IsDesigning() && FParent) {
            if (HWND form = ::GetAncestor(Message.Wnd, GA_ROOT); form && form != Message.Wnd) ::SetFocus(form);
            Message.Result = 0;
            return;
        }
        break;
    case WM_SETCURSOR:
        if (LOWORD(Message.LParam) == HTCLIENT && reinterpret_cast<HWND>(Message.WParam) == Message.Wnd) {
            POINT p{};
            win::GetCursorPos(&p);
            TPoint client = ScreenToClient({p.x, p.y});
            TControl* hit = ControlAtPos(client);
            TCursor cursor = hit && !dynamic_cast<TWinControl*>(hit) ? hit->Cursor() : Cursor();
            if (cursor != crDefault) {
                win::SetCursor(CursorHandle(cursor));
                Message.Result = 1;
                return;
            }
        }
        break;
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSCROLLBAR:
        // Handed back to the child control that sent it, so each control handles its own.
        if (auto child = reinterpret_cast<HWND>(Message.LParam)) {
            if (TWinControl* c = FindControl(child); c && c != this) {
                Message.Result = c->Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
                return;
            }
        }
        break;
    case WM_NOTIFY:
        if (auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam)) {
            if (TWinControl* c = FindControl(hdr->hwndFrom); c && c != this) {
                Message.Result = c->Perform(CN_NOTIFY, Message.WParam, Message.LParam);
                return;
            }
        }
        break;
    case WM_KEYDOWN: {
        // Esc cancels a drag before it means anything to the control or the dialog.
        if (Message.WParam == VK_ESCAPE && Drag.Control) {
            FinishDrag(false, {});
            return;
        }
        WORD key = static_cast<WORD>(Message.WParam);
        KeyDown(key);
        if (key == 0) return;
        // Sent straight to the window, past the message loop's dialog keys.
        if ((key == VK_RETURN || key == VK_ESCAPE) && DialogKey(key)) return;
        break;
    }
    case WM_CANCELMODE:
        if (Drag.Control && Drag.Capture == Message.Wnd) FinishDrag(false, {});
        FMouseControl = nullptr;
        break;
    case WM_CAPTURECHANGED:
        // Another window took the mouse: the drag cannot go on without it.
        if (Drag.Control && Drag.Capture == Message.Wnd && reinterpret_cast<HWND>(Message.LParam) != Message.Wnd)
            FinishDrag(false, {});
        break;
    case WM_NCDESTROY:
        // The system destroyed the window (with its parent): the owner lets go of the handle.
        if (Hinting.Window == Message.Wnd) ForgetHint();
        if (MouseOver.Window == Message.Wnd) MouseOver = {};
        WindowControls().erase(Message.Wnd);
        if (FHandle.get() == Message.Wnd) {
            FText = GetText();
            FHandle.release();
        }
        break;
    case WM_MOUSELEAVE:
        if (MouseOver.Window == Message.Wnd) MouseOverChanged(nullptr, nullptr);
        break;
    case WM_TIMER:
        if (Message.WParam == HintShowTimer || Message.WParam == HintHideTimer) {
            HintTimer(Message.WParam);
            return;
        }
        break;
    default:
        if (IsMouseMessage(Message.Msg)) {
            if (dynamic_cast<THintWindow*>(this)) {
                // A hint window shows hints; it has none of its own.
            } else if (Message.Msg == WM_MOUSEMOVE) {
                TControl* hit = ControlAtPos({GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)}, true);
                if (!hit || dynamic_cast<TWinControl*>(hit)) hit = this;
                MouseOverChanged(hit, Message.Wnd);
                HintMouseMove(hit, Message.Wnd);
            } else {
                HideHint();  // a click ends the hint
            }
            if (Message.Msg == WM_LBUTTONDOWN && OwnPainted()) FocusOnPress();
            if (DragMessage(Message)) return;
            if (RouteMouseToChild(Message)) return;
            return HandleMouse(Message);
        }
        break;
    }
    DefaultHandler(Message);
}

// ---- TGraphicControl, TCustomControl

const TClassInfo& TGraphicControl::StaticClass() {
    static const TClassInfo info = TClassBuilder<TGraphicControl>("TGraphicControl", TControl::StaticClass()).Build();
    return info;
}

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {
    SetControlCanvas(std::make_unique<TControlCanvas>(*this));
}

const TClassInfo& TCustomControl::StaticClass() {
    static const TClassInfo info = TClassBuilder<TCustomControl>("TCustomControl", TWinControl::StaticClass()).Build();
    return info;
}

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {
    SetControlCanvas(std::make_unique<TControlCanvas>(*this));
}

void TCustomControl::PaintWindow(HDC DC) {
    TControlCanvas* canvas = ControlCanvas();
    canvas->FreeHandle();
    canvas->SetHandle(DC);
    struct TRelease {
        TControlCanvas* Canvas;
        ~TRelease() { Canvas->SetHandle(nullptr); }
    } release{canvas};
    canvas->Font()->Assign(Font());
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    Paint();
}

// ---- THintWindow

const TClassInfo& THintWindow::StaticClass() {
    static const TClassInfo info = TClassBuilder<THintWindow>("THintWindow", TCustomControl::StaticClass()).Build();
    return info;
}

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
    SetVisible(false);
    SetColor(clInfoBk);
    SetParentFont(false);
    Canvas()->Font()->Assign(Font());
}

void THintWindow::CreateParams(TCreateParams& Params) {
    TCustomControl::CreateParams(Params);
    Params.Style = WS_POPUP | WS_BORDER;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    // Owned by the application's window, so that no taskbar gives the hint a button of its own.
    Params.WndParent = Application->Handle();
    Params.WindowClass = &win::HintWindowClass();
}

TRect THintWindow::CalcHintRect(int MaxWidth, const std::string& HintText, void*) {
    TRect r = Rect(0, 0, MaxWidth, 0);
    Canvas()->Font()->Assign(Font());
    Canvas()->DrawText(HintText, r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX |
                                        DrawTextBiDiModeFlagsReadingOnly());
    r.Right += 6;
    r.Bottom += 2;
    return r;
}

void THintWindow::ActivateHint(const TRect& Rect, const std::string& HintText) {
    SetText(HintText);
    UpdateBoundsRect(Rect);
    win::SetWindowPos(Handle(), HWND_TOPMOST, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(),
                      SWP_SHOWWINDOW | SWP_NOACTIVATE);
    UpdateBounds();
    SetVisible(true);
    Invalidate();
}

void THintWindow::ActivateHintData(const TRect& Rect, const std::string& HintText, void*) {
    ActivateHint(Rect, HintText);
}

void THintWindow::Paint() {
    TRect r = ClientRect();
    r.Left += 2;
    r.Top += 2;
    Canvas()->Font()->SetColor(clInfoText);
    Canvas()->Brush()->SetStyle(bsClear);
    Canvas()->DrawText(GetText(), r, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK | DrawTextBiDiModeFlagsReadingOnly());
}
