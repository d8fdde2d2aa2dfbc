// A tray icon read from a form file: properties in declared order, each with its consequence.
#include <gtest/gtest.h>

#include <algorithm>

#include "package/LumivorPkg.h"
#include "tests/tray/support.h"
#include "vcl/FormText.h"
#include "vcl/Reader.h"
#include "vcl/Writer.h"
#include "vcl/win/Application.h"

namespace {

class TTrayForm : public TComponent {
    VCL_CLASS(TTrayForm)
public:
    using TComponent::TComponent;
    TLumivor* Tray1 = nullptr;
};
const TClassInfo& TTrayForm::StaticClass() {
    static const TClassInfo info = TClassBuilder<TTrayForm>("TTrayForm", TComponent::StaticClass())
        .Creatable()
        .Field<TLumivor, &TTrayForm::Tray1>("Tray1")
        .Build();
    return info;
}

// Writes a form whose one tray icon Arrange has set up, and reads it into a fresh form while the
// shell calls of the reading are recorded.
struct FormFixture : ::testing::Test {
    TLinkedUnits Units{LumivorUnitTable()};  // registers TLumivor for the reader
    std::unique_ptr<TIcon> Red = ColourIcon(0xFFFF0000), Blue = ColourIcon(0xFF0000FF);
    TMemoryStream Form;

