// The keyboard in forms: Tab and Shift+Tab along the tab order, accelerators with Alt or alone,
// Enter and Esc, the focus a modal form starts with and gets back, and the focus a panel shows.
// Keys are posted to the window with the focus and pass through the application's message loop.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ControlFixtures.h"
#include "Keys.h"
#include "vcl/win/Buttons.h"
#include "vcl/win/ComCtrls.h"
#include "vcl/win/EditCtrls.h"
#include "vcl/win/ExtCtrls.h"
#include "vcl/win/Forms.h"
#include "vcl/win/StdCtrls.h"
#include "vcl/win/WinApi.h"

namespace {

// The layout sets up the cases below. Cancel has TabOrder 0 and OK 1, against their order in the
// text; bHidden, bOff and the button on the disabled pOff each have an accelerator that must do
// nothing. In 'a&&b &Name' the doubled ampersand is plain text and N is the accelerator. lLast is
// the last control, so its accelerator has to wrap round to find a control to focus.
const char* const KeyFormText = R"(object KeyForm: TKeyForm
  Left = 10
  Top = 10
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Keys'
  ClientHeight = 230
  ClientWidth = 300
  object tbTools: TToolBar
    Left = 0
    Top = 0
    Width = 300
    Height = 30
    object bLoad: TSpeedButton
      Left = 4
      Top = 2
      Width = 60
      Height = 24
      Caption = '&Load'
      OnClick = bLoadClick
    end
    object bDelete: TSpeedButton
      Left = 64
      Top = 2
      Width = 60
      Height = 24
      Caption = '&Delete'
      Enabled = False
      OnClick = bDeleteClick
    end
  end
  object pStrip: TPanel
    Left = 0
    Top = 30
    Width = 300
    Height = 50
    BevelInner = bvLowered
    BevelOuter = bvNone
    TabStop = True
    object pSlot: TPanel
      Left = 10
      Top = 10
      Width = 30
      Height = 30
    end
  end
  object pName: TPanel
    Left = 0
    Top = 80
    Width = 300
    Height = 30
    BevelOuter = bvNone
    object lName: TLabel
      Left = 8
      Top = 8
      Caption = 'a&&b &Name'
    end
  end
  object pButtons: TPanel
    Left = 0
    Top = 110
    Width = 300
    Height = 40
    BevelOuter = bvNone
    object bOk: TButton
      Left = 8
      Top = 8
      Width = 60
      Height = 25
      Caption = 'OK'
      Default = True
      ModalResult = 1
      TabOrder = 1
    end
    object bCancel: TButton
      Left = 72
      Top = 8
      Width = 60
      Height = 25
      Cancel = True
      Caption = 'Cancel'
      ModalResult = 2
      TabOrder = 0
    end
    object bApply: TButton
      Left = 136
      Top = 8
      Width = 60
      Height = 25
      Caption = '&Apply'
      TabOrder = 2
      OnClick = bApplyClick
    end
    object bHidden: TButton
      Left = 200
      Top = 8
      Width = 40
      Height = 25
      Caption = '&Hidden'
      TabOrder = 3
      Visible = False
      OnClick = bApplyClick
    end
    object bOff: TButton
      Left = 244
      Top = 8
      Width = 40
      Height = 25
      Caption = '&Off'
      Enabled = False
      TabOrder = 4
      OnClick = bApplyClick
    end
  end
  object pOff: TPanel
    Left = 0
    Top = 150
    Width = 300
    Height = 40
    Enabled = False
    object bInside: TButton
      Left = 8
      Top = 8
      Width = 60
      Height = 25
      Caption = '&Inside'
      OnClick = bApplyClick
    end
  end
  object lLink: TLabel
    Left = 100
    Top = 200
    Caption = '&x.example.org'
    ShowAccelChar = False
  end
  object lLast: TLabel
    Left = 8
    Top = 200
    Caption = 'Las&t'
  end
end
)";

// Logs its clicks in Events, in order, so that a test can compare the whole list. The form text
// names the handlers as strings, which are looked up in the table that StaticClass builds.
class TKeyForm : public TForm {
    VCL_CLASS(TKeyForm)
public:
    using TForm::TForm;
    std::vector<std::string> Events;
    // Set by ShowKeyForm and owned by the form, which frees it.
    TEdit* Edit = nullptr;

