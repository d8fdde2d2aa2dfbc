/*
 * Shows property rows in two columns and edits the chosen one through one edit box and one
 * drop-down list, which PlaceEditor moves onto the row and fills. Typed text and picked items both
 * reach the rows through Commit, which reports a refusal and then shows the stored value again.
 * FRow and FTopRow, the chosen row and the first in view, decide where things lie, so SelectRow
 * and ScrollTo place the editor again, repaint and call OnLayout. An edit has to be committed
 * before FRow moves, because Commit writes to the row FRow names at that moment.
 */
#include "apps/designer/InspectorGrid.h"

#include <algorithm>

#include <commctrl.h>

#include "vcl/ScopeExit.h"
#include "vcl/win/Application.h"
#include "vcl/win/WinApi.h"

// Both editors are hidden before they get a parent and stay so until PlaceEditor shows one. The
// edit box commits on losing the focus; the list needs no such handler, since each selection
// commits at once.
TInspectorGrid::TInspectorGrid(TComponent* AOwner, TInspectorRows& Rows) : TCustomControl(AOwner), FRows(Rows) {
    SetColor(clWindow);
    FEdit = new TEdit(this);
    FEdit->SetVisible(false);
    FEdit->SetParent(this);
    FEdit->OnKeyDown = [this](TObject*, WORD& Key) { EditKey(Key); };
    FEdit->OnExit = [this](TObject*) { CommitEdit(); };
    FCombo = new TComboBox(this);
    FCombo->SetVisible(false);
    FCombo->SetParent(this);
    FCombo->OnSelect = [this](TObject*) { Commit(FCombo->SelectedText()); };
}

void TInspectorGrid::CreateParams(TCreateParams& Params) {
    TCustomControl::CreateParams(Params);
    Params.Style |= WS_VSCROLL;
    Params.ExStyle |= WS_EX_CLIENTEDGE;
}

// Sets the row height that the other geometry is computed from: text 13 pixels high gives rows of
// 19. Index -1 in CB_SETITEMHEIGHT means the list's closed box, not its items.
void TInspectorGrid::Measure() {
    // Rows as high as the drop-down list's closed box, so an in-place editor covers its row.
    Canvas()->Font()->Assign(Font());
    FRowHeight = Canvas()->TextHeight("Ag") + 6;
    win::SendMessageA(FCombo->Handle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), FRowHeight - 6);
}

// ---- geometry

int TInspectorGrid::VisibleRows() const { return std::max(1, (ClientHeight() - HeaderHeight()) / FRowHeight); }

// With FTopRow 3 and rows of 18 pixels, row 5 starts at 20 + 2 * 18 = 56. The view is not checked
// here; callers do that.
TRect TInspectorGrid::RowRect(int Index) const {
    const int top = HeaderHeight() + (Index - FTopRow) * FRowHeight;
    return Rect(0, top, ClientWidth(), top + FRowHeight);
}

// The empty rectangle also stands for a row that does not exist: DialogButton and TipText test the
// width before they ask FRows for the row. The cell starts one pixel in, past the divider line.
TRect TInspectorGrid::ValueRect(int Index) const {
    if (Index < FTopRow || Index >= FTopRow + VisibleRows() || Index >= FRows.Count()) return {};
    TRect r = RowRect(Index);
    r.Left = NameWidth() + 1;
    return r;
}

TRect TInspectorGrid::DialogButton(int Index) const {
    TRect r = ValueRect(Index);
    if (r.Width() <= 0 || !FRows.Row(Index).HasDialog()) return {};
    r.Left = r.Right - FRowHeight;
    return r;
}

// A wanted width of 84 in a grid 100 wide gives 60; in one 50 wide the lower limit wins with 24.
// FNameWidth is left alone, so the wanted width returns when the grid grows.
int TInspectorGrid::NameWidth() const {
    return std::max(MinNameWidth, std::min(FNameWidth, ClientWidth() - MinValueWidth));
}

