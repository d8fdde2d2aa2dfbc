// The face of the form under design: its non-visual components drawn as tiles (the palette image
// and the name), a frame around the selected one; a click picks a tile, drops the component
// chosen on the palette, or selects the form; the Delete key deletes the selection.
//
// Form files keep no place for a non-visual component, so the tiles are laid out in the
// components' order, row by row.
#pragma once
#include <map>
#include <memory>

#include "apps/designer/FormDesigner.h"

class TFormSurface {
public:
    static constexpr int TileStep = 80, RowStep = 52, Margin = 8, Box = 28;

    explicit TFormSurface(TFormDesigner& Designer) : FDesigner(Designer) {}
    // Hooks the form now under design (after every New and Open) and shows it.
    void Attach();
    void Invalidate();
    // Tile of the component (its box and name) in the form's client coordinates; empty if none.
    TRect TileRect(const TComponent* Component) const;
    TRect BoxRect(const TComponent* Component) const;  // the image's box inside the tile

    // What the palette has chosen for the next click; cleared when it is dropped.
    std::function<const TClassInfo*()> ChosenClass;
    std::function<void()> OnDropped;
    std::function<void(WORD Key)> OnKey;  // keys other than Delete

private:
    TRect TileAt(int Index) const;
    static TRect BoxOf(const TRect& Tile);
    void Paint(HDC DC);
    void Click(int X, int Y);
    void Key(WORD Key);
    TBitmap* Image(const TClassInfo& Class);

    TFormDesigner& FDesigner;
    std::map<const TClassInfo*, std::unique_ptr<TBitmap>> FImages;  // null: none, drawn as a box
};
