// One game tick of 500 persons with counting roles (EPerson::Update: life,
// contamination, role, water and idle steps on top of the game object's
// step) beside one tick of 500 plain game objects (EGenericObject::Update,
// the reference). "ratio" is own time over reference time, "ref_ns" and
// "own_ns" the times per object.
#include "objects/core/EGenericObject.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"
#include "world/scene/EScene.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchClock.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kObjects = 500;

class BenchRole : public RoleInfo {
 public:
  BenchRole(EPerson* person, PersonRole role) : RoleInfo(person, role) {}
  void Update() override { ++updates; }
  int updates = 0;
};

std::unique_ptr<RoleInfo> MakeBenchRole(EPerson* person, PersonRole role) {
  return std::make_unique<BenchRole>(person, role);
}

class BenchObject : public EGenericObject {
 public:
  BenchObject() : EGenericObject(ACTOR_OBJECT) {}
};

struct World {
  World() {
    EScene::SetInstance(&scene);
    RoleInfo::SetCreator(MakeBenchRole);
    for (int i = 0; i < kObjects; ++i) {
      auto person = std::make_unique<EPerson>();
      person->SetPosition(OstVector_cl(i * 10.0f, 0.0f, 0.0f));
      // Every fourth one is contaminated, every fifth injured.
      if (i % 4 == 0) person->SetContaminated(CONTAMINATION_CHEMICAL, true);
      if (i % 5 == 0) person->SetState(PERSONSTATE_INJURED);
      persons.push_back(std::move(person));
      objects.push_back(std::make_unique<BenchObject>());
      objects.back()->SetPosition(OstVector_cl(i * 10.0f, 0.0f, 0.0f));
    }
  }
  EScene scene;
  std::vector<std::unique_ptr<EPerson>> persons;
  std::vector<std::unique_ptr<BenchObject>> objects;
};

World& TheWorld() {
  static World* world = new World;  // kept for the whole run
  return *world;
}

void BM_PersonTick(benchmark::State& state) {
  World& w = TheWorld();
  double refSeconds = 0, ownSeconds = 0;
  int deleted = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    for (auto& person : w.persons) deleted += person->Update() ? 1 : 0;
    const Clock::time_point t1 = Clock::now();
    for (auto& object : w.objects) deleted += object->Update() ? 1 : 0;
    const Clock::time_point t2 = Clock::now();
    ownSeconds += Seconds(t0, t1);
    refSeconds += Seconds(t1, t2);
    // Keep the injured from draining to death over a long run.
    for (auto& person : w.persons) {
      if (person->GetState() != PERSONSTATE_NORMAL) {
        person->SetState(PERSONSTATE_INJURED);
        person->SetLife(1000.0f);
      }
    }
  }
  benchmark::DoNotOptimize(deleted);
  const double n = static_cast<double>(state.iterations()) * kObjects;
  state.counters["ratio"] = refSeconds > 0 ? ownSeconds / refSeconds : 0;
  state.counters["ref_ns"] = n > 0 ? refSeconds * 1e9 / n : 0;
  state.counters["own_ns"] = n > 0 ? ownSeconds * 1e9 / n : 0;
}

BENCHMARK(BM_PersonTick);

}  // namespace
