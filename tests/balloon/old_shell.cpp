// A stand-in for an old shell, for the drawn balloon's tray probe: a visible topmost "Shell_TrayWnd"
// (so FindWindowA finds it before explorer's own) with a notification window child. It learns the
// icon as a shell does, from the WM_COPYDATA that Shell_NotifyIconA sends the taskbar, and answers a
// mouse move over the icon's spot by sending the icon's callback message, synchronously, as old
// shells did.
//
//   old_shell.exe READY_EVENT L T R B SPOT_X SPOT_Y SPOT_W SPOT_H [CHILD_CLASS [MODE [OWNER_PID]]]
//
// L T R B: the notification window on the screen; the taskbar reaches 40 pixels further left. The
// spot is in the notification window's coordinates. CHILD_CLASS (default "TrayNotifyWnd") names the
// child's window class. MODE is "answer" (the default), "hang" (the notification window hangs on the
// first mouse move it gets) or "answer-hang" (it hangs right after it has sent the icon's callback).
// OWNER_PID names the process whose icon sits on the spot: the stand-in is the desktop's taskbar for
// every program running beside the test, and their shell calls (a component that goes sends a delete
// for its icon, added or not) must not make it forget or replace the test's icon. Without it, the
// last icon added is the one. The program signals READY_EVENT once its windows are up and ends on
// WM_QUIT. The taskbar answers IconWindowQuery with the icon's window as it learned it (0 for none).
#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <cstring>

namespace {

struct TIcon {
    HWND Window = nullptr;
    UINT Id = 0;
    UINT CallbackMessage = 0;
};
TIcon Icon;
RECT Spot{};
enum class TMode { Answer, Hang, AnswerHang } Mode = TMode::Answer;
constexpr UINT IconWindowQuery = WM_APP + 1;
DWORD Owner = 0;

bool OwnersIcon(HWND Window) {
    if (!Owner) return true;
    DWORD pid = 0;
    GetWindowThreadProcessId(Window, &pid);
    return pid == Owner;
}

[[noreturn]] void Hang() {
    for (;;) Sleep(INFINITE);
}

LRESULT CALLBACK TaskbarProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    if (Msg == WM_COPYDATA) {
        // The data begins with the icon's window, id, flags and callback message, 32 bits each.
        auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(LParam);
        if (copy && copy->cbData >= 16 && copy->lpData) {
            const auto* fields = static_cast<const DWORD*>(copy->lpData);
            const DWORD operation = static_cast<DWORD>(copy->dwData);
            const HWND window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(fields[0]));
            if (!OwnersIcon(window)) return TRUE;
            if ((operation == NIM_ADD || operation == NIM_MODIFY) && (fields[2] & NIF_MESSAGE)) {
                Icon.Window = window;
                Icon.Id = fields[1];
                Icon.CallbackMessage = fields[3];
            } else if (operation == NIM_DELETE && window == Icon.Window && fields[1] == Icon.Id) {
                Icon = TIcon{};
            }
        }
        return TRUE;
    }
    if (Msg == IconWindowQuery) return reinterpret_cast<LRESULT>(Icon.Window);
    return DefWindowProcA(Wnd, Msg, WParam, LParam);
}

LRESULT CALLBACK NotifyProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    if (Msg == WM_MOUSEMOVE) {
        if (Mode == TMode::Hang) Hang();
        POINT p{static_cast<short>(LOWORD(LParam)), static_cast<short>(HIWORD(LParam))};
        if (Icon.Window && PtInRect(&Spot, p)) {
            SendMessageA(Icon.Window, Icon.CallbackMessage, Icon.Id, WM_MOUSEMOVE);
            if (Mode == TMode::AnswerHang) Hang();
        }
        return 0;
    }
    return DefWindowProcA(Wnd, Msg, WParam, LParam);
}

ATOM Register(const char* Name, WNDPROC Proc) {
    WNDCLASSA c{};
    c.lpfnWndProc = Proc;
    c.hInstance = GetModuleHandleA(nullptr);
    c.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    c.lpszClassName = Name;
    return RegisterClassA(&c);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 10) return 2;
    const int l = std::atoi(argv[2]), t = std::atoi(argv[3]), r = std::atoi(argv[4]), b = std::atoi(argv[5]);
    Spot = {std::atoi(argv[6]), std::atoi(argv[7]), std::atoi(argv[6]) + std::atoi(argv[8]),
            std::atoi(argv[7]) + std::atoi(argv[9])};
    const char* childClass = argc > 10 ? argv[10] : "TrayNotifyWnd";
    const char* mode = argc > 11 ? argv[11] : "answer";
    Owner = argc > 12 ? static_cast<DWORD>(std::strtoul(argv[12], nullptr, 10)) : 0;
    Mode = std::strcmp(mode, "hang") == 0 ? TMode::Hang : std::strcmp(mode, "answer-hang") == 0 ? TMode::AnswerHang : TMode::Answer;
    if (!Register("Shell_TrayWnd", TaskbarProc) || !Register(childClass, NotifyProc)) return 3;
    constexpr int Extra = 40;
    // The desktop may still be starting when this is the session's first program with a window.
    HWND taskbar = nullptr;
    for (int tries = 0; !taskbar && tries < 50; ++tries, taskbar || (Sleep(100), 0))
        taskbar = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "Shell_TrayWnd", "", WS_POPUP | WS_VISIBLE,
                                  l - Extra, t, r - l + Extra, b - t, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    HWND notify = CreateWindowExA(0, childClass, "", WS_CHILD | WS_VISIBLE, Extra, 0, r - l, b - t, taskbar, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    if (!taskbar || !notify) return 4;
    HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[1]);
    if (!ready) return 5;
    SetEvent(ready);
    CloseHandle(ready);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    return 0;
}
