// The router's collision grid on a map of 10,000 static boxes of plain
// objects and 300 areas (prisms of virtual objects) spread over the whole
// map (-16384 ... 16384), drawn with the runtime's random generator seeded
// with 100 like the router's test commands. 10^5 placements are drawn the
// way those commands draw theirs: a random position over the map, a random
// heading, and a person-sized or a car-sized box. The grid's HasCollision,
// FindCollisions and GetSpeed run for them, each beside the reference, a
// brute-force scan of every object with the same test per object (owner,
// arrested person, speed factor, overlap; for the speed, the same swimmer
// rule) and no grid.
//
// Each iteration takes the next 1000 placements (a full pass over all of
// them takes 100 iterations). The iteration time is that of both sides, so
// that the slow reference decides how many iterations a run makes; "ratio"
// is own time over reference time, "ref_ns" and "own_ns" the times per
// placement, "placements" how many ran.
//
// OptimizeBoxes merges 10,000 fence boxes (500 straight fences of 20
// touching segments each) and reports "ns_per_box" and "boxes_left"; the
// fences are built again, untimed, for every iteration.
#include "environment/ObstacleRules.h"
#include "objects/core/EGenericObject.h"
#include "BenchRandom.h"
#include "platform/Random.h"
#include "router/collision/ECollisionBox.h"
#include "router/collision/ECollisionVObject.h"
#include "router/environment/ECollisionGrid.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/EVirtualObject.h"
#include "router_test/TestTerrain.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/ETerrainSpecs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "BenchClock.h"

namespace {

using bench_random::MapCoordinate;
using bench_random::Unit;

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kStaticBoxes = 10000;
constexpr int kAreas = 300;
constexpr int kPlacements = 100000;
constexpr int kBatch = 1000;
constexpr int kFences = 500;
constexpr int kFenceSegments = 20;
constexpr float kTwoPi = 6.2831853f;
// The mover class of the asking car.
constexpr int kCarClass = 1;

// Every mover column at the value.
void FillColumns(float (&columns)[ETerrainSpec::kNumColumns], float value) {
  std::fill(std::begin(columns), std::end(columns), value);
}

// "Wall" closed to every mover, "Meadow" open at 0.6, "Water" open to
// boats, ships and divers only; installed as the program's table.
struct BenchTerrains {
  BenchTerrains() {
    float columns[ETerrainSpec::kNumColumns];
    FillColumns(columns, 0.0f);
    wall = table.Add("Wall", columns);
    FillColumns(columns, 0.6f);
    meadow = table.Add("Meadow", columns);
    for (int c = 0; c < ETerrainSpec::kNumColumns; ++c) columns[c] = c >= 5 && c <= 7 ? 1.0f : 0.0f;
    water = table.Add("Water", columns);
  }
  router_test::TestTerrainTable table{false};
  const ETerrainSpec* wall = nullptr;
  const ETerrainSpec* meadow = nullptr;
  const ETerrainSpec* water = nullptr;
};

// Uniform over the map, as the test commands scale a random integer.
OstMatrix3x3_cl Heading(float radians) {
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  return OstMatrix3x3_cl(c, -s, 0, s, c, 0, 0, 0, 1);
}

struct Placement {
  OstVector_cl position;
  OstMatrix3x3_cl rotation;
  bool car = false;
};

struct World {
  BenchTerrains terrains;
  EPrototype wallPrototype{0, "Objects", "wall", "mod:Prototypes/Objects/wall.txp"};
  EPrototype bushPrototype{0, "Objects", "bush", "mod:Prototypes/Objects/bush.txp"};
  std::vector<std::unique_ptr<EGenericObject>> owners;
  std::vector<std::unique_ptr<EVirtualObject>> areas;
  // Every obstacle (boxes first, then prisms) and the prisms alone.
  std::vector<std::unique_ptr<ECollisionObject>> objects;
  std::vector<ECollisionObject*> prisms;
  ECollisionGrid obstacleGrid;
  ECollisionGrid areaGrid;
  std::unique_ptr<EGenericObject> asker;
  std::unique_ptr<ECollisionBox> personBox;
  std::unique_ptr<ECollisionBox> carBox;
  std::vector<Placement> placements;

