// The scene's per-frame update of a scene with 2000 persons and 500
// vehicles, the occlusion test on and the physics trace a fake, beside the
// same number of bare calls of that fake trace. "ratio" is the scene's own
// work (the update's time less the traces' time) over the traces' time (the
// goal: at most 2); "update_ratio" is the whole update's time over the
// traces'.
#include "baselib/core/BLLogFile.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneObject.h"
#include "world/scene/ESceneUpdateServices.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "BenchClock.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kPersons = 2000;
constexpr int kVehicles = 500;

// No engine world, no profiling table, no camera: the update's own steps.
class QuietEngine : public ESceneEngineServices {
 public:
  void ApplyRendererSettings() override {}
  bool LoadWorld(const char*) override { return true; }
  void AddProfilingGroup(const char*) override {}
  void AddProfilingElement(int, const char*) override {}
  double GetTime() override { return 0.0; }
  float GetFrameTime() override { return 0.02f; }
  VCamera* CreateSceneCamera(const char*) override { return nullptr; }
};

// A trace with a little arithmetic of its own, hitting every third call.
class FakeTrace : public EScenePhysicsServices {
 public:
  bool TraceLine(const OstVector_cl& from, const OstVector_cl& to, const EActor*,
                 EScenePhysicsHit& hit) override {
    const OstVector_cl d = to - from;
    m_sum += std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (++m_calls % 3 != 0) return false;
    hit.actor = occluder;
    return true;
  }
  bool TestObjectCollision(const EScenePhysicsHit&) override { return true; }

  EActor* occluder = nullptr;
  double Sum() const { return m_sum; }

 private:
  unsigned m_calls = 0;
  double m_sum = 0.0;
};

class Unit : public ESceneObject {
 public:
  Unit(ActorType type, float x, float y) : ESceneObject(type) {
    ResetBounds();
    AddPointToBounds(x, y, 0.0f);
  }
  int GetVehicleType() const override { return 1; }
  int GetPersonRole() const override { return kRoleSquad; }
};

void BM_SceneUpdateOcclusion(benchmark::State& state) {
  // The scene's set-up reports the missing animation set and materials;
  // those lines stay out of the working folder.
  BLLogFile::PathSource logPaths = BLLogFile::SetPathSource(nullptr);
  QuietEngine engine;
  FakeTrace trace;
  ESceneEngineServices::Set(&engine);
  EScenePhysicsServices::Set(&trace);
  Unit wall(ACTOR_HOUSE, 0.0f, 0.0f);
  trace.occluder = &wall;
  {
    auto scene = std::make_unique<EScene>();
    scene->SetViewTraceFunction(
        [](const OstVector_cl&, const OstVector_cl&, OstVector_cl&) { return false; });
    std::vector<OstVector_cl> points;
    for (int i = 0; i < kPersons + kVehicles; ++i) {
      const float x = static_cast<float>((i * 37) % 4000) - 2000.0f;
      const float y = static_cast<float>((i * 91) % 4000) - 2000.0f;
      scene->AddActor(new Unit(i < kVehicles ? ACTOR_VEHICLE : ACTOR_PERSON, x, y), false);
      points.emplace_back(x, y, 0.0f);
    }
    const OstVector_cl camera(0.0f, 0.0f, 1800.0f);
    double updateTime = 0.0;
    double traceTime = 0.0;
    for (auto _ : state) {
      const Clock::time_point a = Clock::now();
      scene->Update();
      const Clock::time_point b = Clock::now();
      // Through the installed service, as the scene calls it.
      EScenePhysicsServices* physics = EScenePhysicsServices::Get();
      EScenePhysicsHit hit;
      for (const OstVector_cl& p : points) {
        const bool hitSomething = physics->TraceLine(camera, p, nullptr, hit);
        benchmark::DoNotOptimize(hitSomething);
      }
      const Clock::time_point c = Clock::now();
      updateTime += Seconds(a, b);
      traceTime += Seconds(b, c);
    }
    benchmark::DoNotOptimize(trace.Sum());
    if (traceTime > 0.0) {
      state.counters["ratio"] = (updateTime - traceTime) / traceTime;
      state.counters["update_ratio"] = updateTime / traceTime;
    }
  }
  EScenePhysicsServices::Set(nullptr);
  ESceneEngineServices::Set(nullptr);
  BLLogFile::SetPathSource(logPaths);
}
BENCHMARK(BM_SceneUpdateOcclusion)->Unit(benchmark::kMicrosecond);

}  // namespace
