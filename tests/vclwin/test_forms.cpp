/*
 * Drives real windows on the test's thread and checks what a form does to them and what it reports
 * back. Forms are built with New, which a test needs before it can expect OnCreate to have run.
 * The modal tests queue a call with PostCall first and then block in ShowModalWithin, so the
 * queued call looks at the windows from inside the modal run and ends it. Visibility, enabling,
 * capture and activation are mostly read back from Windows itself rather than from the form.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Pump.h"
#include "vcl/win/Forms.h"

namespace {

// A form whose OnCreate needs a member that only the derived constructor sets.
class TProbeForm : public TForm {
public:
    // The handlers are set in the constructor body, after TForm's own constructor has returned. An
    // OnCreate fired from the base constructor would find no handler, and SeenOnCreate would stay
    // empty.
    explicit TProbeForm(TComponent* AOwner) : TForm(AOwner), Greeting("hello") {
        OnCreate = [this](TObject*) { SeenOnCreate = Greeting; };
        OnDestroy = [this](TObject*) { if (Destroyed) *Destroyed = true; };
    }
    std::string Greeting;
    std::string SeenOnCreate;
    // Borrowed, may be null; when set, the bool must outlive the form, since OnDestroy writes to
    // it.
    bool* Destroyed = nullptr;
};

TEST(TForm, OnCreateRunsOnTheWholeForm) {
    std::unique_ptr<TProbeForm> f(New<TProbeForm>(nullptr));
    EXPECT_EQ(f->SeenOnCreate, "hello");
    // Has to exist before the failing form is made, as OnCreate throws while New is still running.
    TReportedErrors errors;
    struct TFailing : TForm {
        explicit TFailing(TComponent* O) : TForm(O) { OnCreate = [](TObject*) { throw EConvertError("no"); }; }
    };
    std::unique_ptr<TFailing> g(New<TFailing>(nullptr));
    ASSERT_EQ(errors.Reports.size(), 1u) << "an OnCreate error is reported, the form stays";
    EXPECT_EQ(errors.Reports[0].Sender, g.get());
}

TEST(TForm, PropertiesReachTheWindowAndTheClassTable) {
    const TClassInfo* info = FindClass("TForm");
    ASSERT_TRUE(info && info->Create);
    std::unique_ptr<TComponent> c(info->Create(nullptr));
    auto* f = dynamic_cast<TForm*>(c.get());
    ASSERT_TRUE(f);
    f->BeginLoading();
    info->FindProp("Caption")->SetStr(*f, "Demo");
    info->FindProp("Left")->SetOrd(*f, 40);
    info->FindProp("Top")->SetOrd(*f, 30);
    info->FindProp("ClientWidth")->SetOrd(*f, 300);
    info->FindProp("ClientHeight")->SetOrd(*f, 200);
    info->FindProp("Visible")->SetOrd(*f, 1);
    EXPECT_FALSE(::IsWindowVisible(f->Handle())) << "a form being read is shown when reading ends";
    f->Loaded();
    EXPECT_TRUE(::IsWindowVisible(f->Handle()));
    char caption[32] = {};
    ::GetWindowTextA(f->Handle(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Demo");
    // A client rectangle starts at 0,0, so its right and bottom are the width and height; the
    // window rectangle is in screen coordinates.
    RECT client{}, window{};
    ::GetClientRect(f->Handle(), &client);
    ::GetWindowRect(f->Handle(), &window);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);
    EXPECT_EQ(window.left, 40);
    EXPECT_EQ(window.top, 30);
    EXPECT_EQ(info->FindProp("Visible")->Default, 0);
    EXPECT_EQ(info->FindProp("OnCreate")->Kind, TPropKind::Method);
}

TEST(TForm, CloseDoesWhatOnCloseAsks) {
    struct Case { TCloseAction Action; bool Visible; bool Freed; };
    for (Case c : {Case{caNone, true, false}, Case{caHide, false, false}, Case{caFree, false, true}}) {
        bool destroyed = false;
        auto* f = New<TProbeForm>(nullptr);
        f->Destroyed = &destroyed;
        f->OnClose = [&](TObject*, TCloseAction& Action) { Action = c.Action; };
        f->Show();
        // Kept in a local because with caFree the form is gone by the time the window is checked.
        HWND wnd = f->Handle();
        ::SendMessageA(wnd, WM_CLOSE, 0, 0);
        // Freeing may come after WM_CLOSE has returned, so caFree gets up to 10000 to finish; the
        // other two actions expect no destruction and do not wait.
        PumpUntil([&] { return destroyed; }, c.Freed ? 10000 : 0);
        EXPECT_EQ(destroyed, c.Freed) << int(c.Action);
        EXPECT_EQ(::IsWindow(wnd) && ::IsWindowVisible(wnd), c.Visible) << int(c.Action);
        // A caFree form has deleted itself; a second delete would hit freed memory.
        if (!destroyed) delete f;
    }
}

TEST(TForm, ShowModalDisablesTheRestUntilModalResultIsSet) {
    std::unique_ptr<TForm> other(New<TForm>(nullptr));
    std::unique_ptr<TForm> dialog(New<TForm>(nullptr));
    other->Show();
    bool otherDisabled = false, dialogShown = false;
    PostCall([&] {
        otherDisabled = !::IsWindowEnabled(other->Handle());
        dialogShown = ::IsWindowVisible(dialog->Handle());
        dialog->SetModalResult(mrOk);
    });
    EXPECT_EQ(ShowModalWithin(*dialog), mrOk);
    EXPECT_TRUE(otherDisabled);
    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(::IsWindowEnabled(other->Handle()));
    EXPECT_FALSE(::IsWindowVisible(dialog->Handle()));

    // The same dialog runs again, and the mrOk of its first run must not leak into this result.
    PostCall([&] { dialog->Close(); });
    EXPECT_EQ(ShowModalWithin(*dialog), mrCancel) << "closing a modal form cancels it";

    // This form is still visible from its Show above.
    EXPECT_THROW(other->ShowModal(), EInvalidOperation);
}

// The thread's windows told that the program lost the activation (WM_ACTIVATEAPP with FALSE).
struct TDeactivations {
    // Static because the hook procedure gets no object pointer. The count is therefore shared by
    // all instances, and each constructor resets it.
    static int& Count() {
        static int count = 0;
        return count;
    }
    static LRESULT CALLBACK Hook(int Code, WPARAM W, LPARAM L) {
        const auto* msg = reinterpret_cast<const CWPSTRUCT*>(L);
        // Each window told of the loss adds one, so a single loss can count several times; only
        // zero has a clear meaning.
        if (Code == HC_ACTION && msg->message == WM_ACTIVATEAPP && !msg->wParam) ++Count();
        return ::CallNextHookEx(nullptr, Code, W, L);
    }
    HHOOK Hooked = ::SetWindowsHookExA(WH_CALLWNDPROC, Hook, nullptr, ::GetCurrentThreadId());
    TDeactivations() { Count() = 0; }
    ~TDeactivations() { ::UnhookWindowsHookEx(Hooked); }
};

TEST(TForm, AModalFormThatEndsHandsTheActivationBackWithinTheProgram) {
    std::unique_ptr<TForm> other(New<TForm>(nullptr));
    std::unique_ptr<TForm> dialog(New<TForm>(nullptr));
    other->Show();
    // Windows may refuse a foreground request, so it is repeated on every check until it holds.
    ASSERT_TRUE(PumpUntil([&] {
        ::SetForegroundWindow(other->Handle());
        return ::GetForegroundWindow() == other->Handle();
    }, 5000));
    PumpUntil([] { return false; }, 200);  // the activation's late news settle first
    bool dialogActive = false;
    PostCall([&] {
        dialogActive = ::GetForegroundWindow() == dialog->Handle();
        dialog->SetModalResult(mrOk);
    });
    TDeactivations deactivations;
    ASSERT_NE(deactivations.Hooked, nullptr) << "without the hook no loss of the activation is seen";
    EXPECT_EQ(ShowModalWithin(*dialog), mrOk);
    EXPECT_TRUE(dialogActive);
    // Had the dialog hidden while the rest was still disabled, the system would have handed the
    // activation to another program's window, and the program would have to take it back.
    EXPECT_EQ(TDeactivations::Count(), 0) << "the program lost the activation on the way back";
    EXPECT_EQ(::GetActiveWindow(), other->Handle());
    EXPECT_EQ(::GetForegroundWindow(), other->Handle());
}

TEST(TForm, SendCancelModeReleasesCaptureHeldInTheForm) {
    std::unique_ptr<TForm> f(New<TForm>(nullptr));
    f->Show();
    ::SetCapture(f->Handle());
    ASSERT_EQ(::GetCapture(), f->Handle());
    f->SendCancelMode(nullptr);
    EXPECT_EQ(::GetCapture(), nullptr);

    HWND elsewhere = nullptr;
    // The callable captures the variable by reference and so reads the handle assigned after
    // AllocateHWnd returns.
    elsewhere = AllocateHWnd([&](TMessage& m) { m.Result = ::DefWindowProcA(elsewhere, m.Msg, m.WParam, m.LParam); });
    ::SetCapture(elsewhere);
    f->SendCancelMode(nullptr);
    EXPECT_EQ(::GetCapture(), elsewhere) << "a capture outside the form is not the form's to cancel";
    ::ReleaseCapture();
    DeallocateHWnd(elsewhere);
}

TEST(TScreen, ActiveFormIsTheFormWithTheActiveWindow) {
    std::unique_ptr<TForm> a(New<TForm>(nullptr));
    std::unique_ptr<TForm> b(New<TForm>(nullptr));
    a->Show();
    b->Show();
    ::SetActiveWindow(a->Handle());
    EXPECT_EQ(Screen->ActiveForm(), a.get());
    ::SetActiveWindow(b->Handle());
    EXPECT_EQ(Screen->ActiveForm(), b.get());
    // With both forms gone, the screen must not keep pointing at either.
    b.reset();
    a.reset();
    EXPECT_EQ(Screen->ActiveForm(), nullptr);
}

} // namespace
