#include "apps/designer/DesignerCommands.h"

#include <algorithm>
#include <vector>

#include "apps/designer/MainWindow.h"
#include "apps/designer/ClipboardText.h"
#include "vcl/win/Application.h"
#include "vcl/win/WinApi.h"

namespace {

struct TBinding {
    int Command;
    WORD Key;
    bool Ctrl, Shift;
    bool Anywhere;  // also where text is edited
};

constexpr TBinding Bindings[] = {
    {cmNew, 'N', true, false, true},          {cmOpen, 'O', true, false, true},
    {cmSave, 'S', true, false, true},         {cmUndo, 'Z', true, false, false},
    {cmRedo, 'Y', true, false, false},        {cmRedo, 'Z', true, true, false},
    {cmCut, 'X', true, false, false},         {cmCopy, 'C', true, false, false},
    {cmPaste, 'V', true, false, false},       {cmDelete, VK_DELETE, false, false, false},
    {cmSelectAll, 'A', true, false, false},   {cmSelectNext, VK_TAB, false, false, false},
    {cmSelectPrevious, VK_TAB, false, true, false}, {cmSelectContainer, VK_ESCAPE, false, false, false},
    {cmMoveLeft, VK_LEFT, true, false, false},  {cmMoveRight, VK_RIGHT, true, false, false},
    {cmMoveUp, VK_UP, true, false, false},      {cmMoveDown, VK_DOWN, true, false, false},
    {cmNarrower, VK_LEFT, false, true, false},  {cmWider, VK_RIGHT, false, true, false},
    {cmShorter, VK_UP, false, true, false},     {cmTaller, VK_DOWN, false, true, false},
};

struct TEntry {
    int Command;  // 0: a separator
    const char* Text;
};

HMENU BuildMenu(const std::vector<TEntry>& Entries) {
    HMENU menu = ::CreatePopupMenu();
    for (const TEntry& e : Entries) {
        if (!e.Command) ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        else ::AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(e.Command), e.Text);
    }
    return menu;
}

} // namespace

HMENU BuildEditMenu() {
    return BuildMenu({{cmUndo, "&Undo\tCtrl+Z"}, {cmRedo, "&Redo\tCtrl+Y"}, {0, nullptr},
                      {cmCut, "Cu&t\tCtrl+X"}, {cmCopy, "&Copy\tCtrl+C"}, {cmPaste, "&Paste\tCtrl+V"},
                      {cmDelete, "&Delete\tDel"}, {0, nullptr}, {cmSelectAll, "Select &All\tCtrl+A"},
                      {cmSelectNext, "Select &Next\tTab"}, {cmSelectPrevious, "Select Pre&vious\tShift+Tab"},
                      {cmSelectContainer, "Select C&ontainer\tEsc"}});
}

HMENU BuildLayoutMenu() {
    return BuildMenu({{cmAlignLefts, "Align &Lefts"}, {cmAlignTops, "Align &Tops"}, {cmAlignRights, "Align &Rights"},
                      {cmAlignBottoms, "Align &Bottoms"}, {cmAlignHorzCentres, "Align Horizontal &Centres"},
                      {cmAlignVertCentres, "Align &Vertical Centres"}, {0, nullptr}, {cmSameWidth, "Same &Width"},
                      {cmSameHeight, "Same &Height"}, {cmToGrid, "To &Grid"}, {0, nullptr},
                      {cmTabOrder, "Tab &Order as Selected"}, {0, nullptr},
                      {cmMoveLeft, "Move Left\tCtrl+Left"}, {cmMoveRight, "Move Right\tCtrl+Right"},
                      {cmMoveUp, "Move Up\tCtrl+Up"}, {cmMoveDown, "Move Down\tCtrl+Down"},
                      {cmNarrower, "Narrower\tShift+Left"}, {cmWider, "Wider\tShift+Right"},
                      {cmShorter, "Shorter\tShift+Up"}, {cmTaller, "Taller\tShift+Down"}});
}

int CommandForKey(WORD Key, bool Ctrl, bool Shift, bool OnForm) {
    for (const TBinding& b : Bindings)
        if (b.Key == Key && b.Ctrl == Ctrl && b.Shift == Shift && (OnForm || b.Anywhere)) return b.Command;
    return 0;
}

// ---- the commands of TDesignerWindow that edit the form

