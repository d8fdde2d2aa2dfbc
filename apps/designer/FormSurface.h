// The face of the form under design. Its non-visual components show as tiles (the palette image
// and the name) laid over its controls from the bottom left, row by row, since form files keep no
// place for them; the selected one is framed. A click picks a tile or a control, drops the
// component chosen on the palette, or selects the form; the Delete key deletes the selection.
// The form's own controls take no input while designed: their windows are disabled, so a click
// on one reaches the form.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "apps/designer/FormDesigner.h"

class TComponentTile;

class TFormSurface {
public:
    static constexpr int TileStep = 80, RowStep = 52, Margin = 8, Box = 28;

    explicit TFormSurface(TFormDesigner& Designer) : FDesigner(Designer) {}
    // Hooks the form now under design (after every New and Open) and shows it.
    void Attach();
    // Tiles again for the components there are now, and their names and frames.
    void Refresh();
    // The palette image's box of a component's tile, in the form's client coordinates; empty if none.
    TRect BoxRect(const TComponent* Component) const;

    // What the palette has chosen for the next click; cleared when it is dropped.
    std::function<const TClassInfo*()> ChosenClass;
    std::function<void()> OnDropped;
    std::function<void(WORD Key)> OnKey;  // keys other than Delete

private:
    friend class TComponentTile;
    TRect TileAt(int Index) const;
    void Click(TComponent* Hit);
    void ClickAt(int X, int Y);
    void Key(WORD Key);
    TBitmap* Image(const TClassInfo& Class);

    TFormDesigner& FDesigner;
    std::vector<TComponentTile*> FTiles;  // child windows of the form: they go with it
    std::map<const TClassInfo*, std::unique_ptr<TBitmap>> FImages;  // null: none, drawn as letters
};
