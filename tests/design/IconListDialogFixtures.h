// What the icon list dialog's tests share: a dialog open on fixtures, what its slots show, and its
// state in one look.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "Driving.h"
#include "design/ZolvaIconListEdit.h"
#include "iconlist/ZolvaIconList.h"
#include "vcl/win/Buttons.h"
#include "vcl/win/ComCtrls.h"
#include "vcl/win/ExtCtrls.h"
#include "vcl/win/StdCtrls.h"

using TDialogPtr = std::unique_ptr<TZolvaIconListDialog>;

// A dialog shown (not modally) with a working list of Count fixtures, as Edit leaves it after the
// copy-in: the drag machinery finds its windows on the screen.
inline TDialogPtr OpenDialog(int Count) {
    TDialogPtr d(New<TZolvaIconListDialog>(nullptr));
    TZolvaIconList list;
    FillList(list, Count);
    d->IconList()->Assign(&list);
    d->ResetModified();
    d->Show();
    // The real pointer goes to the screen's corner, off the dialog: Windows reports a move from
    // where it stands whenever a window (another test's too) comes or goes under it, and such a
    // move would reach a drag the test drives with moves of its own.
    ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    Application->ProcessMessages();
    return d;
}

inline TPanel* Slot(TZolvaIconListDialog& d, int n) { return static_cast<TPanel*>(d.FindComponent(Format("pHolder%d", n))); }
inline TImage* Image(TZolvaIconListDialog& d, int n) { return static_cast<TImage*>(d.FindComponent(Format("iImage%d", n))); }

// The slot that is highlighted, or -1; every other one must show its parent's colour.
inline int Highlighted(TZolvaIconListDialog& d) {
    int found = -1;
    for (int n = 0; n < TZolvaIconListDialog::SlotCount; ++n) {
        if (Slot(d, n)->Color() == clActiveCaption && !Slot(d, n)->ParentColor()) {
            EXPECT_EQ(found, -1) << "two slots highlighted";
            found = n;
        } else {
            EXPECT_TRUE(Slot(d, n)->ParentColor()) << "slot " << n;
        }
    }
    return found;
}

// What the slots show, as fixture numbers (-1: empty).
inline std::vector<int> Shown(TZolvaIconListDialog& d) {
    std::vector<int> out;
    for (int n = 0; n < TZolvaIconListDialog::SlotCount; ++n) {
        TGraphic* g = Image(d, n)->Picture()->Graphic();
        auto* icon = dynamic_cast<TIcon*>(g);
        int found = -1;
        for (int f = 0; icon && !icon->Empty() && f < static_cast<int>(IconFiles().size()); ++f)
            if (static_cast<int>(icon->Image().size()) == IconSize(f)) found = f;
        out.push_back(found);
        EXPECT_TRUE(Image(d, n)->Transparent());
    }
    return out;
}

inline std::vector<int> Range(int From, int To) {  // From..To, -1 for positions from Count on
    std::vector<int> out;
    for (int i = From; i <= To; ++i) out.push_back(i);
    return out;
}

struct TState {
    int Count, Selected, Top;
    std::string CountText, IndexText;
    bool DeleteEnabled, ClearEnabled;
};
inline void ExpectState(TZolvaIconListDialog& d, const TState& s) {
    EXPECT_EQ(d.IconList()->GetCount(), s.Count);
    EXPECT_EQ(d.SelectedIndex(), s.Selected);
    EXPECT_EQ(d.TopIndex(), s.Top);
    EXPECT_EQ(d.sbIcons->Position(), s.Selected);
    EXPECT_EQ(d.sbIcons->Min(), 0);
    EXPECT_EQ(d.sbIcons->Max(), s.Count);
    EXPECT_EQ(d.CntLabel->Caption(), s.CountText);
    EXPECT_EQ(d.IdxLabel->Caption(), s.IndexText);
    EXPECT_EQ(d.bDelete->Enabled(), s.DeleteEnabled);
    EXPECT_EQ(d.bClear->Enabled(), s.ClearEnabled);
    EXPECT_TRUE(d.bLoad->Enabled());
    EXPECT_EQ(Highlighted(d), s.Selected - s.Top);
}
