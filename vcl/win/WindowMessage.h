// The message record a window procedure hands the C++ callable bound to its window, and the
// callable's type. The window classes (WindowClass.h) and the hidden windows (MessageWindow.h) both
// build on it.
#pragma once
#include <windows.h>

#include <functional>

struct TMessage {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result;
    HWND Wnd = nullptr;  // the window the message was sent to
};

using TWndMethod = std::function<void(TMessage&)>;
