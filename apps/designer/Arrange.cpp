/*
 * Works out where the designer's grab handles, selection frame and arranged controls lie, from
 * rectangles handed in and with no state kept between calls. Both the drawing of a handle and the
 * sizing by it go through HeldEdges, so the spot a handle is shown at and the edges it moves
 * agree. Hit testing asks GrabHandleRect for the same squares that are drawn. Resized and Arranged
 * return new rectangles and leave their input as it was; SnapToGrid does the rounding for both.
 */
#include "apps/designer/Arrange.h"

#include <algorithm>

#include "vcl/win/DpiMetrics.h"

int SnapToGrid(int Value, int Grid) {
    if (Grid <= 1) return Value;
    // Floor division, so that negative positions (left of the parent) snap the same way.
    const int shifted = Value + Grid / 2;
    // Plain division rounds towards zero, so the negative side is negated and rounded up instead.
    // With Grid 8, -5 gives shifted -1, then -((1 + 7) / 8) = -1, so -8; -4 gives shifted 0 and
    // stays with the halves that go up.
    const int q = shifted >= 0 ? shifted / Grid : -((-shifted + Grid - 1) / Grid);
    return q * Grid;
}

namespace {

// Value in pixels at 96 DPI, at Dpi, rounded as the tiles' lengths are.
int ScaledFrom96(int Value, int Dpi) { return ::MulDiv(Value, Dpi, int{win::DefaultDpi}); }

struct TEdges {
    bool Left, Top, Right, Bottom;
};

// A corner holds two edges and a side one, never two opposite ones, which lets the callers test
// Left before Right and Top before Bottom.
TEdges HeldEdges(TGrabHandle Handle) {
    switch (Handle) {
    case TGrabHandle::ghLeftTop: return {true, true, false, false};
    case TGrabHandle::ghTop: return {false, true, false, false};
    case TGrabHandle::ghRightTop: return {false, true, true, false};
    case TGrabHandle::ghRight: return {false, false, true, false};
    case TGrabHandle::ghRightBottom: return {false, false, true, true};
    case TGrabHandle::ghBottom: return {false, false, false, true};
    case TGrabHandle::ghLeftBottom: return {true, false, false, true};
    case TGrabHandle::ghLeft: return {true, false, false, false};
    }
    // Reached only by a value outside the enumeration: no edge is held, so Resized would return
    // Bounds unchanged.
    return {};
}

} // namespace

int GrabHandleSizeAt(int Dpi) { return std::max(1, ScaledFrom96(GrabHandleSize, Dpi)); }

TRect GrabHandleRect(const TRect& Bounds, TGrabHandle Handle, int Dpi) {
    const TEdges e = HeldEdges(Handle);
    // An axis on which no edge is held takes the middle, as for the x of ghTop.
    const int x = e.Left ? Bounds.Left : e.Right ? Bounds.Right : (Bounds.Left + Bounds.Right) / 2;
    const int y = e.Top ? Bounds.Top : e.Bottom ? Bounds.Bottom : (Bounds.Top + Bounds.Bottom) / 2;
    const int size = GrabHandleSizeAt(Dpi);
    // At size 5 and x = 100 the square runs from 98 to 103, two pixels to the left of x.
    return ::Bounds(x - size / 2, y - size / 2, size, size);
}

bool GrabHandleAt(const TRect& Bounds, TPoint P, int Dpi, TGrabHandle& Found) {
    for (int h = GrabHandleCount - 1; h >= 0; --h)  // the last drawn is on top
        if (GrabHandleRect(Bounds, static_cast<TGrabHandle>(h), Dpi).Contains(P)) {
            Found = static_cast<TGrabHandle>(h);
            return true;
        }
    // Found is left untouched here, so it means something only after true.
    return false;
}

// Both ends scaled and rounded on their own, so that the lines stay whole pixels and never touch
// what they frame: 1 free and 2 lines at 96, 2 and 3 at 144, 2 and 4 at 192.
TSelectionFrame TSelectionFrame::At(int Dpi) {
    const int gap = std::max(1, ScaledFrom96(1, Dpi));
    // Out stays above Gap at a low Dpi too, so the frame has at least one pixel of line.
    return {gap, std::max(gap + 1, ScaledFrom96(3, Dpi))};
}

TRect Resized(const TRect& Bounds, TGrabHandle Handle, int DX, int DY, int Grid) {
    const TEdges e = HeldEdges(Handle);
    TRect r = Bounds;
    // The moved edge is snapped, not the distance: Left 10 dragged by 3 on a grid of 8 lands on
    // 16, and a held edge off the grid moves even when DX is 0. The limit comes after the snap, so
    // an edge stopped by its opposite may lie off the grid.
    if (e.Left) r.Left = std::min(SnapToGrid(Bounds.Left + DX, Grid), Bounds.Right - 1);
    if (e.Right) r.Right = std::max(SnapToGrid(Bounds.Right + DX, Grid), Bounds.Left + 1);
    if (e.Top) r.Top = std::min(SnapToGrid(Bounds.Top + DY, Grid), Bounds.Bottom - 1);
    if (e.Bottom) r.Bottom = std::max(SnapToGrid(Bounds.Bottom + DY, Grid), Bounds.Top + 1);
    return r;
}

namespace {

TRect Aligned(const TRect& R, const TRect& To, TArrangeKind Kind, int Grid) {
    const int w = R.Width(), h = R.Height();
    switch (Kind) {
    case TArrangeKind::akLefts: return ::Bounds(To.Left, R.Top, w, h);
    case TArrangeKind::akTops: return ::Bounds(R.Left, To.Top, w, h);
    case TArrangeKind::akRights: return ::Bounds(To.Right - w, R.Top, w, h);
    case TArrangeKind::akBottoms: return ::Bounds(R.Left, To.Bottom - h, w, h);
    // A rectangle wider than To sticks out on both sides: widths 131 and 100 give -31 / 2 = -15,
    // so it starts 15 pixels left of To.
    case TArrangeKind::akHorzCentres: return ::Bounds(To.Left + (To.Width() - w) / 2, R.Top, w, h);
    case TArrangeKind::akVertCentres: return ::Bounds(R.Left, To.Top + (To.Height() - h) / 2, w, h);
    case TArrangeKind::akSameWidth: return ::Bounds(R.Left, R.Top, To.Width(), h);
    case TArrangeKind::akSameHeight: return ::Bounds(R.Left, R.Top, w, To.Height());
    case TArrangeKind::akToGrid: return ::Bounds(SnapToGrid(R.Left, Grid), SnapToGrid(R.Top, Grid), w, h);
    }
    return R;
}

} // namespace

std::vector<TRect> Arranged(const std::vector<TRect>& Rects, TArrangeKind Kind, int Grid) {
    // The result keeps the order and length of Rects, so a caller can match the two by index.
    std::vector<TRect> out = Rects;
    if (Rects.empty()) return out;
    for (std::size_t i = Kind == TArrangeKind::akToGrid ? 0 : 1; i < Rects.size(); ++i)
        out[i] = Aligned(Rects[i], Rects[0], Kind, Grid);
    return out;
}
