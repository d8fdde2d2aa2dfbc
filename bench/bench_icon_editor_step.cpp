// The icon list editor's step, as the strip's arrow keys make it, until it is painted, against its
// floor: the slots that the step changes drawn straight into their windows with DrawIconEx. Two
// kinds of step: one that moves the window of visible icons (all eight slots show other icons) and
// one inside it (the highlight goes from one slot to the next: two slots). The icons drawn per step
// are counted through the call table. Rounds alternate step and floor so both see the same machine.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "design/ZolvaIconListEdit.h"
#include "iconlist/ZolvaIconList.h"
#include "tests/support/IconBytes.h"
#include "vcl/SysUtils.h"
#include "vcl/win/Application.h"
#include "vcl/win/ExtCtrls.h"
#include "vcl/win/StdCtrls.h"
#include "vcl/win/WinApi.h"

namespace {

constexpr int IconCount = 200;
constexpr int Rounds = 7;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class F> double Seconds(F&& Work) {
    auto t0 = std::chrono::steady_clock::now();
    Work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

class TStrip {
public:
    TStrip() : FDialog(New<TZolvaIconListDialog>(nullptr)) {
        TZolvaIconList list;
        for (int i = 0; i < IconCount; ++i) {
            const std::uint32_t rgb = 0x10000u * (i * 37 % 256) + 0x100u * (i * 91 % 256) + (255 - i);
            list.Add(testing_icons::SolidIcon(0xFF000000u | rgb, 32).get());
        }
        FDialog->IconList()->Assign(&list);
        FDialog->ResetModified();
        FDialog->Show();
        Application->ProcessMessages();
    }

    TZolvaIconListDialog& Dialog() { return *FDialog; }
    TPanel* Slot(int N) { return static_cast<TPanel*>(FDialog->FindComponent(Format("pHolder%d", N))); }
    TImage* Image(int N) { return static_cast<TImage*>(FDialog->FindComponent(Format("iImage%d", N))); }

    // One key on the strip, then everything it invalidated painted at once.
    void Step(WORD Key) {
        FDialog->StripKeyDown(FDialog->pHolder, Key);
        Paint();
    }
    void Paint() { ::RedrawWindow(FDialog->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); }

    // The floor of a step: the icons of the given slots drawn into their windows, nothing else.
    void DrawSlots(const std::vector<int>& Slots) {
        for (int n : Slots) {
            TImage* image = Image(n);
            auto* icon = dynamic_cast<TIcon*>(image->Picture()->Graphic());
            HDC dc = ::GetDC(Slot(n)->Handle());
            win::RealCalls().DrawIconEx(dc, image->Left(), image->Top(), icon->HandleAt(image->Width(), image->Height()),
                                        image->Width(), image->Height(), 0, nullptr, DI_NORMAL);
            ::ReleaseDC(Slot(n)->Handle(), dc);
        }
    }

private:
    std::unique_ptr<TZolvaIconListDialog> FDialog;
};

struct TCounts {
    int Icons = 0, Paints = 0;
};

// Counts what passes through the call table while it lives, forwarding to Windows.
class TPaintCounter {
public:
    explicit TPaintCounter(TCounts& Counts)
        : FIcons(win::Calls().DrawIconEx,
                 [&Counts](HDC Dc, int X, int Y, HICON Icon, int W, int H, UINT Step, HBRUSH Brush, UINT Flags) {
                     ++Counts.Icons;
                     return win::RealCalls().DrawIconEx(Dc, X, Y, Icon, W, H, Step, Brush, Flags);
                 }),
          FPaints(win::Calls().BeginPaint, [&Counts](HWND Wnd, LPPAINTSTRUCT Ps) {
              ++Counts.Paints;
              return win::RealCalls().BeginPaint(Wnd, Ps);
          }) {}

private:
    win::TScopedCall<BOOL(HDC, int, int, HICON, int, int, UINT, HBRUSH, UINT)> FIcons;
    win::TScopedCall<HDC(HWND, LPPAINTSTRUCT)> FPaints;
};

struct TResult {
    double Ratio = 0, StepMs = 0, FloorMs = 0, IconsPerStep = 0, PaintsPerStep = 0;
    bool Measured = true;
};

// Steps that move the window: from the last slot, Right brings the next icon in, up to the end.
TResult MoveSteps(TStrip& S) {
    std::vector<double> ratios, steps, floors;
    TCounts counts;
    int stepCount = 0;
    bool measured = true;
    const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7};
    for (int round = 0; round < Rounds; ++round) {
        S.Step(VK_HOME);
        for (int i = 0; i < TZolvaIconListDialog::SlotCount - 1; ++i) S.Step(VK_RIGHT);
        const int first = S.Dialog().SelectedIndex(), firstTop = S.Dialog().TopIndex();
        const int n = IconCount - 1 - first;
        double step = 0;
        {
            TPaintCounter counter(counts);
            step = Seconds([&] {
                for (int i = 0; i < n; ++i) S.Step(VK_RIGHT);
            });
        }
        stepCount += n;
        measured = measured && S.Dialog().TopIndex() == firstTop + n && S.Dialog().SelectedIndex() == IconCount - 1;
        double floor = Seconds([&] {
            for (int i = 0; i < n; ++i) S.DrawSlots(all);
        });
        ratios.push_back(step / floor);
        steps.push_back(step / n);
        floors.push_back(floor / n);
    }
    return {Median(ratios), 1000 * Median(steps), 1000 * Median(floors), double(counts.Icons) / stepCount,
            double(counts.Paints) / stepCount, measured};
}

// Steps inside the window: the selection walks from the first slot to the last and back.
TResult InsideSteps(TStrip& S) {
    std::vector<double> ratios, steps, floors;
    TCounts counts;
    int stepCount = 0;
    bool measured = true;
    for (int round = 0; round < Rounds; ++round) {
        S.Step(VK_HOME);
        const int top = S.Dialog().TopIndex();
        const int walks = 12, n = walks * 2 * (TZolvaIconListDialog::SlotCount - 1);
        double step = 0;
        {
            TPaintCounter counter(counts);
            step = Seconds([&] {
                for (int w = 0; w < walks; ++w) {
                    for (int i = 0; i < TZolvaIconListDialog::SlotCount - 1; ++i) S.Step(VK_RIGHT);
                    for (int i = 0; i < TZolvaIconListDialog::SlotCount - 1; ++i) S.Step(VK_LEFT);
                }
            });
        }
        stepCount += n;
        measured = measured && S.Dialog().TopIndex() == top && S.Dialog().SelectedIndex() == 0;
        double floor = Seconds([&] {
            for (int w = 0; w < walks; ++w)
                for (int i = 0; i < 2 * (TZolvaIconListDialog::SlotCount - 1); ++i) S.DrawSlots({i % 7, i % 7 + 1});
        });
        ratios.push_back(step / floor);
        steps.push_back(step / n);
        floors.push_back(floor / n);
    }
    return {Median(ratios), 1000 * Median(steps), 1000 * Median(floors), double(counts.Icons) / stepCount,
            double(counts.Paints) / stepCount, measured};
}

void Print(const char* What, const char* Floor, const TResult& R) {
    std::printf("%s: step / floor (%s) %.2f; step %.3f ms, floor %.3f ms; per step %.2f icons drawn, %.2f windows"
                " painted (median of %d rounds)\n",
                What, Floor, R.Ratio, R.StepMs, R.FloorMs, R.IconsPerStep, R.PaintsPerStep, Rounds);
}

} // namespace

