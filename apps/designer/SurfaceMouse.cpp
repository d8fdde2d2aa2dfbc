// The mouse on the form under design (TFormSurface, declared in FormSurface.h): picking, dropping
// a component from the palette, dragging the selection, its grab handles and the selection band.
// While a drag runs the controls follow the pointer as they are; the designer's core makes the
// drag's end one step to undo.
#include <windowsx.h>

#include <algorithm>

#include "apps/designer/FormSurface.h"
#include "vcl/win/ExtCtrls.h"
#include "vcl/win/WinApi.h"

namespace {

constexpr int DragThreshold = 3;  // pixels the pointer moves before a press becomes a drag

// ContainerAt casts to TWinControl on the strength of this test, so a class added here must derive
// from it.
bool TakesControls(const TControl* C) { return dynamic_cast<const TCustomForm*>(C) || dynamic_cast<const TPanel*>(C); }

// Puts the corners in order, since a band may be pulled in any direction: (10, 40) and (4, 50)
// give left 4, top 40, right 10, bottom 50.
TRect Normalised(TPoint A, TPoint B) {
    return Rect(std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y));
}

bool Intersect(const TRect& A, const TRect& B) {
    return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

} // namespace

void TFormSurface::Mouse(UINT Msg, int X, int Y, WPARAM Keys) {
    const TPoint p{X, Y};
    if (Msg == WM_LBUTTONDOWN) Press(p, Keys);
    else if (Msg == WM_MOUSEMOVE && FDrag != TDragKind::None) Drag(p, Keys);
    else if (Msg == WM_LBUTTONUP && FDrag != TDragKind::None) Release(p, Keys);
}

// Goes down from the form level by level, taking the last control in the list that holds P, and
// returns the deepest one found, or null over the bare form. Controls not owned by the root are
// passed over. With SkipSelected a selected control is left out along with everything inside it.
TControl* TFormSurface::ControlAt(TPoint P, bool SkipSelected) const {
    TDesignRoot* root = FDesigner.Root();
    TControl* found = nullptr;
    const TWinControl* container = root;
    for (bool deeper = true; deeper;) {
        deeper = false;
        for (int i = container->ControlCount() - 1; i >= 0; --i) {
            TControl* c = container->Controls(i);
            if (c->Owner() != root || !c->Visible() || (SkipSelected && FDesigner.IsSelected(c))) continue;
            if (!InForm(*c).Contains(P)) continue;
            found = c;
            if (auto* w = dynamic_cast<TWinControl*>(c)) {
                container = w;
                deeper = true;
            }
            break;
        }
    }
    return found;
}

// Climbs from the control under P to the nearest form or panel: over a button on a panel that is
// the panel, over the bare form the root.
TWinControl* TFormSurface::ContainerAt(TPoint P, bool SkipSelected) const {
    for (TControl* c = ControlAt(P, SkipSelected); c; c = c->Parent())
        if (TakesControls(c)) return static_cast<TWinControl*>(c);
    return FDesigner.Root();
}

void TFormSurface::Press(TPoint P, WPARAM Keys) {
    TDesignRoot* root = FDesigner.Root();
    if (const TClassInfo* chosen = ChosenClass ? ChosenClass() : nullptr) return Drop(*chosen, P);
    FStart = P;
    FDrag = TDragKind::None;
    const std::vector<TControl*> selected = FDesigner.SelectedControls();
    // Handles are tried only when one control is selected and no other component with it, and
    // before ControlAt, so that a press on a handle wins over the control beneath.
    if (selected.size() == 1 && FDesigner.Selected().size() == 1 &&
        GrabHandleAt(InForm(*selected.front()), P, root->Dpi(), FHandle))
        FDrag = TDragKind::Size;
    if (FDrag == TDragKind::None) {
        TControl* hit = ControlAt(P, false);
        if (Keys & MK_SHIFT) return FDesigner.ToggleSelected(hit);
        // A press on a control already selected keeps the selection, so that several can be
        // dragged together.
        if (hit && !FDesigner.IsSelected(hit)) FDesigner.Select(hit);
        FDrag = hit ? TDragKind::Move : TDragKind::Band;
        if (!hit) FDesigner.Select(nullptr);
    }
    FStartBounds.clear();
    // Taken once the selection is settled: Drag and Release pair these bounds with
    // SelectedControls by index.
    for (const TControl* c : FDesigner.SelectedControls()) FStartBounds.push_back(c->BoundsRect());
    FBand = Bounds(P.X, P.Y, 0, 0);
    win::SetCapture(root->Handle());
}

void TFormSurface::Drop(const TClassInfo& Class, TPoint P) {
    TWinControl* container = ContainerAt(P, false);
    const TPoint at = container->ScreenToClient(FDesigner.Root()->ClientToScreen(P));
    FDesigner.AddComponent(Class, container, at);
    if (OnDropped) OnDropped();
}

