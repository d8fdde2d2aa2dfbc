/*
 * Implements a picture control, a bevelled panel and a timer component, each publishing its
 * properties through a class entry that is registered at start-up. The image and the panel share
 * one pattern: setters store a value and invalidate, and Paint works everything out afresh from
 * the fields. The image also listens to its picture, so a change there repaints it. The timer has
 * no drawing; its setters lead to UpdateTimer, which brings the system timer in line with the
 * fields, and its hidden window's WM_TIMER messages lead to Timer().
 */
#include "vcl/win/ExtCtrls.h"

#include <algorithm>

#include "vcl/win/Handles.h"
#include "vcl/win/WinApi.h"

// ---- TImage

const TClassInfo& TImage::StaticClass() {
    using I = TImage;
    static const TClassInfo info = [] {
        TClassBuilder<I> b("TImage", TGraphicControl::StaticClass());
        b.Creatable()
            .Boolean("Center", [](const I& i) { return i.Center(); }, [](I& i, std::int64_t v) { i.SetCenter(v != 0); },
                     false)
            .Object("Picture", TPicture::StaticClass(), [](const I& i) { return const_cast<TPicture*>(i.Picture()); })
            .Boolean("Stretch", [](const I& i) { return i.Stretch(); },
                     [](I& i, std::int64_t v) { i.SetStretch(v != 0); }, false)
            .Boolean("Transparent", [](const I& i) { return i.Transparent(); },
                     [](I& i, std::int64_t v) { i.SetTransparent(v != 0); }, false);
        publish::Visible(b, true);
        publish::MouseEvents(b);
        return b.Build();
    }();
    return info;
}

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>()) {
    SetBounds(0, 0, 105, 105);
    // The handler captures this, so it must not outlive the control; the destructor clears it
    // before FPicture is destroyed.
    FPicture->OnChange = [this](TObject*) { PictureChanged(); };
}

TImage::~TImage() { FPicture->OnChange.Clear(); }

void TImage::PictureChanged() {
    // A new bitmap takes the image's transparency; the check keeps the change from repeating.
    if (auto* bitmap = dynamic_cast<TBitmap*>(FPicture->Graphic()); bitmap && bitmap->Transparent() != FTransparent)
        bitmap->SetTransparent(FTransparent);
    Invalidate();
}

void TImage::SetTransparent(bool Value) {
    if (Value == FTransparent) return;
    FTransparent = Value;
    // PictureChanged hands the new flag to a bitmap and repaints; for other graphics it just
    // repaints.
    PictureChanged();
}

void TImage::SetCenter(bool Value) {
    if (Value == FCenter) return;
    FCenter = Value;
    Invalidate();
}

void TImage::SetStretch(bool Value) {
    if (Value == FStretch) return;
    FStretch = Value;
    Invalidate();
}

void TImage::Paint() {
    TGraphic* graphic = FPicture->Graphic();
    if (!graphic || graphic->Empty()) return;
    Canvas()->StretchDraw(PictureRect(), graphic);
}

TRect TImage::PictureRect() const {
    if (FStretch) return ClientRect();
    // An icon of several images shows the one that suits the control's size, not its first one.
    SIZE size{FPicture->Width(), FPicture->Height()};
    // The size chosen here is also the one centred below, so an icon is placed by the image that
    // is drawn.
    if (auto* icon = dynamic_cast<const TIcon*>(FPicture->Graphic())) size = IconSizeFor(*icon, Width(), Height());
    // A centred picture wider than the control gets a negative x: 205 pixels in a width of 105
    // start at -50, and PaintsInside then answers false.
    const int x = FCenter ? (Width() - size.cx) / 2 : 0, y = FCenter ? (Height() - size.cy) / 2 : 0;
    return Bounds(x, y, size.cx, size.cy);
}

// A picture larger than the control is cut at its bounds by the parent's clip.
bool TImage::PaintsInside() const {
    const TGraphic* graphic = FPicture->Graphic();
    // Paint draws nothing in this case, so nothing can fall outside the control.
    if (!graphic || graphic->Empty()) return true;
    const TRect r = PictureRect();
    return r.Left >= 0 && r.Top >= 0 && r.Right <= Width() && r.Bottom <= Height();
}

// ---- TPanel

namespace {
// A brush of Color for a moment's drawing: the system's own for a system colour (nothing made),
// else one of its own.
class TSolidBrush {
public:
    // A negative TColor is a system colour with its index in the low byte. The system owns that
    // brush and it must not be deleted, so FOwn stays empty and FBrush merely borrows it.
    explicit TSolidBrush(TColor Color)
        : FOwn(Color < 0 ? nullptr : win::CreateSolidBrush(ColorToRGB(Color))),
          FBrush(Color < 0 ? win::GetSysColorBrush(Color & 0xFF) : static_cast<HBRUSH>(FOwn.get())) {
        if (!FBrush) throw EOutOfResources("Cannot create a brush");
    }
    HBRUSH Get() const { return FBrush; }

private:
    // Declared before FBrush because members are initialised in this order and FBrush reads FOwn.
    win::unique_hgdiobj FOwn;
    HBRUSH FBrush;
};
} // namespace

