// VMapStrToPtr: lookups among 100000 keys with a common prefix, lookups among
// 100000 random keys, and inserting 100000 keys, each beside
// std::unordered_map<std::string, void*> doing the same work in the same
// iteration. The reported time is the map's; "ratio" is its time over the
// reference's, "ref_ns" the reference's time per operation.
#include "ostbase71/Oadt/VMapStrToPtr.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>
#include "BenchClock.h"

namespace {

// Key lists are built from fixed patterns or seeds and turned into both string types before a
// clock starts, then run through the two maps in turn. Each iteration reads the clock three times,
// so the middle reading ends the map's part and starts the reference's. The results are compared
// after the last reading, outside both timed parts. SetCounters is called once the loop has ended,
// because it divides the summed times by the final iteration count.
constexpr int kKeys = 100000;
constexpr int kLookupsPerBatch = 4096;

using bench_clock::Clock;
using bench_clock::Seconds;
using RefMap = std::unordered_map<std::string, void*>;

std::vector<std::string> UnitNames() {
  std::vector<std::string> names;
  char name[40];
  for (int i = 0; i < kKeys; ++i) {
    // A name takes 23 characters plus the terminator, well within the 40 bytes. Since i stops at
    // 99999 the five digits never widen, so the names are distinct and equally long.
    snprintf(name, sizeof(name), "textures/unit_%05d.dds", i);
    names.push_back(name);
  }
  return names;
}

std::vector<std::string> RandomNames() {
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> length(6, 24);
  std::uniform_int_distribution<int> letter('a', 'z');
  std::vector<std::string> names;
  std::unordered_map<std::string, int> seen;
  while (static_cast<int>(names.size()) < kKeys) {
    std::string s(static_cast<size_t>(length(rng)), ' ');
    for (char& c : s) c = static_cast<char>(letter(rng));
    // A repeated string is dropped and drawn again, so exactly kKeys distinct names come out.
    // Lookups relies on this: ref.emplace keeps the first value of a repeated key, which could
    // differ from what SetAt leaves.
    if (seen.emplace(s, 0).second) names.push_back(s);
  }
  return names;
}

void SetCounters(benchmark::State& state, double refSeconds, double ownSeconds, double opsPerIter) {
  state.counters["ratio"] = refSeconds > 0 ? ownSeconds / refSeconds : 0;
  // With 4096 operations an iteration and 100 iterations this is 409600, so 0.04096 s in total
  // comes out as 100 ns per operation.
  const double ops = opsPerIter * static_cast<double>(state.iterations());
  state.counters["ref_ns"] = ops > 0 ? refSeconds * 1e9 / ops : 0;
  state.counters["own_ns"] = ops > 0 ? ownSeconds * 1e9 / ops : 0;
}

void Lookups(benchmark::State& state, const std::vector<std::string>& names) {
  VMapStrToPtr map;
  RefMap ref;
  std::vector<VString> keys;
  for (size_t i = 0; i < names.size(); ++i) {
    // Values start at 1, so a stored value is never null and a key that is not found changes the
    // sum below.
    map.SetAt(VString(names[i].c_str()), reinterpret_cast<void*>(i + 1));
    ref.emplace(names[i], reinterpret_cast<void*>(i + 1));
    keys.emplace_back(names[i].c_str());
  }
  // Keys asked in a shuffled order, the same for both maps.
  std::vector<uint32_t> order(names.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  size_t at = 0;
  double refSeconds = 0, ownSeconds = 0;
  for (auto _ : state) {
    const size_t from = at;
    // The first loop adds the map's values and the second subtracts the reference's. Unsigned
    // arithmetic wraps, so equal values bring the sum back to 0 even after an overflow.
    uintptr_t sum = 0;
    Clock::time_point t0 = Clock::now();
    for (int i = 0; i < kLookupsPerBatch; ++i) {
      void* value = nullptr;
      map.Lookup(keys[order[(from + i) % order.size()]], value);
      sum += reinterpret_cast<uintptr_t>(value);
    }
    Clock::time_point t1 = Clock::now();
    for (int i = 0; i < kLookupsPerBatch; ++i) {
      // The iterator is used without a test against end(), which holds because each name asked for
      // was put into ref above.
      auto it = ref.find(names[order[(from + i) % order.size()]]);
      sum -= reinterpret_cast<uintptr_t>(it->second);
    }
    Clock::time_point t2 = Clock::now();
    if (sum != 0) state.SkipWithError("the maps disagree");
    // The next batch goes on where this one stopped. After 24 batches it starts at 98304, and that
    // batch wraps round to leave 2400.
    at = (from + kLookupsPerBatch) % order.size();
    ownSeconds += Seconds(t0, t1);
    refSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  SetCounters(state, refSeconds, ownSeconds, kLookupsPerBatch);
}

void BM_StrMapLookupCommonPrefix(benchmark::State& state) {
  Lookups(state, UnitNames());
}
BENCHMARK(BM_StrMapLookupCommonPrefix)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_StrMapLookupRandomKeys(benchmark::State& state) {
  Lookups(state, RandomNames());
}
BENCHMARK(BM_StrMapLookupRandomKeys)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_StrMapInsert(benchmark::State& state) {
  const std::vector<std::string> names = UnitNames();
  std::vector<VString> keys;
  for (const std::string& n : names) keys.emplace_back(n.c_str());
  double refSeconds = 0, ownSeconds = 0;
  for (auto _ : state) {
    // Both maps are destroyed outside the timed parts.
    auto map = std::make_unique<VMapStrToPtr>();
    auto ref = std::make_unique<RefMap>();
    Clock::time_point t0 = Clock::now();
    // The maps start empty in each iteration, so growing them is part of the measured time.
    for (size_t i = 0; i < keys.size(); ++i) map->SetAt(keys[i], reinterpret_cast<void*>(i + 1));
    Clock::time_point t1 = Clock::now();
    for (size_t i = 0; i < names.size(); ++i) (*ref)[names[i]] = reinterpret_cast<void*>(i + 1);
    Clock::time_point t2 = Clock::now();
    if (map->GetCount() != static_cast<int>(ref->size())) state.SkipWithError("counts differ");
    ownSeconds += Seconds(t0, t1);
    refSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  SetCounters(state, refSeconds, ownSeconds, kKeys);
}
BENCHMARK(BM_StrMapInsert)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
