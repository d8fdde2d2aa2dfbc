#include "apps/designer/FormSurface.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "apps/designer/Palette.h"
#include "vcl/win/WinApi.h"

namespace {
// The mark of the selection, a tile's image or a control: lines in the highlight colour, a little
// apart from what they frame, as thick and as far out as the DPI of the form they are on asks.
void SelectionFrame(HDC DC, const TRect& R, int Dpi) {
    const TSelectionFrame f = TSelectionFrame::At(Dpi);
    for (int out = f.Gap + 1; out <= f.Out; ++out) {
        RECT frame{R.Left - out, R.Top - out, R.Right + out, R.Bottom + out};
        win::FrameRect(DC, &frame, ::GetSysColorBrush(COLOR_HIGHLIGHT));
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
        win::FillRect(DC, &box, ::GetSysColorBrush(COLOR_HIGHLIGHT));
    }
}

// The grid's dots on the form's free face, not over its controls.
void TFormSurface::PaintGrid(HDC DC) {
    TDesignRoot* root = FDesigner.Root();
    const int saved = ::SaveDC(DC);
    for (int i = 0; i < root->ControlCount(); ++i) {
        const TControl* c = root->Controls(i);
        if (c->Visible()) ::ExcludeClipRect(DC, c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height());
    }
    const COLORREF dot = win::GetSysColor(COLOR_BTNSHADOW);
    for (int y = DesignGrid; y < root->ClientHeight(); y += DesignGrid)
        for (int x = DesignGrid; x < root->ClientWidth(); x += DesignGrid) ::SetPixel(DC, x, y, dot);
    ::RestoreDC(DC, saved);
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
    ::RedrawWindow(root->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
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
