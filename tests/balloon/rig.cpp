#include "tests/balloon/rig.h"

#include <cstdio>

namespace {
// Waits up to TimeoutMs for Found to give something.
template <class F> auto WaitFor(F Found, DWORD TimeoutMs) {
    // These are the real Win32 calls, not the win::Calls() table, so a TFastClock does not shorten
    // the wait. The unsigned difference stays right when the tick counter wraps.
    const DWORD start = GetTickCount();
    auto got = Found();
    while (!got && GetTickCount() - start < TimeoutMs) {
        Sleep(20);
        got = Found();
    }
    return got;
}
DWORD ProcessOf(HWND Wnd) {
    DWORD pid = 0;
    GetWindowThreadProcessId(Wnd, &pid);
    return pid;
}
} // namespace

std::string DescribeTaskbar(HWND Taskbar, const TOldShell* Shell) {
    if (!Taskbar) return "no Shell_TrayWnd";
    char text[160];
    const DWORD pid = ProcessOf(Taskbar);
    std::snprintf(text, sizeof text, "Shell_TrayWnd %p of process %lu (%s), %s", static_cast<void*>(Taskbar), pid,
                  Shell && Taskbar == Shell->TaskbarWindow() ? "the stand-in's" : "not the stand-in's",
                  IsWindowVisible(Taskbar) ? "visible" : "hidden");
    return text;
}

// A constructor that throws never gets its destructor run, so each failure path after
// CreateProcessA ends the child and closes both handles itself.
TOldShell::TOldShell(RECT Notify, RECT Spot, const std::string& ChildClass, const char* Mode)
    : FNotify(Notify), FHangs(std::string(Mode) != "answer") {
    // The desktop's own taskbar comes up with the desktop, some time after this program's first window;
    // a stand-in made before it would lose FindWindowA to it later.
    WaitFor([] { return FindWindowA("Shell_TrayWnd", nullptr); }, 5000);
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string path = exe;
    path = path.substr(0, path.find_last_of("\\/") + 1) + "old_shell.exe";
    char eventName[64];
    // The process id in the name keeps test programs running side by side from signalling each
    // other's event.
    std::snprintf(eventName, sizeof eventName, "lumivor-old-shell-%lu", GetCurrentProcessId());
    win::unique_kernel_handle ready(CreateEventA(nullptr, TRUE, FALSE, eventName));
    char command[512];
    std::snprintf(command, sizeof command, "\"%s\" %s %ld %ld %ld %ld %ld %ld %ld %ld %s %s %lu", path.c_str(),
                  eventName, Notify.left, Notify.top, Notify.right, Notify.bottom, Spot.left, Spot.top,
                  Spot.right - Spot.left, Spot.bottom - Spot.top, ChildClass.c_str(), Mode, GetCurrentProcessId());
    STARTUPINFOA si{};
    si.cb = sizeof si;
    if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &FProcess))
        throw std::runtime_error("cannot start " + path);
    // Waiting on the process too ends the wait early when the child gives up, for example with
    // exit code 3 when it cannot register its classes.
    HANDLE waits[2] = {ready.get(), FProcess.hProcess};
    if (WaitForMultipleObjects(2, waits, FALSE, 10000) != WAIT_OBJECT_0) {
        DWORD code = 0;
        GetExitCodeProcess(FProcess.hProcess, &code);
        TerminateProcess(FProcess.hProcess, 1);
        CloseHandle(FProcess.hThread);
        CloseHandle(FProcess.hProcess);
        throw std::runtime_error("the stand-in shell did not come up (exit code " + std::to_string(code) + ")");
    }
    // Ready when it is the taskbar that everyone finds.
    const DWORD pid = FProcess.dwProcessId;
    // The event only says that the windows exist; another Shell_TrayWnd may still be found first,
    // so this polls until the one found belongs to the child.
    FTaskbar = WaitFor([pid] {
        HWND found = FindWindowA("Shell_TrayWnd", nullptr);
        return found && ProcessOf(found) == pid ? found : nullptr;
    }, 10000);
    if (!FTaskbar) {
        const std::string found = DescribeTaskbar(FindWindowA("Shell_TrayWnd", nullptr), this);
        TerminateProcess(FProcess.hProcess, 1);
        CloseHandle(FProcess.hThread);
        CloseHandle(FProcess.hProcess);
        throw std::runtime_error("FindWindowA does not find the stand-in's taskbar but " + found);
    }
}

