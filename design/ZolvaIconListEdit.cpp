#include "design/ZolvaIconListEdit.h"

#include <windows.h>

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include "iconlist/ZolvaIconList.h"
#include "utils/ZolvaUtils.h"
#include "vcl/ScopeExit.h"
#include "vcl/SysUtils.h"
#include "vcl/win/Application.h"
#include "vcl/win/Buttons.h"
#include "vcl/win/ComCtrls.h"
#include "vcl/win/Dialogs.h"
#include "vcl/win/ExtCtrls.h"
#include "vcl/win/ResourceStream.h"
#include "vcl/win/StdCtrls.h"
#include "vcl/win/WinApi.h"

namespace {
const char* const NoneText = "(None)";

// The process's current directory; empty when it does not fit a path buffer.
std::string CurrentDirectory() {
    char buffer[MAX_PATH + 1];
    DWORD n = win::GetCurrentDirectoryA(sizeof buffer, buffer);
    return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

// The designer passes objects as ordinal values: the address of the TPersistent.
TZolvaIconList* AsIconList(std::int64_t OrdValue) {
    return dynamic_cast<TZolvaIconList*>(reinterpret_cast<TPersistent*>(static_cast<std::intptr_t>(OrdValue)));
}
} // namespace

// ---- TZolvaIconListProperty

TPropertyAttributes TZolvaIconListProperty::GetAttributes() { return {paDialog}; }

std::string TZolvaIconListProperty::GetValue() {
    TZolvaIconList* list = AsIconList(GetOrdValue());
    if (!list || list->GetCount() == 0) return NoneText;
    return "(" + list->ClassName() + ")";
}

void TZolvaIconListProperty::SetValue(const std::string& Value) {
    if (Value.empty()) SetOrdValue(0);
}

void TZolvaIconListProperty::Edit() {
    std::unique_ptr<TZolvaIconListDialog> dialog(New<TZolvaIconListDialog>(nullptr));
    if (auto* component = dynamic_cast<TComponent*>(GetComponent(0)))
        dialog->SetCaption(component->Name() + "." + GetName());
    dialog->FIconList->Assign(AsIconList(GetOrdValue()));
    dialog->ResetModified();
    TModalResult result;
    {
        // The file chooser may change the current directory, and the designer expects its own back.
        TScopeExit keepDirectory([saved = CurrentDirectory()] {
            if (!saved.empty()) win::SetCurrentDirectoryA(saved.c_str());
        });
        result = dialog->ShowModal();
    }
    if (result == mrOk && dialog->FModified) WriteBack(*dialog->FIconList);
}

// Into the component's own list when it has one. A property without a list gets a new one through
// its setter, so the icons the user chose are not lost; the setter tells the designer itself. One
// that has neither says so rather than drop the icons quietly.
void TZolvaIconListProperty::WriteBack(const TZolvaIconList& Edited) {
    if (TZolvaIconList* target = AsIconList(GetOrdValue())) {
        target->Assign(&Edited);
        Modified();
        return;
    }
    if (!GetPropInfo().SetObj) throw EPropertyError(Format("Property %s has no icon list to take the icons", GetName()));
    TZolvaIconList fresh;
    fresh.Assign(&Edited);
    SetOrdValue(reinterpret_cast<std::intptr_t>(static_cast<TPersistent*>(&fresh)));
}

// ---- TZolvaIconListDialog

TZolvaIconListDialog::TZolvaIconListDialog(TComponent* AOwner) : TForm(AOwner) {
    ReadComponentRes("TZOLVAICONLISTDIALOG", this);
    pHolder->OnKeyDown = [this](TObject* Sender, WORD& Key) { StripKeyDown(Sender, Key); };
}

// The form's OnDestroy would run in the base destructor, after FIconList is gone: run it here.
TZolvaIconListDialog::~TZolvaIconListDialog() {
    TNotifyEvent destroy = std::exchange(OnDestroy, TNotifyEvent{});
    try {
        destroy(this);
    } catch (...) {
        Application->HandleException(this);
    }
}

int TZolvaIconListDialog::Count() const { return FIconList ? FIconList->GetCount() : 0; }

void TZolvaIconListDialog::FormCreate(TObject*) {
    FOpenDialog = new TOpenPictureDialog(this);
    for (int n = 0; n < SlotCount; ++n)
        if (auto* image = dynamic_cast<TImage*>(FindComponent(Format("iImage%d", n)))) image->SetTransparent(true);
    // However a drag from a slot ends (a drop anywhere, Esc, the mouse taken away), the strip stops
    // scrolling with it.
    for (int n = 0; n < SlotCount; ++n)
        for (const char* name : {"iImage%d", "pHolder%d"})
            if (auto* slot = dynamic_cast<TControl*>(FindComponent(Format(name, n))))
                slot->OnEndDrag = [this](TObject*, TObject*, int, int) { StopAutoScroll(); };
    FOpenDialog->SetTitle("Load Icons");
    FOpenDialog->SetOptions({ofHideReadOnly, ofAllowMultiSelect, ofFileMustExist});
    FOpenDialog->SetDefaultExt(GraphicExtension(TIcon::StaticClass()));
    FOpenDialog->SetFilter(GraphicFilter(TIcon::StaticClass()));
    FIconList = std::make_unique<TZolvaIconList>();
    FIconList->OnChange = [this](TObject* Sender) { ListChanged(Sender); };
    FTopIndex = 0;
    FSelectedIndex = 0;
    bClear->SetEnabled(false);
    bDelete->SetEnabled(false);
    FAutoScroll = false;
}

void TZolvaIconListDialog::FormDestroy(TObject*) {
    if (!FIconList) return;
    FIconList->OnChange.Clear();
    FIconList.reset();
}

void TZolvaIconListDialog::SetSelectedIndex(int Value, bool Force) {
    if (!Force && Value == FSelectedIndex) return;
    Value = Min(Count(), Max(Value, 0));
    while (Value - (SlotCount - 1) > FTopIndex) ++FTopIndex;
    if (Value < FTopIndex) FTopIndex = Value;
    // Stored before the scroll bar moves: its change event comes back here with this very value.
    FSelectedIndex = Value;
    if (sbIcons->Position() != Value) sbIcons->SetPosition(Value);
    UpdateImages();
}

void TZolvaIconListDialog::ListChanged(TObject*) {
    sbIcons->SetMax(Count());
    SetSelectedIndex(FSelectedIndex, true);
    FModified = true;
}

// A step repaints only what it changes: the slots whose icon changed and the two whose highlight
// moved, at once rather than by WM_PAINT rounds (the strip's keys repeat faster than a round of its
// nine windows takes under Wine).
void TZolvaIconListDialog::UpdateImages() {
    std::deque<TWinControl::TPaintAtOnce> atOnce;  // built in place: a scope does not move
    for (int n = 0; n < SlotCount; ++n)
        if (TPanel* panel = SlotPanel(n)) atOnce.emplace_back(*panel);
    atOnce.emplace_back(*pHelpers);
    UpdateSlotImages();
    UpdateHighlight();
    const int count = Count();
    CntLabel->SetCaption(IntToStr(count));
    IdxLabel->SetCaption(count > 0 && FSelectedIndex >= 0 && FSelectedIndex <= count ? IntToStr(FSelectedIndex) : "");
    UpdateButtons();
}

namespace {
bool Shows(const TGraphic* Shown, const TIcon* Icon) {
    if (!Icon) return !Shown;
    auto* shown = dynamic_cast<const TIcon*>(Shown);
    return shown && shown->Image() == Icon->Image();
}
} // namespace

// A slot that already shows its icon is left alone. The others give up their pictures first, and
// each takes the one that shows its icon, with the icon's handle: a step that moves the strip
// copies only the icon that comes into view.
void TZolvaIconListDialog::UpdateSlotImages() {
    std::vector<int> changed;
    std::vector<std::unique_ptr<TGraphic>> spare;
    for (int n = 0; n < SlotCount; ++n) {
        TImage* image = SlotImage(n);
        if (!image || Shows(image->Picture()->Graphic(), IconForSlot(n))) continue;
        changed.push_back(n);
        if (auto graphic = image->Picture()->ReleaseGraphic()) spare.push_back(std::move(graphic));
    }
    for (int n : changed) {
        const TIcon* icon = IconForSlot(n);
        std::unique_ptr<TGraphic> graphic;
        auto found = std::find_if(spare.begin(), spare.end(), [icon](const auto& g) { return g && Shows(g.get(), icon); });
        if (found != spare.end()) {
            graphic = std::move(*found);
        } else if (icon) {
            auto copy = std::make_unique<TIcon>();
            copy->Assign(icon);
            graphic = std::move(copy);
        }
        SlotImage(n)->Picture()->TakeGraphic(std::move(graphic));
    }
}

// Only the panels whose highlight changes are recoloured; the others keep their parent's colour.
void TZolvaIconListDialog::UpdateHighlight() {
    const int selected = FSelectedIndex - FTopIndex;
    for (int n = 0; n < SlotCount; ++n) {
        TPanel* panel = SlotPanel(n);
        if (!panel) continue;
        if (n != selected && !panel->ParentColor()) panel->SetParentColor(true);
        if (n == selected && (panel->ParentColor() || panel->Color() != clActiveCaption)) panel->SetColor(clActiveCaption);
    }
}

// By name, not by the fields: a slot control freed while the dialog lives is found no more.
TPanel* TZolvaIconListDialog::SlotPanel(int Slot) const {
    static const char* const names[SlotCount] = {"pHolder0", "pHolder1", "pHolder2", "pHolder3",
                                                 "pHolder4", "pHolder5", "pHolder6", "pHolder7"};
    return Slot >= 0 && Slot < SlotCount ? dynamic_cast<TPanel*>(FindComponent(names[Slot])) : nullptr;
}

TImage* TZolvaIconListDialog::SlotImage(int Slot) const {
    static const char* const names[SlotCount] = {"iImage0", "iImage1", "iImage2", "iImage3",
                                                 "iImage4", "iImage5", "iImage6", "iImage7"};
    return Slot >= 0 && Slot < SlotCount ? dynamic_cast<TImage*>(FindComponent(names[Slot])) : nullptr;
}

const TIcon* TZolvaIconListDialog::IconForSlot(int Slot) const {
    const int position = FTopIndex + Slot;
    return position < Count() ? FIconList->Get(position) : nullptr;
}

void TZolvaIconListDialog::UpdateButtons() {
    const int count = Count();
    bClear->SetEnabled(count > 0);
    bDelete->SetEnabled(count > 0 && FSelectedIndex >= 0 && FSelectedIndex < count);
}

// Each file lands right after the one before it; a file that is no icon stops the load there (its
// error names it), and the icons loaded before it stay.
void TZolvaIconListDialog::bLoadClick(TObject*) {
    if (!FOpenDialog->Execute()) return;
    for (const std::string& file : FOpenDialog->Files()) {
        TIcon icon;
        icon.LoadFromFile(file);
        const int position = Min(FSelectedIndex + 1, Count());
        FIconList->Insert(position, &icon);
        SetSelectedIndex(position, true);
    }
}

void TZolvaIconListDialog::bDeleteClick(TObject*) { FIconList->Delete(FSelectedIndex); }

void TZolvaIconListDialog::bClearClick(TObject*) { FIconList->Clear(); }

void TZolvaIconListDialog::sbIconsChange(TObject*) { SetSelectedIndex(sbIcons->Position(), false); }

int TZolvaIconListDialog::SlotOf(TObject* Sender) const {
    if (!Sender) return -1;
    for (int n = 0; n < SlotCount; ++n)
        if (Sender == SlotImage(n) || Sender == SlotPanel(n)) return n;
    return -1;
}

void TZolvaIconListDialog::ImageMouseDown(TObject* Sender, TMouseButton Button, TShiftState, int, int) {
    auto* pressed = dynamic_cast<TControl*>(Sender);
    const int n = SlotOf(Sender);
    if (Button != mbLeft || !pressed || n < 0) return;
    SetSelectedIndex(FTopIndex + n, true);
    FDragIndex = FTopIndex + n;
    pressed->BeginDrag(false, 5);  // a drag only once the mouse has moved 5 pixels
}

// Only an image dragged from a slot moves the selection; a drag that began on a slot panel's border
// keeps the acceptance the library preset.
void TZolvaIconListDialog::ImageDragOver(TObject* Sender, TObject* Source, int, int, TDragState, bool& Accept) {
    if (!dynamic_cast<TImage*>(Source)) return;
    Accept = true;
    const int n = SlotOf(Sender);
    if (n >= 0) SetSelectedIndex(FTopIndex + n, true);
}

// The dragged icon swaps places with the one dropped on. An empty slot is where the highlight sits
// while the mouse is over it, the one after the last icon: the icon moves to the end and stays
// selected there. A drag from an empty slot carries no icon and moves nothing.
void TZolvaIconListDialog::ImageDragDrop(TObject* Sender, TObject*, int, int) {
    const int n = SlotOf(Sender);
    const int count = Count();
    if (n < 0 || FDragIndex < 0 || FDragIndex >= count) return;
    if (FTopIndex + n >= count) {
        FIconList->Move(FDragIndex, count - 1);
        SetSelectedIndex(count - 1, true);
        return;
    }
    FIconList->Exchange(FDragIndex, FTopIndex + n);
    UpdateImages();
}

// The strip's margins are no drop target; near either end they scroll it while an image is dragged.
void TZolvaIconListDialog::pHolderDragOver(TObject*, TObject* Source, int X, int, TDragState, bool& Accept) {
    Accept = false;
    if (dynamic_cast<TImage*>(Source)) {
        FAutoScroll = false;
        const int margin = pHolder->DpiScaled(40);
        if (X > pHolder->Width() - margin) {
            FScrollRight = true;
            FAutoScroll = true;
        }
        if (X < margin) {
            FScrollRight = false;
            FAutoScroll = true;
        }
    }
    if (!timDragMove->Enabled()) {
        timDragMove->SetInterval(1);  // the first step at once
        timDragMove->SetEnabled(true);
    }
}

// Scrolling belongs to a drag that is on: a tick after its end (also one nobody heard of, such as a
// dragged control freed) stops the timer for good.
void TZolvaIconListDialog::timDragMoveTimer(TObject*) {
    timDragMove->SetEnabled(false);
    timDragMove->SetInterval(200);
    if (!SlotDragging()) FAutoScroll = false;
    if (FAutoScroll) SetSelectedIndex(sbIcons->Position() + (FScrollRight ? 1 : -1), true);
    timDragMove->SetEnabled(FAutoScroll);
}

// ---- the strip's keys

void TZolvaIconListDialog::StripKeyDown(TObject*, WORD& Key) {
    switch (Key) {
    case VK_LEFT: SetSelectedIndex(FSelectedIndex - 1, false); break;
    case VK_RIGHT: SetSelectedIndex(FSelectedIndex + 1, false); break;
    case VK_HOME: SetSelectedIndex(0, false); break;
    case VK_END: SetSelectedIndex(Count() - 1, false); break;
    case VK_DELETE:
        if (bDelete->Enabled()) bDelete->Click();
        break;
    default: return;
    }
    Key = 0;
}

bool TZolvaIconListDialog::SlotDragging() const {
    for (int n = 0; n < SlotCount; ++n)
        for (const char* name : {"iImage%d", "pHolder%d"})
            if (auto* slot = dynamic_cast<TControl*>(FindComponent(Format(name, n))); slot && slot->Dragging())
                return true;
    return false;
}

void TZolvaIconListDialog::StopAutoScroll() {
    FAutoScroll = false;
    timDragMove->SetEnabled(false);
}

const TClassInfo& TZolvaIconListDialog::StaticClass() {
    using C = TZolvaIconListDialog;
    static const TClassInfo info =
        TClassBuilder<C>("TZolvaIconListDialog", TForm::StaticClass())
            .Field<TPanel, &C::pHolder>("pHolder")
            .Field<TPanel, &C::pHolder0>("pHolder0")
            .Field<TPanel, &C::pHolder1>("pHolder1")
            .Field<TPanel, &C::pHolder2>("pHolder2")
            .Field<TPanel, &C::pHolder3>("pHolder3")
            .Field<TPanel, &C::pHolder4>("pHolder4")
            .Field<TPanel, &C::pHolder5>("pHolder5")
            .Field<TPanel, &C::pHolder6>("pHolder6")
            .Field<TPanel, &C::pHolder7>("pHolder7")
            .Field<TImage, &C::iImage0>("iImage0")
            .Field<TImage, &C::iImage1>("iImage1")
            .Field<TImage, &C::iImage2>("iImage2")
            .Field<TImage, &C::iImage3>("iImage3")
            .Field<TImage, &C::iImage4>("iImage4")
            .Field<TImage, &C::iImage5>("iImage5")
            .Field<TImage, &C::iImage6>("iImage6")
            .Field<TImage, &C::iImage7>("iImage7")
            .Field<TToolBar, &C::tbAcceleratorGenerator>("tbAcceleratorGenerator")
            .Field<TSpeedButton, &C::bLoad>("bLoad")
            .Field<TSpeedButton, &C::bDelete>("bDelete")
            .Field<TSpeedButton, &C::bClear>("bClear")
            .Field<TTimer, &C::timDragMove>("timDragMove")
            .Field<TPanel, &C::pHelpers>("pHelpers")
            .Field<TLabel, &C::CntLabel>("CntLabel")
            .Field<TLabel, &C::lSelectedIconIndexDesc>("lSelectedIconIndexDesc")
            .Field<TLabel, &C::IdxLabel>("IdxLabel")
            .Field<TLabel, &C::lNumberOfIconsDesc>("lNumberOfIconsDesc")
            .Field<TButton, &C::bOk>("bOk")
            .Field<TButton, &C::bCancel>("bCancel")
            .Field<TPanel, &C::Panel1>("Panel1")
            .Field<TScrollBar, &C::sbIcons>("sbIcons")
            .Handler<TNotifyEvent, &C::FormCreate>("FormCreate")
            .Handler<TNotifyEvent, &C::FormDestroy>("FormDestroy")
            .Handler<TNotifyEvent, &C::bLoadClick>("bLoadClick")
            .Handler<TNotifyEvent, &C::bDeleteClick>("bDeleteClick")
            .Handler<TNotifyEvent, &C::bClearClick>("bClearClick")
            .Handler<TNotifyEvent, &C::sbIconsChange>("sbIconsChange")
            .Handler<TMouseEvent, &C::ImageMouseDown>("ImageMouseDown")
            .Handler<TDragOverEvent, &C::ImageDragOver>("ImageDragOver")
            .Handler<TDragDropEvent, &C::ImageDragDrop>("ImageDragDrop")
            .Handler<TDragOverEvent, &C::pHolderDragOver>("pHolderDragOver")
            .Handler<TNotifyEvent, &C::timDragMoveTimer>("timDragMoveTimer")
            .Build();
    return info;
}
