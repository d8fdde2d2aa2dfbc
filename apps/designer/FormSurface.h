// The face of the form under design. Its non-visual components show as tiles (the palette image
// and the name) laid over its controls as TTileLayout places them; the selected tile or control
// is framed in the highlight colour. A click picks a tile or a control, drops the component chosen
// on the palette, or selects the form; the Delete key asks for the selection to be deleted. The form's own
// controls look as they do in the running program, but take no input while designed: the class
// library lets a press on one through to the form.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "apps/designer/FormDesigner.h"
#include "apps/designer/TileLayout.h"

class TComponentTile;

class TFormSurface {
public:
    explicit TFormSurface(TFormDesigner& Designer);
    TFormSurface(const TFormSurface&) = delete;
    TFormSurface& operator=(const TFormSurface&) = delete;
    ~TFormSurface();
    // Hooks the form now under design (after every New and Open) and shows it.
    void Attach();
    // Tiles again for the components there are now, and their names and frames.
    void Refresh();
    // The part in view of a component's palette image on its tile, in the form's client
    // coordinates (where a click picks it); empty if it has no tile.
    TRect BoxRect(const TComponent* Component) const;
    // The frame around the selected control, in the form's client coordinates; empty when the
    // selection is no control.
    TRect ControlMark() const;

    // What the palette has chosen for the next click; cleared when it is dropped.
    std::function<const TClassInfo*()> ChosenClass;
    std::function<void()> OnDropped;
    std::function<void(WORD Key)> OnKey;  // keys other than Delete
    // Delete pressed on the form or a tile. The handler must not delete at once: the key arrives
    // inside the message of a window that the deletion may take away.
    std::function<void()> OnDelete;

private:
    friend class TComponentTile;
    TTileLayout Layout() const;
    void PaintMark(HDC DC);
    void Click(TComponent* Hit);
    void ClickAt(int X, int Y);
    void Key(WORD Key);
    TBitmap* Image(const TClassInfo& Class);

    TFormDesigner& FDesigner;
    // Child windows of the form under design, freed before it goes: the designer keeps a form it
    // replaced until the next replacement, so Attach frees them while their parent is alive.
    std::vector<std::unique_ptr<TComponentTile>> FTiles;
    std::map<const TClassInfo*, std::unique_ptr<TBitmap>> FImages;  // null: none, drawn as letters
    TRect FMarked;  // where the control's frame was painted last, to be painted over
};