    void bLoadClick(TObject*) { Events.push_back("load"); }
    void bDeleteClick(TObject*) { Events.push_back("delete"); }
    // Four buttons share this handler, so the sender's name goes into the log and a click on the
    // hidden, disabled or enclosed button could be told from one on bApply.
    void bApplyClick(TObject* Sender) { Events.push_back("click " + static_cast<TComponent*>(Sender)->Name()); }
    template <class T> T* Find(const std::string& Name) {
        auto* c = dynamic_cast<T*>(FindComponent(Name));
        // A missing name and a control of another type both throw, so callers can use the result
        // without a null check.
        if (!c) throw EComponentError("no " + Name);
        return c;
    }
};

const TClassInfo& TKeyForm::StaticClass() {
    using C = TKeyForm;
    // Built once, on the first call. Each handler name has to match the OnClick text in
    // KeyFormText, or reading the form could not connect the two.
    static const TClassInfo info = TClassBuilder<C>("TKeyForm", TForm::StaticClass())
                                       .Creatable()
                                       .Handler<TNotifyEvent, &C::bLoadClick>("bLoadClick")
                                       .Handler<TNotifyEvent, &C::bDeleteClick>("bDeleteClick")
                                       .Handler<TNotifyEvent, &C::bApplyClick>("bApplyClick")
                                       .Build();
    return info;
}

// The form, shown, with an edit box after the label lName (made in code: no form file holds one).
std::unique_ptr<TKeyForm> ShowKeyForm() {
    std::unique_ptr<TKeyForm> form(New<TKeyForm>(nullptr));
    ReadTextForm(KeyFormText, form.get());
    // The edit box can be made only after the text has been read, because its parent pName comes
    // from there. On that panel it falls between pStrip and the buttons in the tab order, and
    // directly after lName, whose accelerator looks for the next control.
    form->Edit = new TEdit(form.get());
    form->Edit->SetName("eName");
    form->Edit->SetBounds(60, 4, 120, 21);
    form->Edit->SetParent(form->Find<TPanel>("pName"));
    form->Show();
    // Handles the messages that showing the form has queued, so that a test starts from a settled
    // window.
    Application->ProcessMessages();
    return form;
}

// The name of the control of Form that has the focus, "" for none, "(form)" for the form itself.
std::string FocusName(TCustomForm& Form) {
    // Asked first, because the form's own window may have the focus while no control on it does.
    if (::GetFocus() == Form.Handle()) return "(form)";
    TWinControl* c = Form.FocusedControl();
    return c ? c->Name() : "";
}

// Makes Shift read as held for as long as the object lives. GetKeyState reports a key that is down
// in its high bit, hence 0x8000; other keys still get their real state.
struct TShiftDown {
    win::TScopedCall<SHORT(int)> Call{win::Calls().GetKeyState, [](int Key) -> SHORT {
        return Key == VK_SHIFT ? SHORT(0x8000) : win::RealCalls().GetKeyState(Key);
    }};
};

} // namespace

