#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <utility>

#include "vcl/ScopeExit.h"
#include "vcl/win/WinControl.h"
#include "vcl/win/DragDrop.h"
#include "vcl/win/GuiState.h"
#include "vcl/win/Handles.h"
#include "vcl/win/PointerTracking.h"
#include "vcl/win/WinApi.h"

namespace {
LPARAM PointParam(int X, int Y) { return MAKELPARAM(static_cast<WORD>(X), static_cast<WORD>(Y)); }
TPoint PointOf(LPARAM LParam) { return {GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)}; }

HWND NotifySender(LPARAM LParam) {
    const auto* header = reinterpret_cast<const NMHDR*>(LParam);
    return header ? header->hwndFrom : nullptr;
}
} // namespace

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
        HWND focus = win::GetFocus();
        if (focus != w->Handle() && !win::IsChild(w->Handle(), focus)) w->SetFocus();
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
    return GuiState().Windows.Find(Wnd);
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
    GuiState().Windows.Add(wnd, this);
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
    GuiState().Windows.Remove(FHandle.get());
    FHandle.reset();
}

bool TWinControl::OwnPainted() const { return !FWindowClass || FWindowClass == &win::ControlWindowClass() ||
                                             FWindowClass == &win::HintWindowClass() ||
                                             FWindowClass == &win::FormWindowClass(); }

void TWinControl::UpdateBounds() {
    if (!FHandle) return;
    RECT r{};
    win::GetWindowRect(FHandle.get(), &r);
    HWND parent = win::GetParent(FHandle.get());
    if (parent && (win::GetWindowLongA(FHandle.get(), GWL_STYLE) & WS_CHILD))
        win::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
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

int TWinControl::Dpi() const {
    if (Parent() || !FHandle) return TControl::Dpi();
    const UINT dpi = win::GetDpiForWindow(FHandle.get());
    return dpi ? int(dpi) : TControl::Dpi();
}

void TWinControl::ChangeScale(int M, int D) {
    if (M == D) return;
    TControl::ChangeScale(M, D);
    for (TControl* c : std::vector<TControl*>(FControls)) c->ChangeScale(M, D);
}

TRect TWinControl::GetClientRect() const {
    if (!FHandle) return TControl::GetClientRect();
    RECT r{};
    win::GetClientRect(FHandle.get(), &r);
    return ToTRect(r);
}

void TWinControl::Invalidate() { InvalidateArea(nullptr); }

void TWinControl::InvalidateArea(const RECT* Area) {
    if (!FHandle) return;
    if (FPaintAtOnce == 0) {
        win::InvalidateRect(FHandle.get(), Area, TRUE);
        return;
    }
    // The whole client, without asking Windows for its size: the DC clips it.
    const RECT area = Area ? *Area : RECT{0, 0, SHRT_MAX, SHRT_MAX};
    if (!FAreaKept) FKeptArea = area;
    else ::UnionRect(&FKeptArea, &FKeptArea, &area);
    FAreaKept = true;
}

TWinControl::TPaintAtOnce::TPaintAtOnce(TWinControl& Control) : FControl(Control) { ++FControl.FPaintAtOnce; }

// A paint that fails leaves its area to the WM_PAINT round, which reports the fault the usual way.
TWinControl::TPaintAtOnce::~TPaintAtOnce() {
    if (--FControl.FPaintAtOnce > 0 || !std::exchange(FControl.FAreaKept, false)) return;
    try {
        FControl.PaintKeptArea();
    } catch (...) {
        if (FControl.FHandle) win::InvalidateRect(FControl.FHandle.get(), &FControl.FKeptArea, TRUE);
    }
}

// Drawn as a WM_PAINT would draw it: the background, the window's own paint, its graphic children.
// A window that is hidden or covered draws nothing there, and Windows asks for its paint once it
// shows.
void TWinControl::PaintKeptArea() {
    if (!FHandle) return;
    if (!OwnPainted()) {
        win::InvalidateRect(FHandle.get(), &FKeptArea, TRUE);
        return;
    }
    auto dc = win::unique_hdc_window::Client(FHandle.get());
    if (!dc) throw EOutOfResources("Cannot get a device context to paint in");
    // A clip that holds the whole window would only cost the call.
    const RECT window{0, 0, Width(), Height()};
    RECT covered{};
    if (!::IntersectRect(&covered, &window, &FKeptArea) || !::EqualRect(&covered, &window))
        win::IntersectClipRect(dc.get(), FKeptArea.left, FKeptArea.top, FKeptArea.right, FKeptArea.bottom);
    win::FillRect(dc.get(), &FKeptArea, FBrush.Handle());
    PaintWindow(dc.get());
    PaintControls(dc.get());
}

void TWinControl::Update() {
    if (FHandle) win::UpdateWindow(FHandle.get());
}

void TWinControl::SetFocus() { win::SetFocus(Handle()); }

bool TWinControl::DialogKey(WORD Key) { return Parent() && Parent()->DialogKey(Key); }
// From the focus messages the window got: asking Windows (GetFocus) is a trip to the window
// server under Wine, and a control's paint asks every time.
bool TWinControl::Focused() const { return FHandle && FHasFocus; }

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
    const TPoint p = PointOf(Message.LParam);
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
        if (win::GetCapture() == Message.Wnd && !AnyDragging()) win::ReleaseCapture();
    }
    return true;
}

