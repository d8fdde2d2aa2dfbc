// The designer's editing commands in its core: the grid and the grab handles' geometry, the
// alignment commands, several selected at once, moving, sizing, re-parenting, the tab order, the
// clipboard's text forms, and undo and redo of each, with the "modified" state following what a
// save would write.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "apps/designer/Arrange.h"
#include "apps/designer/FormDesigner.h"
#include "apps/designer/InspectorRows.h"
#include "apps/designer/UndoHistory.h"
#include "vcl/win/ExtCtrls.h"
#include "vcl/win/StdCtrls.h"

namespace {

// Turns a rectangle into one text, so that a table can hold the wanted bounds as a literal and a
// failed check prints all four edges at once. The numbers are edges, not a width and a height.
std::string R(const TRect& r) { return Format("%d,%d,%d,%d", r.Left, r.Top, r.Right, r.Bottom); }

TEST(DesignGrid, SnapsToTheNearestMultipleOnBothSidesOfZero) {
    // A value exactly halfway goes up on both sides of zero: 4 becomes 8, while -4 becomes 0 and
    // -12 becomes -8. That is what adding half the grid and rounding down gives: -5 + 4 = -1 lies
    // in the step from -8 to 0, so the answer is -8. A division that cuts towards zero would make
    // 0 of it. A grid of 1 or 0 leaves the value as it is, so a zero must not reach a division.
    const int cases[][3] = {{0, 8, 0}, {3, 8, 0}, {4, 8, 8}, {12, 8, 16}, {11, 8, 8}, {-3, 8, 0}, {-4, 8, 0},
                            {-5, 8, -8}, {-12, 8, -8}, {-13, 8, -16}, {7, 1, 7}, {7, 0, 7}};
    for (const auto& c : cases) EXPECT_EQ(SnapToGrid(c[0], c[1]), c[2]) << c[0] << " on " << c[1];
}

TEST(DesignGrid, EachGrabHandleMovesOnlyItsEdgesAndSnapsThem) {
    const TRect r = Rect(16, 16, 80, 40);
    struct TCase {
        TGrabHandle Handle;
        int DX, DY, Grid;
        const char* Want;
    };
    // The moved edge is snapped, not the distance: the right edge at 80 + 3 = 83 goes to 80, and
    // the bottom at 40 + 5 = 45 goes to 48. A handle in the middle of an edge ignores the other
    // axis. The last three rows push an edge past its opposite, and it stops one pixel short of
    // it, at 79, 39 and 17. That limit comes after the snapping, since 39 is no multiple of 8.
    const TCase cases[] = {
        {TGrabHandle::ghLeftTop, -5, -6, 1, "11,10,80,40"},   {TGrabHandle::ghTop, 9, -3, 1, "16,13,80,40"},
        {TGrabHandle::ghRightTop, 3, 2, 1, "16,18,83,40"},    {TGrabHandle::ghRight, 5, 7, 1, "16,16,85,40"},
        {TGrabHandle::ghRightBottom, 3, 5, 8, "16,16,80,48"}, {TGrabHandle::ghBottom, 9, 9, 8, "16,16,80,48"},
        {TGrabHandle::ghLeftBottom, -5, 1, 8, "8,16,80,40"},  {TGrabHandle::ghLeft, 100, 0, 1, "79,16,80,40"},
        {TGrabHandle::ghTop, 0, 100, 8, "16,39,80,40"},       {TGrabHandle::ghRight, -200, 0, 1, "16,16,17,40"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(R(Resized(r, c.Handle, c.DX, c.DY, c.Grid)), c.Want) << int(c.Handle) << " by " << c.DX << "," << c.DY;
    // The handles sit on the corners and the middles of the edges, each once.
    EXPECT_EQ(R(GrabHandleRect(r, TGrabHandle::ghLeftTop, 96)), "14,14,19,19");
    // The middle of the bottom edge is at (16 + 80) / 2 = 48. Half of the handle's 5 pixels, cut
    // to 2, is taken from it and from the edge at 40, so the square starts at 46,38 and has the
    // edge's point in its centre.
    EXPECT_EQ(R(GrabHandleRect(r, TGrabHandle::ghBottom, 96)), "46,38,51,43");
    EXPECT_EQ(R(GrabHandleRect(r, TGrabHandle::ghRight, 96)), "78,26,83,31");
}

// The selection's marks at the DPI of the form: handles and frame scaled and rounded as the tiles
// are, the hit test finding a handle wherever it is drawn and nowhere else.
TEST(DesignGrid, GrabHandlesAndTheFrameScaleWithTheDpiAndAreHitWhereDrawn) {
    // The height of 24 matters: at 192 DPI the handles on the left side start 12 pixels apart and
    // are 10 high, which leaves 2 pixels free between them. In a lower rectangle the points tested
    // beside one handle could fall into the next.
    const TRect r = Rect(16, 16, 80, 40);
    // The sizes at 96 DPI are scaled with a half rounded up: at 144 DPI 7.5 becomes 8, 1.5 becomes
    // 2 and 4.5 becomes 5, while 6.25 at 120 DPI becomes 6. The handle is then placed by half its
    // scaled size, so its left at 144 DPI is 16 - 8 / 2 = 12.
    struct TCase {
        int Dpi, Size, Gap, Out;
        const char* LeftTop;
        const char* Bottom;
    } cases[] = {{96, 5, 1, 3, "14,14,19,19", "46,38,51,43"},
                 {120, 6, 1, 4, "13,13,19,19", "45,37,51,43"},
                 {144, 8, 2, 5, "12,12,20,20", "44,36,52,44"},
                 {192, 10, 2, 6, "11,11,21,21", "43,35,53,45"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Dpi);
        EXPECT_EQ(GrabHandleSizeAt(c.Dpi), c.Size);
        EXPECT_EQ(R(GrabHandleRect(r, TGrabHandle::ghLeftTop, c.Dpi)), c.LeftTop);
        EXPECT_EQ(R(GrabHandleRect(r, TGrabHandle::ghBottom, c.Dpi)), c.Bottom);
        const TSelectionFrame f = TSelectionFrame::At(c.Dpi);
        EXPECT_EQ(f.Gap, c.Gap);
        EXPECT_EQ(f.Out, c.Out);
        for (int h = 0; h < GrabHandleCount; ++h) {
            const auto handle = static_cast<TGrabHandle>(h);
            const TRect drawn = GrabHandleRect(r, handle, c.Dpi);
            EXPECT_EQ(drawn.Width(), c.Size);
            // Right and bottom are exclusive, so the last pixel inside is one less than each. The
            // points of the next loop lie just across those limits, where a hit test that is off
            // by one would answer wrongly.
            for (TPoint in : {TPoint{drawn.Left, drawn.Top}, TPoint{drawn.Right - 1, drawn.Bottom - 1}}) {
                TGrabHandle found = TGrabHandle::ghLeft;
                EXPECT_TRUE(GrabHandleAt(r, in, c.Dpi, found) && found == handle) << h << " at its corner";
            }
            for (TPoint out : {TPoint{drawn.Left - 1, drawn.Top}, TPoint{drawn.Right, drawn.Bottom - 1},
                               TPoint{drawn.Left, drawn.Bottom}}) {
                TGrabHandle found = handle;
                EXPECT_FALSE(GrabHandleAt(r, out, c.Dpi, found)) << h << " beside it";
            }
        }
        // Starts as a handle other than the one expected at the end, so that the last check can
        // pass only if a hit test has set it.
        TGrabHandle found = TGrabHandle::ghTop;
        EXPECT_FALSE(GrabHandleAt(r, {30, 24}, c.Dpi, found)) << "the control's face";
        // A control too small for its handles: the one drawn last, on top, is the one taken.
        EXPECT_TRUE(GrabHandleAt(Rect(40, 40, 42, 42), {41, 41}, c.Dpi, found));
        // On 2 by 2 pixels the handles' squares overlap at 41,41, so the search has to run against
        // the drawing order. Scanning from the first handle would answer with one that is hidden
        // under others.
        EXPECT_EQ(found, TGrabHandle::ghLeft);
    }
}

TEST(DesignGrid, ArrangeKeepsTheFirstAndMovesOrSizesTheOthersToIt) {
    const std::vector<TRect> in = {Rect(10, 20, 50, 40), Rect(3, 50, 23, 61), Rect(60, 5, 90, 35)};
    struct TCase {
        TArrangeKind Kind;
        const char* Second;
        const char* Third;
    };
    // Centring adds half the difference of the sizes to the first one's edge. For the second
    // rectangle's height that is 20 + (20 - 11) / 2 = 24, the 4.5 cut to 4, and for the taller
    // third one 20 + (20 - 30) / 2 = 15. The two same-size kinds keep left and top and move the
    // far edge.
    const TCase cases[] = {
        {TArrangeKind::akLefts, "10,50,30,61", "10,5,40,35"},      {TArrangeKind::akTops, "3,20,23,31", "60,20,90,50"},
        {TArrangeKind::akRights, "30,50,50,61", "20,5,50,35"},     {TArrangeKind::akBottoms, "3,29,23,40", "60,10,90,40"},
        {TArrangeKind::akHorzCentres, "20,50,40,61", "15,5,45,35"}, {TArrangeKind::akVertCentres, "3,24,23,35", "60,15,90,45"},
        {TArrangeKind::akSameWidth, "3,50,43,61", "60,5,100,35"},   {TArrangeKind::akSameHeight, "3,50,23,70", "60,5,90,25"},
        {TArrangeKind::akToGrid, "0,48,20,59", "64,8,94,38"},
    };
    for (const TCase& c : cases) {
        const std::vector<TRect> out = Arranged(in, c.Kind, DesignGrid);
        // Aligning to the grid is the one kind here without a reference rectangle, so the first is
        // moved as well, from 10,20 to 8,24. Only the left top corner is snapped; the size of 40
        // by 20 stays.
        EXPECT_EQ(R(out[0]), c.Kind == TArrangeKind::akToGrid ? "8,24,48,44" : "10,20,50,40") << int(c.Kind);
        EXPECT_EQ(R(out[1]), c.Second) << int(c.Kind);
        EXPECT_EQ(R(out[2]), c.Third) << int(c.Kind);
    }
}

TEST(UndoHistory, KeepsItsDepthDropsTheFutureOnANewEditAndIgnoresNoChange) {
    // The depth counts the steps that can be undone and leaves out the current text: after the
    // four records below the history holds b, c and d besides the current e.
    TUndoHistory h(3);
    h.Reset("a");
    EXPECT_FALSE(h.Record("a"));
    for (const char* s : {"b", "c", "d", "e"}) EXPECT_TRUE(h.Record(s));
    EXPECT_EQ(h.UndoCount(), 3u);  // "a" fell out
    EXPECT_EQ(h.Undo(), "d");
    EXPECT_EQ(h.Undo(), "c");
    EXPECT_EQ(h.Undo(), "b");
    EXPECT_FALSE(h.CanUndo());
    // With nothing left to undo a caller gets an exception and no text, so CanUndo has to be asked
    // first.
    EXPECT_THROW(h.Undo(), EInvalidOperation);
    EXPECT_EQ(h.Redo(), "c");
    // The current text is c here, with d and e still ahead. Recording x drops both of them, and c
    // becomes the step before x.
    h.Record("x");
    EXPECT_FALSE(h.CanRedo());
    EXPECT_EQ(h.Undo(), "c");
    EXPECT_EQ(h.Redo(), "x");
}

// A form with a panel holding a label, two buttons and an edit, for the commands to work on.
constexpr const char* TestForm =
    "object Form1: TForm1\r\n  Left = 100\r\n  Top = 100\r\n  Width = 400\r\n  Height = 300\r\n  Caption = 'Settings'\r\n"
    "  object Panel1: TPanel\r\n    Left = 8\r\n    Top = 8\r\n    Width = 200\r\n    Height = 100\r\n"
    "    object Label1: TLabel\r\n      Left = 8\r\n      Top = 8\r\n      Width = 40\r\n      Height = 13\r\n"
    "      Caption = 'Name'\r\n    end\r\n  end\r\n"
    "  object Button1: TButton\r\n    Left = 16\r\n    Top = 200\r\n    Width = 75\r\n    Height = 25\r\n"
    "    Caption = 'OK'\r\n    TabOrder = 1\r\n  end\r\n"
    "  object Button2: TButton\r\n    Left = 101\r\n    Top = 203\r\n    Width = 60\r\n    Height = 20\r\n"
    "    Caption = 'Cancel'\r\n    TabOrder = 2\r\n  end\r\n"
    "  object Edit1: TEdit\r\n    Left = 220\r\n    Top = 30\r\n    Width = 121\r\n    Height = 21\r\n    TabOrder = 0\r\n  end\r\nend\r\n";

// The test framework makes a new fixture for each test, so each one starts with a designer of its
// own that holds the same form, with nothing to undo and nothing modified.
class DesignCommands : public ::testing::Test {
protected:
    void SetUp() override { D.LoadFromText(TestForm); }
    // Looks the control up anew at each call, so a check made after an undo, a redo or a reload
    // does not use a pointer from before it. The result is null for a name the form does not have
    // and for a component that is no control.
    TControl* C(const char* Name) { return dynamic_cast<TControl*>(D.Root()->FindComponent(Name)); }
    // Keeps the order of the names, which counts twice: the first one selected is the reference
    // for aligning and snapping, and comparisons with Selected() see the order. A name that is not
    // found adds a null pointer.
    std::vector<TComponent*> Of(std::initializer_list<const char*> Names) {
        std::vector<TComponent*> out;
        for (const char* n : Names) out.push_back(D.Root()->FindComponent(n));
        return out;
    }
    // The control must exist, because the result of C is dereferenced unchecked.
    std::string B(const char* Name) { return R(C(Name)->BoundsRect()); }
    TFormDesigner D;
};

// Every command: what it changes, then undo gives the form's text back byte for byte and redo the
// text after the command; each is one step, and the form is modified exactly while it differs.
TEST_F(DesignCommands, EachCommandIsOneStepThatUndoAndRedoTakeBackAndForth) {
    struct TCase {
        const char* Name;
        // An initializer_list does not own its names. Their arrays live as long as the table only
        // because the table is initialised directly as an aggregate; copying the cases into a
        // container that outlives it, or giving TCase a constructor, would leave the list
        // dangling.
        std::initializer_list<const char*> Selected;
        std::function<void(TFormDesigner&)> Run;
        const char* Control;
        const char* Want;  // its bounds afterwards, or "gone"
    };
    // The snapped move shows how several stay together. Button2, selected first, goes from 101 to
    // 111 and snaps to 112, and its top of 203 snaps to 200. That makes the real distance 11,-3,
    // which Button1 then follows: 16 + 11 = 27 and 200 - 3 = 197, off the grid itself but at the
    // same distance from Button2 as before.
    const TCase cases[] = {
        {"move", {"Button1", "Button2"}, [](TFormDesigner& d) { d.MoveSelection(1, -1); }, "Button2", "102,202,162,222"},
        {"move snapped", {"Button2", "Button1"}, [](TFormDesigner& d) { d.MoveSelection(10, 0, true); }, "Button1", "27,197,102,222"},
        {"size", {"Button1", "Button2"}, [](TFormDesigner& d) { d.SizeSelection(-1, 2); }, "Button2", "101,203,160,225"},
        {"handle", {"Edit1"}, [](TFormDesigner& d) { d.SetControlBounds(dynamic_cast<TControl*>(d.Selection()), Rect(1, 2, 3, 4)); }, "Edit1", "1,2,3,4"},
        {"align tops", {"Button1", "Button2"}, [](TFormDesigner& d) { d.Arrange(TArrangeKind::akTops); }, "Button2", "101,200,161,220"},
        {"same width", {"Button1", "Button2"}, [](TFormDesigner& d) { d.Arrange(TArrangeKind::akSameWidth); }, "Button2", "101,203,176,223"},
        {"to grid", {"Button2"}, [](TFormDesigner& d) { d.Arrange(TArrangeKind::akToGrid); }, "Button2", "104,200,164,220"},
        {"reparent", {}, [](TFormDesigner& d) {
             // The point is the place inside the new parent and is taken as given, without
             // snapping; the size of 75 by 25 is kept. Adding a component does snap: 13,27 becomes
             // 16,24.
             d.Reparent(dynamic_cast<TControl*>(d.Root()->FindComponent("Button1")),
                        dynamic_cast<TWinControl*>(d.Root()->FindComponent("Panel1")), {4, 50});
         }, "Button1", "4,50,79,75"},
        {"add", {"Panel1"}, [](TFormDesigner& d) { d.AddComponent(TButton::StaticClass(), nullptr, {13, 27}); }, "Button3", "16,24,91,49"},
        {"delete several", {"Panel1", "Button2"}, [](TFormDesigner& d) { d.DeleteSelection(); }, "Label1", "gone"},
        {"paste", {"Button1"}, [](TFormDesigner& d) { d.Paste(d.CopyText()); }, "Button3", "16,200,91,225"},
        {"property", {"Button1", "Button2"}, [](TFormDesigner& d) {
             TInspectorRows rows(d);
             rows.Inspect(d.Selected());
             rows.SetValue(rows.IndexOf("Top"), "150");
         }, "Button2", "101,150,161,170"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Loading again also clears the undo steps of the case before, without which the count of
        // one step below would fail from the second case on.
        D.LoadFromText(TestForm);
        D.SelectMany(Of(c.Selected));
        const std::string before = D.SaveToText();
        c.Run(D);
        const std::string after = D.SaveToText();
        // Looked up after the command, which may have removed the control: deleting Panel1 takes
        // the label inside it along, although the label was not selected.
        TControl* changed = C(c.Control);
        EXPECT_EQ(changed ? B(c.Control) : "gone", c.Want);
        // A command over two controls must still be one step, or the single Undo below would give
        // back a form in which one of them is still changed.
        EXPECT_EQ(D.UndoCount(), 1u);
        EXPECT_TRUE(D.IsModified());
        D.Undo();
        EXPECT_EQ(D.SaveToText(), before);
        EXPECT_FALSE(D.IsModified());
        EXPECT_FALSE(D.CanUndo());
        D.Redo();
        EXPECT_EQ(D.SaveToText(), after);
        EXPECT_TRUE(D.IsModified());
        EXPECT_FALSE(D.CanRedo());
    }
}

TEST_F(DesignCommands, HundredsOfStepsUndoBackToTheStartAndASaveKeepsThemAndMovesTheCleanState) {
    const std::string start = D.SaveToText();
    D.Select(D.Root()->FindComponent("Button1"));
    const std::string file = "designer-undo.txt";
    // Equal moves in a row are not merged into one step. The designer's history therefore has to
    // hold at least 150 of them for the way back to the start to be complete.
    for (int i = 1; i <= 150; ++i) {
        D.MoveSelection(1, 0);
        if (i == 120) D.Save(file);
    }
    EXPECT_EQ(B("Button1"), "166,200,241,225");
    EXPECT_TRUE(D.IsModified()) << "30 steps since the save";
    EXPECT_TRUE(D.CanUndo());
    // Saving keeps the steps made before it and only marks which text is the clean one. The file
    // has the left edge at 16 + 120 = 136, which is reached again when 30 of the 150 steps are
    // undone.
    for (int i = 0; i < 30; ++i) D.Undo();
    EXPECT_EQ(B("Button1"), "136,200,211,225");
    EXPECT_FALSE(D.IsModified()) << "back where the file was saved";
    D.Undo();
    EXPECT_TRUE(D.IsModified());
    EXPECT_EQ(D.Selection()->Name(), "Button1") << "the selection is kept by name";
    while (D.CanUndo()) D.Undo();
    EXPECT_EQ(D.SaveToText(), start) << "every step kept";
    EXPECT_TRUE(D.IsModified()) << "the file holds the 120th step";
    for (int i = 0; i < 120; ++i) D.Redo();
    EXPECT_FALSE(D.IsModified());
    ::DeleteFileA(file.c_str());
}

TEST_F(DesignCommands, AnEditThatBringsBackTheSavedFormLeavesItUnmodified) {
    D.Select(D.Root()->FindComponent("Edit1"));
    D.MoveSelection(3, 0);
    EXPECT_TRUE(D.IsModified());
    // Each move gave a text other than the one before it, so both are recorded. The modified state
    // compares only the current text with the opened one, and so it can be clear while there are
    // steps to undo.
    D.MoveSelection(-3, 0);
    EXPECT_FALSE(D.IsModified()) << "the same text as opened";
    EXPECT_EQ(D.UndoCount(), 2u) << "both steps kept";
}

TEST_F(DesignCommands, ShiftClickAndABandSelectSeveralAndTheFormStandsAlone) {
    D.Select(D.Root()->FindComponent("Button1"));
    D.ToggleSelected(D.Root()->FindComponent("Button2"));
    EXPECT_EQ(D.Selected(), Of({"Button1", "Button2"}));
    D.ToggleSelected(D.Root()->FindComponent("Button1"));
    EXPECT_EQ(D.Selected(), Of({"Button2"}));
    D.ToggleSelected(D.Root()->FindComponent("Button2"));
    EXPECT_EQ(D.Selection(), D.Root()) << "nothing left: the form";
    // The form cannot be selected together with its components, so it is left out, and the second
    // Label1 is dropped. The others keep the order given.
    D.SelectMany({D.Root(), D.Root()->FindComponent("Label1"), D.Root()->FindComponent("Panel1"), D.Root()->FindComponent("Label1")});
    EXPECT_EQ(D.Selected(), Of({"Label1", "Panel1"}));
    // The label goes with its panel: moved once, not twice.
    EXPECT_EQ(D.SelectedControls(), std::vector<TControl*>{C("Panel1")});
    D.MoveSelection(8, 0);
    // A child's position counts from its parent, so the panel carries the label along. Moving the
    // label as well would put its left at 16 instead of 8.
    EXPECT_EQ(B("Panel1"), "16,8,216,108");
    EXPECT_EQ(C("Label1")->Left(), 8);
    EXPECT_EQ(D.TargetContainer(), C("Panel1")) << "Label1 is in it";
}

TEST_F(DesignCommands, InspectorShowsWhatSeveralShareAndSetsItOnAll) {
    TInspectorRows rows(D);
    rows.Inspect(Of({"Button1", "Button2", "Label1"}));
    EXPECT_EQ(rows.IndexOf("Name"), -1);
    EXPECT_EQ(rows.IndexOf("TabOrder"), -1) << "a label has none";
    EXPECT_EQ(rows.IndexOf("ModalResult"), -1);
    // Stops the test when the row is missing, since the next lines use the index as it comes and
    // -1 stands for no row.
    ASSERT_NE(rows.IndexOf("Caption"), -1) << "each class publishes its own";
    EXPECT_EQ(rows.Row(rows.IndexOf("Caption")).Value, "") << "they differ";
    EXPECT_EQ(rows.Row(rows.IndexOf("Height")).Value, "");
    rows.SetValue(rows.IndexOf("Caption"), "Same");
    EXPECT_EQ(rows.Row(rows.IndexOf("Caption")).Value, "Same");
    for (const char* n : {"Button1", "Button2", "Label1"})
        EXPECT_NE(D.SaveToText().find(std::string("object ") + n), std::string::npos);
    EXPECT_EQ(static_cast<TButton*>(C("Button2"))->Caption(), "Same");
    EXPECT_EQ(static_cast<TLabel*>(C("Label1"))->Caption(), "Same");
    EXPECT_EQ(D.UndoCount(), 1u) << "one step for all three";
}

TEST_F(DesignCommands, TabOrderFollowsTheOrderOfSelectionThenTheOthersInTheirOrder) {
    D.SelectMany(Of({"Button2", "Edit1"}));
    // The selected two take 0 and 1. Button1, which had 1, follows with 2. Panel1 stands first in
    // the form's text but has no TabOrder there, so it comes last with 3.
    D.TabOrderAsSelected();
    auto order = [&](const char* n) { return static_cast<TWinControl*>(C(n))->TabOrder(); };
    EXPECT_EQ(order("Button2"), 0);
    EXPECT_EQ(order("Edit1"), 1);
    EXPECT_EQ(order("Panel1"), 3) << "had none: after those that have one";
    EXPECT_EQ(order("Button1"), 2);
    D.Undo();
    EXPECT_EQ(order("Button2"), 2);
}

TEST_F(DesignCommands, AControlGoesIntoNoContainerOfItsOwnNorIntoOneThatTakesNone) {
    EXPECT_THROW(D.Reparent(C("Panel1"), static_cast<TWinControl*>(C("Panel1")), {0, 0}), EComponentError);
    EXPECT_THROW(D.Reparent(C("Button1"), static_cast<TWinControl*>(C("Button2")), {0, 0}), EComponentError);
    // These two are allowed. Panel1 is on the form already, so the second call only takes it from
    // 8,8 to 5,5, which is a step all the same. The refused calls above left none, hence the count
    // of two.
    D.Reparent(C("Edit1"), static_cast<TWinControl*>(C("Panel1")), {0, 0});
    D.Reparent(C("Panel1"), D.Root(), {5, 5});
    EXPECT_EQ(C("Edit1")->Parent(), C("Panel1"));
    EXPECT_EQ(D.UndoCount(), 2u);
}

// What is copied is what a text form file holds; pasted, names already taken are made unique and
// references among the pasted components stay among them.
TEST_F(DesignCommands, CopiedTextIsTheObjectsOfATextFormAndPastesAsNewComponents) {
    D.SelectMany(Of({"Panel1", "Button1"}));
    const std::string text = D.CopyText();
    // A backward search from position 0 can match only at the start, so this asks whether the text
    // begins with the panel. Its properties are indented by two spaces where the form's text has
    // four, because a copied component stands at the outermost level.
    EXPECT_EQ(text.rfind("object Panel1: TPanel\r\n  Left = 8\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("\r\n  object Label1: TLabel\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("object Button1: TButton\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Button2"), std::string::npos) << text;
    EXPECT_EQ(text.find("Settings"), std::string::npos) << "nothing of the form itself";

    D.Select(D.Root());
    D.Paste(text);
    // Button1 and Button2 are taken, so the pasted button becomes Button3. Only the outer objects
    // are selected afterwards; the label pasted inside Panel2 is not.
    EXPECT_EQ(D.Selected(), Of({"Panel2", "Button3"}));
    EXPECT_EQ(D.Root()->FindComponent("Label2")->GetParentComponent(), C("Panel2"));
    EXPECT_EQ(C("Panel2")->Parent(), D.Root());
    EXPECT_EQ(D.UndoCount(), 1u);
    // Into the selected panel, and a cut of the selection leaves nothing of it.
    D.Select(D.Root()->FindComponent("Panel1"));
    D.Paste("object Edit9: TEdit\r\n  Left = 1\r\nend\r\n");
    EXPECT_EQ(C("Edit9")->Parent(), C("Panel1"));
    D.Undo();
    EXPECT_EQ(C("Edit9"), nullptr);
    // A name the form has, or another pasted component has, is passed over.
    D.DeleteComponent(D.Root()->FindComponent("Button2"));
    // Button2 is free on the form again, but the second pasted object brings that name with it.
    // The first therefore passes over 2 and 3 and gets 4. Naming the objects one by one, without
    // looking ahead, would give Button2 to the first.
    D.Paste("object Button1: TButton\r\nend\r\nobject Button2: TButton\r\nend\r\n");
    EXPECT_EQ(D.Selected(), Of({"Button4", "Button2"})) << "Button3 was pasted before";
}

TEST_F(DesignCommands, AChangeNothingReportedIsAStepOnceSaved) {
    // Sets the position on the control itself, with no command of the designer to record it.
    // Saving has to notice that the form's text is no longer the last recorded one and add the
    // step, or nothing would lead back to Left = 16.
    C("Button1")->SetLeft(50);
    const std::string file = "designer-unreported.txt";
    D.Save(file);
    ::DeleteFileA(file.c_str());
    EXPECT_FALSE(D.IsModified());
    ASSERT_TRUE(D.CanUndo());
    D.Undo();
    EXPECT_EQ(C("Button1")->Left(), 16);
    EXPECT_TRUE(D.IsModified());
}

TEST_F(DesignCommands, AWholeFormFileSPastedGivesItsComponentsAndTextThatIsNoFormIsRefused) {
    D.Select(D.Root());
    // The outer object is the form, so it is unwrapped and only what it holds is pasted. The names
    // are all taken, and each component gets the next free number, the label inside the panel
    // included.
    D.Paste(TestForm);
    for (const char* n : {"Panel2", "Label2", "Button3", "Button4", "Edit2"}) EXPECT_NE(C(n), nullptr) << n;
    const std::string before = D.SaveToText();
    // The four texts fail at different depths: nothing at all, no object, an unknown class, and a
    // known class with an unknown property. In the last case the button may already exist when the
    // reading fails, so the comparison of the form's text shows that nothing of it stays behind.
    for (const char* bad : {"", "hello", "object X: TNoSuchClass\r\nend\r\n", "object A: TButton\r\n  Nonsense = 1\r\nend\r\n"}) {
        try {
            D.Paste(bad);
            ADD_FAILURE() << "pasted: " << bad;
        } catch (const EPasteError& e) {
            EXPECT_NE(e.Message().find("The clipboard holds no components of a text form"), std::string::npos) << e.Message();
        }
        EXPECT_EQ(D.SaveToText(), before);
    }
}

} // namespace
