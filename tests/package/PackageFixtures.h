// What the package tests share: where the packages and the fixture packages lie beside the test
// program, whether one is mapped, the fixtures' log, a shell that answers without a tray, and the
// process's thread count.
#pragma once
#include <windows.h>
#include <tlhelp32.h>

#include <string>

#include "vcl/win/Handles.h"
#include "vcl/win/WinApi.h"

namespace package_fixtures {

inline std::string BinDir() {
    char path[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s = path;
    return s.substr(0, s.find_last_of('\\'));
}
inline std::string PackagePath() { return BinDir() + "\\lumivor.dll"; }
// The designer's sample package, which requires lumivor.
inline std::string SamplesPath() { return BinDir() + "\\lumivorsamples.dll"; }
inline std::string FixturePath(const std::string& Name) { return BinDir() + "\\packages\\" + Name + ".dll"; }
inline bool IsMapped(const std::string& Path) { return ::GetModuleHandleA(Path.c_str()) != nullptr; }

// What the fixture packages' code did (fake_package.cpp, required_fixture.cpp); reading it clears it.
inline std::string TakeFixtureLog() {
    char log[1024] = "";
    DWORD n = ::GetEnvironmentVariableA("LUMIVOR_FIXTURE_LOG", log, sizeof log);
    ::SetEnvironmentVariableA("LUMIVOR_FIXTURE_LOG", nullptr);
    return n < sizeof log ? std::string(log, n) : "(too long)";
}

// Counts shell calls and answers them, so no test icon reaches the tray.
struct TQuietShell {
    int Calls = 0;
    win::TScopedCall<BOOL(DWORD, PNOTIFYICONDATAA)> Call{win::Calls().Shell_NotifyIconA,
                                                         [this](DWORD, PNOTIFYICONDATAA) { ++Calls; return TRUE; }};
};

inline int ThreadCount() {
    win::unique_kernel_handle snap(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    THREADENTRY32 e{};
    e.dwSize = sizeof e;
    int count = 0;
    for (BOOL ok = ::Thread32First(snap.get(), &e); ok; ok = ::Thread32Next(snap.get(), &e))
        if (e.th32OwnerProcessID == ::GetCurrentProcessId()) ++count;
    return count;
}

} // namespace package_fixtures
