// The face of the form under design. Its non-visual components show as tiles (the palette image
// and the name) laid over its controls as TTileLayout places them; the selected tiles and
// controls are framed in the highlight colour, a control selected alone has eight grab handles,
// and the form's free face shows the grid's dots. A click picks a tile or a control (Shift+click:
// one more, or one less), drops the component chosen on the palette where it is clicked, or
// selects the form; a drag moves the selected controls (snapped to the grid unless Alt is held)
// and drops them into the panel under the pointer, a drag of a handle sizes the control, and a
// drag on the free face selects what the band touches. The Delete key asks for the selection to
// be deleted. The form's own controls look as they do in the running program, but take no input
// while designed: the class library lets a press on one through to the form.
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
    // The frame around the first selected control, in the form's client coordinates; empty when
    // the selection is no control.
    TRect ControlMark() const;
    // A control's bounds in the form's client coordinates, whatever container it sits in.
    TRect InForm(const TControl& Control) const;

    // What the palette has chosen for the next click; cleared when it is dropped.
    std::function<const TClassInfo*()> ChosenClass;
    std::function<void()> OnDropped;
    std::function<void(WORD Key)> OnKey;  // keys other than Delete
    // Delete pressed on the form or a tile. The handler must not delete at once: the key arrives
    // inside the message of a window that the deletion may take away.
    std::function<void()> OnDelete;

private:
    friend class TComponentTile;
    enum class TDragKind { None, Move, Size, Band };
    struct TTilePlace {
        TRect Tile;  // the tile's window
        TRect Box;   // its palette image in view: where a click picks it
    };
    std::vector<TTilePlace> Places(const std::vector<TComponent*>& Shown) const;
    void PaintMark(HDC DC);
    void PaintOverlay(HDC DC);
    void PaintGrid(HDC DC);
    void Click(TComponent* Hit, bool Shift);
    void Mouse(UINT Msg, int X, int Y, WPARAM Keys);
    void Press(TPoint P, WPARAM Keys);
    void Drag(TPoint P, WPARAM Keys);
    void Release(TPoint P, WPARAM Keys);
    void Drop(const TClassInfo& Class, TPoint P);
    void EndMove(TPoint P, bool Snap);
    void EndBand(const TRect& Band);
    void DrawBand();  // inverted: drawn twice, it is gone
    TControl* ControlAt(TPoint P, bool SkipSelected) const;  // the deepest of the form's controls
    // The panel or the form at P; SkipSelected passes over selected ones (what a move drops into
    // cannot be what moves), a drop from the palette takes a selected panel too.
    TWinControl* ContainerAt(TPoint P, bool SkipSelected) const;
    void Key(WORD Key);
    TBitmap* Image(const TClassInfo& Class);

    TFormDesigner& FDesigner;
    // Child windows of the form under design, freed before it goes: the designer keeps a form it
    // replaced until the next replacement, so Attach frees them while their parent is alive.
    std::vector<std::unique_ptr<TComponentTile>> FTiles;
    std::map<const TClassInfo*, std::unique_ptr<TBitmap>> FImages;  // null: none, drawn as letters
    // The drag in progress: where it began (form client coordinates), the selected controls'
    // bounds then (their parents' coordinates), the handle held, the band drawn.
    TDragKind FDrag = TDragKind::None;
    TPoint FStart;
    std::vector<TRect> FStartBounds;
    TGrabHandle FHandle = TGrabHandle::ghLeftTop;
    TRect FBand;
};
