// Making and freeing N components under one owner, against the same N made without an owner (their
// own construction and destruction, the floor), for N doubling from 1000 to 128,000: the owned
// list's cost must grow linearly. Each doubling of the making and of the freeing is shown beside the
// floor's, and the cost per component at 128,000 against that at 1000 beside the floor's own growth
// (at that size neither side's objects fit a cache any more).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/Timing.h"
#include "vcl/Classes.h"

namespace {
using bench::Median;
using bench::Seconds;

// Median seconds of making and of freeing N components, owned or not, over Rounds rounds.
struct TCost {
    double Make, Free;
};

TCost Owned(int N, int Rounds) {
    std::vector<double> make, free;
    for (int round = 0; round < Rounds; ++round) {
        TComponent* form = nullptr;
        make.push_back(Seconds([&] {
            form = new TComponent(nullptr);
            for (int i = 0; i < N; ++i) new TComponent(form);
        }));
        free.push_back(Seconds([&] { delete form; }));
    }
    return {Median(make), Median(free)};
}

TCost Unowned(int N, int Rounds) {
    std::vector<double> make, free;
    std::vector<std::unique_ptr<TComponent>> all;
    all.reserve(static_cast<std::size_t>(N));
    for (int round = 0; round < Rounds; ++round) {
        make.push_back(Seconds([&] {
            for (int i = 0; i < N; ++i) all.push_back(std::make_unique<TComponent>(nullptr));
        }));
        // Freed last first, as an owner frees what it owns: the heap sees the same order on both sides.
        free.push_back(Seconds([&] {
            while (!all.empty()) all.pop_back();
        }));
    }
    return {Median(make), Median(free)};
}

} // namespace

int main() {
    TCost previous{}, previousFloor{}, first{}, firstFloor{};
    int firstN = 0, lastN = 0;
    TCost last{}, lastFloor{};
    for (int n = 1000; n <= 128000; n *= 2) {
        const int rounds = n <= 16000 ? 9 : 5;
        // Interleaved, so both sides see the same machine.
        const TCost t = Owned(n, rounds), f = Unowned(n, rounds);
        std::printf("owned components: %6d made in %8.3f ms, freed in %8.3f ms; %5.2f x unowned", n, t.Make * 1e3,
                    t.Free * 1e3, (t.Make + t.Free) / (f.Make + f.Free));
        if (previous.Make > 0)
            std::printf("; x the half: make %4.2f (floor %4.2f), free %4.2f (floor %4.2f)", t.Make / previous.Make,
                        f.Make / previousFloor.Make, t.Free / previous.Free, f.Free / previousFloor.Free);
        std::printf("\n");
        if (!firstN) firstN = n, first = t, firstFloor = f;
        previous = t, previousFloor = f, last = t, lastFloor = f, lastN = n;
    }
    const double scale = double(firstN) / lastN;
    std::printf("owned components: per component at %d / at %d: make %.2f (floor %.2f), free %.2f (floor %.2f)\n", lastN,
                firstN, last.Make / first.Make * scale, lastFloor.Make / firstFloor.Make * scale,
                last.Free / first.Free * scale, lastFloor.Free / firstFloor.Free * scale);
    return 0;
}
