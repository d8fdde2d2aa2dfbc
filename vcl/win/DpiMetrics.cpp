/*
 * Answers DPI and metric questions with the per-DPI calls held in Calls() where they are present,
 * and from the screen's device context and the plain metrics where they are not.
 */
#include "vcl/win/DpiMetrics.h"

#include <algorithm>

#include "vcl/win/Handles.h"
#include "vcl/win/WinApi.h"

namespace win {

UINT SystemDpi() {
    if (const auto& call = Calls().GetDpiForSystem) {
        if (const UINT dpi = call()) return dpi;
    }
    const unique_hdc_window screen = unique_hdc_window::Client(nullptr);
    const int dpi = screen ? win::GetDeviceCaps(screen.get(), LOGPIXELSX) : 0;
    return dpi > 0 ? static_cast<UINT>(dpi) : DefaultDpi;
}

UINT WindowDpi(HWND Wnd) {
    if (const auto& call = Calls().GetDpiForWindow; call && Wnd) {
        if (const UINT dpi = call(Wnd)) return dpi;
    }
    return SystemDpi();
}

int SystemMetricForDpi(int Index, UINT Dpi) {
    if (const auto& call = Calls().GetSystemMetricsForDpi; call && Dpi) return call(Index, Dpi);
    const int metric = win::GetSystemMetrics(Index);
    const UINT system = SystemDpi();
    // SystemDpi() is never 0, so the division holds: a metric of 16 at a system DPI of 96 becomes
    // 24 for 144.
    return Dpi == 0 || Dpi == system ? metric : ::MulDiv(metric, static_cast<int>(Dpi), static_cast<int>(system));
}

SIZE SmallIconSizeForDpi(UINT Dpi) {
    return {std::max(1, SystemMetricForDpi(SM_CXSMICON, Dpi)), std::max(1, SystemMetricForDpi(SM_CYSMICON, Dpi))};
}

} // namespace win
