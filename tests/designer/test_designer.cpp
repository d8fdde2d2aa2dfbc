// The designer's core with the real package installed: form files opened and saved unchanged,
// components added, named and deleted, the modified state, and the inspector's rows built from
// the published properties and the registered property editors.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "apps/designer/FormDesigner.h"
#include "apps/designer/InspectorRows.h"
#include "apps/designer/InstalledPackage.h"
#include "iconlist/ZolvaIconList.h"
#include "tray/Lumivor.h"
#include "vcl/FormText.h"
#include "vcl/win/Packages.h"

namespace {

std::string ReadFile(const std::string& Name) {
    std::ifstream in(Name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first line where two texts part, for a message shorter than both files.
std::string FirstDifference(const std::string& A, const std::string& B) {
    std::size_t at = 0;
    while (at < A.size() && at < B.size() && A[at] == B[at]) ++at;
    std::size_t line = A.rfind('\n', at == 0 ? 0 : at - 1);
    line = line == std::string::npos ? 0 : line + 1;
    return "at byte " + std::to_string(at) + ":\n  " + A.substr(line, 60) + "\n  " + B.substr(line, 60);
}
#define EXPECT_SAME_TEXT(A, B) EXPECT_TRUE((A) == (B)) << FirstDifference(A, B)

// The packages, installed once for every test, as the designer does at its start.
class Designer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Package = new TInstalledPackage(BesideProgram("lumivor.dll"));
        Samples = new TInstalledPackage(BesideProgram("lumivorsamples.dll"));
    }
    static void TearDownTestSuite() {
        delete Samples;
        delete Package;
    }
    static const TClassInfo& Lumivor() { return GetClass("TLumivor"); }
    static TInstalledPackage* Package;
    static TInstalledPackage* Samples;
    TFormDesigner D;
};
TInstalledPackage* Designer::Package = nullptr;
TInstalledPackage* Designer::Samples = nullptr;

TEST_F(Designer, RegisterPutsTheTrayComponentOnItsPage) {
    std::vector<TPalettePage> pages = PalettePages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].Name, "Zolva");
    ASSERT_EQ(pages[0].Classes.size(), 1u);
    EXPECT_EQ(pages[0].Classes[0], &Lumivor());
    EXPECT_EQ(pages[1].Name, "Samples");
    EXPECT_EQ(pages[1].Classes, std::vector<const TClassInfo*>{&GetClass("TSampleLumivor")});
}

TEST_F(Designer, DemoFormOpenedAndSavedUnchangedIsByteIdentical) {
    const std::string original = ReadFile(LUMIVOR_DEMO_FORM);
    ASSERT_FALSE(original.empty());
    // The views hear of the old form while it is still there, to let go of it.
    TDesignRoot* old = D.Root();
    std::string closing;
    D.OnFormClosing = [&] { closing = D.Root() == old ? D.Root()->Name() : "another form"; };
    D.Open(LUMIVOR_DEMO_FORM);
    EXPECT_EQ(closing, "Form1");
    EXPECT_EQ(D.Root()->ClassName(), "TMainForm");
    EXPECT_EQ(D.Root()->Name(), "MainForm");
    EXPECT_FALSE(D.IsModified());
    // Handlers of the program's code are kept by name; the tray icon stays out of the tray.
    std::vector<TComponent*> shown = D.DesignComponents();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->Name(), "Tray1");
    EXPECT_EQ(shown[1]->Name(), "PopupMenu1");
    EXPECT_TRUE(shown[0]->IsDesigning());
    EXPECT_SAME_TEXT(D.SaveToText(), original);

    // The same form as a binary form file opens too, and saves as the same text.
    TReadOnlyMemoryStream in(original.data(), static_cast<std::int64_t>(original.size()));
    TMemoryStream binary;
    ObjectTextToBinary(in, binary);
    TFormDesigner fromBinary;
    fromBinary.LoadFromText(std::string(binary.Bytes().begin(), binary.Bytes().end()));
    EXPECT_SAME_TEXT(fromBinary.SaveToText(), original);

    const std::string copy = "designer-roundtrip.txt";
    D.Save(copy);
    EXPECT_SAME_TEXT(ReadFile(copy), original);
    EXPECT_EQ(D.FileName(), copy);
    ::DeleteFileA(copy.c_str());
}

