/*
 * Times a callable on the steady clock, which system clock changes do not move, and hands the
 * median back so callers can compare it with a target.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

// Runs `work` `runs` times and prints the median and the 90th percentile in microseconds.
inline double benchMedianMicros(const char* name, int runs, const std::function<void()>& work)
{
    std::vector<double> us;
    us.reserve(runs);
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const auto t1 = std::chrono::steady_clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::sort(us.begin(), us.end());
    // With 20 runs this takes index 10, the upper middle one, and p90 index 18; `runs` must be at
    // least 1.
    const double median = us[us.size() / 2];
    std::printf("%-40s median %10.1f us   p90 %10.1f us   (%d runs)\n", name, median,
                us[us.size() * 9 / 10], runs);
    return median;
}