    void Write(const std::function<void(TLumivor&)>& Arrange) {
        RegisterClass(TTrayForm::StaticClass());
        TShellRecorder quiet;
        TTrayForm form(nullptr);
        form.SetName("TrayForm");
        auto* tray = new TLumivor(&form);
        tray->SetName("Tray1");
        Arrange(*tray);
        Form.Clear();
        WriteComponentToStream(Form, &form);
        tray->SetAnimated(false);
    }
    std::string Text() {
        Form.SetPosition(0);
        TMemoryStream text;
        ObjectBinaryToText(Form, text);
        return std::string(text.Bytes().begin(), text.Bytes().end());
    }
    std::unique_ptr<TTrayForm> Read(TShellRecorder& Shell) {
        auto form = std::make_unique<TTrayForm>(nullptr);
        Form.SetPosition(0);
        ReadComponentFromStream(Form, form.get());
        return form;
    }
};

using TrayFromForm = FormFixture;

TEST_F(TrayFromForm, StoresOnlyWhatDiffersInDeclaredOrder) {
    Write([&](TLumivor& t) {
        t.SetActive(false);
        t.SetHint("tip");
        t.SetIcon(Red.get());
        t.SetInterval(400);
    });
    std::string text = Text();
    auto at = [&](const char* s) { return text.find(s); };
    EXPECT_LT(at("Active = False"), at("Hint = 'tip'"));
    EXPECT_LT(at("Hint = 'tip'"), at("Icon.Data = {"));
    EXPECT_LT(at("Icon.Data = {"), at("Interval = 400"));
    for (const char* absent : {"Enabled", "HideOnTaskbar", "Animated", "ShowDesign", "Icons.Icons", "PopupMenu",
                               "CloseToTray", "MinimizeToTray"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent << " in\n" << text;
}

TEST_F(TrayFromForm, ShellCallsWhileReadingFollowThePropertyOrder) {
    struct Case {
        const char* What;
        std::function<void(TLumivor&)> Arrange;
        const char* Ops;
        std::function<HICON(TLumivor&)> Shown;  // the icon every ADD and MODIFY must carry
        const char* Tip;
    };
    auto staticIcon = [](TLumivor& t) { return t.Icon()->Handle(); };
    std::vector<Case> cases = {
        // Hint first (nothing to show yet), the icon adds it, Loaded brings it up to date. An icon
        // that is not in the tray is never deleted.
        {"defaults with hint and icon", [&](TLumivor& t) { t.SetHint("tip|long"); t.SetIcon(Red.get()); },
         "ADD MODIFY", staticIcon, "tip"},
        {"Active false", [&](TLumivor& t) { t.SetActive(false); t.SetHint("tip"); t.SetIcon(Red.get()); }, "",
         staticIcon, ""},
        // No static icon: switching the animation on adds the first frame; the empty tip is resent.
        {"animated without a static icon", [&](TLumivor& t) {
             TZolvaIconList l; l.Add(Red.get()); l.Add(Blue.get()); t.SetIconList(&l); t.SetAnimated(true); },
         "ADD MODIFY MODIFY", [](TLumivor& t) { return t.Icons()->Get(0)->Handle(); }, ""},
        {"nothing to show", [](TLumivor&) {}, "", staticIcon, ""},
    };
    for (auto& c : cases) {
        Write(c.Arrange);
        TShellRecorder shell;
        auto form = Read(shell);
        EXPECT_EQ(shell.Ops(), c.Ops) << c.What;
        ASSERT_NE(form->Tray1, nullptr);
        TLumivor& tray = *form->Tray1;
        // Until the first fill the record is all zero; from then on every call names this window's
        // icon, and what is added or modified is the icon and tip read.
        bool filled = false;
        for (const TShellCall& call : shell.Calls) {
            filled = filled || call.Op != NIM_DELETE;
            if (!filled) {
                EXPECT_EQ(call.Data.hWnd, nullptr) << c.What;
                continue;
            }
            EXPECT_EQ(call.Data.hWnd, tray.WindowHandle()) << c.What;
            EXPECT_EQ(call.Data.uCallbackMessage, WM_TRAYNOTIFY) << c.What;
            EXPECT_EQ(call.Data.hIcon, c.Shown(tray)) << c.What;
            EXPECT_STREQ(call.Data.szTip, c.Tip) << c.What;
        }
        tray.SetAnimated(false);
    }
}

TEST_F(TrayFromForm, DetailsOfTheReadComponent) {
    Write([&](TLumivor& t) { t.SetActive(false); t.SetHint("tip"); });
    {
        TShellRecorder shell;
        auto form = Read(shell);
        EXPECT_EQ(shell.Ops(), "");  // inactive: the shell hears nothing of it
    }
    Write([&](TLumivor& t) {
        TZolvaIconList l; l.Add(Red.get()); l.Add(Blue.get()); t.SetIconList(&l); t.SetAnimated(true);
    });
    TShellRecorder shell;
    auto form = Read(shell);
    TLumivor& tray = *form->Tray1;
    EXPECT_TRUE(tray.GetAnimated());
    ASSERT_EQ(tray.Icons()->GetCount(), 2);
    ASSERT_EQ(shell.Calls.at(0).Op, DWORD{NIM_ADD});
    EXPECT_EQ(shell.Calls[0].Data.hIcon, tray.Icons()->Get(0)->Handle());  // the first frame was added
    EXPECT_TRUE(PumpUntil([&] { return tray.FrameIndex() == 1; }));         // and it moves
    tray.SetAnimated(false);
}

// The icon's GUID is stored as its text and read before the icon, so that the icon goes to the shell
// under it from the first add; text that is no GUID is a read error that names the property.
TEST_F(TrayFromForm, TheGuidIsStoredAsTextAndAMalformedOneNamesTheProperty) {
    const std::string guid = "{0F4C2A91-77D3-4E1B-B2A5-9C3E18D0F6A7}";
    Write([&](TLumivor& t) { t.SetGuid(guid); t.SetHint("tip"); t.SetIcon(Red.get()); });
    EXPECT_NE(Text().find("Guid = '" + guid + "'"), std::string::npos) << Text();
    TShellRecorder shell;
    auto form = Read(shell);
    EXPECT_EQ(form->Tray1->Guid(), guid);
    ASSERT_FALSE(shell.Calls.empty());
    for (const TShellCall& call : shell.Calls) {
        EXPECT_NE(call.Data.uFlags & TrayFlagGuid, 0u) << call.Op;
        EXPECT_EQ(call.Data.cbSize, NotifyDataSizeVista) << call.Op;
    }

    Write([](TLumivor&) {});
    EXPECT_EQ(Text().find("Guid"), std::string::npos) << "empty by default, and not stored";
    const std::string text = "object TrayForm: TTrayForm\r\n  object Tray1: TLumivor\r\n"
                             "    Guid = '{0F4C2A91-77D3-4E1B-B2A5-9C3E18D0F6A}'\r\n  end\r\nend\r\n";
    TMemoryStream in;
    in.Write(text.data(), static_cast<int>(text.size()));
    in.SetPosition(0);
    Form.Clear();
    ObjectTextToBinary(in, Form);
    try {
        Read(shell);
        ADD_FAILURE() << "a malformed GUID was read";
    } catch (const EReadError& e) {
        EXPECT_NE(std::string(e.what()).find("Tray1.Guid"), std::string::npos) << e.what();
    }
}

TEST_F(TrayFromForm, HideOnTaskbarKeepsTheMainFormHiddenOnlyWhenRead) {
    Write([&](TLumivor& t) { t.SetHideOnTaskbar(true); });
    Application->SetShowMainForm(true);
    TShellRecorder shell;
    auto form = Read(shell);
    EXPECT_FALSE(Application->ShowMainForm());
    Application->SetShowMainForm(true);
    TLumivor later(nullptr);
    later.SetHideOnTaskbar(true);
    EXPECT_TRUE(Application->ShowMainForm());
}

} // namespace

namespace {

// A form whose tray icon's balloon events go to its methods.
class TBalloonForm : public TComponent {
    VCL_CLASS(TBalloonForm)
public:
    using TComponent::TComponent;
    TLumivor* Tray1 = nullptr;
    std::string Heard;
    void BalloonShown(TObject*) { Heard += "shown "; }
    void BalloonClicked(TObject*) { Heard += "clicked "; }
    void BalloonClosed(TObject*, TBalloonCloseReason Reason) { Heard += "closed " + std::to_string(int(Reason)); }
};
const TClassInfo& TBalloonForm::StaticClass() {
    using C = TBalloonForm;
    static const TClassInfo info = TClassBuilder<C>("TBalloonForm", TComponent::StaticClass())
        .Creatable()
        .Field<TLumivor, &C::Tray1>("Tray1")
        .Handler<TNotifyEvent, &C::BalloonShown>("BalloonShown")
        .Handler<TNotifyEvent, &C::BalloonClicked>("BalloonClicked")
        .Handler<TBalloonCloseEvent, &C::BalloonClosed>("BalloonClosed")
        .Build();
    return info;
}

TEST(TrayFormBalloon, BalloonEventsTheVersion4SwitchAndTheTrayHidingAreReadAndWrittenBack) {
    TLinkedUnits units{LumivorUnitTable()};
    RegisterClass(TBalloonForm::StaticClass());
    TShellRecorder shell;
    const std::string text = "object BalloonForm: TBalloonForm\r\n"
                             "  object Tray1: TLumivor\r\n"
                             "    NotifyVersion4 = True\r\n"
                             "    CloseToTray = True\r\n"
                             "    MinimizeToTray = True\r\n"
                             "    OnBalloonShow = BalloonShown\r\n"
                             "    OnBalloonClick = BalloonClicked\r\n"
                             "    OnBalloonClose = BalloonClosed\r\n"
                             "  end\r\n"
                             "end\r\n";
    TMemoryStream in, binary;
    in.Write(text.data(), static_cast<int>(text.size()));
    in.SetPosition(0);
    ObjectTextToBinary(in, binary);
    binary.SetPosition(0);
    TBalloonForm form(nullptr);
    ReadComponentFromStream(binary, &form);
    ASSERT_TRUE(form.Tray1);
    EXPECT_TRUE(form.Tray1->NotifyVersion4());
    EXPECT_TRUE(form.Tray1->CloseToTray());
    EXPECT_TRUE(form.Tray1->MinimizeToTray());
    form.Tray1->OnBalloonShow(form.Tray1);
    form.Tray1->OnBalloonClick(form.Tray1);
    form.Tray1->OnBalloonClose(form.Tray1, bcrReplaced);
    EXPECT_EQ(form.Heard, "shown clicked closed 2");

    TMemoryStream written, back;
    WriteComponentToStream(written, &form);
    written.SetPosition(0);
    ObjectBinaryToText(written, back);
    EXPECT_EQ(std::string(back.Bytes().begin(), back.Bytes().end()), text);
}

} // namespace
