// The application object: its hidden window that carries the taskbar button, the main form, the
// message loop, the standard error handler, and the GUI thread's side of TThread::Synchronize.
#pragma once
#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>

#include "vcl/Classes.h"
#include "vcl/win/Handles.h"
#include "vcl/win/MessageWindow.h"
#include "vcl/win/WindowClass.h"

class TCustomForm;

using TExceptionEvent = TEvent<void(TObject* Sender, const std::exception& E)>;

class TApplication : public TComponent {
    VCL_CLASS(TApplication)
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    // The application's own top-level window, hidden until the main form is first shown; while it
    // is visible it is the taskbar button, and the forms it owns have none of their own.
    HWND Handle() const { return FHandle.get(); }
    DWORD MainThreadID() const { return FMainThreadID; }

    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Value);

    TCustomForm* MainForm() const { return FMainForm; }
    void SetMainForm(TCustomForm* Value);
    bool ShowMainForm() const { return FShowMainForm; }
    void SetShowMainForm(bool Value) { FShowMainForm = Value; }

    void Initialize() {}
    // Creates a form owned by the application; the first one becomes the main form.
    template <class T> T* CreateForm() {
        T* form = New<T>(this);
        if (!FMainForm) SetMainForm(form);
        return form;
    }

    // Shows the main form (unless ShowMainForm is false) and runs the message loop until Terminate
    // is called or the main form is closed.
    void Run();
    void Terminate();  // any thread
    bool Terminated() const { return FTerminated.load(); }
    void ProcessMessages();
    void HandleMessage();  // one message, or waits for the next when none is queued
    // Sees every key press of the loop before the focused window's form does (a program's menu
    // shortcuts, whichever of its windows has the keyboard); true: the key was used, and goes no
    // further. Unset: nothing.
    std::function<bool(const MSG& Msg)> OnShortCut;
    void Minimize();
    void Restore();

    // Reports the exception being handled; call it inside a catch block. OnException receives it
    // when assigned, otherwise a message box shows it. Never throws.
    void HandleException(TObject* Sender) noexcept;
    void ShowException(const std::exception& E);
    TExceptionEvent OnException;

    // The GUI thread's side of TThread::Synchronize. Queue raises EThread once the application is
    // shutting down; Call then runs on the GUI thread and Done is set, or Error when it is refused.
    struct TSyncRequest {
        std::function<void()> Call;
        std::exception_ptr Error;
        bool Done = false;
    };
    void Synchronize(TSyncRequest& Request);
    void CheckSynchronize();  // GUI thread: runs the queued calls
    HANDLE SyncEvent() const { return FSyncEvent.get(); }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    bool ProcessMessage();
    bool IsKeyMsg(const MSG& Msg);
    void WndProc(TMessage& Message);
    void CloseSynchronize();

    win::unique_class_hwnd FHandle;
    DWORD FMainThreadID = 0;
    std::string FTitle;
    TCustomForm* FMainForm = nullptr;
    bool FShowMainForm = true;
    std::atomic<bool> FTerminated{false};

    std::mutex FSyncLock;
    std::condition_variable FSyncDone;
    std::deque<TSyncRequest*> FSyncQueue;
    bool FSyncClosed = false;
    win::unique_kernel_handle FSyncEvent;  // set while requests wait; WaitFor on the GUI thread watches it
};

// The process's one application object, created on first use by the thread that becomes the GUI
// thread; it lives in vcl.dll, so every module that uses it shares it.
TApplication* GetApplication();

// Application->Member reads like the classic global; each module gets this empty accessor.
struct TApplicationAccess {
    TApplication* operator->() const { return GetApplication(); }
    operator TApplication*() const { return GetApplication(); }
};
inline constexpr TApplicationAccess Application{};
