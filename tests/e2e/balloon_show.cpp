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
// With "edges" it shows instead a balloon with no text, one with a long unbroken word, and one
// beside each corner of the work area, one line each:
//
//   edge NAME X Y LEFT TOP RIGHT BOTTOM TH LINES ONTOP WORK_LEFT WORK_TOP WORK_RIGHT WORK_BOTTOM
//
// ONTOP is 1 when the tail is on the balloon's top edge.
//
//   balloon_show.exe LOGFILE [edges]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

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

struct TEdge {
    const char* Name;
    const char* Text;
    int X, Y;  // from the work area's left/top, or when negative from its right/bottom
};
const std::string LongWord(200, 'M');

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

BOOL CALLBACK FindAny(HWND Wnd, LPARAM Found) {
    auto* b = dynamic_cast<TBalloonHintWindow*>(TWinControl::FindControl(Wnd));
    if (b && IsWindowVisible(Wnd)) reinterpret_cast<std::vector<TBalloonHintWindow*>*>(Found)->push_back(b);
    return TRUE;
}
std::vector<TBalloonHintWindow*> VisibleBalloons() {
    std::vector<TBalloonHintWindow*> found;
    EnumThreadWindows(GetCurrentThreadId(), FindAny, reinterpret_cast<LPARAM>(&found));
    return found;
}

int ShowEdges(FILE* log) {
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const std::string longWord = "Unbroken: " + LongWord;
    const TEdge edges[] = {{"empty", "", 250, 230},
                           {"longword", longWord.c_str(), 400, 400},
                           {"topleft", "By the top left corner", 15, 5},
                           {"topright", "By the top right corner", -6, 5},
                           {"bottomleft", "By the bottom left corner", 15, -20},
                           {"bottomright", "By the bottom right corner", -10, -20}};
    TBalloonHintWindow measure(nullptr);
    TCanvas* canvas = measure.Canvas();
    canvas->Font()->Assign(measure.Font());
    const int th = canvas->TextHeight("X");
    for (const TEdge& e : edges) {
        TBalloonHint* b = New<TBalloonHint>();
        b->Title = "Balloon title";
        b->Text = e.Text;
        b->Flags = bhfInfo;
        b->Duration = 120000;
        b->X = e.X >= 0 ? work.left + e.X : work.right + e.X;
        b->Y = e.Y >= 0 ? work.top + e.Y : work.bottom + e.Y;
        const std::vector<TBalloonHintWindow*> before = VisibleBalloons();
        b->Show();
        TBalloonHintWindow* shown = nullptr;
        for (int i = 0; i < 500 && !shown; ++i) {
            Application->ProcessMessages();
            Sleep(10);
            for (TBalloonHintWindow* w : VisibleBalloons())
                if (std::find(before.begin(), before.end(), w) == before.end()) shown = w;
        }
        if (!shown) return 4;
        RECT r{};
        GetWindowRect(shown->Handle(), &r);
        const int lines = (r.bottom - r.top - 54 - th) / th;
        std::fprintf(log, "edge %s %d %d %ld %ld %ld %ld %d %d %d %ld %ld %ld %ld\n", e.Name, b->X, b->Y, r.left, r.top,
                     r.right, r.bottom, th, lines, shown->Tail().OnTop ? 1 : 0, work.left, work.top, work.right,
                     work.bottom);
    }
    std::fprintf(log, "ready\n");
    std::fflush(log);
    while (!Application->Terminated()) Application->HandleMessage();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    FILE* log = std::fopen(argv[1], "wb");
    if (!log) return 3;
    if (argc > 2 && std::string(argv[2]) == "edges") return ShowEdges(log);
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
