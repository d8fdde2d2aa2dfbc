#include <gtest/gtest.h>

#include <memory>

#include "Pump.h"
#include "vcl/win/Menus.h"
#include "vcl/win/WinApi.h"

namespace {

TMenuItem* AddItem(TMenuItem* Parent, const std::string& Caption, TComponent* Owner = nullptr) {
    auto* item = new TMenuItem(Owner);
    item->SetCaption(Caption);
    Parent->Add(item);
    return item;
}

std::string MenuText(HMENU Menu, UINT Pos) {
    char text[64] = {};
    ::GetMenuStringA(Menu, Pos, text, sizeof text, MF_BYPOSITION);
    return text;
}

UINT StateOf(HMENU Menu, UINT Pos) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE | MIIM_FTYPE;
    ::GetMenuItemInfoA(Menu, Pos, TRUE, &info);
    return info.fState | info.fType;
}

// Hears of the components it asked about being freed.
class TListener : public TComponent {
public:
    using TComponent::TComponent;
    std::vector<TComponent*> Removed;

protected:
    void Notification(TComponent* C, TOperation Op) override {
        TComponent::Notification(C, Op);
        if (Op == opRemove) Removed.push_back(C);
    }
};

TEST(TPopupMenu, BuildsTheWin32MenuOfItsVisibleItems) {
    TPopupMenu menu(nullptr);
    AddItem(menu.Items(), "&Open")->SetDefault(true);
    AddItem(menu.Items(), "-");
    AddItem(menu.Items(), "Disabled")->SetEnabled(false);
    AddItem(menu.Items(), "Checked")->SetChecked(true);
    AddItem(menu.Items(), "Hidden")->SetVisible(false);
    TMenuItem* more = AddItem(menu.Items(), "More");
    AddItem(more, "A");
    AddItem(more, "B")->SetDefault(true);

    std::vector<TMenuItem*> commands;
    win::unique_hmenu built(menu.BuildMenu(commands));
    HMENU m = built.get();
    ASSERT_EQ(::GetMenuItemCount(m), 5) << "the hidden item is left out";
    EXPECT_EQ(MenuText(m, 0), "&Open");
    EXPECT_EQ(::GetMenuDefaultItem(m, TRUE, 0), 0u);
    EXPECT_TRUE(StateOf(m, 0) & MFS_DEFAULT);
    EXPECT_TRUE(StateOf(m, 1) & MFT_SEPARATOR);
    EXPECT_TRUE(StateOf(m, 2) & MFS_GRAYED);
    EXPECT_FALSE(StateOf(m, 2) & MFS_CHECKED);
    EXPECT_TRUE(StateOf(m, 3) & MFS_CHECKED);
    EXPECT_FALSE(StateOf(m, 3) & MFS_GRAYED);
    HMENU sub = ::GetSubMenu(m, 4);
    ASSERT_TRUE(sub);
    EXPECT_EQ(MenuText(m, 4), "More");
    EXPECT_EQ(::GetMenuItemCount(sub), 2);
    EXPECT_EQ(::GetMenuDefaultItem(sub, TRUE, 0), 1u);
    // Every command names its item.
    for (UINT pos : {0u, 2u, 3u}) {
        UINT id = ::GetMenuItemID(m, static_cast<int>(pos));
        ASSERT_GE(id, 1u);
        ASSERT_LE(id, commands.size());
        EXPECT_EQ(commands[id - 1]->Caption(), MenuText(m, pos));
    }
    EXPECT_EQ(commands[::GetMenuItemID(sub, 1) - 1]->Caption(), "B");
}

struct TPopupProbe {
    std::vector<std::string> Log;
    HWND TrackedOn = nullptr;
    UINT Flags = 0;
    POINT At{};
};

