// The geometry of the designer's layout commands, apart from any control: the grid, the sizing of
// a rectangle by one of its eight grab handles (and where they and the selection frame are drawn
// at a DPI), and the alignment of several rectangles to the first of them (the one selected first,
// as other form designers do).
#pragma once
#include <vector>

#include "vcl/Types.h"

// The designer's grid, in pixels of the form's client area; shown as dots, positions snap to it.
constexpr int DesignGrid = 8;

// Value rounded to the nearest multiple of Grid (Grid 1 or less: Value itself); halves go up.
int SnapToGrid(int Value, int Grid);

// The eight grab handles around a selected control, clockwise from its top-left corner.
enum class TGrabHandle { ghLeftTop, ghTop, ghRightTop, ghRight, ghRightBottom, ghBottom, ghLeftBottom, ghLeft };
constexpr int GrabHandleCount = 8;
constexpr int GrabHandleSize = 5;  // pixels at 96 DPI, square, centred on the control's edge

// The side of a grab handle at Dpi (dots per inch, 96 at 100 %): GrabHandleSize scaled and rounded,
// at least 1 pixel.
int GrabHandleSizeAt(int Dpi);
// Where Handle is drawn for a control at Bounds (both in the same coordinates) on a form shown at Dpi.
TRect GrabHandleRect(const TRect& Bounds, TGrabHandle Handle, int Dpi);
// The handle of a control at Bounds that P falls on, at Dpi, as drawn: where the handles of a small
// control overlap, the one drawn last (the latest in the order of TGrabHandle). False when P is on none.
bool GrabHandleAt(const TRect& Bounds, TPoint P, int Dpi, TGrabHandle& Found);

// The selection frame around a selected control or tile: lines from Gap + 1 to Out pixels outside
// what it marks (Gap pixels left free between them), at 96 DPI 1 free and 2 lines; scaled at Dpi.
struct TSelectionFrame {
    int Gap, Out;
    static TSelectionFrame At(int Dpi);
};

// Bounds after Handle was dragged by DX, DY: only the edges the handle holds move, each snapped to
// Grid when Grid is above 1. An edge never passes the opposite one: a side stays at least 1 pixel.
TRect Resized(const TRect& Bounds, TGrabHandle Handle, int DX, int DY, int Grid);

// The alignment commands. Each keeps the first rectangle where it is and moves or sizes the others
// to it; ToGrid snaps every rectangle's top-left corner and keeps its size.
enum class TArrangeKind { akLefts, akTops, akRights, akBottoms, akHorzCentres, akVertCentres, akSameWidth, akSameHeight, akToGrid };
std::vector<TRect> Arranged(const std::vector<TRect>& Rects, TArrangeKind Kind, int Grid);
