// Order statistics of the benchmarks' per-frame times.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

// The value below which the fraction q of the samples lie, by the nearest rank; 0 for none.
inline double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t rank = static_cast<size_t>(std::ceil(q * v.size()));
    return v[rank == 0 ? 0 : rank - 1];
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
