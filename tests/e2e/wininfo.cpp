// Lists the top-level windows of the desktop it runs on, one line each, so the harness can ask
// Wine itself whether a menu, a tooltip or a balloon is up:
//
//   wininfo.exe OUTFILE [X Y]
//   <kind> <hwnd> <pid> <id> <visible 0|1> <class> <style> <exstyle> <left> <top> <right> <bottom> <title>
//
// kind is "top" for a top-level window and "task" for a child of the taskbar (Wine's explorer
// draws each taskbar button as an owner-drawn child window whose control id is the application
// window's handle), and "child" for a child window of a visible top-level window (a form's buttons).
// With a point, one more line "at <hwnd> <class>" names the window that
// WindowFromPoint finds there, that is the one a click at that point would reach.
//
//   wininfo.exe OUTFILE --text menu|menubold|status TEXT
//   <width> <height>
//
// measures TEXT in the font Wine draws popup menus (menubold: their default item) or tooltips with,
// the system's menu and status fonts, so a test never assumes one machine's font metrics.
//
//   wininfo.exe OUTFILE --face NAME
//   <face>
//
// names the face that Wine gives for a font asked for by NAME (another one when NAME is missing).
//
//   wininfo.exe OUTFILE --caption X Y
//   close|maximize|minimize <x> <y>
//
// the centres of the caption buttons of the top-level window at X Y, as its WM_NCHITTEST answers
// along the middle of its caption, so a test clicks the real buttons wherever the frame puts them.
//
// The window list ends with "fg <hwnd> <class> <title>": the foreground window.
//
// The file is written under a temporary name and renamed, so a reader never sees half of it.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Line(FILE* Out, const char* Kind, HWND Wnd) {
    char Class[256] = "";
    char Title[256] = "";
    GetClassNameA(Wnd, Class, sizeof(Class));
    GetWindowTextA(Wnd, Title, sizeof(Title));
    RECT R{};
    GetWindowRect(Wnd, &R);
    DWORD Pid = 0;
    GetWindowThreadProcessId(Wnd, &Pid);
    std::fprintf(Out, "%s %p %lu %08lX %d %s 0x%08lX 0x%08lX %ld %ld %ld %ld %s\n", Kind, static_cast<void*>(Wnd),
                 static_cast<unsigned long>(Pid),
                 static_cast<unsigned long>(GetWindowLongPtrA(Wnd, GWLP_ID)),                  IsWindowVisible(Wnd) ? 1 : 0, Class, static_cast<unsigned long>(GetWindowLongA(Wnd, GWL_STYLE)),
                 static_cast<unsigned long>(GetWindowLongA(Wnd, GWL_EXSTYLE)), R.left, R.top, R.right, R.bottom,
                 Title);
}

BOOL CALLBACK DumpTask(HWND Wnd, LPARAM Param) {
    Line(reinterpret_cast<FILE*>(Param), "task", Wnd);
    return TRUE;
}

BOOL CALLBACK DumpChild(HWND Wnd, LPARAM Param) {
    Line(reinterpret_cast<FILE*>(Param), "child", Wnd);
    return TRUE;
}

BOOL CALLBACK DumpTop(HWND Wnd, LPARAM Param) {
    FILE* Out = reinterpret_cast<FILE*>(Param);
    Line(Out, "top", Wnd);
    char Class[64] = "";
    GetClassNameA(Wnd, Class, sizeof(Class));
    if (std::strcmp(Class, "Shell_TrayWnd") == 0) EnumChildWindows(Wnd, DumpTask, Param);
    else if (IsWindowVisible(Wnd)) EnumChildWindows(Wnd, DumpChild, Param);
    return TRUE;
}

// Width and height of Text (UTF-8) in one of the system's fonts, as GetTextExtentPoint32 gives them.
bool MeasureText(FILE* Out, const char* Kind, const char* Text) {
    NONCLIENTMETRICSA Metrics{};
    Metrics.cbSize = sizeof(Metrics);
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(Metrics), &Metrics, 0)) return false;
    LOGFONTA Font;
    if (std::strcmp(Kind, "menu") == 0 || std::strcmp(Kind, "menubold") == 0) Font = Metrics.lfMenuFont;
    else if (std::strcmp(Kind, "status") == 0) Font = Metrics.lfStatusFont;
    else return false;
    // The default item: the menu font 300 heavier, as user32 draws it.
    if (std::strcmp(Kind, "menubold") == 0) Font.lfWeight = Font.lfWeight + 300 > 1000 ? 1000 : Font.lfWeight + 300;
    HFONT Handle = CreateFontIndirectA(&Font);
    HDC Dc = GetDC(nullptr);
    HGDIOBJ Old = SelectObject(Dc, Handle);
    SIZE Size{};
    // Through the wide call: GDI's ANSI calls read text in the font's charset, not UTF-8.
    wchar_t Wide[1024];
    int Length = MultiByteToWideChar(CP_ACP, 0, Text, -1, Wide, 1024);
    BOOL Ok = Length > 0 && GetTextExtentPoint32W(Dc, Wide, Length - 1, &Size);
    SelectObject(Dc, Old);
    ReleaseDC(nullptr, Dc);
    DeleteObject(Handle);
    if (Ok) std::fprintf(Out, "%ld %ld\n", Size.cx, Size.cy);
    return Ok != FALSE;
}