int TInspectorGrid::FittingNameWidth() {
    Canvas()->Font()->Assign(Font());
    int widest = 0;
    for (int i = 0; i < FRows.Count(); ++i) widest = std::max(widest, Canvas()->TextWidth(FRows.Row(i).Name));
    // The text starts NameMargin in and ends clear of the divider by as much.
    return widest + 2 * NameMargin;
}

const char* TInspectorGrid::EditorKind() const {
    return FEdit->Visible() ? "edit" : FCombo->Visible() ? "list" : "none";
}

// ---- rows

void TInspectorGrid::RowsChanged() {
    Measure();
    if (!FNameSized && FRows.Count() > 0) FNameWidth = FittingNameWidth();
    // The old index and scroll position belong to rows that are gone. Several components have no
    // Name row: IndexOf then gives -1 and no row is chosen.
    FRow = -1;
    FTopRow = 0;
    SelectRow(FRows.Count() > 0 ? std::min(FRows.IndexOf("Name"), FRows.Count() - 1) : -1);
    UpdateScrollBar();
    Invalidate();
}

void TInspectorGrid::ValuesChanged() {
    PlaceEditor();
    Invalidate();
}

// An index past the end becomes the last row, or -1 without rows. The scroll is the shortest that
// shows the row: with 10 visible, going from the top to row 12 makes row 3 the first.
void TInspectorGrid::SelectRow(int Index) {
    if (Index >= FRows.Count()) Index = FRows.Count() - 1;
    FRow = Index;
    if (FRow >= 0 && FRow < FTopRow) ScrollTo(FRow);
    else if (FRow >= FTopRow + VisibleRows()) ScrollTo(FRow - VisibleRows() + 1);
    PlaceEditor();
    Invalidate();
    OnLayout(this);
}

// Both editors are hidden first, so each early return leaves none: no row chosen, row out of view,
// or read-only. The edit box is filled from the row again, so text worth keeping must be committed
// before.
void TInspectorGrid::PlaceEditor() {
    FEdit->SetVisible(false);
    FCombo->SetVisible(false);
    if (FRow < 0 || FRow >= FRows.Count()) return;
    const TInspectorRow& row = FRows.Row(FRow);
    TRect cell = ValueRect(FRow);
    if (cell.Width() <= 0 || row.ReadOnly()) return;
    if (row.HasDialog()) cell.Right -= FRowHeight;
    if (row.HasValueList()) {
        const std::vector<std::string> values = FRows.Values(FRow);
        FCombo->SetItems(values);
        auto at = std::find(values.begin(), values.end(), row.Value);
        if (at != values.end()) FCombo->SetItemIndex(static_cast<int>(at - values.begin()));
        FCombo->SetBounds(cell.Left, cell.Top, cell.Width(), cell.Height());
        FCombo->SetVisible(true);
        return;
    }
    FEdit->SetText(row.Value);
    FEdit->SetBounds(cell.Left, cell.Top, cell.Width(), cell.Height());
    FEdit->SetVisible(true);
    FEdit->SelectAll();
}

// Unchanged text is not written. This matters when several components differ: the row shows an
// empty text, and leaving it untouched must not overwrite their values. The flag stays set until
// the editor is placed again, so a change of focus on the way cannot start a second commit.
void TInspectorGrid::Commit(const std::string& Text) {
    if (FCommitting || FRow < 0 || FRow >= FRows.Count() || Text == FRows.Row(FRow).Value) return;
    TFlagScope committing(FCommitting);
    try {
        FRows.SetValue(FRow, Text);
    } catch (const std::exception& e) {
        Application->ShowException(e);
    }
    ValuesChanged();  // the editor's value, whether it took the text or not
}

void TInspectorGrid::CommitEdit() {
    if (FEdit->Visible()) Commit(FEdit->GetText());
}

