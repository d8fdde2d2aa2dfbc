// The table through which the product calls the Windows functions it holds. It is filled with the
// real functions; a test swaps single entries for its own scope (TScopedCall) and may forward to
// RealCalls(). Functions the table does not hold are called directly.
// The rule: every call of a function the table holds goes through it, written win::Name(...) (or a
// plain Name(...) inside namespace win); ::Name(...) or a plain Name(...) elsewhere reaches the real
// function and is refused by tests/calltable/check_calls.py. A member of ours named like one of
// these (TControl::SetCursor) is called as this->Name where its arguments could be the function's.
// Two kinds of call stay direct: the handle closers of vcl/win/Handles.h, which run from owners'
// destructors that may run while statics (this table among them) are destroyed; and the demo
// (apps/demo), which is an example of a user's program.
#pragma once
#include <windows.h>
#include <shellapi.h>
#include <commdlg.h>

#include <functional>
#include <utility>

#ifndef _WIN64
// The 32-bit headers make the pointer-sized window longs macros for the 32-bit calls, which would
// rename the table's entries; here they are functions under their own names on both architectures.
#undef GetWindowLongPtrA
#undef SetWindowLongPtrA
inline LONG_PTR GetWindowLongPtrA(HWND Wnd, int Index) { return ::GetWindowLongA(Wnd, Index); }
inline LONG_PTR SetWindowLongPtrA(HWND Wnd, int Index, LONG_PTR Value) {
    return ::SetWindowLongA(Wnd, Index, Value);
}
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
// comdlg32's calls through PinnedSystemCall. Without comdlg32 the dialog fails and its error is
// CDERR_INITIALIZATION.
BOOL GetOpenFileNameOnDemand(LPOPENFILENAMEA Dialog);
DWORD CommDlgExtendedErrorOnDemand();

