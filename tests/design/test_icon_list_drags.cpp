// The icon list dialog's drags: icons swapped and moved with the mouse, on a scrolled strip, and
// the strip scrolled by the timer while a drag waits near one of its ends, however the drag ends.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "IconListDialogFixtures.h"
#include "tests/vclwin/ControlFixtures.h"
#include "tests/vclwin/Keys.h"

TEST(IconListDialog, DraggingAnIconOntoAnotherSlotSwapsThem) {
    TDialogPtr d = OpenDialog(8);
    TMouse mouse;
    mouse.Press(*Image(*d, 1), 16, 16);
    EXPECT_EQ(d->SelectedIndex(), 1);
    EXPECT_EQ(d->DragIndex(), 1);
    EXPECT_TRUE(Image(*d, 1)->Dragging());
    mouse.Move(*Image(*d, 1), 19, 16);  // within the threshold: no drag yet
    EXPECT_EQ(d->SelectedIndex(), 1);
    mouse.Move(*Image(*d, 4), 16, 16);  // the selection follows the mouse over the slots
    EXPECT_EQ(d->SelectedIndex(), 4);
    mouse.Move(*Image(*d, 6), 16, 16);
    mouse.Release(*Image(*d, 6), 16, 16);
    EXPECT_EQ(Fixtures(*d->IconList()), (std::vector<int>{0, 6, 2, 3, 4, 5, 1, 7}));
    EXPECT_EQ(Shown(*d), (std::vector<int>{0, 6, 2, 3, 4, 5, 1, 7}));
    EXPECT_EQ(d->SelectedIndex(), 6);
    EXPECT_EQ(Highlighted(*d), 6);
    EXPECT_TRUE(d->Modified());
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST(IconListDialog, ADragFromASlotsBorderDoesNotMoveTheSelectionButStillSwaps) {
    TDialogPtr d = OpenDialog(6);
    TMouse mouse;
    mouse.Press(*Slot(*d, 1), 1, 1);  // the panel's border, outside its image
    EXPECT_TRUE(Slot(*d, 1)->Dragging());
    mouse.Move(*Image(*d, 3), 16, 16);
    mouse.Move(*Image(*d, 4), 16, 16);
    EXPECT_EQ(d->SelectedIndex(), 1) << "only a dragged image moves the selection";
    mouse.Release(*Image(*d, 4), 16, 16);
    EXPECT_EQ(Fixtures(*d->IconList()), (std::vector<int>{0, 4, 2, 3, 1, 5})) << "the drop is accepted all the same";
}

TEST(IconListDialog, DroppingOnTheSameSlotChangesNothingButCountsAsAnEdit) {
    TDialogPtr d = OpenDialog(3);
    TMouse mouse;
    mouse.Press(*Image(*d, 2), 10, 10);
    mouse.Move(*Image(*d, 2), 20, 20);
    mouse.Release(*Image(*d, 2), 20, 20);
    EXPECT_EQ(Fixtures(*d->IconList()), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(d->Modified());

    // A press without a move is a selection, not an edit; so is a right press.
    TDialogPtr clicked = OpenDialog(3);
    TMouse().Click(*Image(*clicked, 2), 10, 10);
    TMouse().PressRight(*Image(*clicked, 1), 10, 10);
    EXPECT_EQ(clicked->SelectedIndex(), 2);
    EXPECT_FALSE(clicked->Modified());
}

namespace {

// Drags from Slot to Slot with the mouse, over one slot between them.
void DragSlot(TZolvaIconListDialog& d, int From, int Over, int To) {
    TMouse mouse;
    mouse.Press(*Image(d, From), 16, 16);
    mouse.Move(*Image(d, Over), 16, 16);
    mouse.Move(*Image(d, To), 16, 16);
    mouse.Release(*Image(d, To), 16, 16);
}

} // namespace

TEST(IconListDialog, AnIconDroppedOnAnEmptySlotMovesToTheEnd) {
    struct {
        const char* Name;
        int Count, From, To;  // slots, with the strip at 0
        std::vector<int> After;
    } cases[] = {
        {"onto the slot after the last icon", 5, 1, 5, {0, 2, 3, 4, 1}},
        {"onto an empty slot further on", 3, 0, 6, {1, 2, 0}},
        {"the last icon onto the slot after it", 3, 2, 3, {0, 1, 2}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDialogPtr d = OpenDialog(c.Count);
        TReportedErrors errors;
        TMouse mouse;
        mouse.Press(*Image(*d, c.From), 16, 16);
        mouse.Move(*Image(*d, c.To), 16, 16);
        EXPECT_EQ(Highlighted(*d), c.Count) << "over an empty slot, the one after the last icon is highlighted";
        mouse.Release(*Image(*d, c.To), 16, 16);
        EXPECT_TRUE(errors.Reports.empty()) << errors.Reports[0].Message;
        EXPECT_EQ(Fixtures(*d->IconList()), c.After);
        EXPECT_EQ(Shown(*d), [&] { std::vector<int> v = c.After; v.resize(8, -1); return v; }());
        ExpectState(*d, {c.Count, c.Count - 1, 0, std::to_string(c.Count), std::to_string(c.Count - 1), true, true});
        EXPECT_TRUE(d->Modified());
    }
    // A drag from an empty slot carries nothing: nothing moves and nothing is reported.
    TDialogPtr d = OpenDialog(3);
    TReportedErrors errors;
    DragSlot(*d, 5, 4, 1);
    EXPECT_TRUE(errors.Reports.empty());
    EXPECT_EQ(Fixtures(*d->IconList()), (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(d->Modified());
}

// With the strip scrolled, slot n is list position TopIndex + n in every step of a drag.
TEST(IconListDialog, DragsOnAScrolledStripUseListPositions) {
    TDialogPtr d = OpenDialog(10);
    TReportedErrors errors;
    d->sbIcons->SetPosition(10);
    ASSERT_EQ(d->TopIndex(), 3);
    TMouse mouse;
    mouse.Press(*Image(*d, 1), 16, 16);
    EXPECT_EQ(d->DragIndex(), 4);
    EXPECT_EQ(d->SelectedIndex(), 4);
    mouse.Move(*Image(*d, 3), 16, 16);
    EXPECT_EQ(d->SelectedIndex(), 6);
    mouse.Move(*Image(*d, 5), 16, 16);
    EXPECT_EQ(d->SelectedIndex(), 8);
    EXPECT_EQ(Highlighted(*d), 5);
    mouse.Release(*Image(*d, 5), 16, 16);
    EXPECT_EQ(Fixtures(*d->IconList()), (std::vector<int>{0, 1, 2, 3, 8, 5, 6, 7, 4, 9}));
    EXPECT_EQ(Shown(*d), (std::vector<int>{3, 8, 5, 6, 7, 4, 9, -1}));
    ExpectState(*d, {10, 8, 3, "10", "8", true, true});

    // And onto the empty slot at the end of the scrolled strip.
    DragSlot(*d, 0, 3, 7);
    EXPECT_EQ(Fixtures(*d->IconList()), (std::vector<int>{0, 1, 2, 8, 5, 6, 7, 4, 9, 3}));
    ExpectState(*d, {10, 9, 3, "10", "9", true, true});
    EXPECT_TRUE(errors.Reports.empty()) << errors.Reports[0].Message;
}

TEST(IconListDialog, DraggingNearAnEndOfTheStripScrollsItWithTheTimer) {
    TDialogPtr d = OpenDialog(10);
    TMouse mouse;
    mouse.Press(*Image(*d, 7), 16, 16);
    mouse.Move(*Image(*d, 7), 16, 30);
    // Over the strip's own margin near its right end: no drop there, and the selection walks on.
    mouse.Move(*d->pHolder, d->pHolder->Width() - 20, 5);
    EXPECT_TRUE(d->AutoScrolling());
    EXPECT_TRUE(d->ScrollRight());
    EXPECT_TRUE(PumpUntil([&] { return d->SelectedIndex() == 10; }, 5000)) << d->SelectedIndex();
    EXPECT_EQ(d->TopIndex(), 3);
    EXPECT_EQ(d->timDragMove->Interval(), 200u);
    // Near the left end it walks back; in the middle it stops at the next tick.
    mouse.Move(*d->pHolder, 20, 5);
    EXPECT_FALSE(d->ScrollRight());
    EXPECT_TRUE(PumpUntil([&] { return d->SelectedIndex() <= 8; }, 5000));
    mouse.Move(*d->pHolder, d->pHolder->Width() / 2, 5);
    EXPECT_FALSE(d->AutoScrolling());
    EXPECT_TRUE(PumpUntil([&] { return !d->timDragMove->Enabled(); }, 2000));
    const int stopped = d->SelectedIndex();
    ::Sleep(450);
    Application->ProcessMessages();
    EXPECT_EQ(d->SelectedIndex(), stopped);
    mouse.Release(*d->pHolder, d->pHolder->Width() / 2, 5);
    EXPECT_FALSE(d->Modified()) << "a drop on the strip is refused";
}

namespace {

// A way a drag ends, as a user or the system ends it.
struct TDragEnding {
    const char* Name;
    std::function<void(TZolvaIconListDialog&, TMouse&)> End;
    bool Heard = true;  // the dragged control hears the end (a freed one cannot)
};

std::vector<TDragEnding> DragEndings() {
    return {
        {"released in the strip's right margin",
         [](TZolvaIconListDialog& d, TMouse& m) { m.Release(*d.pHolder, d.pHolder->Width() - 5, 5); }},
        {"released in the strip's left margin", [](TZolvaIconListDialog& d, TMouse& m) {
             m.Move(*d.pHolder, 5, 5);
             m.Release(*d.pHolder, 5, 5);
         }},
        {"released outside the dialog", [](TZolvaIconListDialog& d, TMouse& m) { m.Release(*d.pHolder, 2000, -500); }},
        {"released on a slot", [](TZolvaIconListDialog& d, TMouse& m) {
             TImage* last = static_cast<TImage*>(d.FindComponent("iImage7"));
             m.Move(*last, 16, 16);
             m.Release(*last, 16, 16);
         }},
        {"Esc, through the message loop as typed: it ends the drag, not the dialog",
         [](TZolvaIconListDialog& d, TMouse&) {
             if (!::GetFocus()) d.bOk->SetFocus();
             PressKey(VK_ESCAPE);
             EXPECT_TRUE(d.Visible());
             EXPECT_EQ(d.ModalResult(), mrNone);
         }},
        {"the mouse taken by another window", [](TZolvaIconListDialog& d, TMouse&) { ::SetCapture(d.bOk->Handle()); }},
        {"the mouse let go", [](TZolvaIconListDialog&, TMouse&) { ::ReleaseCapture(); }},
        {"a right press", [](TZolvaIconListDialog&, TMouse&) {  // to the window that holds the mouse
             ::SendMessageA(::GetCapture(), WM_RBUTTONDOWN, MK_RBUTTON | MK_LBUTTON, 0);
         }},
        {"the dragged control freed", [](TZolvaIconListDialog& d, TMouse&) { delete d.FindComponent("iImage2"); },
         false},
    };
}

// A drag that scrolls the strip from slot 2 to its right margin, ended the given way: the strip
// stops at once and stays; a click afterwards stays where it was put.
void ScrollInADragAndEndIt(const TDragEnding& c) {
    SCOPED_TRACE(c.Name);
    TDialogPtr d = OpenDialog(10);
    TReportedErrors errors;
    TMouse mouse;
    mouse.Press(*Image(*d, 2), 16, 16);
    mouse.Move(*Image(*d, 2), 16, 30);
    mouse.Move(*d->pHolder, d->pHolder->Width() - 5, 5);
    ASSERT_TRUE(PumpUntil([&] { return d->SelectedIndex() >= 4; }, 5000)) << "it scrolls during the drag";
    c.End(*d, mouse);
    if (c.Heard) {
        EXPECT_FALSE(d->AutoScrolling()) << "at once";
        EXPECT_FALSE(d->timDragMove->Enabled());
    }
    if (::GetCapture()) ::ReleaseCapture();
    const int stopped = d->SelectedIndex();
    ::Sleep(650);  // three ticks of the timer
    Application->ProcessMessages();
    EXPECT_EQ(d->SelectedIndex(), stopped);
    EXPECT_FALSE(d->AutoScrolling());
    EXPECT_FALSE(d->timDragMove->Enabled());
    EXPECT_FALSE(Image(*d, 2) && Image(*d, 2)->Dragging());
    EXPECT_TRUE(errors.Reports.empty()) << errors.Reports[0].Message;
    // A click on a slot stays where it was put.
    TMouse().Click(*Image(*d, 1), 16, 16);
    const int clicked = d->SelectedIndex();
    ::Sleep(450);
    Application->ProcessMessages();
    EXPECT_EQ(d->SelectedIndex(), clicked);
}

} // namespace

// However the drag ends, the strip stops scrolling at once and stays where it was.
TEST(IconListDialog, AutomaticScrollingEndsWithTheDragHoweverItEnds) {
    for (const TDragEnding& c : DragEndings()) ScrollInADragAndEndIt(c);
}
