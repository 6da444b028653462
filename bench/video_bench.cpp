// A video texture's Update on a handed-over 512 x 512 frame (the copy into
// the colour map, rows flipped and each pixel's bytes reversed, and the
// upload into the engine's texture) beside a plain memcpy of the same
// 786432 bytes, the reference for what moving a frame costs at all.
//
// BM_VideoTextureUpdate times Update alone (the frame is handed over
// outside the timed part) and reports "ratio", its time over the memcpy's
// in the same iterations; BM_FrameMemcpy is the memcpy on its own. Both run
// on the engine core's headless back end, with the texture in an in-memory
// stream manager.
#include "gfx/video/VVideoTexture.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/texture/OstTextureManager.h"
#include "ostra71/texture/OstTextureObject.h"
#include "video/VTextureRenderer.h"

#include "ostbase71_test/ImageTestStreams.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "BenchClock.h"

namespace {

constexpr int kSize = 512;
constexpr const char* kTexture = "bench_video.dds";

using bench_clock::Clock;
using bench_clock::Seconds;

// An uncompressed 24-bit DDS of kSize x kSize black pixels.
image_test::Bytes Dds() {
  const size_t pitch = static_cast<size_t>(kSize) * 3;
  image_test::Bytes b(128 + pitch * kSize, 0);
  b[0] = 'D', b[1] = 'D', b[2] = 'S', b[3] = ' ';
  image_test::Put32(b, 4, 124);
  image_test::Put32(b, 8, 0x100F);
  image_test::Put32(b, 12, kSize);
  image_test::Put32(b, 16, kSize);
  image_test::Put32(b, 20, static_cast<unsigned>(pitch));
  image_test::Put32(b, 76, 32);
  image_test::Put32(b, 80, 0x40);
  image_test::Put32(b, 88, 24);
  image_test::Put32(b, 92, 0xFF0000);
  image_test::Put32(b, 96, 0xFF00);
  image_test::Put32(b, 100, 0xFF);
  image_test::Put32(b, 108, 0x1000);
  return b;
}

std::vector<uint8_t> Frame() {
  std::vector<uint8_t> f(static_cast<size_t>(VTextureRenderer::PitchOf(kSize)) * kSize);
  for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<uint8_t>(i * 7);
  return f;
}

void Fail(const char* what) {
  std::fprintf(stderr, "video_bench: %s\n", what);
  std::exit(1);
}

void BM_VideoTextureUpdate(benchmark::State& state) {
  image_test::ScopedMemoryManager files;
  files->files[kTexture] = Dds();
  if (!Ostra::Init(nullptr)) Fail("the engine did not start");
  OstTextureObject_cl* target = Ostra::TextureManager.LoadTexture(kTexture);
  if (target == nullptr) Fail("the texture did not load");
  {
    const std::vector<uint8_t> frame = Frame();
    std::vector<uint8_t> copy(frame.size());
    VVideoTexture texture;
    VTextureRenderer* renderer = new VTextureRenderer(kSize, kSize);
    if (!texture.InitializeWithRenderer(renderer, kTexture, false)) Fail("no video texture");
    double ownSeconds = 0, refSeconds = 0;
    for (auto _ : state) {
      renderer->Deliver(frame.data());
      Clock::time_point t0 = Clock::now();
      const bool ok = texture.Update();
      const double own = Seconds(t0, Clock::now());
      if (!ok || renderer->PendingFrame() != nullptr) Fail("the update copied nothing");
      t0 = Clock::now();
      std::memcpy(copy.data(), frame.data(), frame.size());
      benchmark::DoNotOptimize(copy.data());
      benchmark::ClobberMemory();
      refSeconds += Seconds(t0, Clock::now());
      ownSeconds += own;
      state.SetIterationTime(own);
    }
    state.SetBytesProcessed(static_cast<int64_t>(frame.size()) * state.iterations());
    state.counters["ratio"] = refSeconds > 0 ? ownSeconds / refSeconds : 0;
  }
  target->Release();
  Ostra::DeInit();
}
BENCHMARK(BM_VideoTextureUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_FrameMemcpy(benchmark::State& state) {
  const std::vector<uint8_t> frame = Frame();
  std::vector<uint8_t> copy(frame.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), frame.data(), frame.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(frame.size()) * state.iterations());
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
