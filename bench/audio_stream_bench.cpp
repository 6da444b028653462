// Refilling a stream from a 10-second mono Ogg Vorbis file: every chunk of
// the file written through AStream::HandleNotification into its streaming
// buffer on a loopback output (the decoder's reads, the locked region's
// copies and the cursor checks), beside libvorbisfile alone as the reference
// (a bare ov_read loop over the same bytes), in the same run. The "ratio"
// counter of the stream's run is its mean time per file over the
// reference's.
#include "AudioBenchOgg.h"
#include "audio/mixer/AMixer.h"
#include "audio/samples/AManager.h"
#include "audio/samples/ASample.h"
#include "audio/streams/AStream.h"
#include "baselib/console/BLConsole.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using audio_bench::kFrames;
using audio_bench::OggUrl;

double g_referenceSeconds = 0.0;

void BM_DecodeWithVorbisfileAlone(benchmark::State& state) {
  g_referenceSeconds = audio_bench::RunReference(state);
}
BENCHMARK(BM_DecodeWithVorbisfileAlone)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RefillAStream(benchmark::State& state) {
  platform::SoundOutput output;
  output.loopback = true;
  AMixer::SetOutput(output);
  if (!AMixer::GetInstance()->Initialize()) {
    state.SkipWithError("no loopback output");
    return;
  }
  AManager* manager = AManager::GetInstance();
  manager->Initialize();
  AStream* stream = manager->CreateStream(BLString(OggUrl().c_str()), ASC_VOLUME);
  if (stream == nullptr) {
    state.SkipWithError("the stream cannot open the file");
    return;
  }
  // Each refill of a stream that is not playing writes one chunk; one more
  // than the file holds finds its end.
  const int refills = kFrames * 2 / stream->GetChunkSize() + 2;
  double sum = 0.0;
  int64_t runs = 0;
  for (auto _ : state) {
    stream->Stop();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < refills; ++i) {
      if (!stream->HandleNotification()) {
        state.SkipWithError("a refill failed");
        return;
      }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    sum += seconds;
    ++runs;
  }
  manager->ReleaseStream(stream);
  manager->Shutdown();
  AMixer::GetInstance()->Release();
  if (g_referenceSeconds > 0.0 && runs > 0)
    state.counters["ratio"] = sum / static_cast<double>(runs) / g_referenceSeconds;
}
BENCHMARK(BM_RefillAStream)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
