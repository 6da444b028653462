// The clock the benchmarks time their own runs and their references with,
// so both sides of a ratio are measured the same way.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace bench_clock {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// The ratio counters of a run that measured `items` items per iteration:
// "ratio" own time over reference time, "ref_ns" and "own_ns" the times per
// item.
inline void SetRatioCounters(benchmark::State& state, double refSeconds, double ownSeconds,
                             double items) {
  const double n = static_cast<double>(state.iterations()) * items;
  state.counters["ratio"] = refSeconds > 0 ? ownSeconds / refSeconds : 0;
  state.counters["ref_ns"] = n > 0 ? refSeconds * 1e9 / n : 0;
  state.counters["own_ns"] = n > 0 ? ownSeconds * 1e9 / n : 0;
}

// Runs own() and reference(), each counting the items it found (overlaps,
// say), once per iteration with manual timing on own's time; a run where
// the counts differ is marked failed. Sets the ratio counters over `items`
// and "share", the found items' share; answers the last count.
template <class Own, class Reference>
int CompareCounts(benchmark::State& state, double items, Own own, Reference reference) {
  double refSeconds = 0, ownSeconds = 0;
  int found = 0;
  bool mismatch = false;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    const int ownCount = own();
    const Clock::time_point t1 = Clock::now();
    const int refCount = reference();
    const Clock::time_point t2 = Clock::now();
    benchmark::DoNotOptimize(ownCount);
    benchmark::DoNotOptimize(refCount);
    found = ownCount;
    mismatch |= ownCount != refCount;
    ownSeconds += Seconds(t0, t1);
    refSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  if (mismatch) state.SkipWithError("the two tests disagree");
  SetRatioCounters(state, refSeconds, ownSeconds, items);
  return found;
}

}  // namespace bench_clock
