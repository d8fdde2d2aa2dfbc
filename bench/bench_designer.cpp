// Opening (and closing) a form of N tray components in the designer's core, per component, for N
// from 500 to 4000: the cost per component must stay flat. Under Wine a window costs milliseconds
// and its cost drifts with the machine's load, so the form's own window would drown a few thousand
// components: every sample clocks the window calls it makes apart from the rest, and every sample of
// N components is paired with one of the empty form taken beside it. What is left of the pair's
// difference is ours. Each size is measured twice per round: as a user meets it, where the C
// runtime's heap hands a closed form's memory back to the system and takes it again for the next,
// and with that memory kept in the heap, which leaves only the cost of our own code. Beside them,
// tray components made at run time, where each makes its hidden window at once, give what that
// window costs and what the rest of a component costs.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/Timing.h"
#include "apps/designer/FormDesigner.h"
#include "apps/designer/InstalledPackage.h"
#include "vcl/win/WinApi.h"

namespace {
using bench::Median;
using bench::Seconds;

const int Sizes[] = {500, 1000, 2000, 4000};
const int RunTimeComponents = 50;  // each makes a window of milliseconds: a few make a steady figure

// One piece of work: its wall time, the parts of it spent in Windows making, placing and destroying
// windows (with the messages the window procedures answer meanwhile) and in the shell's tray calls,
// and how many windows it made.
struct TSample {
    double Total = 0;
    double Windows = 0;
    double Shell = 0;
    int Made = 0;
    double Ours() const { return Total - Windows - Shell; }
};

// Times one call into Into; a call made inside another (a procedure answering a creation message
// may place its window) is part of the outer one's time.
template <class R, class... A> auto TimedCall(double& Into, int& Depth, const std::function<R(A...)>& Real) {
    return [&Into, &Depth, &Real](A... Args) {
        R result{};
        ++Depth;
        const double time = Seconds([&] { result = Real(Args...); });
        if (--Depth == 0) Into += time;
        return result;
    };
}

// Work's wall time and, inside it, the time spent in the calls that cost under Wine: making, placing
// and destroying windows, and the shell's tray calls (a tray component removes its icon when it goes,
// shown or not).
template <class F> TSample Clocked(F&& Work) {
    TSample sample;
    int depth = 0;
    const win::TWin32Calls& real = win::RealCalls();
    win::TWin32Calls& calls = win::Calls();
    win::TScopedCall create(calls.CreateWindowExA,
                            [&sample, make = TimedCall(sample.Windows, depth, real.CreateWindowExA)](auto... Args) {
                                HWND made = make(Args...);
                                sample.Made += made != nullptr;
                                return made;
                            });
    win::TScopedCall place(calls.SetWindowPos, TimedCall(sample.Windows, depth, real.SetWindowPos));
    win::TScopedCall destroy(calls.DestroyWindow, TimedCall(sample.Windows, depth, real.DestroyWindow));
    win::TScopedCall shell(calls.Shell_NotifyIconA, TimedCall(sample.Shell, depth, real.Shell_NotifyIconA));
    sample.Total = Seconds(Work);
    return sample;
}

std::string FormText(int N) {
    std::string text = "object Form1: TForm1\n  Left = 10\n  Top = 10\n  Width = 320\n  Height = 200\n";
    for (int i = 1; i <= N; ++i) text += "  object Lumivor" + std::to_string(i) + ": TLumivor\n    Hint = 'tray'\n  end\n";
    return text + "end\n";
}

// A form opened from Text and closed again, all of it clocked; false when the form did not open
// with its N components. The designer frees a replaced form only at the next replacement, so closing
// takes two: the first retires the opened form, the second frees it with its components. Both leave
// the designer as they found it (an empty form, an empty one retired). Before it, unclocked, the
// empty form (Empty) is opened and closed once: freeing a large form hands its memory back to the
// system, and whatever came next would pay for taking it again, so every sample starts alike.
bool OpenClose(TFormDesigner& Designer, const std::string& Empty, const std::string& Text, int N, TSample& Out) {
    const auto openClose = [&] {
        Designer.LoadFromText(Text);
        const bool opened = Designer.DesignComponents().size() == static_cast<std::size_t>(N);
        Designer.New();
        Designer.New();
        return opened;
    };
    Designer.LoadFromText(Empty);
    Designer.New();
    Designer.New();
    bool opened = false;
    Out = Clocked([&] { opened = openClose(); });
    return opened;
}

// What the rounds gave: per size, one component's own cost and its time in the shell's calls, and
// the windows the components made, with the heap as it comes and with its memory kept; the empty
// form's samples; the run-time components' samples, per component.
struct TScaling {
    std::vector<double> Ours[std::size(Sizes)];
    std::vector<double> Shell[std::size(Sizes)];
    int Made[std::size(Sizes)] = {};
};
struct TRounds {
    TScaling AsComes;
    TScaling Kept;
    std::vector<TSample> Form;
    std::vector<TSample> RunTime;
};

// Grows the C runtime's heap by Bytes in small blocks and frees all of them but the last: a heap
// keeps the space it grew by while a block of it lives, so forms opened meanwhile find their memory
// already there instead of taking it from the system.
class TKeptHeap {
public:
    explicit TKeptHeap(std::size_t Bytes) {
        const std::size_t block = 2000;
        std::vector<std::unique_ptr<char[]>> blocks(Bytes / block);
        for (auto& b : blocks) b = std::make_unique<char[]>(block);
        FLast = std::move(blocks.back());
    }

private:
    std::unique_ptr<char[]> FLast;
};

// Each size beside the empty form, which goes first in even rounds and second in odd ones, so that
// a trend in the machine's speed leans on neither. False when a form did not open.
bool MeasureSizes(TFormDesigner& Designer, const std::vector<std::string>& Texts, int Round, TScaling& Out,
                  std::vector<TSample>& Form) {
    const std::string& empty = Texts[0];
    for (std::size_t i = 0; i < std::size(Sizes); ++i) {
        const int n = Sizes[i];
        TSample form, full;
        const auto emptyForm = [&] { return OpenClose(Designer, empty, empty, 0, form); };
        const auto fullForm = [&] { return OpenClose(Designer, empty, Texts[i + 1], n, full); };
        const bool opened = Round % 2 == 0 ? emptyForm() && fullForm() : fullForm() && emptyForm();
        if (!opened) {
            std::printf("designer: a form of %d components did not open with them\n", n);
            return false;
        }
        Out.Ours[i].push_back((full.Ours() - form.Ours()) / n);
        Out.Shell[i].push_back((full.Shell - form.Shell) / n);
        Out.Made[i] = std::max(Out.Made[i], full.Made - form.Made);
        Form.push_back(form);
    }
    return true;
}

// The memory a process has committed.
std::size_t Committed() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters));
    return counters.PagefileUsage;
}

