// One step of 20 water jets: EWaterJet::Update for fully grown jets of 40
// points each with their traces off (the curve, the splash and the band
// mesh rebuilt in the existing mesh buffer), beside the same number of
// evaluations of the same ballistic curve written into a plain array (the
// reference). "ratio" is own time over reference time: what the jet's
// bookkeeping and mesh cost over the bare curve.
#include "actions/classes/EWaterJet.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectGameServices.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "BenchClock.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kJets = 20;
constexpr float kDistance = 2000.0f;
constexpr float kElevation = 25.0f;

// A game clock the benchmark sets: the jets are switched on at 0 and
// updated at 1, long after they have grown.
class BenchGameClock : public EObjectGameServices {
 public:
  BenchGameClock() { Set(this); }
  ~BenchGameClock() override { Set(nullptr); }
  BenchGameClock(const BenchGameClock&) = delete;
  BenchGameClock& operator=(const BenchGameClock&) = delete;
  float GetGameTime() const override { return time; }
  float time = 0.0f;
};

// The jet's curve from the origin towards a target kDistance along +x,
// kDistance / 50 + 1 heights into out.
int CurveIntoArray(float originZ, float* out, int capacity) {
  const float theta = kElevation * 0.017453292f;
  const float tanTheta = std::tan(theta);
  const float sinTheta = std::sin(theta);
  float rise = kDistance * tanTheta + originZ;
  if (rise < 0.0f) rise = 0.0f;
  const float launch = (kDistance / sinTheta) * EWaterJet::BitPatternSqrt(9.81f / (2.0f * rise));
  const float fall = 2.0f * launch * launch * sinTheta * sinTheta;
  int n = 0;
  for (float s = 50.0f; s <= kDistance && n < capacity; s += 50.0f) {
    out[n++] = originZ + s * tanTheta - 9.81f * s * s / fall;
  }
  return n;
}

void BM_WaterJetUpdate(benchmark::State& state) {
  BenchGameClock clock;
  std::vector<std::unique_ptr<EGenericObject>> owners;
  std::vector<std::unique_ptr<EWaterJet>> jets;
  for (int i = 0; i < kJets; ++i) {
    owners.push_back(std::make_unique<EGenericObject>(ACTOR_VEHICLE));
    auto jet = std::make_unique<EWaterJet>(owners.back().get());
    jet->origin = OstVector_cl(0.0f, static_cast<float>(i) * 500.0f, 100.0f);
    jet->target = OstVector_cl(kDistance, static_cast<float>(i) * 500.0f, 0.0f);
    jet->elevation = kElevation;
    jet->trace = false;
    jet->SetActive(true);
    jets.push_back(std::move(jet));
  }
  clock.time = 1.0f;
  std::vector<float> heights(static_cast<size_t>(kJets) * EWaterJet::kMaxPoints);
  double own = 0;
  double ref = 0;
  long steps = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    for (const auto& jet : jets) jet->Update();
    const Clock::time_point t1 = Clock::now();
    for (int i = 0; i < kJets; ++i) {
      benchmark::DoNotOptimize(CurveIntoArray(100.0f, heights.data() + i * EWaterJet::kMaxPoints,
                                              EWaterJet::kMaxPoints));
    }
    benchmark::ClobberMemory();
    const Clock::time_point t2 = Clock::now();
    own += Seconds(t0, t1);
    ref += Seconds(t1, t2);
    ++steps;
    state.SetIterationTime(Seconds(t0, t1));
  }
  state.counters["ratio"] = ref > 0 ? own / ref : 0;
  state.counters["points"] = static_cast<double>(jets.front()->GetPointCount());
  state.counters["steps"] = static_cast<double>(steps);
}
BENCHMARK(BM_WaterJetUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
