// 50 fire engines with a water cannon or a turntable ladder (20 TLF, 10
// FLB, 20 DLK with a person in the raised basket) stepped through a
// running game's Update for 1000 steps among 200 burning objects, with
// auto-extinguish on (own) and off (the reference). With it on every idle
// vehicle lists the burning objects of the grid square around its cannon
// or basket each step, takes their aim points and pushes the extinguish
// action on the nearest; the action queues here take nothing, so the
// vehicles stay idle and search every step. "ratio" is own time over
// reference time, "ref_ns" and "own_ns" the times per vehicle and step,
// "pushes" the extinguish actions offered per step.
#include "actions/base/EAction.h"
#include "objects/core/EObject.h"
#include "objects/core/EObjectFireServices.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/persons/EPerson.h"
#include "objects_test/FakeActionQueue.h"
#include "roles/EVehicleRoleCannon.h"
#include "roles/EVehicleRoleDLK.h"
#include "vehicles/roles/VehicleRegistration.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/grid/EGrid.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "world/scene/EScene.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "BenchClock.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kTankEngines = 20;
constexpr int kCrashTenders = 10;
constexpr int kLadders = 20;
constexpr int kVehicles = kTankEngines + kCrashTenders + kLadders;
constexpr int kBurning = 200;
constexpr int kSteps = 1000;
constexpr float kStepSec = 0.05f;
// The vehicles stand on a lattice of 10 x 5 places 1500 apart; the burning
// objects lie scattered over the same area and a margin of 1000.
constexpr float kSpacing = 1500.0f;
constexpr float kMargin = 1000.0f;

class BenchGame : public EObjectGameServices {
 public:
  bool IsGameRunning() const override { return true; }
  float GetStepSeconds() const override { return kStepSec; }
};

// Every fire object handed out burns.
class BenchFires : public EObjectFireServices {
 public:
  bool IsBurning(const EFireObject* fire) const override { return fire != nullptr; }
};

// The fake queue takes no action, so its owner stays idle; this one counts
// what it was offered.
class RefusingQueue : public objects_test::FakeActionQueue {
 public:
  bool PushAction(int, EAction*) override {
    ++s_offered;
    return false;
  }
  static int64_t s_offered;
};
int64_t RefusingQueue::s_offered = 0;

// The same pseudo-random sequence every run.
class Sequence {
 public:
  float Next(float low, float high) {
    m_state = m_state * 1103515245u + 12345u;
    return low + (high - low) * static_cast<float>((m_state >> 8) & 0xffff) / 65535.0f;
  }

 private:
  uint32_t m_state = 100;
};

