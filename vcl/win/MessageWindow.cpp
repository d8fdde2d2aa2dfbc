#include "vcl/win/MessageWindow.h"

#include "vcl/win/WindowClass.h"

HWND AllocateHWnd(TWndMethod WndProc) {
    // A tool window: should anything ever show it, it still gets no taskbar button.
    return win::UtilWindowClass().Create(WS_EX_TOOLWINDOW, "", WS_POPUP, 0, 0, 0, 0, nullptr, std::move(WndProc));
}

void DeallocateHWnd(HWND Wnd) { win::TWindowClass::Destroy(Wnd); }
