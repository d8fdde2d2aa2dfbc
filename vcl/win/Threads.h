// A real Win32 thread with a body to override, counted suspension, and Synchronize, which runs a
// call on the GUI thread through the application's window.
#pragma once
#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>

#include "vcl/Classes.h"
#include "vcl/win/Handles.h"

// True on the thread that runs the GUI, the application's main thread.
bool OnGuiThread();

class TThread : public TObject {
public:
    // The OS thread exists from here on but is held until AfterConstruction (New<T> calls it), so
    // Execute never runs before the derived object is whole. Created not suspended, it then runs
    // at once; created suspended, it waits for Resume.
    explicit TThread(bool CreateSuspended);
    // A thread can outlive whoever started it (FreeOnTerminate), so from AfterConstruction until its
    // last instruction of the derived class's code it holds a reference on the module that defines
    // that class: a package unloaded meanwhile stays mapped until the thread is done with it.
    // Terminates the thread and waits for it (unless this is the thread freeing itself). By then
    // the derived part is gone, so an owner that frees a running thread calls Terminate and
    // WaitFor first.
    ~TThread() override;
    void AfterConstruction() override;

    // Suspensions are counted; each Resume lifts one, and the body starts when none is left. A
    // thread that already runs its body can only suspend itself: stopping another thread at an
    // arbitrary point could leave it holding a lock (the heap's, say) that everyone else needs.
    void Resume();
    void Suspend();
    bool Suspended() const;

    void Terminate() { FTerminated = true; }  // asks; the body looks at Terminated
    bool Terminated() const { return FTerminated.load(); }

    // The object frees itself on its own thread when Execute has returned: the one object in the
    // library that nobody owns. Whoever sets it must not touch the object after it is started.
    bool FreeOnTerminate() const { return FFreeOnTerminate.load(); }
    void SetFreeOnTerminate(bool Value) { FFreeOnTerminate = Value; }

    // Waits until the body has ended and returns ReturnValue. On the GUI thread it keeps running
    // the calls that the thread synchronizes meanwhile. Raises EThread for a thread that frees
    // itself, waits on itself, or is suspended (it would never end).
    int WaitFor();
    // Waits for the thread behind Thread to end, as WaitFor does; for a thread that frees itself,
    // through a handle of its own that the waiter holds.
    static void WaitForHandle(HANDLE Thread);
    // Waits, as WaitFor does, until every thread that holds a reference on Module (a thread of a
    // class whose code Module holds) has ended: how the package loader keeps an unloaded package
    // from staying mapped behind threads that are still finishing.
    static void WaitForModuleThreads(HMODULE Module);
    int ReturnValue() const { return FReturnValue.load(); }
    bool Finished() const { return FFinished.load(); }
    // The exception that ended Execute, kept here: nothing crosses the OS thread's boundary.
    std::exception_ptr FatalException() const;

    HANDLE Handle() const { return FHandle.get(); }
    DWORD ThreadID() const { return FThreadID; }

    // Runs Call on the GUI thread and returns when it has run; what Call raises is raised here.
    // Raises EThread without running Call once the application is shutting down. On the GUI
    // thread itself Call simply runs.
    static void Synchronize(const std::function<void()>& Call);

protected:
    virtual void Execute() = 0;
    void SetReturnValue(int Value) { FReturnValue = Value; }

private:
    static unsigned __stdcall ThreadProc(void* Self);
    void WaitStart();

    win::unique_kernel_handle FHandle;
    DWORD FThreadID = 0;
    bool FCreateSuspended;
    mutable std::mutex FLock;
    std::condition_variable FResumed;
    int FSuspendCount = 1;  // the hold until construction is over
    bool FStarted = false;  // the body has begun
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FFreeOnTerminate{false};
    std::atomic<bool> FFinished{false};
    std::atomic<int> FReturnValue{0};
    std::exception_ptr FFatalException;  // written before FFinished is set
    HMODULE FCodeModule = nullptr;       // the reference on the derived class's module
};
