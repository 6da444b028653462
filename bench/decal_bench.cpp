// One frame of the environment's laid things: 20 fire hoses with two bends
// (each Update lays the points and writes its five strips, 222 vertices)
// and 500 footprints fading (each Update writes its 4 vertices), beside a
// memcpy of as many 24-byte vertices into buffers of the same size (the
// reference). "ratio" is own time over reference time: what laying,
// facing the camera and fading cost over moving the bytes; "allocations" the
// heap allocations per frame of the updates (the goal: none).
#include "environment/decals/EFootprintTrail.h"
#include "environment/hose/EFireHose.h"
#include "baselib/core/BLLogFile.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectGameServices.h"
#include "world/scene/EScene.h"
#include "world/scene/EShaderCache.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "BenchAllocations.h"
#include "BenchClock.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kHoses = 20;
constexpr int kFootprints = 500;
constexpr float kFrameSec = 0.05f;
constexpr int kHoseVertices = 2 * (9 + 3 * 31 + 9);
constexpr int kVertexBytes = 24;

// The game clock the benchmark advances by one step a frame.
class DecalBenchClock : public EObjectGameServices {
 public:
  DecalBenchClock() { Set(this); }
  ~DecalBenchClock() override { Set(nullptr); }
  DecalBenchClock(const DecalBenchClock&) = delete;
  DecalBenchClock& operator=(const DecalBenchClock&) = delete;
  bool IsGameRunning() const override { return true; }
  float GetGameTime() const override { return time; }
  float time = 0.0f;
};

EGenericObject* AddBenchObject(EScene& scene, ActorType type, const OstVector_cl& at) {
  auto* object = new EGenericObject(type);
  scene.AddActor(object, false);
  object->SetPosition(at);
  return object;
}

void BM_HosesAndFootprints(benchmark::State& state) {
  BLLogFile::PathSource logPaths = BLLogFile::SetPathSource(nullptr);
  EShaderCache::GetInstance()->SetEffectFactory([](const char*, const char*, int) { return 1; });
  DecalBenchClock clock;
  {
    EScene scene;
    EScene::SetInstance(&scene);
    scene.GetGrid().SetTraceFunction([](const OstVector_cl& start, const OstVector_cl&,
                                        OstVector_cl& hit, OstVector_cl& normal) {
      hit = OstVector_cl(start.x, start.y, 0.01f * start.x);
      normal = OstVector_cl(0.0f, 0.0f, 1.0f);
      return true;
    });

    // Each hose from a hydrant along x, bent at the end of its section and
    // then led out along y until it bends a second time.
    std::vector<EFireHose*> hoses;
    for (int i = 0; i < kHoses; ++i) {
      const float y = static_cast<float>(i) * 1500.0f - 15000.0f;
      EGenericObject* hydrant =
          AddBenchObject(scene, ACTOR_OBJECT, OstVector_cl(-3000.0f, y, 0.0f));
      EGenericObject* person =
          AddBenchObject(scene, ACTOR_PERSON, OstVector_cl(-3000.0f + 511.0f, y, 0.0f));
      EFireHose* hose = EFireHose::Connect(person, hydrant);
      scene.RegisterFireHose(hose);
      hose->Update();
      hose->Update();
      const float bendX = hose->GetJoint(EFireHose::kBend1).x;
      for (float out : {400.0f, 700.0f, 900.0f}) {
        person->SetPosition(OstVector_cl(bendX + 10.0f, y + out, 0.0f));
        hose->Update();
      }
      hoses.push_back(hose);
    }

    std::vector<std::unique_ptr<EFootprintTrail>> prints;
    for (int i = 0; i < kFootprints; ++i) {
      auto print = std::make_unique<EFootprintTrail>();
      EFootprintTrail::Description step;
      step.start = OstVector_cl(static_cast<float>(i % 50) * 80.0f,
                                static_cast<float>(i / 50) * 80.0f, 0.0f);
      step.end = step.start + OstVector_cl(0.0f, 64.0f, 0.0f);
      step.halfWidth = 8.0f;
      step.texture = "footsteps.tga";
      step.lifetimeSec = 1e6f;
      step.firstHalf = (i & 1) != 0;
      print->Build(step);
      prints.push_back(std::move(print));
    }

    const size_t bytes =
        static_cast<size_t>(kHoses * kHoseVertices + kFootprints * 4) * kVertexBytes;
    std::vector<unsigned char> from(bytes, 7);
    std::vector<unsigned char> to(bytes, 0);
    double own = 0.0;
    double ref = 0.0;
    long frames = 0;
    int state2 = 0;
    for (EFireHose* hose : hoses) state2 += hose->GetState() == 2 ? 1 : 0;
    g_allocations = 0;
    for (auto _ : state) {
      clock.time += kFrameSec;
      const Clock::time_point t0 = Clock::now();
      g_counting = true;
      for (EFireHose* hose : hoses) hose->Update();
      for (const auto& print : prints) benchmark::DoNotOptimize(print->Update());
      g_counting = false;
      const Clock::time_point t1 = Clock::now();
      std::memcpy(to.data(), from.data(), bytes);
      benchmark::ClobberMemory();
      const Clock::time_point t2 = Clock::now();
      own += Seconds(t0, t1);
      ref += Seconds(t1, t2);
      ++frames;
      state.SetIterationTime(Seconds(t0, t1));
    }
    state.counters["ratio"] = ref > 0 ? own / ref : 0;
    state.counters["allocations"] = frames > 0 ? static_cast<double>(g_allocations) / frames : 0;
    state.counters["hoses_state2"] = state2;
    state.counters["frames"] = static_cast<double>(frames);
    prints.clear();
    scene.Clear();
    EScene::SetInstance(nullptr);
  }
  EShaderCache::DestroyInstance();
  BLLogFile::SetPathSource(logPaths);
}
BENCHMARK(BM_HosesAndFootprints)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