int main() {
    TStrip strip;
    if (!strip.Dialog().HandleAllocated() || strip.Dialog().IconList()->GetCount() != IconCount) {
        std::printf("icon editor step: the dialog did not come up\n");
        return 1;
    }
    strip.Paint();
    if (getenv("PROBE")) {
        win::TScopedCall inv(win::Calls().InvalidateRect, [&](HWND w, const RECT* r, BOOL e) {
            char cls[64]; ::GetClassNameA(w, cls, 64);
            TControl* c = nullptr;
            if (0) std::printf("Invalidate %p %s %s\n", (void*)w, cls, r ? Format("%d,%d,%d,%d", (int)r->left, (int)r->top, (int)r->right, (int)r->bottom).c_str() : "all");
            return win::RealCalls().InvalidateRect(w, r, e);
        });
        win::TScopedCall bp(win::Calls().BeginPaint, [&](HWND w, LPPAINTSTRUCT ps) {
            HDC dc = win::RealCalls().BeginPaint(w, ps);
            if (0) std::printf("Paint %p %d,%d,%d,%d\n", (void*)w, (int)ps->rcPaint.left, (int)ps->rcPaint.top, (int)ps->rcPaint.right, (int)ps->rcPaint.bottom);
            return dc;
        });
        std::printf("dialog %p holder %p slot0 %p helpers %p\n", (void*)strip.Dialog().Handle(), (void*)strip.Dialog().pHolder->Handle(), (void*)strip.Slot(0)->Handle(), (void*)strip.Dialog().pHelpers->Handle());
        for (int i = 0; i < 9; ++i) { std::printf("--- step %d\n", i); auto t0 = std::chrono::steady_clock::now(); WORD k = VK_RIGHT; strip.Dialog().StripKeyDown(strip.Dialog().pHolder, k); auto t1 = std::chrono::steady_clock::now(); strip.Paint(); auto t2 = std::chrono::steady_clock::now();
          std::printf("update %.3f ms paint %.3f ms\n", std::chrono::duration<double>(t1-t0).count()*1000, std::chrono::duration<double>(t2-t1).count()*1000); }
        auto& d = strip.Dialog();
        auto ms = [](auto f) { auto t0 = std::chrono::steady_clock::now(); f(); return std::chrono::duration<double>(std::chrono::steady_clock::now()-t0).count()*1000; };
        for (int i = 0; i < 5; ++i) {
          HWND sb = d.sbIcons->Handle();
          SCROLLINFO si{}; si.cbSize = sizeof si; si.fMask = SIF_RANGE | SIF_POS; si.nMin = 0; si.nMax = 200; si.nPos = 50 + i;
          std::printf("raw redraw %.3f\n", ms([&]{ ::SetScrollInfo(sb, SB_CTL, &si, TRUE); }));
          si.nPos = 70 + i;
          std::printf("raw noredraw %.3f\n", ms([&]{ ::SetScrollInfo(sb, SB_CTL, &si, FALSE); }));
          std::printf("invalidate+update %.3f\n", ms([&]{ ::InvalidateRect(sb, nullptr, TRUE); ::UpdateWindow(sb); }));
          si.fMask = SIF_POS; si.nPos = 90 + i;
          std::printf("raw pos only redraw %.3f\n", ms([&]{ ::SetScrollInfo(sb, SB_CTL, &si, TRUE); }));
          std::printf("scroll %.3f\n", ms([&]{ d.sbIcons->SetPosition(d.sbIcons->Position() + 1); }));
          std::printf("images %.3f\n", ms([&]{ d.UpdateImages(); }));
          std::printf("label %.3f\n", ms([&]{ d.IdxLabel->SetCaption(std::to_string(i)); }));
          std::printf("paint %.3f\n", ms([&]{ strip.Paint(); }));
        }
        return 0;
    }
    const TResult move = MoveSteps(strip);
    const TResult inside = InsideSteps(strip);
    Print("icon editor step moving the window", "8 slots drawn", move);
    Print("icon editor step inside the window", "2 slots drawn", inside);
    if (!move.Measured || !inside.Measured) {
        std::printf("icon editor step: the strip did not move as the keys asked\n");
        return 1;
    }
    return 0;
}
