// The one table through which the product calls Windows. It is filled with the real functions;
// a test swaps single entries for its own scope (TScopedCall) and may forward to RealCalls().
#pragma once
#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <utility>

namespace win {

struct TWin32Calls {
    // shell
    std::function<BOOL(DWORD, PNOTIFYICONDATAA)> Shell_NotifyIconA = ::Shell_NotifyIconA;
    std::function<HINSTANCE(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT)> ShellExecuteA = ::ShellExecuteA;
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
    std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> SendMessageA = ::SendMessageA;
    std::function<BOOL(HWND, UINT, WPARAM, LPARAM)> PostMessageA = ::PostMessageA;
    std::function<BOOL(HMENU, UINT, int, int, int, HWND, const RECT*)> TrackPopupMenu = ::TrackPopupMenu;
    std::function<int(HWND, LPCSTR, LPCSTR, UINT)> MessageBoxA = ::MessageBoxA;  // the standard error report
    // kernel
    std::function<DWORD(DWORD, BOOL)> SleepEx = ::SleepEx;
    std::function<DWORD()> GetTickCount = ::GetTickCount;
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
WIN_FORWARD(SendMessageA)
WIN_FORWARD(PostMessageA)
WIN_FORWARD(TrackPopupMenu)
WIN_FORWARD(MessageBoxA)
WIN_FORWARD(SleepEx)
WIN_FORWARD(GetTickCount)
WIN_FORWARD(GetModuleFileNameA)
WIN_FORWARD(FreeLibrary)
WIN_FORWARD(GetLocaleInfoA)
#undef WIN_FORWARD

} // namespace win
