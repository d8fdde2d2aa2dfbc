// The editor of a popup menu's items: its working copy applied to the menu as one step to undo,
// and the real dialog driven with keys.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "apps/designer/FormDesigner.h"
#include "apps/designer/InspectorRows.h"
#include "apps/designer/MenuItemsDialog.h"
#include "tests/vclwin/Keys.h"
#include "tests/vclwin/Pump.h"
#include "vcl/win/EditCtrls.h"
#include "vcl/win/Menus.h"
#include "vcl/win/StdCtrls.h"
#include "vcl/win/WinApi.h"

namespace {

// A menu with a default item, one with a sub-item, and an item whose name is the first one a new
// item would take.
const char* const MenuForm = R"(object Form1: TForm1
  Left = 0
  Top = 0
  Caption = 'Form1'
  object PopupMenu1: TPopupMenu
    object Open1: TMenuItem
      Caption = 'Open'
      Default = True
    end
    object More1: TMenuItem
      Caption = 'More'
      object Deep1: TMenuItem
        Caption = 'Deep'
      end
    end
    object MenuItem1: TMenuItem
      Caption = 'Exit'
    end
  end
end
)";

// The saved form from its menu on, and a text with the lines ended as saved forms end them.
std::string MenuText(const std::string& Form) { return Form.substr(Form.find("  object PopupMenu1")); }
std::string WithCrLf(const std::string& Text) {
    std::string out;
    for (char c : Text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

class MenuItemsEditor : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterMenuItemsEditor(); }
    void SetUp() override {
        D.LoadFromText(MenuForm);
        Before = D.SaveToText();
        ASSERT_EQ(MenuText(Before), MenuText(WithCrLf(MenuForm))) << "the menu reads and writes as before";
        Menu = dynamic_cast<TPopupMenu*>(D.Root()->FindComponent("PopupMenu1"));
        ASSERT_NE(Menu, nullptr);
    }
    std::vector<std::string> Captions() const { return TMenuItemsEdit(*Menu).Captions(); }
    TFormDesigner D;
    std::string Before;
    TPopupMenu* Menu = nullptr;
};

