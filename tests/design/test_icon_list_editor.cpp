// The icon list editor on its real dialog: the controls read from its form image, driven with
// clicks and the scroll bar; the file chooser answered through the call table; the property editor
// that opens it. Its drags are tested in test_icon_list_drags.cpp.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "IconListDialogFixtures.h"
#include "tests/vclwin/Keys.h"
#include "tests/vclwin/ControlFixtures.h"
#include "design/ZolvaIconListEdit.h"
#include "iconlist/ZolvaIconList.h"
#include "tray/Lumivor.h"
#include "vcl/win/Buttons.h"
#include "vcl/win/ComCtrls.h"
#include "vcl/win/Dialogs.h"
#include "vcl/win/ExtCtrls.h"
#include "vcl/win/StdCtrls.h"

namespace {

// The file chooser's answer: the files, in the multi-select layout (folder, then names).
struct TChooser {
    // Names relative to the icons folder of the test data. A name may carry a subfolder of its
    // own, such as bad/zero_count.ico, or be no icon at all.
    std::vector<std::string> Files;
    bool Cancel = false;
    // When set, the process's current directory is moved here before the answer is given, even if
    // that answer is a cancel.
    std::string ChangeDirectoryTo;
    // A plain copy of the request. Its string pointers still point into the caller's memory, so
    // the texts a test reads later are copied into the strings below during the call.
    OPENFILENAMEA Seen{};
    std::string Title, Filter, DefaultExt;
    // Counts cancelled and refused requests too, since it goes up before either is decided.
    int Calls = 0;
    // Stays in the call table as long as the chooser lives. It is the last member, so the fields
    // the lambda writes through this exist before it is installed and outlast it. The lambda holds
    // the object's address, so a chooser must stay where it was built.
    win::TScopedCall<BOOL(LPOPENFILENAMEA)> Call{win::Calls().GetOpenFileNameA, [this](LPOPENFILENAMEA o) {
        ++Calls;
        Seen = *o;
        Title = o->lpstrTitle ? o->lpstrTitle : "";
        DefaultExt = o->lpstrDefExt ? o->lpstrDefExt : "";
        // The filter is a run of zero-terminated strings closed by an empty one, so each step
        // skips a string and its terminator: "A\0*.a\0\0" becomes "A|*.a|". The text is appended
        // to, so a chooser that answers several calls collects the filters of all of them.
        for (const char* f = o->lpstrFilter; f && *f; f += std::strlen(f) + 1) Filter += std::string(f) + "|";
        if (!ChangeDirectoryTo.empty()) ::SetCurrentDirectoryA(ChangeDirectoryTo.c_str());
        if (Cancel) return FALSE;
        // Folder, zero, each name with its zero, then one more zero to close the list. One chosen
        // file is answered in the same folder-then-name form as several.
        std::string buffer = std::string(LUMIVOR_TEST_DATA) + "/icons";
        buffer.push_back('\0');
        // Adding the zero as a char makes it part of the string's length, so the size compared and
        // copied below covers the terminators.
        for (const std::string& f : Files) buffer += f + '\0';
        buffer.push_back('\0');
        // An answer that does not fit looks like a cancel to the caller, and its buffer is left
        // untouched.
        if (buffer.size() > o->nMaxFile) return FALSE;
        std::memcpy(o->lpstrFile, buffer.data(), buffer.size());
        // Index of the first name: the 6 characters of "/icons" and the zero after them. With a
        // data path of 20 characters the folder fills 0 to 25, its zero is at 26 and the first
        // name starts at 27 = 20 + 7.
        o->nFileOffset = static_cast<WORD>(std::strlen(LUMIVOR_TEST_DATA) + 7);
        return TRUE;
    }};
};

// Clicks a toolbar button with the mouse, so that an error goes where the window procedure sends it.
void ClickButton(TSpeedButton& b) { TMouse().Click(b, b.Width() / 2, b.Height() / 2); }

} // namespace

