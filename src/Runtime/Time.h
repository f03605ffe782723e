#pragma once

#include <chrono>
#include <cstdint>

namespace quillop {

// Durations and instants of the monotonic clock that counts time spent asleep.
using Duration = std::chrono::nanoseconds;

struct MonotonicTag {};
using Instant = std::chrono::time_point<MonotonicTag, Duration>;

// Wall-clock dates (history entries, hub records).
using Date = std::chrono::system_clock::time_point;

// Seconds as a floating-point number, the unit in which printer and hub timings are given.
constexpr Duration seconds(double s) {
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(s));
}

constexpr double toSeconds(Duration d) {
    return std::chrono::duration<double>(d).count();
}

} // namespace quillop
