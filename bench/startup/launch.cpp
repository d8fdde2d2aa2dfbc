// Starts the two start-up subjects in turn, ROUNDS times after one warm-up each, and prints the
// tray program's wall time, CPU time and peak memory against the bare program's:
//   startup_launch.exe OUTFILE [ROUNDS]
// It runs inside a Wine desktop with a shell (bench/startup.sh), so both subjects' icons really
// reach a tray. Rounds alternate the subjects so both see the same machine.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
struct TRun {
    double Wall = 0, Cpu = 0;  // milliseconds
    double PeakMiB = 0;
};

double Ms(const FILETIME& T) {
    ULARGE_INTEGER v;
    v.LowPart = T.dwLowDateTime;
    v.HighPart = T.dwHighDateTime;
    return double(v.QuadPart) / 1e4;
}

// One start of Program to its end; false when it did not start or its icon was refused.
bool RunOnce(const std::string& Program, TRun& Out) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string line = "\"" + Program + "\"";
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    WaitForSingleObject(pi.hProcess, INFINITE);
    QueryPerformanceCounter(&t1);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    FILETIME created, exited, kernel, user;
    GetProcessTimes(pi.hProcess, &created, &exited, &kernel, &user);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    Out.Wall = double(t1.QuadPart - t0.QuadPart) * 1000.0 / double(f.QuadPart);
    Out.Cpu = Ms(kernel) + Ms(user);
    Out.PeakMiB = double(code) / 1024.0;
    return code > 1;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct TFigures {
    std::vector<double> Wall, Cpu, Peak;
    void Add(const TRun& r) { Wall.push_back(r.Wall); Cpu.push_back(r.Cpu); Peak.push_back(r.PeakMiB); }
};

void Print(FILE* Out, const char* Name, const TFigures& F) {
    std::fprintf(Out, "%-24s wall %6.1f ms (%.1f-%.1f)  cpu %6.1f ms  peak %5.1f MiB\n", Name, Median(F.Wall),
                 *std::min_element(F.Wall.begin(), F.Wall.end()), *std::max_element(F.Wall.begin(), F.Wall.end()),
                 Median(F.Cpu), Median(F.Peak));
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    const std::string bare = "startup_bare.exe", tray = "startup_tray.exe";
    TRun warm;
    if (!RunOnce(bare, warm) || !RunOnce(tray, warm)) {
        std::FILE* out = std::fopen(argv[1], "w");
        if (out) { std::fprintf(out, "start-up: a subject did not start or its icon was refused\n"); std::fclose(out); }
        return 1;
    }
    TFigures b, t;
    for (int i = 0; i < rounds; ++i) {
        TRun r;
        if (!RunOnce(bare, r)) return 1;
        b.Add(r);
        if (!RunOnce(tray, r)) return 1;
        t.Add(r);
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) return 1;
    Print(out, "bare Win32 NIM_ADD", b);
    Print(out, "one TLumivor", t);
    std::fprintf(out, "start-up: wall %.2fx, cpu %.2fx the bare program's; peak memory %+.1f MiB (%d rounds)\n",
                 Median(t.Wall) / Median(b.Wall), Median(t.Cpu) / Median(b.Cpu), Median(t.Peak) - Median(b.Peak),
                 rounds);
    return std::fclose(out) == 0 ? 0 : 1;
}
