// The design-time dialogs at the keyboard: the icon strip's keys, the toolbar's accelerators, Tab
// through the icon list editor, and Esc on the about box, which has no cancel button. Keys are
// posted to the window with the focus and pass through the message loop, as typed keys do.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Driving.h"
#include "IconListDialogFixtures.h"
#include "design/ZolvaAbout.h"
#include "design/ZolvaIconListEdit.h"
#include "iconlist/ZolvaIconList.h"
#include "tests/vclwin/Keys.h"
#include "vcl/win/Buttons.h"
#include "vcl/win/Dialogs.h"
#include "vcl/win/ExtCtrls.h"
#include "vcl/win/StdCtrls.h"

namespace {

// The editor shown with Count fixtures, the keyboard on its strip.
TDialogPtr StripWith(int Count) {
    TDialogPtr d = OpenDialog(Count);
    // Without the focus on pHolder, the key presses that follow would reach another control.
    EXPECT_TRUE(FocusOn(*d->pHolder)) << "the strip has the keyboard";
    return d;
}

// The slot panels that show the selection colour.
std::vector<int> HighlightedSlots(TZolvaIconListDialog& d) {
    // Gathers all highlighted slots and doesn't stop at the first, so a comparison with a single
    // slot fails both when none is highlighted and when two are.
    std::vector<int> out;
    for (int n = 0; n < TZolvaIconListDialog::SlotCount; ++n)
        if (static_cast<TPanel*>(d.FindComponent(Format("pHolder%d", n)))->Color() == clActiveCaption) out.push_back(n);
    return out;
}

// The file chooser answers with one fixture, as a user who picks it.
struct TChooseOne {
    // The first member, so that TChooseOne{"name"} sets it and the others keep their defaults. It
    // is relative to the icons folder and may name a subfolder.
    std::string File;
    int Calls = 0;
    win::TScopedCall<BOOL(LPOPENFILENAMEA)> Call{win::Calls().GetOpenFileNameA, [this](LPOPENFILENAMEA o) {
        ++Calls;
        std::string buffer = std::string(LUMIVOR_TEST_DATA) + "/icons/" + File;
        // A chooser that allows several files ends its list with two null characters, so the
        // buffer reads correctly as one name or as a list.
        buffer.append(2, '\0');
        // The size includes both null characters. A buffer too small for them gets FALSE, as if
        // the user had cancelled, and nothing is written.
        if (buffer.size() > o->nMaxFile) return FALSE;
        std::memcpy(o->lpstrFile, buffer.data(), buffer.size());
        // The offset of the bare file name: in "x/icons/a.ico" the last slash is at 7, so the name
        // starts at 8.
        o->nFileOffset = static_cast<WORD>(buffer.find_last_of('/') + 1);
        return TRUE;
    }};
};

std::string FocusName(TCustomForm& Form) {
    TWinControl* c = Form.FocusedControl();
    return c ? c->Name() : "";
}

} // namespace

TEST(IconListDialogKeys, ArrowsHomeAndEndMoveTheSelectionAndTheStripFollows) {
    TDialogPtr d = StripWith(10);
    struct Step {
        const char* What;
        WORD Key;
        int Presses;
        int Selected, Top;
    };
    // The steps build on each other, from selection 0 and top 0. The strip shows eight slots, so
    // moving right past its edge makes the top the selection minus 7: 8 gives 1, 9 gives 2, and
    // 10, the empty slot, gives 3. Seven steps left reach 3, still the first visible slot; one
    // more pulls the top down to 2.
    const Step steps[] = {
        {"Left at the first icon stays", VK_LEFT, 1, 0, 0},
        {"Right eight times scrolls by one", VK_RIGHT, 8, 8, 1},
        {"End goes to the last icon", VK_END, 1, 9, 2},
        {"Right reaches the empty slot after it", VK_RIGHT, 1, 10, 3},
        {"and goes no further", VK_RIGHT, 1, 10, 3},
        {"Left walks back inside the window", VK_LEFT, 7, 3, 3},
        {"and scrolls when it leaves it", VK_LEFT, 1, 2, 2},
        {"Home goes to the first icon", VK_HOME, 1, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.What);
        for (int i = 0; i < s.Presses; ++i) PressKey(s.Key);
        EXPECT_EQ(d->SelectedIndex(), s.Selected);
        EXPECT_EQ(d->TopIndex(), s.Top);
        EXPECT_EQ(d->sbIcons->Position(), s.Selected) << "the scroll bar follows";
        EXPECT_EQ(HighlightedSlots(*d), std::vector<int>{s.Selected - s.Top});
        EXPECT_EQ(d->IdxLabel->Caption(), std::to_string(s.Selected));
    }
    EXPECT_FALSE(d->Modified()) << "moving changes no icon";
    EXPECT_EQ(FocusName(*d), "pHolder") << "the strip keeps the keyboard";
}