bool TDesignerWindow::ShortCut(const MSG& Msg) {
    const HWND root = ::GetAncestor(Msg.hwnd, GA_ROOT);
    const bool onForm = root == FDesigner.Root()->Handle() || root == Handle();
    if (!onForm && root != FInspector->Handle()) return false;  // a dialog's keys are its own
    const int command = CommandForKey(static_cast<WORD>(Msg.wParam), win::GetKeyState(VK_CONTROL) < 0,
                                      win::GetKeyState(VK_SHIFT) < 0, onForm);
    if (!command) return false;
    PostCommand(command);
    return true;
}

namespace {

// The components a user steps through with Tab: the controls and the tiles, in the form's order.
std::vector<TComponent*> Steppable(TFormDesigner& D) {
    std::vector<TComponent*> out;
    const std::vector<TComponent*> tiles = D.DesignComponents();
    for (int i = 0; i < D.Root()->ComponentCount(); ++i) {
        TComponent* c = D.Root()->Components(i);
        if (c->Is<TControl>() || std::find(tiles.begin(), tiles.end(), c) != tiles.end()) out.push_back(c);
    }
    return out;
}

} // namespace

void TDesignerWindow::Step(int By) {
    const std::vector<TComponent*> all = Steppable(FDesigner);
    if (all.empty()) return;
    const auto at = std::find(all.begin(), all.end(), FDesigner.Selection());
    const int n = static_cast<int>(all.size());
    const int from = at == all.end() ? (By > 0 ? -1 : n) : static_cast<int>(at - all.begin());
    FDesigner.Select(all[static_cast<std::size_t>(((from + By) % n + n) % n)]);
}

void TDesignerWindow::ClipboardCommand(int Id) {
    if (Id == cmPaste) {
        FDesigner.Paste(GetClipboardText(Handle()));
        FLog.Line(Format("pasted %d", static_cast<int>(FDesigner.Selected().size())));
        return;
    }
    const std::string text = FDesigner.CopyText();
    if (text.empty()) return;  // the form itself is not copied
    SetClipboardText(Handle(), text);
    FLog.Line("copied");
    if (Id == cmCut) FDesigner.DeleteSelection();
}

void TDesignerWindow::EditCommand(int Id) {
    auto* control = dynamic_cast<TControl*>(FDesigner.Selection());
    switch (Id) {
    case cmUndo: FDesigner.Undo(); FLog.Line("undone"); return;
    case cmRedo: FDesigner.Redo(); FLog.Line("redone"); return;
    case cmCut: case cmCopy: case cmPaste: return ClipboardCommand(Id);
    case cmDelete: return FDesigner.DeleteSelection();
    case cmSelectAll: return FDesigner.SelectMany(Steppable(FDesigner));
    case cmSelectNext: return Step(1);
    case cmSelectPrevious: return Step(-1);
    case cmSelectContainer:
        return FDesigner.Select(control && control != FDesigner.Root() ? control->Parent() : nullptr);
    case cmAlignLefts: return FDesigner.Arrange(TArrangeKind::akLefts);
    case cmAlignTops: return FDesigner.Arrange(TArrangeKind::akTops);
    case cmAlignRights: return FDesigner.Arrange(TArrangeKind::akRights);
    case cmAlignBottoms: return FDesigner.Arrange(TArrangeKind::akBottoms);
    case cmAlignHorzCentres: return FDesigner.Arrange(TArrangeKind::akHorzCentres);
    case cmAlignVertCentres: return FDesigner.Arrange(TArrangeKind::akVertCentres);
    case cmSameWidth: return FDesigner.Arrange(TArrangeKind::akSameWidth);
    case cmSameHeight: return FDesigner.Arrange(TArrangeKind::akSameHeight);
    case cmToGrid: return FDesigner.Arrange(TArrangeKind::akToGrid);
    case cmTabOrder: return FDesigner.TabOrderAsSelected();
    case cmMoveLeft: return FDesigner.MoveSelection(-1, 0);
    case cmMoveRight: return FDesigner.MoveSelection(1, 0);
    case cmMoveUp: return FDesigner.MoveSelection(0, -1);
    case cmMoveDown: return FDesigner.MoveSelection(0, 1);
    case cmNarrower: return FDesigner.SizeSelection(-1, 0);
    case cmWider: return FDesigner.SizeSelection(1, 0);
    case cmShorter: return FDesigner.SizeSelection(0, -1);
    case cmTaller: return FDesigner.SizeSelection(0, 1);
    default: return;
    }
}
