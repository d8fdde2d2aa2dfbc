// The about box on its real dialog, and its property editor.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "Driving.h"
#include "design/ZolvaAbout.h"
#include "vcl/win/StdCtrls.h"

namespace {

using TAboutPtr = std::unique_ptr<TZolvaAboutDialog>;

// Stands in for ShellExecuteA and records what it was asked to open, so a click on a link starts
// no browser and the test can read the arguments. The hook captures this, so the object has to
// stay where it was built.
struct TShellCalls {
    struct TCall {
        HWND Owner;
        std::string Operation, File;
        bool NoParameters, NoDirectory;
        INT Show;
    };
    // Declared before Call, so the vector is built before the hook that fills it and destroyed
    // after it.
    std::vector<TCall> Calls;
    win::TScopedCall<HINSTANCE(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT)> Call{
        win::Calls().ShellExecuteA, [this](HWND w, LPCSTR op, LPCSTR file, LPCSTR params, LPCSTR dir, INT show) {
            // A std::string can't be built from a null pointer, so a null operation or file is
            // kept as empty text. For the parameters and the directory, just whether they were
            // null is kept.
            Calls.push_back({w, op ? op : "", file ? file : "", params == nullptr, dir == nullptr, show});
            // ShellExecute reports success with a value above 32, so 42 tells the dialog that the
            // address was opened.
            return reinterpret_cast<HINSTANCE>(42);
        }};
};

// A component publishing an About property, as a derived tray component would.
class TWithAbout : public TComponent {
    VCL_CLASS(TWithAbout)
public:
    using TComponent::TComponent;
};
const TClassInfo& TWithAbout::StaticClass() {
    // Built once, on the first call. The getter returns null, which gives the property editor test
    // a property with no object behind it.
    static const TClassInfo info =
        TClassBuilder<TWithAbout>("TWithAbout", TComponent::StaticClass())
            .Object("About", TZolvaAbout::StaticClass(), [](const TWithAbout&) -> TPersistent* { return nullptr; })
            .Build();
    return info;
}

} // namespace

TEST(AboutDialog, ThePlaceholdersAreFilledIn) {
    TAboutPtr d(New<TZolvaAboutDialog>(nullptr));
    EXPECT_EQ(d->Caption(), "About Lumivor 1.3");
    EXPECT_EQ(d->lVersion->Caption(), "Version 1.3");
    EXPECT_EQ(d->lComponentName->Caption(), "Lumivor");
    EXPECT_EQ(d->lZolva->Caption(), "Zolva");
    const std::string description = d->lDescription->Caption();
    EXPECT_EQ(description.find('%'), std::string::npos) << description;
    EXPECT_NE(description.find("Lumivor keeps"), std::string::npos) << description;
    EXPECT_EQ(d->lComponentHomepage->Caption(), ZolvaAbout::ComponentHomepage);
    EXPECT_EQ(d->lZolvaHomepage->Caption(), "https://zolva.example.org/");
    EXPECT_EQ(d->lZolvaHomepage->Hint(), "Zolva Homepage");
    EXPECT_EQ(d->ClientWidth(), 333);
    EXPECT_EQ(d->ClientHeight(), 355);
    EXPECT_TRUE(d->bOK->Default());
    EXPECT_EQ(d->bOK->ModalResult(), mrOk);
    for (TLabel* link : {d->lComponentHomepage, d->lZolvaHomepage}) {
        EXPECT_EQ(link->Cursor(), crHandPoint);
        // With accelerators on, a label would take an & in an address as the mark of a shortcut
        // letter and not show it.
        EXPECT_FALSE(link->ShowAccelChar());
        EXPECT_EQ(link->Font()->Color(), clBlue);
        EXPECT_TRUE(link->Font()->Style().Contains(fsUnderline));
    }
}