TEST(Keyboard, TabAndShiftTabFollowTheTabOrderAcrossPanelsAndSkipWhatTakesNoFocus) {
    auto form = ShowKeyForm();
    // Starting on the form itself makes the first Tab land on the first stop, pStrip.
    ASSERT_TRUE(FocusOn(*form));
    // TabOrder puts Cancel before OK; the hidden and disabled buttons and the button on a disabled
    // panel are passed over; the strip panel is a stop of its own; the order wraps around.
    const std::vector<std::string> forward = {"pStrip", "eName", "bCancel", "bOk", "bApply", "pStrip"};
    std::vector<std::string> seen;
    // Six presses for five stops: the sixth shows the wrap and leaves the focus on pStrip for the
    // way back.
    for (std::size_t i = 0; i < forward.size(); ++i) {
        PressKey(VK_TAB);
        seen.push_back(FocusName(*form));
    }
    EXPECT_EQ(seen, forward);
    // A set UISF_HIDEFOCUS bit means the focus is hidden, so the bit has to be clear here.
    EXPECT_FALSE(win::SendMessageA(form->Handle(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS)
        << "once Tab was pressed the form shows where the focus is";

    // Shift counts as down from here to the end of the test. The focus is on pStrip, so the first
    // step back wraps to bApply and the fifth returns to pStrip.
    TShiftDown shift;
    const std::vector<std::string> backward = {"bApply", "bOk", "bCancel", "eName", "pStrip"};
    seen.clear();
    for (std::size_t i = 0; i < backward.size(); ++i) {
        PressKey(VK_TAB);
        seen.push_back(FocusName(*form));
    }
    EXPECT_EQ(seen, backward);
    EXPECT_TRUE(form->Events.empty()) << "Tab clicks nothing";
}

TEST(Keyboard, AcceleratorsClickButtonsAndSpeedButtonsAndLabelsFocusTheControlAfterThem) {
    // One row: the control focused first, the keys sent, then the exact click log, focus and edit
    // text expected. An empty log means that nothing may be clicked.
    struct Case {
        const char* What;
        const char* Focus;
        std::function<void()> Keys;
        std::vector<std::string> Events;
        const char* FocusAfter;
        const char* EditText;
    };
    // PressKey takes a key code, so 'L' without Shift types a small l, while TypeChar takes the
    // character itself. Ctrl+A arrives as character 1, which must not count as the letter A
    // although bApply has that accelerator.
    const Case cases[] = {
        {"Alt+L from the edit box clicks the speed button", "eName", [] { PressAltKey('L'); }, {"load"}, "eName", ""},
        {"L alone from a button clicks it too", "bOk", [] { PressKey('L'); }, {"load"}, "bOk", ""},
        {"l in the edit box is typed, not an accelerator", "eName", [] { PressKey('L'); }, {}, "eName", "l"},
        {"a capital letter is the same accelerator", "pStrip", [] { TypeChar('A'); }, {"click bApply"}, "pStrip", ""},
        {"Alt+A clicks the button", "eName", [] { PressAltKey('A'); }, {"click bApply"}, "eName", ""},
        {"a disabled speed button", "pStrip", [] { PressKey('D'); }, {}, "pStrip", ""},
        {"hidden, disabled and disabled-parent buttons", "pStrip",
         [] { PressAltKey('H'); PressAltKey('O'); PressAltKey('I'); }, {}, "pStrip", ""},
        {"a label's accelerator focuses the edit box after it", "bOk", [] { PressAltKey('N'); }, {}, "eName", ""},
        {"&& shows an ampersand and is no accelerator", "bOk", [] { PressAltKey('B'); }, {}, "bOk", ""},
        {"a label that shows its ampersands has none", "bOk", [] { PressAltKey('X'); }, {}, "bOk", ""},
        {"the last label wraps to the first tab stop", "bApply", [] { PressAltKey('T'); }, {}, "pStrip", ""},
        {"Ctrl with a letter is no accelerator", "pStrip", [] { TypeChar('\x01'); }, {}, "pStrip", ""},
    };
    auto form = ShowKeyForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The rows share one form, so the log and the text are emptied each time; otherwise the
        // "l" typed by the third row would show up in those after it.
        form->Events.clear();
        form->Edit->SetText("");
        // Keys go to the window with the focus, so a row means nothing if the focus could not be
        // set.
        ASSERT_TRUE(FocusOn(*form->Find<TWinControl>(c.Focus)));
        c.Keys();
        EXPECT_EQ(form->Events, c.Events);
        EXPECT_EQ(FocusName(*form), c.FocusAfter);
        EXPECT_EQ(form->Edit->GetText(), c.EditText);
        EXPECT_TRUE(form->Showing()) << "no accelerator here closes the form";
    }
}

TEST(Keyboard, EnterAndEscOnAModalFormAndTheFocusItStartsWith) {
    struct Case {
        const char* What;
        const char* Focus;  // null: where the form put it
        WORD Key;
        TModalResult Result;
    };
    // The expected results come from the buttons' ModalResult values, 1 for OK and 2 for Cancel.
    // In the third row Enter gives mrCancel although OK is the default button, because a focused
    // button takes Enter for itself.
    const Case cases[] = {
        {"Enter on the first tab stop clicks the default button", nullptr, VK_RETURN, mrOk},
        {"Esc clicks the cancel button", nullptr, VK_ESCAPE, mrCancel},
        {"Enter on the focused Cancel clicks it", "bCancel", VK_RETURN, mrCancel},
        {"Enter in the edit box clicks the default button", "eName", VK_RETURN, mrOk},
    };
    auto form = ShowKeyForm();
    // ShowKeyForm leaves the form visible, and it has to be hidden before it can be shown modally.
    form->Hide();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::string first;
        TKeyForm* f = form.get();
        // Queued before the modal run and carried out inside it. The starting focus is noted
        // before anything moves it, and the key then sets the modal result that ends the loop.
        PostCall([&, f] {
            first = FocusName(*f);
            if (c.Focus) {
                EXPECT_TRUE(FocusOn(*f->Find<TWinControl>(c.Focus)));
            }
            PressKey(c.Key);
        });
        EXPECT_EQ(ShowModalWithin(*form), c.Result);
        // The same form is shown four times, so this also checks that a run does not start where
        // the one before it left the focus, such as on bCancel after the third row.
        EXPECT_EQ(first, "pStrip") << "a modal form starts on its first tab stop";
    }
}