// The typed text is stored first, so the dialog starts from it and ValuesChanged does not throw it
// away afterwards.
void TInspectorGrid::RunDialog() {
    CommitEdit();
    FRows.Edit(FRow);
    ValuesChanged();
    // The keyboard comes back to the row, not to wherever the closing dialog left it.
    FocusEditor();
}

void TInspectorGrid::FocusEditor() {
    if (FEdit->Visible()) FEdit->SetFocus();
    else if (FCombo->Visible()) FCombo->SetFocus();
    else SetFocus();
}

// Serves the edit box and the grid's own WM_KEYDOWN. Key set to 0 means the key is used up. The
// arrows commit before they move FRow, and stop at either end.
void TInspectorGrid::EditKey(WORD& Key) {
    switch (Key) {
    case VK_RETURN: CommitEdit(); Key = 0; break;
    case VK_ESCAPE: PlaceEditor(); Key = 0; break;  // back to the editor's value
    case VK_UP:
    case VK_DOWN:
        CommitEdit();
        SelectRow(std::clamp(FRow + (Key == VK_UP ? -1 : 1), 0, FRows.Count() - 1));
        Key = 0;
        break;
    default:
        if (OnKey) OnKey(Key);
        break;
    }
}

// ---- painting and the mouse

void TInspectorGrid::Paint() {
    TCanvas* canvas = Canvas();
    const TRect client = ClientRect();
    const int nameWidth = NameWidth();
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(Rect(0, 0, client.Right, HeaderHeight()));
    TRect header = Rect(4, 1, client.Right, HeaderHeight());
    canvas->Brush()->SetStyle(bsClear);
    if (TComponent* c = FRows.Inspected())
        canvas->DrawText(c->Name() + ": " + c->ClassName(), header, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // VisibleRows rounds down: a client height of 210 less a header of 20 holds ten rows of 18,
    // and the last 10 pixels stay free.
    for (int i = FTopRow; i < FRows.Count() && i < FTopRow + VisibleRows(); ++i) {
        const TInspectorRow& row = FRows.Row(i);
        const TRect r = RowRect(i);
        const bool chosen = i == FRow;
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(chosen ? clHighlight : clWindow);
        canvas->FillRect(Rect(0, r.Top, nameWidth, r.Bottom));
        canvas->Brush()->SetColor(clWindow);
        canvas->FillRect(Rect(nameWidth, r.Top, r.Right, r.Bottom));
        canvas->Brush()->SetColor(clBtnFace);
        canvas->FillRect(Rect(nameWidth, r.Top, nameWidth + 1, r.Bottom));
        canvas->FillRect(Rect(0, r.Bottom - 1, r.Right, r.Bottom));
        canvas->Brush()->SetStyle(bsClear);
        canvas->Font()->SetColor(chosen ? clHighlightText : clWindowText);
        TRect name = Rect(NameMargin, r.Top, nameWidth - NameMargin, r.Bottom - 1);
        canvas->DrawText(row.Name, name, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        // Grey is for values that cannot be changed here at all; a read-only text with a dialog
        // still has its button.
        canvas->Font()->SetColor(row.ReadOnly() && !row.HasDialog() ? clGrayText : clWindowText);
        TRect value = Rect(nameWidth + 1 + NameMargin, r.Top, r.Right - 2, r.Bottom - 1);
        canvas->DrawText(row.Value, value, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        if (chosen && row.HasDialog()) {
            const TRect b = DialogButton(i);
            RECT edge{b.Left, b.Top, b.Right, b.Bottom - 1};
            win::DrawEdge(canvas->Handle(), &edge, EDGE_RAISED, BF_RECT | BF_MIDDLE);
            TRect dots = b;
            canvas->Font()->SetColor(clBtnText);
            canvas->DrawText("...", dots, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    }
    canvas->Font()->SetColor(clWindowText);
    canvas->Brush()->SetStyle(bsSolid);
}

// The divider between the columns, give or take two pixels, in the rows.
bool TInspectorGrid::OnDivider(int X, int Y) const {
    return Y >= HeaderHeight() && Y < HeaderHeight() + (FRows.Count() - FTopRow) * FRowHeight && std::abs(X - NameWidth()) <= 2;
}

// Unlike in NameWidth, the limits go into the stored width: in a grid 200 wide, a drag to 190 is
// kept as 160. FNameSized stops RowsChanged from fitting the column again.
void TInspectorGrid::SetNameWidth(int Width) {
    FNameWidth = std::max(MinNameWidth, std::min(Width, ClientWidth() - MinValueWidth));
    FNameSized = true;
    PlaceEditor();
    Invalidate();
}

void TInspectorGrid::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    if (FSizing) return SetNameWidth(X);
    this->SetCursor(OnDivider(X, Y) ? crHSplit : crDefault);
    ShowTipFor(Y >= HeaderHeight() ? FTopRow + (Y - HeaderHeight()) / FRowHeight : -1);
}

// In a cell 100 wide, a text of 93 pixels needs 101 with its margins and is returned; one of 92
// just fits.
std::string TInspectorGrid::TipText(int Index) {
    const TRect cell = ValueRect(Index);
    if (cell.Width() <= 0) return {};
    const std::string& value = FRows.Row(Index).Value;
    Canvas()->Font()->Assign(Font());
    return Canvas()->TextWidth(value) + 2 * NameMargin > cell.Width() ? value : std::string();
}

// One tool over the whole grid, its text that of the row under the mouse: an empty text shows no tip.
void TInspectorGrid::ShowTipFor(int Index) {
    // Mouse moves come here one after another, so a move within the same row must not pop the tip
    // and set it again.
    if (Index == FTipRow) return;
    FTipRow = Index;
    if (!FTip) {
        FTip.reset(win::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                                        win::LibraryInstance(), nullptr));
        if (!FTip) return;  // no tooltips is no reason to have no inspector
        TTTOOLINFOA tool{};
        tool.cbSize = TTTOOLINFOA_V2_SIZE;
        tool.uFlags = TTF_SUBCLASS | TTF_IDISHWND;  // the whole window; it watches the mouse itself
        tool.hwnd = Handle();
        tool.uId = reinterpret_cast<UINT_PTR>(Handle());
        tool.lpszText = const_cast<char*>("");
        win::SendMessageA(FTip.get(), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
        win::SendMessageA(FTip.get(), TTM_SETMAXTIPWIDTH, 0, 600);  // a long value wraps
    }
    const std::string text = Index >= 0 && Index < FRows.Count() ? TipText(Index) : std::string();
    TTTOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.hwnd = Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(Handle());
    tool.lpszText = const_cast<char*>(text.c_str());  // copied by the tooltip
    win::SendMessageA(FTip.get(), TTM_POP, 0, 0);
    win::SendMessageA(FTip.get(), TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
}

void TInspectorGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft || !FSizing) return;
    // Cleared before the release: ReleaseCapture sends WM_CAPTURECHANGED at once, and
    // WMCaptureChanged would otherwise call OnLayout a second time.
    FSizing = false;
    if (win::GetCapture() == Handle()) win::ReleaseCapture();
    OnLayout(this);  // the values start elsewhere now
}

void TInspectorGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft && OnDivider(X, Y)) {
        // Each step of the drag fills the editor from the stored value, so the typed text has to
        // be stored first.
        CommitEdit();
        FSizing = true;
        win::SetCapture(Handle());
        return;
    }
    if (Button != mbLeft || Y < HeaderHeight()) return;
    const int index = FTopRow + (Y - HeaderHeight()) / FRowHeight;
    if (index >= FRows.Count()) return;
    if (index == FRow && DialogButton(index).Contains({X, Y})) return RunDialog();
    // Must come before SelectRow, which moves FRow and refills the editor; the other way round the
    // typed text would be lost.
    CommitEdit();
    SelectRow(index);
    FocusEditor();
    // A second click on a chosen value list steps to its next value, as in the classic inspector.
    if (Shift.Contains(ssDouble) && FCombo->Visible() && !FCombo->Items().empty())
        Commit(FCombo->Items()[static_cast<std::size_t>(FCombo->ItemIndex() + 1) % FCombo->Items().size()]);
}

// ---- scrolling

void TInspectorGrid::ScrollTo(int TopRow) {
    // 25 rows with 10 visible allow 0 to 15. The scroll handlers rely on this limit and pass steps
    // beyond either end.
    const int top = std::clamp(TopRow, 0, std::max(0, FRows.Count() - VisibleRows()));
    if (top == FTopRow) return;
    FTopRow = top;
    UpdateScrollBar();
    PlaceEditor();
    Invalidate();
    OnLayout(this);
}

void TInspectorGrid::UpdateScrollBar() {
    if (!HandleAllocated()) return;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    // The last index, not the count: for 25 rows and a page of 10 the thumb stops at 24 - 10 + 1 =
    // 15, the limit in ScrollTo.
    si.nMax = std::max(0, FRows.Count() - 1);
    si.nPage = static_cast<UINT>(VisibleRows());
    si.nPos = FTopRow;
    win::SetScrollInfo(Handle(), SB_VERT, &si, TRUE);
}

// The messages the grid watches on their way to TCustomControl (break), and those it answers (return).
void TInspectorGrid::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_DESTROY: WMDestroy(); break;
    case WM_CAPTURECHANGED: WMCaptureChanged(); break;
    case WM_VSCROLL: return WMVScroll(Message);
    case WM_MOUSEWHEEL: return WMMouseWheel(Message);
    case WM_KEYDOWN: return WMKeyDown(Message);
    case WM_SIZE: return WMSize(Message);
    default: break;
    }
    TCustomControl::WndProc(Message);
}

