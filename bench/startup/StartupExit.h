// What a start-up subject reports to the launcher (launch.cpp): its exit code is its peak working
// set in KiB, read just before it returns, or 1 when the shell refused its icon. A process's figures
// are gone once it has ended, so the subject reads its own.
#pragma once
#include <windows.h>

#include <psapi.h>

inline int PeakWorkingSetKiB() {
    PROCESS_MEMORY_COUNTERS c{};
    c.cb = sizeof c;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c)) return 1;
    return static_cast<int>(c.PeakWorkingSetSize / 1024);
}