void TWinControl::PaintControls(HDC DC) {
    RECT clip{};
    const bool clipped = win::GetClipBox(DC, &clip) != ERROR;
    for (TControl* c : FControls) {
        auto* g = dynamic_cast<TGraphicControl*>(c);
        if (!g || !g->Visible()) continue;
        const RECT bounds = ToRECT(g->BoundsRect());
        RECT shown{};
        if (clipped && !::IntersectRect(&shown, &bounds, &clip)) continue;  // nothing of it to paint
        if (g->PaintsInside()) {
            POINT origin{};
            win::SetViewportOrgEx(DC, g->Left(), g->Top(), &origin);
            TScopeExit back([&] { win::SetViewportOrgEx(DC, origin.x, origin.y, nullptr); });
            TControlCanvas::TBorrowedDC lent(*g->ControlCanvas(), DC);
            g->Paint();
            continue;
        }
        const int saved = win::SaveDC(DC);
        TScopeExit restore([&] { win::RestoreDC(DC, saved); });
        win::SetViewportOrgEx(DC, g->Left(), g->Top(), nullptr);
        win::IntersectClipRect(DC, 0, 0, g->Width(), g->Height());
        TControlCanvas::TBorrowedDC lent(*g->ControlCanvas(), DC);
        g->Paint();
    }
}

void TWinControl::PaintHandler() {
    win::unique_hdc_paint paint(FHandle ? FHandle.get() : nullptr);
    PaintWindow(paint.get());
    PaintControls(paint.get());
}

// The messages a window of this library handles itself; each handler below does one job.
void TWinControl::WndProc(TMessage& Message) {
    if (!FHandle && !Message.Wnd) return DefaultHandler(Message);
    bool answered = false;
    switch (Message.Msg) {
    case WM_WINDOWPOSCHANGED: WMWindowPosChanged(); break;
    case WM_SIZE: WMSize(); break;
    case WM_ERASEBKGND: answered = WMEraseBkgnd(Message); break;
    case WM_PAINT: answered = WMPaint(); break;
    case WM_NCHITTEST: answered = WMNCHitTest(Message); break;
    case WM_SETFOCUS: answered = WMSetFocus(Message); break;
    case WM_KILLFOCUS: WMKillFocus(); break;
    case WM_SETCURSOR: answered = WMSetCursor(Message); break;
    case WM_SETTEXT: answered = WMSetText(Message); break;
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSCROLLBAR: answered = ReflectToChild(Message, reinterpret_cast<HWND>(Message.LParam)); break;
    case WM_NOTIFY: answered = ReflectToChild(Message, NotifySender(Message.LParam)); break;
    case WM_KEYDOWN: answered = WMKeyDown(Message); break;
    case WM_CANCELMODE: WMCancelMode(Message); break;
    case WM_CAPTURECHANGED: WMCaptureChanged(Message); break;
    case WM_NCDESTROY: WMNCDestroy(Message); break;
    case WM_MOUSELEAVE: PointerLeftWindow(Message.Wnd); break;
    case WM_TIMER: answered = HintTimerMessage(Message.WParam); break;
    default: answered = IsMouseMessage(Message.Msg) && WMMouse(Message); break;
    }
    if (!answered) DefaultHandler(Message);
}

void TWinControl::WMWindowPosChanged() {
    if (!FCreating) UpdateBounds();
}

void TWinControl::WMSize() {
    if (!FCreating) AlignControls();  // the client area can change with the frame alone
}

bool TWinControl::WMEraseBkgnd(TMessage& Message) {
    if (!OwnPainted()) return false;
    RECT r{};
    win::GetClientRect(Message.Wnd, &r);
    win::FillRect(reinterpret_cast<HDC>(Message.WParam), &r, FBrush.Handle());
    Message.Result = 1;
    return true;
}

