/*
 * Edits the top-level items of a popup menu through a list of drafts, so the menu itself stays
 * untouched until the user presses OK. TMenuItemsEdit copies the items into drafts and later
 * rebuilds the menu from them; TMenuItemsDialog changes those drafts through its controls, with
 * one selected index deciding what they show. TMenuItemsProperty opens the dialog from the object
 * inspector and applies the result. The drafts point at the menu's live items, so those items must
 * still exist when the drafts are applied.
 */
#include "apps/designer/MenuItemsDialog.h"

#include <algorithm>
#include <memory>

#include "vcl/SysUtils.h"
#include "vcl/win/EditCtrls.h"
#include "vcl/win/Menus.h"
#include "vcl/win/StdCtrls.h"

// ---- TMenuItemsEdit

TMenuItemsEdit::TMenuItemsEdit(const TPopupMenu& Menu) {
    const TMenuItem* root = Menu.Items();
    for (int i = 0; i < root->Count(); ++i) {
        TMenuItem* item = root->Items(i);
        FDrafts.push_back({item, item->Caption(), item->Default()});
    }
    // The starting state, kept so that the edited drafts can be told from it.
    FInitial = FDrafts;
}

// Raises EListError outside 0 to Count() - 1, so on an empty list every index raises, and so does
// the dialog's -1 for "nothing selected".
const TMenuItemDraft& TMenuItemsEdit::Draft(int Index) const {
    if (Index < 0 || Index >= Count()) throw EListError(Format("Menu item index out of bounds (%d)", Index));
    return FDrafts[static_cast<std::size_t>(Index)];
}

// Shares Draft's range check; the cast is sound because this method is not const, so the drafts it
// reaches are not either.
TMenuItemDraft& TMenuItemsEdit::At(int Index) { return const_cast<TMenuItemDraft&>(Draft(Index)); }

std::vector<std::string> TMenuItemsEdit::Captions() const {
    std::vector<std::string> out;
    for (const TMenuItemDraft& d : FDrafts) out.push_back(d.Caption);
    return out;
}

// A null Item marks an entry that has no menu item yet; ApplyTo makes one for it.
int TMenuItemsEdit::Add(const std::string& Caption) {
    FDrafts.push_back({nullptr, Caption, false});
    return Count() - 1;
}

void TMenuItemsEdit::Delete(int Index) {
    // Called for its range check alone: a bad index raises before erase could be given an invalid
    // iterator.
    At(Index);
    FDrafts.erase(FDrafts.begin() + Index);
}

int TMenuItemsEdit::Move(int Index, int Delta) {
    At(Index);
    // Moving past either end stays at that end. The target counts as the position after the
    // removal: with A, B, C, moving 0 by 1 erases A, leaving B, C, and inserts it at 1, giving B,
    // A, C.
    const int to = std::clamp(Index + Delta, 0, Count() - 1);
    TMenuItemDraft moved = FDrafts[static_cast<std::size_t>(Index)];
    FDrafts.erase(FDrafts.begin() + Index);
    FDrafts.insert(FDrafts.begin() + to, moved);
    return to;
}

void TMenuItemsEdit::SetCaption(int Index, const std::string& Caption) { At(Index).Caption = Caption; }

void TMenuItemsEdit::SetDefault(int Index, bool Value) {
    At(Index);
    // At most one item can be the default, so setting one clears the rest first; clearing one
    // leaves the others alone.
    if (Value)
        for (TMenuItemDraft& d : FDrafts) d.Default = false;
    At(Index).Default = Value;
}

namespace {
// The first MenuItemN that names nothing on Owner, as the designer names a new component.
std::string FreeItemName(const TComponent& Owner) {
    for (int n = 1;; ++n) {
        std::string name = "MenuItem" + IntToStr(n);
        // The owner's own name is compared separately, because FindComponent searches the
        // components it owns.
        if (!Owner.FindComponent(name) && !SameText(name, Owner.Name())) return name;
    }
}
} // namespace