TEST(TPopupMenu, PopupRunsTheChosenItemAfterTheMenuClosed) {
    struct Case {
        const char* Choose;  // caption of the item the user picks, or null for a dismissed menu
        std::vector<std::string> Log;
    };
    std::vector<Case> cases = {
        {"Second", {"OnPopup", "Track", "WM_NULL", "Second"}},
        {nullptr, {"OnPopup", "Track", "WM_NULL"}},
        {"Disabled", {"OnPopup", "Track", "WM_NULL"}},
    };
    for (const Case& c : cases) {
        TPopupProbe probe;
        TPopupMenu menu(nullptr);
        menu.SetAlignment(paRight);
        for (const char* caption : {"First", "Second", "Disabled"})
            AddItem(menu.Items(), caption)->OnClick = [&probe, caption](TObject*) { probe.Log.push_back(caption); };
        menu.Items()->Items(2)->SetEnabled(false);
        menu.OnPopup = [&](TObject* Sender) {
            EXPECT_EQ(Sender, &menu);
            probe.Log.push_back("OnPopup");
        };
        win::TScopedCall track(win::Calls().TrackPopupMenu,
                               [&](HMENU m, UINT flags, int x, int y, int, HWND wnd, const RECT*) -> BOOL {
            probe.Log.push_back("Track");
            probe.TrackedOn = wnd;
            probe.Flags = flags;
            probe.At = {x, y};
            for (int i = 0; c.Choose && i < ::GetMenuItemCount(m); ++i)
                if (MenuText(m, static_cast<UINT>(i)) == c.Choose) return static_cast<BOOL>(::GetMenuItemID(m, i));
            return 0;
        });
        win::TScopedCall post(win::Calls().PostMessageA, [&](HWND wnd, UINT msg, WPARAM w, LPARAM l) {
            if (msg == WM_NULL && wnd == probe.TrackedOn) probe.Log.push_back("WM_NULL");
            return win::RealCalls().PostMessageA(wnd, msg, w, l);
        });
        menu.Popup(120, 340);
        EXPECT_EQ(probe.Log, c.Log) << (c.Choose ? c.Choose : "dismissed");
        EXPECT_EQ(probe.TrackedOn, menu.WindowHandle());
        EXPECT_TRUE(::IsWindow(probe.TrackedOn));
        EXPECT_TRUE(probe.Flags & TPM_RETURNCMD);
        EXPECT_EQ(probe.Flags & (TPM_CENTERALIGN | TPM_RIGHTALIGN), UINT(TPM_RIGHTALIGN));
        EXPECT_EQ(probe.At.x, 120);
        EXPECT_EQ(probe.At.y, 340);
    }
}

TEST(TPopupMenu, PopupSurvivesWhatHappensWhileTheMenuIsOpen) {
    auto chooseFirst = [](HMENU m, UINT, int, int, int, HWND, const RECT*) -> BOOL {
        return static_cast<BOOL>(::GetMenuItemID(m, 0));
    };
    {  // the chosen item's error reaches the caller
        TPopupMenu menu(nullptr);
        AddItem(menu.Items(), "Fails")->OnClick = [](TObject*) { throw EConvertError("item failed"); };
        win::TScopedCall track(win::Calls().TrackPopupMenu, chooseFirst);
        EXPECT_THROW(menu.Popup(0, 0), EConvertError);
    }
    {  // the chosen item was freed while the menu was open
        TPopupMenu menu(nullptr);
        bool clicked = false;
        TMenuItem* item = AddItem(menu.Items(), "Goes");
        item->OnClick = [&](TObject*) { clicked = true; };
        win::TScopedCall track(win::Calls().TrackPopupMenu, [&](HMENU m, UINT f, int x, int y, int r, HWND w, const RECT* rc) {
            BOOL id = chooseFirst(m, f, x, y, r, w, rc);
            delete item;
            AddItem(menu.Items(), "Newcomer")->OnClick = [&](TObject*) { clicked = true; };
            return id;
        });
        menu.Popup(0, 0);
        EXPECT_FALSE(clicked);
    }
    {  // the menu itself was freed while it was open
        auto* menu = new TPopupMenu(nullptr);
        AddItem(menu->Items(), "Item");
        win::TScopedCall track(win::Calls().TrackPopupMenu, [&](HMENU m, UINT f, int x, int y, int r, HWND w, const RECT* rc) {
            BOOL id = chooseFirst(m, f, x, y, r, w, rc);
            delete menu;
            return id;
        });
        menu->Popup(0, 0);  // returns without touching the freed menu
    }
}

