// Hidden windows bound to a C++ callable. The message record their procedures are handed is in
// WindowMessage.h, which this header brings along.
#pragma once
#include <windows.h>

#include "vcl/win/Handles.h"
#include "vcl/win/WindowMessage.h"  // IWYU pragma: export

// A hidden top-level window (it hears shell broadcasts, which message-only windows do not) whose
// procedure hands every message that arrives once AllocateHWnd has returned to WndProc, with
// Result 0, and returns Result (the creation messages get DefWindowProcA). WndProc answers every
// message, so it passes those it does not handle to DefWindowProcA. An exception leaving WndProc is
// handed to Application->HandleException. Call DeallocateHWnd on the thread that allocated.
HWND AllocateHWnd(TWndMethod WndProc);
void DeallocateHWnd(HWND Wnd);
