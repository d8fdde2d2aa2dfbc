// What the mouse is over: the control told when the mouse comes and goes (MouseEnter,
// MouseLeave), and the short hint of a control with ShowHint, shown when the mouse rests on it.
// The window procedures of the library's controls feed it.
#pragma once
#include <windows.h>

#include <string>

class TControl;

// The mouse moved over Control in the window Wnd (null: over nothing of ours).
void PointerMovedOver(TControl* Control, HWND Wnd);
// The mouse left the window Wnd (WM_MOUSELEAVE).
void PointerLeftWindow(HWND Wnd);
// A click ends the hint that is shown.
void HideHint();
// Runs the hint timer Id; false when Id is not one of the hint's.
bool HintTimerMessage(WPARAM Id);
// Shows Text as a control's short hint near the mouse and returns the window that shows it, which
// the tracker frees when the hint ends. The hint windows (HintWindow.cpp) set it: the tracker sits
// below them, beside the controls it tracks. Without one no hint is shown.
using TPointerHintShower = TControl* (*)(const std::string& Text);
void SetPointerHintShower(TPointerHintShower Shower);
// The window Wnd is being destroyed, or the control is going: neither is tracked any more.
void ForgetPointerWindow(HWND Wnd);
void ForgetPointerControl(TControl* Control);
