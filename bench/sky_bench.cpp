// One frame of the weather at full intensity: the fog, storm, rain and
// flash updates (the rain's 1,000 drops moved and its 3,000 vertices
// rewritten, the screen layers' 8 + 8 + 4 vertices), beside a memcpy of as
// many vertex bytes into a plain array in the same iteration (the
// reference). "ratio" is the updates' time over the copy's, "allocations"
// the heap allocations per frame of the updates (the goal is none), "bytes"
// the vertex bytes a frame writes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "BenchAllocations.h"
#include "BenchClock.h"
#include "BenchEngine.h"
#include "baselib/math/BLRand.h"
#include "environment/weather/EWeather.h"
#include "gfx/particles/ParticleManager.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/game/Ostra.h"
#include "world/scene/ESceneUpdateServices.h"
#include "world/scene/EShaderCache.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr float kFrameSec = 1.0f / 60.0f;
constexpr size_t kFrameVertices = ERain::kVertices + 8 + 8 + 4;

uint32_t g_benchTicks = 0;
uint32_t BenchTicks() {
  return g_benchTicks;
}

// Frames of a sixtieth of a second.
class BenchFrameClock : public ESceneEngineServices {
 public:
  float GetFrameTime() override { return kFrameSec; }
};

struct Setup {
  Setup() {
    bench_engine::StartOnMemoryStreams();
    BLSrand(4711);
    ESceneEngineServices::Set(&frames);
    EWeather::SetTickSource(&BenchTicks);
    weather = new EWeather;
    weather->rain.SetIntensity(1.0f);
    weather->fog.SetIntensity(1.0f);
    weather->storm.SetIntensity(1.0f);
    weather->storm.SetSpeed(0.5f);
    weather->flash.SetIntensity(1.0f);
    Ostra::Camera.Set(OstMatrix3x3_cl(), OstVector_cl(100.0f, 200.0f, 1800.0f));
  }
  // The weather goes before the engine's own state does at exit.
  ~Setup() {
    delete weather;
    ParticleManager::DestroyInstance();
    EShaderCache::DestroyInstance();
    ESceneEngineServices::Set(nullptr);
  }
  BenchFrameClock frames;
  EWeather* weather = nullptr;
};

Setup& GetSetup() {
  static Setup setup;
  return setup;
}

void BM_WeatherFrame(benchmark::State& state) {
  Setup& s = GetSetup();
  std::vector<EWeatherVertex> source(kFrameVertices);
  std::vector<EWeatherVertex> copy(kFrameVertices);
  double own = 0;
  double ref = 0;
  long frames = 0;
  long allocations = 0;
  for (auto _ : state) {
    g_benchTicks += 16;
    g_allocations = 0;
    g_counting = true;
    const Clock::time_point t0 = Clock::now();
    s.weather->fog.Update();
    s.weather->storm.Update();
    s.weather->rain.Update();
    s.weather->flash.Update();
    const Clock::time_point t1 = Clock::now();
    g_counting = false;
    allocations += g_allocations;
    std::memcpy(copy.data(), source.data(), kFrameVertices * sizeof(EWeatherVertex));
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
    const Clock::time_point t2 = Clock::now();
    own += Seconds(t0, t1);
    ref += Seconds(t1, t2);
    ++frames;
    state.SetIterationTime(Seconds(t0, t1));
  }
  state.counters["ratio"] = ref > 0 ? own / ref : 0;
  state.counters["allocations"] = frames > 0 ? static_cast<double>(allocations) / frames : 0;
  state.counters["bytes"] = static_cast<double>(kFrameVertices * sizeof(EWeatherVertex));
}
BENCHMARK(BM_WeatherFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
