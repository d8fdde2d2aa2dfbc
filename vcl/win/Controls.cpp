#include "vcl/win/Controls.h"

#include <windowsx.h>

#include <algorithm>

#include "vcl/win/DragDrop.h"
#include "vcl/win/PointerTracking.h"
#include "vcl/win/StoredUnits.h"
#include "vcl/win/WinApi.h"

namespace {

const bool Registered = [] {
    RegisterClass(TControl::StaticClass());
    RegisterClass(TWinControl::StaticClass());
    RegisterClass(TGraphicControl::StaticClass());
    RegisterClass(TCustomControl::StaticClass());
    return true;
}();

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

// ---- TControlCanvas

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::FreeHandle() {
    SetHandle(nullptr);  // restores the DC before it goes back
    FWindowDC.reset();
    FMemoryDC.reset();
}

void TControlCanvas::CreateHandle() {
    FreeHandle();
    // Its own window, or the parent's with the origin moved onto the control.
    auto* own = dynamic_cast<TWinControl*>(&FControl);
    TWinControl* parent = FControl.Parent();
    if (own && own->HandleAllocated()) {
        FWindowDC = win::unique_hdc_window::Client(own->Handle());
    } else if (!own && parent && parent->HandleAllocated()) {
        FWindowDC = win::unique_hdc_window::Client(parent->Handle());
        win::SetViewportOrgEx(FWindowDC.get(), FControl.Left(), FControl.Top(), nullptr);
    } else {
        FMemoryDC.reset(win::CreateCompatibleDC(nullptr));  // measuring only
    }
    SetHandle(FMemoryDC ? FMemoryDC.get() : FWindowDC.get());
}

TControlCanvas::TBorrowedDC::TBorrowedDC(TControlCanvas& Canvas, HDC DC) : FCanvas(Canvas) {
    FCanvas.FreeHandle();
    FCanvas.SetHandle(DC);
}

// ---- TControl

const TClassInfo& TControl::StaticClass() {
    using C = TControl;
    static const TClassInfo info = TClassBuilder<C>("TControl", TComponent::StaticClass())
        .Integer("Left", [](const C& c) { return StoredBounds(c).Left; }, [](C& c, std::int64_t v) { c.SetLeft(int(v)); })
        .Integer("Top", [](const C& c) { return StoredBounds(c).Top; }, [](C& c, std::int64_t v) { c.SetTop(int(v)); })
        .Integer("Width", [](const C& c) { return StoredBounds(c).Width(); },
                 [](C& c, std::int64_t v) { c.SetWidth(int(v)); })
        .Integer("Height", [](const C& c) { return StoredBounds(c).Height(); },
                 [](C& c, std::int64_t v) { c.SetHeight(int(v)); })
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
    ForgetPointerControl(this);
    ForgetDragOf(this);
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

// A window of this library's own class changes its text only through WM_SETTEXT, which keeps
// FText: asking the window is a trip to the window server under Wine, and a panel's paint asks.
// A system control's text is its own (the user types into an edit).
std::string TControl::GetText() const {
    auto* self = dynamic_cast<const TWinControl*>(this);
    if (!self || !self->HandleAllocated() || self->OwnPainted()) return FText;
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

int TControl::Dpi() const { return FParent ? FParent->Dpi() : int(win::GetDpiForSystem()); }

void TControl::ChangeScale(int M, int D) {
    if (M == D) return;
    SetBounds(::MulDiv(FLeft, M, D), ::MulDiv(FTop, M, D), ::MulDiv(FWidth, M, D), ::MulDiv(FHeight, M, D));
    // A font that follows the parent's is scaled with it there.
    if (!FParentFont) FFont.ChangeScale(M, D);
}

void TControl::Invalidate() {
    if (!FParent || !FParent->HandleAllocated() || !FVisible) return;
    RECT r = ToRECT(BoundsRect());
    FParent->InvalidateArea(&r);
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



TRect StoredBounds(const TControl& Control) {
    const TStoredUnits* units = CurrentStoredUnits();
    if (!units) return Control.BoundsRect();
    if (&Control == units->Root) return units->RootBounds;
    return Bounds(StoredLength(Control.Left()), StoredLength(Control.Top()), StoredLength(Control.Width()),
                  StoredLength(Control.Height()));
}
