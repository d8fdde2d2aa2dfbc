// A tray icon in raw Win32, nothing else: the end-to-end rig is proven on it before the component
// is tested with the same harness. Every callback and menu choice goes to the log, one flushed line
// each, so the shell scripts can wait on it.
//
//   probe.exe --log FILE [--color RRGGBB] [--tip TEXT] [--cycle C1,C2,... --interval MS] [--timeout S]
//   probe.exe --delete-icon HWND     removes icon 0 of another program's window (hex handle), as a
//                                    restarting shell loses every icon
//   probe.exe --taskbar-created      tells every top-level window that the taskbar was recreated
//   probe.exe --setting-change AREA  tells every top-level window that the setting AREA changed
//                                    (WM_SETTINGCHANGE), as Windows does for "ImmersiveColorSet"
//   probe.exe --notify HWND EVENT X Y   sends icon 0's version-4 callback (45156) for EVENT at the
//                                    screen point X Y to another program's window, as a shell does
//                                    for what Wine's tray never sends: the keyboard's selection and
//                                    context menu, and the news of a balloon
//
// Log lines (LF-terminated, for the Unix side): "<tick> <event> <args>", e.g. "1234 WM_LBUTTONUP 790 590".
#include <windows.h>
#include <shellapi.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The record we hand the shell is the shell-version-5 layout (up to dwInfoFlags; no guidItem):
// 488 bytes on 32-bit Windows, 504 on 64-bit.
static_assert(NOTIFYICONDATAA_V2_SIZE == (sizeof(void*) == 8 ? 504 : 488), "the shell-version-5 record");

