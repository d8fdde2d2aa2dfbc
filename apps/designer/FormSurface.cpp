#include "apps/designer/FormSurface.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "apps/designer/Palette.h"
#include "vcl/win/ExtCtrls.h"
#include "vcl/win/WinApi.h"

namespace {
// The mark of the selection, a tile's image or a control: lines in the highlight colour, a little
// apart from what they frame, as thick and as far out as the DPI of the form they are on asks.
void SelectionFrame(HDC DC, const TRect& R, int Dpi) {
    const TSelectionFrame f = TSelectionFrame::At(Dpi);
    for (int out = f.Gap + 1; out <= f.Out; ++out) {
        RECT frame{R.Left - out, R.Top - out, R.Right + out, R.Bottom + out};
        win::FrameRect(DC, &frame, win::GetSysColorBrush(COLOR_HIGHLIGHT));
    }
}
} // namespace

// A tile: a small window over the form's controls, owned by no component, so that it is never
// written to the form file; it goes with the form's window.
class TComponentTile : public TCustomControl {
public:
    TComponentTile(TFormSurface& Surface, TComponent* Component)
        : TCustomControl(nullptr), FSurface(Surface), FComponent(Component) {
        SetColor(clBtnFace);
    }
    TComponent* Component() const { return FComponent; }

protected:
    // At the DPI of the form it is on, as the palette draws its buttons.
    void Paint() override {
        TCanvas* canvas = Canvas();
        const TRect client = ClientRect();
        const TTileLayout::TSizes sizes = TTileLayout::TSizes::At(Dpi());
        const TRect box = Bounds((client.Width() - sizes.Box) / 2, sizes.BoxTop, sizes.Box, sizes.Box);
        canvas->Brush()->SetColor(clBtnFace);
        canvas->FillRect(client);
        RECT edge{box.Left, box.Top, box.Right, box.Bottom};
        win::DrawEdge(canvas->Handle(), &edge, EDGE_RAISED, BF_RECT | BF_MIDDLE);
        canvas->Brush()->SetStyle(bsClear);
        const int inset = DpiScaled(2);
        if (TBitmap* image = FSurface.Image(FComponent->ClassType())) {
            const int w = DpiScaled(image->Width()), h = DpiScaled(image->Height());
            if (w == image->Width() && h == image->Height()) canvas->Draw(box.Left + inset, box.Top + inset, image);
            else canvas->StretchDraw(Bounds(box.Left + inset, box.Top + inset, w, h), image);
        } else {  // a class without a palette image shows the start of its name
            TRect initials = box;
            canvas->DrawText(FComponent->ClassName().substr(1, 2), initials, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        TRect name = Rect(0, box.Bottom + inset, client.Right, client.Bottom);
        canvas->DrawText(FComponent->Name(), name, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        canvas->Brush()->SetStyle(bsSolid);
        if (FSurface.FDesigner.IsSelected(FComponent)) SelectionFrame(canvas->Handle(), box, Dpi());
    }
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
        if (Button != mbLeft) return;
        FSurface.Click(FComponent, Shift.Contains(ssShift));
        FPressed = ClientToScreen({X, Y});
        FStart = BoundsRect();
        FDragging = !Shift.Contains(ssShift);
        if (FDragging) win::SetCapture(Handle());
    }
    // Dragged, the tile goes with the pointer; let go, the component keeps that place.
    void MouseMove(TShiftState Shift, int X, int Y) override {
        if (!FDragging) return;
        const TPoint p = ClientToScreen({X, Y});
        SetBounds(FStart.Left + p.X - FPressed.X, FStart.Top + p.Y - FPressed.Y, Width(), Height());
    }
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
        if (Button != mbLeft || !std::exchange(FDragging, false)) return;
        win::ReleaseCapture();
        const TPoint p = ClientToScreen({X, Y});
        if (std::abs(p.X - FPressed.X) < 3 && std::abs(p.Y - FPressed.Y) < 3) return;
        // The place kept is that of the palette image, where Paint draws it on the tile.
        const TTileLayout::TSizes sizes = TTileLayout::TSizes::At(Dpi());
        FSurface.FDesigner.MoveComponentTo(FComponent, {FStart.Left + (FStart.Width() - sizes.Box) / 2 + p.X - FPressed.X,
                                                        FStart.Top + sizes.BoxTop + p.Y - FPressed.Y});
    }
    void WndProc(TMessage& Message) override {
        if (Message.Msg == WM_KEYDOWN) FSurface.Key(static_cast<WORD>(Message.WParam));
        TCustomControl::WndProc(Message);
    }

private:
    TFormSurface& FSurface;
    TComponent* FComponent;
    TPoint FPressed;
    TRect FStart;
    bool FDragging = false;
};

TFormSurface::TFormSurface(TFormDesigner& Designer) : FDesigner(Designer) {}

TFormSurface::~TFormSurface() = default;

void TFormSurface::Attach() {
    FTiles.clear();  // off the form that went, which is still alive
    TDesignRoot* root = FDesigner.Root();
    root->OnSurfaceMouse = [this](UINT Msg, int X, int Y, WPARAM Keys) { Mouse(Msg, X, Y, Keys); };
    root->OnSurfaceKey = [this](WORD K) { Key(K); };
    root->OnSurfacePaint = [this](HDC DC) { PaintMark(DC); };
    root->OnSurfaceOverlay = [this](HDC DC) { PaintOverlay(DC); };
    FDrag = TDragKind::None;
    // Shown without touching its Visible property, which belongs to the running program.
    win::ShowWindow(root->Handle(), SW_SHOWNA);
    Refresh();
}

// The tiles' places: where its file put a component, the layout's place for the others.
std::vector<TFormSurface::TTilePlace> TFormSurface::Places(const std::vector<TComponent*>& Shown) const {
    const TDesignRoot* root = FDesigner.Root();
    const int unplaced = static_cast<int>(std::count_if(Shown.begin(), Shown.end(), [](const TComponent* c) { return !c->HasDesignPos(); }));
    const TTileLayout layout(root->ClientWidth(), root->ClientHeight(), unplaced, root->Dpi());
    const TTileLayout::TSizes& s = layout.Sizes();
    std::vector<TTilePlace> out;
    int next = 0;
    for (const TComponent* c : Shown) {
        if (c->HasDesignPos()) {  // the place of its palette image, as other designers keep it
            const TPoint at = FDesigner.DesignPlace(*c);
            const int l = at.X, t = at.Y;
            out.push_back({Bounds(l - (s.TileWidth - s.Box) / 2, t - s.BoxTop, s.TileWidth, s.TileHeight),
                           Bounds(l, t, s.Box, s.Box)});
        } else {
            out.push_back({layout.Tile(next), layout.InView(next)});
            ++next;
        }
    }
    return out;
}

TRect TFormSurface::InForm(const TControl& Control) const {
    if (!Control.Parent()) return {};
    const TPoint at = FDesigner.Root()->ScreenToClient(Control.Parent()->ClientToScreen({Control.Left(), Control.Top()}));
    return Bounds(at.X, at.Y, Control.Width(), Control.Height());
}

TRect TFormSurface::ControlMark() const {
    auto* control = dynamic_cast<TControl*>(FDesigner.Selection());
    if (!control || control == FDesigner.Root()) return {};
    return InForm(*control);
}

// The frames and handles go over the child windows, which paint after the form: a panel's
// controls are framed on the panel.
void TFormSurface::PaintMark(HDC DC) { PaintGrid(DC); }

void TFormSurface::PaintOverlay(HDC DC) {
    std::vector<TControl*> marked;
    for (TComponent* c : FDesigner.Selected())
        if (auto* control = dynamic_cast<TControl*>(c); control && control != FDesigner.Root() && control->Parent())
            marked.push_back(control);
    const int dpi = FDesigner.Root()->Dpi();
    for (const TControl* c : marked) SelectionFrame(DC, InForm(*c), dpi);
    if (marked.size() != 1) return;
    for (int h = 0; h < GrabHandleCount; ++h) {
        const TRect r = GrabHandleRect(InForm(*marked.front()), static_cast<TGrabHandle>(h), dpi);
        RECT box{r.Left, r.Top, r.Right, r.Bottom};
        win::FillRect(DC, &box, win::GetSysColorBrush(COLOR_HIGHLIGHT));
    }
}

// The grid's dots on the form's free face, not over its controls.
void TFormSurface::PaintGrid(HDC DC) {
    TDesignRoot* root = FDesigner.Root();
    const int saved = win::SaveDC(DC);
    for (int i = 0; i < root->ControlCount(); ++i) {
        const TControl* c = root->Controls(i);
        if (c->Visible()) win::ExcludeClipRect(DC, c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height());
    }
    const COLORREF dot = win::GetSysColor(COLOR_BTNSHADOW);
    for (int y = DesignGrid; y < root->ClientHeight(); y += DesignGrid)
        for (int x = DesignGrid; x < root->ClientWidth(); x += DesignGrid) ::SetPixel(DC, x, y, dot);
    win::RestoreDC(DC, saved);
}

void TFormSurface::Refresh() {
    const std::vector<TComponent*> shown = FDesigner.DesignComponents();
    TDesignRoot* root = FDesigner.Root();
    // A tile whose component went is dropped; the others keep their windows.
    std::erase_if(FTiles, [&](const std::unique_ptr<TComponentTile>& t) {
        return std::find(shown.begin(), shown.end(), t->Component()) == shown.end();
    });
    const std::vector<TTilePlace> places = Places(shown);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (i >= FTiles.size() || FTiles[i]->Component() != shown[i]) {
            auto tile = std::make_unique<TComponentTile>(*this, shown[i]);
            tile->SetParent(root);
            FTiles.insert(FTiles.begin() + static_cast<std::ptrdiff_t>(i), std::move(tile));
        }
        const TRect r = places[i].Tile;
        FTiles[i]->SetBounds(r.Left, r.Top, r.Width(), r.Height());
        // The name may be covered where the rows are pressed together: it shows as a hint too.
        FTiles[i]->SetHint(shown[i]->Name());
        FTiles[i]->SetShowHint(true);
        FTiles[i]->Invalidate();
    }
    // Over the controls, the lower rows in front of the upper ones: the last tile goes up first.
    for (auto t = FTiles.rbegin(); t != FTiles.rend(); ++t)
        win::SetWindowPos((*t)->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // A control moved or sized leaves its old image behind, and the frames move with the
    // selection: the whole face again, its controls too.
    win::RedrawWindow(root->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

TRect TFormSurface::BoxRect(const TComponent* Component) const {
    const std::vector<TComponent*> shown = FDesigner.DesignComponents();
    const std::vector<TTilePlace> places = Places(shown);
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i] == Component) return places[i].Box;
    return {};
}

TBitmap* TFormSurface::Image(const TClassInfo& Class) {
    auto it = FImages.find(&Class);
    if (it == FImages.end()) it = FImages.emplace(&Class, PaletteImage(Class)).first;
    return it->second.get();
}

// Errors raised here reach the class library's handler of the window procedure, which shows them.
void TFormSurface::Click(TComponent* Hit, bool Shift) {
    if (const TClassInfo* chosen = ChosenClass ? ChosenClass() : nullptr) {
        FDesigner.AddComponent(*chosen);
        if (OnDropped) OnDropped();
        return;
    }
    if (Shift) FDesigner.ToggleSelected(Hit);
    else FDesigner.Select(Hit);
}

void TFormSurface::Key(WORD K) {
    if (K != VK_DELETE) {
        if (OnKey) OnKey(K);
    } else if (OnDelete && FDesigner.Selection() != FDesigner.Root()) {
        OnDelete();
    }
}

// ---- The mouse on the form under design: picking, dropping
// a component from the palette, dragging the selection, its grab handles and the selection band.
// While a drag runs the controls follow the pointer as they are; the designer's core makes the
// drag's end one step to undo.

namespace {

constexpr int DragThreshold = 3;  // pixels the pointer moves before a press becomes a drag

bool TakesControls(const TControl* C) { return dynamic_cast<const TCustomForm*>(C) || dynamic_cast<const TPanel*>(C); }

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
    if (selected.size() == 1 && FDesigner.Selected().size() == 1 &&
        GrabHandleAt(InForm(*selected.front()), P, root->Dpi(), FHandle))
        FDrag = TDragKind::Size;
    if (FDrag == TDragKind::None) {
        TControl* hit = ControlAt(P, false);
        if (Keys & MK_SHIFT) return FDesigner.ToggleSelected(hit);
        if (hit && !FDesigner.IsSelected(hit)) FDesigner.Select(hit);
        FDrag = hit ? TDragKind::Move : TDragKind::Band;
        if (!hit) FDesigner.Select(nullptr);
    }
    FStartBounds.clear();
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
        DrawBand();
        FBand = Normalised(FStart, P);
        DrawBand();
    } else if (FDrag == TDragKind::Size && controls.size() == 1 && !FStartBounds.empty()) {
        controls.front()->SetBoundsRect(Resized(FStartBounds.front(), FHandle, dx, dy, snap ? DesignGrid : 1));
    } else if (FDrag == TDragKind::Move && controls.size() == FStartBounds.size()) {
        if (std::abs(dx) < DragThreshold && std::abs(dy) < DragThreshold) return;
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const TRect& r = FStartBounds[i];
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
        dx = SnapToGrid(controls.front()->Left() + dx, DesignGrid) - controls.front()->Left();
        dy = SnapToGrid(controls.front()->Top() + dy, DesignGrid) - controls.front()->Top();
    }
    TWinControl* target = ContainerAt(P, true);
    TDesignBatch batch(FDesigner);
    for (TControl* c : controls) {
        const TRect moved = Bounds(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
        if (target == c->Parent()) {
            FDesigner.SetControlBounds(c, moved);
        } else {  // into the panel under the pointer, where its corner is on screen after the move
            const TPoint corner = c->Parent()->ClientToScreen({moved.Left, moved.Top});
            FDesigner.Reparent(c, target, target->ScreenToClient(corner));
        }
    }
}

void TFormSurface::EndBand(const TRect& Band) {
    std::vector<TComponent*> touched;
    TDesignRoot* root = FDesigner.Root();
    for (int i = 0; i < root->ControlCount(); ++i) {
        TControl* c = root->Controls(i);
        if (c->Owner() == root && c->Visible() && Intersect(Band, InForm(*c))) touched.push_back(c);
    }
    for (TComponent* c : FDesigner.DesignComponents())
        if (Intersect(Band, BoxRect(c))) touched.push_back(c);
    FDesigner.SelectMany(touched);
}

void TFormSurface::DrawBand() {
    if (FBand.Width() <= 0 && FBand.Height() <= 0) return;
    const win::unique_hdc_window dc = win::unique_hdc_window::Client(FDesigner.Root()->Handle());
    RECT r{FBand.Left, FBand.Top, FBand.Right, FBand.Bottom};
    win::DrawFocusRect(dc.get(), &r);
}
