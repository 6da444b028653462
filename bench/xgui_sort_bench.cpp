// The toolkit's list sorts: 5000 random captions sorted through the list
// box's Sort and through the column list's SortByColumn, each beside
// std::stable_sort of the same captions in a plain string vector with the
// same case-blind comparison (the least a stable sort of them costs).
// Every iteration sorts fresh unsorted lists. "ratio" is the toolkit's time
// over the reference's.
#include <benchmark/benchmark.h>
#include <strings.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "xgui/controls/XColumnList.h"
#include "xgui/controls/XListbox.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kCaptions = 5000;

std::vector<std::string> RandomCaptions() {
  std::vector<std::string> captions;
  uint32_t seed = 2024;
  for (int i = 0; i < kCaptions; ++i) {
    std::string s;
    for (int k = 0; k < 8; ++k) {
      seed = seed * 1664525u + 1013904223u;
      const char c = static_cast<char>('a' + (seed >> 24) % 26);
      s += (seed >> 16) % 2 != 0 ? static_cast<char>(c - 'a' + 'A') : c;
    }
    captions.push_back(s);
  }
  return captions;
}

double ReferenceSort(const std::vector<std::string>& captions) {
  std::vector<std::string> plain = captions;
  const Clock::time_point t0 = Clock::now();
  std::stable_sort(plain.begin(), plain.end(), [](const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  });
  const Clock::time_point t1 = Clock::now();
  benchmark::DoNotOptimize(plain.data());
  return Seconds(t0, t1);
}

void BM_ListboxSort(benchmark::State& state) {
  const std::vector<std::string> captions = RandomCaptions();
  double own = 0, ref = 0;
  for (auto _ : state) {
    XListbox box(XRect(0, 0, 200, 200), XListbox::kNoBars);
    for (const std::string& c : captions) box.AddItem(c.c_str(), 0);
    const Clock::time_point t0 = Clock::now();
    box.Sort(1);
    const Clock::time_point t1 = Clock::now();
    own += Seconds(t0, t1);
    ref += ReferenceSort(captions);
    state.SetIterationTime(Seconds(t0, t1));
  }
  bench_clock::SetRatioCounters(state, ref, own, kCaptions);
}

void BM_ColumnListSort(benchmark::State& state) {
  const std::vector<std::string> captions = RandomCaptions();
  double own = 0, ref = 0;
  for (auto _ : state) {
    XColumnList list(XRect(0, 0, 300, 200), "Name|Type");
    for (const std::string& c : captions) list.AddItem(c.c_str());
    const Clock::time_point t0 = Clock::now();
    list.SortByColumn(0, true);
    const Clock::time_point t1 = Clock::now();
    own += Seconds(t0, t1);
    ref += ReferenceSort(captions);
    state.SetIterationTime(Seconds(t0, t1));
  }
  bench_clock::SetRatioCounters(state, ref, own, kCaptions);
}

}  // namespace

BENCHMARK(BM_ListboxSort)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColumnListSort)->UseManualTime()->Unit(benchmark::kMillisecond);