TEST_F(Designer, ComponentsAddedGetTheFirstFreeNameAndMarkTheFormModified) {
    int stateChanges = 0;
    D.OnStateChanged = [&] { ++stateChanges; };
    TComponent* a = D.AddComponent(Lumivor());
    TComponent* b = D.AddComponent(Lumivor());
    EXPECT_EQ(a->Name(), "Lumivor1");
    EXPECT_EQ(b->Name(), "Lumivor2");
    EXPECT_EQ(D.Selection(), b);
    EXPECT_TRUE(a->IsDesigning());
    EXPECT_TRUE(D.IsModified());
    EXPECT_EQ(stateChanges, 1);  // clean to modified, once
    // A freed name is taken again; a name the form itself has is not.
    D.DeleteComponent(a);
    EXPECT_EQ(D.Selection(), D.Root());
    EXPECT_EQ(D.AddComponent(Lumivor())->Name(), "Lumivor1");
    D.Root()->SetName("Lumivor3");
    EXPECT_EQ(D.UniqueName(Lumivor()), "Lumivor4");
    EXPECT_THROW(D.DeleteComponent(D.Root()), EComponentError);
}

TEST_F(Designer, MovingTheFormMarksItModifiedAndIsSaved) {
    D.Open(LUMIVOR_DEMO_FORM);
    EXPECT_FALSE(D.IsModified());
    D.Root()->SetLeft(260);
    EXPECT_TRUE(D.IsModified());
    EXPECT_NE(D.SaveToText().find("  Left = 260\r\n"), std::string::npos);
}

TEST_F(Designer, AddedComponentIsSavedAndReadBack) {
    D.AddComponent(Lumivor());
    const std::string text = D.SaveToText();
    EXPECT_NE(text.find("object Lumivor1: TLumivor"), std::string::npos) << text;
    TFormDesigner other;
    other.LoadFromText(text);
    ASSERT_EQ(other.DesignComponents().size(), 1u);
    EXPECT_EQ(other.DesignComponents()[0]->Name(), "Lumivor1");
    EXPECT_SAME_TEXT(other.SaveToText(), text);
}

TEST_F(Designer, DeletingAMenuTakesItsItemsAndTheReferenceToIt) {
    D.Open(LUMIVOR_DEMO_FORM);
    TComponent* menu = D.Root()->FindComponent("PopupMenu1");
    ASSERT_NE(menu, nullptr);
    D.DeleteComponent(menu);
    EXPECT_EQ(D.Root()->FindComponent("Show1"), nullptr);
    const std::string text = D.SaveToText();
    EXPECT_EQ(text.find("PopupMenu"), std::string::npos) << text;
    EXPECT_TRUE(D.IsModified());
}

TEST_F(Designer, UnreadableFormLeavesTheCurrentOne) {
    D.Open(LUMIVOR_DEMO_FORM);
    TDesignRoot* before = D.Root();
    for (const char* bad : {"", "object X: TX\n  Foo = 1\nend\n", "object F: TF\n  object A: TNoSuchClass\n  end\nend\n",
                            "not a form"})
        EXPECT_ANY_THROW(D.LoadFromText(bad)) << bad;
    EXPECT_EQ(D.Root(), before);
    EXPECT_EQ(D.FileName(), LUMIVOR_DEMO_FORM);
    EXPECT_THROW(D.Open("no-such-form.txt"), EFOpenError);
}

TEST_F(Designer, FailedSaveKeepsTheFormUnsavedAndTheOldFile) {
    const std::string file = "designer-kept.txt";
    D.Save(file);
    D.AddComponent(Lumivor());
    EXPECT_ANY_THROW(D.Save("no-such-folder\\form.txt"));
    EXPECT_TRUE(D.IsModified());
    EXPECT_EQ(D.FileName(), file);
    EXPECT_EQ(ReadFile(file).find("Lumivor1"), std::string::npos);
    ::DeleteFileA(file.c_str());
}

