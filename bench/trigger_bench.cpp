// A 32-point trigger's CollectObjects over 2000 actors in the spatial grid,
// beside a plain even-odd test of the same actors' (min x, min y) corners
// against the same outline held in a contiguous array, in the same run: the
// cost of the grid query and the edge-crossing test on top of a bare corner
// test. "ratio" is own time over reference time (goal: within 4), "ref_ns"
// and "own_ns" the times per actor.
#include "world/grid/EGrid.h"
#include "world/grid/EGridActor.h"
#include "world/mapactors/ETrigger.h"
#include "world/mapactors/EVolumeServices.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "BenchClock.h"
#include "BenchPolygon.h"
#include "world/geometry/EPolygon.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kCorners = 32;
constexpr int kActors = 2000;

using bench_polygon::ArrayInside;
using bench_polygon::Point2;

class Person : public EGridActor {
 public:
  Person(float x, float y) : EGridActor(ACTOR_PERSON) {
    AddPointToBounds(x, y, 0.0f);
    AddPointToBounds(x + 40.0f, y + 40.0f, 180.0f);
  }
};

class World : public EVolumeWorld {
 public:
  World() : grid(std::make_unique<EGrid>()) { EVolumeWorld::Set(this); }
  ~World() override { EVolumeWorld::Set(nullptr); }
  EGrid* GetGrid() override { return grid.get(); }
  std::unique_ptr<EGrid> grid;
};

// A star-shaped outline of 32 corners around (2000, 2000).
std::vector<Point2> Outline() {
  std::vector<Point2> points;
  for (int i = 0; i < kCorners; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / kCorners;
    const float r = (i % 2) != 0 ? 900.0f : 1500.0f;
    points.push_back({2000.0f + r * std::cos(a), 2000.0f + r * std::sin(a)});
  }
  return points;
}

void BM_TriggerCollectObjects(benchmark::State& state) {
  World world;
  const std::vector<Point2> outline = Outline();
  ETrigger trigger;
  EPolygon polygon;
  polygon.SetRecordUndo(false);
  for (const Point2& p : outline) polygon.AddPoint(p.x, p.y, 0.0f);
  trigger.SetPolygon(polygon);
  trigger.RefreshMesh();

  std::vector<std::unique_ptr<Person>> actors;
  uint32_t seed = 7;
  auto next = [&seed](float range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<float>(seed >> 8) / 16777216.0f * range;
  };
  for (int i = 0; i < kActors; ++i) {
    actors.push_back(std::make_unique<Person>(400.0f + next(3200.0f), 400.0f + next(3200.0f)));
    world.grid->AddActor(actors.back().get());
  }

  double refSeconds = 0, ownSeconds = 0;
  int64_t found = 0, inside = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    trigger.CollectObjects(26);
    found += trigger.GetFoundObjects().GetCount();
    const Clock::time_point t1 = Clock::now();
    for (const auto& actor : actors) {
      const OstBoundingBox_cl& box = actor->GetBounds();
      inside += ArrayInside(outline, box.minX, box.minY) ? 1 : 0;
    }
    const Clock::time_point t2 = Clock::now();
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(inside);
    ownSeconds += Seconds(t0, t1);
    refSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  // The crossing test only adds boxes that straddle the outline.
  if (found < inside) state.SkipWithError("the trigger found fewer actors than the corner test");
  for (const auto& actor : actors) world.grid->RemoveActor(actor.get(), true);
  world.grid->RemoveActor(&trigger, true);
  const double n = static_cast<double>(state.iterations()) * kActors;
  state.counters["ratio"] = refSeconds > 0 ? ownSeconds / refSeconds : 0;
  state.counters["ref_ns"] = n > 0 ? refSeconds * 1e9 / n : 0;
  state.counters["own_ns"] = n > 0 ? ownSeconds * 1e9 / n : 0;
}
BENCHMARK(BM_TriggerCollectObjects)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
