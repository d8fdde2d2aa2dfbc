// The object inspector's grid on a real window: its name column fits the longest property name
// of the inspected component in the grid's own font, the divider drags, and a dragged width stays
// for the next component while the values keep room.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "apps/designer/FormDesigner.h"
#include "apps/designer/InspectorGrid.h"
#include "apps/designer/InspectorRows.h"
#include "apps/designer/InstalledPackage.h"
#include "vcl/win/Forms.h"
#include "vcl/win/Packages.h"

namespace {

class InspectorGrid : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Package = new TInstalledPackage(BesideProgram("lumivor.dll")); }
    static void TearDownTestSuite() { delete Package; }

    void SetUp() override {
        D.Open(LUMIVOR_DEMO_FORM);
        Host.reset(::New<TForm>(nullptr));
        Host->SetBounds(0, 0, 420, 300);
        Grid = new TInspectorGrid(Host.get(), Rows);
        Grid->SetAlign(alClient);
        Grid->SetParent(Host.get());
    }
    void Inspect(const char* Name) {
        Rows.Inspect(D.Root()->FindComponent(Name));
        Grid->RowsChanged();
    }
    // The widest row name, measured by GDI in the font the grid draws with.
    int WidestName() {
        HDC dc = ::GetDC(Grid->Handle());
        HGDIOBJ old = ::SelectObject(dc, Grid->Font()->Handle());
        int widest = 0;
        for (int i = 0; i < Rows.Count(); ++i) {
            SIZE size{};
            ::GetTextExtentPoint32A(dc, Rows.Row(i).Name.c_str(), static_cast<int>(Rows.Row(i).Name.size()), &size);
            widest = std::max(widest, static_cast<int>(size.cx));
        }
        ::SelectObject(dc, old);
        ::ReleaseDC(Grid->Handle(), dc);
        return widest;
    }
    void Mouse(UINT Msg, int X, int Y, WPARAM Keys) {
        ::SendMessageA(Grid->Handle(), Msg, Keys, MAKELPARAM(X, Y));
    }
    int RowMiddle(int Index) { return (Grid->ValueRect(Index).Top + Grid->ValueRect(Index).Bottom) / 2; }

    static TInstalledPackage* Package;
    TFormDesigner D;
    TInspectorRows Rows{D};
    std::unique_ptr<TForm> Host;
    TInspectorGrid* Grid = nullptr;
};
TInstalledPackage* InspectorGrid::Package = nullptr;

TEST_F(InspectorGrid, NameColumnFitsTheLongestNameOfEachComponentInTheGridsFont) {
    for (const char* name : {"Tray1", "bStartAnimation", "PopupMenu1"}) {
        SCOPED_TRACE(name);
        Inspect(name);
        const int widest = WidestName();
        // The names start 4 pixels in and end 4 clear of the divider: no name is cut.
        EXPECT_GE(Grid->NameWidth(), widest + 8);
        EXPECT_LE(Grid->NameWidth(), widest + 10) << "the column is wider than its longest name";
        EXPECT_EQ(Grid->ValueRect(0).Left, Grid->NameWidth() + 1);
    }
}

TEST_F(InspectorGrid, DividerDragsAndTheUsersWidthStaysForTheNextComponentWithinTheGrid) {
    Inspect("Tray1");
    const int fitted = Grid->NameWidth();
    const int y = RowMiddle(2);
    Mouse(WM_LBUTTONDOWN, fitted, y, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, fitted + 25, y, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, fitted + 60, y, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, fitted + 60, y, 0);
    EXPECT_EQ(Grid->NameWidth(), fitted + 60);
    EXPECT_EQ(Grid->ValueRect(2).Left, fitted + 61);
    Mouse(WM_MOUSEMOVE, fitted + 90, y, 0);  // the button is up: no more sizing
    EXPECT_EQ(Grid->NameWidth(), fitted + 60);
    // The mouse taken away mid-drag ends the drag too.
    Mouse(WM_LBUTTONDOWN, fitted + 60, y, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, fitted + 70, y, MK_LBUTTON);
    ::SetCapture(Host->Handle());
    ::ReleaseCapture();
    Mouse(WM_MOUSEMOVE, fitted + 100, y, 0);
    EXPECT_EQ(Grid->NameWidth(), fitted + 70);
    Mouse(WM_LBUTTONDOWN, fitted + 70, y, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, fitted + 60, y, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, fitted + 60, y, 0);

    Inspect("PopupMenu1");  // shorter names: the user's width stays
    EXPECT_EQ(Grid->NameWidth(), fitted + 60);

    // Dragged past the grid's right edge, the values keep room; and never below a narrow column.
    Mouse(WM_LBUTTONDOWN, Grid->NameWidth(), y, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, Grid->ClientWidth() + 50, y, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, Grid->ClientWidth() + 50, y, 0);
    EXPECT_LE(Grid->NameWidth(), Grid->ClientWidth() - 40);
    Mouse(WM_LBUTTONDOWN, Grid->NameWidth(), y, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, -30, y, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, -30, y, 0);
    EXPECT_GE(Grid->NameWidth(), 24);

    // A press away from the divider chooses a row and sizes nothing.
    const int before = Grid->NameWidth();
    Mouse(WM_LBUTTONDOWN, before + 30, RowMiddle(1), MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, before + 80, RowMiddle(1), MK_LBUTTON);
    Mouse(WM_LBUTTONUP, before + 80, RowMiddle(1), 0);
    EXPECT_EQ(Grid->NameWidth(), before);
    EXPECT_EQ(Grid->RowIndex(), 1);
}

TEST_F(InspectorGrid, GridFollowsItsWindowAndANarrowWindowLeavesTheValuesRoom) {
    Inspect("Tray1");
    const int fitted = Grid->NameWidth();
    Host->SetBounds(0, 0, 600, 500);
    EXPECT_EQ(Grid->Width(), Host->ClientWidth());
    EXPECT_EQ(Grid->Height(), Host->ClientHeight());
    Host->SetBounds(0, 0, fitted + 30, 500);
    EXPECT_LE(Grid->NameWidth(), Grid->ClientWidth() - 40);
    Host->SetBounds(0, 0, 600, 500);
    EXPECT_EQ(Grid->NameWidth(), fitted) << "the fitted width comes back when there is room again";
}

// A value the column cuts shows whole in the tooltip; one that fits shows none; a wider column lets
// the same value fit.
TEST_F(InspectorGrid, ACutValueIsReadWholeInTheTooltip) {
    Inspect("Tray1");
    Host->SetBounds(0, 0, 260, 300);
    const int hint = Rows.IndexOf("Hint"), interval = Rows.IndexOf("Interval");
    EXPECT_EQ(Grid->TipText(hint), "Lumivor demo|Right-click the icon for its menu");
    EXPECT_EQ(Grid->TipText(interval), "");
    EXPECT_EQ(Grid->TipText(Rows.Count() + 3), "") << "no row there";
    Host->SetBounds(0, 0, 700, 300);
    EXPECT_EQ(Grid->TipText(hint), "");
    // The mouse over the rows does not fail on any of them, the one below the last included.
    for (int i = 0; i <= Rows.Count(); ++i) Mouse(WM_MOUSEMOVE, Grid->NameWidth() + 10, RowMiddle(0) + i * (RowMiddle(1) - RowMiddle(0)), 0);
}

} // namespace
