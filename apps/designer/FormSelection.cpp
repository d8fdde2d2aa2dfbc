// The designer's selection and the layout commands on it (declared in FormDesigner.h).
#include <algorithm>
#include <climits>

#include "apps/designer/FormDesigner.h"
#include "vcl/win/ExtCtrls.h"

namespace {

// Keeps the designer's selection as an ordered list and runs the delete, move, size, arrange, tab
// order and reparent commands on it. The selecting methods here end in SetSelected, which puts the
// root form in place of an empty list and reports real changes only. Layout commands take their
// controls from SelectedControls, which leaves out the root and whatever sits inside another
// selected control. They make their changes under a TDesignBatch and then call Modified.
bool TakesControls(const TComponent* C) { return dynamic_cast<const TCustomForm*>(C) || dynamic_cast<const TPanel*>(C); }

// Whether Control sits, at any depth, inside Container.
bool IsInside(const TControl* Control, const TControl* Container) {
    // Starts at the parent, so a control does not count as inside itself; Reparent tests that case
    // separately.
    for (const TWinControl* p = Control->Parent(); p; p = p->Parent())
        if (p == Container) return true;
    return false;
}

} // namespace

bool TFormDesigner::IsSelected(const TComponent* Component) const {
    return std::find(FSelected.begin(), FSelected.end(), Component) != FSelected.end();
}

void TFormDesigner::SetSelected(std::vector<TComponent*> Components) {
    if (Components.empty()) Components = {FRoot.get()};
    // The comparison minds the order: going from {A, B} to {B, A} is a change and is reported, as
    // TabOrderAsSelected and the snapping depend on who comes first.
    if (Components == FSelected) return;
    FSelected = std::move(Components);
    if (OnSelectionChanged) OnSelectionChanged();
}

void TFormDesigner::Select(TComponent* Component) { SetSelected({Component ? Component : FRoot.get()}); }

void TFormDesigner::ToggleSelected(TComponent* Component) {
    if (!Component || Component == FRoot.get()) return Select(nullptr);
    std::vector<TComponent*> next = FSelected;
    // The root stands for "nothing else selected", so it leaves once a component is toggled in.
    // Toggling the last one out leaves the list empty, and SetSelected brings the root back.
    std::erase(next, FRoot.get());
    if (IsSelected(Component)) std::erase(next, Component);
    else next.push_back(Component);
    SetSelected(std::move(next));
}

// Keeps the order of first appearance and drops nulls, the root and repeats: {A, null, B, A}
// becomes {A, B}.
void TFormDesigner::SelectMany(const std::vector<TComponent*>& Components) {
    std::vector<TComponent*> next;
    for (TComponent* c : Components)
        if (c && c != FRoot.get() && std::find(next.begin(), next.end(), c) == next.end()) next.push_back(c);
    SetSelected(std::move(next));
}

// A selected panel carries its children along. Were a button on it returned too, a move by 8 would
// shift that button 16 on the form.
std::vector<TControl*> TFormDesigner::SelectedControls() const {
    std::vector<TControl*> out;
    for (TComponent* c : FSelected) {
        auto* control = dynamic_cast<TControl*>(c);
        if (!control || control == FRoot.get()) continue;
        const bool inSelected = std::any_of(FSelected.begin(), FSelected.end(), [&](TComponent* other) {
            auto* o = dynamic_cast<TControl*>(other);
            return o && o != FRoot.get() && IsInside(control, o);
        });
        if (!inSelected) out.push_back(control);
    }
    return out;
}

TWinControl* TFormDesigner::TargetContainer() const {
    TComponent* first = Selection();
    // A form or panel takes new controls itself; another control passes them to its parent, and
    // anything else falls through to the root.
    if (TakesControls(first)) return static_cast<TWinControl*>(dynamic_cast<TControl*>(first));
    if (auto* control = dynamic_cast<TControl*>(first); control && control->Parent()) return control->Parent();
    return FRoot.get();
}

void TFormDesigner::DeleteSelection() {
    // Names are copied first because Select replaces FSelected and a deletion can leave other
    // pointers in it dangling.
    std::vector<std::string> names;
    for (TComponent* c : FSelected)
        if (c != FRoot.get()) names.push_back(c->Name());
    if (names.empty()) return;
    TDesignBatch batch(*this);
    Select(nullptr);  // the inspector lets go of them first
    // By name: deleting a panel takes what sits in it, which may have been selected too.
    for (const std::string& n : names)
        if (TComponent* c = FRoot->FindComponent(n)) DeleteComponent(c);
}

void TFormDesigner::MoveComponentTo(TComponent* Component, TPoint At) {
    if (!Component || Component->Owner() != FRoot.get() || Component->Is<TControl>())
        throw EComponentError("Only components on the form that are no controls have a place of their own");
    SetDesignPlace(*Component, At);
    Modified();
}

// A form of 96 DPI shown at 144 keeps its places in the units of 96, as it keeps its controls'
// bounds: a place taken at 144 is saved in them too.
TPoint TFormDesigner::DesignPlace(const TComponent& Component) const {
    const int shown = FRoot->Dpi(), stored = FRoot->PixelsPerInch();
    return {::MulDiv(Component.DesignLeft(), shown, stored), ::MulDiv(Component.DesignTop(), shown, stored)};
}

// The inverse of DesignPlace. MulDiv rounds to the nearest, so shown at 144 and stored at 96, both
// 100 and 101 are kept as 67, while 150 is kept as 100 exactly.
void TFormDesigner::SetDesignPlace(TComponent& Component, TPoint At) {
    const int shown = FRoot->Dpi(), stored = FRoot->PixelsPerInch();
    Component.SetDesignPos(::MulDiv(At.X, stored, shown), ::MulDiv(At.Y, stored, shown));
}

