#include "vcl/win/Menus.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "vcl/win/WinApi.h"


namespace {
std::atomic<std::uint64_t> NextSerial{1};

const bool Registered = [] {
    RegisterClass(TMenuItem::StaticClass());
    RegisterClass(TPopupMenu::StaticClass());
    return true;
}();

[[noreturn]] void MenuIndexError() { throw EMenuError("Menu index out of range"); }

TMenuItem* FindBySerial(TMenuItem* Parent, std::uint64_t Serial, std::uint64_t (*SerialOf)(const TMenuItem*)) {
    for (int i = 0; i < Parent->Count(); ++i) {
        TMenuItem* item = Parent->Items(i);
        if (SerialOf(item) == Serial) return item;
        if (TMenuItem* found = FindBySerial(item, Serial, SerialOf)) return found;
    }
    return nullptr;
}
} // namespace

// ---- TMenuItem

const TClassInfo& TMenuItem::StaticClass() {
    using M = TMenuItem;
    static const TClassInfo info = TClassBuilder<M>("TMenuItem", TComponent::StaticClass())
        .Creatable()
        .String("Caption", [](const M& m) { return m.Caption(); }, [](M& m, const std::string& v) { m.SetCaption(v); })
        .Boolean("Checked", [](const M& m) { return m.Checked(); }, [](M& m, std::int64_t v) { m.SetChecked(v != 0); },
                 false)
        .Boolean("Default", [](const M& m) { return m.Default(); }, [](M& m, std::int64_t v) { m.SetDefault(v != 0); },
                 false)
        .Boolean("Enabled", [](const M& m) { return m.Enabled(); }, [](M& m, std::int64_t v) { m.SetEnabled(v != 0); },
                 true)
        .Boolean("Visible", [](const M& m) { return m.Visible(); }, [](M& m, std::int64_t v) { m.SetVisible(v != 0); },
                 true)
        .Event<TNotifyEvent>("OnClick", [](M& m) -> TNotifyEvent& { return m.OnClick; })
        .Build();
    return info;
}

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FSerial(NextSerial++) {}

TMenuItem::~TMenuItem() {
    Destroying();
    while (!FItems.empty()) delete FItems.back();  // each one takes itself out of FItems
    if (FParent) FParent->Remove(this);
}

void TMenuItem::SetDefault(bool Value) {
    if (Value && FParent)
        for (TMenuItem* sibling : FParent->FItems) sibling->FDefault = false;
    FDefault = Value;
}

void TMenuItem::Click() {
    if (FEnabled) OnClick(this);
}

TMenuItem* TMenuItem::Items(int Index) const {
    if (Index < 0 || Index >= Count()) MenuIndexError();
    return FItems[static_cast<std::size_t>(Index)];
}

int TMenuItem::MenuIndex() const {
    if (!FParent) return -1;
    auto& siblings = FParent->FItems;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Insert(int Index, TMenuItem* Item) {
    if (!Item) return;
    if (Item->FParent) throw EMenuError("Menu inserted twice");
    for (const TMenuItem* p = this; p; p = p->FParent)
        if (p == Item) throw EMenuError("Menu inserted into itself");
    if (Index < 0 || Index > Count()) MenuIndexError();
    FItems.insert(FItems.begin() + Index, Item);
    Item->FParent = this;
}

void TMenuItem::Delete(int Index) {
    TMenuItem* item = Items(Index);
    FItems.erase(FItems.begin() + Index);
    item->FParent = nullptr;
}

void TMenuItem::Remove(TMenuItem* Item) {
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    if (it == FItems.end()) throw EMenuError("Sub-menu is not in menu");
    Delete(static_cast<int>(it - FItems.begin()));
}

TPopupMenu* TMenuItem::GetParentMenu() const {
    const TMenuItem* root = this;
    while (root->FParent) root = root->FParent;
    return root->FMenu;
}

void TMenuItem::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
    for (TMenuItem* item : std::vector<TMenuItem*>(FItems))
        if (item->Owner() == Root) Proc(item);
}

TComponent* TMenuItem::GetParentComponent() const {
    if (FParent && FParent->FMenu) return FParent->FMenu;
    return FParent;
}

void TMenuItem::SetParentComponent(TComponent* Parent) {
    if (FParent) FParent->Remove(this);
    if (auto* item = dynamic_cast<TMenuItem*>(Parent)) item->Add(this);
    else if (auto* menu = dynamic_cast<TPopupMenu*>(Parent)) menu->Items()->Add(this);
    else if (Parent) throw EMenuError(Format("A menu item cannot be a child of a %s", Parent->ClassName()));
}

// ---- TPopupMenu

