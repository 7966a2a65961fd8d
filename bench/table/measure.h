#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

constexpr int kRounds = 11;

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

/// Seconds per call of `step`, over `count` calls.
inline double secondsPerCall(const std::function<void()>& step, int count) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        step();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count() / count;
}

/// Calls of `step` that take about `seconds`, at least 5.
inline int callsFor(double seconds, const std::function<void()>& step) {
    const double each = secondsPerCall(step, 5);
    return std::max(5, static_cast<int>(seconds / std::max(each, 1e-9)));
}

/// "lo-hi UNIT" of `values`, each scaled by `scale`.
inline std::string range(const std::vector<double>& values, double scale, const char* unit) {
    if (values.empty()) {
        return "-";
    }
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    char text[64];
    std::snprintf(text, sizeof text, "%.3g-%.3g %s", *lo * scale, *hi * scale, unit);
    return text;
}

/// The spread column of a row: ours, then the floor's.
inline std::string spreadOf(const std::vector<double>& ours, const std::vector<double>& floor,
                            double scale, const char* unit) {
    return range(ours, scale, unit) + " / " + range(floor, scale, unit);
}

struct Pair {
    double ours, floor;
};

/// Medians of kRounds rounds of `ours` and `floor`, interleaved (the order swapped every
/// round), each round about `seconds` long per side.
inline Pair interleaved(const std::function<void()>& ours, const std::function<void()>& floor,
                        double seconds) {
    const int oursCalls = callsFor(seconds, ours);
    const int floorCalls = callsFor(seconds, floor);
    std::vector<double> oursTimes, floorTimes;
    for (int round = 0; round < kRounds; ++round) {
        if (round % 2 == 0) {
            oursTimes.push_back(secondsPerCall(ours, oursCalls));
            floorTimes.push_back(secondsPerCall(floor, floorCalls));
        } else {
            floorTimes.push_back(secondsPerCall(floor, floorCalls));
            oursTimes.push_back(secondsPerCall(ours, oursCalls));
        }
    }
    return {median(oursTimes), median(floorTimes)};
}

}  // namespace bench