TEST(AboutDialog, ControlsStandWhereTheLayoutPutsThem) {
    TAboutPtr d(New<TZolvaAboutDialog>(nullptr));
    struct {
        TControl* Control;
        int Left, Top, Width, Height;  // -1: sized to its text, whose height the font gives
    } places[] = {{d->lDescription, 12, 84, 309, 205}, {d->lZolva, 12, 12, -1, -1},
                  {d->lComponentName, 24, 20, -1, -1}, {d->lVersion, 12, 56, -1, -1},
                  {d->bOK, 248, 320, 75, 25}};
    for (auto& p : places) {
        SCOPED_TRACE(p.Control->Name());
        EXPECT_EQ(p.Control->Parent(), d.get());
        EXPECT_EQ(p.Control->Left(), p.Left);
        EXPECT_EQ(p.Control->Top(), p.Top);
        if (p.Width >= 0) {
            EXPECT_EQ(p.Control->Width(), p.Width);
        }
        if (p.Height >= 0) {
            EXPECT_EQ(p.Control->Height(), p.Height);
        }
        // The canvas may hold another font, so the label's own is assigned before measuring. bOK
        // is no label and lDescription doesn't size itself, so both skip this.
        if (auto* label = dynamic_cast<TLabel*>(p.Control); label && label->AutoSize()) {
            TCanvas* canvas = label->Canvas();
            canvas->Font()->Assign(label->Font());
            EXPECT_EQ(label->Height(), canvas->TextHeight(label->Caption())) << "one line in its own font";
        }
    }
    // The right-aligned links keep their right edge where the layout puts it.
    for (TLabel* link : {d->lComponentHomepage, d->lZolvaHomepage}) EXPECT_EQ(link->Left() + link->Width(), 311);
    EXPECT_EQ(d->lZolvaHomepage->Top(), 280);
    EXPECT_EQ(d->lComponentHomepage->Top(), 296);
    EXPECT_TRUE(d->lDescription->WordWrap());
    EXPECT_FALSE(d->lDescription->AutoSize());
    EXPECT_EQ(d->lComponentName->Font()->Name(), "Arial");
    // A negative height is that of the characters without the internal leading: at 96 dots per
    // inch, 27 pixels come to 27 * 72 / 96 = 20.25, about 20 points.
    EXPECT_EQ(d->lComponentName->Font()->Height(), -27);
    EXPECT_TRUE(d->lComponentName->Font()->Style().Contains(fsBold));
    EXPECT_TRUE(d->lComponentName->Transparent());
    EXPECT_EQ(d->BorderStyle(), bsDialog);
    EXPECT_EQ(d->BorderIcons(), TBorderIcons{biSystemMenu});
    EXPECT_EQ(d->Position(), poScreenCenter);
    EXPECT_EQ(d->Font()->Name(), "MS Sans Serif");
    EXPECT_EQ(d->Font()->Height(), -11);
}

TEST(AboutDialog, EitherLinkOpensTheMakersAddressAndTheDialogStaysOpen) {
    TAboutPtr d(New<TZolvaAboutDialog>(nullptr));
    d->Show();
    Application->ProcessMessages();
    TShellCalls shell;
    for (TLabel* link : {d->lZolvaHomepage, d->lComponentHomepage}) {
        SCOPED_TRACE(link->Name());
        TMouse().Click(*link, link->Width() / 2, link->Height() / 2);
        // This stops the test on failure, since the lines below read Calls[0]. The list is cleared
        // after each link, so one click has to give exactly one call.
        ASSERT_EQ(shell.Calls.size(), 1u);
        // Both links are expected to open the address in lZolvaHomepage, even when
        // lComponentHomepage was the one clicked.
        EXPECT_EQ(shell.Calls[0].File, d->lZolvaHomepage->Caption());
        EXPECT_EQ(shell.Calls[0].Operation, "open");
        EXPECT_EQ(shell.Calls[0].Show, SW_SHOWNORMAL);
        EXPECT_EQ(shell.Calls[0].Owner, Application->Handle());
        EXPECT_TRUE(shell.Calls[0].NoParameters && shell.Calls[0].NoDirectory);
        EXPECT_TRUE(d->Showing());
        shell.Calls.clear();
    }
}

TEST(AboutProperty, ShowsTheVersionAndOpensTheBoxUntilEnter) {
    TWithAbout component(nullptr);
    TZolvaAboutProperty editor(nullptr, {&component}, *component.ClassType().FindProp("About"));
    EXPECT_EQ(editor.GetValue(), "Version 1.3") << "for a null value too";
    EXPECT_EQ(editor.GetAttributes(), TPropertyAttributes{paDialog});

    std::string caption;
    // Edit doesn't return until the box closes, so the Enter key is queued beforehand and sent
    // while the box is open.
    PostCall([&] {
        auto* d = dynamic_cast<TZolvaAboutDialog*>(Screen->ActiveForm());
        if (!d) return ADD_FAILURE() << "no about box is active";
        // Copied while the box is open, because the form is gone once Edit returns.
        caption = d->Caption();
        ::SendMessageA(::GetFocus(), WM_KEYDOWN, VK_RETURN, 0);
    });
    editor.Edit();
    EXPECT_EQ(caption, "About Lumivor 1.3");
    EXPECT_EQ(Screen->FormCount(), 0) << "the dialog is freed";
}