TEST(IconListDialog, ControlsStandWhereTheLayoutPutsThem) {
    // Created but not shown, so the places checked are those the dialog has straight after
    // construction.
    TDialogPtr d(New<TZolvaIconListDialog>(nullptr));
    struct TPlace {
        // An empty Parent stands for the dialog itself.
        std::string Name, Parent;
        int Left, Top, Width, Height;  // a width of -1: sized to its text
    };
    std::vector<TPlace> places = {
        {"tbAcceleratorGenerator", "", 0, 0, 396, 41}, {"bLoad", "tbAcceleratorGenerator", 4, 2, 66, 35},
        {"bDelete", "tbAcceleratorGenerator", 70, 2, 66, 35}, {"bClear", "tbAcceleratorGenerator", 136, 2, 66, 35},
        {"pHolder", "", 0, 41, 396, 59}, {"Panel1", "", 0, 100, 396, 17}, {"sbIcons", "Panel1", 0, 0, 396, 17},
        {"pHelpers", "", 0, 117, 396, 77}, {"lNumberOfIconsDesc", "pHelpers", 9, 12, -1, 13},
        {"CntLabel", "pHelpers", 118, 12, 39, 13}, {"lSelectedIconIndexDesc", "pHelpers", 9, 28, -1, 13},
        {"IdxLabel", "pHelpers", 116, 28, 41, 13}, {"bOk", "pHelpers", 316, 5, 75, 25},
        {"bCancel", "pHelpers", 316, 34, 77, 24}};
    // Slots are 48 apart and 40 wide, which leaves gaps of 8. Slot 7 starts at 10 + 48 * 7 = 346
    // and ends at 386, so the 396-wide strip keeps the same margin of 10 at both ends. Each
    // 32-pixel image sits 4 in from every side of its panel.
    for (int n = 0; n < TZolvaIconListDialog::SlotCount; ++n) {
        places.push_back({Format("pHolder%d", n), "pHolder", 10 + 48 * n, 10, 40, 40});
        places.push_back({Format("iImage%d", n), Format("pHolder%d", n), 4, 4, 32, 32});
    }
    for (const TPlace& p : places) {
        SCOPED_TRACE(p.Name);
        // A cast of null gives null, so a missing component and one that is no control both stop
        // at the assertion below, before anything is read through the pointer.
        auto* c = dynamic_cast<TControl*>(d->FindComponent(p.Name));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Parent(), p.Parent.empty() ? static_cast<TWinControl*>(d.get()) : d->FindComponent(p.Parent));
        EXPECT_EQ(c->Left(), p.Left);
        EXPECT_EQ(c->Top(), p.Top);
        if (p.Width >= 0) {
            EXPECT_EQ(c->Width(), p.Width);
        }
        EXPECT_EQ(c->Height(), p.Height);
    }
    for (TSpeedButton* b : {d->bLoad, d->bDelete, d->bClear}) {
        EXPECT_TRUE(b->Flat());
        EXPECT_EQ(b->Layout(), blGlyphTop);
        EXPECT_EQ(b->Spacing(), 0);
        EXPECT_EQ(b->NumGlyphs(), 2) << "a separate image when disabled";
        // With two glyphs in one bitmap, each is 32 / 2 = 16 wide and 16 high.
        EXPECT_EQ(b->Glyph()->Width(), 32);
        EXPECT_EQ(b->Glyph()->Height(), 16);
    }
    EXPECT_EQ(d->bLoad->Caption(), "&Load");
    EXPECT_TRUE(d->bOk->Default());
    EXPECT_EQ(d->bOk->ModalResult(), mrOk);
    EXPECT_TRUE(d->bCancel->Cancel());
    EXPECT_EQ(d->bCancel->ModalResult(), mrCancel);
    EXPECT_EQ(d->sbIcons->LargeChange(), 5);
    EXPECT_EQ(d->sbIcons->Kind(), sbHorizontal);
    EXPECT_EQ(d->pHolder->BevelInner(), bvLowered);
    EXPECT_EQ(d->pHolder->BevelOuter(), bvNone);
    EXPECT_EQ(d->lNumberOfIconsDesc->Caption(), "Number of Icons:  ");
    EXPECT_EQ(d->lSelectedIconIndexDesc->Caption(), "Selected Icon Index:  ");
    EXPECT_EQ(d->CntLabel->Alignment(), taRightJustify);
    EXPECT_FALSE(d->IdxLabel->AutoSize());
    EXPECT_EQ(d->OpenDialog()->Title(), "Load Icons");
    EXPECT_EQ(d->OpenDialog()->Options(), (TOpenOptions{ofHideReadOnly, ofAllowMultiSelect, ofFileMustExist}));
    EXPECT_EQ(d->OpenDialog()->Owner(), d.get());
    EXPECT_EQ(d->BorderStyle(), bsDialog);
    EXPECT_EQ(d->BorderIcons(), TBorderIcons{biSystemMenu});
    EXPECT_EQ(d->Position(), poScreenCenter);
    EXPECT_EQ(d->Font()->Name(), "MS Sans Serif");
    EXPECT_EQ(d->Font()->Height(), -11);
}