bool TWinControl::WMPaint() {
    if (!OwnPainted() || !FHandle) return false;
    PaintHandler();
    return true;
}

// A control on a form under design takes no mouse input of its own: Windows hands the press to
// the window below, up to the form, whose designer picks the control.
bool TWinControl::WMNCHitTest(TMessage& Message) {
    if (!IsDesigning() || !FParent) return false;
    Message.Result = HTTRANSPARENT;
    return true;
}

// The window has the focus; at design time the keyboard stays with the form under design.
bool TWinControl::WMSetFocus(TMessage& Message) {
    FHasFocus = true;
    if (!IsDesigning() || !FParent) return false;
    if (HWND form = win::GetAncestor(Message.Wnd, GA_ROOT); form && form != Message.Wnd) win::SetFocus(form);
    Message.Result = 0;
    return true;
}

void TWinControl::WMKillFocus() { FHasFocus = false; }

// The cursor of the graphic child under the mouse, or the control's own; crDefault leaves it
// to the window class.
bool TWinControl::WMSetCursor(TMessage& Message) {
    if (LOWORD(Message.LParam) != HTCLIENT || reinterpret_cast<HWND>(Message.WParam) != Message.Wnd) return false;
    POINT p{};
    win::GetCursorPos(&p);
    TControl* hit = ControlAtPos(ScreenToClient({p.x, p.y}));
    const TCursor cursor = hit && !dynamic_cast<TWinControl*>(hit) ? hit->Cursor() : Cursor();
    if (cursor == crDefault) return false;
    win::SetCursor(CursorHandle(cursor));
    Message.Result = 1;
    return true;
}

// The text the window now holds, also when someone else set it, is the control's. Always answered:
// the default handler has set it already.
bool TWinControl::WMSetText(TMessage& Message) {
    DefaultHandler(Message);
    if (Message.Result) FText = Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "";
    return true;
}

// A notification is handed back to the child control that sent it, so each control handles its own.
bool TWinControl::ReflectToChild(TMessage& Message, HWND Child) {
    TWinControl* c = Child ? FindControl(Child) : nullptr;
    if (!c || c == this) return false;
    Message.Result = c->Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
    return true;
}

bool TWinControl::WMKeyDown(TMessage& Message) {
    // Esc cancels a drag before it means anything to the control or the dialog.
    if (Message.WParam == VK_ESCAPE && CancelDrag()) return true;
    WORD key = static_cast<WORD>(Message.WParam);
    KeyDown(key);
    if (key == 0) return true;
    // Sent straight to the window, past the message loop's dialog keys.
    return (key == VK_RETURN || key == VK_ESCAPE) && DialogKey(key);
}

void TWinControl::WMCancelMode(TMessage& Message) {
    CancelDragHeldBy(Message.Wnd);
    FMouseControl = nullptr;
}

// Another window took the mouse: the drag cannot go on without it.
void TWinControl::WMCaptureChanged(TMessage& Message) {
    if (reinterpret_cast<HWND>(Message.LParam) != Message.Wnd) CancelDragHeldBy(Message.Wnd);
}

// The system destroyed the window (with its parent): the owner lets go of the handle.
void TWinControl::WMNCDestroy(TMessage& Message) {
    ForgetPointerWindow(Message.Wnd);
    GuiState().Windows.Remove(Message.Wnd);
    if (FHandle.get() != Message.Wnd) return;
    FText = GetText();
    FHasFocus = false;
    FHandle.release();
}

bool TWinControl::WMMouse(TMessage& Message) {
    if (TracksPointer() && Message.Msg == WM_MOUSEMOVE) {
        TControl* hit = ControlAtPos(PointOf(Message.LParam), true);
        PointerMovedOver(hit && !dynamic_cast<TWinControl*>(hit) ? hit : this, Message.Wnd);
    } else if (TracksPointer()) {
        HideHint();  // a click ends the hint
    }
    if (Message.Msg == WM_LBUTTONDOWN && OwnPainted()) FocusOnPress();
    if (DragMouseMessage(Message) || RouteMouseToChild(Message)) return true;
    HandleMouse(Message);
    return true;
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

// The canvas takes the control's font and colour before it takes the DC, so it selects them once.
void TCustomControl::PaintWindow(HDC DC) {
    TControlCanvas* canvas = ControlCanvas();
    canvas->FreeHandle();
    canvas->Font()->Assign(Font());
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    TControlCanvas::TBorrowedDC lent(*canvas, DC);
    Paint();
}

