// 50 fire engines and 200 civil cars stepped through a running game's
// Update and UpdateMovement (EVehicle: the object's step, the fire radii,
// the smoke, repairing, the role and the pending damage, then the drawn
// movement, the thrown-up motion, rocking and the door animations) for
// 1000 steps, beside as many bare game objects stepped the same way
// (EGenericObject::Update and UpdateMovement, the reference). Every fifth
// fire engine smokes while it is repaired, so that the smoke and repair
// steps run without the energy running out. "ratio" is own time over
// reference time, "ref_ns" and "own_ns" the times per object and step.
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectVehicleServices.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "world/scene/EScene.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchClock.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kFireEngines = 50;
constexpr int kCivilCars = 200;
constexpr int kVehicles = kFireEngines + kCivilCars;
constexpr int kSteps = 1000;
constexpr float kStepSec = 0.05f;

// A game runs: the vehicles take their game-time steps.
class BenchGame : public EObjectGameServices {
 public:
  bool IsGameRunning() const override { return true; }
  float GetStepSeconds() const override { return kStepSec; }
};

class BenchObject : public EGenericObject {
 public:
  BenchObject() : EGenericObject(ACTOR_OBJECT) {}
};

struct World {
  World()
      : fireEngine("Fire Department", "tlf", "mod:Prototypes/Vehicles/Fire Department/tlf.txp"),
        civilCar("Civil", "car", "mod:Prototypes/Vehicles/Civil/car.txp") {
    EObjectGameServices::Set(&game);
    EScene::SetInstance(&scene);
    fireEngine.taskType = VT_FIREFIGHTERS_TLF;
    civilCar.taskType = VT_NOSQUAD;
    for (int i = 0; i < kVehicles; ++i) {
      const bool engine = i < kFireEngines;
      auto vehicle = std::make_unique<EVehicle>(engine ? &fireEngine : &civilCar, 9, 2);
      vehicle->SetPosition(OstVector_cl(i * 600.0f, 0.0f, 0.0f));
      if (engine && i % 5 == 0) {
        vehicle->Damage(4600.0f);
        vehicle->SetRepairing(true);
      }
      vehicles.push_back(std::move(vehicle));
      objects.push_back(std::make_unique<BenchObject>());
      objects.back()->SetPosition(OstVector_cl(i * 600.0f, 0.0f, 0.0f));
    }
  }
  BenchGame game;
  EScene scene;
  EVehiclePrototype fireEngine;
  EVehiclePrototype civilCar;
  std::vector<std::unique_ptr<EVehicle>> vehicles;
  std::vector<std::unique_ptr<BenchObject>> objects;
};

World& TheWorld() {
  static World* world = new World;  // kept for the whole run
  return *world;
}

void BM_VehicleSteps(benchmark::State& state) {
  World& w = TheWorld();
  double refSeconds = 0, ownSeconds = 0;
  int removed = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    for (int step = 0; step < kSteps; ++step) {
      for (auto& vehicle : w.vehicles) {
        removed += vehicle->Update() ? 1 : 0;
        vehicle->UpdateMovement(kStepSec);
      }
    }
    const Clock::time_point t1 = Clock::now();
    for (int step = 0; step < kSteps; ++step) {
      for (auto& object : w.objects) {
        removed += object->Update() ? 1 : 0;
        object->UpdateMovement(kStepSec);
      }
    }
    const Clock::time_point t2 = Clock::now();
    ownSeconds += Seconds(t0, t1);
    refSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  benchmark::DoNotOptimize(removed);
  if (removed != 0) state.SkipWithError("an object asked to be removed");
  bench_clock::SetRatioCounters(state, refSeconds, ownSeconds,
                                static_cast<double>(kVehicles) * kSteps);
  int smoking = 0;
  for (const auto& vehicle : w.vehicles) smoking += vehicle->IsSmoking() ? 1 : 0;
  state.counters["smoking"] = smoking;
}
BENCHMARK(BM_VehicleSteps)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
