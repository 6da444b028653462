// The scene's terrain region query beside a brute-force scan of the xy
// boxes of all 131072 mesh triangles for the same box, for boxes over 1 to
// 16 cells; and the scene's id lookup GetActor beside std::map<int,
// void*>::find over 16384 ids, both looked up in the same scattered order.
// "ratio" is own time over reference time (the goals: at most 0.01 for the
// 4-cell query, at most 2 for the lookup); "mismatches" counts queries
// whose triangle set differs from the reference's (0 expected).
#include "world/actors/EActor.h"
#include "world/scene/EScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "BenchClock.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

struct Box2D {
  float minX, minY, maxX, maxY;
};

class Marker : public EActor {
 public:
  Marker() : EActor(ACTOR_PATH) {}
};

void BM_QueryTerrainTriangles(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));  // cells per side: 1, 2, 3 or 4
  auto scene = std::make_unique<EScene>();
  std::vector<Box2D> boxes(EScene::kTerrainTriangleCount);
  for (int t = 0; t < EScene::kTerrainTriangleCount; ++t) {
    OstVector_cl c[3];
    scene->GetTerrainTriangle(t, c);
    boxes[t] = {std::min({c[0].x, c[1].x, c[2].x}), std::min({c[0].y, c[1].y, c[2].y}),
                std::max({c[0].x, c[1].x, c[2].x}), std::max({c[0].y, c[1].y, c[2].y})};
  }
  std::vector<int> found;
  found.reserve(EScene::kTerrainQueryCapacity);
  std::vector<int> own;
  double ownTime = 0;
  double refTime = 0;
  int mismatches = 0;
  uint32_t x = 11;
  for (auto _ : state) {
    x = x * 1103515245u + 12345u;
    const int cx = static_cast<int>((x >> 8) % (256 - side));
    x = x * 1103515245u + 12345u;
    const int cy = static_cast<int>((x >> 8) % (256 - side));
    // Strictly inside the cells, so that no neighbouring cell's triangle
    // touches the box.
    const float x0 = static_cast<float>(cx) * 128.0f - 16384.0f + 1.0f;
    const float y0 = static_cast<float>(cy) * 128.0f - 16384.0f + 1.0f;
    const OstBoundingBox_cl box(x0, y0, -100.0f, x0 + side * 128.0f - 2.0f,
                                y0 + side * 128.0f - 2.0f, 100.0f);
    const int* list = nullptr;
    int count = 0;
    const Clock::time_point t0 = Clock::now();
    scene->QueryTerrainTriangles(box, list, count);
    benchmark::DoNotOptimize(list);
    const Clock::time_point t1 = Clock::now();
    found.clear();
    for (int t = 0; t < EScene::kTerrainTriangleCount; ++t) {
      const Box2D& b = boxes[t];
      if (b.maxX >= box.minX && b.minX <= box.maxX && b.maxY >= box.minY && b.minY <= box.maxY) {
        found.push_back(t);
      }
    }
    benchmark::DoNotOptimize(found.data());
    const Clock::time_point t2 = Clock::now();
    own.assign(list, list + count);
    std::sort(own.begin(), own.end());
    if (own != found) ++mismatches;
    ownTime += Seconds(t0, t1);
    refTime += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  state.counters["cells"] = side * side;
  state.counters["ratio"] = refTime > 0 ? ownTime / refTime : 0;
  state.counters["mismatches"] = mismatches;
}
BENCHMARK(BM_QueryTerrainTriangles)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->UseManualTime()
    ->Iterations(2000)  // each iteration also scans every triangle
    ->Unit(benchmark::kNanosecond);

void BM_GetActor(benchmark::State& state) {
  constexpr int kIds = 16384;
  auto scene = std::make_unique<EScene>();
  std::map<int, void*> reference;
  for (int i = 0; i < kIds; ++i) {
    EActor* actor = scene->AddActor(new Marker(), false);
    reference[actor->GetID()] = actor;
  }
  std::vector<int> order(kIds);
  uint32_t x = 3;
  for (int& id : order) {
    x = x * 1103515245u + 12345u;
    id = 1 + static_cast<int>((x >> 8) % kIds);
  }
  double ownTime = 0;
  double refTime = 0;
  int mismatches = 0;
  for (auto _ : state) {
    uintptr_t ownSum = 0;
    uintptr_t refSum = 0;
    const Clock::time_point t0 = Clock::now();
    for (int id : order) ownSum += reinterpret_cast<uintptr_t>(scene->GetActor(id));
    benchmark::DoNotOptimize(ownSum);
    const Clock::time_point t1 = Clock::now();
    for (int id : order) refSum += reinterpret_cast<uintptr_t>(reference.find(id)->second);
    benchmark::DoNotOptimize(refSum);
    const Clock::time_point t2 = Clock::now();
    if (ownSum != refSum) ++mismatches;
    ownTime += Seconds(t0, t1);
    refTime += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  state.counters["ratio"] = refTime > 0 ? ownTime / refTime : 0;
  state.counters["mismatches"] = mismatches;
}
BENCHMARK(BM_GetActor)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace
