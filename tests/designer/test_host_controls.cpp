// The controls the designer adds to the class library, on real system windows: the edit box's keys
// and notifications, the drop-down list's items and choice, the tab strip's tabs and change.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "apps/designer/Palette.h"
#include "vcl/win/EditCtrls.h"
#include "vcl/win/Forms.h"
#include "vcl/win/TabCtrls.h"
#include "vcl/win/WinApi.h"

namespace {

struct HostControls : ::testing::Test {
    std::unique_ptr<TForm> Form{::New<TForm>(nullptr)};
    template <class C> C* Make() {
        auto* c = new C(Form.get());
        c->SetParent(Form.get());
        return c;
    }
    // What the parent hands back to a child that sent it a notification.
    void Notify(TWinControl* Child, WORD Code) {
        ::SendMessageA(Form->Handle(), WM_COMMAND, MAKEWPARAM(0, Code), reinterpret_cast<LPARAM>(Child->Handle()));
    }
};

TEST_F(HostControls, EditBoxHandsReturnAndEscapeToItsHandlerAndReportsChangesAndLeaving) {
    TEdit* edit = Make<TEdit>();
    std::vector<WORD> keys;
    int changes = 0, exits = 0;
    edit->OnKeyDown = [&](TObject*, WORD& Key) {
        keys.push_back(Key);
        if (Key == VK_RETURN) Key = 0;
    };
    edit->OnChange = [&](TObject*) { ++changes; };
    edit->OnExit = [&](TObject*) { ++exits; };
    edit->SetText("abc");
    EXPECT_EQ(edit->GetText(), "abc");
    EXPECT_GE(changes, 1);
    ::SendMessageA(edit->Handle(), WM_KEYDOWN, VK_RETURN, 0);
    ::SendMessageA(edit->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(keys, (std::vector<WORD>{VK_RETURN, VK_ESCAPE}));
    Notify(edit, EN_KILLFOCUS);
    EXPECT_EQ(exits, 1);
}

TEST_F(HostControls, DropDownListKeepsItsItemsAndReportsTheUsersChoice) {
    TComboBox* combo = Make<TComboBox>();
    combo->SetItems({"False", "True"});
    EXPECT_EQ(::SendMessageA(combo->Handle(), CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(combo->ItemIndex(), -1);
    combo->SetItemIndex(1);
    EXPECT_EQ(combo->SelectedText(), "True");
    EXPECT_THROW(combo->SetItemIndex(2), EListError);
    // The closed box keeps the system's height; the window's own is taller, for the list.
    combo->SetBounds(0, 0, 100, 17);
    EXPECT_LT(combo->Height(), 40);
    std::string chosen;
    combo->OnSelect = [&](TObject*) { chosen = combo->SelectedText(); };
    ::SendMessageA(combo->Handle(), CB_SETCURSEL, 0, 0);
    Notify(combo, CBN_SELENDOK);
    EXPECT_EQ(chosen, "False");
    // An arrow key on the closed list chooses too.
    ::SendMessageA(combo->Handle(), CB_SETCURSEL, 1, 0);
    Notify(combo, CBN_SELCHANGE);
    EXPECT_EQ(chosen, "True");
}

TEST_F(HostControls, TabStripShowsItsTabsAndReportsAChange) {
    TTabControl* tabs = Make<TTabControl>();
    tabs->SetTabs({"Zolva", "Samples"});
    EXPECT_EQ(::SendMessageA(tabs->Handle(), TCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(tabs->TabIndex(), 0);
    EXPECT_GT(tabs->TabRect(1).Left, tabs->TabRect(0).Left);
    int changes = 0;
    tabs->OnChange = [&](TObject*) { ++changes; };
    tabs->SetTabIndex(1);
    NMHDR hdr{tabs->Handle(), 0, TCN_SELCHANGE};
    ::SendMessageA(Form->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&hdr));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(tabs->TabIndex(), 1);
}

// The palette's buttons, their gaps and their images at the DPI of the window they are on: a form
// made on a monitor of 144 DPI lays them out 1.5 times as large as at 96, and nothing moves at 96.
TEST(PaletteButtons, AreLaidOutAtTheirWindowsDpi) {
    struct TCase {
        UINT Dpi;
        TRect Second;  // the first class's button, after the arrow's
    } cases[] = {{96, Bounds(32, 2, 28, 28)}, {144, Bounds(48, 3, 42, 42)}, {192, Bounds(64, 4, 56, 56)}};
    for (const TCase& c : cases) {
        win::TScopedCall<UINT(HWND)> monitor(win::Calls().GetDpiForWindow, [&](HWND) { return c.Dpi; });
        std::unique_ptr<TForm> form(::New<TForm>(nullptr));
        auto* buttons = new TPaletteButtons(form.get());
        buttons->SetParent(form.get());
        const TRect r = buttons->ButtonRect(1);
        EXPECT_EQ(r.Left, c.Second.Left) << c.Dpi;
        EXPECT_EQ(r.Top, c.Second.Top) << c.Dpi;
        EXPECT_EQ(r.Width(), c.Second.Width()) << c.Dpi;
        EXPECT_EQ(r.Height(), c.Second.Height()) << c.Dpi;
    }
}

} // namespace
