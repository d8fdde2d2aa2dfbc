// The designer interface: which registered editor serves a property, the default editors' value
// texts, the "form modified" notification, and registrations withdrawn with their module.
#include <gtest/gtest.h>

#include "vcl/win/DesignIntf.h"

namespace {

// The base of the object-typed properties. An editor registered for this type also serves
// properties of types derived from it, which TSubDoc is there to show.
class TDoc : public TPersistent {
    VCL_CLASS(TDoc)
public:
    std::string Text;
    void Assign(const TPersistent* Source) override {
        // The cast gives null for a null Source and for one that is no TDoc, and both go to the
        // inherited Assign. A TSubDoc passes the cast. This copy is what lets a Doc property take
        // a value's contents while the sub-object itself stays in place.
        if (auto* d = dynamic_cast<const TDoc*>(Source)) Text = d->Text;
        else TPersistent::Assign(Source);
    }
};
class TSubDoc : public TDoc {
    VCL_CLASS(TSubDoc)
};
// Shares only TPersistent with TDoc, so a registration for TDoc must not reach a property of this
// type.
class TOtherDoc : public TPersistent {
    VCL_CLASS(TOtherDoc)
};
// The named type of a string property: no object, only a name editors can be registered for.
const TClassInfo& TVersionText() {
    // Filled in by hand, as there is no C++ class to give TClassBuilder. The static local makes
    // every call return the same object, so the property and the registration name one type.
    static const TClassInfo info = [] {
        TClassInfo i;
        i.Name = "TVersionText";
        return i;
    }();
    return info;
}

// The order must match the name list given to Enum in TWidget::StaticClass, because values are
// converted by position: mdFancy is 1 and shows as the second name.
enum class TMode { mdPlain, mdFancy };

// One property of each kind that the default editors handle. Doc, Sub and Other are members held
// by value, so their properties hand out addresses inside the widget; Buddy is a plain pointer
// that the widget does not own.
class TWidget : public TComponent {
    VCL_CLASS(TWidget)
public:
    using TComponent::TComponent;
    int Count = 0;
    std::int16_t Shade = 0;
    bool Flag = false;
    TMode Mode = TMode::mdPlain;
    std::string Caption;
    std::string Version = "1.0";
    TDoc Doc;
    TSubDoc Sub;
    TOtherDoc Other;
    TWidget* Buddy = nullptr;
};
// Adds no properties of its own. It inherits Doc from TWidget and serves as the nearer component
// class when registrations for both classes compete.
class TFancyWidget : public TWidget {
    VCL_CLASS(TFancyWidget)
public:
    using TWidget::TWidget;
};

const TClassInfo& TDoc::StaticClass() {
    static const TClassInfo info = TClassBuilder<TDoc>("TDoc", TPersistent::StaticClass()).Build();
    return info;
}
const TClassInfo& TSubDoc::StaticClass() {
    static const TClassInfo info = TClassBuilder<TSubDoc>("TSubDoc", TDoc::StaticClass()).Build();
    return info;
}
const TClassInfo& TOtherDoc::StaticClass() {
    static const TClassInfo info = TClassBuilder<TOtherDoc>("TOtherDoc", TPersistent::StaticClass()).Build();
    return info;
}
const TClassInfo& TWidget::StaticClass() {
    using C = TWidget;
    // Idents and OfType refine the property declared just before them: the name shDark for -1
    // belongs to Shade, and TVersionText is the type of Version but not of Caption. The object
    // properties have a getter only, and the const_cast is needed because getters receive a const
    // widget while editors change the sub-object. Buddy's setter stores null for a component that
    // is no TWidget. The setters for Count and Shade narrow a 64-bit value, so a value out of
    // range has to be refused before it gets to them.
    static const TClassInfo info =
        TClassBuilder<C>("TWidget", TComponent::StaticClass())
            .Creatable()
            .Integer("Count", [](const C& c) { return c.Count; }, [](C& c, std::int64_t v) { c.Count = int(v); }, 0)
            .Integer("Shade", [](const C& c) { return c.Shade; }, [](C& c, std::int64_t v) { c.Shade = std::int16_t(v); }, 0)
            .Idents([](const std::string& id, std::int64_t& v) { return id == "shDark" ? (v = -1, true) : false; },
                    [](std::int64_t v, std::string& id) { return v == -1 ? (id = "shDark", true) : false; })
            .Boolean("Flag", [](const C& c) { return c.Flag; }, [](C& c, bool v) { c.Flag = v; }, false)
            .Enum("Mode", {"mdPlain", "mdFancy"}, [](const C& c) { return int(c.Mode); },
                  [](C& c, std::int64_t v) { c.Mode = TMode(v); }, 0)
            .String("Caption", [](const C& c) { return c.Caption; }, [](C& c, const std::string& v) { c.Caption = v; })
            .String("Version", [](const C& c) { return c.Version; }, [](C& c, const std::string& v) { c.Version = v; })
            .OfType(TVersionText())
            .Object("Doc", TDoc::StaticClass(), [](const C& c) { return const_cast<TDoc*>(&c.Doc); })
            .Object("Sub", TSubDoc::StaticClass(), [](const C& c) { return const_cast<TSubDoc*>(&c.Sub); })
            .Object("Other", TOtherDoc::StaticClass(), [](const C& c) { return const_cast<TOtherDoc*>(&c.Other); })
            .Reference<TComponent>("Buddy", [](const C& c) { return c.Buddy; },
                                   [](C& c, TComponent* v) { c.Buddy = dynamic_cast<TWidget*>(v); })
            .Build();
    return info;
}
const TClassInfo& TFancyWidget::StaticClass() {
    static const TClassInfo info =
        TClassBuilder<TFancyWidget>("TFancyWidget", TWidget::StaticClass()).Creatable().Build();
    return info;
}

// Editors told apart by name; E5 also runs a dialog.
class E1 : public TClassProperty { VCL_PROPERTY_EDITOR(E1, TClassProperty) };
class E2 : public TClassProperty { VCL_PROPERTY_EDITOR(E2, TClassProperty) };
class E3 : public TClassProperty { VCL_PROPERTY_EDITOR(E3, TClassProperty) };
class E4 : public TClassProperty { VCL_PROPERTY_EDITOR(E4, TClassProperty) };
class E5 : public TClassProperty {
    VCL_PROPERTY_EDITOR(E5, TClassProperty)
    TPropertyAttributes GetAttributes() override { return {paDialog, paReadOnly}; }
    void Edit() override {
        // A local object is enough here: SetObjValue copies its contents into the widget's own Doc
        // through Assign, so no pointer to it is left when Edit returns.
        TDoc edited;
        edited.Text = "edited in the dialog";
        SetObjValue(&edited);
    }
};

// Stands in for the form designer and counts notifications, so a test can tell one change from
// none or two.
struct TCountingDesigner : IDesigner {
    int Modifications = 0;
    void Modified() override { ++Modifications; }
};

// Name must be a property of Class or of an ancestor, since the result is dereferenced without a
// check.
const TPropInfo& Prop(const TClassInfo& Class, const char* Name) { return *Class.FindProp(Name); }

// Looks only at registrations. A property without one gives "none" here, although
// CreatePropertyEditor still makes a default editor for it.
std::string EditorFor(const TClassInfo& Class, const char* PropName) {
    const TPropertyEditorClass* e = FindPropertyEditor(Class, Prop(Class, PropName));
    return e ? e->Name : "none";
}

// Registrations of this program's own classes stay until withdrawn: each test starts empty.
struct Design : ::testing::Test {
    void SetUp() override { WithdrawDesignRegistrations(::GetModuleHandleA(nullptr)); }
    // Runs also when an ASSERT ends the test body early, so nothing registered here is left for
    // the tests that follow. The null module name means the program itself, the module these
    // registrations belong to.
    void TearDown() override { WithdrawDesignRegistrations(::GetModuleHandleA(nullptr)); }
    TWidget Widget{nullptr};
    TCountingDesigner Designer;
    // Looks up registrations at the time of the call, so a test must register its editor before it
    // asks for one. The editor works on the fixture's Widget and reports to its Designer.
    std::unique_ptr<TPropertyEditor> EditorOf(const char* Name) {
        return CreatePropertyEditor(&Designer, {&Widget}, Prop(TWidget::StaticClass(), Name));
    }
};

// The criteria rank in this order: a property name, then a component class, then the nearness of
// the property type, and last the later registration. In the third row E3, given for TWidget,
// takes Sub from E2 although E2's type is nearer; in the last row E2 wins Sub back by name,
// although TPersistent is the farthest type.
TEST_F(Design, TheMostSpecificRegistrationWinsAndTheLaterOneATie) {
    const TClassInfo& W = TWidget::StaticClass();
    const TClassInfo& F = TFancyWidget::StaticClass();
    struct TStep {
        const TClassInfo* Type;
        const TClassInfo* Component;
        const char* Name;
        const TPropertyEditorClass* Editor;
        // Then the editor of: Doc of TWidget, Sub of TWidget, Doc of TFancyWidget.
        const char* Doc;
        const char* Sub;
        const char* FancyDoc;
    } steps[] = {
        {&TDoc::StaticClass(), nullptr, "", &E1::EditorClass(), "E1", "E1", "E1"},        // derived types too
        {&TSubDoc::StaticClass(), nullptr, "", &E2::EditorClass(), "E1", "E2", "E1"},     // nearer type
        {&TDoc::StaticClass(), &W, "", &E3::EditorClass(), "E3", "E3", "E3"},             // a class before any
        {&TDoc::StaticClass(), &F, "", &E4::EditorClass(), "E3", "E3", "E4"},             // nearer class
        {&TDoc::StaticClass(), nullptr, "doc", &E5::EditorClass(), "E5", "E3", "E5"},     // a name before any
        {&TDoc::StaticClass(), nullptr, "Doc", &E1::EditorClass(), "E1", "E3", "E1"},     // the later of equals
        {&TPersistent::StaticClass(), nullptr, "Sub", &E2::EditorClass(), "E1", "E2", "E1"},
    };
    EXPECT_EQ(EditorFor(W, "Doc"), "none");
    // The rows add up: each expectation holds for all registrations made so far, so moving a row
    // changes the results after it. The trace shows the number of registrations, which equals the
    // row's position.
    for (const TStep& s : steps) {
        RegisterPropertyEditor(*s.Type, s.Component, s.Name, *s.Editor);
        SCOPED_TRACE(PropertyEditorRegistrations().size());
        EXPECT_EQ(EditorFor(W, "Doc"), s.Doc);
        EXPECT_EQ(EditorFor(W, "Sub"), s.Sub);
        EXPECT_EQ(EditorFor(F, "Doc"), s.FancyDoc);
        // Holds after the last row too: TPersistent covers TOtherDoc, but that registration is for
        // the name Sub.
        EXPECT_EQ(EditorFor(W, "Other"), "none") << "an unrelated type";
        EXPECT_EQ(EditorFor(W, "Caption"), "none") << "not class-typed";
    }
    // Rows five and six differ only in the letter case of the name and in the editor, and both are
    // kept.
    EXPECT_EQ(PropertyEditorRegistrations().size(), std::size(steps));
    // A registration made again (a package registered twice) changes nothing: it does not become
    // the later of two equals.
    RegisterPropertyEditor(TDoc::StaticClass(), nullptr, "doc", E5::EditorClass());
    // Had the repeated registration been added at the end, E5 would win the tie and Doc would
    // change back to it.
    EXPECT_EQ(EditorFor(W, "Doc"), "E1");
    EXPECT_EQ(PropertyEditorRegistrations().size(), std::size(steps));
    EXPECT_EQ(EditorFor(W, "Version"), "none");
    RegisterPropertyEditor(TVersionText(), nullptr, "", E2::EditorClass());
    EXPECT_EQ(EditorFor(W, "Version"), "E2") << "a typed string property";
    EXPECT_EQ(EditorFor(W, "Caption"), "none");
    WithdrawDesignRegistrations(::GetModuleHandleA(nullptr));
    EXPECT_TRUE(PropertyEditorRegistrations().empty());
}

TEST_F(Design, DefaultEditorsShowAndSetValuesAsText) {
    // Owns and frees both widgets below. It also gives them a common owner, through which Buddy's
    // editor finds components by name.
    TWidget owner(nullptr);
    auto* buddy = new TWidget(&owner);
    buddy->SetName("Buddy1");
    auto* self = new TWidget(&owner);
    self->SetName("Self1");
    struct TCase {
        const char* Prop;
        const char* Before;
        const char* Set;
        const char* After;
        std::vector<std::string> Values;
    } cases[] = {
        {"Count", "0", "-42", "-42", {}},
        {"Shade", "0", "shDark", "shDark", {}},  // a value with a name shows by its name
        {"Flag", "False", "true", "True", {"False", "True"}},
        {"Mode", "mdPlain", "mdFancy", "mdFancy", {"mdPlain", "mdFancy"}},
        {"Caption", "", "Hello, world", "Hello, world", {}},
        {"Buddy", "", "buddy1", "Buddy1", {"Buddy1", "Self1"}},
    };
    // Each case edits the same widget through a new editor. The names of booleans and components
    // match in any letter case but show in their own spelling: "true" reads back as "True",
    // "buddy1" as "Buddy1".
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Prop);
        auto editor = CreatePropertyEditor(&Designer, {self}, Prop(TWidget::StaticClass(), c.Prop));
        EXPECT_EQ(editor->GetName(), c.Prop);
        EXPECT_EQ(editor->GetComponent(0), self);
        EXPECT_EQ(editor->GetValue(), c.Before);
        EXPECT_EQ(editor->GetValues(), c.Values);
        EXPECT_EQ(editor->GetAttributes().Contains(paValueList), !c.Values.empty());
        // The count runs on over all cases, so each one compares with its own start.
        const int before = Designer.Modifications;
        editor->SetValue(c.Set);
        EXPECT_EQ(editor->GetValue(), c.After);
        EXPECT_EQ(Designer.Modifications, before + 1) << "the form is marked modified";
    }
    EXPECT_EQ(self->Buddy, buddy);

    // The numbers test the limits: 5000000000 fits 64 bits but not Count's int, the twenty-digit
    // one does not fit even 64 bits, and 40000 exceeds Shade's 32767; a bare cast would store it
    // as -25536.
    const char* invalid[][2] = {{"Count", "12x"}, {"Count", ""}, {"Count", "5000000000"}, {"Shade", "40000"},
                                {"Count", "99999999999999999999"}, {"Shade", "shLight"}, {"Flag", "Maybe"}, {"Mode", "mdNone"}, {"Buddy", "Nobody"}};
    for (auto [prop, text] : invalid) {
        SCOPED_TRACE(prop);
        auto editor = CreatePropertyEditor(&Designer, {self}, Prop(TWidget::StaticClass(), prop));
        // The valid cases above have already run, so this is a changed value such as -42 for
        // Count, and a reset to the default would be noticed.
        const std::string before = editor->GetValue();
        const int modifications = Designer.Modifications;
        EXPECT_THROW(editor->SetValue(text), EPropertyError);
        EXPECT_EQ(editor->GetValue(), before);
        EXPECT_EQ(Designer.Modifications, modifications) << "nothing changed, nothing reported";
    }
    // The editor was made for one component, so 0 is the only valid index.
    EXPECT_THROW(CreatePropertyEditor(&Designer, {self}, Prop(TWidget::StaticClass(), "Count"))->GetComponent(1), EListError);
}

