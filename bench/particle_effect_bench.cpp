// Packing a running particle effect of 4 layers x 200 slots into its saved
// state and unpacking it into another effect (as save games store and load
// effects), beside a memcpy of the same number of bytes in the same
// iteration. Unpacking makes the layers anew, engine meshes included, so it
// weighs far more than the copy. "ratio" is pack and unpack over the memcpy,
// "pack_ratio" and "unpack_ratio" each half alone, "bytes" the block's size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "BenchClock.h"
#include "BenchEngine.h"
#include "baselib/math/BLRand.h"
#include "gfx/particles/ParticleEffect.h"
#include "gfx/particles/ParticleEffectTemplate.h"
#include "gfx/particles/ParticleLayer.h"
#include "gfx/particles/ParticleManager.h"
#include "ostra71/game/Ostra.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kLayers = 4;
constexpr int kSlots = 200;

struct Setup {
  Setup() {
    bench_engine::StartOnMemoryStreams();
    BLSrand(4711);
    ParticleEffectTemplate t;
    for (int i = 0; i < kLayers; ++i) {
      t.AddLayer();
      ParticleLayerDesc* d = t.GetLayerDescription(i);
      d->maxParticles = kSlots;
      d->birthrate = 400.0f;
      d->lifetime = 1.0f;
      d->rotation = static_cast<uint8_t>(i & 1);
    }
    effect = ParticleManager::GetInstance()->CreateEffectFromTemplate(&t);
    effect->SetPosition(OstVector_cl(100.0f, 200.0f, 0.0f));
    // Half a second of frames: the slots hold particles of every age.
    for (int frame = 0; frame < 10; ++frame) {
      for (int i = 0; i < kLayers; ++i) effect->GetLayer(i)->Update(0.05f);
    }
    target = ParticleManager::GetInstance()->CreateEffectFromTemplate(&t);
    if (effect->GetDrawnCount() == 0) {
      std::fprintf(stderr, "particle_effect_bench: the effect drew no particle\n");
      std::exit(1);
    }
  }
  // The effects go before the engine's own state does at exit.
  ~Setup() { ParticleManager::DestroyInstance(); }
  ParticleEffect* effect;
  ParticleEffect* target;
};

Setup& GetSetup() {
  static Setup setup;
  return setup;
}

void BM_PackUnpackEffect(benchmark::State& state) {
  Setup& s = GetSetup();
  const size_t size = s.effect->PackedSize();
  std::vector<unsigned char> packed(size), copy(size);
  double packSeconds = 0, unpackSeconds = 0, copySeconds = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    const size_t written = s.effect->Pack(packed.data(), packed.size());
    const Clock::time_point t1 = Clock::now();
    const size_t read = s.target->Unpack(packed.data(), packed.size());
    const Clock::time_point t2 = Clock::now();
    std::memcpy(copy.data(), packed.data(), size);
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
    const Clock::time_point t3 = Clock::now();
    if (written != size || read != size) state.SkipWithError("the state did not round-trip");
    packSeconds += Seconds(t0, t1);
    unpackSeconds += Seconds(t1, t2);
    copySeconds += Seconds(t2, t3);
    state.SetIterationTime(Seconds(t0, t2));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
  state.counters["bytes"] = static_cast<double>(size);
  state.counters["ratio"] = copySeconds > 0 ? (packSeconds + unpackSeconds) / copySeconds : 0;
  state.counters["pack_ratio"] = copySeconds > 0 ? packSeconds / copySeconds : 0;
  state.counters["unpack_ratio"] = copySeconds > 0 ? unpackSeconds / copySeconds : 0;
}
BENCHMARK(BM_PackUnpackEffect)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
