// Installing the package against its floor: LoadPackage + RegisterPackage of lumivor.dll beside
// LoadLibrary of the same file (which maps it and runs its entry point, nothing of the package's
// checks, units or Register). Only the load is timed; each round unloads again, so every load maps
// the file afresh. Rounds alternate the two so both see the same machine. The program links
// neither package.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/Timing.h"
#include "vcl/win/DesignIntf.h"
#include "vcl/win/Packages.h"

namespace {
using bench::Median;

std::string BesideProgram(const char* Name) {
    char path[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s = path;
    return s.substr(0, s.find_last_of('\\') + 1) + Name;
}

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

double LoadLibraryTime(const std::string& Path, int N) {
    double total = 0;
    for (int i = 0; i < N; ++i) {
        auto t0 = Clock::now();
        HMODULE h = ::LoadLibraryA(Path.c_str());
        total += Since(t0);
        if (!h || !::FreeLibrary(h)) std::printf("LoadLibrary of %s failed\n", Path.c_str());
    }
    return total;
}

double InstallTime(const std::string& Path, int N) {
    double total = 0;
    for (int i = 0; i < N; ++i) {
        auto t0 = Clock::now();
        HMODULE h = LoadPackage(Path);
        RegisterPackage(h);
        total += Since(t0);
        UnloadPackage(h);
    }
    return total;
}

} // namespace

int main() {
    const std::string path = BesideProgram("lumivor.dll");
    try {
        InstallTime(path, 3);  // warm the file cache and the class library's first-use work
        LoadLibraryTime(path, 3);
        const int n = 40;
        std::vector<double> ratios;
        double install = 0, floor = 0;
        for (int round = 0; round < 7; ++round) {
            const double a = InstallTime(path, n), b = LoadLibraryTime(path, n);
            ratios.push_back(a / b);
            install += a;
            floor += b;
        }
        std::printf("package load / floor (LoadLibrary): %.2f (median of 7 rounds of %d; %.2f ms against %.2f ms)\n",
                    Median(ratios), n, install / (7 * n) * 1e3, floor / (7 * n) * 1e3);
        if (::GetModuleHandleA(path.c_str())) {
            std::printf("lumivor.dll is still mapped after the last unload\n");
            return 1;
        }
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 1;
    }
    return 0;
}
