// One fire step of 2,000 fire objects spread over a part of the map, 300 of
// them burning at their material's highest temperature, through the scene
// grid's heat exchange, beside a brute-force pass over all pairs that
// hands out the same heat (the reference). "ratio" is the step's time over
// the pass's, "mismatches" the fire objects whose energy differs between
// the two (0 expected), "allocs_per_step" the step's own allocations (goal:
// none) and "list_nodes_per_step" the grid's result-list nodes, counted
// apart.
#include "environment/fire/EFireObject.h"
#include "world/prototypes/EMaterial.h"
#include "world/scene/EScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "BenchAllocations.h"
#include "BenchClock.h"
#include "BenchRandom.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kFires = 2000;
constexpr int kBurning = 300;
constexpr float kHalfArea = 2000.0f;
constexpr float kMaxTemp = 200.0f;

struct FireField {
  FireField() {
    EScene::SetInstance(&scene);
    auto material = std::make_unique<EMaterial>();
    material->name = "Standard";
    material->maxTemp = kMaxTemp;
    material->chargeTime = 50.0f;
    material->burnTime = 1e6f;  // burns through the whole run
    if (scene.InsertMaterial(material.get()) != nullptr) material.release();
    uint32_t seed = 2024;
    for (int i = 0; i < kFires; ++i) {
      const float x = bench_random::Unit(seed) * 2.0f * kHalfArea - kHalfArea;
      const float y = bench_random::Unit(seed) * 2.0f * kHalfArea - kHalfArea;
      const float inner = 10.0f + bench_random::Unit(seed) * 40.0f;
      const float outer = inner + 50.0f + bench_random::Unit(seed) * 100.0f;
      fires.push_back(
          std::make_unique<EFireObject>(OstVector_cl(x, y, 0.0f), inner, outer, "Standard"));
    }
    for (int i = 0; i < kBurning; ++i) fires[static_cast<size_t>(i) * 6]->Burn();
    Reset();
    // The grid's result nodes of one step, as the heat exchange asks for them.
    for (const auto& fire : fires) {
      if (!fire->IsBurning()) continue;
      BLList<EActor*> found;
      scene.GetGrid().GetActorsInBox(
          fire.get(), found, fire->GetOuterRadius() - fire->GetInnerRadius(), ACTOR_FIREOBJECT);
      listNodes += found.GetCount();
    }
  }
  void Reset() {
    for (const auto& fire : fires) {
      fire->SetEnergy(0.0f);
      fire->SetTemperature(fire->IsBurning() ? kMaxTemp : 0.0f);
      fire->SetFuel(1.0f);
    }
  }
  // The heat of every burning fire to every other fire by brute force, in
  // the step's order.
  void Reference(std::vector<float>& energy) const {
    std::fill(energy.begin(), energy.end(), 0.0f);
    const float dt = EFireObject::StepSeconds();
    for (const auto& source : fires) {
      if (!source->IsBurning()) continue;
      const float t = source->GetTemperature();
      for (size_t k = 0; k < fires.size(); ++k) {
        const EFireObject& target = *fires[k];
        if (&target == source.get() || target.IsBurning() || target.GetFuel() <= 0.0f) continue;
        const float d = (target.GetFirePosition() - source->GetFirePosition()).GetLength();
        const float m =
            std::min(1.0f - (d - target.GetInnerRadius()) / source->GetOuterRadius(), 1.0f);
        if (!(m > 0.0f)) continue;
        energy[k] += m * m * t * dt;
      }
    }
  }

  EScene scene;
  std::vector<std::unique_ptr<EFireObject>> fires;
  long listNodes = 0;
};

FireField& Field() {
  static FireField* field = new FireField;  // kept for the whole run
  return *field;
}

void BM_FireStepHeatExchange(benchmark::State& state) {
  FireField& field = Field();
  std::vector<float> reference(field.fires.size());
  double ownSeconds = 0, refSeconds = 0;
  long mismatches = 0;
  long allocations = 0;
  for (auto _ : state) {
    field.Reset();
    // The fires that do not burn first, so that the heat they are given
    // stays in their energy for the comparison.
    g_allocations = 0;
    g_counting = true;
    const Clock::time_point t0 = Clock::now();
    for (const auto& fire : field.fires) {
      if (!fire->IsBurning()) fire->Update();
    }
    for (const auto& fire : field.fires) {
      if (fire->IsBurning()) fire->Update();
    }
    const Clock::time_point t1 = Clock::now();
    g_counting = false;
    allocations += g_allocations;
    field.Reference(reference);
    const Clock::time_point t2 = Clock::now();
    for (size_t k = 0; k < field.fires.size(); ++k) {
      if (field.fires[k]->IsBurning()) continue;
      mismatches += field.fires[k]->GetEnergy() != reference[k];
    }
    ownSeconds += Seconds(t0, t1);
    refSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  const double steps = static_cast<double>(state.iterations());
  state.counters["mismatches"] = static_cast<double>(mismatches);
  state.counters["list_nodes_per_step"] = static_cast<double>(field.listNodes);
  state.counters["allocs_per_step"] =
      steps > 0 ? static_cast<double>(allocations) / steps - static_cast<double>(field.listNodes)
                : 0;
  bench_clock::SetRatioCounters(state, refSeconds, ownSeconds, kFires);
  if (mismatches != 0) state.SkipWithError("the step and the pass disagree");
}
BENCHMARK(BM_FireStepHeatExchange)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
