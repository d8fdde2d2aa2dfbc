// The icon list editor's step, as the strip's arrow keys make it, until it is painted, against its
// floor: the slots that the step changes drawn straight into their windows with DrawIconEx. Two
// kinds of step: one that moves the window of visible icons (all eight slots show other icons) and
// one inside it (the highlight goes from one slot to the next: two slots). The icons drawn per step
// are counted through the call table. Rounds alternate step and floor so both see the same machine,
// and time beside them the check for paints left with nothing to paint: under Wine it is a trip to
// the window server that the floor does not make, so the ratio is given with and without it. The
// check still runs after every step, so a step that leaves windows to paint pays for them; only when
// no window was painted (nothing was left) is the headline the ratio without the check's own cost.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/Timing.h"
#include "design/ZolvaIconListEdit.h"
#include "iconlist/ZolvaIconList.h"
#include "tests/support/IconBytes.h"
#include "vcl/SysUtils.h"
#include "vcl/win/Application.h"
#include "vcl/win/ExtCtrls.h"
#include "vcl/win/StdCtrls.h"
#include "vcl/win/WinApi.h"

namespace {
using bench::Median;
using bench::Seconds;

constexpr int IconCount = 200;
constexpr int Rounds = 7;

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
    // Paints whatever the step left to paint. Under Wine the call is a trip to the window server
    // even when nothing is left, a fixed cost of the measuring that the floor does not carry; the
    // rounds measure it alone beside each kind of step.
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

// Counts what passes through the call table while it lives, forwarding to Windows. An icon is
// drawn by one of three calls: DrawIconEx with its Windows icon, or from its own bitmaps the alpha
// blend of its image or the XOR of its image after its mask.
class TPaintCounter {
public:
    explicit TPaintCounter(TCounts& Counts)
        : FIcons(win::Calls().DrawIconEx,
                 [&Counts](HDC Dc, int X, int Y, HICON Icon, int W, int H, UINT Step, HBRUSH Brush, UINT Flags) {
                     ++Counts.Icons;
                     return win::RealCalls().DrawIconEx(Dc, X, Y, Icon, W, H, Step, Brush, Flags);
                 }),
          FBlends(win::Calls().GdiAlphaBlend,
                  [&Counts](HDC Dc, int X, int Y, int W, int H, HDC Src, int SX, int SY, int SW, int SH, BLENDFUNCTION F) {
                      ++Counts.Icons;
                      return win::RealCalls().GdiAlphaBlend(Dc, X, Y, W, H, Src, SX, SY, SW, SH, F);
                  }),
          FBlits(win::Calls().BitBlt, [&Counts](HDC Dc, int X, int Y, int W, int H, HDC Src, int SX, int SY, DWORD Rop) {
              if (Rop == SRCINVERT) ++Counts.Icons;
              return win::RealCalls().BitBlt(Dc, X, Y, W, H, Src, SX, SY, Rop);
          }),
          FPaints(win::Calls().BeginPaint, [&Counts](HWND Wnd, LPPAINTSTRUCT Ps) {
              ++Counts.Paints;
              return win::RealCalls().BeginPaint(Wnd, Ps);
          }) {}

private:
    win::TScopedCall<BOOL(HDC, int, int, HICON, int, int, UINT, HBRUSH, UINT)> FIcons;
    win::TScopedCall<BOOL(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION)> FBlends;
    win::TScopedCall<BOOL(HDC, int, int, int, int, HDC, int, int, DWORD)> FBlits;
    win::TScopedCall<HDC(HWND, LPPAINTSTRUCT)> FPaints;
};

struct TResult {
    double Ratio = 0, StepMs = 0, FloorMs = 0, IconsPerStep = 0, PaintsPerStep = 0;
    bool Measured = true;
    double CheckMs = 0, RatioWithoutCheck = 0, StepWithoutCheckMs = 0;
    // With nothing left to paint the check measures the measuring, not the step.
    bool CheckIsMeasuring() const { return PaintsPerStep == 0; }
    double Headline() const { return CheckIsMeasuring() ? RatioWithoutCheck : Ratio; }
};

// Per step: the step, its floor and the measuring's own check for paints left, in rounds side by
// side.
struct TRounds {
    std::vector<double> Ratios, Steps, Floors, Checks, RatiosWithout, StepsWithout;
    void Add(double Step, double Floor, double Check, int N) {
        Ratios.push_back(Step / Floor);
        Steps.push_back(Step / N);
        Floors.push_back(Floor / N);
        Checks.push_back(Check / N);
        RatiosWithout.push_back((Step - Check) / Floor);
        StepsWithout.push_back((Step - Check) / N);
    }
    TResult Result(const TCounts& Counts, int StepCount, bool Measured) const {
        return {Median(Ratios), 1000 * Median(Steps), 1000 * Median(Floors), double(Counts.Icons) / StepCount,
                double(Counts.Paints) / StepCount, Measured, 1000 * Median(Checks), Median(RatiosWithout),
                1000 * Median(StepsWithout)};
    }
};

// Steps that move the window: from the last slot, Right brings the next icon in, up to the end.
TResult MoveSteps(TStrip& S) {
    TRounds rounds;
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
        const double check = Seconds([&] {
            for (int i = 0; i < n; ++i) S.Paint();
        });
        rounds.Add(step, floor, check, n);
    }
    return rounds.Result(counts, stepCount, measured);
}

// Steps inside the window: the selection walks from the first slot to the last and back.
TResult InsideSteps(TStrip& S) {
    TRounds rounds;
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
        const double check = Seconds([&] {
            for (int i = 0; i < n; ++i) S.Paint();
        });
        rounds.Add(step, floor, check, n);
    }
    return rounds.Result(counts, stepCount, measured);
}

void Print(const char* What, const char* Floor, const TResult& R) {
    std::printf("%s: step / floor (%s) %.2f%s; step %.3f ms, floor %.3f ms; per step %.2f icons drawn, %.2f"
                " windows painted (median of %d rounds)\n",
                What, Floor, R.Headline(), R.CheckIsMeasuring() ? " without the check for paints left" : "",
                R.CheckIsMeasuring() ? R.StepWithoutCheckMs : R.StepMs, R.FloorMs, R.IconsPerStep, R.PaintsPerStep, Rounds);
    std::printf("  the check for paints left costs %.3f ms a step (%s); with it, step %.3f ms, step / floor %.2f\n",
                R.CheckMs, R.CheckIsMeasuring() ? "nothing was left to paint" : "windows were left to paint", R.StepMs,
                R.Ratio);
}

} // namespace

int main() {
    TStrip strip;
    if (!strip.Dialog().HandleAllocated() || strip.Dialog().IconList()->GetCount() != IconCount) {
        std::printf("icon editor step: the dialog did not come up\n");
        return 1;
    }
    strip.Paint();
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
