#pragma once
// Per-frame samples of a benchmark (times, allocation counts) and the figures the table reads
// from them: the mean and a nearest-rank percentile.
#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

namespace hl::bench {

inline double Mean(const std::vector<double>& values) {
    if (values.empty()) return 0;
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// p in [0, 1]; the value at nearest rank, so p99 of 1000 frames is the tenth largest.
inline double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    auto i = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
}

}  // namespace hl::bench