// The face Wine selects when asked for Name.
bool FontFace(FILE* Out, const char* Name) {
    LOGFONTA Font{};
    Font.lfHeight = -12;
    Font.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(Font.lfFaceName, Name, LF_FACESIZE);
    HFONT Handle = CreateFontIndirectA(&Font);
    HDC Dc = GetDC(nullptr);
    HGDIOBJ Old = SelectObject(Dc, Handle);
    char Face[LF_FACESIZE] = "";
    int Length = GetTextFaceA(Dc, sizeof(Face), Face);
    SelectObject(Dc, Old);
    ReleaseDC(nullptr, Dc);
    DeleteObject(Handle);
    if (Length > 0) std::fprintf(Out, "%s\n", Face);
    return Length > 0;
}

// The caption buttons of the top-level window at At, by the hit-test codes along its caption.
bool CaptionButtons(FILE* Out, POINT At) {
    HWND Wnd = GetAncestor(WindowFromPoint(At), GA_ROOT);
    RECT R{};
    if (!Wnd || !GetWindowRect(Wnd, &R)) return false;
    const long Y = R.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
    const struct { LRESULT Code; const char* Name; } Kinds[] = {
        {HTCLOSE, "close"}, {HTMAXBUTTON, "maximize"}, {HTMINBUTTON, "minimize"}};
    long First[3] = {-1, -1, -1}, Last[3] = {-1, -1, -1};
    for (long X = R.left; X < R.right; ++X) {
        DWORD_PTR Hit = 0;
        SendMessageTimeoutA(Wnd, WM_NCHITTEST, 0, MAKELPARAM(X, Y), SMTO_ABORTIFHUNG, 1000, &Hit);
        for (int K = 0; K < 3; ++K) {
            if (static_cast<LRESULT>(Hit) != Kinds[K].Code) continue;
            if (First[K] < 0) First[K] = X;
            Last[K] = X;
        }
    }
    for (int K = 0; K < 3; ++K)
        if (First[K] >= 0) std::fprintf(Out, "%s %ld %ld\n", Kinds[K].Name, (First[K] + Last[K]) / 2, Y);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool Text = argc == 5 && std::strcmp(argv[2], "--text") == 0;
    const bool Face = argc == 4 && std::strcmp(argv[2], "--face") == 0;
    const bool Caption = argc == 5 && std::strcmp(argv[2], "--caption") == 0;
    if (argc != 2 && argc != 4 && !Text && !Caption) {
        std::fprintf(stderr, "usage: wininfo OUTFILE [X Y | --text menu|menubold|status TEXT | --face NAME | --caption X Y]\n");
        return 2;
    }
    std::string Temp = std::string(argv[1]) + ".part";
    FILE* Out = std::fopen(Temp.c_str(), "wb");
    if (!Out) return 1;
    if (Text || Face || Caption) {
        bool Ok = Text ? MeasureText(Out, argv[3], argv[4])
                  : Face ? FontFace(Out, argv[3])
                         : CaptionButtons(Out, POINT{std::atoi(argv[3]), std::atoi(argv[4])});
        std::fclose(Out);
        return Ok && MoveFileExA(Temp.c_str(), argv[1], MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
    }
    EnumWindows(DumpTop, reinterpret_cast<LPARAM>(Out));
    if (argc == 4) {
        POINT At{std::atoi(argv[2]), std::atoi(argv[3])};
        HWND Wnd = WindowFromPoint(At);
        char Class[256] = "";
        if (Wnd) GetClassNameA(Wnd, Class, sizeof(Class));
        std::fprintf(Out, "at %p %s\n", static_cast<void*>(Wnd), Class);
    }
    if (HWND Fg = GetForegroundWindow()) Line(Out, "fg", Fg);
    std::fclose(Out);
    return MoveFileExA(Temp.c_str(), argv[1], MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
