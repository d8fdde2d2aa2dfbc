#include "vcl/win/Forms.h"

#include "vcl/win/Application.h"
#include "vcl/win/WindowClass.h"


namespace {
// A form freed by its own OnClose (caFree) goes once the message that closed it has returned.
constexpr UINT WM_VCL_RELEASE = WM_USER + 0x101;

const bool Registered = [] {
    RegisterClass(TForm::StaticClass());
    return true;
}();

// Disables the thread's other visible, enabled top-level windows while a form is modal, and gives
// them back on every way out.
class TModalDisabler {
public:
    explicit TModalDisabler(HWND Modal) : FModal(Modal) {
        ::EnumThreadWindows(::GetCurrentThreadId(), &Collect, reinterpret_cast<LPARAM>(this));
        for (HWND w : FDisabled) ::EnableWindow(w, FALSE);
    }
    TModalDisabler(const TModalDisabler&) = delete;
    TModalDisabler& operator=(const TModalDisabler&) = delete;
    ~TModalDisabler() {
        for (auto it = FDisabled.rbegin(); it != FDisabled.rend(); ++it)
            if (::IsWindow(*it)) ::EnableWindow(*it, TRUE);
    }

private:
    static BOOL CALLBACK Collect(HWND Wnd, LPARAM Self) {
        auto* self = reinterpret_cast<TModalDisabler*>(Self);
        if (Wnd != self->FModal && ::IsWindowVisible(Wnd) && ::IsWindowEnabled(Wnd)) self->FDisabled.push_back(Wnd);
        return TRUE;
    }
    HWND FModal;
    std::vector<HWND> FDisabled;
};
} // namespace

const TClassInfo& TCustomForm::StaticClass() {
    using F = TCustomForm;
    static const TClassInfo info = [] {
        TClassBuilder<F> b("TCustomForm", TWinControl::StaticClass());
        b.Integer("ClientWidth", [](const F& f) { return f.ClientWidth(); },
                  [](F& f, std::int64_t v) { f.SetClientWidth(int(v)); })
            .Integer("ClientHeight", [](const F& f) { return f.ClientHeight(); },
                     [](F& f, std::int64_t v) { f.SetClientHeight(int(v)); });
        publish::Caption(b);
        publish::Color(b, clBtnFace);
        publish::Font(b);
        publish::ParentFont(b);
        publish::Visible(b, false);
        b.Event<TCloseEvent>("OnClose", [](F& f) -> TCloseEvent& { return f.OnClose; })
            .Event<TNotifyEvent>("OnCreate", [](F& f) -> TNotifyEvent& { return f.OnCreate; })
            .Event<TNotifyEvent>("OnDestroy", [](F& f) -> TNotifyEvent& { return f.OnDestroy; });
        publish::MouseEvents(b);
        return b.Build();
    }();
    return info;
}

const TClassInfo& TForm::StaticClass() {
    static const TClassInfo info = TClassBuilder<TForm>("TForm", TCustomForm::StaticClass()).Creatable().Build();
    return info;
}

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
    TControl::SetVisible(false);
    SetParentFont(false);
    SetColor(clBtnFace);
    UpdateBoundsRect(Bounds(100, 100, 320, 240));
    HandleNeeded();
    Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
    Destroying();
    try {
        OnDestroy(this);
    } catch (...) {
        Application->HandleException(this);
    }
    Screen->RemoveForm(this);
    DestroyHandle();
}

void TCustomForm::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    // Owned by the application's window: no taskbar button of its own, and it goes with the
    // application when that is minimised.
    Params.Style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    Params.WndParent = Application->Handle();
    Params.WindowClass = &win::FormWindowClass();
}

void TCustomForm::AfterConstruction() { DoCreate(); }

void TCustomForm::DoCreate() {
    try {
        OnCreate(this);
    } catch (...) {
        Application->HandleException(this);
    }
}

void TCustomForm::DoClose(TCloseAction& Action) { OnClose(this, Action); }

