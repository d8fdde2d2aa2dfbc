// What every benchmark measures with: the wall time of one piece of work, and the median of rounds.
#pragma once
#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

template <class F> double Seconds(F&& Work) {
    const auto t0 = std::chrono::steady_clock::now();
    Work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace bench
