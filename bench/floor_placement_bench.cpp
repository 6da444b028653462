// The game object's floor placement (ComputeFloorPlacement) for each rule
// over the scene grid's rolling terrain, beside a plain lookup of the ground
// height at the four bottom corners of the same object at the same positions
// (the reference). "ratio" is own time over reference time, "ref_ns" and
// "own_ns" the times per position.
#include "objects/core/EGenericObject.h"
#include "world/grid/EGrid.h"
#include "world/scene/EScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "BenchClock.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kPositions = 1024;

float Unit(uint32_t& x) {
  x = x * 1103515245u + 12345u;
  return static_cast<float>(x >> 8) / 16777216.0f;
}

// An object whose box and rule the benchmark sets: a car of 400 x 180 x
// 150 standing on its origin.
class BenchObject : public EGenericObject {
 public:
  BenchObject() : EGenericObject(ACTOR_OBJECT) {
    AddBoxToBounds(OstBoundingBox_cl(-200, -90, 0, 200, 90, 150));
  }
  void SetRule(FloorPlacement rule) { m_placement = rule; }
};

struct World {
  World() {
    EScene::SetInstance(&scene);
    EGrid& grid = scene.GetGrid();
    // Hills of a few hundred units, every node sampled beforehand.
    for (int row = 0; row < EGrid::kNodesPerSide; ++row) {
      for (int col = 0; col < EGrid::kNodesPerSide; ++col) {
        EGridNode& node = grid.GetNode(col, row);
        const float x = col * EGrid::kCellSize - EGrid::kHalfMap;
        const float y = row * EGrid::kCellSize - EGrid::kHalfMap;
        const float dx = 0.2f * std::cos(x / 900.0f), dy = 0.15f * std::cos(y / 700.0f);
        node.terrainHeight = node.topHeight =
            180.0f * std::sin(x / 900.0f) + 105.0f * std::sin(y / 700.0f);
        OstVector_cl n(-dx, -dy, 1.0f);
        n.Normalize();
        node.normal = n;
        node.flags = static_cast<uint8_t>(node.flags & ~kNodeNeedsSample);
      }
    }
    uint32_t s = 7;
    for (int i = 0; i < kPositions; ++i) {
      const float h = Unit(s) * 360.0f * 3.14159265f / 180.0f;
      positions.emplace_back((Unit(s) - 0.5f) * 30000.0f, (Unit(s) - 0.5f) * 30000.0f, 500.0f);
      rotations.emplace_back(std::cos(h), -std::sin(h), 0.0f, std::sin(h), std::cos(h), 0.0f, 0.0f,
                             0.0f, 1.0f);
    }
  }
  EScene scene;
  BenchObject object;
  std::vector<OstVector_cl> positions;
  std::vector<OstMatrix3x3_cl> rotations;
};

World& TheWorld() {
  static World* world = new World;  // kept for the whole run
  return *world;
}

void BM_FloorPlacement(benchmark::State& state) {
  World& w = TheWorld();
  EGrid& grid = w.scene.GetGrid();
  const auto rule = static_cast<FloorPlacement>(state.range(0));
  w.object.SetRule(rule);
  double refSeconds = 0, ownSeconds = 0;
  float sink = 0.0f;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    for (int i = 0; i < kPositions; ++i) {
      OstVector_cl p = w.positions[i];
      OstMatrix3x3_cl r = w.rotations[i];
      w.object.ComputeFloorPlacement(p, r);
      sink += p.z;
    }
    const Clock::time_point t1 = Clock::now();
    for (int i = 0; i < kPositions; ++i) {
      const OstVector_cl& p = w.positions[i];
      const OstMatrix3x3_cl& r = w.rotations[i];
      float highest = -32000.0f;
      for (int c = 0; c < 4; ++c) {
        const OstVector_cl q =
            r * OstVector_cl((c & 1) ? 200.0f : -200.0f, (c & 2) ? 90.0f : -90.0f, 0.0f) + p;
        highest = std::max(highest, grid.GetTerrainHeight(q.x, q.y));
      }
      sink += highest;
    }
    const Clock::time_point t2 = Clock::now();
    ownSeconds += Seconds(t0, t1);
    refSeconds += Seconds(t1, t2);
  }
  benchmark::DoNotOptimize(sink);
  const double n = static_cast<double>(state.iterations()) * kPositions;
  state.counters["ratio"] = refSeconds > 0 ? ownSeconds / refSeconds : 0;
  state.counters["ref_ns"] = n > 0 ? refSeconds * 1e9 / n : 0;
  state.counters["own_ns"] = n > 0 ? ownSeconds * 1e9 / n : 0;
}

// NONE, AXISALIGNED, BOXALIGNED, ALIGNED_CORNERS, ALIGNED_SAMPLED, PHYSICS,
// CUSTOM_PLACEMENT.
BENCHMARK(BM_FloorPlacement)->DenseRange(0, 6)->ArgName("rule");

}  // namespace