void TFormSurface::Drag(TPoint P, WPARAM Keys) {
    const int dx = P.X - FStart.X, dy = P.Y - FStart.Y;
    const std::vector<TControl*> controls = FDesigner.SelectedControls();
    const bool snap = !(win::GetKeyState(VK_MENU) & 0x8000);  // Alt held: free
    if (FDrag == TDragKind::Band) {
        // DrawFocusRect inverts pixels, so drawing the old band again wipes it before the new one
        // is drawn.
        DrawBand();
        FBand = Normalised(FStart, P);
        DrawBand();
    } else if (FDrag == TDragKind::Size && controls.size() == 1 && !FStartBounds.empty()) {
        controls.front()->SetBoundsRect(Resized(FStartBounds.front(), FHandle, dx, dy, snap ? DesignGrid : 1));
    } else if (FDrag == TDragKind::Move && controls.size() == FStartBounds.size()) {
        if (std::abs(dx) < DragThreshold && std::abs(dy) < DragThreshold) return;
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const TRect& r = FStartBounds[i];
            // Offsets count from the bounds at the press, not from the last move, so no error adds
            // up; the grid comes in at EndMove.
            controls[i]->SetBounds(r.Left + dx, r.Top + dy, r.Width(), r.Height());
        }
    }
    (void)Keys;
}

void TFormSurface::Release(TPoint P, WPARAM Keys) {
    const TDragKind kind = std::exchange(FDrag, TDragKind::None);
    win::ReleaseCapture();
    (void)Keys;
    const bool snap = !(win::GetKeyState(VK_MENU) & 0x8000);
    if (kind == TDragKind::Band) {
        DrawBand();
        return EndBand(FBand);
    }
    const std::vector<TControl*> controls = FDesigner.SelectedControls();
    if (controls.size() != FStartBounds.size()) return;
    // Back where they were, so that the core makes the whole drag one step.
    const std::vector<TRect> now = [&] {
        std::vector<TRect> out;
        for (std::size_t i = 0; i < controls.size(); ++i) {
            out.push_back(controls[i]->BoundsRect());
            controls[i]->SetBoundsRect(FStartBounds[i]);
        }
        return out;
    }();
    // A resize that ends where it began makes no step. A move is worked out again from the pointer
    // in EndMove, where the grid applies.
    if (kind == TDragKind::Size && !now.empty() && !(now.front() == FStartBounds.front()))
        FDesigner.SetControlBounds(controls.front(), now.front());
    if (kind == TDragKind::Move) EndMove(P, snap);
}

void TFormSurface::EndMove(TPoint P, bool Snap) {
    int dx = P.X - FStart.X, dy = P.Y - FStart.Y;
    if (std::abs(dx) < DragThreshold && std::abs(dy) < DragThreshold) return;
    const std::vector<TControl*> controls = FDesigner.SelectedControls();
    if (controls.empty()) return;
    if (Snap) {  // the first control's corner on the grid, the others beside it as they were
        // If the first control is at 13, dx is 6 and 19 snaps to 16, dx becomes 3 for all of them.
        dx = SnapToGrid(controls.front()->Left() + dx, DesignGrid) - controls.front()->Left();
        dy = SnapToGrid(controls.front()->Top() + dy, DesignGrid) - controls.front()->Top();
    }
    // Skips the selection, so that a dragged panel cannot be picked as its own new parent.
    TWinControl* target = ContainerAt(P, true);
    TDesignBatch batch(FDesigner);
    for (TControl* c : controls) {
        const TRect moved = Bounds(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
        if (target == c->Parent()) {
            FDesigner.SetControlBounds(c, moved);
        } else {  // into the panel under the pointer, where its corner is on screen after the move
            // From a panel whose client area starts at (100, 50) on the form, a corner at (40, 10)
            // becomes (140, 60) on the form.
            const TPoint corner = c->Parent()->ClientToScreen({moved.Left, moved.Top});
            FDesigner.Reparent(c, target, target->ScreenToClient(corner));
        }
    }
}

void TFormSurface::EndBand(const TRect& Band) {
    std::vector<TComponent*> touched;
    TDesignRoot* root = FDesigner.Root();
    // Only the form's direct children are tested, so a band over a panel picks the panel and not
    // the controls in it; a partial overlap is enough.
    for (int i = 0; i < root->ControlCount(); ++i) {
        TControl* c = root->Controls(i);
        if (c->Owner() == root && c->Visible() && Intersect(Band, InForm(*c))) touched.push_back(c);
    }
    for (TComponent* c : FDesigner.DesignComponents())
        if (Intersect(Band, BoxRect(c))) touched.push_back(c);
    FDesigner.SelectMany(touched);
}

void TFormSurface::DrawBand() {
    // Press leaves an empty band, so the first erasing call in Drag draws nothing.
    if (FBand.Width() <= 0 && FBand.Height() <= 0) return;
    const win::unique_hdc_window dc = win::unique_hdc_window::Client(FDesigner.Root()->Handle());
    RECT r{FBand.Left, FBand.Top, FBand.Right, FBand.Bottom};
    ::DrawFocusRect(dc.get(), &r);
}
