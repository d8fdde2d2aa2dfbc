// The control layer's state of the moment: the drag that is on, the control under the mouse, the
// hint being timed or shown, and the window map. One object holds it all, and only the GUI thread
// touches it (windows, their messages and the controls live there), so it takes no lock.
#pragma once
#include <windows.h>

#include "vcl/win/WindowMap.h"

class TControl;

// One drag at a time.
struct TDragging {
    TControl* Control = nullptr;  // the dragged control
    HWND Capture = nullptr;       // the window that holds the mouse while it lasts
    POINT Start{};                // screen point where it began
    int Threshold = 0;
    bool Active = false;          // the mouse has moved far enough
    TControl* Target = nullptr;
    bool Accepted = false;
};

// The control under the mouse, told when the mouse comes and goes.
struct TMouseOver {
    TControl* Control = nullptr;
    HWND Window = nullptr;  // the window whose WM_MOUSELEAVE ends it
};

// The short hint of the control the mouse rests on.
struct THinting {
    TControl* Control = nullptr;   // the control under the mouse that has a hint to show
    HWND Window = nullptr;         // the window whose timers run for it
    DWORD ShownAt = 0;
    TControl* Shown = nullptr;  // the hint window; owned by the application, so it goes before the library does
};

struct TGuiState {
    TDragging Drag;
    TMouseOver MouseOver;
    THinting Hinting;
    TWindowMap Windows;
};

// Made when the module loads, so it outlives the application's forms, which use it as they go.
TGuiState& GuiState();