// Drawn with brushes of its own, so the canvas keeps its brush and a panel's paint changes no
// state of the canvas.
void Frame3D(TCanvas* Canvas, TRect& R, TColor TopLeft, TColor BottomRight, int Width) {
    if (Width <= 0) return;
    HDC dc = Canvas->Handle();
    const TSolidBrush light(TopLeft), dark(BottomRight);
    for (int i = 0; i < Width; ++i) {
        // FillRect leaves out the right and bottom edges. For R of 0,0,10,10 the light lines cover
        // 0 to 8, and the dark ones fill column 9 and row 9, so the top-right and bottom-left
        // corners are dark.
        const RECT top{R.Left, R.Top, R.Right - 1, R.Top + 1}, left{R.Left, R.Top, R.Left + 1, R.Bottom - 1};
        const RECT right{R.Right - 1, R.Top, R.Right, R.Bottom}, bottom{R.Left, R.Bottom - 1, R.Right, R.Bottom};
        win::FillRect(dc, &top, light.Get());
        win::FillRect(dc, &left, light.Get());
        win::FillRect(dc, &right, dark.Get());
        win::FillRect(dc, &bottom, dark.Get());
        // The next ring is drawn inside this one, and the caller gets back what is left: 0,0,10,10
        // with a Width of 2 ends as 2,2,8,8.
        R = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
    }
}

namespace {
// Indexed by the numeric value of TBevelCut, so the names must stay in the order of the
// enumeration.
const std::vector<std::string> BevelNames{"bvNone", "bvLowered", "bvRaised", "bvSpace"};

void Bevel(TCanvas* Canvas, TRect& R, TBevelCut Cut, TColor Face, int Width) {
    switch (Cut) {
    case bvNone: return;
    case bvLowered: return Frame3D(Canvas, R, clBtnShadow, clBtnHighlight, Width);
    case bvRaised: return Frame3D(Canvas, R, clBtnHighlight, clBtnShadow, Width);
    // Invisible against the panel, but it takes up the same room as a drawn bevel.
    case bvSpace: return Frame3D(Canvas, R, Face, Face, Width);
    }
}
} // namespace

const TClassInfo& TPanel::StaticClass() {
    using P = TPanel;
    static const TClassInfo info = [] {
        TClassBuilder<P> b("TPanel", TCustomControl::StaticClass());
        b.Creatable();
        publish::Align(b);
        // The names stand for the values of TAlignment in order, as the setter casts the stored
        // number straight back. The default at the end should match the field's initial value,
        // here and in the entries below.
        b.Enum("Alignment", {"taLeftJustify", "taRightJustify", "taCenter"},
               [](const P& p) { return int(p.Alignment()); }, [](P& p, std::int64_t v) { p.SetAlignment(TAlignment(v)); },
               int(taCenter))
            .Enum("BevelInner", BevelNames, [](const P& p) { return int(p.BevelInner()); },
                  [](P& p, std::int64_t v) { p.SetBevelInner(TBevelCut(v)); }, int(bvNone))
            .Enum("BevelOuter", BevelNames, [](const P& p) { return int(p.BevelOuter()); },
                  [](P& p, std::int64_t v) { p.SetBevelOuter(TBevelCut(v)); }, int(bvRaised))
            .Integer("BevelWidth", [](const P& p) { return p.BevelWidth(); },
                     [](P& p, std::int64_t v) { p.SetBevelWidth(int(v)); }, 1)
            .Integer("BorderWidth", [](const P& p) { return p.BorderWidth(); },
                     [](P& p, std::int64_t v) { p.SetBorderWidth(int(v)); }, 0);
        publish::Caption(b);
        publish::Color(b, clBtnFace);
        publish::Font(b);
        publish::ParentColor(b, false);
        publish::ParentFont(b);
        publish::Visible(b, true);
        publish::MouseEvents(b);
        return b.Build();
    }();
    return info;
}

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, 185, 41);
    SetColor(clBtnFace);
}

void TPanel::SetBevelInner(TBevelCut Value) {
    FBevelInner = Value;
    Invalidate();
}
void TPanel::SetBevelOuter(TBevelCut Value) {
    FBevelOuter = Value;
    Invalidate();
}
void TPanel::SetBevelWidth(int Value) {
    // A width of 0 becomes 1; a bevel is turned off with bvNone, not through its width.
    FBevelWidth = std::max(Value, 1);
    Invalidate();
}
void TPanel::SetBorderWidth(int Value) {
    FBorderWidth = std::max(Value, 0);
    Invalidate();
}
void TPanel::SetAlignment(TAlignment Value) {
    FAlignment = Value;
    Invalidate();
}

