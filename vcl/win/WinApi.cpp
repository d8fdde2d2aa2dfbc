#include "vcl/win/WinApi.h"

#include <cderr.h>

#include <cstring>
#include <new>
#include <string>


namespace win {
namespace {
std::wstring Wide(LPCSTR Text, int Count) {
    if (Count < 0) Count = static_cast<int>(std::strlen(Text));
    if (Count == 0) return {};
    std::wstring wide(MultiByteToWideChar(CP_ACP, 0, Text, Count, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_ACP, 0, Text, Count, wide.data(), static_cast<int>(wide.size()));
    return wide;
}
} // namespace

HRESULT GetDpiForMonitorByName(HMONITOR Monitor, int Type, UINT* DpiX, UINT* DpiY) {
    using TGetDpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    static const auto call =
        reinterpret_cast<TGetDpiForMonitor>(reinterpret_cast<void*>(PinnedSystemCall("shcore.dll", "GetDpiForMonitor")));
    return call ? call(Monitor, Type, DpiX, DpiY) : E_NOTIMPL;
}

int DrawTextAnsi(HDC Dc, LPCSTR Text, int Count, LPRECT Rect, UINT Format) {
    std::wstring wide = Wide(Text, Count);
    // -1 stays -1: an empty text so is measured (a length of 0 would leave the rectangle as it was).
    return ::DrawTextW(Dc, wide.c_str(), Count < 0 ? -1 : static_cast<int>(wide.size()), Rect,
                       Format & ~DT_MODIFYSTRING);
}
BOOL TextOutAnsi(HDC Dc, int X, int Y, LPCSTR Text, int Count) {
    std::wstring wide = Wide(Text, Count);
    return ::TextOutW(Dc, X, Y, wide.c_str(), static_cast<int>(wide.size()));
}
BOOL GetTextExtentPoint32Ansi(HDC Dc, LPCSTR Text, int Count, LPSIZE Size) {
    std::wstring wide = Wide(Text, Count);
    return ::GetTextExtentPoint32W(Dc, wide.c_str(), static_cast<int>(wide.size()), Size);
}

HRESULT ShellNotifyIconGetRectExport(const NOTIFYICONIDENTIFIER* Identifier, RECT* Rect) {
    using TGetRect = HRESULT(WINAPI*)(const NOTIFYICONIDENTIFIER*, RECT*);
    static const TGetRect found = [] {
        HMODULE shell = ::GetModuleHandleA("shell32.dll");
        return shell ? reinterpret_cast<TGetRect>(reinterpret_cast<void*>(::GetProcAddress(shell, "Shell_NotifyIconGetRect")))
                     : nullptr;
    }();
    return found ? found(Identifier, Rect) : E_NOTIMPL;
}

// The reference LoadLibraryA takes is kept: the module stays for the process's life either way.
FARPROC PinnedSystemCall(const char* Module, const char* Name) {
    HMODULE pinned = nullptr;
    if (!::LoadLibraryA(Module) || !::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN, Module, &pinned)) return nullptr;
    return ::GetProcAddress(pinned, Name);
}

namespace {
// The system function Name of Module as a pointer of type F, found once (PinnedSystemCall).
template <class F> F PinnedCall(const char* Module, const char* Name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(PinnedSystemCall(Module, Name)));
}
} // namespace

BOOL GetOpenFileNameOnDemand(LPOPENFILENAMEA Dialog) {
    static const auto call = PinnedCall<BOOL(WINAPI*)(LPOPENFILENAMEA)>("comdlg32.dll", "GetOpenFileNameA");
    return call ? call(Dialog) : FALSE;
}

BOOL GetSaveFileNameOnDemand(LPOPENFILENAMEA Dialog) {
    static const auto call = PinnedCall<BOOL(WINAPI*)(LPOPENFILENAMEA)>("comdlg32.dll", "GetSaveFileNameA");
    return call ? call(Dialog) : FALSE;
}

BOOL InitCommonControlsOnDemand(const INITCOMMONCONTROLSEX* Classes) {
    static const auto call =
        PinnedCall<BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*)>("comctl32.dll", "InitCommonControlsEx");
    return call ? call(Classes) : FALSE;
}

DWORD CommDlgExtendedErrorOnDemand() {
    static const auto call = PinnedCall<DWORD(WINAPI*)()>("comdlg32.dll", "CommDlgExtendedError");
    return call ? call() : CDERR_INITIALIZATION;
}

namespace {
template <class F> F* User32Call(const char* Name) {
    static HMODULE user32 = ::GetModuleHandleA("user32.dll");
    return user32 ? reinterpret_cast<F*>(reinterpret_cast<void*>(::GetProcAddress(user32, Name))) : nullptr;
}
UINT ScreenDpi() {
    HDC screen = Calls().GetDC(nullptr);
    if (!screen) return USER_DEFAULT_SCREEN_DPI;
    const int dpi = Calls().GetDeviceCaps(screen, LOGPIXELSX);
    Calls().ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}
} // namespace

UINT DpiForWindow(HWND Wnd) {
    static auto* real = User32Call<UINT WINAPI(HWND)>("GetDpiForWindow");
    return real ? real(Wnd) : ScreenDpi();
}
UINT DpiForSystem() {
    static auto* real = User32Call<UINT WINAPI()>("GetDpiForSystem");
    return real ? real() : ScreenDpi();
}
int SystemMetricsForDpi(int Index, UINT Dpi) {
    static auto* real = User32Call<int WINAPI(int, UINT)>("GetSystemMetricsForDpi");
    return real ? real(Index, Dpi) : Calls().GetSystemMetrics(Index);
}
BOOL AdjustWindowRectExForDpiOrNot(LPRECT Rect, DWORD Style, BOOL Menu, DWORD ExStyle, UINT Dpi) {
    static auto* real = User32Call<BOOL WINAPI(LPRECT, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
    return real ? real(Rect, Style, Menu, ExStyle, Dpi) : ::AdjustWindowRectEx(Rect, Style, Menu, ExStyle);
}

namespace {
// A table made in static storage on first use and never destroyed, so that a call from a static's
// destructor (at exit, or at a module's unload) still finds it, whatever order statics go in. Its
// entries hold plain functions then and own nothing (TScopedCall puts back what it replaced), so
// nothing is left behind. One per Which: the table in use, the real one.
void FillWithTheRealCalls(TWin32Calls& Table) {
#define LUMIVOR_WIN_CALL(Name, Type) Table.Name = ::Name;
#define LUMIVOR_WIN_STAND_IN(Name, Type, StandIn) Table.Name = StandIn;
#include "vcl/win/WinCalls.def"
#undef LUMIVOR_WIN_STAND_IN
#undef LUMIVOR_WIN_CALL
}

template <int Which> TWin32Calls& LastingTable() {
    alignas(TWin32Calls) static unsigned char storage[sizeof(TWin32Calls)];
    auto* table = new (storage) TWin32Calls;
    FillWithTheRealCalls(*table);
    return *table;
}
} // namespace

TWin32Calls& Calls() {
    static TWin32Calls& calls = LastingTable<0>();
    return calls;
}
const TWin32Calls& RealCalls() {
    static const TWin32Calls& real = LastingTable<1>();
    return real;
}
} // namespace win
