// Opening (and closing) a form of N tray components in the designer's core, per component, for N
// from 500 to 4000: the cost per component must stay flat. Beside it, what the hidden window the
// component makes at run time costs alone, and the same components made at run time (each with its
// window), so the figures say how much is the window and how much is the rest.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/Timing.h"
#include "apps/designer/FormDesigner.h"
#include "apps/designer/InstalledPackage.h"
#include "vcl/win/MessageWindow.h"

namespace {
using bench::Median;
using bench::Seconds;

// The top-level windows of this thread, hidden ones too: a tray component's window is one.
BOOL CALLBACK CountWindow(HWND, LPARAM Count) {
    ++*reinterpret_cast<int*>(Count);
    return TRUE;
}
int ThreadWindows() {
    int n = 0;
    ::EnumThreadWindows(::GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&n));
    return n;
}

std::string FormText(int N) {
    std::string text = "object Form1: TForm1\n  Left = 10\n  Top = 10\n  Width = 320\n  Height = 200\n";
    for (int i = 1; i <= N; ++i) text += "  object Lumivor" + std::to_string(i) + ": TLumivor\n    Hint = 'tray'\n  end\n";
    return text + "end\n";
}

// Opening and closing a form of n components, the best of the rounds (the form's window varies);
// -1 when the form did not open with its n components.
double OpenClose(TFormDesigner& designer, int n, int rounds) {
    const std::string text = FormText(n);
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        double open = Seconds([&] { designer.LoadFromText(text); });
        if (designer.DesignComponents().size() != static_cast<std::size_t>(n)) return -1.0;
        double close = Seconds([&] { designer.New(); });
        times.push_back(open + close);
    }
    return *std::min_element(times.begin(), times.end());
}

// The cost per component at each size, against the first (given back in first); false when a form
// did not open. One form's own cost (its window, the empty form New makes in its place) is taken off
// each N.
bool MeasureScaling(TFormDesigner& designer, int rounds, double& first) {
    const double form = OpenClose(designer, 0, rounds);
    first = 0;
    int firstN = 0;
    for (int n : {500, 1000, 2000, 4000}) {
        const double total = OpenClose(designer, n, rounds);
        if (total < 0) {
            std::printf("designer: the form did not open with its %d components\n", n);
            return false;
        }
        double per = (total - form) / n;
        if (!first) first = per, firstN = n;
        std::printf("designer open + close: %4d tray components, %6.1f us each (%.1f ms, the form alone %.1f ms),"
                    " %.2f x the cost each at %d\n",
                    n, per * 1e6, total * 1e3, form * 1e3, per / first, firstN);
    }
    return true;
}

// The windows of a form of Components components in the designer, while it is open.
int WindowsOpen(TFormDesigner& designer, int Components) {
    designer.LoadFromText(FormText(Components));
    const int open = ThreadWindows();
    designer.New();
    return open;
}

// The window alone, and the components at run time, where each makes its window at once, beside
// the designer's cost per component (first).
void ReportWindowShare(TFormDesigner& designer, const TClassInfo* tray, double first) {
    const int n = 1000;
    std::vector<double> windows, runtime;
    for (int round = 0; round < 3; ++round) {
        windows.push_back(Seconds([&] {
            for (int i = 0; i < n; ++i) win::unique_allocated_hwnd w(AllocateHWnd([](TMessage&) {}));
        }) / n);
        runtime.push_back(Seconds([&] {
            TComponent owner(nullptr);
            for (int i = 0; i < n; ++i) tray->Create(&owner);
        }) / n);
    }
    const double window = Median(windows), run = Median(runtime);
    // How many windows the designer's components make (none until one is shown): the windows of a
    // form of n components beyond those of an empty form.
    const int made = WindowsOpen(designer, n) - WindowsOpen(designer, 0);
    std::printf("designer: a hidden window made and freed costs %.1f us; a tray component made and freed at"
                " run time %.1f us, %.0f%% of it the window; in the designer, which makes its window only"
                " on first use, %.1f us (%.2f%% of one window): %d windows made for %d components, so the"
                " window's share there is %.1f us and ours %.1f us\n",
                window * 1e6, run * 1e6, 100 * window / run, first * 1e6, 100 * first / window, made, n,
                window * made / n * 1e6, (first - window * made / n) * 1e6);
}

} // namespace

// An optional argument gives the rounds per size (9 unless told; 1 is enough for a slow build).
int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    TInstalledPackage package(BesideProgram("lumivor.dll"));
    const TClassInfo* tray = FindClass("TLumivor");
    if (!tray || !tray->Create) {
        std::printf("designer: TLumivor is not registered\n");
        return 1;
    }
    TFormDesigner designer;
    if (rounds > 1) {
        designer.LoadFromText(FormText(4000));  // warm: the heap and the class tables have grown once
        designer.New();
    }
    double first = 0;
    if (!MeasureScaling(designer, rounds, first)) return 1;
    ReportWindowShare(designer, tray, first);
    return 0;
}