TEST(IconListDialog, OpensOnAnEmptyList) {
    TDialogPtr d = OpenDialog(0);
    // With no icons the selection is still position 0, the empty slot after the end, and slot 0 is
    // highlighted. Only the index text tells this apart from a selected first icon: it is empty
    // instead of "0".
    ExpectState(*d, {0, 0, 0, "0", "", false, false});
    EXPECT_EQ(Shown(*d), std::vector<int>(8, -1));
    EXPECT_EQ(d->Caption(), "Zolva Icon List Editor");
    EXPECT_EQ(d->ClientWidth(), 396);
    EXPECT_EQ(d->ClientHeight(), 194);
    EXPECT_FALSE(d->timDragMove->Enabled());
}

TEST(IconListDialog, TheEightSlotWindowFollowsTheSelection) {
    TDialogPtr d = OpenDialog(10);
    ExpectState(*d, {10, 0, 0, "10", "0", true, true});
    EXPECT_EQ(Shown(*d), Range(0, 7));

    // The scroll thumb at the end selects the empty slot after the last icon.
    d->sbIcons->SetPosition(10);
    // Eight slots show the selection at most 7 places after the top, so position 10 needs a top of
    // 10 - 7 = 3. No icon is selected there, which disables Delete, while Clear depends only on
    // the list having icons.
    ExpectState(*d, {10, 10, 3, "10", "10", false, true});
    EXPECT_EQ(Shown(*d), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, -1}));

    d->sbIcons->SetPosition(0);
    // Each step starts from the top the one before left, so their order matters. The strip moves
    // only as far as it must: from top 0, selecting 9 gives 9 - 7 = 2; 1 lies before that, so the
    // top becomes 1; 8 = 1 + 7 is then the last visible slot and the top stays.
    struct {
        int Select, Top;
    } steps[] = {{9, 2}, {1, 1}, {8, 1}};
    for (auto s : steps) {
        SCOPED_TRACE(s.Select);
        d->sbIcons->SetPosition(s.Select);
        EXPECT_EQ(d->TopIndex(), s.Top);
        EXPECT_EQ(d->SelectedIndex(), s.Select);
    }
    // Beyond either end the selection is clamped to 0..Count.
    d->SetSelectedIndex(-4, false);
    ExpectState(*d, {10, 0, 0, "10", "0", true, true});
    d->SetSelectedIndex(25, false);
    ExpectState(*d, {10, 10, 3, "10", "10", false, true});
    // Only scrolling and selecting: the working list is untouched.
    EXPECT_FALSE(d->Modified());
}