// What the process's heaps hold in use: blocks and their bytes.
struct THeapUse {
    double Blocks = 0;
    double Bytes = 0;
};
THeapUse HeapUse() {
    THeapUse use;
    HANDLE heaps[256];
    const DWORD count = std::min<DWORD>(::GetProcessHeaps(std::size(heaps), heaps), std::size(heaps));
    for (DWORD i = 0; i < count; ++i) {
        if (!::HeapLock(heaps[i])) continue;
        PROCESS_HEAP_ENTRY entry{};
        while (::HeapWalk(heaps[i], &entry)) {
            if (!(entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)) continue;
            ++use.Blocks;
            use.Bytes += entry.cbData;
        }
        ::HeapUnlock(heaps[i]);
    }
    return use;
}

// What a form of Sizes[Size] components takes while it is open beyond the empty form, per component:
// the memory committed, and the heap blocks in use with their bytes.
struct TMemory {
    double Committed = 0;
    THeapUse Heap;
};
TMemory MemoryEach(TFormDesigner& Designer, const std::vector<std::string>& Texts, std::size_t Size) {
    const auto takenOpen = [&](const std::string& Text) {
        Designer.LoadFromText(Text);
        TMemory taken{static_cast<double>(Committed()), HeapUse()};
        Designer.New();
        Designer.New();
        return taken;
    };
    const TMemory empty = takenOpen(Texts[0]);
    const TMemory full = takenOpen(Texts[Size + 1]);
    const double n = Sizes[Size];
    return {(full.Committed - empty.Committed) / n,
            {(full.Heap.Blocks - empty.Heap.Blocks) / n, (full.Heap.Bytes - empty.Heap.Bytes) / n}};
}

// Tray components made and freed at run time, each with its window, per component.
TSample MeasureRunTime(const TClassInfo& Tray) {
    TSample s = Clocked([&] {
        TComponent owner(nullptr);
        for (int i = 0; i < RunTimeComponents; ++i) Tray.Create(&owner);
    });
    s.Total /= RunTimeComponents;
    s.Windows /= RunTimeComponents;
    s.Shell /= RunTimeComponents;
    return s;
}

template <class F> double MedianOf(const std::vector<TSample>& Samples, F&& Field) {
    std::vector<double> v;
    for (const TSample& s : Samples) v.push_back(Field(s));
    return Median(v);
}

// The middle half of the samples, the spread beside the median.
void Quartiles(std::vector<double> v, double& Low, double& High) {
    std::sort(v.begin(), v.end());
    Low = v[v.size() / 4];
    High = v[(3 * v.size()) / 4];
}

// The cost per component at one size: its median, the middle half of the samples of our own part,
// and its parts: ours, the shell's calls, and its windows (those its components made, each at what
// one costs at run time, which the form's own window would drown if measured here).
struct TCost {
    double Each, Ours, Shell, Windows, Low, High;
};
TCost CostAt(const TScaling& S, std::size_t Size, double WindowEach) {
    TCost c{};
    c.Ours = Median(S.Ours[Size]);
    c.Shell = Median(S.Shell[Size]);
    c.Windows = WindowEach * S.Made[Size] / Sizes[Size];
    c.Each = c.Ours + c.Shell + c.Windows;
    Quartiles(S.Ours[Size], c.Low, c.High);
    return c;
}

void ReportForm(const TRounds& R) {
    std::printf("designer: the empty form opens and closes in %.1f ms, %.1f ms of it in its windows' calls and"
                " %.2f ms the rest (medians of %zu)\n",
                MedianOf(R.Form, [](const TSample& s) { return s.Total; }) * 1e3,
                MedianOf(R.Form, [](const TSample& s) { return s.Windows; }) * 1e3,
                MedianOf(R.Form, [](const TSample& s) { return s.Ours(); }) * 1e3, R.Form.size());
}

// The cost per component at each size against the first, as a user meets it and with the heap's
// memory kept. False when the components' cost was lost in the noise (no positive median at the
// first size): then nothing was measured.
bool ReportScaling(const TRounds& R, double WindowEach) {
    const std::size_t last = std::size(Sizes) - 1;
    const TCost first = CostAt(R.AsComes, 0, WindowEach), firstKept = CostAt(R.Kept, 0, WindowEach);
    if (first.Each <= 0 || firstKept.Each <= 0) {
        std::printf("designer: the components' cost is lost in the noise (%.2f us each at %d)\n", first.Each * 1e6,
                    Sizes[0]);
        return false;
    }
    for (std::size_t i = 0; i <= last; ++i) {
        const TCost c = CostAt(R.AsComes, i, WindowEach), kept = CostAt(R.Kept, i, WindowEach);
        std::printf("designer open + close: %4d tray components, %5.2f us each, %.2f x the cost each at %d: its"
                    " windows %.2f us (%d made), the shell %.2f us, ours %.2f us (middle half %.2f to %.2f), of"
                    " which %.2f us taking memory afresh; with the heap's memory kept %.2f us, %.2f x\n",
                    Sizes[i], c.Each * 1e6, c.Each / first.Each, Sizes[0], c.Windows * 1e6, R.AsComes.Made[i],
                    c.Shell * 1e6, c.Ours * 1e6, c.Low * 1e6, c.High * 1e6, (c.Ours - kept.Ours) * 1e6,
                    kept.Each * 1e6, kept.Each / firstKept.Each);
    }
    std::printf("designer: the cost per component at %d is %.2f x that at %d; with the heap's memory kept, %.2f x\n",
                Sizes[last], CostAt(R.AsComes, last, WindowEach).Each / first.Each, Sizes[0],
                CostAt(R.Kept, last, WindowEach).Each / firstKept.Each);
    return true;
}

