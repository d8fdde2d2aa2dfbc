// The designer's menu commands: their numbers, the menus that hold them and the keys that run
// them. Every command a user can give with the mouse is in a menu, and most have a key too.
#pragma once
#include <windows.h>

enum TDesignerCommand {
    cmNew = 100, cmOpen, cmSave, cmSaveAs, cmExit,
    cmUndo, cmRedo, cmCut, cmCopy, cmPaste, cmDelete, cmSelectAll, cmSelectNext, cmSelectPrevious, cmSelectContainer,
    cmAlignLefts, cmAlignTops, cmAlignRights, cmAlignBottoms, cmAlignHorzCentres, cmAlignVertCentres,
    cmSameWidth, cmSameHeight, cmToGrid, cmTabOrder,
    cmMoveLeft, cmMoveRight, cmMoveUp, cmMoveDown, cmNarrower, cmWider, cmShorter, cmTaller,
};

// The Edit and Layout menus, with each command's key shown beside it; the caller owns them until
// they are put into a menu bar.
HMENU BuildEditMenu();
HMENU BuildLayoutMenu();

// The command a key press runs, or 0. OnForm: the key was pressed on the form under design or on
// the main window; elsewhere (the inspector and its value editors, which edit text of their own
// with the editing keys) only the file commands run.
int CommandForKey(WORD Key, bool Ctrl, bool Shift, bool OnForm);