void TCustomForm::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
    TComponent::GetChildren(Proc, Root);  // components that are not controls
    TWinControl::GetChildren(Proc, Root);
}

void TCustomForm::Show() {
    SetVisible(true);
    ::BringWindowToTop(Handle());
}

void TCustomForm::SetVisible(bool Value) {
    // Showing a form that is already marked visible shows its window again.
    if (Value == Visible()) return ApplyVisible();
    TWinControl::SetVisible(Value);
}

void TCustomForm::VisibleChanged() { ApplyVisible(); }

void TCustomForm::ApplyVisible() {
    if (!HandleAllocated() || ComponentState().Contains(csLoading)) return;  // Loaded shows it
    if (!Visible()) {
        win::ShowWindow(Handle(), SW_HIDE);
        return;
    }
    // Showing the main form brings back the application's taskbar button.
    HWND app = Application->Handle();
    if (Application->MainForm() == this && !::IsWindowVisible(app)) win::ShowWindow(app, SW_SHOWNOACTIVATE);
    win::ShowWindow(Handle(), SW_SHOW);
}

void TCustomForm::Loaded() {
    // Controls read as the form's own children have the form as their parent.
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* c = dynamic_cast<TControl*>(Components(i)); c && !c->Parent() && c != this) c->SetParent(this);
    TWinControl::Loaded();
    if (Visible()) ApplyVisible();
}

void TCustomForm::Close() {
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) return;
    if (FModal) {
        if (FModalResult == mrNone) FModalResult = mrCancel;
        return;
    }
    if (Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    switch (action) {
    case caHide: Hide(); break;
    case caMinimize: win::ShowWindow(Handle(), SW_MINIMIZE); break;
    case caFree: win::PostMessageA(Handle(), WM_VCL_RELEASE, 0, 0); break;
    case caNone: break;
    }
}

TModalResult TCustomForm::ShowModal() {
    if (Visible() || FModal) throw EInvalidOperation("Cannot make a visible window modal");
    HWND active = ::GetActiveWindow();
    TModalResult result;
    {
        TModalDisabler disabler(Handle());
        FModal = true;
        FModalResult = mrNone;
        struct TEnd {
            TCustomForm* Form;
            ~TEnd() {
                Form->FModal = false;
                Form->Hide();
            }
        } end{this};
        Show();
        while (FModalResult == mrNone) {
            if (Application->Terminated()) FModalResult = mrCancel;
            else Application->HandleMessage();
        }
        result = FModalResult;
    }
    if (active && ::IsWindow(active)) ::SetActiveWindow(active);
    return result;
}

void TCustomForm::SendCancelMode(TControl* Sender) {
    HWND capture = win::GetCapture();
    HWND form = Handle();
    if (!capture || (capture != form && !::IsChild(form, capture))) return;
    // WM_CANCELMODE ends the window's own tracking (scroll bars, menus) and its capture.
    win::SendMessageA(capture, WM_CANCELMODE, 0, 0);
    if (win::GetCapture() == capture) win::ReleaseCapture();
}

void TCustomForm::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_CLOSE:
        Close();
        return;
    case WM_VCL_RELEASE:
        delete this;  // nothing of the form is touched after this
        return;
    }
    TWinControl::WndProc(Message);
}

// ---- TScreen

const TClassInfo& TScreen::StaticClass() {
    static const TClassInfo info = TClassBuilder<TScreen>("TScreen", TComponent::StaticClass()).Build();
    return info;
}

TCustomForm* TScreen::ActiveForm() const {
    HWND active = ::GetActiveWindow();
    if (!active) return nullptr;
    for (TCustomForm* f : FForms)
        if (f->Handle() == active || ::IsChild(f->Handle(), active)) return f;
    return nullptr;
}

TCustomForm* TScreen::Forms(int Index) const {
    if (Index < 0 || Index >= FormCount()) TList::Error(Index);
    return FForms[static_cast<std::size_t>(Index)];
}

void TScreen::RemoveForm(TCustomForm* Form) {
    std::erase(FForms, Form);
}