const TClassInfo& TPopupMenu::StaticClass() {
    using P = TPopupMenu;
    static const TClassInfo info = TClassBuilder<P>("TPopupMenu", TComponent::StaticClass())
        .Creatable()
        .Enum("Alignment", {"paLeft", "paRight", "paCenter"}, [](const P& p) { return int(p.Alignment()); },
              [](P& p, std::int64_t v) {
                  if (v < 0 || v > int(paCenter)) throw EReadError("Invalid property value");
                  p.SetAlignment(TPopupAlignment(v));
              }, 0)
        .Boolean("AutoPopup", [](const P& p) { return p.AutoPopup(); },
                 [](P& p, std::int64_t v) { p.SetAutoPopup(v != 0); }, true)
        // For the designer's inspector only: form files keep the items as nested objects.
        .Object("Items", TMenuItem::StaticClass(), [](const P& p) { return p.Items(); })
        .Stored([](const P&) { return false; })
        .Event<TNotifyEvent>("OnPopup", [](P& p) -> TNotifyEvent& { return p.OnPopup; })
        .Build();
    return info;
}

TPopupMenu::TPopupMenu(TComponent* AOwner)
    : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)), FAlive(std::make_shared<bool>(true)) {
    FItems->FMenu = this;
    FWindow.reset(AllocateHWnd([this](TMessage& m) {
        m.Result = win::DefWindowProcA(FWindow.get(), m.Msg, m.WParam, m.LParam);
    }));
}

TPopupMenu::~TPopupMenu() {
    *FAlive = false;
    Destroying();
    FItems.reset();
}

void TPopupMenu::SetPopupComponent(TComponent* Value) {
    // The link is only ever added: removing it would also cut a link that Value made itself.
    FPopupComponent = Value;
    if (Value) Value->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

void TPopupMenu::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
    FItems->GetChildren(Proc, Root);
}

namespace {
HMENU BuildLevel(const TMenuItem& Parent, std::vector<TMenuItem*>& Commands) {
    win::unique_hmenu menu(win::CreatePopupMenu());
    if (!menu) throw EOutOfResources("Cannot create a menu");
    UINT position = 0;
    for (int i = 0; i < Parent.Count(); ++i) {
        TMenuItem* item = Parent.Items(i);
        if (!item->Visible()) continue;
        BOOL ok;
        if (item->IsLine()) {
            ok = win::AppendMenuA(menu.get(), MF_SEPARATOR, 0, nullptr);
        } else {
            UINT flags = MF_STRING | (item->Enabled() ? MF_ENABLED : MF_GRAYED) | (item->Checked() ? MF_CHECKED : 0);
            if (item->Count() > 0) {
                win::unique_hmenu sub(BuildLevel(*item, Commands));
                ok = win::AppendMenuA(menu.get(), flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub.get()),
                                   item->Caption().c_str());
                if (ok) sub.release();  // the parent menu destroys it now
            } else {
                Commands.push_back(item);
                ok = win::AppendMenuA(menu.get(), flags, Commands.size(), item->Caption().c_str());
            }
            if (ok && item->Default()) win::SetMenuDefaultItem(menu.get(), position, TRUE);
        }
        if (!ok) throw EOutOfResources("Cannot build a menu");
        ++position;
    }
    return menu.release();
}
} // namespace

HMENU TPopupMenu::BuildMenu(std::vector<TMenuItem*>& Commands) const { return BuildLevel(*FItems, Commands); }

void TPopupMenu::Popup(int X, int Y) {
    std::shared_ptr<bool> alive = FAlive;
    const std::function<void()> closeUp = std::exchange(OnCloseUp, nullptr);
    FLastPopupChoseCommand = false;
    OnPopup(this);  // the handler may still change the items
    if (!*alive) return;
    std::vector<TMenuItem*> commands;
    win::unique_hmenu menu(BuildMenu(commands));
    std::vector<std::uint64_t> serials;
    for (TMenuItem* item : commands) serials.push_back(item->FSerial);

    UINT align = FAlignment == paRight ? TPM_RIGHTALIGN : FAlignment == paCenter ? TPM_CENTERALIGN : TPM_LEFTALIGN;
    HWND owner = FWindow.get();
    int chosen = win::TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | align, X, Y, 0,
                                     owner, nullptr);
    if (closeUp) closeUp();  // it knows nothing of the menu, which may be gone
    // Other messages ran while the menu was open; the menu itself may have gone with them.
    if (!*alive) return;
    // Makes the menu's window leave its menu mode, so the next popup closes on a click elsewhere.
    win::PostMessageA(owner, WM_NULL, 0, 0);
    if (chosen <= 0 || static_cast<std::size_t>(chosen) > serials.size()) return;
    FLastPopupChoseCommand = true;
    // The item is looked up again: it may have been freed, or moved, while the menu was open.
    auto serialOf = [](const TMenuItem* i) { return i->FSerial; };
    if (TMenuItem* item = FindBySerial(FItems.get(), serials[chosen - 1], serialOf)) item->Click();
}
