// The geometry of the designer's layout commands, apart from any control: the grid, the sizing of
// a rectangle by one of its eight grab handles, and the alignment of several rectangles to the
// first of them (the one selected first, as other form designers do).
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
constexpr int GrabHandleSize = 5;  // pixels, square, centred on the control's edge

// Where Handle is drawn for a control at Bounds (both in the same coordinates).
TRect GrabHandleRect(const TRect& Bounds, TGrabHandle Handle);
// Bounds after Handle was dragged by DX, DY: only the edges the handle holds move, each snapped to
// Grid when Grid is above 1. An edge never passes the opposite one: a side stays at least 1 pixel.
TRect Resized(const TRect& Bounds, TGrabHandle Handle, int DX, int DY, int Grid);

// The alignment commands. Each keeps the first rectangle where it is and moves or sizes the others
// to it; ToGrid snaps every rectangle's top-left corner and keeps its size.
enum class TArrangeKind { akLefts, akTops, akRights, akBottoms, akHorzCentres, akVertCentres, akSameWidth, akSameHeight, akToGrid };
std::vector<TRect> Arranged(const std::vector<TRect>& Rects, TArrangeKind Kind, int Grid);
