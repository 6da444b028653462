// Opens arbitrary bytes as an Ogg Vorbis file and decodes all of it through
// the decoder's in-memory reader: vorbisfile's reads and seeks must stay
// inside the copy, and a damaged page ends the stream with an error, never
// a crash. A file that opens is also reset, sought and decoded again.
#include "LocalFuzzFile.h"
#include "QuietConsole.h"
#include "audio/decoders/ADecoderOGG.h"
#include "baselib/core/BLLogFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Bytes decoded per input at most: a tiny file may describe a long silence.
constexpr long kDecodeLimit = 1 << 22;

long DecodeAll(ADecoderOGG& decoder) {
  std::vector<uint8_t> pcm(ADecoderOGG::kMaxRead * 2);
  long total = 0;
  for (int n;
       total < kDecodeLimit && (n = decoder.Read(static_cast<int>(pcm.size()), pcm.data())) > 0;) {
    if (n > static_cast<int>(pcm.size())) std::abort();
    total += n;
  }
  return total;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  static fuzz_files::QuietConsole* console = new fuzz_files::QuietConsole();
  BLSetConsole(console);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::LocalFuzzFile input("tarvex_audio_ogg_fuzz", "in.ogg");
  input.Write(data, size);
  ADecoderOGG decoder(0);
  if (!decoder.StreamOpen(BLString(input.Url()))) return 0;
  if (decoder.GetBitsPerSample() != 16 || decoder.GetSize() != 0) std::abort();
  DecodeAll(decoder);
  decoder.StreamReset();
  decoder.SetTime(decoder.GetDuration() / 2.0f);
  float seconds = 0.0f;
  decoder.GetTime(&seconds);
  DecodeAll(decoder);
  return 0;
}