namespace {

constexpr UINT kCallbackMessage = 45156;  // WM_USER + 44132, as the component uses
constexpr UINT kIconId = 1;
constexpr UINT_PTR kCycleTimer = 1;
constexpr UINT_PTR kTimeoutTimer = 2;
enum : UINT { kMenuHide = 1, kMenuShow = 2, kMenuHello = 3, kMenuQuit = 9 };

FILE* gLog = nullptr;
HWND gMain = nullptr;
HICON gIcon = nullptr;
HMENU gMenu = nullptr;  // the popup menu while it is open
std::vector<COLORREF> gCycle;
size_t gCycleAt = 0;

void Log(const char* Format, ...) {
    if (!gLog) return;
    std::fprintf(gLog, "%lu ", static_cast<unsigned long>(GetTickCount()));
    va_list Args;
    va_start(Args, Format);
    std::vfprintf(gLog, Format, Args);
    va_end(Args);
    std::fputc('\n', gLog);
    std::fflush(gLog);  // the harness polls the file while we run
}

bool ParseColor(const char* Text, COLORREF& Out) {
    char* End = nullptr;
    unsigned long V = std::strtoul(Text, &End, 16);
    if (End == Text || *End != '\0' || std::strlen(Text) != 6) return false;
    Out = RGB((V >> 16) & 0xFF, (V >> 8) & 0xFF, V & 0xFF);
    return true;
}

// A 16x16 icon of one opaque colour: 32-bit colour bitmap with full alpha, all-zero AND mask.
HICON MakeSolidIcon(COLORREF Color) {
    DWORD Pixels[16 * 16];
    DWORD Bgra = 0xFF000000u | (GetRValue(Color) << 16) | (GetGValue(Color) << 8) | GetBValue(Color);
    for (DWORD& P : Pixels) P = Bgra;
    BYTE MaskBits[16 * 2] = {};  // 1 bpp rows are word aligned: 2 bytes a row
    HBITMAP ColorBmp = CreateBitmap(16, 16, 1, 32, Pixels);
    HBITMAP MaskBmp = CreateBitmap(16, 16, 1, 1, MaskBits);
    ICONINFO Info{};
    Info.fIcon = TRUE;
    Info.hbmColor = ColorBmp;
    Info.hbmMask = MaskBmp;
    HICON Icon = CreateIconIndirect(&Info);
    DeleteObject(ColorBmp);  // the icon holds its own copies
    DeleteObject(MaskBmp);
    return Icon;
}

NOTIFYICONDATAA Record(HWND Wnd) {
    NOTIFYICONDATAA Nid{};
    Nid.cbSize = NOTIFYICONDATAA_V2_SIZE;
    Nid.hWnd = Wnd;
    Nid.uID = kIconId;
    return Nid;
}

// The shell gets the new icon first; the old one is destroyed after it has let go of it.
void SetIconColor(HWND Wnd, COLORREF Color) {
    HICON Fresh = MakeSolidIcon(Color);
    NOTIFYICONDATAA Nid = Record(Wnd);
    Nid.uFlags = NIF_ICON;
    Nid.hIcon = Fresh;
    BOOL Ok = Shell_NotifyIconA(NIM_MODIFY, &Nid);
    Log("ICON %02X%02X%02X %s", GetRValue(Color), GetGValue(Color), GetBValue(Color), Ok ? "ok" : "failed");
    if (gIcon) DestroyIcon(gIcon);
    gIcon = Fresh;
}

const char* MouseName(UINT Msg) {
    switch (Msg) {
    case WM_MOUSEMOVE: return "WM_MOUSEMOVE";
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    case WM_LBUTTONDBLCLK: return "WM_LBUTTONDBLCLK";
    case WM_RBUTTONDOWN: return "WM_RBUTTONDOWN";
    case WM_RBUTTONUP: return "WM_RBUTTONUP";
    case WM_RBUTTONDBLCLK: return "WM_RBUTTONDBLCLK";
    case WM_MBUTTONDOWN: return "WM_MBUTTONDOWN";
    case WM_MBUTTONUP: return "WM_MBUTTONUP";
    case WM_MBUTTONDBLCLK: return "WM_MBUTTONDBLCLK";
    default: return nullptr;
    }
}

void ShowMainWindow(bool Show) {
    ShowWindow(gMain, Show ? SW_SHOW : SW_HIDE);
    Log("MAIN %s", IsWindowVisible(gMain) ? "visible" : "hidden");
}

void RunMenu(HWND Wnd) {
    HMENU Menu = CreatePopupMenu();
    AppendMenuA(Menu, MF_STRING, kMenuHide, "Hide window");
    AppendMenuA(Menu, MF_STRING, kMenuShow, "Show window");
    AppendMenuA(Menu, MF_STRING, kMenuHello, "Hello");
    AppendMenuA(Menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(Menu, MF_STRING, kMenuQuit, "Quit");
    gMenu = Menu;
    POINT At{};
    GetCursorPos(&At);
    // Without the foreground the menu would not close on a click elsewhere; the WM_NULL afterwards
    // lets the next click on the icon open it again.
    SetForegroundWindow(Wnd);
    Log("MENU open %ld %ld", At.x, At.y);
    UINT Chosen = TrackPopupMenu(Menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_BOTTOMALIGN | TPM_RIGHTALIGN,
                                 At.x, At.y, 0, Wnd, nullptr);
    PostMessageA(Wnd, WM_NULL, 0, 0);
    gMenu = nullptr;
    DestroyMenu(Menu);
    switch (Chosen) {
    case kMenuHide: Log("MENU %u hide", Chosen); ShowMainWindow(false); break;
    case kMenuShow: Log("MENU %u show", Chosen); ShowMainWindow(true); break;
    case kMenuHello: Log("MENU %u hello", Chosen); break;
    case kMenuQuit: Log("MENU %u quit", Chosen); PostQuitMessage(0); break;
    default: Log("MENU 0 none"); break;
    }
}

LRESULT CALLBACK HiddenProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    if (Msg == kCallbackMessage) {
        UINT Mouse = static_cast<UINT>(LParam);
        POINT At{};
        GetCursorPos(&At);
        if (const char* Name = MouseName(Mouse))
            Log("%s %ld %ld", Name, At.x, At.y);
        else
            Log("0x%04X %ld %ld", Mouse, At.x, At.y);
        if (Mouse == WM_RBUTTONUP) RunMenu(Wnd);
        return 0;
    }
    // The menu is on screen and waits for input: its items' places, for the tests to aim at.
    if (Msg == WM_ENTERIDLE && WParam == MSGF_MENU && gMenu) {
        for (int I = 0, N = GetMenuItemCount(gMenu); I < N; ++I) {
            RECT R{};
            if (GetMenuItemRect(nullptr, gMenu, static_cast<UINT>(I), &R))
                Log("menuitem %d %ld %ld %ld %ld", I, R.left, R.top, R.right, R.bottom);
        }
        gMenu = nullptr;  // once per menu
        return 0;
    }
    if (Msg == WM_TIMER && WParam == kCycleTimer) {
        gCycleAt = (gCycleAt + 1) % gCycle.size();
        SetIconColor(Wnd, gCycle[gCycleAt]);
        return 0;
    }
    if (Msg == WM_TIMER && WParam == kTimeoutTimer) {
        Log("TIMEOUT");
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(Wnd, Msg, WParam, LParam);
}

LRESULT CALLBACK MainProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    if (Msg == WM_CLOSE) {
        Log("MAIN close");
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(Wnd, Msg, WParam, LParam);
}

// The one-shot commands that act on another program's window; -1 when the arguments are none of them.
int RunCommand(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--delete-icon") == 0) {
        NOTIFYICONDATAA Nid{};
        Nid.cbSize = NOTIFYICONDATAA_V2_SIZE;
        Nid.hWnd = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::strtoull(argv[2], nullptr, 16)));
        return Shell_NotifyIconA(NIM_DELETE, &Nid) ? 0 : 1;
    }
    if (argc == 6 && std::strcmp(argv[1], "--notify") == 0) {
        const auto wnd = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::strtoul(argv[2], nullptr, 16)));
        const auto event = static_cast<WORD>(std::strtoul(argv[3], nullptr, 0));
        const int x = std::atoi(argv[4]), y = std::atoi(argv[5]);
        return SendNotifyMessageA(wnd, kCallbackMessage, MAKEWPARAM(x, y), MAKELPARAM(event, 0)) ? 0 : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "--taskbar-created") == 0)
        return PostMessageA(HWND_BROADCAST, RegisterWindowMessageA("TaskbarCreated"), 0, 0) ? 0 : 1;
    if (argc == 3 && std::strcmp(argv[1], "--setting-change") == 0) {
        DWORD_PTR result = 0;
        return SendMessageTimeoutA(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(argv[2]),
                                   SMTO_ABORTIFHUNG, 5000, &result) ? 0 : 1;
    }
    return -1;
}