struct World {
  World()
      : part(4, "Parts", "part", "mod:Prototypes/Bench/part.txp"),
        burningThing(2, "Bench", "burning", "mod:Prototypes/Bench/burning.txp"),
        tankEngine("Bench", "tlf", "mod:Prototypes/Bench/tlf.txp"),
        crashTender("Bench", "flb", "mod:Prototypes/Bench/flb.txp"),
        ladder("Bench", "dlk", "mod:Prototypes/Bench/dlk.txp"),
        firefighter("Bench", "firefighter", "mod:Prototypes/Bench/firefighter.txp") {
    EObjectGameServices::Set(&game);
    EObjectFireServices::Set(&fires);
    EActionQueue::SetCreator([]() -> EActionQueue* { return new RefusingQueue(); });
    EScene::SetInstance(&scene);
    RegisterVehicles();
    tankEngine.taskType = VT_FIREFIGHTERS_TLF;
    crashTender.taskType = VT_FIREFIGHTERS_FLB;
    ladder.taskType = VT_FIREFIGHTERS_DLK;
    AddChild(tankEngine, "cannon", OstVector_cl(150, 0, 300));
    AddChild(crashTender, "cannon", OstVector_cl(150, 0, 300));
    for (int i = 0; i < EVehicleRoleDLK::kPartCount; ++i)
      AddChild(ladder, EVehicleRoleDLK::kPartNames[i], OstVector_cl(0, 0, 300));
    // As the data's parts: moving them every step leaves the grid alone.
    part.collision = false;
    firefighter.role = ROLE_SQUAD;

    Sequence random;
    const float width = 10 * kSpacing, depth = 5 * kSpacing;
    for (int i = 0; i < kBurning; ++i) {
      auto object = std::make_unique<EObject>(&burningThing);
      const OstVector_cl at(random.Next(-kMargin, width + kMargin),
                            random.Next(-kMargin, depth + kMargin), 0.0f);
      object->SetPosition(at);
      // Without a model the object has no bounds of its own; the grid files
      // it by a box of 100 x 60 x 40.
      object->AddBoxToBounds(
          OstBoundingBox_cl(at.x - 50.0f, at.y - 30.0f, 0.0f, at.x + 50.0f, at.y + 30.0f, 40.0f));
      object->GetFireObjects().SetSize(1);
      object->GetFireObjects()[0] = reinterpret_cast<EFireObject*>(&fireHandles[i]);
      scene.GetGrid().AddActor(object.get());
      burning.push_back(std::move(object));
    }
    for (int i = 0; i < kVehicles; ++i) {
      EVehiclePrototype* prototype = i < kTankEngines                   ? &tankEngine
                                     : i < kTankEngines + kCrashTenders ? &crashTender
                                                                        : &ladder;
      auto vehicle = std::make_unique<EVehicle>(prototype, 9, 2);
      vehicle->SetPosition(OstVector_cl((i % 10) * kSpacing, (i / 10) * kSpacing, 0.0f));
      if (auto* role = dynamic_cast<EVehicleRoleDLK*>(vehicle->GetRole())) {
        auto* person = new EPerson(&firefighter);
        scene.AddActor(person, false);
        role->SetInstalled(true);
        role->SetUplifted(true);
        role->SetBasketPerson(person);
      }
      vehicles.push_back(std::move(vehicle));
    }
  }
  void AddChild(EVehiclePrototype& prototype, const char* name, const OstVector_cl& offset) {
    auto child = std::make_unique<EPrototypeChild>(&part);
    child->name = name;
    child->position = offset;
    prototype.children.push_back(std::move(child));
  }
  void EnableAutoExtinguish(bool on) {
    for (auto& vehicle : vehicles) {
      if (EVehicleRoleCannon* cannon = EVehicleRoleCannon::Of(vehicle.get()))
        cannon->EnableAutoExtinguish(on);
      if (auto* ladderRole = dynamic_cast<EVehicleRoleDLK*>(vehicle->GetRole()))
        ladderRole->EnableAutoExtinguish(on);
    }
  }
  double Run(bool autoExtinguish, int& removed) {
    EnableAutoExtinguish(autoExtinguish);
    const Clock::time_point t0 = Clock::now();
    for (int step = 0; step < kSteps; ++step) {
      for (auto& vehicle : vehicles) removed += vehicle->Update() ? 1 : 0;
    }
    return Seconds(t0, Clock::now());
  }

  BenchGame game;
  BenchFires fires;
  EScene scene;
  EPrototype part;
  EPrototype burningThing;
  EVehiclePrototype tankEngine;
  EVehiclePrototype crashTender;
  EVehiclePrototype ladder;
  EPersonPrototype firefighter;
  char fireHandles[kBurning] = {};
  std::vector<std::unique_ptr<EObject>> burning;
  std::vector<std::unique_ptr<EVehicle>> vehicles;
};

World& TheWorld() {
  static World* world = new World;  // kept for the whole run
  return *world;
}

void BM_AutoExtinguish(benchmark::State& state) {
  World& w = TheWorld();
  double refSeconds = 0, ownSeconds = 0;
  int removed = 0;
  int64_t offered = 0;
  for (auto _ : state) {
    const int64_t before = RefusingQueue::s_offered;
    const double own = w.Run(true, removed);
    offered += RefusingQueue::s_offered - before;
    refSeconds += w.Run(false, removed);
    ownSeconds += own;
    state.SetIterationTime(own);
  }
  benchmark::DoNotOptimize(removed);
  if (removed != 0) state.SkipWithError("a vehicle asked to be removed");
  bench_clock::SetRatioCounters(state, refSeconds, ownSeconds,
                                static_cast<double>(kVehicles) * kSteps);
  state.counters["pushes"] =
      static_cast<double>(offered) / (static_cast<double>(state.iterations()) * kSteps);
}
BENCHMARK(BM_AutoExtinguish)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