TEST(TMenuItem, TreeOfItemsAndTheirParents) {
    TComponent form(nullptr);
    auto* menu = new TPopupMenu(&form);
    TMenuItem* file = AddItem(menu->Items(), "File", &form);
    TMenuItem* open = AddItem(file, "Open", &form);
    TMenuItem* quit = AddItem(menu->Items(), "Quit", &form);
    EXPECT_EQ(file->GetParentComponent(), menu) << "a top-level item's parent is its menu";
    EXPECT_EQ(open->GetParentComponent(), file);
    EXPECT_EQ(open->GetParentMenu(), menu);
    EXPECT_TRUE(open->HasParent());

    std::vector<TComponent*> children;
    menu->GetChildren([&](TComponent* c) { children.push_back(c); }, &form);
    EXPECT_EQ(children, (std::vector<TComponent*>{file, quit}));
    children.clear();
    file->GetChildren([&](TComponent* c) { children.push_back(c); }, &form);
    EXPECT_EQ(children, (std::vector<TComponent*>{open}));
    children.clear();
    form.GetChildren([&](TComponent* c) { children.push_back(c); }, &form);
    EXPECT_EQ(children, (std::vector<TComponent*>{menu})) << "the form writes only the menu; it writes its items";

    EXPECT_THROW(menu->Items()->Add(open), EMenuError) << "an item has one parent";
    EXPECT_THROW(open->Add(file), EMenuError) << "nor is it its own ancestor";
    EXPECT_THROW(file->Items(1), EMenuError);

    // The reader hands an item its parent.
    auto* help = new TMenuItem(&form);
    help->SetParentComponent(menu);
    EXPECT_EQ(menu->Items()->Items(2), help);
    help->SetParentComponent(file);
    EXPECT_EQ(menu->Items()->Count(), 2);
    EXPECT_EQ(file->Items(1), help);

    quit->SetDefault(true);
    file->SetDefault(true);
    EXPECT_FALSE(quit->Default()) << "one default item per level";

    file->Delete(0);
    EXPECT_EQ(open->Parent(), nullptr);
    file->Insert(0, open);
    EXPECT_EQ(open->MenuIndex(), 0);

    // A freed item leaves its parent; a freed parent frees its items, who leave their owner.
    delete quit;
    EXPECT_EQ(menu->Items()->Count(), 1);
    int owned = form.ComponentCount();
    delete file;
    EXPECT_EQ(menu->Items()->Count(), 0);
    EXPECT_EQ(form.ComponentCount(), owned - 3);
}

TEST(TPopupMenu, FreeNotificationsAndTheClassTable) {
    TListener tray(nullptr), other(nullptr);
    auto* menu = new TPopupMenu(nullptr);
    menu->FreeNotification(&tray);  // what a component that uses the menu does
    menu->SetPopupComponent(&tray);
    menu->SetPopupComponent(&other);
    {
        TListener gone(nullptr);
        menu->SetPopupComponent(&gone);
    }
    EXPECT_EQ(menu->PopupComponent(), nullptr) << "a freed popup component is forgotten";
    delete menu;
    EXPECT_EQ(tray.Removed, std::vector<TComponent*>{menu}) << "changing PopupComponent kept the link";

    for (const char* name : {"TMenuItem", "TPopupMenu"}) {
        const TClassInfo* info = FindClass(name);
        ASSERT_TRUE(info && info->Create) << name;
    }
    const TClassInfo& item = *FindClass("TMenuItem");
    struct Case { const char* Prop; std::int64_t Default; };
    for (Case c : {Case{"Checked", 0}, Case{"Default", 0}, Case{"Enabled", 1}, Case{"Visible", 1}}) {
        ASSERT_TRUE(item.FindProp(c.Prop)) << c.Prop;
        EXPECT_EQ(item.FindProp(c.Prop)->Default, c.Default) << c.Prop;
    }
    std::unique_ptr<TComponent> created(item.Create(nullptr));
    EXPECT_EQ(item.FindProp("Enabled")->GetOrd(*created), 1) << "a new item is what its defaults say";
    EXPECT_EQ(FindClass("TPopupMenu")->FindProp("AutoPopup")->Default, 1);
    EXPECT_EQ(FindClass("TPopupMenu")->FindProp("OnPopup")->Kind, TPropKind::Method);
    TPopupMenu read(nullptr);
    EXPECT_THROW(FindClass("TPopupMenu")->FindProp("Alignment")->SetOrd(read, 7), EReadError)
        << "an alignment out of range in a form file is refused";
}

} // namespace