// Rows of a component, in the inspector's order, with their value texts.
std::vector<std::pair<std::string, std::string>> Texts(const TInspectorRows& Rows) {
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 0; i < Rows.Count(); ++i) out.emplace_back(Rows.Row(i).Name, Rows.Row(i).Value);
    return out;
}

TEST_F(Designer, InspectorShowsPublishedPropertiesInDeclaredOrder) {
    D.Open(LUMIVOR_DEMO_FORM);
    TInspectorRows rows(D);
    rows.Inspect(D.Root()->FindComponent("Tray1"));
    const std::vector<std::pair<std::string, std::string>> want = {
        {"Name", "Tray1"},
        {"Tag", "0"},
        {"Active", "True"},
        {"Enabled", "True"},
        {"Hint", "Lumivor demo|Right-click the icon for its menu"},
        {"HideOnTaskbar", "False"},
        {"Icon", "(TIcon)"},
        {"Icons", "(TZolvaIconList)"},
        {"Animated", "False"},
        {"Interval", "400"},
        {"PopupMenu", "PopupMenu1"},
        {"ShowDesign", "False"},
        {"OnClick", "Tray1Click"},
        {"OnDblClick", "Tray1DblClick"},
        {"OnMouseMove", ""},
        {"OnMouseDown", "Tray1MouseDown"},
        {"OnMouseUp", "Tray1MouseUp"},
    };
    EXPECT_EQ(Texts(rows), want);
    EXPECT_FALSE(rows.Row(rows.IndexOf("Hint")).ReadOnly());
    EXPECT_TRUE(rows.Row(rows.IndexOf("Active")).HasValueList());
    EXPECT_TRUE(rows.Row(rows.IndexOf("OnClick")).ReadOnly());
    EXPECT_EQ(rows.Values(rows.IndexOf("PopupMenu")), (std::vector<std::string>{"", "PopupMenu1"}));
    EXPECT_EQ(rows.Values(rows.IndexOf("Active")), (std::vector<std::string>{"False", "True"}));
}

TEST_F(Designer, InspectorEditsStringsNumbersBooleansAndReferences) {
    D.Open(LUMIVOR_DEMO_FORM);
    TComponent* tray = D.Root()->FindComponent("Tray1");
    TInspectorRows rows(D);
    rows.Inspect(tray);
    int modified = 0;
    D.OnModified = [&] { ++modified; };
    struct TCase {
        const char* Row;
        const char* Text;
        const char* Shown;
        const char* Saved;  // the line the form file then holds, or null: none for this property
    };
    const TCase cases[] = {
        {"Hint", "New hint|Long part", "New hint|Long part", "    Hint = 'New hint|Long part'"},
        {"Interval", "250", "250", "    Interval = 250"},
        {"HideOnTaskbar", "True", "True", "    HideOnTaskbar = True"},
        {"PopupMenu", "", "", nullptr},
        {"Name", "Tray7", "Tray7", "  object Tray7: TLumivor"},
    };
    for (const TCase& c : cases) {
        rows.SetValue(rows.IndexOf(c.Row), c.Text);
        EXPECT_EQ(rows.Row(rows.IndexOf(c.Row)).Value, c.Shown) << c.Row;
        const std::string text = D.SaveToText();
        if (c.Saved) EXPECT_NE(text.find(std::string(c.Saved) + "\r\n"), std::string::npos) << c.Row << "\n" << text;
        else EXPECT_EQ(text.find(std::string("    ") + c.Row + " ="), std::string::npos) << c.Row;
    }
    EXPECT_EQ(modified, 5);
    EXPECT_TRUE(D.IsModified());
    // An enumeration, on the form itself: its values from the list, by name.
    rows.Inspect(D.Root());
    const int border = rows.IndexOf("BorderStyle");
    ASSERT_NE(border, -1);
    EXPECT_TRUE(rows.Row(border).HasValueList());
    const std::vector<std::string> styles = rows.Values(border);
    EXPECT_NE(std::find(styles.begin(), styles.end(), "bsDialog"), styles.end());
    rows.SetValue(border, "bsDialog");
    EXPECT_EQ(rows.Row(border).Value, "bsDialog");
    EXPECT_NE(D.SaveToText().find("  BorderStyle = bsDialog\r\n"), std::string::npos);
    rows.Inspect(tray);
    // Refused texts leave the value as it was.
    for (auto [row, text] : {std::pair{"Interval", "fast"}, {"Active", "Maybe"}, {"PopupMenu", "Tray7"}, {"Name", "1x"}}) {
        const std::string before = rows.Row(rows.IndexOf(row)).Value;
        EXPECT_ANY_THROW(rows.SetValue(rows.IndexOf(row), text)) << row;
        EXPECT_EQ(rows.Row(rows.IndexOf(row)).Value, before) << row;
    }
}