  World() {
    for (int i = 0; i < 3; ++i) {
      wallPrototype.terrain[i] = terrains.wall;
      bushPrototype.terrain[i] = terrains.meadow;
    }
    uint32_t state = 100;
    for (int i = 0; i < kStaticBoxes; ++i) {
      // One obstacle in ten is a bush that cars may cross.
      EPrototype* from = platform::NextRand(state) % 10 == 0 ? &bushPrototype : &wallPrototype;
      owners.push_back(std::make_unique<EGenericObject>(ACTOR_OBJECT, from));
      owners.back()->SetID(i + 1);
      const OstVector_cl half(10 + Unit(state) * 200, 10 + Unit(state) * 100,
                              20 + Unit(state) * 100);
      const float x = MapCoordinate(state);
      const float y = MapCoordinate(state);
      objects.push_back(std::make_unique<ECollisionBox>(
          half, OstVector_cl(x, y, half.z), Heading(Unit(state) * kTwoPi), OstVector_cl(0, 0, 0),
          OstMatrix3x3_cl(), owners.back().get(), false));
      obstacleGrid.Add(objects.back().get());
    }
    const char* const terrainNames[] = {"Meadow", "Meadow", "Water", "Water", "Wall"};
    for (int i = 0; i < kAreas; ++i) {
      // A convex polygon of 4 to 8 points around a centre.
      auto area = std::make_unique<EVirtualObject>();
      area->SetID(kStaticBoxes + i + 1);
      area->SetHeight(200 + Unit(state) * 300);
      area->SetTerrain(terrainNames[platform::NextRand(state) % 5]);
      EPolygon* polygon = area->GetPolygon();
      polygon->SetRecordUndo(false);
      const int numPoints = 4 + platform::NextRand(state) % 5;
      const float radius = 100 + Unit(state) * 800;
      const float cx = MapCoordinate(state);
      const float cy = MapCoordinate(state);
      for (int k = 0; k < numPoints; ++k) {
        const float a = kTwoPi * static_cast<float>(k) / static_cast<float>(numPoints);
        polygon->AddPoint(cx + radius * std::cos(a), cy + radius * std::sin(a), 0);
      }
      objects.push_back(std::make_unique<ECollisionVObject>(area.get()));
      prisms.push_back(objects.back().get());
      obstacleGrid.AddByOutline(objects.back().get());
      areaGrid.AddByOutline(objects.back().get());
      areas.push_back(std::move(area));
    }

    asker = std::make_unique<EGenericObject>(ACTOR_VEHICLE, &wallPrototype);
    asker->SetID(kStaticBoxes + kAreas + 1);
    asker->SetTerrainClass(kCarClass);
    const OstVector_cl personHalf(14, 14, 55);
    const OstVector_cl carHalf(230, 95, 80);
    personBox = std::make_unique<ECollisionBox>(personHalf, OstVector_cl(0, 0, personHalf.z),
                                                OstMatrix3x3_cl(), OstVector_cl(0, 0, personHalf.z),
                                                OstMatrix3x3_cl(), asker.get(), false);
    carBox = std::make_unique<ECollisionBox>(carHalf, OstVector_cl(0, 0, carHalf.z),
                                             OstMatrix3x3_cl(), OstVector_cl(0, 0, carHalf.z),
                                             OstMatrix3x3_cl(), asker.get(), false);

    for (int i = 0; i < kPlacements; ++i) {
      Placement p;
      const float x = MapCoordinate(state);
      const float y = MapCoordinate(state);
      p.position = OstVector_cl(x, y, 0);
      p.rotation = Heading(static_cast<float>(platform::NextRand(state)) * kTwoPi /
                               static_cast<float>(platform::kRandMax) -
                           kTwoPi / 2);
      p.car = (platform::NextRand(state) & 1) != 0;
      placements.push_back(p);
    }
  }

