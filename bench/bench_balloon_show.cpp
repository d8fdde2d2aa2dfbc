// The drawn balloon against a bare balloon tooltip: from the request to its window on screen. The
// drawn one as the tray component makes it (a balloon thread, its window made on the GUI thread
// through Synchronize, sized, shaped and painted); the reference a tooltips_class32 window with the
// balloon style, a tracked tool with the same text, title and icon kind, made for each balloon too.
// Rounds alternate the two; each balloon goes before the next round.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <vector>

#include "balloon/BalonHnt.h"
#include "bench/Timing.h"
#include "vcl/win/Application.h"
#include "vcl/win/Forms.h"

namespace {
using bench::Median;

constexpr const char* Title = "Balloon title";
constexpr const char* Text = "The first line of the text\nand the second one below it";

// Runs the thread's messages until Done holds (or a few seconds pass); false when it did not.
template <class F> bool PumpUntil(F Done) {
    const DWORD start = GetTickCount();
    while (!Done()) {
        if (GetTickCount() - start > 5000) return false;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (!Done()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
    return true;
}

BOOL CALLBACK FindShown(HWND Wnd, LPARAM Found) {
    if (dynamic_cast<TBalloonHintWindow*>(TWinControl::FindControl(Wnd)) && IsWindowVisible(Wnd)) {
        *reinterpret_cast<bool*>(Found) = true;
        return FALSE;
    }
    return TRUE;
}
bool DrawnShown() {
    bool found = false;
    EnumThreadWindows(GetCurrentThreadId(), FindShown, reinterpret_cast<LPARAM>(&found));
    return found;
}

double ShowDrawn() {
    bool shown = false;
    const double t = bench::Seconds([&] {
        TBalloonHint* b = New<TBalloonHint>();
        b->Title = Title;
        b->Text = Text;
        b->Flags = bhfWarning;
        b->Duration = 60000;
        b->X = 500;
        b->Y = 400;
        b->Show();
        shown = PumpUntil(DrawnShown);
    });
    CloseBalloonHints();
    return shown ? t : -1;
}

double ShowTooltip() {
    HWND tip = nullptr;
    const double t = bench::Seconds([&] {
        tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_BALLOON | TTS_NOPREFIX | TTS_ALWAYSTIP,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
        TTTOOLINFOA tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
        tool.lpszText = const_cast<char*>(Text);
        SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
        SendMessageA(tip, TTM_SETMAXTIPWIDTH, 0, 780);
        SendMessageA(tip, TTM_SETTITLEA, TTI_WARNING, reinterpret_cast<LPARAM>(Title));
        SendMessageA(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(500, 400));
        SendMessageA(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
        PumpUntil([&] { return IsWindowVisible(tip) != 0; });
        UpdateWindow(tip);
    });
    const bool shown = IsWindowVisible(tip);
    DestroyWindow(tip);
    return shown ? t : -1;
}

} // namespace

int main() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    Application->Handle();
    ShowDrawn();  // the first of each loads what later ones find loaded
    ShowTooltip();
    std::vector<double> drawn, tooltip;
    for (int round = 0; round < 21; ++round) {
        const double d = ShowDrawn(), t = ShowTooltip();
        if (d < 0 || t < 0) {
            std::printf("drawn balloon: a balloon did not show\n");
            return 1;
        }
        drawn.push_back(d);
        tooltip.push_back(t);
    }
    const double d = Median(drawn), t = Median(tooltip);
    std::printf("drawn balloon: %.2f ms to show, a bare balloon tooltip %.2f ms: ratio %.2f\n", d * 1e3, t * 1e3, d / t);
    return 0;
}
