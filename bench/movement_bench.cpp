// The drawn movement of one rendered frame: UpdateMovement for 1000 movers
// (half of them driving straight by their velocity, half steering along
// their heading), beside a plain loop that adds velocity x dt to 1000
// positions (the reference). "ratio" is own time over reference time.
// "allocs" counts the global allocations during the timed frames of the
// movers, counted by a replaced operator new; the drawn movement runs every
// frame for every object, so its goal is 0.
#include "baselib/console/BLConsoleVar.h"
#include "objects/core/EGenericObject.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/math/OstMath.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "BenchAllocations.h"
#include "BenchClock.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kMovers = 1000;
// A frame at 60 frames per second.
constexpr float kFrameSec = 1.0f / 60.0f;

// The game speed as the program's Game controller registers it.
BLConsoleVar g_gameSpeed("tx_gamespeed", 1.0f, 0, nullptr);

// A vehicle that always moves, with an entity of its own.
class Mover : public EGenericObject {
 public:
  explicit Mover(int index) : EGenericObject(ACTOR_VEHICLE) {
    m_ownEntity = std::make_unique<OstBaseEntity_cl>();
    m_entity = m_ownEntity.get();
    m_entity->SetPosition(OstVector_cl(static_cast<float>(index), 0.0f, 0.0f));
    m_alwaysMove = true;
    m_velocity = OstVector_cl(0.5f, 0.25f, 0.0f);
    m_speed = m_velocity.GetLength();
    if (index % 2 == 1) {
      m_turnRate = 4.0f;
      m_turnRadius = 150.0f;
      OstMatrix3x3_cl heading;
      Ostra::Math.EulerToMatrix(static_cast<float>(index % 360), 0.0f, 0.0f, heading);
      SetHeading(heading);
    }
  }
  ~Mover() override { m_entity = nullptr; }

 private:
  std::unique_ptr<OstBaseEntity_cl> m_ownEntity;
};

void BM_UpdateMovement(benchmark::State& state) {
  std::vector<std::unique_ptr<Mover>> movers;
  movers.reserve(kMovers);
  for (int i = 0; i < kMovers; ++i) movers.push_back(std::make_unique<Mover>(i));
  std::vector<OstVector_cl> positions(kMovers), velocities(kMovers);
  for (int i = 0; i < kMovers; ++i) {
    positions[static_cast<size_t>(i)] = OstVector_cl(static_cast<float>(i), 0.0f, 0.0f);
    velocities[static_cast<size_t>(i)] = OstVector_cl(0.5f, 0.25f, 0.0f) * 20.0f;
  }
  double own = 0;
  double ref = 0;
  long allocations = 0;
  long frames = 0;
  for (auto _ : state) {
    g_allocations = 0;
    g_counting = true;
    const Clock::time_point t0 = Clock::now();
    for (const std::unique_ptr<Mover>& mover : movers) mover->UpdateMovement(kFrameSec);
    const Clock::time_point t1 = Clock::now();
    g_counting = false;
    allocations += g_allocations;

    const Clock::time_point t2 = Clock::now();
    for (size_t i = 0; i < positions.size(); ++i) positions[i] += velocities[i] * kFrameSec;
    benchmark::DoNotOptimize(positions.data());
    benchmark::ClobberMemory();
    const Clock::time_point t3 = Clock::now();

    own += Seconds(t0, t1);
    ref += Seconds(t2, t3);
    ++frames;
    state.SetIterationTime(Seconds(t0, t1));
  }
  state.counters["ratio"] = ref > 0 ? own / ref : 0;
  state.counters["allocs"] = static_cast<double>(allocations);
  state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_UpdateMovement)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
