// Installing the package against its floor: LoadPackage + RegisterPackage of lumivor.dll beside
// LoadLibrary of the same file (which maps it and runs its entry point, nothing of the package's
// checks, units or Register). Only the load is timed; each load is unloaded again, so every load
// maps the file afresh. Rounds alternate the two so both see the same machine (a loaded, shared
// one: the figure is the median of the rounds' ratios, their range beside it). The program links
// neither package.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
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

double LoadLibraryOnce(const std::string& Path) {
    auto t0 = Clock::now();
    HMODULE h = ::LoadLibraryA(Path.c_str());
    const double t = Since(t0);
    if (!h || !::FreeLibrary(h)) throw std::runtime_error("LoadLibrary of " + Path + " failed");
    return t;
}

double InstallOnce(const std::string& Path) {
    auto t0 = Clock::now();
    HMODULE h = LoadPackage(Path);
    RegisterPackage(h);
    const double t = Since(t0);
    UnloadPackage(h);
    return t;
}

} // namespace

int main() {
    const std::string path = BesideProgram("lumivor.dll");
    try {
        for (int i = 0; i < 3; ++i) {  // warm the file cache and the class library's first-use work
            InstallOnce(path);
            LoadLibraryOnce(path);
        }
        constexpr int Rounds = 15, Loads = 40;
        std::vector<double> ratios;
        double install = 0, floor = 0, fastest = 1e9, fastestFloor = 1e9;
        for (int round = 0; round < Rounds; ++round) {
            double a = 0, b = 0;
            for (int i = 0; i < Loads; ++i) a += InstallOnce(path);
            for (int i = 0; i < Loads; ++i) b += LoadLibraryOnce(path);
            ratios.push_back(a / b);
            fastest = std::min(fastest, a);
            fastestFloor = std::min(fastestFloor, b);
            install += a;
            floor += b;
        }
        std::printf("package load / floor (LoadLibrary): %.2f (median of %d rounds of %d, range %.2f-%.2f; %.2f ms against "
                    "%.2f ms)\n",
                    Median(ratios), Rounds, Loads, *std::min_element(ratios.begin(), ratios.end()),
                    *std::max_element(ratios.begin(), ratios.end()), install / (Rounds * Loads) * 1e3,
                    floor / (Rounds * Loads) * 1e3);
        // The least disturbed rounds of each, for a machine that others load.
        std::printf("package load / floor (LoadLibrary), fastest rounds: %.2f (%.2f ms against %.2f ms)\n",
                    fastest / fastestFloor, fastest / Loads * 1e3, fastestFloor / Loads * 1e3);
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