// An editor with a dialog, registered for TIcon properties of one class: the inspector must use it.
class TTestIconEditor : public TPropertyEditor {
    VCL_PROPERTY_EDITOR(TTestIconEditor, TPropertyEditor)
public:
    static inline int Edits = 0;
    TPropertyAttributes GetAttributes() override { return {paDialog, paReadOnly}; }
    std::string GetValue() override { return "(test)"; }
    void Edit() override {
        ++Edits;
        Modified();
    }
};

TEST_F(Designer, InspectorRowsUseTheRegisteredEditor) {
    TComponent* tray = D.AddComponent(Lumivor());
    RegisterPropertyEditor(TIcon::StaticClass(), &Lumivor(), "Icon", TTestIconEditor::EditorClass());
    TInspectorRows rows(D);
    rows.Inspect(tray);
    const int icon = rows.IndexOf("Icon");
    EXPECT_EQ(rows.EditorName(icon), "TTestIconEditor");
    EXPECT_EQ(rows.Row(icon).Value, "(test)");
    EXPECT_TRUE(rows.Row(icon).HasDialog());
    rows.Edit(icon);
    EXPECT_EQ(TTestIconEditor::Edits, 1);
    WithdrawDesignRegistrations(ModuleOfAddress(&TTestIconEditor::EditorClass()));
}

TEST_F(Designer, IconListRowUsesThePackagesEditorWhoseEmptyTextClearsTheList) {
    D.Open(LUMIVOR_DEMO_FORM);
    auto* tray = dynamic_cast<TLumivor*>(D.Root()->FindComponent("Tray1"));
    ASSERT_NE(tray, nullptr);
    ASSERT_EQ(tray->Icons()->GetCount(), 3);
    TInspectorRows rows(D);
    rows.Inspect(tray);
    const int icons = rows.IndexOf("Icons");
    EXPECT_EQ(rows.EditorName(icons), "TZolvaIconListProperty");
    EXPECT_TRUE(rows.Row(icons).HasDialog());
    rows.SetValue(icons, "");
    EXPECT_EQ(tray->Icons()->GetCount(), 0);
    EXPECT_EQ(rows.Row(icons).Value, "(None)");
    EXPECT_TRUE(D.IsModified());
    EXPECT_EQ(D.SaveToText().find("Icons.Icons"), std::string::npos);
}

TEST_F(Designer, OnlyTheSampleClassShowsTheAboutEntry) {
    TInspectorRows rows(D);
    rows.Inspect(D.AddComponent(Lumivor()));
    EXPECT_EQ(rows.IndexOf("About"), -1);
    TComponent* sample = D.AddComponent(GetClass("TSampleLumivor"));
    EXPECT_EQ(sample->Name(), "SampleLumivor1");
    rows.Inspect(sample);
    const int about = rows.IndexOf("About");
    ASSERT_NE(about, -1);
    EXPECT_EQ(rows.EditorName(about), "TZolvaAboutProperty");
    EXPECT_EQ(rows.Row(about).Value, "Version 1.3");
    EXPECT_TRUE(rows.Row(about).HasDialog());
    // Saved and read back like any component; the About entry stores nothing.
    const std::string text = D.SaveToText();
    EXPECT_NE(text.find("object SampleLumivor1: TSampleLumivor"), std::string::npos) << text;
    EXPECT_EQ(text.find("About"), std::string::npos) << text;
    TFormDesigner other;
    other.LoadFromText(text);
    EXPECT_SAME_TEXT(other.SaveToText(), text);
}

} // namespace
