#include "vcl/win/Application.h"

#include <algorithm>
#include <memory>

#include "vcl/win/Forms.h"
#include "vcl/win/WinApi.h"
#include "vcl/win/WindowClass.h"

namespace {
// Wakes the GUI thread to run the calls that workers queued with Synchronize.
constexpr UINT WM_VCL_SYNCHRONIZE = WM_USER + 0x100;

std::string ModuleTitle() {
    char path[MAX_PATH] = {};
    win::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string name = path;
    if (auto slash = name.find_last_of("\\/"); slash != std::string::npos) name.erase(0, slash + 1);
    if (auto dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
    return name;
}

// The library's process-wide objects. The window classes come first so that they outlive the
// application's windows; the application goes before the screen, which its forms leave.
struct TGlobals {
    TGlobals() {
        win::UtilWindowClass();
        win::ApplicationWindowClass();
        win::FormWindowClass();
        win::ControlWindowClass();
        win::HintWindowClass();
        win::ButtonWindowClass();
        win::EditWindowClass();
        win::ComboBoxWindowClass();
        win::TabWindowClass();
        Screen = std::make_unique<TScreen>(nullptr);
        App = std::make_unique<TApplication>(nullptr);
    }
    ~TGlobals() {
        App.reset();
        Screen.reset();
    }
    std::unique_ptr<TScreen> Screen;
    std::unique_ptr<TApplication> App;
};
TGlobals& Globals() {
    static TGlobals globals;
    return globals;
}

// The windows of the lower layers hand what their callables raise to the application's handler.
struct TWindowErrorsToApplication {
    TWindowErrorsToApplication() {
        win::SetWindowExceptionHandler([]() noexcept {
            if (TApplication* app = GetApplication()) app->HandleException(nullptr);
        });
    }
    ~TWindowErrorsToApplication() { win::SetWindowExceptionHandler(nullptr); }
} WindowErrorsToApplication;
} // namespace

TApplication* GetApplication() { return Globals().App.get(); }
TScreen* GetScreen() { return Globals().Screen.get(); }

const TClassInfo& TApplication::StaticClass() {
    static const TClassInfo info = TClassBuilder<TApplication>("TApplication", TComponent::StaticClass()).Build();
    return info;
}

TApplication::TApplication(TComponent* AOwner)
    : TComponent(AOwner), FMainThreadID(win::GetCurrentThreadId()), FTitle(ModuleTitle()) {
    FSyncEvent.reset(win::CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!FSyncEvent) throw EOutOfResources("Cannot create the synchronization event");
    // A zero-sized captioned popup in the middle of the screen: invisible itself, but while it is
    // shown it is the application's taskbar button, with the title as its text.
    int x = win::GetSystemMetrics(SM_CXSCREEN) / 2, y = win::GetSystemMetrics(SM_CYSCREEN) / 2;
    FHandle.reset(win::ApplicationWindowClass().Create(
        0, FTitle.c_str(), WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, x, y, 0, 0,
        nullptr, [this](TMessage& m) { WndProc(m); }));
}

TApplication::~TApplication() {
    Destroying();
    CloseSynchronize();
    // The forms' windows are owned by the application's window: they go first, while it exists.
    DestroyComponents();
    FHandle.reset();
}

void TApplication::SetTitle(const std::string& Value) {
    FTitle = Value;
    win::SetWindowTextA(FHandle.get(), FTitle.c_str());
}

void TApplication::SetMainForm(TCustomForm* Value) {
    if (FMainForm) FMainForm->RemoveFreeNotification(this);
    FMainForm = Value;
    if (FMainForm) FMainForm->FreeNotification(this);
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FMainForm) FMainForm = nullptr;
}

void TApplication::Run() {
    if (FMainForm && FShowMainForm) FMainForm->Show();
    while (!Terminated()) HandleMessage();
    FTerminated = true;
    // Nobody pumps messages from here on: workers waiting in Synchronize are told so.
    CloseSynchronize();
}

void TApplication::Terminate() {
    FTerminated = true;
    if (win::GetCurrentThreadId() == FMainThreadID) win::PostQuitMessage(0);
    else win::PostThreadMessageA(FMainThreadID, WM_QUIT, 0, 0);
}

bool TApplication::ProcessMessage() {
    MSG msg;
    if (!win::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
        FTerminated = true;
        return true;
    }
    if (IsKeyMsg(msg)) return true;
    win::TranslateMessage(&msg);
    win::DispatchMessageA(&msg);
    return true;
}

// A keyboard message goes to the form of its window first, as a dialog box's does, so that Tab,
// Enter, Esc and accelerators work on every form, for drawn controls as for windows. What the form
// uses is neither translated nor dispatched.
bool TApplication::IsKeyMsg(const MSG& Msg) {
    if (Msg.message != WM_KEYDOWN && Msg.message != WM_CHAR && Msg.message != WM_SYSCHAR) return false;
    if (Msg.message == WM_KEYDOWN && OnShortCut) {
        try {
            if (OnShortCut(Msg)) return true;
        } catch (...) {
            HandleException(this);
            return true;
        }
    }
    // The nearest window of ours at or above the one with the focus, within its top-level window.
    for (HWND w = Msg.hwnd; w; w = (win::GetWindowLongA(w, GWL_STYLE) & WS_CHILD) ? win::GetParent(w) : nullptr) {
        TWinControl* control = TWinControl::FindControl(w);
        if (!control) continue;
        TCustomForm* form = GetParentForm(control);
        if (!form) return false;
        try {
            return form->DialogMessage(Msg);
        } catch (...) {
            HandleException(form);  // a button's click failed; the loop goes on
            return true;
        }
    }
    return false;
}

void TApplication::ProcessMessages() {
    while (ProcessMessage()) {
    }
}

