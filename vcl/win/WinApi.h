// The table through which the product calls Windows: one member per function, filled with the real
// function or a stand-in; a test swaps single entries for its own scope (TScopedCall) and may forward
// to RealCalls(). Its list, vcl/win/WinCalls.def, has one entry per function and makes both the
// member and its forwarder win::Name.
// The rule: every call of a Windows function in the product goes through the table, written
// win::Name(...), inside namespace win too, so that every call reads and is checked alike; a function
// not yet in the table gets its entry in the list. tests/calltable/check_calls.py knows
// the Windows functions from the import libraries and refuses ::Name(...) and a plain Name(...) of any
// of them (its --fix rewrites the calls of table functions). A member of ours named like a Windows
// function (TControl::SetCursor) is called as this->Name where its arguments could be the function's.
// Called directly, and not held by the table (one the table holds goes through it all the same):
// - the handle closers: those of vcl/win/Handles.h, DestroyCursor and UnregisterClassA. They run from
//   owners' destructors, some while a module's statics are destroyed, and stay plain calls there
//   (the table outlives every static all the same: it is never destroyed);
// - computations that ask and change nothing, so a test has nothing to watch or answer: MulDiv, the
//   rectangle arithmetic (IntersectRect, UnionRect, InflateRect, EqualRect), CharNextA, CharUpperA;
// - SetPixel, which is called per pixel: a std::function call each would weigh on painting;
// - the table's own file, vcl/win/WinApi.cpp, whose stand-ins call and look up the real functions;
// - a function looked up at run time (GetProcAddress) and called through its pointer; a new such call
//   belongs in the table as a stand-in, as the DPI calls below are;
// - the demo (apps/demo), which is an example of a user's program.
#pragma once
#include <windows.h>
#include <shellapi.h>
#include <commdlg.h>
#include <commctrl.h>

#include <functional>
#include <utility>

#ifndef _WIN64
// The 32-bit headers make the pointer-sized window and class longs macros for the 32-bit calls, which
// would rename the table's entries; here they are functions under their own names on both architectures.
#undef GetWindowLongPtrA
#undef SetWindowLongPtrA
#undef GetClassLongPtrA
inline LONG_PTR GetWindowLongPtrA(HWND Wnd, int Index) { return ::GetWindowLongA(Wnd, Index); }
inline LONG_PTR SetWindowLongPtrA(HWND Wnd, int Index, LONG_PTR Value) {
    return ::SetWindowLongA(Wnd, Index, Value);
}
inline ULONG_PTR GetClassLongPtrA(HWND Wnd, int Index) { return ::GetClassLongA(Wnd, Index); }
#endif

namespace win {

// The text calls of GDI in their ANSI form, converting with the process's ANSI code page as the
// user calls do. GDI's own ANSI calls convert by the charset of the selected font instead, so
// with UTF-8 as the process's code page (the programs' manifest) they would draw the UTF-8
// bytes as Western characters. Wine 8 behaves so; the wide calls draw every script.
int DrawTextAnsi(HDC Dc, LPCSTR Text, int Count, LPRECT Rect, UINT Format);
BOOL TextOutAnsi(HDC Dc, int X, int Y, LPCSTR Text, int Count);
BOOL GetTextExtentPoint32Ansi(HDC Dc, LPCSTR Text, int Count, LPSIZE Size);

// Shell_NotifyIconGetRect as shell32 exports it (looked up once), or E_NOTIMPL where it does not.
HRESULT ShellNotifyIconGetRectExport(const NOTIFYICONIDENTIFIER* Identifier, RECT* Rect);
// The per-monitor DPI calls of Windows 10 1607 and later, looked up in user32 at run time; where a
// system lacks one, its stand-in answers as that system would: the screen's DPI
// (GetDeviceCaps(LOGPIXELSX)) for every window, the metrics and frames of the current DPI.
UINT DpiForWindow(HWND Wnd);
UINT DpiForSystem();
int SystemMetricsForDpi(int Index, UINT Dpi);
BOOL AdjustWindowRectExForDpiOrNot(LPRECT Rect, DWORD Style, BOOL Menu, DWORD ExStyle, UINT Dpi);
// shcore's GetDpiForMonitor, found by name once (shcore then stays loaded, pinned; systems before
// Windows 8.1 lack it: E_NOTIMPL then).
HRESULT GetDpiForMonitorByName(HMONITOR Monitor, int Type, UINT* DpiX, UINT* DpiY);
// The function Name of the system DLL Module, which is loaded on the first call and then stays for
// the process's life (pinned: the pointer stays valid, and unloading this library never frees it);
// nullptr when either is missing. For DLLs that only some programs need, so that every program does
// not load them at its start (comctl32 and comdlg32 with the print spooler: 1.6 MiB under Wine).
FARPROC PinnedSystemCall(const char* Module, const char* Name);
// comdlg32's and comctl32's calls through PinnedSystemCall, so that neither is imported. Without
// comdlg32 the dialogs fail and their error is CDERR_INITIALIZATION; without comctl32 no class is
// registered (FALSE).
BOOL GetOpenFileNameOnDemand(LPOPENFILENAMEA Dialog);
BOOL GetSaveFileNameOnDemand(LPOPENFILENAMEA Dialog);
DWORD CommDlgExtendedErrorOnDemand();
BOOL InitCommonControlsOnDemand(const INITCOMMONCONTROLSEX* Classes);

// The table: one member per entry of the list, which Calls() and RealCalls() fill with the real
// function or its stand-in (in WinApi.cpp: as default member initializers here, the 208 conversions
// would be compiled again by every file that includes this header, a second each).
struct TWin32Calls {
#define LUMIVOR_WIN_CALL(Name, Type) std::function<Type> Name;
#define LUMIVOR_WIN_STAND_IN(Name, Type, StandIn) std::function<Type> Name;
#include "vcl/win/WinCalls.def"
#undef LUMIVOR_WIN_STAND_IN
#undef LUMIVOR_WIN_CALL
};

TWin32Calls& Calls();
const TWin32Calls& RealCalls();

// Replaces one entry of the table until the end of the scope.
template <class F> class TScopedCall {
public:
    template <class R> TScopedCall(std::function<F>& Entry, R&& Replacement)
        : FEntry(&Entry), FSaved(std::exchange(Entry, std::function<F>(std::forward<R>(Replacement)))) {}
    TScopedCall(const TScopedCall&) = delete;
    TScopedCall& operator=(const TScopedCall&) = delete;
    ~TScopedCall() { *FEntry = std::move(FSaved); }

private:
    std::function<F>* FEntry;
    std::function<F> FSaved;
};
template <class F, class R> TScopedCall(std::function<F>&, R&&) -> TScopedCall<F>;

// The forwarders that product code calls, win::Name(...), named as Windows names the functions. Each
// takes the function's own parameter types, so arguments convert at the call as they would for the
// function itself (a constant, nullptr, a callback's name).
template <class F> struct TForward;
template <class R, class... P> struct TForward<R(P...)> {
    template <std::function<R(P...)> TWin32Calls::*Entry> static R Call(P... Args) {
        return (Calls().*Entry)(std::forward<P>(Args)...);
    }
};
#define LUMIVOR_WIN_CALL(Name, Type) inline constexpr auto& Name = TForward<Type>::Call<&TWin32Calls::Name>;
#define LUMIVOR_WIN_STAND_IN(Name, Type, StandIn) LUMIVOR_WIN_CALL(Name, Type)
#include "vcl/win/WinCalls.def"
#undef LUMIVOR_WIN_STAND_IN
#undef LUMIVOR_WIN_CALL

} // namespace win
