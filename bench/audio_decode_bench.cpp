// Decoding a 10-second mono Ogg Vorbis file whole: through ADecoderOGG (the
// file read into memory through the game's file system, then its in-memory
// reader under vorbisfile, 4096 bytes per call) beside libvorbisfile alone
// as the reference (a bare ov_read loop over the same bytes with a plain
// memory reader), in the same run. The "ratio" counter of the decoder's run
// is its mean time per file over the reference's.
#include "AudioBenchOgg.h"
#include "audio/decoders/ADecoderOGG.h"
#include "baselib/console/BLConsole.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using audio_bench::kFrames;
using audio_bench::OggUrl;

// The reference's mean seconds per file.
double g_referenceSeconds = 0.0;

void BM_DecodeWithVorbisfileAlone(benchmark::State& state) {
  g_referenceSeconds = audio_bench::RunReference(state);
}
BENCHMARK(BM_DecodeWithVorbisfileAlone)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DecodeThroughTheOggDecoder(benchmark::State& state) {
  BLString url(OggUrl().c_str());
  std::vector<char> pcm(4096);
  double sum = 0.0;
  int64_t runs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ADecoderOGG decoder(1);
    if (!decoder.StreamOpen(url)) {
      state.SkipWithError("the decoder cannot open the file");
      return;
    }
    long total = 0;
    for (int n; (n = decoder.Read(4096, pcm.data())) > 0;) total += n;
    decoder.StreamClose();
    benchmark::DoNotOptimize(total);
    if (total != kFrames * 2) state.SkipWithError("the decoder lost samples");
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    sum += seconds;
    ++runs;
  }
  if (g_referenceSeconds > 0.0 && runs > 0)
    state.counters["ratio"] = sum / static_cast<double>(runs) / g_referenceSeconds;
}
BENCHMARK(BM_DecodeThroughTheOggDecoder)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
