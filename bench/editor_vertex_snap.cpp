// The vertex snap of the editor's preview sets, which runs on every mouse
// move of the child, vehicle and house editors: the nearest pair between
// the vertices of the other entities and those of the dragged one.
//
// BM_SnapBesideFlatLoop: 10,000 dragged vertices against 50,000 others
// beside a flat loop of as many squared distances (the least the search
// over every pair costs). "ratio" is the snap's time over the loop's.
//
// BM_SnapBesideBenchGrid: 2,000 against 20,000, beside a bucketed nearest
// search written here (a hash of cells, the same tie rule), and the search
// over every pair timed once ("all_pairs_ms"): above 5 ms the editor's
// search goes through its grid. "ratio" is the snap's time over the
// bucketed reference's; a run whose answers differ fails.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "BenchClock.h"
#include "BenchRandom.h"
#include "editor/preview/EPrototypePreviewSet.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

// Points on the faces of boxes, as models have them: count vertices of
// boxes of up to 200 units around the region's centre.
std::vector<OstVector_cl> ModelVertices(int count, float centre, uint32_t seed) {
  uint32_t state = seed;
  auto uniform = [&state](float from, float to) {
    return from + (to - from) * bench_random::Unit(state);
  };
  std::vector<OstVector_cl> points;
  points.reserve(static_cast<size_t>(count));
  while (static_cast<int>(points.size()) < count) {
    const float cx = centre + uniform(-300.0f, 300.0f);
    const float cy = centre + uniform(-300.0f, 300.0f);
    const float cz = uniform(0.0f, 200.0f);
    const float half = uniform(10.0f, 100.0f);
    for (int i = 0; i < 64 && static_cast<int>(points.size()) < count; ++i) {
      float v[3] = {uniform(-half, half), uniform(-half, half), uniform(-half, half)};
      v[i % 3] = (i & 8) != 0 ? half : -half;  // on a face
      points.emplace_back(cx + v[0], cy + v[1], cz + v[2]);
    }
  }
  return points;
}

float SquaredDistance(const OstVector_cl& p, const OstVector_cl& q) {
  const float dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
  return dx * dx + dy * dy + dz * dz;
}

// As many squared distances as the search over every pair computes, kept
// only as their minimum.
float FlatLoop(const std::vector<OstVector_cl>& others, const std::vector<OstVector_cl>& own) {
  float best = 1e30f;
  for (const OstVector_cl& p : others) {
    for (const OstVector_cl& q : own) best = std::fmin(best, SquaredDistance(p, q));
  }
  return best;
}

OstVector_cl AllPairs(const std::vector<OstVector_cl>& others,
                      const std::vector<OstVector_cl>& own) {
  float best = 1e30f;
  OstVector_cl result(0, 0, 0);
  for (const OstVector_cl& p : others) {
    for (const OstVector_cl& q : own) {
      const float d = SquaredDistance(p, q);
      if (d < best) {
        best = d;
        result = p - q;
      }
    }
  }
  return result;
}

