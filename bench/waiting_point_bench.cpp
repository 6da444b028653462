// The roles' waiting-point choice (RoleInfo::UseWaitingPoint) for 500
// civilians over the scene's 200 waiting points per tick, beside a plain
// nearest-point scan of the same points for the same positions (the
// reference). Every point has probability 0, so each call scans them all, as
// the reference does. "ratio" is own time over reference time, "ref_ns" and
// "own_ns" the times per person.
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"
#include "ostra71/game/OstGame.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/mapactors/MapActorCreators.h"
#include "world/scene/EScene.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "BenchClock.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kPersons = 500;
constexpr int kPoints = 200;

struct PlainPoint {
  float x, y, z, radius;
  int kind;
  bool active;
};

struct World {
  World() {
    RegisterMapActorCreators();
    EScene::SetInstance(&scene);
    Ostra::Game.SetRandSeed(1);
    for (int i = 0; i < kPoints; ++i) {
      auto* point = static_cast<EWaitingPoint*>(scene.CreateWaitingPoint());
      const OstVector_cl centre((i % 20) * 250.0f, (i / 20) * 250.0f, 0.0f);
      point->SetPosition(centre);
      point->SetRadius(180.0f);
      point->SetKind(i % 3 == 0 ? WPK_GAZER_LOCATION : WPK_NO_FUNCTION);
      point->SetProbability(0.0f);
      plain.push_back({centre.x, centre.y, centre.z, 180.0f, point->GetKind(), true});
    }
    for (int i = 0; i < kPersons; ++i) {
      auto person = std::make_unique<EPerson>();
      person->SetPosition(OstVector_cl((i * 37 % 5000) * 1.0f, (i * 53 % 2500) * 1.0f, 0.0f));
      persons.push_back(std::move(person));
    }
  }
  EScene scene;
  std::vector<PlainPoint> plain;
  std::vector<std::unique_ptr<EPerson>> persons;
};

World& TheWorld() {
  static World* world = new World;  // kept for the whole run
  return *world;
}

// The nearest active point of the kind that holds the position; -1 for none.
int NearestPoint(const std::vector<PlainPoint>& points, const OstVector_cl& p, int kind) {
  int best = -1;
  float bestDistance = 0.0f;
  for (size_t i = 0; i < points.size(); ++i) {
    const PlainPoint& point = points[i];
    if (!point.active || point.kind != kind) continue;
    const float dx = point.x - p.x, dy = point.y - p.y, dz = point.z - p.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (distance >= point.radius) continue;
    if (best == -1 || distance < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = distance;
    }
  }
  return best;
}

void BM_UseWaitingPoint(benchmark::State& state) {
  World& w = TheWorld();
  double refSeconds = 0, ownSeconds = 0;
  long found = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    for (auto& person : w.persons) found += person->GetRoleInfo()->UseWaitingPoint(0) ? 1 : 0;
    const Clock::time_point t1 = Clock::now();
    for (auto& person : w.persons) found += NearestPoint(w.plain, person->GetPosition(), 0);
    const Clock::time_point t2 = Clock::now();
    ownSeconds += Seconds(t0, t1);
    refSeconds += Seconds(t1, t2);
  }
  benchmark::DoNotOptimize(found);
  const double n = static_cast<double>(state.iterations()) * kPersons;
  state.counters["ratio"] = refSeconds > 0 ? ownSeconds / refSeconds : 0;
  state.counters["ref_ns"] = n > 0 ? refSeconds * 1e9 / n : 0;
  state.counters["own_ns"] = n > 0 ? ownSeconds * 1e9 / n : 0;
}

BENCHMARK(BM_UseWaitingPoint);

}  // namespace