HWND TOldShell::KnownIconWindow() const {
    DWORD_PTR known = 0;
    // The message must equal IconWindowQuery in old_shell.cpp. No answer within two seconds also
    // gives null, the same as no icon known.
    if (!SendMessageTimeoutA(FTaskbar, WM_APP + 1, 0, 0, SMTO_ABORTIFHUNG, 2000, &known)) return nullptr;
    return reinterpret_cast<HWND>(known);
}

TOldShell::~TOldShell() {
    // A stand-in that hangs reads no more messages.
    if (!FHangs) PostThreadMessageA(FProcess.dwThreadId, WM_QUIT, 0, 0);
    if (FHangs || WaitForSingleObject(FProcess.hProcess, 5000) != WAIT_OBJECT_0) TerminateProcess(FProcess.hProcess, 1);
    // TerminateProcess returns before the process is gone; this wait keeps its taskbar from still
    // being found by the next test.
    WaitForSingleObject(FProcess.hProcess, 5000);
    CloseHandle(FProcess.hThread);
    CloseHandle(FProcess.hProcess);
}

// The 40 must match Extra in old_shell.cpp: a notification window from 600 to 700 has a taskbar
// from 560 to 700.
RECT TOldShell::Taskbar() const { return {FNotify.left - 40, FNotify.top, FNotify.right, FNotify.bottom}; }

TOldShellLibrary::TOldShellLibrary()
    : FSize(win::Calls().GetFileVersionInfoSizeA, [](LPCSTR, LPDWORD) -> DWORD { return 0; }) {}

TFastClock::TFastClock(DWORD Speed, DWORD Start)
    : FSpeed(Speed), FStart(Start), FRealStart(GetTickCount()),
      FTick(win::Calls().GetTickCount, [this] { return Now(); }),
      FWait(win::Calls().WaitForSingleObject, [this](HANDLE h, DWORD ms) {
          // The added millisecond makes up for the division: at speed 50 a wait of 10000 becomes
          // 201 real ms, 10050 on the fast clock, so the deadline has passed on waking.
          return ::WaitForSingleObject(h, ms == INFINITE ? INFINITE : ms / FSpeed + 1);
      }) {}

DWORD TFastClock::Now() const { return FStart + (GetTickCount() - FRealStart) * FSpeed; }

TProbeClock::TProbeClock() : FTick(win::Calls().GetTickCount64, [this] { return Now; }) {}

TWaitCounter::TWaitCounter()
    : FWait(win::Calls().WaitForSingleObject, [this](HANDLE h, DWORD ms) {
          ++Count;
          return ::WaitForSingleObject(h, ms);
      }) {}

namespace {
BOOL CALLBACK CollectBalloon(HWND Wnd, LPARAM Found) {
    // Windows without a control, and controls of other classes, fail the cast and are skipped.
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
    const TBalloonTail& tail = Window->Tail();
    // The usual tip lies 15 pixels in from the right edge. With the tail below, a window whose
    // bottom is 447 gives Y = 443.
    return {r.left + (tail.TipX == TBalloonTail::UsualTip ? r.right - r.left - 15 : tail.TipX), tail.OnTop ? r.top - 3 : r.bottom - 4};
}

bool WaitForNoBalloons(DWORD TimeoutMs) {
    return PumpUntil([] { return BalloonHintCount() == 0; }, TimeoutMs);
}
