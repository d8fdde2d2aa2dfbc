#include "apps/designer/FormSurface.h"

#include "apps/designer/Palette.h"
#include "vcl/win/WinApi.h"

void TFormSurface::Attach() {
    TDesignRoot* root = FDesigner.Root();
    root->OnPaintSurface = [this](HDC DC) { Paint(DC); };
    root->OnSurfaceClick = [this](int X, int Y) { Click(X, Y); };
    root->OnSurfaceKey = [this](WORD K) { Key(K); };
    // Shown without touching its Visible property, which belongs to the running program.
    win::ShowWindow(root->Handle(), SW_SHOWNA);
    Invalidate();
}

void TFormSurface::Invalidate() { FDesigner.Root()->Invalidate(); }

TRect TFormSurface::TileAt(int Index) const {
    const int perRow = std::max(1, (FDesigner.Root()->ClientWidth() - Margin) / TileStep);
    return Bounds(Margin + Index % perRow * TileStep, Margin + Index / perRow * RowStep, TileStep, RowStep);
}

TRect TFormSurface::TileRect(const TComponent* Component) const {
    const std::vector<TComponent*> shown = FDesigner.DesignComponents();
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i] == Component) return TileAt(static_cast<int>(i));
    return {};
}

TRect TFormSurface::BoxOf(const TRect& Tile) { return Bounds(Tile.Left + (TileStep - Box) / 2, Tile.Top, Box, Box); }

TRect TFormSurface::BoxRect(const TComponent* Component) const {
    const TRect tile = TileRect(Component);
    return tile.Width() > 0 ? BoxOf(tile) : TRect{};
}

TBitmap* TFormSurface::Image(const TClassInfo& Class) {
    auto it = FImages.find(&Class);
    if (it == FImages.end()) it = FImages.emplace(&Class, PaletteImage(Class)).first;
    return it->second.get();
}

void TFormSurface::Paint(HDC DC) {
    TCanvas canvas;
    canvas.SetHandle(DC);
    struct TRelease {
        TCanvas& C;
        ~TRelease() { C.SetHandle(nullptr); }
    } release{canvas};
    canvas.Font()->Assign(FDesigner.Root()->Font());
    const std::vector<TComponent*> shown = FDesigner.DesignComponents();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        TComponent* c = shown[i];
        const TRect tile = TileAt(static_cast<int>(i));
        const TRect box = BoxOf(tile);
        RECT edge{box.Left, box.Top, box.Right, box.Bottom};
        win::DrawEdge(DC, &edge, EDGE_RAISED, BF_RECT | BF_MIDDLE);
        canvas.Brush()->SetStyle(bsClear);
        if (TBitmap* image = Image(c->ClassType())) {
            canvas.Draw(box.Left + 2, box.Top + 2, image);
        } else {  // a class without a palette image shows the start of its name
            TRect initials = box;
            canvas.DrawText(c->ClassName().substr(1, 2), initials, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        TRect name = Rect(tile.Left, box.Bottom + 2, tile.Right, tile.Bottom);
        canvas.DrawText(c->Name(), name, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        if (c == FDesigner.Selection()) {
            canvas.Brush()->SetStyle(bsSolid);
            canvas.Brush()->SetColor(clHighlight);
            canvas.FrameRect(Rect(box.Left - 3, box.Top - 3, box.Right + 3, box.Bottom + 3));
            canvas.FrameRect(Rect(box.Left - 2, box.Top - 2, box.Right + 2, box.Bottom + 2));
        }
    }
}

// Errors raised here reach the class library's handler of the window procedure, which shows them.
void TFormSurface::Click(int X, int Y) {
    if (const TClassInfo* chosen = ChosenClass ? ChosenClass() : nullptr) {
        FDesigner.AddComponent(*chosen);
        if (OnDropped) OnDropped();
        return;
    }
    for (TComponent* c : FDesigner.DesignComponents())
        if (TileRect(c).Contains({X, Y})) return FDesigner.Select(c);
    FDesigner.Select(nullptr);
}

void TFormSurface::Key(WORD K) {
    if (K != VK_DELETE) {
        if (OnKey) OnKey(K);
    } else if (FDesigner.Selection() != FDesigner.Root()) {
        FDesigner.DeleteComponent(FDesigner.Selection());
    }
}