TEST_F(Design, ClassPropertiesAndADialogEditor) {
    auto plain = EditorOf("Doc");
    EXPECT_NE(dynamic_cast<TClassProperty*>(plain.get()), nullptr);
    EXPECT_EQ(plain->GetValue(), "(TDoc)");
    EXPECT_TRUE(plain->GetAttributes().Contains(paSubProperties));
    EXPECT_FALSE(plain->GetAttributes().Contains(paDialog));
    // The ordinal value of a class property is the address of the object, here the widget's own
    // member.
    EXPECT_EQ(plain->GetOrdValue(), reinterpret_cast<std::intptr_t>(&Widget.Doc));
    TDoc source;
    source.Text = "assigned";
    // Passes the address of another object, yet Widget.Doc stays where it is and only its text
    // changes, with one notification.
    plain->SetOrdValue(reinterpret_cast<std::intptr_t>(&source));
    EXPECT_EQ(Widget.Doc.Text, "assigned") << "an owned sub-object takes the value's contents";
    EXPECT_EQ(Designer.Modifications, 1);

    RegisterPropertyEditor(TDoc::StaticClass(), nullptr, "", E5::EditorClass());
    // A new editor is needed to see the registration; the one in plain was made before it.
    auto dialog = EditorOf("Doc");
    ASSERT_NE(dynamic_cast<E5*>(dialog.get()), nullptr);
    EXPECT_TRUE(dialog->GetAttributes().Contains(paDialog));
    dialog->Edit();
    EXPECT_EQ(Widget.Doc.Text, "edited in the dialog");
    EXPECT_EQ(Designer.Modifications, 2);
    EXPECT_EQ(dynamic_cast<E5*>(EditorOf("Sub").get()) != nullptr, true) << "a TSubDoc is a TDoc";
}

