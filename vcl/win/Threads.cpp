#include "vcl/win/Threads.h"

#include <process.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "vcl/win/Application.h"
#include "vcl/win/WinApi.h"

bool OnGuiThread() { return win::GetCurrentThreadId() == Application->MainThreadID(); }

namespace {

// Waits for a thread's end; on the GUI thread it keeps running what workers synchronize, since the
// thread being waited for may itself be waiting in Synchronize.
void WaitForThread(HANDLE Thread) {
    if (!OnGuiThread()) {
        win::WaitForSingleObject(Thread, INFINITE);
        return;
    }
    // Messages that other threads send (not post) are answered too, so a worker blocked in
    // SendMessage to one of our windows does not deadlock the wait.
    HANDLE handles[2] = {Thread, Application->SyncEvent()};
    for (;;) {
        DWORD woke = win::MsgWaitForMultipleObjects(2, handles, FALSE, INFINITE, QS_SENDMESSAGE);
        if (woke == WAIT_OBJECT_0) return;
        if (woke == WAIT_OBJECT_0 + 1) {
            Application->CheckSynchronize();
        } else {
            MSG msg;
            win::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
    }
}

// The threads that hold a reference on a module, each with a handle of its own to wait on after the
// thread has freed itself.
struct TModuleThreads {
    std::mutex Lock;
    std::multimap<HMODULE, std::pair<DWORD, std::shared_ptr<win::unique_kernel_handle>>> Threads;
};
TModuleThreads& ModuleThreads() {
    static TModuleThreads threads;
    return threads;
}

void HoldModuleThread(HMODULE Module, HANDLE Thread, DWORD Id) {
    HANDLE copy = nullptr;
    if (!win::DuplicateHandle(win::GetCurrentProcess(), Thread, win::GetCurrentProcess(), &copy, SYNCHRONIZE, FALSE, 0))
        throw EThread("Cannot hold the thread's handle");
    auto held = std::make_shared<win::unique_kernel_handle>(copy);
    std::lock_guard g(ModuleThreads().Lock);
    ModuleThreads().Threads.emplace(Module, std::make_pair(Id, std::move(held)));
}

void ForgetModuleThread(HMODULE Module, DWORD Id) {
    std::lock_guard g(ModuleThreads().Lock);
    auto [first, last] = ModuleThreads().Threads.equal_range(Module);
    for (auto it = first; it != last; ++it)
        if (it->second.first == Id) {
            ModuleThreads().Threads.erase(it);
            return;
        }
}
} // namespace

void TThread::WaitForModuleThreads(HMODULE Module) {
    std::vector<std::shared_ptr<win::unique_kernel_handle>> threads;
    {
        std::lock_guard g(ModuleThreads().Lock);
        auto [first, last] = ModuleThreads().Threads.equal_range(Module);
        for (auto it = first; it != last; ++it)
            if (it->second.first != win::GetCurrentThreadId()) threads.push_back(it->second.second);
    }
    for (auto& handle : threads) WaitForThread(handle->get());
}

TThread::TThread(bool CreateSuspended) : FCreateSuspended(CreateSuspended) {
    Application->Handle();  // the application (and so the GUI thread) is settled before any worker runs
    unsigned id = 0;
    auto handle = ::_beginthreadex(nullptr, 0, &ThreadProc, this, 0, &id);
    if (!handle) throw EThread(Format("Thread creation error: %s", std::strerror(errno)));
    FHandle.reset(reinterpret_cast<HANDLE>(handle));
    FThreadID = id;
}

TThread::~TThread() {
    if (!FHandle || win::GetCurrentThreadId() == FThreadID) return;  // freeing itself, or never made
    if (!FFinished) {
        // A thread still held is let go, sees Terminated and skips its body; the object is being
        // freed here, so the thread must not free it too.
        Terminate();
        FFreeOnTerminate = false;
        std::lock_guard g(FLock);
        FSuspendCount = 0;
        FResumed.notify_all();
    }
    WaitForThread(FHandle.get());
}

void TThread::AfterConstruction() {
    // The type's description lives in the module that holds the derived class's code.
    if (win::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(&typeid(*this)),
                             &FCodeModule)) {
        try {
            HoldModuleThread(FCodeModule, FHandle.get(), FThreadID);
        } catch (...) {
            win::FreeLibrary(std::exchange(FCodeModule, nullptr));
            throw;
        }
    }
    if (!FCreateSuspended) Resume();  // lifts the hold that kept the body from a half-built object
}

void TThread::Resume() {
    std::lock_guard g(FLock);
    if (FSuspendCount > 0 && --FSuspendCount == 0) FResumed.notify_all();
}

void TThread::Suspend() {
    std::unique_lock lock(FLock);
    if (!FStarted) {
        ++FSuspendCount;
        return;
    }
    if (win::GetCurrentThreadId() != FThreadID) throw EThread("Cannot suspend a running thread from another thread");
    ++FSuspendCount;
    FResumed.wait(lock, [&] { return FSuspendCount == 0; });
}

bool TThread::Suspended() const {
    std::lock_guard g(FLock);
    return FSuspendCount > 0;
}

std::exception_ptr TThread::FatalException() const { return FFinished ? FFatalException : nullptr; }

int TThread::WaitFor() {
    if (FFreeOnTerminate) throw EThread("Cannot wait for a thread that frees itself");
    if (win::GetCurrentThreadId() == FThreadID) throw EThread("A thread cannot wait for itself");
    if (Suspended()) throw EThread("Cannot wait for a suspended thread");
    WaitForThread(FHandle.get());
    return FReturnValue;
}

void TThread::WaitForHandle(HANDLE Thread) { WaitForThread(Thread); }

void TThread::Synchronize(const std::function<void()>& Call) {
    if (OnGuiThread()) {
        Call();
        return;
    }
    TApplication::TSyncRequest request;
    request.Call = Call;
    Application->Synchronize(request);
    if (request.Error) std::rethrow_exception(request.Error);
}

void TThread::WaitStart() {
    std::unique_lock lock(FLock);
    FResumed.wait(lock, [&] { return FSuspendCount == 0; });
    FStarted = true;
}

unsigned __stdcall TThread::ThreadProc(void* Self) {
    auto* thread = static_cast<TThread*>(Self);
    thread->WaitStart();
    if (!thread->Terminated()) {
        try {
            thread->Execute();
        } catch (...) {
            thread->FFatalException = std::current_exception();  // nothing crosses the thread's edge
        }
    }
    bool freeSelf = thread->FFreeOnTerminate;
    int result = thread->FReturnValue;
    HMODULE code = thread->FCodeModule;
    thread->FFinished = true;
    if (freeSelf) delete thread;  // the object that nobody owns goes with its thread
    // What runs from here on is the class library's own code.
    if (code) {
        // Forgotten only once let go: whoever waits for the module's threads must not miss this one.
        win::FreeLibrary(code);
        ForgetModuleThread(code, win::GetCurrentThreadId());
    }
    return static_cast<unsigned>(result);
}
