// The tray component's window and what of its cost is ours. The component keeps a hidden top-level
// window (it must hear the taskbar's "TaskbarCreated" broadcast, which message-only windows never
// get), so the floors are, side by side in alternating rounds, each made and destroyed:
//   message-only   CreateWindowEx(HWND_MESSAGE) of a plain class: the cheapest window there is;
//   top-level      a hidden WS_POPUP tool window of a plain class: Windows' own cost of the kind of
//                  window the component needs;
//   AllocateHWnd   the class library's hidden window (its class, the window map, the bound method);
//   TLumivor       TLumivor(nullptr) and its destruction: the window plus the component.
// Each ratio is against message-only; the steps between the rows tell what is Windows' and ours.
#include <windows.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "bench/Timing.h"
#include "tray/Lumivor.h"
#include "vcl/win/MessageWindow.h"

namespace {
using bench::Median;
using bench::Seconds;

const char* PlainClass() {
    static const char* name = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "BenchPlainWindow";
        RegisterClassA(&wc);
        return wc.lpszClassName;
    }();
    return name;
}

void MessageOnly() {
    HWND w = CreateWindowExA(0, PlainClass(), "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr), nullptr);
    DestroyWindow(w);
}

void TopLevel() {
    HWND w = CreateWindowExA(WS_EX_TOOLWINDOW, PlainClass(), "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    DestroyWindow(w);
}

void LibraryWindow() { DeallocateHWnd(AllocateHWnd([](TMessage&) {})); }

void Component() { TLumivor tray(nullptr); }

struct TSubject {
    const char* Name;
    void (*Make)();
    std::vector<double> Times;
};
} // namespace

int main() {
    const int perRound = 200, rounds = 15;
    std::vector<TSubject> subjects = {
        {"message-only window", MessageOnly, {}},
        {"hidden top-level window", TopLevel, {}},
        {"AllocateHWnd", LibraryWindow, {}},
        {"TLumivor(nullptr)", Component, {}},
    };
    for (auto& s : subjects) s.Make();  // classes registered, caches warm
    for (int r = 0; r < rounds; ++r)
        for (auto& s : subjects)
            s.Times.push_back(Seconds([&] { for (int i = 0; i < perRound; ++i) s.Make(); }) / perRound);
    const double floor = Median(subjects[0].Times);
    for (auto& s : subjects)
        std::printf("%-24s %7.3f ms  %5.2fx the message-only window\n", s.Name, Median(s.Times) * 1e3,
                    Median(s.Times) / floor);
    const double top = Median(subjects[1].Times), component = Median(subjects[3].Times);
    std::printf("component window: %.2fx a hidden top-level window (what is ours), %.2fx message-only\n",
                component / top, component / floor);
    return 0;
}