// The slots whose icon a step draws, in order, seen through the call table, once everything before
// the step was painted and until everything it left waiting was painted; a slot drawn twice is there
// twice. An icon is drawn by DrawIconEx with its Windows icon, or from bitmaps of its own by the
// alpha blend of its image or the XOR of its image after its mask.
std::vector<int> SlotsDrawnByStep(TZolvaIconListDialog& d, WORD Key) {
    // Without RDW_INVALIDATE this paints only what is already waiting, in the dialog and its child
    // windows. A call with nothing pending draws nothing, so it can be used to find leftovers
    // without causing any.
    auto paintAll = [&] { ::RedrawWindow(d.Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); };
    paintAll();
    std::vector<int> drawn;
    // Finds the slot whose panel window the device context belongs to. A drawing into any other
    // window or into a memory bitmap is noted as -1, which no expected list contains, so it fails
    // the comparison rather than passing unseen.
    auto note = [&](HDC Dc) {
        int slot = -1;
        for (int n = 0; n < TZolvaIconListDialog::SlotCount; ++n)
            if (Slot(d, n)->Handle() == ::WindowFromDC(Dc)) slot = n;
        drawn.push_back(slot);
    };
    // The three hooks pass each call on to the real function, so the step still paints the screen.
    // They go through RealCalls because the table entry now leads back to the hook itself.
    win::TScopedCall icons(win::Calls().DrawIconEx,
                           [&](HDC Dc, int X, int Y, HICON Icon, int W, int H, UINT Step, HBRUSH Brush, UINT Flags) {
                               note(Dc);
                               return win::RealCalls().DrawIconEx(Dc, X, Y, Icon, W, H, Step, Brush, Flags);
                           });
    win::TScopedCall blends(win::Calls().GdiAlphaBlend, [&](HDC Dc, int X, int Y, int W, int H, HDC Source, int SX,
                                                           int SY, int SW, int SH, BLENDFUNCTION Blend) {
        note(Dc);
        return win::RealCalls().GdiAlphaBlend(Dc, X, Y, W, H, Source, SX, SY, SW, SH, Blend);
    });
    win::TScopedCall blits(win::Calls().BitBlt,
                           [&](HDC Dc, int X, int Y, int W, int H, HDC Source, int SX, int SY, DWORD Rop) {
                               // An icon drawn from bitmaps takes two blits, mask and image.
                               // Counting only the XOR one keeps a slot drawn once from being
                               // listed twice.
                               if (Rop == SRCINVERT) note(Dc);
                               return win::RealCalls().BitBlt(Dc, X, Y, W, H, Source, SX, SY, Rop);
                           });
    // Called directly rather than by a key message, so no message loop runs between the step and
    // the checks after it.
    d.StripKeyDown(d.pHolder, Key);
    const std::size_t atOnce = drawn.size();
    // These windows must have no update region left. The slots are windows of their own and are
    // not in this list; a slot left waiting would show up as an extra drawing in the paint round
    // below.
    for (HWND wnd : {d.pHolder->Handle(), d.pHelpers->Handle(), d.Panel1->Handle(), d.sbIcons->Handle()})
        EXPECT_FALSE(::GetUpdateRect(wnd, nullptr, FALSE)) << "nothing of the step left for WM_PAINT";
    paintAll();
    EXPECT_EQ(drawn.size(), atOnce) << "the step drew its slots itself, at once";
    // The order of drawing does not matter to the callers. Sorting keeps duplicates, so a slot
    // drawn twice still shows.
    std::sort(drawn.begin(), drawn.end());
    return drawn;
}

// A step inside the strip draws the two slots whose highlight moved, once each, and nothing else of
// it; one that moves the strip draws every slot once, handing each icon on to its neighbour without a
// copy. Either draws at once, leaving no paint round behind it.
TEST(IconListDialog, AStepRepaintsOnlyTheSlotsItChanges) {
    TDialogPtr d = OpenDialog(10);
    struct TCase {
        int From;
        WORD Key;
        int Top;
        std::vector<int> Painted;
    } cases[] = {
        {2, VK_RIGHT, 0, {2, 3}},
        {5, VK_LEFT, 0, {4, 5}},
        {0, VK_END, 2, Range(0, 7)},  // the highlight stays on the last slot: the icons change
        {7, VK_RIGHT, 1, Range(0, 7)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.From);
        // Selecting 0 first brings the strip back to its start whatever the previous case left.
        // Each From is at most 7, so the second call selects it without scrolling and every case
        // begins at top 0.
        d->SetSelectedIndex(0, false);
        d->SetSelectedIndex(c.From, false);
        std::vector<TGraphic*> before;
        // Kept only to compare addresses after the step: the same object in another slot proves it
        // was handed on, where a copy would have an address of its own.
        for (int n = 0; n < TZolvaIconListDialog::SlotCount; ++n) before.push_back(Image(*d, n)->Picture()->Graphic());
        EXPECT_EQ(SlotsDrawnByStep(*d, c.Key), c.Painted);
        // End lands on the last icon, 9, giving a top of 9 - 7 = 2. The empty position after it
        // would have given 3.
        EXPECT_EQ(d->TopIndex(), c.Top);
        EXPECT_EQ(Shown(*d), Range(c.Top, c.Top + 7));
        // After one step to the right, slot n must hold what slot n + 1 held. The loop stops at
        // slot 6, because slot 7 takes an icon that was not on the strip before.
        if (c.Top == 1) {
            for (int n = 0; n + 1 < TZolvaIconListDialog::SlotCount; ++n)
                EXPECT_EQ(Image(*d, n)->Picture()->Graphic(), before[n + 1]) << "slot " << n << " took its neighbour's icon";
        }
    }
}

