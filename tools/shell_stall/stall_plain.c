/* The shell calls of tools/shell_stall/stall_component.cpp without the tray component: an icon added
 * with the old shell's record (as the component sends it to a shell without balloons), a topmost
 * pop-up of this program shown for a second and destroyed where the component shows its drawn
 * balloon, the icon deleted, a second window's icon added and deleted. Prints each step with the
 * milliseconds since the start, so that a run shows which call waits and for how long.
 *
 *   stall_plain.exe [--no-popup]      (--no-popup: the same calls without the pop-up)
 */
#include <windows.h>
#include <shellapi.h>

#include <stdio.h>
#include <string.h>

static DWORD started;

static void step(const char *what) {
    printf("%8lu ms  %s\n", (unsigned long)(GetTickCount() - started), what);
    fflush(stdout);
}

/* Serves what reaches this thread for Ms milliseconds. */
static void pump(DWORD ms) {
    DWORD start = GetTickCount();
    MSG msg;
    while (GetTickCount() - start < ms) {
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
    }
}

static HWND make_window(const char *cls, DWORD style, DWORD ex, int x, int y, int w, int h) {
    return CreateWindowExA(ex, cls, "", style, x, y, w, h, NULL, NULL, GetModuleHandleA(NULL), NULL);
}

static BOOL shell(DWORD op, HWND owner) {
    NOTIFYICONDATAA data;
    memset(&data, 0, sizeof data);
    data.cbSize = NOTIFYICONDATAA_V1_SIZE;
    data.hWnd = owner;
    data.uID = 0;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_APP;
    data.hIcon = LoadIconA(NULL, (LPCSTR)IDI_APPLICATION);
    strcpy(data.szTip, "shell stall");
    return Shell_NotifyIconA(op, &data);
}

int main(int argc, char **argv) {
    const int popup = !(argc > 1 && strcmp(argv[1], "--no-popup") == 0);
    WNDCLASSA cls;
    HWND first, second, balloon = NULL;
    memset(&cls, 0, sizeof cls);
    cls.lpfnWndProc = DefWindowProcA;
    cls.hInstance = GetModuleHandleA(NULL);
    cls.lpszClassName = "ShellStallWindow";
    cls.hbrBackground = (HBRUSH)(COLOR_INFOBK + 1);
    RegisterClassA(&cls);
    started = GetTickCount();
    first = make_window("ShellStallWindow", WS_OVERLAPPED, 0, 0, 0, 100, 100);
    step(shell(NIM_ADD, first) ? "icon added" : "icon not added");
    if (popup) {
        balloon = make_window("ShellStallWindow", WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, 500, 400, 200, 80);
        SetWindowPos(balloon, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
        step("pop-up shown");
    }
    pump(1000);
    if (balloon) DestroyWindow(balloon);
    pump(500);
    step(popup ? "pop-up destroyed" : "waited");
    step(shell(NIM_DELETE, first) ? "icon deleted" : "icon not deleted");
    DestroyWindow(first);
    second = make_window("ShellStallWindow", WS_OVERLAPPED, 0, 0, 0, 100, 100);
    step(shell(NIM_ADD, second) ? "second icon added" : "second icon not added");
    step(shell(NIM_DELETE, second) ? "second icon deleted" : "second icon not deleted");
    DestroyWindow(second);
    return 0;
}