TEST(IconListDialogKeys, DeleteAndTheToolbarsAcceleratorsDoWhatTheirButtonsDo) {
    TDialogPtr d = StripWith(4);
    PressKey(VK_RIGHT);
    PressKey(VK_DELETE);
    EXPECT_EQ(Fixtures(*d->IconList()), (std::vector<int>{0, 2, 3})) << "Delete deletes the selected icon";
    EXPECT_EQ(d->SelectedIndex(), 1) << "and the selection stays on its place";
    EXPECT_TRUE(d->Modified());

    {
        TReportedErrors errors;
        // Three icons are left, so End selects index 2 and Right the empty slot at 3.
        PressKey(VK_END);
        PressKey(VK_RIGHT);
        PressKey(VK_DELETE);
        EXPECT_EQ(Fixtures(*d->IconList()), (std::vector<int>{0, 2, 3})) << "the empty slot has nothing to delete";
        EXPECT_TRUE(errors.Reports.empty()) << "and nothing to complain about";
    }

    // Leaves the empty slot for index 0, so that Alt+D has an icon to delete: fixture 0.
    PressKey(VK_HOME);
    PressAltKey('D');
    EXPECT_EQ(Fixtures(*d->IconList()), (std::vector<int>{2, 3})) << "Alt+D is the Delete button";

    {
        TChooseOne chooser{"icon32_1bpp.ico"};
        PressKey('L');  // on the strip, which takes no characters, the letter alone does
        EXPECT_EQ(chooser.Calls, 1);
        // The chosen file is fixture 5 in IconFiles. It goes in at index 1, behind the selected
        // index 0, and becomes the selection.
        EXPECT_EQ(Fixtures(*d->IconList()), (std::vector<int>{2, 5, 3})) << "loaded after the selection";
        EXPECT_EQ(d->SelectedIndex(), 1);
    }
    {
        TReportedErrors errors;
        TChooseOne chooser{"bad/truncated_header.ico"};
        PressAltKey('L');
        EXPECT_EQ(errors.Reports.size(), 1u) << "the broken file's error is reported";
        EXPECT_TRUE(d->Showing()) << "and the dialog stays";
    }
    PressAltKey('C');
    EXPECT_EQ(d->IconList()->GetCount(), 0) << "Alt+C is the Clear button";
    // With the list empty, both ways of deleting have to leave the count at 0.
    PressKey(VK_DELETE);
    PressAltKey('D');
    EXPECT_EQ(d->IconList()->GetCount(), 0);
    EXPECT_EQ(FocusName(*d), "pHolder");
}

TEST(IconListDialogKeys, TheDialogStartsOnTheStripAndTabGoesThroughOkAndCancel) {
    TDialogPtr d(New<TZolvaIconListDialog>(nullptr));
    std::vector<std::string> seen;
    TZolvaIconListDialog* dialog = d.get();
    // Queued before ShowModalWithin, which doesn't return until the dialog closes. The first name
    // is read before any key, so it is the focus the dialog starts with.
    PostCall([&, dialog] {
        seen.push_back(FocusName(*dialog));
        for (int i = 0; i < 3; ++i) {
            PressKey(VK_TAB);
            seen.push_back(FocusName(*dialog));
        }
        // The third Tab came back to the strip, so a fourth is needed to put Enter on bOk.
        PressKey(VK_TAB);
        PressKey(VK_RETURN);  // Enter on the focused OK
    });
    EXPECT_EQ(ShowModalWithin(*d), mrOk);
    EXPECT_EQ(seen, (std::vector<std::string>{"pHolder", "bOk", "bCancel", "pHolder"}));
}

TEST(AboutDialogKeys, TheFocusIsOnOkAndEscClosesTheBoxThatHasNoCancelButton) {
    std::unique_ptr<TZolvaAboutDialog> d(New<TZolvaAboutDialog>(nullptr));
    std::string first, afterTab;
    TZolvaAboutDialog* about = d.get();
    PostCall([&, about] {
        first = FocusName(*about);
        PressKey(VK_TAB);
        afterTab = FocusName(*about);
        PressKey(VK_ESCAPE);
    });
    // mrCancel shows that Esc closed the box and not the focused OK button, which would give mrOk.
    EXPECT_EQ(ShowModalWithin(*d), mrCancel);
    EXPECT_EQ(first, "bOK");
    EXPECT_EQ(afterTab, "bOK") << "the only tab stop keeps the focus";
}