void ReportRunTime(const TRounds& R) {
    const double total = MedianOf(R.RunTime, [](const TSample& s) { return s.Total; });
    const double window = MedianOf(R.RunTime, [](const TSample& s) { return s.Windows; });
    const double shell = MedianOf(R.RunTime, [](const TSample& s) { return s.Shell; });
    std::printf("designer: a tray component made and freed at run time costs %.1f us: its hidden window %.1f us"
                " (%.0f%%), the shell removing its icon %.1f us, ours %.1f us (medians of %zu rounds of %d)\n",
                total * 1e6, window * 1e6, 100 * window / total, shell * 1e6,
                MedianOf(R.RunTime, [](const TSample& s) { return s.Ours(); }) * 1e6, R.RunTime.size(),
                RunTimeComponents);
}

int Run(int Rounds) {
    TInstalledPackage package(BesideProgram("lumivor.dll"));
    const TClassInfo* tray = FindClass("TLumivor");
    if (!tray || !tray->Create) {
        std::printf("designer: TLumivor is not registered\n");
        return 1;
    }
    std::vector<std::string> texts{FormText(0)};
    for (int n : Sizes) texts.push_back(FormText(n));
    TFormDesigner designer;
    TSample warm;  // the class tables grow once, before the first sample
    OpenClose(designer, texts[0], texts.back(), Sizes[std::size(Sizes) - 1], warm);
    const TMemory memory = MemoryEach(designer, texts, std::size(Sizes) - 1);
    const double memoryEach = memory.Committed;
    // Room for the largest form twice over, and never less than 16 MB whatever the figure says.
    const auto largest = static_cast<std::size_t>(2 * memoryEach * Sizes[std::size(Sizes) - 1]);
    const std::size_t room = std::max<std::size_t>(16 << 20, largest);
    TRounds rounds;
    for (int round = 0; round < Rounds; ++round) {
        if (!MeasureSizes(designer, texts, round, rounds.AsComes, rounds.Form)) return 1;
        {
            const TKeptHeap kept(room);
            if (!MeasureSizes(designer, texts, round, rounds.Kept, rounds.Form)) return 1;
        }
        rounds.RunTime.push_back(MeasureRunTime(*tray));
    }
    ReportRunTime(rounds);
    ReportForm(rounds);
    std::printf("designer: a design-time tray component takes %.2f KB while its form is open, in %.1f heap blocks"
                " of %.0f bytes all told (the designer's share of it included)\n",
                memoryEach / 1024, memory.Heap.Blocks, memory.Heap.Bytes);
    return ReportScaling(rounds, MedianOf(rounds.RunTime, [](const TSample& s) { return s.Windows; })) ? 0 : 1;
}

} // namespace

// An optional argument gives the rounds: 25 unless told, since fewer drift on a busy machine; 3 are
// enough for a quick look.
int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 25;
    try {
        return Run(rounds);
    } catch (const std::exception& e) {
        std::printf("designer: could not measure: %s\n", e.what());
        return 1;
    }
}
