// Which control of this library a window belongs to: for finding a drop target, the control
// under the mouse, and the child that a reflected notification is for.
#pragma once
#include <windows.h>

#include <map>

class TWinControl;

class TWindowMap {
public:
    void Add(HWND Wnd, TWinControl* Control) { FControls[Wnd] = Control; }
    void Remove(HWND Wnd) { FControls.erase(Wnd); }
    TWinControl* Find(HWND Wnd) const;

private:
    std::map<HWND, TWinControl*> FControls;
};
