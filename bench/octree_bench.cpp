// VBBoxOctree: box queries among 20000 random element boxes, each answered
// by the tree (its candidates filtered by their own boxes, so the answer is
// exact) beside a brute-force scan of every element box doing the same work
// in the same iteration. The reported time is the tree's; "ratio" is its time
// over the scan's, "ref_ns" the scan's time per query.
#include "ostbase71/graphics/math/VBBoxOctree.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>
#include "BenchClock.h"

namespace {

constexpr int kElements = 20000;
constexpr int kQueries = 256;
constexpr int kLimit = 8;

using bench_clock::Clock;
using bench_clock::Seconds;

VBBoxf RandomBox(std::mt19937& rng, float maxSize) {
  std::uniform_real_distribution<float> position(-1000.0f, 1000.0f);
  std::uniform_real_distribution<float> size(0.0f, maxSize);
  const float x = position(rng), y = position(rng), z = position(rng);
  VBBoxf box;
  box.Set(x, y, z, x + size(rng), y + size(rng), z + size(rng));
  return box;
}

void BM_OctreeQueryAgainstScan(benchmark::State& state) {
  const float querySize = static_cast<float>(state.range(0));
  std::mt19937 rng(20261215);
  std::vector<VBBoxOctreeNodeElemDesc> elements(kElements);
  for (int i = 0; i < kElements; ++i) {
    elements[i].id = i;
    elements[i].box = RandomBox(rng, 20.0f);
  }
  VBBoxOctree tree;
  if (!tree.Build(elements.data(), kElements, kLimit)) {
    state.SkipWithError("build failed");
    return;
  }
  std::vector<VBBoxf> queries;
  for (int i = 0; i < kQueries; ++i) queries.push_back(RandomBox(rng, querySize));

  double treeSeconds = 0, scanSeconds = 0;
  int64_t found = 0;
  for (auto _ : state) {
    int64_t treeHits = 0, scanHits = 0;
    Clock::time_point t0 = Clock::now();
    for (const VBBoxf& query : queries) {
      VPList candidates;
      tree.GetRelevantElements(query, candidates);
      for (int i = 0; i < candidates.GetLength(); ++i) {
        const int id = static_cast<int>(reinterpret_cast<intptr_t>(candidates.Get(i)));
        if (query.Touches(elements[id].box)) ++treeHits;
      }
    }
    Clock::time_point t1 = Clock::now();
    for (const VBBoxf& query : queries) {
      for (const auto& e : elements) {
        if (query.Touches(e.box)) ++scanHits;
      }
    }
    Clock::time_point t2 = Clock::now();
    if (treeHits != scanHits) state.SkipWithError("the tree and the scan disagree");
    found = treeHits;
    treeSeconds += Seconds(t0, t1);
    scanSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  const double queriesRun = static_cast<double>(kQueries) * static_cast<double>(state.iterations());
  state.counters["ratio"] = scanSeconds > 0 ? treeSeconds / scanSeconds : 0;
  state.counters["ref_ns"] = queriesRun > 0 ? scanSeconds * 1e9 / queriesRun : 0;
  state.counters["own_ns"] = queriesRun > 0 ? treeSeconds * 1e9 / queriesRun : 0;
  state.counters["hits"] = static_cast<double>(found) / kQueries;
  state.counters["nodes"] = tree.GetNumNodes();
}
// Query boxes of up to 10, 100 and 500 units per side in a 2000-unit region.
BENCHMARK(BM_OctreeQueryAgainstScan)
    ->Arg(10)
    ->Arg(100)
    ->Arg(500)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