TEST(Keyboard, EscClosesAModalFormWithoutACancelButtonAndNothingElse) {
    // A form with a default button but none marked Cancel, so Esc has no button to click and must
    // go to the form's own closing.
    auto make = [] {
        auto form = std::make_unique<TForm>(nullptr);
        auto* ok = new TButton(form.get());
        ok->SetName("bOK");
        ok->SetCaption("OK");
        ok->SetDefault(true);
        ok->SetModalResult(mrOk);
        ok->SetParent(form.get());
        return form;
    };
    {
        auto form = make();
        std::string first;
        TForm* f = form.get();
        PostCall([&, f] {
            first = FocusName(*f);
            PressKey(VK_ESCAPE);
        });
        EXPECT_EQ(ShowModalWithin(*form), mrCancel);
        EXPECT_EQ(first, "bOK");
    }
    {
        auto form = make();
        bool asked = false;
        // Refusing the close must put the modal result back to mrNone and keep the loop running.
        // The Enter that follows proves it: it still reaches the default button and ends the run
        // with mrOk.
        form->OnClose = [&](TObject*, TCloseAction& Action) {
            asked = true;
            Action = caNone;  // the form says no: Esc leaves it open
        };
        TForm* f = form.get();
        PostCall([&, f] {
            PressKey(VK_ESCAPE);
            EXPECT_TRUE(asked);
            EXPECT_EQ(f->ModalResult(), mrNone);
            PressKey(VK_RETURN);
        });
        EXPECT_EQ(ShowModalWithin(*form), mrOk);
    }
    {
        auto form = make();  // shown, not modal: a main window does not close on Esc
        form->Show();
        // Gives the form the focus, so that the Esc is posted to it.
        form->SetFocus();
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(::IsWindowVisible(form->Handle()));
    }
}

TEST(Keyboard, AModalFormGetsItsFocusBackWhenItIsActivatedAgain) {
    auto form = ShowKeyForm();
    form->Hide();
    std::string back;
    TKeyForm* f = form.get();
    PostCall([&, f] {
        EXPECT_TRUE(FocusOn(*f->Find<TWinControl>("bApply")));
        TForm other(nullptr);  // a window of its own takes the activation, then goes
        other.Show();
        ::SetActiveWindow(other.Handle());
        // Pumped after each change of activation, so that the focus messages of one are handled
        // before the next begins.
        Application->ProcessMessages();
        ::SetActiveWindow(f->Handle());
        Application->ProcessMessages();
        back = FocusName(*f);
        PressKey(VK_ESCAPE);
    });
    // The result does not matter here; the call runs the loop in which the queued steps take
    // place, and Esc ends it through bCancel.
    ShowModalWithin(*form);
    EXPECT_EQ(back, "bApply");
}

