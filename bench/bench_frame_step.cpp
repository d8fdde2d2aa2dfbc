// One frame step against its floor: the shell call it must make with a filled record, plus the
// shell version probe that every fill runs. Rounds alternate the two so both see the same machine.
// Also shows that an idle component costs nothing: no thread and nothing arriving at its window.
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/Timing.h"
#include "tests/tray/support.h"

namespace {
using bench::Median;

class TBenchTray : public TLumivor {
public:
    using TLumivor::TLumivor;
    using TLumivor::Timer;
};

template <class F> double Seconds(int N, F&& Work) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < N; ++i) Work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

bool IdleCostsNothing() {
    int before = ThreadCount();
    TLumivor tray(nullptr);
    auto icon = ColourIcon(0xFF00A0FF);
    tray.SetIcon(icon.get());
    TZolvaIconList frames;
    frames.Add(icon.get());
    tray.SetIconList(&frames);  // frames, but not animated
    PumpUntil([] { return false; }, 300);
    MSG msg;
    bool anything = PeekMessageA(&msg, tray.WindowHandle(), 0, 0, PM_NOREMOVE) != FALSE;
    int extra = ThreadCount() - before;
    std::printf("idle component: %d extra threads, %s waiting at its window after 300 ms\n", extra,
                anything ? "a message" : "no message");
    return extra == 0 && !anything;
}

std::size_t WorkingSet() {
    PROCESS_MEMORY_COUNTERS c{};
    c.cb = sizeof c;
    GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c);
    return c.WorkingSetSize;
}

// Animating components made and destroyed: what stays behind per component, after a warm-up that
// lets the heap and the window classes settle. The shell is left out: this is the component's own.
void LifecycleMemory() {
    win::TScopedCall shell(win::Calls().Shell_NotifyIconA, [](DWORD, PNOTIFYICONDATAA) -> BOOL { return TRUE; });
    auto icon = ColourIcon(0xFF00A0FF);
    auto cycle = [&](int n) {
        for (int i = 0; i < n; ++i) {
            TLumivor tray(nullptr);
            tray.SetIcon(icon.get());
            tray.Icons()->Add(icon.get());
            tray.SetInterval(1);
            tray.SetAnimated(true);
            PumpPending();
        }
        PumpUntil([] { return false; }, 200);  // the stopped threads end
    };
    cycle(200);
    std::size_t before = WorkingSet();
    const int n = 1000;
    cycle(n);
    long long grown = static_cast<long long>(WorkingSet()) - static_cast<long long>(before);
    std::printf("lifecycle memory: working set %+lld KB after %d animating components made and destroyed"
                " (%.1f bytes each)\n", grown / 1024, n, static_cast<double>(grown) / n);
}

} // namespace

int main() {
    TBenchTray tray(nullptr);
    TZolvaIconList frames;
    for (std::uint32_t c : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}) frames.Add(ColourIcon(c).get());
    tray.SetIconList(&frames);
    tray.SetInterval(65535);  // the thread sleeps; the steps here are the benchmark's own
    tray.SetAnimated(true);
    if (!tray.IconAdded()) std::printf("note: the shell did not take the icon; timing the calls anyway\n");
    for (int i = 0; i < 3; ++i) tray.Timer();  // every frame's handle exists before timing starts

    TNotifyIconData record = tray.NotifyData();
    auto floor = [&] {
        record.cbSize = IsFileVersionNewer("SHELL32.DLL", 5, 0, 0, 0) ? NotifyDataSizeV5 : NotifyDataSizeOld;
        win::Shell_NotifyIconA(NIM_MODIFY, reinterpret_cast<PNOTIFYICONDATAA>(&record));
    };
    const int n = 200;
    std::vector<double> ratios;
    for (int round = 0; round < 7; ++round) {
        double step = Seconds(n, [&] { tray.Timer(); });
        double base = Seconds(n, floor);
        ratios.push_back(step / base);
    }
    std::printf("frame step / floor (NIM_MODIFY + version probe): %.2f (median of 7 rounds of %d)\n",
                Median(ratios), n);
    tray.SetAnimated(false);
    LifecycleMemory();
    return IdleCostsNothing() ? 0 : 1;
}