// Icons of several images show the one made for the 32-pixel slot, whichever comes first in the file.
TEST(IconListDialog, SlotsShowTheImageOfAnIconThatSuitsTheirSize) {
    TDialogPtr d = OpenDialog(0);
    TZolvaIconList list;
    for (const char* file : {"multi48.ico", "multi16.ico", "icon16_4bpp.ico"}) list.Add(LoadIcon(file).get());
    d->IconList()->Assign(&list);
    // The highlight recolours a slot's panel, and the last check below reads that panel's
    // background beside a small icon. Position 3 puts the highlight on the empty slot after the
    // three icons.
    d->sbIcons->SetPosition(3);  // no slot highlighted among the three
    const COLORREF navy = RGB(0, 0, 0x80), blue = RGB(0, 0, 0xFF), black = RGB(0, 0, 0);
    // Takes coordinates within the image but reads them from the panel's window, adding the
    // image's offset of 4: image point (16, 16) is window point (20, 20).
    auto pixel = [&](int Slot, int X, int Y) {
        TImage* image = Image(*d, Slot);
        return WindowPixel(static_cast<TWinControl*>(image->Parent())->Handle(), image->Left() + X, image->Top() + Y);
    };
    for (int slot : {0, 1}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(pixel(slot, 16, 16), navy);
        EXPECT_EQ(pixel(slot, 24, 24), navy);
        EXPECT_EQ(pixel(slot, 31, 16), black) << "the 32-pixel image's edge";
    }
    EXPECT_EQ(pixel(2, 8, 8), blue) << "a small-only icon at its own size";
    EXPECT_EQ(pixel(2, 24, 24), ColorToRGB(clBtnFace));
}

TEST(IconListDialog, LoadInsertsTheChosenFilesAfterTheSelectionInOrder) {
    TDialogPtr d = OpenDialog(5);
    d->sbIcons->SetPosition(1);
    // Stays in place for all the loads below, on both dialogs; only its answer changes between
    // them.
    TChooser chooser;
    chooser.Files = {IconFiles()[7], IconFiles()[8], IconFiles()[9]};
    ClickButton(*d->bLoad);
    // With position 1 selected, the three files go to 2, 3 and 4, and what stood there moves up by
    // three. The selection ends on the last one inserted, 4.
    EXPECT_EQ(Fixtures(*d->IconList()), (std::vector<int>{0, 1, 7, 8, 9, 2, 3, 4}));
    ExpectState(*d, {8, 4, 0, "8", "4", true, true});
    EXPECT_TRUE(d->Modified());

    EXPECT_EQ(chooser.Title, "Load Icons");
    const DWORD wanted = OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST;
    // Masked, because the request may carry other flags that this test has no say in.
    EXPECT_EQ(chooser.Seen.Flags & wanted, wanted);
    EXPECT_EQ(chooser.DefaultExt, "ico");
    EXPECT_NE(chooser.Filter.find("*.ico"), std::string::npos) << chooser.Filter;

    // On an empty list the first file goes to 0; on the empty slot after the end, files append.
    TDialogPtr empty = OpenDialog(0);
    chooser.Files = {IconFiles()[3], IconFiles()[4]};
    ClickButton(*empty->bLoad);
    EXPECT_EQ(Fixtures(*empty->IconList()), (std::vector<int>{3, 4}));
    // Position 2 is the empty slot after two icons. The file is put at 2 itself, not after it, and
    // becomes the selected icon.
    empty->sbIcons->SetPosition(2);
    chooser.Files = {IconFiles()[5]};
    ClickButton(*empty->bLoad);
    EXPECT_EQ(Fixtures(*empty->IconList()), (std::vector<int>{3, 4, 5}));
    ExpectState(*empty, {3, 2, 0, "3", "2", true, true});

    // Cancelled: nothing changes.
    chooser.Cancel = true;
    // The chooser still has a file to offer, so an unchanged count shows that the cancel was
    // obeyed.
    ClickButton(*empty->bLoad);
    EXPECT_EQ(empty->IconList()->GetCount(), 3);
}