// Outside the modal loop; everything the dialog does to the menu is what its copy says.
TEST_F(MenuItemsEditor, EditsAppliedAreSavedAsOneStepThatUndoRestores) {
    TMenuItemsEdit e(*Menu);
    EXPECT_FALSE(e.Changed());
    e.SetCaption(0, "&Open");
    const int help = e.Add("Help");
    EXPECT_EQ(e.Move(help, -2), 1);
    EXPECT_EQ(e.Move(0, -1), 0) << "kept within the list";
    e.Delete(3);  // Exit
    e.SetDefault(1, true);
    EXPECT_FALSE(e.Draft(0).Default) << "one default at most";
    EXPECT_THROW(e.Delete(3), EListError);
    EXPECT_TRUE(e.Changed());
    e.ApplyTo(*Menu);
    D.Modified();
    EXPECT_EQ(MenuText(D.SaveToText()), WithCrLf(R"(  object PopupMenu1: TPopupMenu
    object Open1: TMenuItem
      Caption = '&Open'
    end
    object MenuItem2: TMenuItem
      Caption = 'Help'
      Default = True
    end
    object More1: TMenuItem
      Caption = 'More'
      object Deep1: TMenuItem
        Caption = 'Deep'
      end
    end
  end
end
)"));
    EXPECT_EQ(D.Root()->FindComponent("MenuItem1"), nullptr) << "the deleted item is freed";
    EXPECT_EQ(D.UndoCount(), 1u);
    D.Undo();
    EXPECT_EQ(D.SaveToText(), Before);
    EXPECT_FALSE(D.IsModified());
}

TEST_F(MenuItemsEditor, TheInspectorShowsAnItemsRowWithADialog) {
    TInspectorRows rows(D);
    rows.Inspect(Menu);
    const int at = rows.IndexOf("Items");
    ASSERT_GE(at, 0);
    EXPECT_TRUE(rows.Row(at).HasDialog());
    EXPECT_TRUE(rows.Row(at).ReadOnly());
    EXPECT_EQ(rows.Row(at).Value, "(3 items)");
    EXPECT_EQ(rows.EditorName(at), "TMenuItemsProperty");
}

// The dialog that is showing, driven inside the inspector's Edit.
void EditWith(TInspectorRows& Rows, int Row, std::function<void(TMenuItemsDialog&)> Steps) {
    PostCall([Steps] {
        auto* d = dynamic_cast<TMenuItemsDialog*>(Screen->ActiveForm());
        if (!d) {
            ADD_FAILURE() << "no menu items dialog is active";
            return;
        }
        Steps(*d);
    });
    Rows.Edit(Row);
}

void Type(const std::string& Text) {
    for (char c : Text) TypeChar(c);
}

TEST_F(MenuItemsEditor, TheDialogDrivenWithKeysChangesTheMenuOnOkOnly) {
    TInspectorRows rows(D);
    rows.Inspect(Menu);
    const int at = rows.IndexOf("Items");
    ASSERT_GE(at, 0);
    EditWith(rows, at, [](TMenuItemsDialog& d) {
        EXPECT_EQ(::GetFocus(), d.cbItems->Handle()) << "the list has the focus first";
        PressAltKey('A');  // a new item, selected
        ASSERT_TRUE(FocusOn(*d.eCaption));
        d.eCaption->SelectAll();
        Type("Help");
        PressAltKey('U');  // above Exit
        PressKey(VK_TAB);  // to Default
        PressKey(VK_SPACE);
        PressKey(VK_RETURN);  // OK
    });
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Open", "More", "Help", "Exit"}));
    EXPECT_TRUE(Menu->Items()->Items(2)->Default());
    EXPECT_FALSE(Menu->Items()->Items(0)->Default());
    EXPECT_EQ(Menu->Items()->Items(2)->Name(), "MenuItem2");
    EXPECT_EQ(rows.Row(at).Value, "(4 items)");
    EXPECT_EQ(D.UndoCount(), 1u);
    const std::string edited = D.SaveToText();

    EditWith(rows, at, [](TMenuItemsDialog& d) {
        PressAltKey('D');  // deletes the first item
        EXPECT_EQ(d.Items().Count(), 3);
        PressKey(VK_ESCAPE);  // Cancel
    });
    EXPECT_EQ(D.SaveToText(), edited);
    EXPECT_EQ(D.UndoCount(), 1u);
    D.Undo();
    EXPECT_EQ(D.SaveToText(), Before);
}

// The dialog is laid out at the DPI of its window: its client area, its controls and its font 1.5
// times as large at 144 as at 96, twice at 192.
TEST_F(MenuItemsEditor, TheDialogIsLaidOutAtItsWindowsDpi) {
    struct TCase {
        UINT Dpi;
        TRect Add, Caption;  // the Add button, the caption's edit box
        int ClientWidth, ClientHeight;
    } cases[] = {{96, Bounds(224, 8, 96, 25), Bounds(8, 40, 208, 22), 328, 176},
                 {144, Bounds(336, 12, 144, 38), Bounds(12, 60, 312, 33), 492, 264},
                 {192, Bounds(448, 16, 192, 50), Bounds(16, 80, 416, 44), 656, 352}};
    int fontAt96 = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Dpi);
        win::TScopedCall<UINT(HWND)> monitor(win::Calls().GetDpiForWindow, [&](HWND) { return c.Dpi; });
        std::unique_ptr<TMenuItemsDialog> dialog(New<TMenuItemsDialog>(nullptr, *Menu));
        EXPECT_EQ(dialog->bAdd->BoundsRect(), c.Add);
        EXPECT_EQ(dialog->eCaption->BoundsRect(), c.Caption);
        EXPECT_EQ(dialog->ClientWidth(), c.ClientWidth);
        EXPECT_EQ(dialog->ClientHeight(), c.ClientHeight);
        if (c.Dpi == 96) fontAt96 = dialog->Font()->Height();
        EXPECT_EQ(dialog->Font()->Height(), ::MulDiv(fontAt96, int(c.Dpi), 96));
    }
}

} // namespace
