// The object inspector's window: the rows of TInspectorRows as a two-column grid (property name,
// value text) under a line naming the inspected component. The chosen row is edited in place:
// an edit box for values typed as text, a drop-down list for values chosen from a list, and a
// "..." button for editors with a dialog. Return or leaving the row hands the text to the editor;
// Escape brings back the value. The name column fits the longest name of the inspected component
// until the user drags the divider between the columns; from then on it keeps the user's width.
// A value cut at the column's edge shows whole in a tooltip while the mouse rests on its row.
#pragma once
#include "apps/designer/InspectorRows.h"
#include "vcl/win/Controls.h"
#include "vcl/win/Handles.h"
#include "vcl/win/EditCtrls.h"

class TInspectorGrid : public TCustomControl {
public:
    TInspectorGrid(TComponent* AOwner, TInspectorRows& Rows);

    // The rows were rebuilt (another component) or their values changed.
    void RowsChanged();
    void ValuesChanged();
    int RowIndex() const { return FRow; }
    int TopRow() const { return FTopRow; }  // the first row in view
    void SelectRow(int Index);  // -1: none

    // Geometry, in the grid's client coordinates, for the rows that are scrolled into view.
    TRect ValueRect(int Index) const;   // empty when the row is out of view
    TRect DialogButton(int Index) const;  // where the row's "..." button is while it is chosen
    // The in-place editor of the chosen row: "edit", "list" or "none".
    const char* EditorKind() const;
    // The name column's width: the one wanted, within what leaves the values room.
    int NameWidth() const;
    // The width the longest name of the rows needs in the grid's font, with its margins.
    int FittingNameWidth();
    // What the tooltip shows over row Index: its whole value when the value cell cuts it, else
    // nothing (also for a row out of view).
    std::string TipText(int Index);

    std::function<void(WORD Key)> OnKey;  // keys the grid and its editors leave alone
    TNotifyEvent OnLayout;  // rows scrolled, chosen or rebuilt: their places changed

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void WndProc(TMessage& Message) override;

private:
    int HeaderHeight() const { return FRowHeight + 2; }
    int VisibleRows() const;
    TRect RowRect(int Index) const;
    void PlaceEditor();
    void Commit(const std::string& Text);
    void CommitEdit();
    void RunDialog();
    void FocusEditor();
    void ScrollTo(int TopRow);
    void UpdateScrollBar();
    void EditKey(WORD& Key);
    void Measure();
    bool OnDivider(int X, int Y) const;
    void SetNameWidth(int Width);
    void ShowTipFor(int Index);  // the tooltip's text for the row under the mouse
    // The handlers WndProc dispatches to: the first two watch a message, the others answer one.
    void WMDestroy();
    void WMCaptureChanged();
    void WMVScroll(TMessage& Message);
    void WMMouseWheel(TMessage& Message);
    void WMKeyDown(const TMessage& Message);
    void WMSize(TMessage& Message);

    TInspectorRows& FRows;
    TEdit* FEdit;
    TComboBox* FCombo;
    int FRow = -1;
    int FTopRow = 0;
    int FRowHeight = 18;
    static constexpr int NameMargin = 4, MinNameWidth = 24, MinValueWidth = 40;
    int FNameWidth = 84;       // as wanted; NameWidth() is what the grid's width leaves of it
    bool FNameSized = false;   // the user dragged the divider
    bool FSizing = false;      // ... and is dragging it now
    bool FCommitting = false;  // a message box while committing takes the focus: no second commit
    win::unique_hwnd FTip;     // owned by the grid's window too, so it may go with it first
    int FTipRow = -1;          // the row whose text the tooltip holds
};
