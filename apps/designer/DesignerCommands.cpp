/*
 * Turns key presses into command numbers and builds the popup menus that carry the same numbers.
 * The two sides are separate tables: Bindings decides what a key does, while the key names in the
 * menu texts are only shown. A changed shortcut therefore has to be changed in both.
 */
#include "apps/designer/DesignerCommands.h"

#include <vector>

#include "vcl/win/WinApi.h"

namespace {

// One key combination and its command; a command may have several rows, as cmRedo has for Ctrl+Y
// and Ctrl+Shift+Z.
struct TBinding {
    int Command;
    WORD Key;
    bool Ctrl, Shift;
    bool Anywhere;  // also where text is edited
};

// Letters are written as capitals because their virtual-key codes equal the capital's character
// code. No two rows share a key with the same Ctrl and Shift, so the order of rows does not
// matter.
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

// In Text, "&" marks the access letter and the part after the tab is set apart at the right as the
// key's name.
struct TEntry {
    int Command;  // 0: a separator
    const char* Text;
};

HMENU BuildMenu(const std::vector<TEntry>& Entries) {
    HMENU menu = win::CreatePopupMenu();
    for (const TEntry& e : Entries) {
        // Zero is free to mean a separator because the command numbers start at 100.
        if (!e.Command) win::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        else win::AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(e.Command), e.Text);
    }
    // The handle passes to the caller, and nothing here keeps it.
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

// The aligning, sizing-alike, grid and tab order entries show no key because Bindings has no row
// for them.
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

// Ctrl and Shift must both match exactly, so Ctrl+Shift+S runs nothing although Ctrl+S saves. With
// OnForm false, Ctrl+S still gives cmSave, while Ctrl+C gives 0, which lets the caller leave the
// key to the text being edited.
int CommandForKey(WORD Key, bool Ctrl, bool Shift, bool OnForm) {
    for (const TBinding& b : Bindings)
        if (b.Key == Key && b.Ctrl == Ctrl && b.Shift == Shift && (OnForm || b.Anywhere)) return b.Command;
    return 0;
}
