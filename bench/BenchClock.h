// The clock the benchmarks time their own runs and their references with,
// so both sides of a ratio are measured the same way.
#pragma once

#include <chrono>

namespace bench_clock {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

}  // namespace bench_clock