void TPanel::Paint() {
    TCanvas* canvas = Canvas();
    TRect r = ClientRect();
    // Each step shrinks r, so the order sets the layout from the outside in. A new 185 by 41 panel
    // has 1,1,184,40 left after its raised outer bevel; the border of 0 and the inner bvNone
    // change nothing.
    Bevel(canvas, r, FBevelOuter, Color(), FBevelWidth);
    Frame3D(canvas, r, Color(), Color(), FBorderWidth);
    Bevel(canvas, r, FBevelInner, Color(), FBevelWidth);
    // A panel that holds the keyboard (a strip moved through with the arrow keys) marks it as
    // Windows marks focus: a dotted frame, here just inside the bevels.
    if (Focused() && !(win::SendMessageA(Handle(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS)) {
        RECT focus = ToRECT(r);
        ::InflateRect(&focus, -2, -2);
        win::DrawFocusRect(canvas->Handle(), &focus);
    }
    const std::string text = GetText();
    if (text.empty()) return;
    UINT format = DT_SINGLELINE | DT_VCENTER | DrawTextBiDiModeFlagsReadingOnly();
    format |= FAlignment == taCenter ? DT_CENTER : FAlignment == taRightJustify ? DT_RIGHT : DT_LEFT;
    // Without a clear brush the text would be drawn on a filled background.
    canvas->Brush()->SetStyle(bsClear);
    canvas->DrawText(text, r, format);
}

void TPanel::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    // The focus and the hide-focus flag are both read in Paint, so a change of either needs a
    // repaint; the message still goes on to the base class.
    case WM_UPDATEUISTATE: Invalidate(); break;
    default: break;
    }
    TCustomControl::WndProc(Message);
}

// ---- TTimer

const TClassInfo& TTimer::StaticClass() {
    using T = TTimer;
    static const TClassInfo info = TClassBuilder<T>("TTimer", TComponent::StaticClass())
        .Creatable()
        .Boolean("Enabled", [](const T& t) { return t.Enabled(); }, [](T& t, std::int64_t v) { t.SetEnabled(v != 0); },
                 true)
        .Integer("Interval", [](const T& t) { return t.Interval(); },
                 [](T& t, std::int64_t v) {
                     // Checked before the cast, which would turn -1 into 4294967295.
                     if (v < 0 || v > 0x7FFFFFFF) throw EInvalidOperation(Format("Invalid timer interval %lld", (long long)v));
                     t.SetInterval(unsigned(v));
                 },
                 1000)
        .Event<TNotifyEvent>("OnTimer", [](T& t) -> TNotifyEvent& { return t.OnTimer; })
        .Build();
    return info;
}

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
    // The window has to exist before UpdateTimer, which sets the timer on it. FEnabled starts true
    // and FInterval at 1000, so a new timer is already running when the constructor ends.
    FWindow.reset(AllocateHWnd([this](TMessage& m) { WndProc(m); }));
    UpdateTimer();
}

TTimer::~TTimer() {
    // With FEnabled false, UpdateTimer kills a running timer and cannot start another, so it does
    // not throw here.
    FEnabled = false;
    UpdateTimer();
}

void TTimer::UpdateTimer() {
    // The old timer goes first, so a changed interval counts from now. FRunning is set again only
    // after SetTimer succeeds; an interval of 0 leaves the timer stopped while Enabled stays as it
    // was.
    if (FRunning) win::KillTimer(FWindow.get(), 1);
    FRunning = false;
    if (!FEnabled || FInterval == 0) return;
    if (!win::SetTimer(FWindow.get(), 1, FInterval, nullptr)) throw EOutOfResources("Not enough timers available");
    FRunning = true;
}

void TTimer::SetEnabled(bool Value) {
    if (Value == FEnabled) return;
    FEnabled = Value;
    UpdateTimer();
}

void TTimer::SetInterval(unsigned Value) {
    if (Value == FInterval) return;
    FInterval = Value;
    UpdateTimer();
}

void TTimer::WndProc(TMessage& Message) {
    if (Message.Msg == WM_TIMER) {
        // KillTimer does not remove a WM_TIMER already in the queue; the check keeps such a late
        // one from raising OnTimer after the timer was stopped.
        if (FRunning) Timer();
        return;
    }
    Message.Result = win::DefWindowProcA(FWindow.get(), Message.Msg, Message.WParam, Message.LParam);
}

namespace {
// Registered last: the class entries above use this file's name tables, made in order.
const bool Registered = [] {
    RegisterClass(TImage::StaticClass());
    RegisterClass(TPanel::StaticClass());
    RegisterClass(TTimer::StaticClass());
    return true;
}();
} // namespace
