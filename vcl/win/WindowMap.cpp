/*
 * Looks up a window's control, giving null for unknown handles.
 */
#include "vcl/win/WindowMap.h"

TWinControl* TWindowMap::Find(HWND Wnd) const {
    // Unlike operator[], find adds no entry.
    auto it = FControls.find(Wnd);
    return it == FControls.end() ? nullptr : it->second;
}
