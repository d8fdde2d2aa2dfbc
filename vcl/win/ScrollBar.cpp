// The scroll bar: its layout, its painting and the mouse that works it.
#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "vcl/SysUtils.h"
#include "vcl/win/Handles.h"
#include "vcl/win/ScrollBar.h"
#include "vcl/win/WinApi.h"

namespace {
// Windows' own timing: the first repeat comes after a short wait, the next ones quickly.
constexpr UINT FirstRepeatMs = 200, NextRepeatMs = 50;

int ClampToInt(std::int64_t Value) { return int(std::clamp<std::int64_t>(Value, INT_MIN, INT_MAX)); }
} // namespace

// ---- TScrollBarLayout

TScrollBarLayout TScrollBarLayout::Of(int Length, int Thickness, int ThumbWanted, int Min, int Max, int Position) {
    TScrollBarLayout l;
    l.Length = std::max(Length, 0);
    l.Arrow = std::clamp(Thickness, 0, l.Length / 2);
    const int track = l.TrackLength();
    // No thumb where the range is empty or the track has no room for it: the bar shows only arrows.
    if (Max <= Min || ThumbWanted <= 0 || track < ThumbWanted) return l;
    l.ThumbLength = ThumbWanted;
    const std::int64_t travel = track - ThumbWanted;
    l.ThumbStart = l.Arrow + int((std::int64_t(Position) - Min) * travel / (std::int64_t(Max) - Min));
    return l;
}

TScrollBarLayout::TPart TScrollBarLayout::PartAt(int Along) const {
    if (Along < 0 || Along >= Length) return sbpNone;
    if (Along < Arrow) return sbpLessArrow;
    if (Along >= Length - Arrow) return sbpMoreArrow;
    if (ThumbLength == 0) return sbpNone;
    if (Along < ThumbStart) return sbpLessPage;
    return Along < ThumbStart + ThumbLength ? sbpThumb : sbpMorePage;
}

int TScrollBarLayout::PositionFor(int ThumbAt, int Min, int Max) const {
    const std::int64_t travel = TrackLength() - ThumbLength;
    if (ThumbLength == 0 || travel <= 0) return Min;
    const std::int64_t offset = std::clamp<std::int64_t>(std::int64_t(ThumbAt) - Arrow, 0, travel);
    return ClampToInt(Min + (offset * (std::int64_t(Max) - Min) + travel / 2) / travel);
}

// ---- TScrollBar

const TClassInfo& TScrollBar::StaticClass() {
    using S = TScrollBar;
    static const TClassInfo info = [] {
        TClassBuilder<S> b("TScrollBar", TCustomControl::StaticClass());
        b.Creatable();
        publish::Align(b);
        b.Enum("Kind", {"sbHorizontal", "sbVertical"}, [](const S& s) { return int(s.Kind()); },
               [](S& s, std::int64_t v) { s.SetKind(TScrollBarKind(v)); }, 0)
            .Integer("LargeChange", [](const S& s) { return s.LargeChange(); },
                     [](S& s, std::int64_t v) { s.SetLargeChange(int(v)); }, 1)
            .Integer("Max", [](const S& s) { return s.Max(); }, [](S& s, std::int64_t v) { s.SetMax(int(v)); }, 100)
            .Integer("Min", [](const S& s) { return s.Min(); }, [](S& s, std::int64_t v) { s.SetMin(int(v)); }, 0)
            .Integer("Position", [](const S& s) { return s.Position(); },
                     [](S& s, std::int64_t v) { s.SetPosition(int(v)); }, 0)
            .Integer("SmallChange", [](const S& s) { return s.SmallChange(); },
                     [](S& s, std::int64_t v) { s.SetSmallChange(int(v)); }, 1);
        publish::Visible(b, true);
        b.Event<TNotifyEvent>("OnChange", [](S& s) -> TNotifyEvent& { return s.OnChange; });
        publish::MouseEvents(b);
        return b.Build();
    }();
    return info;
}

TScrollBar::TScrollBar(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, 121, win::GetSystemMetricsForDpi(SM_CYHSCROLL, UINT(Dpi())));
}

void TScrollBar::SetKind(TScrollBarKind Value) {
    if (Value == FKind) return;
    FKind = Value;
    Invalidate();
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
    if (AMin > AMax) throw EInvalidOperation(Format("Scroll bar range %d..%d is empty", AMin, AMax));
    APosition = std::clamp(APosition, AMin, AMax);
    const TScrollBarLayout before = Layout();
    const bool moved = APosition != FPosition, ranged = AMin != FMin || AMax != FMax;
    FMin = AMin;
    FMax = AMax;
    FPosition = APosition;
    if (ranged) Invalidate();  // the arrows may turn on or off
    else if (moved) DrawTrackNow(before);
    if (moved) Change();
}

TScrollBarLayout TScrollBar::Layout() const {
    const bool across = FKind == sbHorizontal;
    return TScrollBarLayout::Of(across ? Width() : Height(), across ? Height() : Width(),
                                win::GetSystemMetricsForDpi(across ? SM_CXHTHUMB : SM_CYVTHUMB, UINT(Dpi())), FMin, FMax,
                                FPosition);
}

