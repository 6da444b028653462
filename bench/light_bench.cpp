// One frame of 2,000 lights (lamps with a billboard lightmap and a corona,
// switched on at night) on the headless engine: ELightSource::Update for
// each, of which a tenth stand in view and were drawn in the last frame and
// the rest stand behind the camera, beside a plain loop over the same lights
// that only asks whether each one's meshes were drawn (the reference: what
// an invisible light costs at the least). "ratio" is the updates' time over
// the loop's, "rebuilds" the mesh rewrites per frame (two per drawn light:
// its billboard quad and its corona), "allocations" the heap allocations per
// frame of the updates (the goal is none). The render between frames is not
// timed.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchAllocations.h"
#include "BenchClock.h"
#include "BenchEngine.h"
#include "environment/lights/ELightSource.h"
#include "environment/sky/ESun.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "world/prototypes/EFireChildInfo.h"
#include "world/scene/EScene.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kLights = 2000;
constexpr int kDrawnEvery = 10;

struct LightBenchSetup {
  LightBenchSetup() {
    bench_engine::StartOnMemoryStreams();
    scene = std::make_unique<EScene>();
    EScene::SetInstance(scene.get());
    sun = std::make_unique<ESun>();
    scene->SetTime(22, 0, 0);
    sun->SetDayTime(22, 0, 0);
    desc.lightVis = 1;
    // The camera at the origin looks along +x: every tenth light stands
    // ahead of it, the others behind it.
    Ostra::Camera.Set(OstMatrix3x3_cl(), OstVector_cl());
    for (int i = 0; i < kLights; ++i) {
      auto light = std::make_unique<ELightSource>(desc);
      const float side = static_cast<float>(i % 40 - 20) * 60.0f;
      const float ahead = i % kDrawnEvery == 0 ? 3000.0f : -3000.0f;
      light->SetPosition(OstVector_cl(ahead, side, static_cast<float>(i / 40) * 10.0f));
      lights.push_back(std::move(light));
    }
  }

  // Whether the light's meshes were drawn in the last frame: the test every
  // update starts with.
  static bool Drawn(const ELightSource& light) {
    const OstMeshBufferObject_cl* lightmap = light.GetLightmapMesh().GetObject(0);
    const OstMeshBufferObject_cl* corona = light.GetCoronaMesh().GetObject(0);
    return (lightmap != nullptr && lightmap->WasVisibleLastFrame()) ||
           (corona != nullptr && corona->WasVisibleLastFrame());
  }
  long Changes() const {
    long changes = 0;
    for (const auto& light : lights) {
      changes += light->GetLightmapMesh().GetBuffer()->GetChangeCount();
      changes += light->GetCoronaMesh().GetBuffer()->GetChangeCount();
    }
    return changes;
  }

  ELightInfo desc;
  std::unique_ptr<EScene> scene;
  std::unique_ptr<ESun> sun;
  std::vector<std::unique_ptr<ELightSource>> lights;
};

void BM_LightsUpdate(benchmark::State& state) {
  static LightBenchSetup* setup = new LightBenchSetup();
  // A few frames switch the lights on and let the drawn ones be seen.
  for (int frame = 0; frame < 3; ++frame) {
    for (const auto& light : setup->lights) light->Update();
    Ostra::RenderScene();
  }
  double own = 0;
  double ref = 0;
  long frames = 0;
  long drawn = 0;
  long rebuilds = 0;
  long allocations = 0;
  for (auto _ : state) {
    const long before = setup->Changes();
    g_allocations = 0;
    g_counting = true;
    const Clock::time_point t0 = Clock::now();
    for (const auto& light : setup->lights) light->Update();
    const Clock::time_point t1 = Clock::now();
    g_counting = false;
    long seen = 0;
    for (const auto& light : setup->lights) seen += LightBenchSetup::Drawn(*light) ? 1 : 0;
    benchmark::DoNotOptimize(seen);
    const Clock::time_point t2 = Clock::now();
    allocations += g_allocations;
    rebuilds += setup->Changes() - before;
    drawn += seen;
    own += Seconds(t0, t1);
    ref += Seconds(t1, t2);
    ++frames;
    state.SetIterationTime(Seconds(t0, t1));
    Ostra::RenderScene();
  }
  const double n = frames > 0 ? static_cast<double>(frames) : 1.0;
  state.counters["ratio"] = ref > 0 ? own / ref : 0;
  state.counters["own_us_per_frame"] = own * 1e6 / n;
  state.counters["ref_us_per_frame"] = ref * 1e6 / n;
  state.counters["drawn"] = static_cast<double>(drawn) / n;
  state.counters["rebuilds"] = static_cast<double>(rebuilds) / n;
  state.counters["allocations"] = static_cast<double>(allocations) / n;
}
BENCHMARK(BM_LightsUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
