// The spatial grid's queries over 16,384 actors spread over the map, each
// beside a brute-force scan of the same actors' boxes (the reference), and
// the bilinear terrain height on sampled nodes beside one engine TraceLine
// per point against a loaded world. "ratio" is own time over reference
// time, "ref_ns" and "own_ns" the times per query; "mismatches" counts
// queries where the grid and the scan found different numbers of actors (0
// expected).
#include "world/actors/ActorType.h"
#include "world/actors/EActor.h"
#include "world/grid/EGrid.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchWorldFile.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71/collision/OstCollisionToolkit.h"
#include "ostra71/game/Ostra.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kActors = 16384;
constexpr int kQueries = 256;

float Unit(uint32_t& x) {
  x = x * 1103515245u + 12345u;
  return static_cast<float>(x >> 8) / 16777216.0f;
}

class BoxActor : public EActor {
 public:
  BoxActor(ActorType type, float x, float y, float half) : EActor(type) {
    AddPointToBounds(x - half, y - half, 0.0f);
    AddPointToBounds(x + half, y + half, 2.0f * half);
  }
};

struct Actors {
  Actors() {
    uint32_t x = 11;
    const ActorType kinds[] = {ACTOR_PERSON, ACTOR_VEHICLE, ACTOR_HOUSE, ACTOR_PATH};
    for (int i = 0; i < kActors; ++i) {
      const float px = (Unit(x) - 0.5f) * 32000.0f;
      const float py = (Unit(x) - 0.5f) * 32000.0f;
      actors.push_back(std::make_unique<BoxActor>(kinds[i % 4], px, py, 10.0f + Unit(x) * 90.0f));
      grid.AddActor(actors.back().get());
    }
  }
  EGrid grid;
  std::vector<std::unique_ptr<BoxActor>> actors;
};

Actors& World() {
  static Actors* actors = new Actors;  // kept for the whole run
  return *actors;
}

// The actors of the mask whose boxes overlap the square, by scanning all.
int Scan(const std::vector<std::unique_ptr<BoxActor>>& actors, const EActor* except, float x0,
         float y0, float x1, float y1, uint32_t mask) {
  int n = 0;
  for (const auto& a : actors) {
    const OstBoundingBox_cl& b = a->GetBounds();
    n += a.get() != except && (a->GetType() & mask) != 0 && b.maxX >= x0 && b.minX <= x1 &&
         b.maxY >= y0 && b.minY <= y1;
  }
  return n;
}

void SetCounters(benchmark::State& state, double refSeconds, double ownSeconds, double items) {
  const double n = static_cast<double>(state.iterations()) * items;
  state.counters["ratio"] = refSeconds > 0 ? ownSeconds / refSeconds : 0;
  state.counters["ref_ns"] = n > 0 ? refSeconds * 1e9 / n : 0;
  state.counters["own_ns"] = n > 0 ? ownSeconds * 1e9 / n : 0;
}

constexpr uint32_t kMask = ACTOR_PERSON | ACTOR_VEHICLE;

// Cell-exact results differ from box overlap: the grid lists an actor in
// every cell its box touches, so it may return actors whose boxes miss the
// square but share a cell. The mismatch count compares with the scan of the
// square grown to whole cells.
float CellFloor(float v) {
  return std::floor((v + 16384.0f) / 128.0f) * 128.0f - 16384.0f;
}