// Kept items go back as the same objects, so whatever the drafts don't hold stays with them. From
// A, B, C with drafts C, new, A: all three are taken out, B is set aside to be freed, then C, a
// new item and A are added in that order.
void TMenuItemsEdit::ApplyTo(TPopupMenu& Menu) const {
    TMenuItem* root = Menu.Items();
    std::vector<TMenuItem*> old;
    // Taking an item out must not free it, as the pointers are used again below; index 0 is always
    // the next one, since the rest move up.
    while (root->Count() > 0) {
        old.push_back(root->Items(0));
        root->Delete(0);
    }
    std::vector<std::unique_ptr<TMenuItem>> gone;  // freed once every kept item is back
    for (TMenuItem* item : old)
        if (std::none_of(FDrafts.begin(), FDrafts.end(), [item](const TMenuItemDraft& d) { return d.Item == item; }))
            gone.emplace_back(item);
    for (const TMenuItemDraft& d : FDrafts) {
        TMenuItem* item = d.Item;
        if (!item) {
            auto made = std::make_unique<TMenuItem>(Menu.Owner());
            // Named before the next one is made, so two new items get different numbers.
            if (Menu.Owner()) made->SetName(FreeItemName(*Menu.Owner()));
            item = made.release();
        }
        root->Add(item);
        item->SetCaption(d.Caption);
        item->SetDefault(false);
    }
    // A second pass, once no item is default and all are in place; the menu was emptied first, so
    // draft i is item i.
    for (int i = 0; i < Count(); ++i)
        if (FDrafts[static_cast<std::size_t>(i)].Default) root->Items(i)->SetDefault(true);
}

// ---- TMenuItemsDialog

const TClassInfo& TMenuItemsDialog::StaticClass() {
    static const TClassInfo info = TClassBuilder<TMenuItemsDialog>("TMenuItemsDialog", TForm::StaticClass()).Build();
    return info;
}

TMenuItemsDialog::TMenuItemsDialog(TComponent* AOwner, const TPopupMenu& Menu) : TForm(AOwner), FEdit(Menu) {
    SetCaption(Menu.Name() + ".Items");
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(328);
    SetClientHeight(176);
    BuildControls();
    ScaleFrom(96);  // laid out above in the pixels of 96 DPI; shown at its window's
    // Last, because it fills and enables controls that BuildControls has to have made.
    Select(0);
}

TButton* TMenuItemsDialog::NewButton(const std::string& Name, const std::string& Caption, int Left, int Top) {
    auto* b = new TButton(this);
    b->SetName(Name);
    b->SetParent(this);
    b->SetCaption(Caption);
    b->SetBounds(Left, Top, 96, 25);
    return b;
}

// Controls in tab order: the list, the caption, Default, then the buttons down the right. Each is
// named as its member, so that a report of the dialog's controls can say which is which.
void TMenuItemsDialog::BuildControls() {
    cbItems = new TComboBox(this);
    cbItems->SetName("cbItems");
    cbItems->SetParent(this);
    cbItems->SetBounds(8, 8, 208, 24);
    cbItems->OnSelect = [this](TObject*) { Select(cbItems->ItemIndex()); };
    eCaption = new TEdit(this);
    eCaption->SetName("eCaption");
    eCaption->SetParent(this);
    eCaption->SetBounds(8, 40, 208, 22);
    eCaption->OnChange = [this](TObject*) { CaptionChanged(); };
    chDefault = new TCheckBox(this);
    chDefault->SetName("chDefault");
    chDefault->SetParent(this);
    chDefault->SetCaption("De&fault");
    chDefault->SetBounds(8, 70, 208, 20);
    chDefault->OnClick = [this](TObject*) {
        if (!FRefreshing && FSelected >= 0) FEdit.SetDefault(FSelected, chDefault->Checked());
    };
    bAdd = NewButton("bAdd", "&Add", 224, 8);
    bAdd->OnClick = [this](TObject*) { Select(FEdit.Add("New item")); };
    bDelete = NewButton("bDelete", "&Delete", 224, 38);
    bDelete->OnClick = [this](TObject*) {
        if (FSelected < 0) return;
        FEdit.Delete(FSelected);
        // The same index now means the following item, and Select clamps it: deleting index 2 of 3
        // selects 1, and deleting the only item selects nothing.
        Select(FSelected);
    };
    bUp = NewButton("bUp", "Move &up", 224, 68);
    bUp->OnClick = [this](TObject*) { if (FSelected >= 0) Select(FEdit.Move(FSelected, -1)); };
    bDown = NewButton("bDown", "Move do&wn", 224, 98);
    bDown->OnClick = [this](TObject*) { if (FSelected >= 0) Select(FEdit.Move(FSelected, 1)); };
    bOk = NewButton("bOk", "OK", 120, 144);
    bOk->SetDefault(true);
    bOk->SetModalResult(mrOk);
    bCancel = NewButton("bCancel", "Cancel", 224, 144);
    bCancel->SetCancel(true);
    bCancel->SetModalResult(mrCancel);
}

