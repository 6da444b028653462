// Free play's tick on a scene of 1,000 actors (persons, objects, houses,
// vehicles; some burning, some hurt): 10^4 ticks of EFreeplay::Update, with
// the interface timer moving 1/20 s per tick so the incident count runs
// every 100 ticks, beside 10^4 plain scans over the same actor tables (the
// reference). "ratio" is ticks over scans, "ref_ns" and "own_ns" the times
// per tick and per scan, "count_us" the time of one CountIncidents.
#include "BenchClock.h"

#include "Game/freeplay/EFreeplay.h"
#include "objects/core/EGenericObject.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "world/actors/ActorType.h"
#include "world/scene/EScene.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kTicks = 10000;
constexpr int kActors = 1000;
// These are the five types Populate creates, so the reference scan visits all 1,000 actors.
constexpr ActorType kScanned[] = {ACTOR_OBJECT, ACTOR_HOUSE, ACTOR_OPEN_HOUSE, ACTOR_VEHICLE,
                                  ACTOR_PERSON};

// Interface time stands still unless the benchmark raises `now`, so the number of ticks, not the
// machine's speed, decides how far the timer moves.
class BenchServices : public EFreeplayServices {
 public:
  uint32_t GetSystemTicks() const override { return 1; }
  double GetInterfaceTime() const override { return now; }
  std::vector<EFreeplayContamination> FindContaminations() override { return {}; }
  double now = 0.0;
};

// The index alone fixes the mix, so every run gets the same scene: 250 persons, 250 objects, 125
// houses of each type and 250 vehicles, on a grid of 100 by 10 places spaced 100 units apart.
void Populate(EScene& scene) {
  for (int i = 0; i < kActors; ++i) {
    EGenericObject* actor = nullptr;
    switch (i % 4) {
      case 0: {
        auto* person = new EPerson();
        // Of the 250 persons, 84 become gangsters (0, 12, ... 996).
        person->SetRole(i % 12 == 0 ? ROLE_GANGSTER : ROLE_CIVILIAN, false);
        if (i % 40 == 0) person->SetState(PERSONSTATE_INJURED);
        actor = person;
        break;
      }
      case 1:
        actor = new EGenericObject(ACTOR_OBJECT);
        break;
      case 2:
        actor = new EGenericObject(i % 8 == 2 ? ACTOR_HOUSE : ACTOR_OPEN_HOUSE);
        break;
      default:
        actor = new EGenericObject(ACTOR_VEHICLE);
        break;
    }
    // Picks 1, 51, 101, ... 951, which are objects and vehicles in turn: ten of each burn, but no
    // person or house.
    if (i % 50 == 1) actor->SetBurningFlag(true);
    actor->SetPosition(OstVector_cl(static_cast<float>(i % 100) * 100.0f,
                                    static_cast<float>(i / 100) * 100.0f, 0.0f));
    scene.AddActor(actor, false);
  }
}

void BM_FreeplayTick(benchmark::State& state) {
  BenchServices services;
  EFreeplayServices::Set(&services);
  EScene scene;
  EScene::SetInstance(&scene);
  Populate(scene);
  {
    // The inner block ends freeplay's life before the scene is cleared and the global pointers are
    // reset.
    EFreeplay freeplay;
    freeplay.Begin(false);
    double refSeconds = 0, ownSeconds = 0, countSeconds = 0;
    long shown = 0;
    std::vector<EActor*> actors;
    for (auto _ : state) {
      auto start = Clock::now();
      for (int i = 0; i < kTicks; ++i) {
        for (ActorType type : kScanned) {
          scene.GetActors(type, actors);
          // The sum gives the scan a result that DoNotOptimize uses below, so the compiler can't
          // drop the loop.
          for (const EActor* actor : actors) shown += actor->IsHidden() ? 0 : 1;
        }
      }
      refSeconds += Seconds(start, Clock::now());
      start = Clock::now();
      for (int i = 0; i < kTicks; ++i) {
        services.now += 0.05;
        freeplay.Update();
      }
      const double own = Seconds(start, Clock::now());
      ownSeconds += own;
      // Five seconds equal 100 ticks of 0.05. This comes after `own` is taken, so the separately
      // timed count stays out of the tick time.
      services.now += 5.0;
      start = Clock::now();
      freeplay.CountIncidents();
      countSeconds += Seconds(start, Clock::now());
      state.SetIterationTime(own);
    }
    benchmark::DoNotOptimize(shown);
    bench_clock::SetRatioCounters(state, refSeconds, ownSeconds, kTicks);
    state.counters["count_us"] = countSeconds * 1e6 / static_cast<double>(state.iterations());
    // Populate set ten objects alight, so a zero here means the count missed them and the timings
    // are worthless.
    if (freeplay.GetIncidentCounts()[kFPCountBurningObjects] == 0)
      state.SkipWithError("the count found no burning object");
  }
  scene.Clear();
  EScene::SetInstance(nullptr);
  EFreeplayServices::Set(nullptr);
}
BENCHMARK(BM_FreeplayTick)->UseManualTime()->Iterations(3);

}  // namespace