void BM_GridActorsAround(benchmark::State& state) {
  Actors& w = World();
  constexpr float r = 500.0f;
  double refSeconds = 0, ownSeconds = 0;
  int mismatches = 0;
  for (auto _ : state) {
    uint32_t x = 5;
    std::vector<int> own(kQueries), ref(kQueries);
    std::vector<float> qx(kQueries), qy(kQueries);
    for (int i = 0; i < kQueries; ++i) {
      qx[i] = (Unit(x) - 0.5f) * 30000.0f;
      qy[i] = (Unit(x) - 0.5f) * 30000.0f;
    }
    const Clock::time_point t0 = Clock::now();
    for (int i = 0; i < kQueries; ++i) {
      BLList<EActor*> out;
      w.grid.GetActorsAround(qx[i], qy[i], 0.0f, out, r, kMask);
      own[i] = out.GetCount();
    }
    const Clock::time_point t1 = Clock::now();
    for (int i = 0; i < kQueries; ++i) {
      ref[i] = Scan(w.actors, nullptr, CellFloor(qx[i] - r), CellFloor(qy[i] - r),
                    CellFloor(qx[i] + r) + 127.999f, CellFloor(qy[i] + r) + 127.999f, kMask);
    }
    const Clock::time_point t2 = Clock::now();
    for (int i = 0; i < kQueries; ++i) mismatches += own[i] != ref[i];
    ownSeconds += Seconds(t0, t1);
    refSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  state.counters["mismatches"] = mismatches;
  SetCounters(state, refSeconds, ownSeconds, kQueries);
}
BENCHMARK(BM_GridActorsAround)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_GridActorsInBox(benchmark::State& state) {
  Actors& w = World();
  constexpr float margin = 200.0f;
  double refSeconds = 0, ownSeconds = 0;
  int mismatches = 0;
  for (auto _ : state) {
    std::vector<int> own(kQueries), ref(kQueries);
    const Clock::time_point t0 = Clock::now();
    for (int i = 0; i < kQueries; ++i) {
      BLList<EActor*> out;
      w.grid.GetActorsInBox(w.actors[static_cast<size_t>(i) * 61].get(), out, margin, kMask);
      own[i] = out.GetCount();
    }
    const Clock::time_point t1 = Clock::now();
    for (int i = 0; i < kQueries; ++i) {
      const EActor* a = w.actors[static_cast<size_t>(i) * 61].get();
      const OstBoundingBox_cl& b = a->GetBounds();
      ref[i] =
          Scan(w.actors, a, CellFloor(b.minX - margin), CellFloor(b.minY - margin),
               CellFloor(b.maxX + margin) + 127.999f, CellFloor(b.maxY + margin) + 127.999f, kMask);
    }
    const Clock::time_point t2 = Clock::now();
    for (int i = 0; i < kQueries; ++i) mismatches += own[i] != ref[i];
    ownSeconds += Seconds(t0, t1);
    refSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  state.counters["mismatches"] = mismatches;
  SetCounters(state, refSeconds, ownSeconds, kQueries);
}
BENCHMARK(BM_GridActorsInBox)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A glTF binary world: rolling ground of 64 x 64 quads over the map, one
// unindexed primitive.
std::vector<unsigned char> GroundWorld() {
  std::vector<float> t;
  constexpr int kQuads = 64;
  const float step = 32768.0f / kQuads;
  auto z = [](float x, float y) { return 200.0f * std::sin(x * 0.0007f) * std::cos(y * 0.0005f); };
  for (int j = 0; j < kQuads; ++j) {
    for (int i = 0; i < kQuads; ++i) {
      const float x0 = -16384.0f + i * step, y0 = -16384.0f + j * step;
      const float x1 = x0 + step, y1 = y0 + step;
      const float q[4][3] = {
          {x0, y0, z(x0, y0)}, {x1, y0, z(x1, y0)}, {x1, y1, z(x1, y1)}, {x0, y1, z(x0, y1)}};
      for (int k : {0, 1, 2, 0, 2, 3}) t.insert(t.end(), q[k], q[k] + 3);
    }
  }
  return bench_world::WorldFile(t);
}

uint64_t g_nowNs = 0;
uint64_t FakeClock() {
  return g_nowNs;
}

void BM_GridTerrainHeight(benchmark::State& state) {
  static image_test::ScopedMemoryManager* files = [] {
    auto* f = new image_test::ScopedMemoryManager;
    bench_world::StartOnWorld(*f->get(), "ground", GroundWorld(), &FakeClock);
    return f;
  }();
  (void)files;
  static EGrid* grid = [] {
    auto* g = new EGrid;  // the engine trace
    g->SampleAllNodes();
    return g;
  }();
  constexpr int kPoints = 1000;
  std::vector<float> px(kPoints), py(kPoints);
  uint32_t x = 3;
  for (int i = 0; i < kPoints; ++i) {
    px[i] = (Unit(x) - 0.5f) * 32000.0f;
    py[i] = (Unit(x) - 0.5f) * 32000.0f;
  }
  double refSeconds = 0, ownSeconds = 0;
  float sink = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    for (int i = 0; i < kPoints; ++i) sink += grid->GetTerrainHeight(px[i], py[i]);
    const Clock::time_point t1 = Clock::now();
    for (int i = 0; i < kPoints; ++i) {
      OstTraceLineInfo_t hit{};
      Ostra::CollisionToolkit.TraceLine(OstVector_cl(px[i], py[i], 32000.0f),
                                        OstVector_cl(px[i], py[i], -32000.0f), 0xFFFFFFFFu, 0u,
                                        nullptr, nullptr, &hit);
      sink += hit.touchPoint.z;
    }
    const Clock::time_point t2 = Clock::now();
    benchmark::DoNotOptimize(sink);
    ownSeconds += Seconds(t0, t1);
    refSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  SetCounters(state, refSeconds, ownSeconds, kPoints);
}
BENCHMARK(BM_GridTerrainHeight)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