TEST_F(Design, PaletteKeepsPagesAndClassesInRegistrationOrder) {
    RegisterComponents("Second", {&TWidget::StaticClass()});
    RegisterComponents("First", {&TFancyWidget::StaticClass()});
    RegisterComponents("Second", {&TFancyWidget::StaticClass()});
    RegisterComponents("Second", {&TWidget::StaticClass(), &TFancyWidget::StaticClass()});  // again: no change
    // Pages come in the order of their first registration, not by name, so "Second" leads. The
    // third call adds to that existing page, and the fourth finds both classes there and adds no
    // duplicates.
    std::vector<TPalettePage> pages = PalettePages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].Name, "Second");
    EXPECT_EQ(pages[0].Classes, (std::vector<const TClassInfo*>{&TWidget::StaticClass(), &TFancyWidget::StaticClass()}));
    EXPECT_EQ(pages[1].Name, "First");
    // TDoc descends from TPersistent but not from TComponent, so it cannot go on a page. The next
    // call fails for its empty page name, with a class that is valid.
    EXPECT_THROW(RegisterComponents("Docs", {&TDoc::StaticClass()}), EPropertyError) << "no component class";
    EXPECT_THROW(RegisterComponents("", {&TWidget::StaticClass()}), EPropertyError);
}

} // namespace
