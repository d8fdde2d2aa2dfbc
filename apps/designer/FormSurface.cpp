#include "apps/designer/FormSurface.h"

#include "apps/designer/Palette.h"
#include "vcl/win/WinApi.h"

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
    void Paint() override {
        TCanvas* canvas = Canvas();
        const TRect client = ClientRect();
        const TRect box = Bounds((client.Width() - TFormSurface::Box) / 2, 3, TFormSurface::Box, TFormSurface::Box);
        canvas->Brush()->SetColor(clBtnFace);
        canvas->FillRect(client);
        RECT edge{box.Left, box.Top, box.Right, box.Bottom};
        win::DrawEdge(canvas->Handle(), &edge, EDGE_RAISED, BF_RECT | BF_MIDDLE);
        canvas->Brush()->SetStyle(bsClear);
        if (TBitmap* image = FSurface.Image(FComponent->ClassType())) {
            canvas->Draw(box.Left + 2, box.Top + 2, image);
        } else {  // a class without a palette image shows the start of its name
            TRect initials = box;
            canvas->DrawText(FComponent->ClassName().substr(1, 2), initials, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        TRect name = Rect(0, box.Bottom + 2, client.Right, client.Bottom);
        canvas->DrawText(FComponent->Name(), name, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        canvas->Brush()->SetStyle(bsSolid);
        if (FComponent == FSurface.FDesigner.Selection()) {
            canvas->Brush()->SetColor(clHighlight);
            canvas->FrameRect(Rect(box.Left - 3, box.Top - 3, box.Right + 3, box.Bottom + 3));
            canvas->FrameRect(Rect(box.Left - 2, box.Top - 2, box.Right + 2, box.Bottom + 2));
        }
    }
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
        if (Button == mbLeft) FSurface.Click(FComponent);
    }
    void WndProc(TMessage& Message) override {
        if (Message.Msg == WM_KEYDOWN) FSurface.Key(static_cast<WORD>(Message.WParam));
        TCustomControl::WndProc(Message);
    }

private:
    TFormSurface& FSurface;
    TComponent* FComponent;
};

void TFormSurface::Attach() {
    FTiles.clear();  // the old form's tiles went with it
    TDesignRoot* root = FDesigner.Root();
    root->OnSurfaceClick = [this](int X, int Y) { ClickAt(X, Y); };
    root->OnSurfaceKey = [this](WORD K) { Key(K); };
    for (int i = 0; i < root->ControlCount(); ++i)
        if (auto* w = dynamic_cast<TWinControl*>(root->Controls(i))) ::EnableWindow(w->Handle(), FALSE);
    // Shown without touching its Visible property, which belongs to the running program.
    win::ShowWindow(root->Handle(), SW_SHOWNA);
    Refresh();
}

TRect TFormSurface::TileAt(int Index) const {
    const TDesignRoot* root = FDesigner.Root();
    const int perRow = std::max(1, (root->ClientWidth() - Margin) / TileStep);
    const int bottom = root->ClientHeight() - Margin - RowStep;
    return Bounds(Margin + Index % perRow * TileStep, std::max(0, bottom - Index / perRow * RowStep), TileStep, RowStep);
}

void TFormSurface::Refresh() {
    const std::vector<TComponent*> shown = FDesigner.DesignComponents();
    TDesignRoot* root = FDesigner.Root();
    // A tile whose component went is dropped; the others keep their windows.
    std::erase_if(FTiles, [&](TComponentTile* t) {
        if (std::find(shown.begin(), shown.end(), t->Component()) != shown.end()) return false;
        delete t;
        return true;
    });
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (i >= FTiles.size() || FTiles[i]->Component() != shown[i]) {
            auto* tile = new TComponentTile(*this, shown[i]);
            tile->SetParent(root);
            FTiles.insert(FTiles.begin() + static_cast<std::ptrdiff_t>(i), tile);
        }
        const TRect r = TileAt(static_cast<int>(i));
        FTiles[i]->SetBounds(r.Left, r.Top, r.Width(), r.Height());
        win::SetWindowPos(FTiles[i]->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        FTiles[i]->Invalidate();
    }
}

TRect TFormSurface::BoxRect(const TComponent* Component) const {
    const std::vector<TComponent*> shown = FDesigner.DesignComponents();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != Component) continue;
        const TRect tile = TileAt(static_cast<int>(i));
        return Bounds(tile.Left + (TileStep - Box) / 2, tile.Top + 3, Box, Box);
    }
    return {};
}

TBitmap* TFormSurface::Image(const TClassInfo& Class) {
    auto it = FImages.find(&Class);
    if (it == FImages.end()) it = FImages.emplace(&Class, PaletteImage(Class)).first;
    return it->second.get();
}

// Errors raised here reach the class library's handler of the window procedure, which shows them.
void TFormSurface::Click(TComponent* Hit) {
    if (const TClassInfo* chosen = ChosenClass ? ChosenClass() : nullptr) {
        FDesigner.AddComponent(*chosen);
        if (OnDropped) OnDropped();
        return;
    }
    FDesigner.Select(Hit);
}

void TFormSurface::ClickAt(int X, int Y) {
    TControl* hit = FDesigner.Root()->ControlAtPos({X, Y}, true);
    Click(hit && hit->Owner() == FDesigner.Root() ? hit : nullptr);
}

void TFormSurface::Key(WORD K) {
    if (K != VK_DELETE) {
        if (OnKey) OnKey(K);
    } else if (FDesigner.Selection() != FDesigner.Root()) {
        FDesigner.DeleteComponent(FDesigner.Selection());
    }
}
