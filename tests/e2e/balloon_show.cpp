// Shows the component's drawn balloon once for each icon kind, at fixed points of Wine's desktop, for
// a screenshot test, and writes what the test needs to know of each, measured in the balloon's own
// font, one line each:
//
//   balloon KIND X Y LEFT TOP RIGHT BOTTOM TH TITLE_BOLD_W TITLE_W TITLE_BOLD_H LINES INFOBK
//
// KIND is info, warning or error; (X, Y) the point the thread was given (the tail's tip is at
// (X, Y + 4)); LEFT..BOTTOM the window on the screen; TH the height of "X"; the title's widths in
// bold and regular; LINES the text's lines; INFOBK the balloon's colour as RRGGBB. Then "ready".
//
//   balloon_show.exe LOGFILE
#include <windows.h>

#include <cstdio>

#include "balloon/BalonHnt.h"
#include "vcl/win/Application.h"
#include "vcl/win/Forms.h"

namespace {

struct TShown {
    const char* Name;
    TBalloonHintFlags Flags;
    int X, Y;
};
constexpr TShown Shown[] = {{"info", bhfInfo, 300, 200}, {"warning", bhfWarning, 620, 200},
                            {"error", bhfError, 460, 420}};
constexpr const char* Title = "Balloon title";
constexpr const char* Text = "The first line of the text\nand the second one below it";

struct TSearch {
    TBalloonHintFlags Flags;
    TBalloonHintWindow* Found = nullptr;
};
BOOL CALLBACK FindBalloon(HWND Wnd, LPARAM Search) {
    auto* search = reinterpret_cast<TSearch*>(Search);
    auto* b = dynamic_cast<TBalloonHintWindow*>(TWinControl::FindControl(Wnd));
    if (b && IsWindowVisible(Wnd) && b->Flags() == search->Flags) search->Found = b;
    return TRUE;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    FILE* log = std::fopen(argv[1], "wb");
    if (!log) return 3;
    TBalloonHintWindow measure(nullptr);
    TCanvas* canvas = measure.Canvas();
    canvas->Font()->Assign(measure.Font());
    const int th = canvas->TextHeight("X");
    const int titleW = canvas->TextWidth(Title);
    canvas->Font()->SetStyle(TFontStyles{} + fsBold);
    const SIZE bold = canvas->TextExtent(Title);
    const COLORREF back = ColorToRGB(clInfoBk);
    for (const TShown& s : Shown) {
        TBalloonHint* b = New<TBalloonHint>();
        b->Title = Title;
        b->Text = Text;
        b->Flags = s.Flags;
        b->Duration = 120000;
        b->X = s.X;
        b->Y = s.Y;
        b->Show();
        TBalloonHintWindow* shown = nullptr;
        for (int i = 0; i < 500 && !shown; ++i) {
            Application->ProcessMessages();
            Sleep(10);
            TSearch search{s.Flags};
            EnumThreadWindows(GetCurrentThreadId(), FindBalloon, reinterpret_cast<LPARAM>(&search));
            shown = search.Found;
        }
        if (!shown) return 4;
        RECT r{};
        GetWindowRect(shown->Handle(), &r);
        const int lines = (r.bottom - r.top - 54 - th) / th;
        std::fprintf(log, "balloon %s %d %d %ld %ld %ld %ld %d %ld %d %ld %d %02X%02X%02X\n", s.Name, s.X, s.Y, r.left,
                     r.top, r.right, r.bottom, th, bold.cx, titleW, bold.cy, lines, GetRValue(back), GetGValue(back),
                     GetBValue(back));
    }
    std::fprintf(log, "ready\n");
    std::fflush(log);
    // Shown until the test ends the desktop.
    while (!Application->Terminated()) Application->HandleMessage();
    return 0;
}
