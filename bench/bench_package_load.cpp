// Installing the package against its floor: LoadPackage + RegisterPackage of lumivor.dll beside
// LoadLibrary of the same file (which maps it and runs its entry point, nothing of the package's
// checks, units or Register). Only the load is timed; each load is unloaded again, so every load
// maps the file afresh. Rounds alternate the two so both see the same machine (a loaded, shared
// one: the figure is the median of the rounds' ratios, their range beside it). The program links
// neither package. A third line times the system calls that LoadPackage makes beside LoadLibrary
// whatever its own code costs: opening the file it checks before any of its code runs, closing it,
// and asking for the language resource modules beside it (PACKAGE.ENU, PACKAGE.EN): the least that
// loading with those rules can cost over the floor.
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

// The names of the language resource modules LoadPackage looks for beside Path (LoadResourceModule).
std::vector<std::string> LanguageModuleNames(const std::string& Path) {
    char language[16] = "";
    ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME, language, int{sizeof language});
    const std::string base = Path.substr(0, Path.find_last_of('.') + 1), abbrev = language;
    std::vector<std::string> names{base + abbrev};
    if (abbrev.size() > 2) names.push_back(base + abbrev.substr(0, 2));
    return names;
}

double SystemCallsOnce(const std::string& Path, const std::vector<std::string>& LanguageModules) {
    auto t0 = Clock::now();
    HANDLE file = ::CreateFileA(Path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + Path);
    ::CloseHandle(file);
    for (const std::string& name : LanguageModules) ::GetFileAttributesA(name.c_str());
    return Since(t0);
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
        const std::vector<std::string> languageModules = LanguageModuleNames(path);
        std::vector<double> ratios, least;
        double install = 0, floor = 0, fastest = 1e9, fastestFloor = 1e9;
        for (int round = 0; round < Rounds; ++round) {
            double a = 0, b = 0, c = 0;
            for (int i = 0; i < Loads; ++i) a += InstallOnce(path);
            for (int i = 0; i < Loads; ++i) b += LoadLibraryOnce(path);
            for (int i = 0; i < Loads; ++i) c += SystemCallsOnce(path, languageModules);
            ratios.push_back(a / b);
            least.push_back((b + c) / b);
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
        std::printf("floor + the system calls of the checks and the language modules / floor: %.2f (median, range "
                    "%.2f-%.2f)\n",
                    Median(least), *std::min_element(least.begin(), least.end()),
                    *std::max_element(least.begin(), least.end()));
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
