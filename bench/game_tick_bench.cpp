// One game step of the Game controller (its tick on a frame of one step):
// the walk over the scene's 16,384 object slots holding 1,000 game objects
// spread over them, each object's Update with its counting and light path,
// the fire share over 200 fire objects (tx_firesteps 5) and the mission's
// 29 counters; beside a plain loop of the same virtual Update calls on the
// same objects (the reference). "ratio" is own time over reference time,
// "ref_ns" and "own_ns" the times per object, "allocs" the allocations per
// step, which must stay 0.
#include "BenchAllocations.h"
#include "BenchClock.h"

#include "Game/game/Game.h"
#include "Game/mission/EMission.h"
#include "baselib/system/BLClock.h"
#include "baselib/system/BLTimerManager.h"
#include "game/GameFireStep.h"
#include "objects/core/EGenericObject.h"
#include "world/actors/EActor.h"
#include "world/scene/EScene.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kObjects = 1000;
constexpr int kSlotsPerObject = 16;
constexpr int kFireObjects = 200;

// A vehicle as the walk sees one: it always takes its step.
class BenchVehicle : public EGenericObject {
 public:
  BenchVehicle() : EGenericObject(ACTOR_VEHICLE) {}
};

class BenchFire : public EActor {
 public:
  BenchFire() : EActor(ACTOR_FIREOBJECT) {}
  int steps = 0;
};

bool BenchFireTakesStep(EActor*) {
  return true;
}
void BenchFireStep(EActor* fire) {
  ++static_cast<BenchFire*>(fire)->steps;
}
const GameFireStepHooks kBenchFireHooks = {&BenchFireTakesStep, &BenchFireStep};

class BenchClockSource : public BLClock {
 public:
  uint64_t GetCounter() const override { return nowNs; }
  uint64_t GetFrequency() const override { return 1000000000ull; }
  uint64_t nowNs = 0;
};

struct World {
  World() {
    BLTimerManager::DestroyInstance();
    BLTimerManager::CreateInstance(&clock);
    EScene::SetInstance(&scene);
    EScene::RegisterActorCreator(ACTOR_FIREOBJECT, []() -> EActor* { return new BenchFire(); });
    SetGameFireStepHooks(&kBenchFireHooks);
    // Every 16th slot keeps its object: the walk crosses the whole table.
    std::vector<EGenericObject*> all;
    for (int i = 0; i < kObjects * kSlotsPerObject; ++i) {
      auto* object = new BenchVehicle();
      scene.AddActor(object, false);
      all.push_back(object);
    }
    for (int i = 0; i < static_cast<int>(all.size()); ++i) {
      if (i % kSlotsPerObject == kSlotsPerObject - 1) {
        objects.push_back(all[i]);
      } else {
        scene.RemoveActor(all[i]);
      }
    }
    for (int i = 0; i < kFireObjects; ++i) scene.CreateFireObject(false);
    game = new Game();
    game->SetMission(new EMission());
    Frame();  // the first frame measures from itself
    Frame();  // the mission's counters have their entries
  }
  // A frame of one step.
  void Frame() {
    clock.nowNs += 50000000ull;
    BLTimerManager::GetInstance()->Update();
    game->Tick();
  }
  BenchClockSource clock;
  EScene scene;
  std::vector<EGenericObject*> objects;
  Game* game = nullptr;
};

World& TheWorld() {
  static World* world = new World;  // kept for the whole run
  return *world;
}

void BM_GameStep(benchmark::State& state) {
  World& w = TheWorld();
  double refSeconds = 0, ownSeconds = 0;
  long allocations = 0, steps = 0;
  int finished = 0;
  for (auto _ : state) {
    g_allocations = 0;
    g_counting = true;
    const int before = w.game->GetClock().GetStepCount();
    const Clock::time_point t0 = Clock::now();
    w.Frame();
    const Clock::time_point t1 = Clock::now();
    g_counting = false;
    for (EGenericObject* object : w.objects) finished += object->Update() ? 1 : 0;
    const Clock::time_point t2 = Clock::now();
    allocations += g_allocations;
    steps += w.game->GetClock().GetStepCount() - before;
    ownSeconds += Seconds(t0, t1);
    refSeconds += Seconds(t1, t2);
  }
  benchmark::DoNotOptimize(finished);
  bench_clock::SetRatioCounters(state, refSeconds, ownSeconds, kObjects);
  state.counters["allocs"] = steps > 0 ? static_cast<double>(allocations) / steps : 0;
  if (steps != static_cast<long>(state.iterations())) state.SkipWithError("a frame ran no step");
}

BENCHMARK(BM_GameStep);

}  // namespace
