// Making and freeing N components under one owner, against the same N made without an owner (their
// own construction and destruction, the floor), for N doubling: the owned list's cost must grow
// linearly, so each doubling stays near 2x and the ratio to the floor stays flat.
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

double Owned(int N) {
    return Seconds([&] {
        auto* form = new TComponent(nullptr);
        for (int i = 0; i < N; ++i) new TComponent(form);
        delete form;
    });
}

double Unowned(int N) {
    std::vector<std::unique_ptr<TComponent>> all;
    all.reserve(static_cast<std::size_t>(N));
    return Seconds([&] {
        for (int i = 0; i < N; ++i) all.push_back(std::make_unique<TComponent>(nullptr));
        all.clear();
    });
}

} // namespace

int main() {
    double previous = 0;
    for (int n : {500, 1000, 2000, 4000, 8000}) {
        std::vector<double> owned, floor;
        for (int round = 0; round < 5; ++round) {
            owned.push_back(Owned(n));
            floor.push_back(Unowned(n));
        }
        double t = Median(owned), f = Median(floor);
        std::printf("owned components: %5d made and freed in %8.3f ms, %6.2f x unowned", n, t * 1e3, t / f);
        if (previous > 0) std::printf(", %5.2f x the half", t / previous);
        std::printf("\n");
        previous = t;
    }
    return 0;
}