TEST(IconListDialog, AFileThatIsNoIconStopsTheLoadAndIsReportedByNameWhileTheDialogStaysOpen) {
    struct {
        std::vector<std::string> Files;
        // Bad is the end of the reported path and Why the start of the reason; the folder before
        // the name is left unchecked.
        std::string Bad, Why;
        std::vector<int> After;
    } cases[] = {
        {{IconFiles()[5], "README.md", IconFiles()[6]}, "README.md", "Invalid icon: the header's reserved field is",
         {0, 5, 1}},
        {{IconFiles()[5], IconFiles()[6], "bad/zero_count.ico", IconFiles()[7], IconFiles()[8]}, "zero_count.ico",
         "Invalid icon: the directory has no entries", {0, 5, 6, 1}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Bad);
        TDialogPtr d = OpenDialog(2);
        TReportedErrors errors;
        TChooser chooser;
        chooser.Files = c.Files;
        ClickButton(*d->bLoad);
        // Asserted, since the first report is read next. Exactly one also shows that the load
        // ended at the bad file instead of going on to report or add later ones.
        ASSERT_EQ(errors.Reports.size(), 1u);
        const std::string& message = errors.Reports[0].Message;
        EXPECT_EQ(message.rfind("File \"", 0), 0u) << message;
        EXPECT_NE(message.find(c.Bad + "\": " + c.Why), std::string::npos) << message;
        EXPECT_EQ(Fixtures(*d->IconList()), c.After) << "the icons before the bad file stay";
        // The selection is on the last icon that got in. One original icon follows it, hence size
        // - 2: for {0, 5, 1} that is 1, where fixture 5 stands.
        EXPECT_EQ(d->SelectedIndex(), static_cast<int>(c.After.size()) - 2);
        EXPECT_TRUE(d->Showing());
    }
}

TEST(IconListDialog, DeleteAndClear) {
    TDialogPtr d = OpenDialog(5);
    // Delete keeps the position number, not the icon. Removing the last of five leaves the
    // selection at 4, which is now the count and so the empty slot.
    d->sbIcons->SetPosition(4);
    ClickButton(*d->bDelete);
    EXPECT_EQ(Fixtures(*d->IconList()), (std::vector<int>{0, 1, 2, 3}));
    ExpectState(*d, {4, 4, 0, "4", "4", false, true});  // on the empty slot after the new last icon

    d->sbIcons->SetPosition(1);
    ClickButton(*d->bDelete);
    EXPECT_EQ(Fixtures(*d->IconList()), (std::vector<int>{0, 2, 3}));
    ExpectState(*d, {3, 1, 0, "3", "1", true, true});  // the same position, now the next icon

    TDialogPtr six = OpenDialog(6);
    six->sbIcons->SetPosition(5);
    ClickButton(*six->bClear);
    ExpectState(*six, {0, 0, 0, "0", "", false, false});
    EXPECT_EQ(Shown(*six), std::vector<int>(8, -1));
    EXPECT_TRUE(six->Modified());
}

// ---- the property editor

