// Figures shared by the benchmarks: the processor time a process used, and
// quantiles of a set of timings or ratios.
#pragma once

#include <algorithm>
#include <sys/resource.h>
#include <vector>

namespace bench {

// Processor time of this process so far, its own threads and those of the
// simulated controllers it runs included, in seconds.
inline double ProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The value at fraction `q` of the sorted values (0.5: the median of an odd
// number of values).
inline double Quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(q * static_cast<double>(values.size() - 1))];
}

inline double Median(const std::vector<double> &values) {
    return Quantile(values, 0.5);
}

} // namespace bench