RECT TScrollBar::PartRect(int From, int To) const {
    return FKind == sbHorizontal ? RECT{From, 0, To, Height()} : RECT{0, From, Width(), To};
}

void TScrollBar::Paint() {
    HDC dc = Canvas()->Handle();
    DrawArrows(dc);
    DrawTrack(dc, 0, Layout().Length);
}

void TScrollBar::DrawArrows(HDC DC) {
    const TScrollBarLayout l = Layout();
    if (l.Arrow == 0) return;
    const bool across = FKind == sbHorizontal;
    const UINT inactive = !Enabled() || FMax <= FMin ? DFCS_INACTIVE : 0;
    auto state = [&](TScrollBarLayout::TPart Part) {
        return inactive | (FTracking == Part && FArrowDown ? DFCS_PUSHED | DFCS_FLAT : 0);
    };
    RECT less = PartRect(0, l.Arrow), more = PartRect(l.Length - l.Arrow, l.Length);
    win::DrawFrameControl(DC, &less, DFC_SCROLL,
                       (across ? DFCS_SCROLLLEFT : DFCS_SCROLLUP) | state(TScrollBarLayout::sbpLessArrow));
    win::DrawFrameControl(DC, &more, DFC_SCROLL,
                       (across ? DFCS_SCROLLRIGHT : DFCS_SCROLLDOWN) | state(TScrollBarLayout::sbpMoreArrow));
}

