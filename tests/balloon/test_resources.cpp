// What a drawn balloon takes of GDI and gives back, for every way it ends: its time runs out, the
// program hides it, the user clicks it, the unit shuts down while it shows.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "tests/balloon/rig.h"
#include "vcl/win/Forms.h"

namespace {

// The GDI objects and window DCs made through the call table, and which of them are still alive. An
// object counts as alive while Windows still knows it (GetObjectType): the closers of the handle owners
// and the window that took a region free them outside the table.
class TGdiLedger {
public:
    TGdiLedger()
        : FRound(win::Calls().CreateRoundRectRgn, [this](int a, int b, int c, int d, int e, int f) {
              return Add(win::RealCalls().CreateRoundRectRgn(a, b, c, d, e, f), "region");
          }),
          FPolygon(win::Calls().CreatePolygonRgn, [this](const POINT* p, int n, int mode) {
              return Add(win::RealCalls().CreatePolygonRgn(p, n, mode), "region");
          }),
          FRect(win::Calls().CreateRectRgn,
                [this](int a, int b, int c, int d) { return Add(win::RealCalls().CreateRectRgn(a, b, c, d), "region"); }),
          FBrush(win::Calls().CreateSolidBrush,
                 [this](COLORREF c) { return Add(win::RealCalls().CreateSolidBrush(c), "brush"); }),
          FFont(win::Calls().CreateFontIndirectA,
                [this](const LOGFONTA* f) { return Add(win::RealCalls().CreateFontIndirectA(f), "font"); }),
          FBitmap(win::Calls().LoadBitmapA,
                  [this](HINSTANCE m, LPCSTR n) { return Add(win::RealCalls().LoadBitmapA(m, n), "bitmap"); }),
          FCompatible(win::Calls().CreateCompatibleBitmap, [this](HDC dc, int w, int h) {
              return Add(win::RealCalls().CreateCompatibleBitmap(dc, w, h), "bitmap");
          }),
          FMemoryDC(win::Calls().CreateCompatibleDC,
                    [this](HDC dc) { return Add(win::RealCalls().CreateCompatibleDC(dc), "memory DC"); }),
          FGetDC(win::Calls().GetDC, [this](HWND w) {
              const HDC dc = win::RealCalls().GetDC(w);
              std::lock_guard g(FLock);
              if (dc) ++FWindowDCs;
              return dc;
          }),
          FReleaseDC(win::Calls().ReleaseDC, [this](HWND w, HDC dc) {
              const int done = win::RealCalls().ReleaseDC(w, dc);
              std::lock_guard g(FLock);
              if (done) --FWindowDCs;
              return done;
          }) {}