// The reference grid: own's vertices hashed by cells of a fixed size; each
// other vertex searches the cubes of cells around its own, growing until
// the nearest cell left lies beyond the best distance.
OstVector_cl HashedGrid(const std::vector<OstVector_cl>& others,
                        const std::vector<OstVector_cl>& own, float cell) {
  auto key = [](int64_t x, int64_t y, int64_t z) {
    return (x & 0x1FFFFF) | ((y & 0x1FFFFF) << 21) | ((z & 0x1FFFFF) << 42);
  };
  auto cellOf = [cell](float v) { return static_cast<int64_t>(std::floor(v / cell)); };
  std::unordered_map<int64_t, std::vector<uint32_t>> cells;
  int64_t lo[3] = {INT64_MAX, INT64_MAX, INT64_MAX}, hi[3] = {INT64_MIN, INT64_MIN, INT64_MIN};
  for (uint32_t i = 0; i < own.size(); ++i) {
    const int64_t c[3] = {cellOf(own[i].x), cellOf(own[i].y), cellOf(own[i].z)};
    for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], c[a]), hi[a] = std::max(hi[a], c[a]);
    cells[key(c[0], c[1], c[2])].push_back(i);
  }
  float best = 1e30f;
  OstVector_cl result(0, 0, 0);
  for (const OstVector_cl& p : others) {
    const int64_t c[3] = {cellOf(p.x), cellOf(p.y), cellOf(p.z)};
    float nearest = best;
    int64_t index = -1;
    for (int64_t r = 0;; ++r) {
      const double gap = (static_cast<double>(r) - 1.0) * cell;
      if (r > 0 && gap * gap > nearest * 1.0001) break;
      bool beyond = true;
      for (int a = 0; a < 3; ++a) beyond &= c[a] - r <= lo[a] && c[a] + r >= hi[a];
      for (int64_t z = c[2] - r; z <= c[2] + r; ++z) {
        for (int64_t y = c[1] - r; y <= c[1] + r; ++y) {
          for (int64_t x = c[0] - r; x <= c[0] + r; ++x) {
            if (std::max({std::llabs(x - c[0]), std::llabs(y - c[1]), std::llabs(z - c[2])}) != r)
              continue;
            auto it = cells.find(key(x, y, z));
            if (it == cells.end()) continue;
            for (uint32_t q : it->second) {
              const float d = SquaredDistance(p, own[q]);
              if (d < nearest || (index >= 0 && d == nearest && q < index)) {
                nearest = d;
                index = q;
              }
            }
          }
        }
      }
      if (beyond) break;
    }
    if (index >= 0) {
      best = nearest;
      result = p - own[static_cast<size_t>(index)];
    }
  }
  return result;
}

bool Same(const OstVector_cl& a, const OstVector_cl& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

void BM_SnapBesideFlatLoop(benchmark::State& state) {
  const std::vector<OstVector_cl> others = ModelVertices(50000, 0.0f, 1);
  const std::vector<OstVector_cl> own = ModelVertices(10000, 150.0f, 2);
  double mine = 0, ref = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    const OstVector_cl offset = FindVertexSnapOffset(others, own);
    const Clock::time_point t1 = Clock::now();
    const float loop = FlatLoop(others, own);
    const Clock::time_point t2 = Clock::now();
    benchmark::DoNotOptimize(offset);
    benchmark::DoNotOptimize(loop);
    mine += Seconds(t0, t1);
    ref += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  bench_clock::SetRatioCounters(state, ref, mine, 1);
}

void BM_SnapBesideBenchGrid(benchmark::State& state) {
  const std::vector<OstVector_cl> others = ModelVertices(20000, 0.0f, 3);
  const std::vector<OstVector_cl> own = ModelVertices(2000, 150.0f, 4);
  const Clock::time_point a0 = Clock::now();
  const OstVector_cl expected = AllPairs(others, own);
  const Clock::time_point a1 = Clock::now();
  double mine = 0, ref = 0;
  bool mismatch = false;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    const OstVector_cl offset = FindVertexSnapOffset(others, own);
    const Clock::time_point t1 = Clock::now();
    const OstVector_cl hashed = HashedGrid(others, own, 20.0f);
    const Clock::time_point t2 = Clock::now();
    mismatch |= !Same(offset, expected) || !Same(hashed, expected);
    mine += Seconds(t0, t1);
    ref += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  if (mismatch) state.SkipWithError("the searches disagree with the search over all pairs");
  bench_clock::SetRatioCounters(state, ref, mine, 1);
  state.counters["all_pairs_ms"] = Seconds(a0, a1) * 1e3;
}

}  // namespace

// Each iteration spends most of a second in the flat loop.
BENCHMARK(BM_SnapBesideFlatLoop)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapBesideBenchGrid)->UseManualTime()->Unit(benchmark::kMillisecond);
