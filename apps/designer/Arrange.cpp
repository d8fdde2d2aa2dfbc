#include "apps/designer/Arrange.h"

#include <algorithm>

int SnapToGrid(int Value, int Grid) {
    if (Grid <= 1) return Value;
    // Floor division, so that negative positions (left of the parent) snap the same way.
    const int shifted = Value + Grid / 2;
    const int q = shifted >= 0 ? shifted / Grid : -((-shifted + Grid - 1) / Grid);
    return q * Grid;
}

namespace {

struct TEdges {
    bool Left, Top, Right, Bottom;
};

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
    return {};
}

} // namespace

TRect GrabHandleRect(const TRect& Bounds, TGrabHandle Handle) {
    const TEdges e = HeldEdges(Handle);
    const int x = e.Left ? Bounds.Left : e.Right ? Bounds.Right : (Bounds.Left + Bounds.Right) / 2;
    const int y = e.Top ? Bounds.Top : e.Bottom ? Bounds.Bottom : (Bounds.Top + Bounds.Bottom) / 2;
    return ::Bounds(x - GrabHandleSize / 2, y - GrabHandleSize / 2, GrabHandleSize, GrabHandleSize);
}

TRect Resized(const TRect& Bounds, TGrabHandle Handle, int DX, int DY, int Grid) {
    const TEdges e = HeldEdges(Handle);
    TRect r = Bounds;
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
    std::vector<TRect> out = Rects;
    if (Rects.empty()) return out;
    for (std::size_t i = Kind == TArrangeKind::akToGrid ? 0 : 1; i < Rects.size(); ++i)
        out[i] = Aligned(Rects[i], Rects[0], Kind, Grid);
    return out;
}