struct TWin32Calls {
    // shell
    std::function<BOOL(DWORD, PNOTIFYICONDATAA)> Shell_NotifyIconA = ::Shell_NotifyIconA;
    std::function<HINSTANCE(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT)> ShellExecuteA = ::ShellExecuteA;
    // Windows 7 and later: taken from shell32 when it has it, E_NOTIMPL otherwise.
    std::function<HRESULT(const NOTIFYICONIDENTIFIER*, RECT*)> Shell_NotifyIconGetRect = ShellNotifyIconGetRectExport;
    // version information
    std::function<DWORD(LPCSTR, LPDWORD)> GetFileVersionInfoSizeA = ::GetFileVersionInfoSizeA;
    std::function<BOOL(LPCSTR, DWORD, DWORD, LPVOID)> GetFileVersionInfoA = ::GetFileVersionInfoA;
    std::function<BOOL(LPCVOID, LPCSTR, LPVOID*, PUINT)> VerQueryValueA = ::VerQueryValueA;
    // user
    std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> DefWindowProcA = ::DefWindowProcA;
    std::function<BOOL(LPPOINT)> GetCursorPos = ::GetCursorPos;
    std::function<SHORT(int)> GetKeyState = ::GetKeyState;
    std::function<BOOL(HWND)> IsWindowEnabled = ::IsWindowEnabled;
    std::function<BOOL(HWND)> SetForegroundWindow = ::SetForegroundWindow;
    std::function<BOOL(HWND, int)> ShowWindow = ::ShowWindow;
    std::function<HWND(LPCSTR, LPCSTR)> FindWindowA = ::FindWindowA;
    std::function<BOOL(HWND, WNDENUMPROC, LPARAM)> EnumChildWindows = ::EnumChildWindows;
    std::function<int(HWND, LPSTR, int)> GetClassNameA = ::GetClassNameA;
    std::function<BOOL(HWND, LPRECT)> GetWindowRect = ::GetWindowRect;
    std::function<BOOL(HWND)> IsWindowVisible = ::IsWindowVisible;
    std::function<BOOL(UINT, UINT, PVOID, UINT)> SystemParametersInfoA = ::SystemParametersInfoA;
    std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> SendMessageA = ::SendMessageA;
    std::function<LRESULT(HWND, UINT, WPARAM, LPARAM, UINT, UINT, PDWORD_PTR)> SendMessageTimeoutA =
        ::SendMessageTimeoutA;
    std::function<BOOL(HWND, UINT, WPARAM, LPARAM)> PostMessageA = ::PostMessageA;
    std::function<BOOL(HMENU, UINT, int, int, int, HWND, const RECT*)> TrackPopupMenu = ::TrackPopupMenu;
    std::function<int(HWND, LPCSTR, LPCSTR, UINT)> MessageBoxA = ::MessageBoxA;  // the standard error report
    // user: windows, painting, input
    std::function<HWND(DWORD, LPCSTR, LPCSTR, DWORD, int, int, int, int, HWND, HMENU, HINSTANCE, LPVOID)>
        CreateWindowExA = ::CreateWindowExA;
    std::function<BOOL(HWND)> DestroyWindow = ::DestroyWindow;
    std::function<BOOL(HWND, HWND, int, int, int, int, UINT)> SetWindowPos = ::SetWindowPos;
    std::function<BOOL(HWND, LPRECT)> GetClientRect = ::GetClientRect;
    std::function<BOOL(HWND, const RECT*, BOOL)> InvalidateRect = ::InvalidateRect;
    std::function<BOOL(HWND)> UpdateWindow = ::UpdateWindow;
    std::function<BOOL(HWND, LPCSTR)> SetWindowTextA = ::SetWindowTextA;
    std::function<int(HWND, LPSTR, int)> GetWindowTextA = ::GetWindowTextA;
    std::function<int(HWND)> GetWindowTextLengthA = ::GetWindowTextLengthA;
    std::function<BOOL(HWND, BOOL)> EnableWindow = ::EnableWindow;
    std::function<LONG(HWND, int)> GetWindowLongA = ::GetWindowLongA;
    std::function<LONG(HWND, int, LONG)> SetWindowLongA = ::SetWindowLongA;
    std::function<LONG_PTR(HWND, int)> GetWindowLongPtrA = ::GetWindowLongPtrA;  // pointer-sized: user data
    std::function<LONG_PTR(HWND, int, LONG_PTR)> SetWindowLongPtrA = ::SetWindowLongPtrA;
    std::function<HDC(HWND, LPPAINTSTRUCT)> BeginPaint = ::BeginPaint;
    std::function<BOOL(HWND, const PAINTSTRUCT*)> EndPaint = ::EndPaint;
    std::function<HDC(HWND)> GetDC = ::GetDC;
    std::function<int(HWND, HDC)> ReleaseDC = ::ReleaseDC;
    std::function<int(HDC, const RECT*, HBRUSH)> FillRect = ::FillRect;
    std::function<int(HDC, LPCSTR, int, LPRECT, UINT)> DrawTextA = DrawTextAnsi;
    std::function<BOOL(HDC, LPRECT, UINT, UINT)> DrawEdge = ::DrawEdge;
    std::function<int(HWND, HRGN, BOOL)> SetWindowRgn = ::SetWindowRgn;
    std::function<HBITMAP(HINSTANCE, LPCSTR)> LoadBitmapA = ::LoadBitmapA;
    std::function<HCURSOR(HINSTANCE, LPCSTR)> LoadCursorA = ::LoadCursorA;
    std::function<HCURSOR(HCURSOR)> SetCursor = ::SetCursor;
    std::function<BOOL(LPTRACKMOUSEEVENT)> TrackMouseEvent = ::TrackMouseEvent;
    std::function<HCURSOR(HINSTANCE, int, int, int, int, const void*, const void*)> CreateCursor = ::CreateCursor;
    std::function<BOOL(LPRECT, int, int)> OffsetRect = ::OffsetRect;
    std::function<int(int)> GetSystemMetrics = ::GetSystemMetrics;
    // user: DPI, looked up at run time (older systems lack them)
    std::function<UINT(HWND)> GetDpiForWindow = DpiForWindow;
    std::function<UINT()> GetDpiForSystem = DpiForSystem;
    std::function<int(int, UINT)> GetSystemMetricsForDpi = SystemMetricsForDpi;
    std::function<BOOL(LPRECT, DWORD, BOOL, DWORD, UINT)> AdjustWindowRectExForDpi = AdjustWindowRectExForDpiOrNot;
    std::function<DWORD(int)> GetSysColor = ::GetSysColor;
    std::function<HWND(HWND)> SetCapture = ::SetCapture;
    std::function<BOOL()> ReleaseCapture = ::ReleaseCapture;
    std::function<HWND()> GetCapture = ::GetCapture;
    std::function<BOOL(HWND, LPPOINT)> ClientToScreen = ::ClientToScreen;
    std::function<BOOL(HWND, LPPOINT)> ScreenToClient = ::ScreenToClient;
    std::function<HWND(POINT)> WindowFromPoint = ::WindowFromPoint;
    std::function<UINT_PTR(HWND, UINT_PTR, UINT, TIMERPROC)> SetTimer = ::SetTimer;
    std::function<BOOL(HWND, UINT_PTR)> KillTimer = ::KillTimer;
    std::function<int(HWND, int, LPCSCROLLINFO, BOOL)> SetScrollInfo = ::SetScrollInfo;
    std::function<BOOL(HWND, int, LPSCROLLINFO)> GetScrollInfo = ::GetScrollInfo;
    // graphics
    std::function<HBRUSH(COLORREF)> CreateSolidBrush = ::CreateSolidBrush;
    std::function<HFONT(const LOGFONTA*)> CreateFontIndirectA = ::CreateFontIndirectA;
    std::function<HGDIOBJ(HDC, HGDIOBJ)> SelectObject = ::SelectObject;
    std::function<BOOL(HGDIOBJ)> DeleteObject = ::DeleteObject;
    std::function<int(HANDLE, int, LPVOID)> GetObjectA = ::GetObjectA;
    std::function<COLORREF(HDC, COLORREF)> SetTextColor = ::SetTextColor;
    std::function<COLORREF(HDC, COLORREF)> SetBkColor = ::SetBkColor;
    std::function<int(HDC, int)> SetBkMode = ::SetBkMode;
    std::function<BOOL(HDC, int, int, LPCSTR, int)> TextOutA = TextOutAnsi;
    std::function<BOOL(HDC, LPCSTR, int, LPSIZE)> GetTextExtentPoint32A = GetTextExtentPoint32Ansi;
    std::function<int(HDC, int)> GetDeviceCaps = ::GetDeviceCaps;
    std::function<HRESULT(HMONITOR, int, UINT*, UINT*)> GetDpiForMonitor = GetDpiForMonitorByName;
    std::function<BOOL(HDC, int, int, int, int, HDC, int, int, DWORD)> BitBlt = ::BitBlt;
    std::function<BOOL(HDC, int, int, int, int, HDC, int, int, int, int, DWORD)> StretchBlt = ::StretchBlt;
    std::function<BOOL(HDC, int, int, int, int, HDC, int, int, int, int, UINT)> GdiTransparentBlt =
        ::GdiTransparentBlt;
    std::function<BOOL(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION)> GdiAlphaBlend =
        ::GdiAlphaBlend;
    std::function<int(HDC, int, int, int, int, int, int, int, int, const void*, const BITMAPINFO*, UINT, DWORD)>
        StretchDIBits = ::StretchDIBits;
    std::function<HDC(HDC)> CreateCompatibleDC = ::CreateCompatibleDC;
    std::function<HBITMAP(HDC, int, int)> CreateCompatibleBitmap = ::CreateCompatibleBitmap;
    std::function<HBITMAP(HDC, const BITMAPINFO*, UINT, void**, HANDLE, DWORD)> CreateDIBSection =
        ::CreateDIBSection;
    std::function<int(HDC, HBITMAP, UINT, UINT, LPVOID, LPBITMAPINFO, UINT)> GetDIBits = ::GetDIBits;
    std::function<COLORREF(HDC, int, int)> GetPixel = ::GetPixel;
    std::function<int(HDC, int, int, int, int)> IntersectClipRect = ::IntersectClipRect;
    std::function<BOOL(HDC, int, int, LPPOINT)> SetViewportOrgEx = ::SetViewportOrgEx;
    std::function<HRGN(int, int, int, int, int, int)> CreateRoundRectRgn = ::CreateRoundRectRgn;
    std::function<HRGN(const POINT*, int, int)> CreatePolygonRgn = ::CreatePolygonRgn;
    std::function<HRGN(int, int, int, int)> CreateRectRgn = ::CreateRectRgn;
    std::function<int(HRGN, HRGN, HRGN, int)> CombineRgn = ::CombineRgn;
    std::function<BOOL(HDC, HRGN, HBRUSH, int, int)> FrameRgn = ::FrameRgn;
    std::function<int(HDC, const RECT*, HBRUSH)> FrameRect = ::FrameRect;
    std::function<BOOL(HDC, int, int, HICON, int, int, UINT, HBRUSH, UINT)> DrawIconEx = ::DrawIconEx;
    std::function<int(HDC, HBITMAP, UINT, UINT, const void*, const BITMAPINFO*, UINT)> SetDIBits = ::SetDIBits;
    // common dialogs
    std::function<BOOL(LPOPENFILENAMEA)> GetOpenFileNameA = GetOpenFileNameOnDemand;
    std::function<DWORD()> CommDlgExtendedError = CommDlgExtendedErrorOnDemand;
    // files: what a safe write asks
    std::function<DWORD(LPCSTR)> GetFileAttributesA = ::GetFileAttributesA;
    std::function<BOOL(LPCSTR, LPCSTR, DWORD)> MoveFileExA = ::MoveFileExA;
    std::function<BOOL(HANDLE)> FlushFileBuffers = ::FlushFileBuffers;
    std::function<DWORD(HANDLE, LPSTR, DWORD, DWORD)> GetFinalPathNameByHandleA = ::GetFinalPathNameByHandleA;
    // kernel
    std::function<DWORD(DWORD, BOOL)> SleepEx = ::SleepEx;
    std::function<DWORD()> GetTickCount = ::GetTickCount;
    std::function<ULONGLONG()> GetTickCount64 = ::GetTickCount64;
    // registry
    std::function<LSTATUS(HKEY, LPCSTR, LPCSTR, DWORD, LPDWORD, PVOID, LPDWORD)> RegGetValueA = ::RegGetValueA;
    std::function<DWORD(HANDLE, DWORD)> WaitForSingleObject = ::WaitForSingleObject;
    std::function<DWORD(HMODULE, LPSTR, DWORD)> GetModuleFileNameA = ::GetModuleFileNameA;
    std::function<BOOL(HMODULE)> FreeLibrary = ::FreeLibrary;
    std::function<int(LCID, LCTYPE, LPSTR, int)> GetLocaleInfoA = ::GetLocaleInfoA;  // finds resource modules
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

// The wrappers that package code calls, named as Windows names them.
#define WIN_FORWARD(Name)                                                                   \
    template <class... A> inline auto Name(A&&... Args) {                                   \
        return Calls().Name(std::forward<A>(Args)...);                                      \
    }
WIN_FORWARD(Shell_NotifyIconA)
WIN_FORWARD(ShellExecuteA)
WIN_FORWARD(Shell_NotifyIconGetRect)
WIN_FORWARD(GetFileVersionInfoSizeA)
WIN_FORWARD(GetFileVersionInfoA)
WIN_FORWARD(VerQueryValueA)
WIN_FORWARD(DefWindowProcA)
WIN_FORWARD(GetCursorPos)
WIN_FORWARD(GetKeyState)
WIN_FORWARD(IsWindowEnabled)
WIN_FORWARD(SetForegroundWindow)
WIN_FORWARD(ShowWindow)
WIN_FORWARD(FindWindowA)
WIN_FORWARD(EnumChildWindows)
WIN_FORWARD(GetClassNameA)
WIN_FORWARD(GetWindowRect)
WIN_FORWARD(IsWindowVisible)
WIN_FORWARD(SystemParametersInfoA)
WIN_FORWARD(SendMessageA)
WIN_FORWARD(SendMessageTimeoutA)
WIN_FORWARD(PostMessageA)
WIN_FORWARD(TrackPopupMenu)
WIN_FORWARD(MessageBoxA)
WIN_FORWARD(CreateWindowExA)
WIN_FORWARD(DestroyWindow)
WIN_FORWARD(SetWindowPos)
WIN_FORWARD(GetClientRect)
WIN_FORWARD(InvalidateRect)
WIN_FORWARD(UpdateWindow)
WIN_FORWARD(SetWindowTextA)
WIN_FORWARD(GetWindowTextA)
WIN_FORWARD(GetWindowTextLengthA)
WIN_FORWARD(EnableWindow)
WIN_FORWARD(GetWindowLongA)
WIN_FORWARD(SetWindowLongA)
WIN_FORWARD(GetWindowLongPtrA)
WIN_FORWARD(SetWindowLongPtrA)
WIN_FORWARD(BeginPaint)
WIN_FORWARD(EndPaint)
WIN_FORWARD(GetDC)
WIN_FORWARD(ReleaseDC)
WIN_FORWARD(FillRect)
WIN_FORWARD(DrawTextA)
WIN_FORWARD(DrawEdge)
WIN_FORWARD(SetWindowRgn)
WIN_FORWARD(LoadBitmapA)
WIN_FORWARD(LoadCursorA)
WIN_FORWARD(SetCursor)
WIN_FORWARD(TrackMouseEvent)
WIN_FORWARD(CreateCursor)
WIN_FORWARD(OffsetRect)
WIN_FORWARD(GetSystemMetrics)
WIN_FORWARD(GetDpiForWindow)
WIN_FORWARD(GetDpiForSystem)
WIN_FORWARD(GetSystemMetricsForDpi)
WIN_FORWARD(AdjustWindowRectExForDpi)
WIN_FORWARD(GetSysColor)
WIN_FORWARD(SetCapture)
WIN_FORWARD(ReleaseCapture)
WIN_FORWARD(GetCapture)
WIN_FORWARD(ClientToScreen)
WIN_FORWARD(ScreenToClient)
WIN_FORWARD(WindowFromPoint)
WIN_FORWARD(SetTimer)
WIN_FORWARD(KillTimer)
WIN_FORWARD(SetScrollInfo)
WIN_FORWARD(GetScrollInfo)
WIN_FORWARD(CreateSolidBrush)
WIN_FORWARD(CreateFontIndirectA)
WIN_FORWARD(SelectObject)
WIN_FORWARD(DeleteObject)
WIN_FORWARD(GetObjectA)
WIN_FORWARD(SetTextColor)
WIN_FORWARD(SetBkColor)
WIN_FORWARD(SetBkMode)
WIN_FORWARD(TextOutA)
WIN_FORWARD(GetTextExtentPoint32A)
WIN_FORWARD(GetDeviceCaps)
WIN_FORWARD(GetDpiForMonitor)
WIN_FORWARD(BitBlt)
WIN_FORWARD(StretchBlt)
WIN_FORWARD(GdiTransparentBlt)
WIN_FORWARD(GdiAlphaBlend)
WIN_FORWARD(StretchDIBits)
WIN_FORWARD(CreateCompatibleDC)
WIN_FORWARD(CreateCompatibleBitmap)
WIN_FORWARD(CreateDIBSection)
WIN_FORWARD(GetDIBits)
WIN_FORWARD(GetPixel)
WIN_FORWARD(IntersectClipRect)
WIN_FORWARD(SetViewportOrgEx)
WIN_FORWARD(CreateRoundRectRgn)
WIN_FORWARD(CreatePolygonRgn)
WIN_FORWARD(CreateRectRgn)
WIN_FORWARD(CombineRgn)
WIN_FORWARD(FrameRgn)
WIN_FORWARD(FrameRect)
WIN_FORWARD(DrawIconEx)
WIN_FORWARD(SetDIBits)
WIN_FORWARD(GetOpenFileNameA)
WIN_FORWARD(CommDlgExtendedError)
WIN_FORWARD(GetFileAttributesA)
WIN_FORWARD(MoveFileExA)
WIN_FORWARD(FlushFileBuffers)
WIN_FORWARD(GetFinalPathNameByHandleA)
WIN_FORWARD(SleepEx)
WIN_FORWARD(GetTickCount)
WIN_FORWARD(GetTickCount64)
WIN_FORWARD(RegGetValueA)
WIN_FORWARD(WaitForSingleObject)
WIN_FORWARD(GetModuleFileNameA)
WIN_FORWARD(FreeLibrary)
WIN_FORWARD(GetLocaleInfoA)
#undef WIN_FORWARD

} // namespace win
