#include "vcl/win/DragDrop.h"

#include <windowsx.h>

#include <cstdlib>
#include <utility>

#include "vcl/win/Controls.h"
#include "vcl/win/GuiState.h"
#include "vcl/win/WinApi.h"

namespace {

TDragging& Drag() { return GuiState().Drag; }

// The deepest control of this library under a screen point.
TControl* FindDragTarget(POINT Screen) {
    TWinControl* window = TWinControl::FindControl(win::WindowFromPoint(Screen));
    if (!window) return nullptr;
    TControl* target = window;
    while (auto* host = dynamic_cast<TWinControl*>(target)) {
        TControl* child = host->ControlAtPos(host->ScreenToClient({Screen.x, Screen.y}));
        if (!child) break;
        target = child;
    }
    return target;
}

// Asks Control whether it takes the drop; a control with a drag-over handler does unless it says no.
bool AcceptsAt(TControl* Control, POINT Screen, TDragState State) {
    TPoint p = Control->ScreenToClient({Screen.x, Screen.y});
    bool accept = static_cast<bool>(Control->OnDragOver);
    Control->DragOver(Drag().Control, p.X, p.Y, State, accept);
    return accept;
}

void DragTo(POINT Screen) {
    TDragging& drag = Drag();
    TControl* target = FindDragTarget(Screen);
    if (target != drag.Target) {
        if (drag.Target) AcceptsAt(drag.Target, Screen, dsDragLeave);
        drag.Target = target;
        drag.Accepted = target && AcceptsAt(target, Screen, dsDragEnter);
    } else if (target) {
        drag.Accepted = AcceptsAt(target, Screen, dsDragMove);
    }
    win::SetCursor(CursorHandle(drag.Accepted ? drag.Control->DragCursor() : crNoDrop));
}

// Ends the drag that is on, dropping on the target when it accepts and Drop asks for it.
void FinishDrag(bool Drop, POINT Screen) {
    if (!Drag().Control) return;
    const TDragging ended = std::exchange(Drag(), TDragging{});
    if (win::GetCapture() == ended.Capture) win::ReleaseCapture();
    TControl* target = nullptr;
    TPoint p{};
    if (ended.Active && ended.Target) {
        p = ended.Target->ScreenToClient({Screen.x, Screen.y});
        if (Drop && ended.Accepted) {
            target = ended.Target;
            target->DragDrop(ended.Control, p.X, p.Y);
        } else {
            bool accept = false;
            ended.Target->DragOver(ended.Control, p.X, p.Y, dsDragLeave, accept);
        }
    }
    ended.Control->DoEndDrag(target, p.X, p.Y);
}

bool OutsideThreshold(const TDragging& Drag, POINT Screen) {
    return std::abs(Screen.x - Drag.Start.x) >= Drag.Threshold || std::abs(Screen.y - Drag.Start.y) >= Drag.Threshold;
}

} // namespace

bool DragMouseMessage(TMessage& Message) {
    TDragging& drag = Drag();
    if (!drag.Control || Message.Wnd != drag.Capture) return false;
    POINT screen{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
    win::ClientToScreen(Message.Wnd, &screen);
    switch (Message.Msg) {
    case WM_MOUSEMOVE:
        if (!drag.Active && !OutsideThreshold(drag, screen)) return false;  // the control still hears its mouse
        drag.Active = true;
        DragTo(screen);
        return true;
    case WM_LBUTTONUP: {
        const bool active = drag.Active;
        FinishDrag(true, screen);
        return active;  // a release before the threshold is the control's own
    }
    case WM_RBUTTONDOWN:
        FinishDrag(false, screen);
        return true;
    default:
        return false;
    }
}

bool CancelDrag() {
    if (!Drag().Control) return false;
    FinishDrag(false, {});
    return true;
}

void CancelDragHeldBy(HWND Wnd) {
    if (Drag().Control && Drag().Capture == Wnd) FinishDrag(false, {});
}

void ForgetDragOf(TControl* Control) {
    TDragging& drag = Drag();
    if (drag.Control == Control) {
        // Nobody hears of a drag whose control is going; the mouse is let go after the drag is
        // forgotten, or losing the capture would end it on the half-destroyed control.
        const HWND capture = std::exchange(drag, TDragging{}).Capture;
        if (win::GetCapture() == capture) win::ReleaseCapture();
    }
    if (drag.Target == Control) drag.Target = nullptr;
}

// ---- TControl's part in it

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    OnDragOver(this, Source, X, Y, State, Accept);
}
void TControl::DragDrop(TObject* Source, int X, int Y) { OnDragDrop(this, Source, X, Y); }
void TControl::DoEndDrag(TObject* Target, int X, int Y) { OnEndDrag(this, Target, X, Y); }

void TControl::BeginDrag(bool Immediate, int Threshold) {
    CancelDrag();
    // A graphic control has no window: its parent's holds the mouse for it.
    TWinControl* holder = dynamic_cast<TWinControl*>(this);
    if (!holder) holder = FParent;
    if (!holder || !holder->HandleAllocated()) throw EInvalidOperation("Cannot drag a control without a window");
    POINT start{};
    win::GetCursorPos(&start);
    if (FParent) FParent->FMouseControl = nullptr;  // the drag has the mouse now
    TDragging& drag = Drag();
    drag = TDragging{};
    drag.Control = this;
    drag.Capture = holder->Handle();
    drag.Start = start;
    drag.Threshold = Threshold < 0 ? win::GetSystemMetrics(SM_CXDRAG) : Threshold;
    win::SetCapture(drag.Capture);
    if (Immediate) {
        drag.Active = true;
        DragTo(start);
    }
}

void TControl::EndDrag(bool Drop) {
    if (Drag().Control != this) return;
    POINT p{};
    win::GetCursorPos(&p);
    FinishDrag(Drop, p);
}

bool TControl::Dragging() const { return Drag().Control == this; }
bool TControl::AnyDragging() { return Drag().Control != nullptr; }
