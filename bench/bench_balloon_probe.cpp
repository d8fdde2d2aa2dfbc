// The drawn balloon's tray probe against a stand-in old shell in another process (old_shell.exe):
// how many messages it sends to the first hit, against its bound of (width + 1) x (height + 1) for a
// window it must search whole, and what one probe step costs against a bare cross-process
// SendMessage of the same mouse moves to the same window. Rounds alternate the two.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/Timing.h"
#include "tests/balloon/rig.h"

namespace {
using bench::Median;

// Mouse moves sent to the notification window by ShowBalloon's probe.
int ProbeMessages(TLumivor& Tray) {
    int moves = 0;
    win::TScopedCall send(win::Calls().SendMessageTimeoutA,
                          [&](HWND w, UINT m, WPARAM wp, LPARAM lp, UINT flags, UINT timeout, PDWORD_PTR result) {
                              moves += m == WM_MOUSEMOVE;
                              return win::RealCalls().SendMessageTimeoutA(w, m, wp, lp, flags, timeout, result);
                          });
    Tray.ShowBalloon("text", "title", bhfInfo, 10);
    CloseBalloonHints();
    return moves;
}

HWND FindNotifyWindow() {
    HWND bar = FindWindowA("Shell_TrayWnd", nullptr);
    return bar ? FindWindowExA(bar, nullptr, "TrayNotifyWnd", nullptr) : nullptr;
}

} // namespace

int main() {
    TOldShellLibrary oldShell;
    TProbeClock clock;  // the probe's budget out of the way: the bench counts whole probes
    const RECT notify{600, 440, 700, 468};
    const int bound = (100 + 1) * (28 + 1);
    int toHit = 0, toFarHit = 0, whole = 0;
    {
        TOldShell shell(notify, {10, 3, 26, 19});  // the icon's first pixel at (610, 443)
        TLumivor tray(nullptr);
        auto icon = ColourIcon(0xFF20A020);
        tray.SetIcon(icon.get());
        toHit = ProbeMessages(tray);
        tray.SetEnabled(false);
        whole = ProbeMessages(tray);
    }
    {
        TOldShell shell(notify, {82, 6, 98, 22});  // the icon at the window's right end
        TLumivor tray(nullptr);
        auto icon = ColourIcon(0xFF20A020);
        tray.SetIcon(icon.get());
        toFarHit = ProbeMessages(tray);
    }

    // Cost per message: the whole-window probe of a disabled component against the same mouse moves
    // sent bare, to the same window of the same stand-in (which answers the icon's spot alike).
    TOldShell shell(notify, {10, 3, 26, 19});
    TLumivor tray(nullptr);
    auto icon = ColourIcon(0xFF20A020);
    tray.SetIcon(icon.get());
    tray.SetEnabled(false);
    HWND target = FindNotifyWindow();
    if (!target) {
        std::printf("balloon probe: no stand-in notification window\n");
        return 1;
    }
    std::vector<double> probe, bare;
    for (int round = 0; round < 7; ++round) {
        auto t0 = std::chrono::steady_clock::now();
        tray.ShowBalloon("text", "title", bhfInfo, 10);
        auto t1 = std::chrono::steady_clock::now();
        CloseBalloonHints();
        probe.push_back(std::chrono::duration<double>(t1 - t0).count() / bound);
        t0 = std::chrono::steady_clock::now();
        for (int x = 0; x <= 100; ++x)
            for (int y = 0; y <= 28; ++y) SendMessageA(target, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        t1 = std::chrono::steady_clock::now();
        bare.push_back(std::chrono::duration<double>(t1 - t0).count() / bound);
    }
    const double p = Median(probe), b = Median(bare);
    std::printf("balloon probe: %d messages to the first hit at (610, 443), %d to an icon at the right end, "
                "%d for a window searched whole; bound (width + 1) x (height + 1) = %d\n",
                toHit, toFarHit, whole, bound);
    std::printf("balloon probe step: %.1f us a message, a bare cross-process SendMessage %.1f us: ratio %.2f\n",
                p * 1e6, b * 1e6, p / b);
    return whole == bound && toHit == 294 ? 0 : 1;
}