    // "region 2, window DC 1": what is alive now, by kind; empty when nothing is.
    std::string Alive() {
        std::lock_guard g(FLock);
        std::map<std::string, int> kinds;
        for (const auto& [handle, kind] : FMade)
            if (::GetObjectType(handle)) ++kinds[kind];
        if (FWindowDCs) kinds["window DC"] = FWindowDCs;
        std::string out;
        for (const auto& [kind, n] : kinds) out += (out.empty() ? "" : ", ") + kind + " " + std::to_string(n);
        return out;
    }
    int Made() {
        std::lock_guard g(FLock);
        return static_cast<int>(FMade.size());
    }

private:
    template <class H> H Add(H Handle, const char* Kind) {
        std::lock_guard g(FLock);
        if (Handle) FMade[Handle] = Kind;
        return Handle;
    }
    std::mutex FLock;
    std::map<HGDIOBJ, std::string> FMade;
    int FWindowDCs = 0;
    win::TScopedCall<HRGN(int, int, int, int, int, int)> FRound;
    win::TScopedCall<HRGN(const POINT*, int, int)> FPolygon;
    win::TScopedCall<HRGN(int, int, int, int)> FRect;
    win::TScopedCall<HBRUSH(COLORREF)> FBrush;
    win::TScopedCall<HFONT(const LOGFONTA*)> FFont;
    win::TScopedCall<HBITMAP(HINSTANCE, LPCSTR)> FBitmap;
    win::TScopedCall<HBITMAP(HDC, int, int)> FCompatible;
    win::TScopedCall<HDC(HDC)> FMemoryDC;
    win::TScopedCall<HDC(HWND)> FGetDC;
    win::TScopedCall<int(HWND, HDC)> FReleaseDC;
};

// A component on an old shell whose drawn balloons are ended one way or another.
struct TEndings {
    TOldShellLibrary Library;
    std::unique_ptr<TLumivor> Tray = std::make_unique<TLumivor>(nullptr);
    std::unique_ptr<TIcon> Icon = ColourIcon(0xFF2020A0);
    TEndings() { Tray->SetIcon(Icon.get()); }
    ~TEndings() {
        CloseBalloonHints();
        if (Tray) Tray->Hide();
    }
    TBalloonHintWindow* Show(TBalloonHintFlags Flags = bhfWarning) {
        Tray->ShowBalloon("A balloon that ends\twith a tab", "Its title", Flags, 10);
        EXPECT_TRUE(PumpUntil([] { return ShownBalloons().size() == 1; }));
        TBalloonHintWindow* w = ShownBalloons().empty() ? nullptr : ShownBalloons()[0];
        if (w) w->Refresh();
        return w;
    }
};

// A left click on the balloon by the real mouse: pressed and released over its body.
void ClickBalloon(TBalloonHintWindow* W) {
    RECT r{};
    GetWindowRect(W->Handle(), &r);
    SetCursorPos(r.left + 40, r.top + W->BodyTop() + 30);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof(INPUT));
}

TEST(DrawnBalloonResources, EveryWayABalloonEndsGivesBackWhatItTook) {
    struct Case { const char* How; std::function<void(TEndings&, TBalloonHintWindow*)> End; };
    const Case cases[] = {
        {"its time runs out", [](TEndings&, TBalloonHintWindow*) {}},
        {"HideBalloon", [](TEndings& e, TBalloonHintWindow*) { e.Tray->HideBalloon(); }},
        {"a click sent", [](TEndings&, TBalloonHintWindow* w) {
             SendMessageA(w->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 30));
         }},
        {"a click of the mouse", [](TEndings&, TBalloonHintWindow* w) { ClickBalloon(w); }},
        {"a click whose handler runs the messages", [](TEndings& e, TBalloonHintWindow* w) {
             // As a handler that shows a message box does: the balloon's own close may run meanwhile.
             const HWND wnd = w->Handle();
             e.Tray->OnBalloonClick = [wnd](TObject*) {
                 const DWORD start = GetTickCount();
                 while (GetTickCount() - start < 300) PumpPending(), Sleep(5);
                 EXPECT_TRUE(IsWindow(wnd)) << "not freed while its procedure runs";
             };
             SendMessageA(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 30));
         }},
        {"the unit shuts down", [](TEndings&, TBalloonHintWindow*) { CloseBalloonHints(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.How);
        // Real time for the others: only the way under test may end the balloon.
        std::optional<TFastClock> clock;
        if (&c == &cases[0]) clock.emplace(50);
        TEndings e;
        TGdiLedger ledger;
        for (int i = 0; i < 3; ++i) {
            TBalloonHintWindow* w = e.Show(i == 1 ? bhfUser : bhfWarning);
            ASSERT_TRUE(w);
            const HWND wnd = w->Handle();
            c.End(e, w);
            ASSERT_TRUE(WaitForNoBalloons(5000));
            PumpPending();
            EXPECT_EQ(ledger.Alive(), "") << "balloon " << i;
            EXPECT_FALSE(IsWindow(wnd));
        }
        EXPECT_GT(ledger.Made(), 3 * 6) << "the ledger saw the balloons' regions";
    }
}

} // namespace