  // The asker's box of the placement's size, placed there.
  ECollisionBox& Place(const Placement& p) {
    ECollisionBox& box = p.car ? *carBox : *personBox;
    box.SetTransform(p.position, p.rotation, false);
    return box;
  }
};

// Built on first use and kept to the end of the program (never destroyed,
// so that no static of the libraries goes before it).
World& GetWorld() {
  static World* world = new World;
  return *world;
}

// The grid's obstacle test for filter 0, without the grid.
bool IsObstacle(const ECollisionObject& object, const EActor* asker, int column) {
  const EActor* owner = object.GetOwner();
  if (owner != nullptr && owner == asker) return false;
  if (ObstacleRules::IsArrestedPerson(owner)) return false;
  return !(object.GetSpeedFactors()[column] > 0.0f);
}

// Runs the placements of one batch through own and the reference side by
// side; the batch moves on after each iteration.
template <class Own, class Reference>
void RunBatches(benchmark::State& state, Own own, Reference reference) {
  World& world = GetWorld();
  int first = 0;
  auto batch = [&](auto&& test) {
    int count = 0;
    for (int i = first; i < first + kBatch; ++i) count += test(world.placements[i]);
    return count;
  };
  bench_clock::CompareCounts(
      state, kBatch, [&] { return batch(own); },
      [&] {
        const int count = batch(reference);
        first = (first + kBatch) % kPlacements;
        return count;
      });
  state.counters["placements"] = static_cast<double>(state.iterations()) * kBatch;
}

void BM_GridHasCollision(benchmark::State& state) {
  World& world = GetWorld();
  const EActor* asker = world.asker.get();
  RunBatches(
      state,
      [&](const Placement& p) {
        return world.obstacleGrid.HasCollision(asker, world.Place(p), 0, false, 0) ? 1 : 0;
      },
      [&](const Placement& p) {
        const ECollisionBox& box = world.Place(p);
        for (const auto& object : world.objects) {
          if (IsObstacle(*object, asker, kCarClass) && box.Intersects(*object)) return 1;
        }
        return 0;
      });
}
BENCHMARK(BM_GridHasCollision)->Unit(benchmark::kMillisecond);

void BM_GridFindCollisions(benchmark::State& state) {
  World& world = GetWorld();
  const EActor* asker = world.asker.get();
  ECollisionObjectSet found;
  RunBatches(
      state,
      [&](const Placement& p) {
        found.clear();
        world.obstacleGrid.FindCollisions(asker, world.Place(p), found, 0);
        return static_cast<int>(found.size());
      },
      [&](const Placement& p) {
        found.clear();
        const ECollisionBox& box = world.Place(p);
        for (const auto& object : world.objects) {
          if (IsObstacle(*object, asker, kCarClass) && box.Intersects(*object)) {
            found.insert(object.get());
          }
        }
        return static_cast<int>(found.size());
      });
}
BENCHMARK(BM_GridFindCollisions)->Unit(benchmark::kMillisecond);

void BM_GridGetSpeed(benchmark::State& state) {
  World& world = GetWorld();
  const EActor* asker = world.asker.get();
  // The speeds in thousandths, summed: both sides must agree on every one.
  auto thousandths = [](float speed) { return static_cast<int>(speed * 1000.0f); };
  RunBatches(
      state,
      [&](const Placement& p) {
        const OstVector_cl at(p.position.x, p.position.y, 50);
        return thousandths(world.areaGrid.GetSpeed(asker, at));
      },
      [&](const Placement& p) {
        const OstVector_cl at(p.position.x, p.position.y, 50);
        const bool swims = ObstacleRules::CanSwim(asker);
        float speed = 1.0f;
        for (const ECollisionObject* prism : world.prisms) {
          if (!prism->IsPointInside(at)) continue;
          const float factor = swims && ObstacleRules::IsWaterArea(prism->GetOwner())
                                   ? 0.5f
                                   : prism->GetSpeedFactors()[kCarClass];
          speed = std::min(speed, factor);
        }
        return thousandths(speed);
      });
}
BENCHMARK(BM_GridGetSpeed)->Unit(benchmark::kMillisecond);

// 500 fences of 20 touching segments of 100 x 10 x 120, each segment a
// plain object of its own, at random places and headings.
struct Fences {
  Fences() {
    for (int i = 0; i < 3; ++i) prototype.terrain[i] = &wall;
    for (int i = 0; i < kFences * kFenceSegments; ++i) {
      owners.push_back(std::make_unique<EGenericObject>(ACTOR_OBJECT, &prototype));
      owners.back()->SetID(i + 1);
    }
  }
  void Build(ECollisionGrid& grid, ERouterActorMap& actors, ERouterIdMap& ids) const {
    uint32_t state = 100;
    const OstVector_cl half(50, 5, 60);
    for (int f = 0; f < kFences; ++f) {
      const OstVector_cl start(MapCoordinate(state), MapCoordinate(state), half.z);
      const float heading = Unit(state) * kTwoPi;
      const OstVector_cl step(std::cos(heading) * 2 * half.x, std::sin(heading) * 2 * half.x, 0);
      for (int s = 0; s < kFenceSegments; ++s) {
        EGenericObject* owner = owners[static_cast<size_t>(f * kFenceSegments + s)].get();
        auto* box = new ECollisionBox(half, start + step * static_cast<float>(s), Heading(heading),
                                      OstVector_cl(0, 0, 0), OstMatrix3x3_cl(), owner, false);
        actors[ERouterActorKey::Of(owner)].push_back(box);
        ids[box->GetId()] = box;
        grid.Add(box);
      }
    }
  }
  static void Free(ERouterActorMap& actors) {
    for (auto& entry : actors) {
      for (ECollisionObject* object : entry.second) delete object;
    }
    actors.clear();
  }

  static constexpr float kClosed[ETerrainSpec::kNumColumns] = {};
  router_test::TestTerrain wall{"Wall", kClosed};
  EPrototype prototype{0, "Objects", "fence", "mod:Prototypes/Objects/fence.txp"};
  std::vector<std::unique_ptr<EGenericObject>> owners;
};

void BM_GridOptimizeBoxes(benchmark::State& state) {
  const Fences fences;
  double seconds = 0;
  size_t left = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto grid = std::make_unique<ECollisionGrid>();
    ERouterActorMap actors;
    ERouterIdMap ids;
    fences.Build(*grid, actors, ids);
    state.ResumeTiming();
    const Clock::time_point t0 = Clock::now();
    grid->OptimizeBoxes(actors, ids);
    seconds += Seconds(t0, Clock::now());
    state.PauseTiming();
    left = ids.size();
    Fences::Free(actors);
    grid.reset();
    state.ResumeTiming();
  }
  const double boxes = static_cast<double>(state.iterations()) * kFences * kFenceSegments;
  state.counters["ns_per_box"] = boxes > 0 ? seconds * 1e9 / boxes : 0;
  state.counters["boxes_left"] = static_cast<double>(left);
}
BENCHMARK(BM_GridOptimizeBoxes)->Unit(benchmark::kMillisecond);

}  // namespace
