#include "vcl/win/PointerTracking.h"

#include <string>
#include <utility>

#include "vcl/win/Controls.h"
#include "vcl/win/GuiState.h"
#include "vcl/win/WinApi.h"

// Reaches the protected hooks of any control.
struct TMouseTracking {
    static void Enter(TControl* C) { C->MouseEnter(); }
    static void Leave(TControl* C) { C->MouseLeave(); }
};

namespace {

constexpr UINT_PTR HintShowTimer = 0xB101, HintHideTimer = 0xB102;
constexpr UINT HintPauseMs = 500, HintPollMs = 100, HintHidePauseMs = 2500;
TPointerHintShower HintShower = nullptr;

TMouseOver& MouseOver() { return GuiState().MouseOver; }
THinting& Hinting() { return GuiState().Hinting; }

void MouseOverChanged(TControl* Control, HWND Wnd) {
    if (Control == MouseOver().Control) return;
    if (TControl* old = std::exchange(MouseOver().Control, nullptr)) TMouseTracking::Leave(old);
    MouseOver() = {Control, Wnd};
    if (!Control) return;
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, Wnd, 0};
    win::TrackMouseEvent(&track);  // WM_MOUSELEAVE tells when it leaves the window
    TMouseTracking::Enter(Control);
}

void ForgetHint() {
    HideHint();
    Hinting().Control = nullptr;
    Hinting().Window = nullptr;
}

// The control of this library that is under the cursor now.
TControl* ControlUnderCursor() {
    POINT p{};
    win::GetCursorPos(&p);
    TControl* c = TWinControl::FindControl(win::WindowFromPoint(p));
    while (auto* w = dynamic_cast<TWinControl*>(c)) {
        TControl* child = w->ControlAtPos(w->ScreenToClient({p.x, p.y}), true);
        if (!child || dynamic_cast<TWinControl*>(child)) break;
        c = child;
    }
    return c;
}

void HintMouseMove(TControl* Control, HWND Wnd) {
    if (Control == Hinting().Control) return;
    ForgetHint();
    if (!Control || !Control->ShowHint() || GetShortHint(Control->Hint()).empty()) return;
    Hinting().Control = Control;
    Hinting().Window = Wnd;
    win::SetTimer(Wnd, HintShowTimer, HintPauseMs, nullptr);
}

// Shows the hint of the control the mouse rests on, below the cursor.
void ShowHint(TControl* Control) {
    THinting& hinting = Hinting();
    win::KillTimer(hinting.Window, HintShowTimer);
    if (!HintShower) return;
    hinting.Shown = HintShower(GetShortHint(Control->Hint()));
    hinting.ShownAt = win::GetTickCount();
    win::SetTimer(hinting.Window, HintHideTimer, HintPollMs, nullptr);
}

} // namespace

void SetPointerHintShower(TPointerHintShower Shower) { HintShower = Shower; }

void PointerMovedOver(TControl* Control, HWND Wnd) {
    MouseOverChanged(Control, Wnd);
    HintMouseMove(Control, Wnd);
}

void PointerLeftWindow(HWND Wnd) {
    if (MouseOver().Window == Wnd) MouseOverChanged(nullptr, nullptr);
}

void HideHint() {
    THinting& hinting = Hinting();
    if (hinting.Window && win::IsWindow(hinting.Window)) {
        win::KillTimer(hinting.Window, HintShowTimer);
        win::KillTimer(hinting.Window, HintHideTimer);
    }
    delete std::exchange(hinting.Shown, nullptr);
}

bool HintTimerMessage(WPARAM Id) {
    if (Id != HintShowTimer && Id != HintHideTimer) return false;
    TControl* control = Hinting().Control;
    if (!control || ControlUnderCursor() != control) {
        ForgetHint();
    } else if (Id == HintShowTimer) {
        ShowHint(control);
    } else if (win::GetTickCount() - Hinting().ShownAt >= HintHidePauseMs) {
        HideHint();  // shown long enough; the next control the mouse reaches may show its own
    }
    return true;
}

void ForgetPointerWindow(HWND Wnd) {
    if (Hinting().Window == Wnd) ForgetHint();
    if (MouseOver().Window == Wnd) MouseOver() = {};
}

void ForgetPointerControl(TControl* Control) {
    if (Hinting().Shown == Control) Hinting().Shown = nullptr;
    if (Hinting().Control == Control) ForgetHint();
    if (MouseOver().Control == Control) MouseOver() = {};
}
