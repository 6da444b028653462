// One game tick of 100 gangsters (attack squad and guard passage) among 50
// squad persons, each gangster asking the scene grid for the persons and
// vehicles around it and choosing the nearest target, beside a brute-force
// scan that measures the distance from every gangster to every person
// (the reference). The gangsters' pushes are dropped, so that every tick
// searches anew. "ratio" is own time over reference time, "ref_ns" and
// "own_ns" the times per gangster.
#include "objects/core/EGenericObject.h"
#include "objects/persons/EBehaviourActions.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"
#include "world/grid/EGrid.h"
#include "world/scene/EScene.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "BenchClock.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kGangsters = 100;
constexpr int kSquad = 50;
// The persons stand on a square of this side.
constexpr float kArea = 6000.0f;
// Half the side of each person's box in the grid.
constexpr float kHalfSize = 10.0f;

// The behaviours' steps are dropped: the gangsters stay idle.
class NoActions : public EBehaviourActions {
 public:
  void Shoot(EPerson&, ActionInsertMode, EActor*) override { ++steps; }
  void EquipWeapon(EPerson&, ActionInsertMode, int) override { ++steps; }
  void Wait(EPerson&, ActionInsertMode, float) override { ++steps; }
  int steps = 0;
};

// A fixed scatter over the square (a linear congruential sequence).
float Scatter(unsigned& state) {
  state = state * 1103515245u + 12345u;
  return static_cast<float>((state >> 8) % 60000u) / 60000.0f * kArea - kArea * 0.5f;
}

struct World {
  World() {
    EScene::SetInstance(&scene);
    EBehaviourActions::Set(&actions);
    unsigned state = 7u;
    for (int i = 0; i < kGangsters + kSquad; ++i) {
      auto* person = new EPerson();
      scene.AddActor(person, false);
      const bool gangster = i < kGangsters;
      person->SetRole(gangster ? ROLE_GANGSTER : ROLE_SQUAD, false);
      if (gangster) {
        person->SetBehaviour(i % 2 == 0 ? BEHAVIOUR_GANGSTER_ATTACKSQUAD
                                        : BEHAVIOUR_GANGSTER_GUARDPASSAGE);
      }
      const float x = Scatter(state);
      const float y = Scatter(state);
      person->SetPosition(OstVector_cl(x, y, 0.0f));
      person->ResetBounds();
      person->AddPointToBounds(x - kHalfSize, y - kHalfSize, -kHalfSize);
      person->AddPointToBounds(x + kHalfSize, y + kHalfSize, kHalfSize);
      scene.GetGrid().AddActor(person);
      (gangster ? gangsters : squad).push_back(person);
      everyone.push_back(person);
    }
  }
  EScene scene;
  NoActions actions;
  std::vector<EPerson*> gangsters;
  std::vector<EPerson*> squad;
  std::vector<EPerson*> everyone;
};

World& TheWorld() {
  static World* world = new World;  // kept for the whole run
  return *world;
}

// The nearest squad person within the gangster's range by scanning every
// person: what the grid query saves.
EPerson* NearestByScan(const World& w, EPerson& gangster, float range) {
  EPerson* nearest = nullptr;
  float nearestDistance = 0.0f;
  for (EPerson* person : w.everyone) {
    if (person == &gangster || person->GetRole() != ROLE_SQUAD) continue;
    if (person->GetState() != PERSONSTATE_NORMAL) continue;
    if ((person->GetPosition() - gangster.GetPosition()).GetLength() >= range) continue;
    const float distance = gangster.GetDistanceTo(*person);
    if (nearest == nullptr || distance < nearestDistance) {
      nearest = person;
      nearestDistance = distance;
    }
  }
  return nearest;
}

void BM_GangsterTick(benchmark::State& state) {
  World& w = TheWorld();
  double refSeconds = 0, ownSeconds = 0;
  int found = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    for (EPerson* gangster : w.gangsters) gangster->GetRoleInfo()->Update();
    const Clock::time_point t1 = Clock::now();
    for (EPerson* gangster : w.gangsters) {
      const auto* role = static_cast<const GangsterRoleInfo*>(gangster->GetRoleInfo());
      found += NearestByScan(w, *gangster, role->GetShootRange() * 50.0f - 10.0f) ? 1 : 0;
    }
    const Clock::time_point t2 = Clock::now();
    ownSeconds += Seconds(t0, t1);
    refSeconds += Seconds(t1, t2);
  }
  benchmark::DoNotOptimize(found);
  benchmark::DoNotOptimize(w.actions.steps);
  const double n = static_cast<double>(state.iterations()) * kGangsters;
  state.counters["ratio"] = refSeconds > 0 ? ownSeconds / refSeconds : 0;
  state.counters["ref_ns"] = n > 0 ? refSeconds * 1e9 / n : 0;
  state.counters["own_ns"] = n > 0 ? ownSeconds * 1e9 / n : 0;
}

BENCHMARK(BM_GangsterTick);

}  // namespace