TEST(Keyboard, AnEditBoxThatHearsItsKeysKeepsEnterAndEscFromTheForm) {
    auto form = ShowKeyForm();
    form->Hide();
    std::vector<WORD> heard;
    // The key comes by reference, and setting it to 0 tells the form that it has been used up. It
    // is recorded first, so the list holds the original codes.
    form->Edit->OnKeyDown = [&](TObject*, WORD& Key) {
        heard.push_back(Key);
        if (Key == VK_RETURN || Key == VK_ESCAPE) Key = 0;
    };
    TKeyForm* f = form.get();
    PostCall([&, f] {
        ASSERT_TRUE(FocusOn(*f->Edit));
        PressKey(VK_RETURN);
        PressKey(VK_ESCAPE);
        EXPECT_EQ(f->ModalResult(), mrNone) << "the edit box had them";
        // Tab moves on from eName to bCancel, the next stop, and Enter there ends the run with
        // mrCancel.
        PressKey(VK_TAB);  // Tab is still the form's
        EXPECT_EQ(FocusName(*f), "bCancel");
        PressKey(VK_RETURN);
    });
    EXPECT_EQ(ShowModalWithin(*form), mrCancel);
    // Tab is not in the list because the form takes it before the edit box's handler is asked, and
    // the last Enter went to bCancel.
    EXPECT_EQ(heard, (std::vector<WORD>{VK_RETURN, VK_ESCAPE}));
}

TEST(Keyboard, AnAcceleratorWhoseClickFailsIsReportedAndTheLoopGoesOn) {
    auto form = ShowKeyForm();
    TReportedErrors errors;
    // Replaces the handler that the form text connected, so this click logs nothing in Events.
    form->Find<TButton>("bApply")->OnClick = [](TObject*) { throw std::runtime_error("apply failed"); };
    ASSERT_TRUE(FocusOn(*form->Find<TWinControl>("pStrip")));
    PressAltKey('A');
    ASSERT_EQ(errors.Reports.size(), 1u);
    EXPECT_EQ(errors.Reports[0].Message, "apply failed");
    // A second accelerator after the failure shows that keys are still handled; its "load" is the
    // one entry in the log.
    PressAltKey('L');
    EXPECT_EQ(form->Events, std::vector<std::string>{"load"});
}

TEST(Keyboard, APanelThatHoldsTheFocusShowsItAndAPressInsideGivesItTheFocus) {
    auto form = ShowKeyForm();
    auto* strip = form->Find<TPanel>("pStrip");
    auto* slot = form->Find<TPanel>("pSlot");
    // The dotted frame runs 3 pixels inside the strip's edge, along its top.
    auto marked = [&] {
        int dots = 0;
        for (int x = 3; x < strip->Width() - 3; ++x)
            if (WindowPixel(strip->Handle(), x, 3) != COLORREF(ColorToRGB(strip->Color()))) ++dots;
        return dots;
    };
    ASSERT_TRUE(FocusOn(*form->Find<TWinControl>("bOk")));
    // Turns the focus cues on first, so that a count of 0 means the strip lacks the focus and not
    // that its frame is hidden.
    win::SendMessageA(form->Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    EXPECT_EQ(marked(), 0) << "no focus, no frame";

    ::SendMessageA(slot->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageA(slot->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    // pSlot is no tab stop, so the press passes the focus up to the panel that holds it.
    EXPECT_EQ(FocusName(*form), "pStrip") << "a press on a slot gives the strip the keyboard";
    // The limit is 294 / 3 = 98. A line with every second pixel set gives about 147, while a few
    // stray pixels stay far below.
    EXPECT_GT(marked(), (strip->Width() - 6) / 3) << "a dotted line along the top";

    // What Windows sends a window while its dialog hides the focus until a key is pressed.
    // Windows hides focus cues until a key is pressed; Wine always shows them, so the strip is
    // told so through the call table.
    win::TScopedCall<LRESULT(HWND, UINT, WPARAM, LPARAM)> hidden{
        win::Calls().SendMessageA, [&](HWND Wnd, UINT Msg, WPARAM W, LPARAM L) -> LRESULT {
            // The changed answer is for this one question to the strip; other messages and windows
            // get the real call.
            if (Wnd == strip->Handle() && Msg == WM_QUERYUISTATE) return UISF_HIDEFOCUS;
            return win::RealCalls().SendMessageA(Wnd, Msg, W, L);
        }};
    // The frame is already on the window, and the new answer takes effect only when the strip is
    // painted again.
    strip->Invalidate();
    EXPECT_EQ(marked(), 0) << "hidden while the focus cues are";
}
