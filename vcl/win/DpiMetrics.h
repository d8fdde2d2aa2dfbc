// The DPI that windows of ours are drawn at, and the system's metrics at a DPI, on every Windows:
// the per-monitor calls where the system has them (Windows 10 1607 and later), the screen's logical
// pixels and the system's own metrics otherwise.
#pragma once
#include <windows.h>

namespace win {

inline constexpr UINT DefaultDpi = 96;  // 100 % scaling
// WM_DPICHANGED (Windows 8.1 and later), which the headers leave out for the Windows we build for:
// a top-level window's monitor DPI changed; the new DPI in LOWORD(wParam), the rectangle Windows
// suggests in lParam.
inline constexpr UINT WmDpiChanged = 0x02E0;

// The system's DPI: GetDpiForSystem, or the screen's LOGPIXELSX before it; DefaultDpi should both fail.
UINT SystemDpi();
// The DPI of the monitor Wnd is on, as Windows tells this process (GetDpiForWindow); SystemDpi()
// where the system has no such call or cannot say (a null or foreign window). Never 0.
UINT WindowDpi(HWND Wnd);
// GetSystemMetricsForDpi(Index, Dpi); without it GetSystemMetrics(Index), which is the metric at
// SystemDpi(), scaled from there to Dpi (a Dpi of 0 is taken as SystemDpi()).
int SystemMetricForDpi(int Index, UINT Dpi);
// The system's small-icon size at Dpi (SM_CXSMICON by SM_CYSMICON there): what the shell shows a
// notification-area icon at. At least 1 by 1.
SIZE SmallIconSizeForDpi(UINT Dpi);

} // namespace win
