// The floor of a tray program's start: plain Win32, no class library and no C++ runtime DLL. A hidden window, an icon made
// from the same 16x16 image the component's subject uses, NIM_ADD, then NIM_DELETE and out.
#include <windows.h>

#include <shellapi.h>

#include <cstdint>

#include "bench/startup/StartupExit.h"

namespace {
// One 32-bit image of a 16x16 icon as a resource holds it: header, pixels, mask.
HICON SolidIcon(std::uint32_t Argb) {
    static std::uint32_t image[10 + 16 * 16 + 16] = {40, 16, 32, 1 | (32u << 16)};
    for (int i = 0; i < 16 * 16; ++i) image[10 + i] = Argb;
    return CreateIconFromResourceEx(reinterpret_cast<PBYTE>(image), sizeof image, TRUE, 0x00030000, 16, 16, 0);
}
} // namespace

int WINAPI WinMain(HINSTANCE Instance, HINSTANCE, LPSTR, int) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = Instance;
    wc.lpszClassName = "StartupBareWindow";
    RegisterClassA(&wc);
    HWND wnd = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, Instance, nullptr);
    NOTIFYICONDATAA data{};
    data.cbSize = NOTIFYICONDATAA_V2_SIZE;
    data.hWnd = wnd;
    data.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;
    data.uCallbackMessage = WM_APP;
    data.hIcon = SolidIcon(0xFF00A0FF);
    lstrcpynA(data.szTip, "start-up", sizeof data.szTip);
    const bool added = Shell_NotifyIconA(NIM_ADD, &data) != FALSE;
    Shell_NotifyIconA(NIM_DELETE, &data);
    DestroyIcon(data.hIcon);
    DestroyWindow(wnd);
    return added ? PeakWorkingSetKiB() : 1;
}