void TMenuItemsDialog::Select(int Index) {
    // Keeps FSelected at -1 for an empty list and otherwise within range, which the handlers rely
    // on.
    FSelected = FEdit.Count() == 0 ? -1 : std::clamp(Index, 0, FEdit.Count() - 1);
    Refresh();
}

void TMenuItemsDialog::Refresh() {
    // While this is set, the caption and check box handlers ignore events, so filling the controls
    // cannot write back into the drafts.
    FRefreshing = true;
    cbItems->SetItems(FEdit.Captions());
    cbItems->SetItemIndex(FSelected);
    const bool any = FSelected >= 0;
    eCaption->SetText(any ? FEdit.Draft(FSelected).Caption : std::string());
    chDefault->SetChecked(any && FEdit.Draft(FSelected).Default);
    // The list and Add stay enabled, so an empty menu can still be given items.
    for (TWinControl* c : std::initializer_list<TWinControl*>{eCaption, chDefault, bDelete, bUp, bDown})
        c->SetEnabled(any);
    FRefreshing = false;
}

// A typed caption shows in the list at once; the edit box keeps the focus and its caret.
void TMenuItemsDialog::CaptionChanged() {
    if (FRefreshing || FSelected < 0) return;
    FEdit.SetCaption(FSelected, eCaption->GetText());
    FRefreshing = true;
    // Only the list is refilled; a full Refresh would also set the text of the box being typed in.
    cbItems->SetItems(FEdit.Captions());
    cbItems->SetItemIndex(FSelected);
    FRefreshing = false;
}

// ---- TMenuItemsProperty

TPropertyAttributes TMenuItemsProperty::GetAttributes() { return {paDialog, paReadOnly}; }

std::string TMenuItemsProperty::GetValue() {
    auto* menu = dynamic_cast<TPopupMenu*>(GetComponent(0));
    const int n = menu ? menu->Items()->Count() : 0;
    return Format("(%d item%s)", n, n == 1 ? "" : "s");
}

void TMenuItemsProperty::Edit() {
    auto* menu = dynamic_cast<TPopupMenu*>(GetComponent(0));
    if (!menu) return;
    // The dialog has no owner, so this pointer alone frees it.
    std::unique_ptr<TMenuItemsDialog> dialog(New<TMenuItemsDialog>(nullptr, *menu));
    // Cancel, or OK without a change, leaves the menu alone and does not report a modification.
    if (dialog->ShowModal() != mrOk || !dialog->Items().Changed()) return;
    dialog->Items().ApplyTo(*menu);
    Modified();
}

void RegisterMenuItemsEditor() {
    // Applies to properties of type TMenuItem named "Items" on TPopupMenu, not to every menu item
    // property.
    RegisterPropertyEditor(TMenuItem::StaticClass(), &TPopupMenu::StaticClass(), "Items",
                           TMenuItemsProperty::EditorClass());
}
