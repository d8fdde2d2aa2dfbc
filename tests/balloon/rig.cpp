#include "tests/balloon/rig.h"

#include <cstdio>

TOldShell::TOldShell(RECT Notify, RECT Spot, const std::string& ChildClass) : FNotify(Notify) {
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string path = exe;
    path = path.substr(0, path.find_last_of("\\/") + 1) + "old_shell.exe";
    char eventName[64];
    std::snprintf(eventName, sizeof eventName, "lumivor-old-shell-%lu", GetCurrentProcessId());
    win::unique_kernel_handle ready(CreateEventA(nullptr, TRUE, FALSE, eventName));
    char command[512];
    std::snprintf(command, sizeof command, "\"%s\" %s %ld %ld %ld %ld %ld %ld %ld %ld %s", path.c_str(), eventName,
                  Notify.left, Notify.top, Notify.right, Notify.bottom, Spot.left, Spot.top, Spot.right - Spot.left,
                  Spot.bottom - Spot.top, ChildClass.c_str());
    STARTUPINFOA si{};
    si.cb = sizeof si;
    if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &FProcess))
        throw std::runtime_error("cannot start " + path);
    HANDLE waits[2] = {ready.get(), FProcess.hProcess};
    if (WaitForMultipleObjects(2, waits, FALSE, 10000) != WAIT_OBJECT_0) {
        DWORD code = 0;
        GetExitCodeProcess(FProcess.hProcess, &code);
        TerminateProcess(FProcess.hProcess, 1);
        CloseHandle(FProcess.hThread);
        CloseHandle(FProcess.hProcess);
        throw std::runtime_error("the stand-in shell did not come up (exit code " + std::to_string(code) + ")");
    }
}

TOldShell::~TOldShell() {
    PostThreadMessageA(FProcess.dwThreadId, WM_QUIT, 0, 0);
    if (WaitForSingleObject(FProcess.hProcess, 5000) != WAIT_OBJECT_0) TerminateProcess(FProcess.hProcess, 1);
    CloseHandle(FProcess.hThread);
    CloseHandle(FProcess.hProcess);
}

RECT TOldShell::Taskbar() const { return {FNotify.left - 40, FNotify.top, FNotify.right, FNotify.bottom}; }

TOldShellLibrary::TOldShellLibrary()
    : FSize(win::Calls().GetFileVersionInfoSizeA, [](LPCSTR, LPDWORD) -> DWORD { return 0; }) {}

TFastClock::TFastClock(DWORD Speed, DWORD Start)
    : FSpeed(Speed), FStart(Start), FRealStart(GetTickCount()),
      FTick(win::Calls().GetTickCount, [this] { return Now(); }),
      FWait(win::Calls().WaitForSingleObject, [this](HANDLE h, DWORD ms) {
          return ::WaitForSingleObject(h, ms == INFINITE ? INFINITE : ms / FSpeed + 1);
      }) {}

DWORD TFastClock::Now() const { return FStart + (GetTickCount() - FRealStart) * FSpeed; }

TWaitCounter::TWaitCounter()
    : FWait(win::Calls().WaitForSingleObject, [this](HANDLE h, DWORD ms) {
          ++Count;
          return ::WaitForSingleObject(h, ms);
      }) {}

namespace {
BOOL CALLBACK CollectBalloon(HWND Wnd, LPARAM Found) {
    if (auto* b = dynamic_cast<TBalloonHintWindow*>(TWinControl::FindControl(Wnd)); b && IsWindowVisible(Wnd))
        reinterpret_cast<std::vector<TBalloonHintWindow*>*>(Found)->push_back(b);
    return TRUE;
}
} // namespace

std::vector<TBalloonHintWindow*> ShownBalloons() {
    std::vector<TBalloonHintWindow*> found;
    EnumThreadWindows(GetCurrentThreadId(), CollectBalloon, reinterpret_cast<LPARAM>(&found));
    return found;
}

POINT BalloonPoint(TBalloonHintWindow* Window) {
    RECT r{};
    GetWindowRect(Window->Handle(), &r);
    return {r.right - 15, r.bottom - 4};
}

bool WaitForNoBalloons(DWORD TimeoutMs) {
    return PumpUntil([] { return BalloonHintCount() == 0; }, TimeoutMs);
}