namespace {

// Stands in for the form designer and counts how often a property editor reports a change.
struct TCountingDesigner : IDesigner {
    int Modifications = 0;
    void Modified() override { ++Modifications; }
};

// A component whose list property may be null; its setter records what it was given.
class TListHolder : public TComponent {
    VCL_CLASS(TListHolder)
public:
    using TComponent::TComponent;
    // Owned by the holder and null until the setter is given a list. The property's getter lends
    // out the bare pointer.
    std::unique_ptr<TZolvaIconList> List;
    int SetterCalls = 0;
};
const TClassInfo& TListHolder::StaticClass() {
    using C = TListHolder;
    static const TClassInfo info =
        TClassBuilder<C>("TListHolder", TComponent::StaticClass())
            .Object("Frames", TZolvaIconList::StaticClass(), [](const C& c) { return c.List.get(); },
                    [](C& c, TPersistent* v) {
                        // Counted before the null check, so setting null is recorded as a call as
                        // well.
                        ++c.SetterCalls;
                        if (!v) return c.List.reset();
                        c.List = std::make_unique<TZolvaIconList>();
                        // The holder fills a list of its own from the value, so the object passed
                        // in stays with the caller.
                        c.List->Assign(v);
                    })
            .Build();
    return info;
}

// The editor is given the addresses of the tray and the designer. Declared last, it is destroyed
// before them.
struct TEditor {
    TLumivor Tray{nullptr};
    TCountingDesigner Designer;
    std::unique_ptr<TPropertyEditor> Editor;
    TEditor() {
        // The component's name and the property's make the dialog's caption, "Tray1.Icons", that a
        // test below expects.
        Tray.SetName("Tray1");
        Tray.SetActive(false);
        Editor = std::make_unique<TZolvaIconListProperty>(&Designer, std::vector<TPersistent*>{&Tray},
                                                          *Tray.ClassType().FindProp("Icons"));
    }
};

// Runs Edit with Steps done inside its modal loop on the dialog that is showing.
void EditWith(TPropertyEditor& Editor, std::function<void(TZolvaIconListDialog&)> Steps) {
    // Queued before Edit is called, because Edit returns only once its dialog has closed. The
    // modal loop then runs the call, and Steps has to close the dialog itself or the test hangs
    // there.
    PostCall([Steps] {
        auto* d = dynamic_cast<TZolvaIconListDialog*>(Screen->ActiveForm());
        if (!d) {
            ADD_FAILURE() << "no icon list dialog is active";
            return;
        }
        Steps(*d);
    });
    Editor.Edit();
}

} // namespace

TEST(IconListProperty, InspectorTexts) {
    TEditor e;
    EXPECT_EQ(e.Editor->GetAttributes(), TPropertyAttributes{paDialog});
    EXPECT_EQ(e.Editor->GetValue(), "(None)");
    FillList(*e.Tray.Icons(), 2);
    EXPECT_EQ(e.Editor->GetValue(), "(TZolvaIconList)");

    e.Editor->SetValue("anything");
    EXPECT_EQ(e.Tray.Icons()->GetCount(), 2);
    EXPECT_EQ(e.Designer.Modifications, 0);
    e.Editor->SetValue("");
    EXPECT_EQ(e.Tray.Icons()->GetCount(), 0) << "an empty text clears the component's list";
    EXPECT_EQ(e.Designer.Modifications, 1);

    TListHolder holder(nullptr);
    // No designer is needed, as only the value's text is read.
    TZolvaIconListProperty none(nullptr, {&holder}, *holder.ClassType().FindProp("Frames"));
    EXPECT_EQ(none.GetValue(), "(None)");
}

