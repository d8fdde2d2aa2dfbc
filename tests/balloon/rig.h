// What the balloon tests share: a stand-in old shell in a process of its own, a shell library that
// reads as old, a fast clock for the balloon threads, and the balloons on screen.
#pragma once
#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "balloon/BalonHnt.h"
#include "tests/tray/support.h"
#include "vcl/win/WinApi.h"

// old_shell.exe running beside the test: its notification window at Notify (screen), the icon's spot
// at Spot (in that window), the child's class ChildClass, Mode as old_shell.cpp describes. The icon
// on the spot is this process's: shell calls of other programs on the desktop leave it alone. Ready
// once FindWindowA finds its taskbar: made after this desktop's own (explorer's), so that both the
// shell calls and the probe reach it.
class TOldShell {
public:
    TOldShell(RECT Notify, RECT Spot, const std::string& ChildClass = "TrayNotifyWnd", const char* Mode = "answer");
    ~TOldShell();
    TOldShell(const TOldShell&) = delete;
    TOldShell& operator=(const TOldShell&) = delete;
    RECT Taskbar() const;  // the taskbar reaches 40 pixels left of the notification window
    HWND TaskbarWindow() const { return FTaskbar; }
    // The icon's window as the stand-in learned it from the shell calls; null when it knows none.
    HWND KnownIconWindow() const;

private:
    RECT FNotify;
    bool FHangs;
    HWND FTaskbar = nullptr;
    PROCESS_INFORMATION FProcess{};
};

// "Shell_TrayWnd 0x1234 of process 56 (the stand-in's), visible": which taskbar FindWindowA finds
// now and whose it is.
std::string DescribeTaskbar(HWND Taskbar, const TOldShell* Shell = nullptr);

// The shell library has no version resource, so it counts as old: balloons are drawn.
class TOldShellLibrary {
public:
    TOldShellLibrary();

private:
    win::TScopedCall<DWORD(LPCSTR, LPDWORD)> FSize;
};

// The tick counter runs Speed times as fast as real time, and so do the waits on it, so a balloon
// of ten seconds is gone in a fifth of one. Starts at Start, to put a wrap where a test wants it.
class TFastClock {
public:
    explicit TFastClock(DWORD Speed, DWORD Start = 1000);
    DWORD Now() const;

private:
    DWORD FSpeed, FStart, FRealStart;
    win::TScopedCall<DWORD()> FTick;
    win::TScopedCall<DWORD(HANDLE, DWORD)> FWait;
};

// The clock the tray probe holds its budget by (GetTickCount64), standing still until a test moves it:
// the probe's path over the stand-in then never depends on how loaded the machine is.
class TProbeClock {
public:
    TProbeClock();
    ULONGLONG Now = 5000000;

private:
    win::TScopedCall<ULONGLONG()> FTick;
};

// Counts waits on the balloon's event and passes them on.
class TWaitCounter {
public:
    TWaitCounter();
    std::atomic<int> Count{0};

private:
    win::TScopedCall<DWORD(HANDLE, DWORD)> FWait;
};

// The balloon windows this thread shows now.
std::vector<TBalloonHintWindow*> ShownBalloons();
// The point a balloon's thread was given (X, Y), from its window and its tail: the tail's tip is at
// (X, Y + 4).
POINT BalloonPoint(TBalloonHintWindow* Window);
// Runs the GUI thread's messages until every balloon thread has ended.
bool WaitForNoBalloons(DWORD TimeoutMs = 5000);