// The track from From to To along the bar as Windows' classic bars show it, every other pixel in the
// highlight colour over the face colour, and the thumb raised on it, whole: the span holds all of
// the thumb or none of it. A disabled bar shows no thumb.
void TScrollBar::DrawTrack(HDC DC, int From, int To) {
    const TScrollBarLayout l = Layout();
    if (!FTrackBrush) {
        static const WORD checker[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
        // Kept beside the brush for the brush's life: Windows does not promise a copy of it.
        FTrackPattern.reset(win::CreateBitmap(8, 8, 1, 1, checker));
        FTrackBrush.reset(FTrackPattern ? win::CreatePatternBrush(static_cast<HBITMAP>(FTrackPattern.get())) : nullptr);
        if (!FTrackBrush) throw EOutOfResources("Cannot create the scroll bar's brush");
    }
    // A monochrome pattern takes the DC's text colour for its 0 bits and its background for its 1s.
    win::SetTextColor(DC, win::GetSysColor(COLOR_3DFACE));
    win::SetBkColor(DC, win::GetSysColor(COLOR_3DHILIGHT));
    HBRUSH track = static_cast<HBRUSH>(FTrackBrush.get());
    const int from = std::max(From, l.Arrow), to = std::min(To, l.Length - l.Arrow);
    // The pattern lines up with the window's origin, so a part of the track fills as the whole does.
    auto fill = [&](int A, int B) {
        const RECT part = PartRect(A, B);
        if (A < B) win::FillRect(DC, &part, track);
    };
    const int thumbEnd = l.ThumbStart + l.ThumbLength;
    if (l.ThumbLength == 0 || !Enabled() || thumbEnd <= from || l.ThumbStart >= to) return fill(from, to);
    fill(from, l.ThumbStart);
    fill(thumbEnd, to);
    DrawThumb(DC, PartRect(l.ThumbStart, thumbEnd));
}

// From the kept image, made again when the thumb's size or the system's colours change; straight
// with DrawEdge where no image can be had.
void TScrollBar::DrawThumb(HDC DC, RECT Thumb) {
    const SIZE size{Thumb.right - Thumb.left, Thumb.bottom - Thumb.top};
    if (size.cx <= 0 || size.cy <= 0) return;
    COLORREF colours[5];
    for (int i = 0; int c : {COLOR_3DFACE, COLOR_3DHILIGHT, COLOR_3DLIGHT, COLOR_3DSHADOW, COLOR_3DDKSHADOW})
        colours[i++] = win::GetSysColor(c);
    TThumbImage& image = FThumb;
    const bool kept = image.DC && image.Size.cx == size.cx && image.Size.cy == size.cy &&
                      std::equal(std::begin(colours), std::end(colours), std::begin(image.Colours));
    if (!kept) {
        image.Selected.reset();  // the bitmap out of the DC before either goes
        image.DC.reset();
        image.Bitmap.reset(win::CreateCompatibleBitmap(DC, size.cx, size.cy));
        if (image.Bitmap) image.DC.reset(win::CreateCompatibleDC(DC));
        if (image.DC) {
            image.Selected = std::make_unique<win::TSelectGuard>(image.DC.get(), image.Bitmap.get());
            RECT whole{0, 0, size.cx, size.cy};
            win::DrawEdge(image.DC.get(), &whole, EDGE_RAISED, BF_RECT | BF_MIDDLE);
            image.Size = size;
            std::copy(std::begin(colours), std::end(colours), std::begin(image.Colours));
        }
    }
    if (!image.DC ||
        !win::BitBlt(DC, Thumb.left, Thumb.top, size.cx, size.cy, image.DC.get(), 0, 0, SRCCOPY))
        win::DrawEdge(DC, &Thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
}

// A new position shows at once, without a paint round: only the track between the old thumb and
// the new one is drawn again, and nothing where the thumb stays where it was.
void TScrollBar::DrawTrackNow(const TScrollBarLayout& Before) {
    const TScrollBarLayout now = Layout();
    if (now.ThumbStart == Before.ThumbStart && now.ThumbLength == Before.ThumbLength) return;
    if (!HandleAllocated() || !win::IsWindowVisible(Handle())) return;
    auto dc = win::unique_hdc_window::Client(Handle());
    if (!dc) return;
    if (now.ThumbLength == 0 || Before.ThumbLength == 0 || !Enabled()) return DrawTrack(dc.get(), 0, now.Length);
    DrawTrack(dc.get(), std::min(now.ThumbStart, Before.ThumbStart),
              std::max(now.ThumbStart + now.ThumbLength, Before.ThumbStart + Before.ThumbLength));
}

void TScrollBar::EnabledChanged() {
    if (!Enabled()) EndTracking();
    TCustomControl::EnabledChanged();
}

int TScrollBar::Along(LPARAM Point) const { return FKind == sbHorizontal ? GET_X_LPARAM(Point) : GET_Y_LPARAM(Point); }

void TScrollBar::DoPart(TScrollBarLayout::TPart Part) {
    std::int64_t step = 0;
    switch (Part) {
    case TScrollBarLayout::sbpLessArrow: step = -std::int64_t(FSmallChange); break;
    case TScrollBarLayout::sbpMoreArrow: step = FSmallChange; break;
    case TScrollBarLayout::sbpLessPage: step = -std::int64_t(FLargeChange); break;
    case TScrollBarLayout::sbpMorePage: step = FLargeChange; break;
    default: return;
    }
    SetPosition(ClampToInt(FPosition + step));
}

// The part under the press is held until the button goes up: an arrow or the track steps now and
// again while held, the thumb follows the mouse.
void TScrollBar::Press(int At) {
    const TScrollBarLayout l = Layout();
    const TScrollBarLayout::TPart part = l.PartAt(At);
    if (part == TScrollBarLayout::sbpNone || FMax <= FMin) return;
    FTracking = part;
    FPointer = At;
    win::SetCapture(Handle());
    if (part == TScrollBarLayout::sbpThumb) {
        FGrab = At - l.ThumbStart;
        return;
    }
    FArrowDown = part == TScrollBarLayout::sbpLessArrow || part == TScrollBarLayout::sbpMoreArrow;
    if (FArrowDown) Invalidate();
    DoPart(part);
    win::SetTimer(Handle(), RepeatTimer, FirstRepeatMs, nullptr);
}

// An arrow repeats while the mouse is on it; the track while the thumb has not yet reached the
// mouse.
void TScrollBar::Repeat() {
    if (FTracking == TScrollBarLayout::sbpNone || FTracking == TScrollBarLayout::sbpThumb) return;
    const bool arrow = FTracking == TScrollBarLayout::sbpLessArrow || FTracking == TScrollBarLayout::sbpMoreArrow;
    if (arrow ? FArrowDown : Layout().PartAt(FPointer) == FTracking) DoPart(FTracking);
    win::SetTimer(Handle(), RepeatTimer, NextRepeatMs, nullptr);
}

void TScrollBar::Drag(int At) {
    FPointer = At;
    if (FTracking == TScrollBarLayout::sbpThumb) {
        SetPosition(Layout().PositionFor(At - FGrab, FMin, FMax));
        return;
    }
    const bool arrow = FTracking == TScrollBarLayout::sbpLessArrow || FTracking == TScrollBarLayout::sbpMoreArrow;
    const bool onIt = Layout().PartAt(At) == FTracking;
    if (arrow && onIt != FArrowDown) {
        FArrowDown = onIt;
        Invalidate();
    }
}

void TScrollBar::EndTracking() {
    if (FTracking == TScrollBarLayout::sbpNone) return;
    FTracking = TScrollBarLayout::sbpNone;
    if (HandleAllocated()) {
        win::KillTimer(Handle(), RepeatTimer);
        if (win::GetCapture() == Handle()) win::ReleaseCapture();
    }
    if (std::exchange(FArrowDown, false)) Invalidate();
}

void TScrollBar::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (Enabled() && !IsDesigning()) Press(Along(Message.LParam));
        break;
    case WM_MOUSEMOVE:
        if (FTracking != TScrollBarLayout::sbpNone) Drag(Along(Message.LParam));
        break;
    case WM_LBUTTONUP: EndTracking(); break;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(Message.LParam) != Message.Wnd) EndTracking();
        break;
    case WM_TIMER:
        if (Message.WParam != RepeatTimer) break;
        Repeat();
        Message.Result = 0;
        return;
    default: break;
    }
    TCustomControl::WndProc(Message);
}