struct Options {
    const char* LogPath = nullptr;
    const char* Tip = "Lumivor probe";
    COLORREF Color = RGB(0xFF, 0x00, 0x00);
    UINT Interval = 500;
    UINT TimeoutSeconds = 60;
};

// "C1,C2,..." into the colour cycle.
bool ParseCycle(const std::string& List) {
    bool Ok = true;
    for (size_t From = 0; Ok && From <= List.size();) {
        size_t Comma = List.find(',', From);
        if (Comma == std::string::npos) Comma = List.size();
        COLORREF C;
        Ok = ParseColor(List.substr(From, Comma - From).c_str(), C);
        if (Ok) gCycle.push_back(C);
        From = Comma + 1;
    }
    return Ok;
}

bool ParseOptions(int argc, char** argv, Options& Out) {
    for (int I = 1; I < argc; ++I) {
        std::string A = argv[I];
        const char* V = I + 1 < argc ? argv[I + 1] : nullptr;
        bool Ok = V != nullptr;
        if (A == "--log" && V) Out.LogPath = V;
        else if (A == "--tip" && V) Out.Tip = V;
        else if (A == "--color" && V) Ok = ParseColor(V, Out.Color);
        else if (A == "--interval" && V) Out.Interval = static_cast<UINT>(std::atoi(V));
        else if (A == "--timeout" && V) Out.TimeoutSeconds = static_cast<UINT>(std::atoi(V));
        else if (A == "--cycle" && V) Ok = ParseCycle(V);
        else Ok = false;
        if (!Ok) {
            std::fprintf(stderr, "probe: bad argument %s\n", argv[I]);
            return false;
        }
        ++I;
    }
    return true;
}