namespace {
TPoint Moved(TPoint P, int DX, int DY) { return {P.X + DX, P.Y + DY}; }
} // namespace

void TFormDesigner::MoveSelection(int DX, int DY, bool Snap) {
    const std::vector<TControl*> controls = SelectedControls();
    std::vector<TComponent*> placed;  // tiles with a place of their own
    for (TComponent* c : FSelected)
        if (c != FRoot.get() && !c->Is<TControl>() && c->HasDesignPos()) placed.push_back(c);
    if (controls.empty() && placed.empty()) return;
    // Tiles alone move by the plain distance; Snap applies only when a control is selected too.
    if (controls.empty()) {
        TDesignBatch batch(*this);
        for (TComponent* c : placed) SetDesignPlace(*c, Moved(DesignPlace(*c), DX, DY));
        return Modified();
    }
    if (Snap) {
        // Only the first control is snapped and the rest take its corrected distance, so their
        // spacing holds. With a grid of 8, a first control at 13 and DX of 5, a snap of 18 to 16
        // makes DX 3 for all, tiles included.
        const TControl* first = controls.front();
        DX = SnapToGrid(first->Left() + DX, DesignGrid) - first->Left();
        DY = SnapToGrid(first->Top() + DY, DesignGrid) - first->Top();
    }
    // Snapping can cancel the move; leaving here keeps the form from being marked as modified.
    if (DX == 0 && DY == 0) return;
    TDesignBatch batch(*this);
    for (TControl* c : controls) c->SetBounds(c->Left() + DX, c->Top() + DY, c->Width(), c->Height());
    for (TComponent* c : placed) SetDesignPlace(*c, Moved(DesignPlace(*c), DX, DY));
    Modified();
}

void TFormDesigner::SizeSelection(int DW, int DH) {
    TDesignBatch batch(*this);
    // The top left corner stays, and neither side goes below 1: a width of 5 with DW of -10
    // becomes 1.
    for (TControl* c : SelectedControls()) c->SetBounds(c->Left(), c->Top(), std::max(1, c->Width() + DW), std::max(1, c->Height() + DH));
    Modified();
}

void TFormDesigner::SetControlBounds(TControl* Control, const TRect& Bounds) {
    if (!Control || Control == FRoot.get() || Control->Owner() != FRoot.get())
        throw EComponentError("Only controls on the form can be moved or sized");
    Control->SetBoundsRect(Bounds);
    Modified();
}

void TFormDesigner::Arrange(TArrangeKind Kind) {
    const std::vector<TControl*> controls = SelectedControls();
    std::vector<TRect> rects;
    // All bounds are read before any is set. Arranged has to return one rectangle per control in
    // the same order, as they are paired by index below.
    for (const TControl* c : controls) rects.push_back(c->BoundsRect());
    const std::vector<TRect> arranged = Arranged(rects, Kind, DesignGrid);
    TDesignBatch batch(*this);
    for (std::size_t i = 0; i < controls.size(); ++i) controls[i]->SetBoundsRect(arranged[i]);
    Modified();
}

// The first selected control picks the container, and selected controls elsewhere are passed over.
// With A, B, C, D in tab order and C then A selected, the result is C, A, B, D.
void TFormDesigner::TabOrderAsSelected() {
    const std::vector<TControl*> controls = SelectedControls();
    if (controls.empty() || !controls.front()->Parent()) return;
    const TWinControl* container = controls.front()->Parent();
    std::vector<TWinControl*> order;  // the selected ones of that container, as selected
    for (TControl* c : controls)
        if (auto* w = dynamic_cast<TWinControl*>(c); w && w->Parent() == container) order.push_back(w);
    std::vector<TWinControl*> rest;
    for (int i = 0; i < container->ControlCount(); ++i)
        if (auto* w = dynamic_cast<TWinControl*>(container->Controls(i)); w && std::find(order.begin(), order.end(), w) == order.end())
            rest.push_back(w);
    // Negative tab orders sort last, and the stable sort keeps equal ones in the container's own
    // order.
    std::stable_sort(rest.begin(), rest.end(), [](const TWinControl* a, const TWinControl* b) {
        return (a->TabOrder() < 0 ? INT_MAX : a->TabOrder()) < (b->TabOrder() < 0 ? INT_MAX : b->TabOrder());
    });
    order.insert(order.end(), rest.begin(), rest.end());
    TDesignBatch batch(*this);
    for (std::size_t i = 0; i < order.size(); ++i) order[i]->SetTabOrder(static_cast<int>(i));
    Modified();
}

// At is in the client coordinates of NewParent, and the size is kept. Each check comes before the
// batch, so a refused call changes nothing.
void TFormDesigner::Reparent(TControl* Control, TWinControl* NewParent, TPoint At) {
    if (!Control || Control == FRoot.get() || Control->Owner() != FRoot.get() || !NewParent)
        throw EComponentError("Only controls on the form can be moved into a container");
    // A panel put into its own descendant would close the parent chain into a loop, and a walk
    // such as IsInside might never end.
    if (NewParent == Control || IsInside(NewParent, Control))
        throw EComponentError(Format("%s cannot go inside itself", Control->Name()));
    if (!TakesControls(NewParent)) throw EComponentError(Format("%s takes no controls", NewParent->Name()));
    TDesignBatch batch(*this);
    if (Control->Parent() != NewParent) Control->SetParent(NewParent);
    Control->SetBounds(At.X, At.Y, Control->Width(), Control->Height());
    Modified();
}