void TApplication::HandleMessage() {
    if (!ProcessMessage()) win::WaitMessage();
}

void TApplication::Minimize() {
    if (win::IsIconic(FHandle.get())) return;
    win::ShowOwnedPopups(FHandle.get(), FALSE);  // the forms go with the button
    win::ShowWindow(FHandle.get(), SW_MINIMIZE);
}

void TApplication::Restore() {
    if (!win::IsIconic(FHandle.get())) return;
    win::ShowWindow(FHandle.get(), SW_RESTORE);
    win::ShowOwnedPopups(FHandle.get(), TRUE);
}

void TApplication::AddHider(TApplicationHider* Hider) { FHiders.push_back(Hider); }

void TApplication::RemoveHider(TApplicationHider* Hider) { std::erase(FHiders, Hider); }

// A hider may add or remove hiders while it hides: those asked are the ones still there of the
// ones there when asking began.
bool TApplication::AskHiders(bool (TApplicationHider::*Ask)()) {
    const std::vector<TApplicationHider*> hiders = FHiders;
    for (auto h = hiders.rbegin(); h != hiders.rend(); ++h)
        if (std::find(FHiders.begin(), FHiders.end(), *h) != FHiders.end() && ((*h)->*Ask)()) return true;
    return false;
}

bool TApplication::HideInsteadOfClose() { return AskHiders(&TApplicationHider::HideOnMainFormClose); }

bool TApplication::HideInsteadOfMinimize() { return AskHiders(&TApplicationHider::HideOnMinimize); }

void TApplication::HandleException(TObject* Sender) noexcept {
    std::exception_ptr error = std::current_exception();
    if (!error) return;
    try {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            if (OnException) OnException(Sender, e);
            else ShowException(e);
        } catch (...) {
            Exception unknown("Unknown exception");
            if (OnException) OnException(Sender, unknown);
            else ShowException(unknown);
        }
    } catch (...) {
        // The handler itself failed; there is nobody left to tell, and this must not throw.
    }
}

void TApplication::ShowException(const std::exception& E) {
    std::string text = E.what();
    if (!text.empty() && text.back() > '.') text += '.';
    HWND owner = win::GetActiveWindow();
    win::MessageBoxA(owner ? owner : FHandle.get(), text.c_str(), FTitle.c_str(), MB_OK | MB_ICONSTOP);
}

// The messages of the application's own window (the taskbar button's); the rest get the default answer.
void TApplication::WndProc(TMessage& Message) {
    bool answered = true;
    switch (Message.Msg) {
    case WM_VCL_SYNCHRONIZE: CheckSynchronize(); break;
    case WM_CLOSE: WMClose(); break;
    case WM_SYSCOMMAND: answered = WMSysCommand(Message.WParam); break;
    case WM_SETFOCUS: answered = WMSetFocus(); break;
    default: answered = false; break;
    }
    if (!answered) Message.Result = win::DefWindowProcA(FHandle.get(), Message.Msg, Message.WParam, Message.LParam);
}

// From the taskbar button's menu.
void TApplication::WMClose() {
    if (FMainForm) FMainForm->Close();
    else Terminate();
}

// The taskbar button's minimise and restore; true when answered here.
bool TApplication::WMSysCommand(WPARAM Command) {
    switch (Command & 0xFFF0) {
    case SC_MINIMIZE:
        if (!HideInsteadOfMinimize()) Minimize();
        return true;
    case SC_RESTORE: Restore(); return true;
    default: return false;
    }
}

// The button was clicked: the main form takes the focus, when it can.
bool TApplication::WMSetFocus() {
    if (!FMainForm || !FMainForm->Visible() || !win::IsWindowEnabled(FMainForm->Handle())) return false;
    win::SetFocus(FMainForm->Handle());
    return true;
}

// ---- Synchronize

void TApplication::Synchronize(TSyncRequest& Request) {
    {
        std::lock_guard g(FSyncLock);
        if (FSyncClosed || Terminated()) throw EThread("Synchronize refused: the application is shutting down");
        FSyncQueue.push_back(&Request);
        win::SetEvent(FSyncEvent.get());
    }
    std::unique_lock lock(FSyncLock);
    if (!win::PostMessageA(FHandle.get(), WM_VCL_SYNCHRONIZE, 0, 0)) {
        // The GUI thread may still have taken it, woken by an earlier post or by WaitFor.
        for (auto it = FSyncQueue.begin(); it != FSyncQueue.end(); ++it)
            if (*it == &Request) {
                FSyncQueue.erase(it);
                throw EThread("Synchronize refused: the application's window cannot be reached");
            }
    }
    FSyncDone.wait(lock, [&] { return Request.Done; });
}

void TApplication::CheckSynchronize() {
    if (win::GetCurrentThreadId() != FMainThreadID) return;
    for (;;) {
        TSyncRequest* request;
        {
            std::lock_guard g(FSyncLock);
            if (FSyncQueue.empty()) {
                win::ResetEvent(FSyncEvent.get());
                return;
            }
            request = FSyncQueue.front();
            FSyncQueue.pop_front();
        }
        try {
            request->Call();
        } catch (...) {
            request->Error = std::current_exception();  // carried back to the worker
        }
        {
            std::lock_guard g(FSyncLock);
            request->Done = true;
        }
        FSyncDone.notify_all();
    }
}

void TApplication::CloseSynchronize() {
    {
        std::lock_guard g(FSyncLock);
        FSyncClosed = true;
        for (TSyncRequest* r : FSyncQueue) {
            r->Error = std::make_exception_ptr(EThread("Synchronize refused: the application is shutting down"));
            r->Done = true;
        }
        FSyncQueue.clear();
    }
    FSyncDone.notify_all();
}
