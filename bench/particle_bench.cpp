// Particle layers: 200 layers of 50 slots (the default layer: continuous,
// lifetimes of 1 to 3 s, 100 births a second) updated and built for 1000
// frames of 1/60 s on the headless engine, beside a plain memcpy of the
// vertex bytes those frames write (4 vertices of 24 bytes per drawn
// particle) as the reference for what moving the quads costs at all.
//
// The row reports ns_per_particle (one particle's update and quad, over
// every slot of every frame), memcpy_ns_per_particle (the same bytes copied
// per particle) and "ratio", the layers' time over the memcpy's, both timed
// in the same iterations. Culling is off, so every frame builds every quad
// (headless, nothing renders, and a layer culled out of view builds none).
#include "baselib/math/BLRand.h"
#include "gfx/particles/ParticleLayer.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "BenchClock.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kLayers = 200;
constexpr int kSlots = 50;
constexpr int kFrames = 1000;
constexpr float kFrameSec = 1.0f / 60.0f;

using bench_clock::Clock;
using bench_clock::Seconds;

uint64_t g_nowNs = 1'000'000'000ull;
uint64_t FakeClock() {
  return g_nowNs;
}

class Engine {
 public:
  Engine() {
    Ostra::Timer.SetClock(&FakeClock);
    if (!Ostra::Init(nullptr)) {
      std::fprintf(stderr, "particle_bench: the engine did not start\n");
      std::exit(1);
    }
  }
  ~Engine() {
    Ostra::DeInit();
    Ostra::Timer.SetClock(nullptr);
  }
};

std::vector<std::unique_ptr<ParticleLayer>> MakeLayers() {
  BLSrand(1);
  ParticleLayerDesc desc;
  desc.maxParticles = kSlots;
  std::vector<std::unique_ptr<ParticleLayer>> layers;
  for (int i = 0; i < kLayers; ++i) {
    auto layer = std::make_unique<ParticleLayer>();
    layer->Init(desc);
    layer->SetVisibilityCulling(false);
    layer->SetPosition(OstVector_cl(static_cast<float>(i) * 100.0f, 0, 0));
    layers.push_back(std::move(layer));
  }
  // Run them in, so that the timed frames see full layers.
  for (int f = 0; f < 60; ++f) {
    for (auto& layer : layers) layer->Update(kFrameSec);
  }
  return layers;
}

void BM_ParticleLayersUpdateAndBuild(benchmark::State& state) {
  Engine engine;
  std::vector<std::unique_ptr<ParticleLayer>> layers = MakeLayers();
  const size_t layerBytes =
      static_cast<size_t>(kSlots) * ParticleLayer::kVerticesPerSlot * ParticleLayer::kVertexStride;
  std::vector<uint8_t> source(layerBytes, 0x5A), target(layerBytes * kLayers);
  double ownSeconds = 0, refSeconds = 0;
  uint64_t drawnParticles = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    uint64_t drawn = 0;
    for (int f = 0; f < kFrames; ++f) {
      for (auto& layer : layers) {
        layer->Update(kFrameSec);
        drawn += static_cast<uint64_t>(layer->GetMeshBuffer()->GetPrimitiveCount() / 2);
      }
    }
    const double own = Seconds(t0, Clock::now());

    // The reference: the bytes of the quads these frames drew, copied.
    const size_t bytesPerFrameAvg = static_cast<size_t>(drawn * ParticleLayer::kVerticesPerSlot *
                                                        ParticleLayer::kVertexStride / kFrames);
    const size_t perLayer = bytesPerFrameAvg / kLayers;
    const auto r0 = Clock::now();
    for (int f = 0; f < kFrames; ++f) {
      for (int l = 0; l < kLayers; ++l) {
        std::memcpy(target.data() + static_cast<size_t>(l) * layerBytes, source.data(), perLayer);
      }
      benchmark::DoNotOptimize(target.data());
      benchmark::ClobberMemory();
    }
    const double ref = Seconds(r0, Clock::now());

    ownSeconds += own;
    refSeconds += ref;
    drawnParticles += drawn;
    state.SetIterationTime(own);
  }
  const double slotFrames = static_cast<double>(state.iterations()) * kFrames * kLayers * kSlots;
  state.counters["ns_per_particle"] = ownSeconds * 1e9 / slotFrames;
  state.counters["memcpy_ns_per_particle"] = refSeconds * 1e9 / slotFrames;
  state.counters["ratio"] = refSeconds > 0 ? ownSeconds / refSeconds : 0;
  state.counters["drawn_share"] = static_cast<double>(drawnParticles) / slotFrames;
  if (drawnParticles == 0) state.SkipWithError("the layers drew no particle");
}
BENCHMARK(BM_ParticleLayersUpdateAndBuild)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
