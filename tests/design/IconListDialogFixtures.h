// What the icon list dialog's tests share: a dialog open on fixtures, what its slots show, its
// state in one look, and the file chooser answered through the call table.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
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

// The file chooser's answer: the files, in the multi-select layout (folder, then names).
struct TChooser {
    std::vector<std::string> Files;
    bool Cancel = false;
    std::string ChangeDirectoryTo;
    OPENFILENAMEA Seen{};
    std::string Title, Filter, DefaultExt;
    int Calls = 0;
    win::TScopedCall<BOOL(LPOPENFILENAMEA)> Call{win::Calls().GetOpenFileNameA, [this](LPOPENFILENAMEA o) {
        ++Calls;
        Seen = *o;
        Title = o->lpstrTitle ? o->lpstrTitle : "";
        DefaultExt = o->lpstrDefExt ? o->lpstrDefExt : "";
        for (const char* f = o->lpstrFilter; f && *f; f += std::strlen(f) + 1) Filter += std::string(f) + "|";
        if (!ChangeDirectoryTo.empty()) ::SetCurrentDirectoryA(ChangeDirectoryTo.c_str());
        if (Cancel) return FALSE;
        std::string buffer = std::string(LUMIVOR_TEST_DATA) + "/icons";
        buffer.push_back('\0');
        for (const std::string& f : Files) buffer += f + '\0';
        buffer.push_back('\0');
        if (buffer.size() > o->nMaxFile) return FALSE;
        std::memcpy(o->lpstrFile, buffer.data(), buffer.size());
        o->nFileOffset = static_cast<WORD>(std::strlen(LUMIVOR_TEST_DATA) + 7);
        return TRUE;
    }};
};

// Clicks a toolbar button with the mouse, so that an error goes where the window procedure sends it.
inline void ClickButton(TSpeedButton& b) { TMouse().Click(b, b.Width() / 2, b.Height() / 2); }
