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
    static const TClassInfo info = TClassBuilder<F>("TCustomForm", TComponent::StaticClass())
        .Integer("Left", [](const F& f) { return f.Left(); }, [](F& f, std::int64_t v) { f.SetLeft(int(v)); })
        .Integer("Top", [](const F& f) { return f.Top(); }, [](F& f, std::int64_t v) { f.SetTop(int(v)); })
        .Integer("ClientWidth", [](const F& f) { return f.ClientWidth(); },
                 [](F& f, std::int64_t v) { f.SetClientWidth(int(v)); })
        .Integer("ClientHeight", [](const F& f) { return f.ClientHeight(); },
                 [](F& f, std::int64_t v) { f.SetClientHeight(int(v)); })
        .String("Caption", [](const F& f) { return f.Caption(); }, [](F& f, const std::string& v) { f.SetCaption(v); })
        .Boolean("Visible", [](const F& f) { return f.Visible(); }, [](F& f, std::int64_t v) { f.SetVisible(v != 0); },
                 false)
        .Event<TCloseEvent>("OnClose", [](F& f) -> TCloseEvent& { return f.OnClose; })
        .Event<TNotifyEvent>("OnCreate", [](F& f) -> TNotifyEvent& { return f.OnCreate; })
        .Event<TNotifyEvent>("OnDestroy", [](F& f) -> TNotifyEvent& { return f.OnDestroy; })
        .Build();
    return info;
}

const TClassInfo& TForm::StaticClass() {
    static const TClassInfo info = TClassBuilder<TForm>("TForm", TCustomForm::StaticClass()).Creatable().Build();
    return info;
}

TCustomForm::TCustomForm(TComponent* AOwner) : TComponent(AOwner) {
    // Owned by the application's window: no taskbar button of its own, and it goes with the
    // application when that is minimised.
    FHandle = win::FormWindowClass().Create(0, "", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 100, 100, 320, 240,
                                            Application->Handle(), [this](TMessage& m) { WndProc(m); });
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
    win::TWindowClass::Destroy(FHandle);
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

void TCustomForm::Show() {
    SetVisible(true);
    ::BringWindowToTop(FHandle);
}

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::SetVisible(bool Value) {
    FVisible = Value;
    if (ComponentState().Contains(csLoading)) return;  // Loaded shows it
    if (!Value) {
        ::ShowWindow(FHandle, SW_HIDE);
        return;
    }
    // Showing the main form brings back the application's taskbar button.
    HWND app = Application->Handle();
    if (Application->MainForm() == this && !::IsWindowVisible(app)) ::ShowWindow(app, SW_SHOWNOACTIVATE);
    ::ShowWindow(FHandle, SW_SHOW);
}

void TCustomForm::Loaded() {
    TComponent::Loaded();
    if (FVisible) SetVisible(true);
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
    case caMinimize: ::ShowWindow(FHandle, SW_MINIMIZE); break;
    case caFree: ::PostMessageA(FHandle, WM_VCL_RELEASE, 0, 0); break;
    case caNone: break;
    }
}

TModalResult TCustomForm::ShowModal() {
    if (FVisible || FModal) throw EInvalidOperation("Cannot make a visible window modal");
    HWND active = ::GetActiveWindow();
    TModalResult result;
    {
        TModalDisabler disabler(FHandle);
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
    HWND capture = ::GetCapture();
    if (!capture || (capture != FHandle && !::IsChild(FHandle, capture))) return;
    // WM_CANCELMODE ends the window's own tracking (scroll bars, menus) and its capture.
    ::SendMessageA(capture, WM_CANCELMODE, 0, 0);
    if (::GetCapture() == capture) ::ReleaseCapture();
}

std::string TCustomForm::Caption() const {
    int n = ::GetWindowTextLengthA(FHandle);
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    n = ::GetWindowTextA(FHandle, text.data(), n + 1);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

void TCustomForm::SetCaption(const std::string& Value) { ::SetWindowTextA(FHandle, Value.c_str()); }

RECT TCustomForm::WindowRect() const {
    RECT r{};
    ::GetWindowRect(FHandle, &r);
    return r;
}

int TCustomForm::Width() const {
    RECT r = WindowRect();
    return r.right - r.left;
}
int TCustomForm::Height() const {
    RECT r = WindowRect();
    return r.bottom - r.top;
}
int TCustomForm::ClientWidth() const {
    RECT r{};
    ::GetClientRect(FHandle, &r);
    return r.right;
}
int TCustomForm::ClientHeight() const {
    RECT r{};
    ::GetClientRect(FHandle, &r);
    return r.bottom;
}

void TCustomForm::SetBounds(int X, int Y, int W, int H) {
    ::SetWindowPos(FHandle, nullptr, X, Y, W, H, SWP_NOZORDER | SWP_NOACTIVATE);
}
void TCustomForm::SetLeft(int Value) { SetBounds(Value, Top(), Width(), Height()); }
void TCustomForm::SetTop(int Value) { SetBounds(Left(), Value, Width(), Height()); }
void TCustomForm::SetWidth(int Value) { SetBounds(Left(), Top(), Value, Height()); }
void TCustomForm::SetHeight(int Value) { SetBounds(Left(), Top(), Width(), Value); }
void TCustomForm::SetClientWidth(int Value) { SetWidth(Width() - ClientWidth() + Value); }
void TCustomForm::SetClientHeight(int Value) { SetHeight(Height() - ClientHeight() + Value); }

void TCustomForm::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_CLOSE:
        Close();
        return;
    case WM_VCL_RELEASE:
        delete this;  // nothing of the form is touched after this
        return;
    }
    Message.Result = ::DefWindowProcA(FHandle, Message.Msg, Message.WParam, Message.LParam);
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
