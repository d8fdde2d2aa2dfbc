// The designer's editor of a popup menu's Items: a modal dialog that edits the menu's top-level
// items (their order, captions and which one is the default) on a working copy, which goes into
// the menu after OK as one step to undo. Sub-items go with their item untouched.
#pragma once
#include <string>
#include <vector>

#include "vcl/win/DesignIntf.h"
#include "vcl/win/Forms.h"

class TPopupMenu;
class TMenuItem;
class TComboBox;
class TEdit;
class TCheckBox;
class TButton;

// One top-level item as the dialog edits it.
struct TMenuItemDraft {
    TMenuItem* Item = nullptr;  // the menu's own item; null for one added in the dialog
    std::string Caption;        // UTF-8, as TMenuItem::Caption
    bool Default = false;
    bool operator==(const TMenuItemDraft&) const = default;
};

// The working copy of a menu's top-level items, apart from any window. Indexes run 0..Count-1;
// one out of range raises EListError.
class TMenuItemsEdit {
public:
    explicit TMenuItemsEdit(const TPopupMenu& Menu);  // the menu's top-level items as they are

    int Count() const { return static_cast<int>(FDrafts.size()); }  // the number of items
    const TMenuItemDraft& Draft(int Index) const;  // the item at Index
    std::vector<std::string> Captions() const;     // every item's caption, in order
    int Add(const std::string& Caption);           // appends a new item; returns its index
    void Delete(int Index);                        // takes the item out; the menu's own goes at ApplyTo
    // Moves the item by Delta places, kept within the list; returns its index afterwards.
    int Move(int Index, int Delta);
    void SetCaption(int Index, const std::string& Caption);  // sets the item's caption
    void SetDefault(int Index, bool Value);  // at most one default: setting one clears the others
    bool Changed() const { return FDrafts != FInitial; }  // differs from the menu as it was read
    // Makes Menu's top-level items the copy's: deleted ones freed, new ones owned by the menu's
    // owner and named MenuItem1, MenuItem2, ... (the first names free on that owner).
    void ApplyTo(TPopupMenu& Menu) const;

private:
    TMenuItemDraft& At(int Index);
    std::vector<TMenuItemDraft> FDrafts;
    std::vector<TMenuItemDraft> FInitial;
};

// The dialog, built in code: the items in a drop-down list, the selected one's caption and its
// Default check box, and Add, Delete, Move up, Move down, OK (Enter) and Cancel (Esc).
class TMenuItemsDialog : public TForm {
    VCL_CLASS(TMenuItemsDialog)
public:
    // The dialog for Menu's items, scaled to the DPI of its window; the menu is not touched until
    // ApplyTo.
    TMenuItemsDialog(TComponent* AOwner, const TPopupMenu& Menu);

    TMenuItemsEdit& Items() { return FEdit; }  // the working copy the controls edit
    int Selected() const { return FSelected; }  // the selected item's index, -1 for none
    void Select(int Index);  // selects the item (clamped; -1 when there are none) and shows it

    TComboBox* cbItems = nullptr;    // the items by caption
    TEdit* eCaption = nullptr;       // the selected item's caption
    TCheckBox* chDefault = nullptr;  // the selected item is the default
    TButton* bAdd = nullptr;     // Alt+A: a new item at the end, selected
    TButton* bDelete = nullptr;  // Alt+D: takes the selected item out
    TButton* bUp = nullptr;      // Alt+U: the selected item one place up
    TButton* bDown = nullptr;    // Alt+W: the selected item one place down
    TButton* bOk = nullptr;      // Enter: ends the dialog with mrOk
    TButton* bCancel = nullptr;  // Esc: ends the dialog with mrCancel

private:
    TButton* NewButton(const std::string& Name, const std::string& Caption, int Left, int Top);
    void BuildControls();
    void Refresh();
    void CaptionChanged();

    TMenuItemsEdit FEdit;
    int FSelected = -1;
    bool FRefreshing = false;  // the controls are being set from the copy, not by the user
};

// The Items row of TPopupMenu: "(N items)", and the dialog above.
class TMenuItemsProperty : public TClassProperty {
    VCL_PROPERTY_EDITOR(TMenuItemsProperty, TClassProperty)
public:
    TPropertyAttributes GetAttributes() override;  // paDialog, paReadOnly
    std::string GetValue() override;              // the number of top-level items
    void Edit() override;  // runs the dialog; after OK with a change, applies it and tells the designer once
};

// Registers TMenuItemsProperty for TPopupMenu's Items; again changes nothing.
void RegisterMenuItemsEditor();