// The callback window is a hidden top-level window (so it hears shell broadcasts) and has no
// taskbar button; the main window is the one whose button the menu hides and shows.
HWND CreateWindows() {
    HINSTANCE Inst = GetModuleHandleA(nullptr);
    WNDCLASSA Hidden{};
    Hidden.lpfnWndProc = HiddenProc;
    Hidden.hInstance = Inst;
    Hidden.lpszClassName = "LumivorProbeHidden";
    WNDCLASSA Main{};
    Main.lpfnWndProc = MainProc;
    Main.hInstance = Inst;
    Main.hCursor = LoadCursor(nullptr, IDC_ARROW);
    Main.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    Main.lpszClassName = "LumivorProbeMain";
    if (!RegisterClassA(&Hidden) || !RegisterClassA(&Main)) return nullptr;
    HWND Wnd = CreateWindowExA(0, Hidden.lpszClassName, "Lumivor probe callback", WS_POPUP, 0, 0, 0, 0,
                               nullptr, nullptr, Inst, nullptr);
    gMain = CreateWindowExA(0, Main.lpszClassName, "Lumivor probe", WS_OVERLAPPEDWINDOW, 40, 40, 260, 140,
                            nullptr, nullptr, Inst, nullptr);
    if (!Wnd || !gMain) return nullptr;
    ShowWindow(gMain, SW_SHOWNORMAL);
    UpdateWindow(gMain);
    return Wnd;
}

bool AddIcon(HWND Wnd, COLORREF Color, const char* Tip) {
    gIcon = MakeSolidIcon(Color);
    NOTIFYICONDATAA Nid = Record(Wnd);
    Nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    Nid.uCallbackMessage = kCallbackMessage;
    Nid.hIcon = gIcon;
    lstrcpynA(Nid.szTip, Tip, sizeof(Nid.szTip));
    if (!Shell_NotifyIconA(NIM_ADD, &Nid)) {
        Log("ADD failed");
        return false;
    }
    Log("ADD ok %02X%02X%02X", GetRValue(Color), GetGValue(Color), GetBValue(Color));
    return true;
}

void RunMessageLoop() {
    MSG Msg;
    while (GetMessageA(&Msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&Msg);
        DispatchMessageA(&Msg);
    }
}

void RemoveIconAndWindows(HWND Wnd) {
    NOTIFYICONDATAA Del = Record(Wnd);
    Shell_NotifyIconA(NIM_DELETE, &Del);
    DestroyIcon(gIcon);
    DestroyWindow(gMain);
    DestroyWindow(Wnd);
}

}  // namespace

int main(int argc, char** argv) {
    const int CommandResult = RunCommand(argc, argv);
    if (CommandResult >= 0) return CommandResult;
    Options Opt;
    if (!ParseOptions(argc, argv, Opt)) return 2;
    if (Opt.LogPath && !(gLog = std::fopen(Opt.LogPath, "wb"))) {
        std::fprintf(stderr, "probe: cannot write %s\n", Opt.LogPath);
        return 2;
    }
    if (!gCycle.empty()) Opt.Color = gCycle[0];

    HWND Wnd = CreateWindows();
    if (!Wnd) return 1;
    if (!AddIcon(Wnd, Opt.Color, Opt.Tip)) return 1;
    if (gCycle.size() > 1) SetTimer(Wnd, kCycleTimer, Opt.Interval, nullptr);
    SetTimer(Wnd, kTimeoutTimer, Opt.TimeoutSeconds * 1000, nullptr);
    RunMessageLoop();

    RemoveIconAndWindows(Wnd);
    Log("EXIT");
    if (gLog) std::fclose(gLog);
    return 0;
}
