// The designer's core with the real package installed: form files opened and saved unchanged,
// components added, named and deleted, the modified state, and the inspector's rows built from
// the published properties and the registered property editors.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "apps/designer/FormDesigner.h"
#include "apps/designer/InspectorRows.h"
#include "apps/designer/InstalledPackage.h"
#include "iconlist/ZolvaIconList.h"
#include "tray/Lumivor.h"
#include "vcl/FormText.h"
#include "vcl/win/Packages.h"
#include "vcl/win/WinApi.h"

namespace {

// Binary mode keeps each carriage return, which the byte for byte comparisons rely on. A file that
// cannot be opened gives an empty text and no error, so a caller that needs the file has to check
// for that.
std::string ReadFile(const std::string& Name) {
    std::ifstream in(Name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first line where two texts part, for a message shorter than both files.
std::string FirstDifference(const std::string& A, const std::string& B) {
    // Stops at the end of the shorter text when one is the beginning of the other, so a missing
    // tail is reported as well.
    std::size_t at = 0;
    while (at < A.size() && at < B.size() && A[at] == B[at]) ++at;
    // The search starts one byte before the difference. If the texts part on a line break itself,
    // starting there would find that break and show the line after it. Both texts are equal up to
    // the difference, so the start found in A also fits B: for "ab\ncd" and "ab\ncx" they part at
    // byte 4, the line starts at 3, and "cd" and "cx" are shown.
    std::size_t line = A.rfind('\n', at == 0 ? 0 : at - 1);
    line = line == std::string::npos ? 0 : line + 1;
    return "at byte " + std::to_string(at) + ":\n  " + A.substr(line, 60) + "\n  " + B.substr(line, 60);
}
// Prints one line of each instead of two whole forms. When the check fails both arguments are
// evaluated a second time for the message, so they must be expressions that can be repeated
// without changing anything.
#define EXPECT_SAME_TEXT(A, B) EXPECT_TRUE((A) == (B)) << FirstDifference(A, B)

// The packages, installed once for every test, as the designer does at its start.
class Designer : public ::testing::Test {
protected:
    // Pages show up on the palette in the order they are registered, so this order also decides
    // which page the palette test finds first.
    static void SetUpTestSuite() {
        Package = new TInstalledPackage(BesideProgram("lumivor.dll"));
        Samples = new TInstalledPackage(BesideProgram("lumivorsamples.dll"));
    }
    // Each test's own designer is destroyed before this runs, so no component on a form outlives
    // the package its class came from. The packages go in the reverse order of their installation.
    static void TearDownTestSuite() {
        delete Samples;
        delete Package;
    }
    // Asks the class registry by name each time, so it works only while the package is installed,
    // which SetUpTestSuite sees to.
    static const TClassInfo& Lumivor() { return GetClass("TLumivor"); }
    static TInstalledPackage* Package;
    static TInstalledPackage* Samples;
    TFormDesigner D;
};
TInstalledPackage* Designer::Package = nullptr;
TInstalledPackage* Designer::Samples = nullptr;

TEST_F(Designer, RegisterPutsTheTrayComponentOnItsPage) {
    std::vector<TPalettePage> pages = PalettePages();
    // Counts the pages of the two packages alone, so this has to run before the test that
    // registers the Standard page. The sizes are asserted because the lines after them index into
    // the lists.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].Name, "Zolva");
    ASSERT_EQ(pages[0].Classes.size(), 1u);
    EXPECT_EQ(pages[0].Classes[0], &Lumivor());
    EXPECT_EQ(pages[1].Name, "Samples");
    EXPECT_EQ(pages[1].Classes, std::vector<const TClassInfo*>{&GetClass("TSampleLumivor")});
}

TEST_F(Designer, DemoFormOpenedAndSavedUnchangedIsByteIdentical) {
    const std::string original = ReadFile(LUMIVOR_DEMO_FORM);
    // An empty text here means that the file was not found. Stopping at once tells that more
    // clearly than the comparisons further down would.
    ASSERT_FALSE(original.empty());
    // The views hear of the old form while it is still there, to let go of it.
    TDesignRoot* old = D.Root();
    std::string closing;
    // The callback runs inside Open and notes which form is current at that moment. The name Form1
    // proves that the old form was still in place and could still be used.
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
    // LoadFromText recognises the binary form by its content. The string is built from the range
    // of bytes and not from a C string, because a binary form contains zero bytes that would cut
    // it short.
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
    // Deleting a component selects the form, even though it was the other component that was
    // selected here.
    EXPECT_EQ(D.Selection(), D.Root());
    EXPECT_EQ(D.AddComponent(Lumivor())->Name(), "Lumivor1");
    // Lumivor1 and Lumivor2 are on the form and the form itself now bears the third name, so the
    // first free number is 4. Components and their form share one set of names.
    D.Root()->SetName("Lumivor3");
    EXPECT_EQ(D.UniqueName(Lumivor()), "Lumivor4");
    EXPECT_THROW(D.DeleteComponent(D.Root()), EComponentError);
}

// Real form files, edited and every edit undone, save as they did before the edits, byte for byte
// (the demo's: as read; the languages form's UTF-8 literals are written as wide strings).
TEST_F(Designer, FormFilesEditedAndEveryEditUndoneSaveAsBefore) {
    for (const char* file : {LUMIVOR_DEMO_FORM, LUMIVOR_LANGUAGES_FORM}) {
        SCOPED_TRACE(file);
        D.Open(file);
        const std::string before = D.SaveToText();
        if (std::string(file) == LUMIVOR_DEMO_FORM) {
            EXPECT_TRUE(before == ReadFile(file));
        }
        // This takes the components without a face on the form; the controls are gathered one by
        // one further down. Together they bring pasting, moving and arranging into one history.
        D.SelectMany(D.DesignComponents());
        D.Paste(D.CopyText());  // the tray component and its menu again, renamed
        D.Select(nullptr);
        // Takes only controls that lie directly on the form. Those inside another control go along
        // with their parent when it is moved.
        for (int i = 0; i < D.Root()->ComponentCount(); ++i)
            if (auto* c = dynamic_cast<TControl*>(D.Root()->Components(i)); c && c->Parent() == D.Root()) D.ToggleSelected(c);
        D.MoveSelection(5, 3);
        D.Arrange(TArrangeKind::akSameWidth);
        // Makes sure that the edits did change the form. Without this, undoing them would prove
        // nothing.
        EXPECT_FALSE(D.SaveToText() == before);
        EXPECT_GE(D.UndoCount(), 3u);
        while (D.CanUndo()) D.Undo();
        EXPECT_TRUE(D.SaveToText() == before) << FirstDifference(D.SaveToText(), before);
        EXPECT_FALSE(D.IsModified());
    }
}

TEST_F(Designer, MovingTheFormMarksItModifiedAndIsSaved) {
    D.Open(LUMIVOR_DEMO_FORM);
    EXPECT_FALSE(D.IsModified());
    // No command of the designer is called: changing the form's own position is enough to mark it.
    D.Root()->SetLeft(260);
    EXPECT_TRUE(D.IsModified());
    EXPECT_NE(D.SaveToText().find("  Left = 260\r\n"), std::string::npos);
}

TEST_F(Designer, AddedComponentIsSavedAndReadBack) {
    D.AddComponent(Lumivor());
    const std::string text = D.SaveToText();
    EXPECT_NE(text.find("object Lumivor1: TLumivor"), std::string::npos) << text;
    // Component classes are registered for the whole process, not for one designer, so a second
    // one can read the text without further setup.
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
    // The search covers both places at once: the menu's own object and the PopupMenu property of
    // the tray component, which would otherwise name a component that no longer exists.
    const std::string text = D.SaveToText();
    EXPECT_EQ(text.find("PopupMenu"), std::string::npos) << text;
    EXPECT_TRUE(D.IsModified());
}

// A key pressed on the form under design may replace it (Ctrl+O): the form outlives that message.
TEST_F(Designer, FormReplacedInsideItsOwnMessageOutlivesTheMessageAndGoesWithTheNextReplacement) {
    D.Open(LUMIVOR_DEMO_FORM);
    TDesignRoot* first = D.Root();
    bool destroyed = false, aliveAfterReplacing = false;
    first->OnDestroy = [&](TObject*) { destroyed = true; };
    // This function is stored in the form it replaces. If New freed that form at once, the running
    // function and the window procedure that called it would go on in memory already released. The
    // flag is read right after New, while both are still on the stack.
    first->OnSurfaceKey = [&](WORD) {
        D.New();
        aliveAfterReplacing = !destroyed;
    };
    ::SendMessageA(first->Handle(), WM_KEYDOWN, 'O', 0);
    EXPECT_TRUE(aliveAfterReplacing);
    // SendMessageA returns only after the message is handled, so the form must also survive its
    // end. The test stops here if it did not, because the lines below still use the pointer.
    ASSERT_FALSE(destroyed) << "freed while its own message ran";
    EXPECT_NE(D.Root(), first);
    EXPECT_FALSE(::IsWindowVisible(first->Handle()));
    // The second replacement is what frees the first form, so at most one replaced form has to be
    // kept at a time. It happens inside the test, while the flag that OnDestroy writes to still
    // exists.
    D.New();
    EXPECT_TRUE(destroyed) << "a replaced form is kept after the next replacement";
}

TEST_F(Designer, UnreadableFormLeavesTheCurrentOne) {
    D.Open(LUMIVOR_DEMO_FORM);
    TDesignRoot* before = D.Root();
    for (const char* bad : {"", "object X: TX\n  Foo = 1\nend\n", "object F: TF\n  object A: TNoSuchClass\n  end\nend\n",
                            "not a form"})
        EXPECT_ANY_THROW(D.LoadFromText(bad)) << bad;
    // The same pointer and not just an equal form: the new text has to be read completely before
    // the current form is given up.
    EXPECT_EQ(D.Root(), before);
    EXPECT_EQ(D.FileName(), LUMIVOR_DEMO_FORM);
    EXPECT_THROW(D.Open("no-such-form.txt"), EFOpenError);
}

// A form that cannot be read names its file and, for a text form, the line of the object at fault.
TEST_F(Designer, ReadErrorNamesTheFileAndTheLine) {
    D.Open(LUMIVOR_DEMO_FORM);
    TDesignRoot* before = D.Root();
    const std::string file = "designer-unknown-class.txt";
    {
        // The inner block closes the file, and so writes it out, before the designer opens it.
        std::ofstream out(file, std::ios::binary);
        out << "object Form1: TForm1\r\n  Caption = 'x'\r\n\r\n  object Tray1: TFooBar\r\n  end\r\nend\r\n";
    }
    try {
        D.Open(file);
        ADD_FAILURE() << "no error";
    } catch (const EClassNotFound& e) {
        EXPECT_EQ(e.Message(), file + ": Class TFooBar not found on line 4");
    }
    EXPECT_EQ(D.Root(), before);
    std::remove(file.c_str());
}

TEST_F(Designer, FailedSaveKeepsTheFormUnsavedAndTheOldFile) {
    const std::string file = "designer-kept.txt";
    D.Save(file);
    D.AddComponent(Lumivor());
    // The failed name must not stick: the designer stays with the file of the last successful
    // save, so the next plain save still goes there.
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
    // An object property shows its class name in parentheses, a reference the name of the
    // component it points to, and an event the name of its handler or nothing. Rows appear whether
    // or not the form file mentions the property.
    const std::vector<std::pair<std::string, std::string>> want = {
        {"Name", "Tray1"},
        {"Tag", "0"},
        {"Active", "True"},
        {"Enabled", "True"},
        {"Hint", "Lumivor demo|Right-click the icon for its menu"},
        {"HideOnTaskbar", "False"},
        {"Guid", ""},
        {"Icon", "(TIcon)"},
        {"Icons", "(TZolvaIconList)"},
        {"Animated", "False"},
        {"Interval", "400"},
        {"PopupMenu", "PopupMenu1"},
        {"ShowDesign", "False"},
        {"NotifyVersion4", "False"},
        {"CloseToTray", "False"},
        {"MinimizeToTray", "False"},
        {"OnClick", "Tray1Click"},
        {"OnDblClick", "Tray1DblClick"},
        {"OnMouseMove", ""},
        {"OnMouseDown", "Tray1MouseDown"},
        {"OnMouseUp", "Tray1MouseUp"},
        {"OnBalloonShow", "Tray1BalloonShow"},
        {"OnBalloonClick", "Tray1BalloonClick"},
        {"OnBalloonClose", "Tray1BalloonClose"},
        {"OnTaskbarThemeChange", ""},
    };
    EXPECT_EQ(Texts(rows), want);
    EXPECT_FALSE(rows.Row(rows.IndexOf("Hint")).ReadOnly());
    EXPECT_TRUE(rows.Row(rows.IndexOf("Active")).HasValueList());
    EXPECT_TRUE(rows.Row(rows.IndexOf("OnClick")).ReadOnly());
    // The list starts with an empty entry, which clears the reference, and then offers only
    // components that fit the property. The tray component itself is therefore not among them.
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
    // The renaming comes last, because the object's line in the saved text changes with it. The
    // rows go on showing the same component under its new name.
    const TCase cases[] = {
        {"Hint", "New hint|Long part", "New hint|Long part", "    Hint = 'New hint|Long part'"},
        {"Interval", "250", "250", "    Interval = 250"},
        {"HideOnTaskbar", "True", "True", "    HideOnTaskbar = True"},
        {"CloseToTray", "True", "True", "    CloseToTray = True"},
        {"MinimizeToTray", "True", "True", "    MinimizeToTray = True"},
        {"PopupMenu", "", "", nullptr},
        {"Name", "Tray7", "Tray7", "  object Tray7: TLumivor"},
    };
    for (const TCase& c : cases) {
        rows.SetValue(rows.IndexOf(c.Row), c.Text);
        EXPECT_EQ(rows.Row(rows.IndexOf(c.Row)).Value, c.Shown) << c.Row;
        const std::string text = D.SaveToText();
        // The line break is part of the search, so that a saved 2500 would not pass for 250. A
        // cleared reference must leave no line at all, not one with an empty value.
        if (c.Saved) EXPECT_NE(text.find(std::string(c.Saved) + "\r\n"), std::string::npos) << c.Row << "\n" << text;
        else EXPECT_EQ(text.find(std::string("    ") + c.Row + " ="), std::string::npos) << c.Row;
    }
    // One report for each of the seven edits, the cleared reference and the new name included.
    EXPECT_EQ(modified, 7);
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
        // The four are refused for different reasons: a text that is no number, a name that is no
        // value of a Boolean, a component that is no menu, and a name that starts with a digit. An
        // exception alone is not enough; the old value must also still be shown.
        const std::string before = rows.Row(rows.IndexOf(row)).Value;
        EXPECT_ANY_THROW(rows.SetValue(rows.IndexOf(row), text)) << row;
        EXPECT_EQ(rows.Row(rows.IndexOf(row)).Value, before) << row;
    }
}

// An editor with a dialog, registered for TIcon properties of one class: the inspector must use it.
class TTestIconEditor : public TPropertyEditor {
    VCL_PROPERTY_EDITOR(TTestIconEditor, TPropertyEditor)
public:
    // Static because the inspector makes the editor objects itself and the test never holds one.
    // The count therefore has to live outside them.
    static inline int Edits = 0;
    TPropertyAttributes GetAttributes() override { return {paDialog, paReadOnly}; }
    std::string GetValue() override { return "(test)"; }
    void Edit() override {
        // Counts the call in place of opening a dialog, then reports a change through the base
        // class as an editor with a real dialog would after the user accepts.
        ++Edits;
        Modified();
    }
};

TEST_F(Designer, InspectorRowsUseTheRegisteredEditor) {
    TComponent* tray = D.AddComponent(Lumivor());
    // Registered before Inspect, which builds the rows. The registration is limited to one
    // property of one class, so other TIcon properties keep their usual editor.
    RegisterPropertyEditor(TIcon::StaticClass(), &Lumivor(), "Icon", TTestIconEditor::EditorClass());
    TInspectorRows rows(D);
    rows.Inspect(tray);
    const int icon = rows.IndexOf("Icon");
    EXPECT_EQ(rows.EditorName(icon), "TTestIconEditor");
    EXPECT_EQ(rows.Row(icon).Value, "(test)");
    EXPECT_TRUE(rows.Row(icon).HasDialog());
    rows.Edit(icon);
    EXPECT_EQ(TTestIconEditor::Edits, 1);
    // Registrations last for the whole process. Without this the Icon row of the tray component
    // would show "(test)" in other tests that run later. The address of the editor's class tells
    // which module's registrations to withdraw, here those of the test program.
    WithdrawDesignRegistrations(ModuleOfAddress(&TTestIconEditor::EditorClass()));
}

TEST_F(Designer, IconListRowUsesThePackagesEditorWhoseEmptyTextClearsTheList) {
    D.Open(LUMIVOR_DEMO_FORM);
    auto* tray = dynamic_cast<TLumivor*>(D.Root()->FindComponent("Tray1"));
    ASSERT_NE(tray, nullptr);
    // The demo form brings three icons. Without them the count of zero below would hold even if
    // the empty text did nothing.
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
    // The About row is registered for the derived sample class only, so the class from the first
    // package must not show it.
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

// The Windows text of an error, as the user must read it in place of its number.
std::string SystemText(DWORD Error) {
    char text[512] = "";
    ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, Error, 0, text, sizeof text,
                     nullptr);
    // The buffer starts out empty, so a failed call yields an empty text, which the caller can
    // check. System messages end in a line break, and the cut at the first one leaves the sentence
    // alone.
    std::string s = text;
    return s.substr(0, s.find_first_of("\r\n"));
}

// The files of the folder Name sits in whose names begin with Name's: the file and any leftovers.
std::vector<std::string> FilesLike(const std::string& Name) {
    std::vector<std::string> found;
    WIN32_FIND_DATAA data;
    // The star after the name also matches files with something added to it, such as a temporary
    // file left by a save. The names come back without their folder, so they compare equal to Name
    // only when it has none itself.
    HANDLE h = ::FindFirstFileA((Name + "*").c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return found;
    do found.push_back(data.cFileName);
    while (::FindNextFileA(h, &data));
    ::FindClose(h);
    return found;
}

TEST_F(Designer, SavingOverAReadOnlyFileIsRefusedAndKeepsIt) {
    const std::string file = "designer-readonly.txt";
    D.Save(file);
    const std::string old = ReadFile(file);
    // The attribute has to be removed again at the end, since DeleteFileA refuses a read-only file
    // and the leftover would disturb the next run.
    ASSERT_TRUE(::SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY));
    D.AddComponent(Lumivor());
    try {
        D.Save(file);
        ADD_FAILURE() << "a read-only file was saved over";
    } catch (const EStreamError& e) {
        EXPECT_EQ(e.Message(), "Cannot write file \"designer-readonly.txt\". The file is read-only.");
    }
    EXPECT_EQ(ReadFile(file), old);
    EXPECT_TRUE(::GetFileAttributesA(file.c_str()) & FILE_ATTRIBUTE_READONLY);
    // A refused save must not leave a second file beside the first one either.
    EXPECT_EQ(FilesLike(file), std::vector<std::string>{file});
    EXPECT_TRUE(D.IsModified());
    ::SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileA(file.c_str());
}

TEST_F(Designer, AFailedSaveSaysWhyInTheSystemsWordsAndNamesTheFile) {
    const std::string file = "designer-denied.txt";
    D.Save(file);
    D.AddComponent(Lumivor());
    // Puts a failing function in place of the system's for as long as this object lives. The new
    // text is written to another file first and then moved over the old one, so failing the move
    // tests the last step, when the new content is already on the disk.
    win::TScopedCall denied(win::Calls().MoveFileExA, [](LPCSTR, LPCSTR, DWORD) {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    });
    const std::string reason = SystemText(ERROR_ACCESS_DENIED);
    ASSERT_FALSE(reason.empty());
    try {
        D.Save(file);
        ADD_FAILURE() << "the save was reported as done";
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.Message(), "Cannot write file \"designer-denied.txt\". " + reason + " (error 5)");
    }
    // The old file still has its old content, and the file written for the move has been removed
    // again.
    EXPECT_EQ(ReadFile(file).find("Lumivor1"), std::string::npos);
    EXPECT_EQ(FilesLike(file), std::vector<std::string>{file});
    ::DeleteFileA(file.c_str());
}

TEST_F(Designer, AFormKeepsTheFormatItCameInUnlessSavedAsAnother) {
    // The demo's form as a binary form file.
    const std::string original = ReadFile(LUMIVOR_DEMO_FORM);
    TReadOnlyMemoryStream in(original.data(), static_cast<std::int64_t>(original.size()));
    TMemoryStream binary;
    ObjectTextToBinary(in, binary);
    const std::string file = "designer-binary.bin";
    binary.SaveToFile(file);
    const std::string bytes(binary.Bytes().begin(), binary.Bytes().end());

    D.Open(file);
    EXPECT_EQ(D.FileFormat(), TFormFormat::ffBinary);
    D.Save(file);  // unchanged: the very same bytes
    EXPECT_TRUE(ReadFile(file) == bytes);
    D.AddComponent(Lumivor());
    D.Save(file);
    const std::string saved = ReadFile(file);
    // The four characters are the signature that a binary form of this kind begins with. The plain
    // save kept the format although the form had changed.
    EXPECT_EQ(saved.substr(0, 4), "TPF0");
    TFormDesigner back;
    back.Open(file);
    EXPECT_NE(back.Root()->FindComponent("Lumivor1"), nullptr);

    // Save As with the other format: that one from then on.
    const std::string text = "designer-binary.txt";
    // Naming a format switches the designer to it, and the plain save after this one shows that
    // the choice lasts.
    D.Save(text, TFormFormat::ffText);
    EXPECT_EQ(D.FileFormat(), TFormFormat::ffText);
    D.Save(text);
    EXPECT_SAME_TEXT(ReadFile(text), D.SaveToText());
    // Going through the text form and back must give the same bytes as before, so neither format
    // loses anything of this form.
    D.Save(file, TFormFormat::ffBinary);
    EXPECT_TRUE(ReadFile(file) == saved);
    // A new form, and a text file opened, are text.
    D.Open(text);
    EXPECT_EQ(D.FileFormat(), TFormFormat::ffText);
    // Opens the binary file once more, so that New really has a format to reset.
    D.Open(file);
    D.New();
    EXPECT_EQ(D.FileFormat(), TFormFormat::ffText);
    ::DeleteFileA(file.c_str());
    ::DeleteFileA(text.c_str());
}

TEST_F(Designer, OnlyAValueThatChangesMarksTheFormModified) {
    D.Open(LUMIVOR_DEMO_FORM);
    TComponent* tray = D.AddComponent(Lumivor());  // no icons: it cannot be animated
    // Adding the component marked the form, so it is saved to start from a clean state. Removing
    // the file afterwards does not matter: the designer does not look at the disk to tell whether
    // the form is modified.
    D.Save("designer-unchanged.txt");
    ::DeleteFileA("designer-unchanged.txt");
    int modified = 0;
    D.OnModified = [&] { ++modified; };
    TInspectorRows rows(D);
    rows.Inspect(tray);
    struct TCase {
        const char* Row;
        const char* Text;
        const char* Shown;
    };
    // Each text leaves the value as it was: refused by the setter, or the value it already has.
    const TCase cases[] = {
        {"Animated", "True", "False"},
        {"Interval", "", nullptr},
        {"Hint", "", nullptr},
        {"Active", "", nullptr},
        {"PopupMenu", "", nullptr},
        {"Name", "", nullptr},
    };
    for (const TCase& c : cases) {
        const int row = rows.IndexOf(c.Row);
        ASSERT_NE(row, -1) << c.Row;
        const std::string before = rows.Row(row).Value;
        // A case without a Shown text writes back the value the row has already, and its Text is
        // not used. Only Animated tries a new value, which the setter turns down without an
        // exception, so the row has to be read again to see what was kept.
        rows.SetValue(row, c.Shown ? c.Text : before);
        EXPECT_EQ(rows.Row(row).Value, c.Shown ? c.Shown : before) << c.Row;
        EXPECT_EQ(modified, 0) << c.Row;
        EXPECT_FALSE(D.IsModified()) << c.Row;
    }
    // A real change still counts, once.
    rows.SetValue(rows.IndexOf("Interval"), "333");
    EXPECT_EQ(modified, 1);
    EXPECT_TRUE(D.IsModified());
}

// Last in this file: the page stays registered for the rest of the process.
TEST_F(Designer, TheStandardPageHoldsTheClassLibrarysControlsEachMadeAndSavedByTheDesigner) {
    RegisterStandardComponents();
    RegisterStandardComponents();  // again: nothing twice
    std::vector<TPalettePage> pages = PalettePages();
    // The two pages of the packages stay in front and the new one follows. Had the second
    // registration counted, the list of names below would hold entries twice.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[2].Name, "Standard");
    std::vector<std::string> names;
    for (const TClassInfo* c : pages[2].Classes) names.push_back(c->Name);
    EXPECT_EQ(names, (std::vector<std::string>{"TLabel", "TButton", "TEdit", "TCheckBox", "TPanel", "TImage",
                                               "TComboBox", "TTimer", "TPopupMenu"}));
    // Each is made on the form, shows its published properties, and reads back from its text as saved.
    for (const TClassInfo* c : pages[2].Classes) {
        // Each new component is selected, and the selection decides where the next one goes. The
        // label, button, edit and check box land on the form. After the panel is made the image
        // goes into it, and the combo box follows, because the container of a selected image is
        // the panel it lies in.
        TComponent* made = D.AddComponent(*c);
        TInspectorRows rows(D);
        rows.Inspect(made);
        EXPECT_GT(rows.Count(), 2) << c->Name;
        // The same class object must be found by name, or the saved text could not be read back.
        EXPECT_EQ(FindClass(c->Name), c) << "registered for form files";
    }
    TComponent* box = D.Root()->FindComponent("CheckBox1");
    TInspectorRows rows(D);
    rows.Inspect(box);
    rows.SetValue(rows.IndexOf("Checked"), "True");
    rows.Inspect(D.Root()->FindComponent("Edit1"));
    rows.SetValue(rows.IndexOf("Text"), "typed");
    const std::string text = D.SaveToText();
    // Four spaces mean an object directly on the form. The check box and the edit were made before
    // the panel, so they are not indented further.
    EXPECT_NE(text.find("    Checked = True\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    Text = 'typed'\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    Caption = 'Button1'\r\n"), std::string::npos) << "named by its caption: " << text;
    EXPECT_EQ(dynamic_cast<TControl*>(D.Root()->FindComponent("ComboBox1"))->Parent(), D.Root()->FindComponent("Panel1"))
        << "into the panel selected";
    TFormDesigner other;
    other.LoadFromText(text);
    EXPECT_SAME_TEXT(other.SaveToText(), text);
}

} // namespace