TEST(IconListProperty, OkWritesBackOnlyAnEditedListAndCancelNever) {
    struct {
        const char* Name;
        std::function<void(TZolvaIconListDialog&)> Steps;
        std::vector<int> After;
        // How often the designer must hear of a change. The dialog's modified flag decides, not a
        // comparison of contents: swapping icon 1 with itself leaves {0, 1, 2} and still counts as
        // one modification.
        int Modifications;
    } cases[] = {
        {"OK after selecting and scrolling", [](TZolvaIconListDialog& d) { d.sbIcons->SetPosition(2); d.bOk->Click(); },
         {0, 1, 2}, 0},
        {"OK after a delete", [](TZolvaIconListDialog& d) { d.bDelete->Click(); d.bOk->Click(); }, {1, 2}, 1},
        {"Cancel after a delete", [](TZolvaIconListDialog& d) { d.bDelete->Click(); d.bCancel->Click(); }, {0, 1, 2}, 0},
        {"Esc after a clear", [](TZolvaIconListDialog& d) {
             d.bClear->Click();
             ::SendMessageA(::GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
         }, {0, 1, 2}, 0},
        {"Enter after a swap with itself", [](TZolvaIconListDialog& d) {
             d.IconList()->Exchange(1, 1);
             ::SendMessageA(::GetFocus(), WM_KEYDOWN, VK_RETURN, 0);
         }, {0, 1, 2}, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TEditor e;
        FillList(*e.Tray.Icons(), 3);
        // Remembered to show that OK fills the component's existing list rather than replacing the
        // object.
        TZolvaIconList* own = e.Tray.Icons();
        std::string caption;
        // Capturing by reference is sound here, since EditWith does not return before the steps
        // have run and the dialog has closed. The caption is copied out because the dialog is gone
        // by the time it is compared.
        EditWith(*e.Editor, [&](TZolvaIconListDialog& d) {
            caption = d.Caption();
            EXPECT_EQ(Fixtures(*d.IconList()), (std::vector<int>{0, 1, 2})) << "the copy-in";
            EXPECT_FALSE(d.Modified());
            c.Steps(d);
        });
        EXPECT_EQ(caption, "Tray1.Icons");
        EXPECT_EQ(e.Tray.Icons(), own) << "copied into the component's own list";
        EXPECT_EQ(Fixtures(*e.Tray.Icons()), c.After);
        EXPECT_EQ(e.Designer.Modifications, c.Modifications);
    }
}

TEST(IconListProperty, TheCurrentDirectoryComesBackAfterTheChooserMovedIt) {
    char before[MAX_PATH];
    ::GetCurrentDirectoryA(MAX_PATH, before);
    TEditor e;
    TChooser chooser;
    chooser.Files = {IconFiles()[2]};
    // Has to differ from the directory the tests run in, or the check inside the dialog could not
    // see a move.
    chooser.ChangeDirectoryTo = LUMIVOR_TEST_DATA;
    EditWith(*e.Editor, [&](TZolvaIconListDialog& d) {
        ClickButton(*d.bLoad);
        char during[MAX_PATH];
        ::GetCurrentDirectoryA(MAX_PATH, during);
        // While the dialog is open the move is still in effect; the directory is compared with the
        // old one only after Edit has returned.
        EXPECT_STRNE(during, before) << "the chooser moved it";
        d.bOk->Click();
    });
    char after[MAX_PATH];
    ::GetCurrentDirectoryA(MAX_PATH, after);
    EXPECT_STREQ(after, before);
    EXPECT_EQ(Fixtures(*e.Tray.Icons()), std::vector<int>{2});
}

TEST(IconListProperty, ANullValueGetsTheEditedListThroughItsSetter) {
    TListHolder holder(nullptr);
    holder.SetName("Holder1");
    TCountingDesigner designer;
    TZolvaIconListProperty editor(&designer, {&holder}, *holder.ClassType().FindProp("Frames"));
    TChooser chooser;
    chooser.Files = {IconFiles()[4], IconFiles()[5]};
    EditWith(editor, [&](TZolvaIconListDialog& d) {
        EXPECT_EQ(d.IconList()->GetCount(), 0);
        ClickButton(*d.bLoad);
        d.bOk->Click();
    });
    ASSERT_NE(holder.List, nullptr);
    EXPECT_EQ(Fixtures(*holder.List), (std::vector<int>{4, 5}));
    // The whole list arrives in one call of the setter, not one per icon.
    EXPECT_EQ(holder.SetterCalls, 1);
    EXPECT_EQ(designer.Modifications, 1);

    // A property with neither a list nor a setter cannot take the icons: an error, not silence.
    TListHolder readOnly(nullptr);
    // A copy, so taking the setter away does not touch the class's own property information, which
    // is shared by all holders.
    TPropInfo noSetter = *readOnly.ClassType().FindProp("Frames");
    noSetter.SetObj = nullptr;
    TZolvaIconListProperty stuck(&designer, {&readOnly}, noSetter);
    // The error is raised when OK tries to write back, and it leaves Edit as an exception.
    EXPECT_THROW(EditWith(stuck, [](TZolvaIconListDialog& d) {
        d.IconList()->Clear();  // a change, if one that leaves the list empty
        d.bOk->Click();
    }), EPropertyError);
    chooser.Files.clear();
    // Still the 1 from the first edit: a write-back that fails is not reported as a change.
    EXPECT_EQ(designer.Modifications, 1);

    // Cancelled, or OK without a change: the value stays null.
    TListHolder untouched(nullptr);
    TZolvaIconListProperty second(&designer, {&untouched}, *untouched.ClassType().FindProp("Frames"));
    // OK on an unmodified dialog must not turn a null value into an empty list, so the setter is
    // not called at all.
    EditWith(second, [](TZolvaIconListDialog& d) { d.bOk->Click(); });
    EXPECT_EQ(untouched.List, nullptr);
    EXPECT_EQ(untouched.SetterCalls, 0);
}
