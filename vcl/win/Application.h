/// \file
/// The application object: its hidden window that carries the taskbar button, the main form, the
/// message loop, the standard error handler, and the GUI thread's side of TThread::Synchronize.
#pragma once
#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/win/Handles.h"
#include "vcl/win/MessageWindow.h"
#include "vcl/win/WindowClass.h"

class TCustomForm;

/// OnException: who reported the error, and the error.
using TExceptionEvent = TEvent<void(TObject* Sender, const std::exception& E)>;

/// Something that can take the application off the screen where it would otherwise end or be
/// minimised: a tray icon that keeps the program reachable. Registered with
/// TApplication::AddHider and asked on the GUI thread, the one added last first.
class TApplicationHider {
public:
    /// The main form is closing and its OnClose agreed. True when the application was hidden
    /// instead; it then keeps running.
    virtual bool HideOnMainFormClose() = 0;
    /// The user minimises the main form or the application (its taskbar button). True when the
    /// application was hidden instead of minimised.
    virtual bool HideOnMinimize() = 0;

protected:
    ~TApplicationHider() = default;
};

/// The application object (one per process, Application->): its hidden window that carries the
/// taskbar button, the main form, the message loop, the standard error handler, and the GUI
/// thread's side of TThread::Synchronize. Its members belong to the GUI thread unless they say otherwise.
class TApplication : public TComponent {
    VCL_CLASS(TApplication)
public:
    explicit TApplication(TComponent* AOwner);  ///< made by GetApplication on first use; programs do not make one
    ~TApplication() override;  ///< frees the forms it owns, then its window

    /// The application's own top-level window, hidden until the main form is first shown; while it
    /// is visible it is the taskbar button, and the forms it owns have none of their own.
    HWND Handle() const { return FHandle.get(); }
    DWORD MainThreadID() const { return FMainThreadID; }  ///< the GUI thread, the one that made the application

    const std::string& Title() const { return FTitle; }  ///< the taskbar button's text (UTF-8); the program's file name at first
    void SetTitle(const std::string& Value);  ///< sets Title

    TCustomForm* MainForm() const { return FMainForm; }  ///< the main form: closing it ends the application (see TApplicationHider); null when none
    void SetMainForm(TCustomForm* Value);  ///< sets MainForm; CreateForm does it for the first form
    bool ShowMainForm() const { return FShowMainForm; }  ///< whether Run shows the main form (default true)
    void SetShowMainForm(bool Value) { FShowMainForm = Value; }  ///< false: Run leaves the main form hidden (a program that starts in the tray)

    void Initialize() {}  ///< nothing to do; kept for programs written the classic way
    /// Creates a form owned by the application; the first one becomes the main form.
    template <class T> T* CreateForm() {
        T* form = New<T>(this);
        if (!FMainForm) SetMainForm(form);
        return form;
    }

    /// Shows the main form (unless ShowMainForm is false) and runs the message loop until Terminate
    /// is called or the main form is closed.
    void Run();
    void Terminate();  ///< any thread
    bool Terminated() const { return FTerminated.load(); }  ///< true once Terminate was called or the loop ended; any thread
    void ProcessMessages();  ///< runs the messages waiting, then returns
    void HandleMessage();  ///< one message, or waits for the next when none is queued
    /// Sees every key press of the loop before the focused window's form does (a program's menu
    /// shortcuts, whichever of its windows has the keyboard); true: the key was used, and goes no
    /// further. Unset: nothing.
    std::function<bool(const MSG& Msg)> OnShortCut;
    void Minimize();  ///< minimises the application: its taskbar button and its forms
    void Restore();  ///< restores a minimised application

    /// Asks Hider from now on, until RemoveHider; a hider removes itself before it goes. GUI thread.
    void AddHider(TApplicationHider* Hider);
    void RemoveHider(TApplicationHider* Hider);  ///< asks Hider no more
    /// True when a hider took the application off the screen instead of the main form's closing
    /// (HideInsteadOfClose) or a minimise by the user (HideInsteadOfMinimize).
    bool HideInsteadOfClose();
    bool HideInsteadOfMinimize();  ///< see HideInsteadOfClose

    /// Reports the exception being handled; call it inside a catch block. OnException receives it
    /// when assigned, otherwise a message box shows it. Never throws.
    void HandleException(TObject* Sender) noexcept;
    void ShowException(const std::exception& E);  ///< shows E's message in a message box over the active window
    TExceptionEvent OnException;  ///< receives the errors HandleException reports, in place of the message box

    /// The GUI thread's side of TThread::Synchronize. Queue raises EThread once the application is
    /// shutting down; Call then runs on the GUI thread and Done is set, or Error when it is refused.
    struct TSyncRequest {
        std::function<void()> Call;  ///< the call to run on the GUI thread
        std::exception_ptr Error;  ///< what it raised, or why it was refused
        bool Done = false;  ///< set when it ran (or was refused)
    };
    void Synchronize(TSyncRequest& Request);  ///< a worker's side: queues Request and waits until it ran
    void CheckSynchronize();  ///< GUI thread: runs the queued calls
    HANDLE SyncEvent() const { return FSyncEvent.get(); }  ///< set while requests wait

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;  ///< forgets a main form that goes

private:
    bool ProcessMessage();
    bool AskHiders(bool (TApplicationHider::*Ask)());
    bool IsKeyMsg(const MSG& Msg);
    void WndProc(TMessage& Message);
    // The handlers WndProc dispatches to; those returning bool say whether they answered.
    void WMClose();
    bool WMSysCommand(WPARAM Command);
    bool WMSetFocus();
    void CloseSynchronize();

    win::unique_class_hwnd FHandle;
    DWORD FMainThreadID = 0;
    std::string FTitle;
    TCustomForm* FMainForm = nullptr;
    bool FShowMainForm = true;
    std::vector<TApplicationHider*> FHiders;
    std::atomic<bool> FTerminated{false};

    std::mutex FSyncLock;
    std::condition_variable FSyncDone;
    std::deque<TSyncRequest*> FSyncQueue;
    bool FSyncClosed = false;
    win::unique_kernel_handle FSyncEvent;  ///< set while requests wait; WaitFor on the GUI thread watches it
};

/// The process's one application object, created on first use by the thread that becomes the GUI
/// thread; it lives in vcl.dll, so every module that uses it shares it.
TApplication* GetApplication();

/// Application->Member reads like the classic global; each module gets this empty accessor.
struct TApplicationAccess {
    TApplication* operator->() const { return GetApplication(); }  ///< the application object
    operator TApplication*() const { return GetApplication(); }  ///< the application object
};
/// `Application->Run()`: the process's application object.
inline constexpr TApplicationAccess Application{};