// The tooltip goes with its owner's window, now or already: never later through a stale handle.
void TInspectorGrid::WMDestroy() {
    if (FTip) {
        if (win::IsWindow(FTip.get())) FTip.reset();
        else FTip.release();
    }
    // No row again, so that the next one under the mouse makes a new tooltip if the grid gets
    // another window.
    FTipRow = -1;
}

void TInspectorGrid::WMVScroll(TMessage& Message) {
    switch (LOWORD(Message.WParam)) {
    case SB_LINEUP: ScrollTo(FTopRow - 1); break;
    case SB_LINEDOWN: ScrollTo(FTopRow + 1); break;
    case SB_PAGEUP: ScrollTo(FTopRow - VisibleRows()); break;
    case SB_PAGEDOWN: ScrollTo(FTopRow + VisibleRows()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollTo(HIWORD(Message.WParam)); break;
    default: break;
    }
    Message.Result = 0;
}

void TInspectorGrid::WMMouseWheel(TMessage& Message) {
    // One notch away from the user is +WHEEL_DELTA and scrolls three rows up; two notches the
    // other way scroll six down.
    ScrollTo(FTopRow - GET_WHEEL_DELTA_WPARAM(Message.WParam) / WHEEL_DELTA * 3);
    Message.Result = 0;
}

// The mouse taken away mid-drag (another window, a menu): the divider stays where it is.
void TInspectorGrid::WMCaptureChanged() {
    if (FSizing) {
        FSizing = false;
        OnLayout(this);
    }
}

void TInspectorGrid::WMKeyDown(const TMessage& Message) {
    WORD key = static_cast<WORD>(Message.WParam);
    EditKey(key);
}

// The control's own sizing first, then the scroll bar, the editor and the layout follow the size.
void TInspectorGrid::WMSize(TMessage& Message) {
    // Called from here because WndProc returns after this handler and would not pass the message
    // on itself.
    TCustomControl::WndProc(Message);
    UpdateScrollBar();
    PlaceEditor();
    Invalidate();
    OnLayout(this);
}
