// Opens arbitrary bytes as a WAVE file and decodes all of it: the header,
// the data chunk search and every read must stay inside the file, and a
// declared size is never allocated from. Files of a modest declared size
// are also made into samples on a loopback output, so odd formats and
// sizes reach the output's buffers.
#include "LocalFuzzFile.h"
#include "QuietConsole.h"
#include "audio/decoders/ADecoderWAV.h"
#include "audio/mixer/AMixer.h"
#include "audio/samples/AManager.h"
#include "audio/samples/ASample.h"
#include "baselib/core/BLLogFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kSampleLimitBytes = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  static fuzz_files::QuietConsole* console = new fuzz_files::QuietConsole();
  BLSetConsole(console);
  platform::SoundOutput output;
  output.loopback = true;
  AMixer::SetOutput(output);
  if (!AMixer::GetInstance()->Initialize()) std::abort();
  AManager::GetInstance()->Initialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::LocalFuzzFile input("tarvex_audio_wav_fuzz", "in.wav");
  input.Write(data, size);
  ADecoderWAV decoder(0);
  if (!decoder.StreamOpen(BLString(input.Url()))) {
    if (decoder.GetSize() != -1 || decoder.GetChannels() != 0) std::abort();
    return 0;
  }
  if (decoder.GetSize() <= 0 || decoder.GetChannels() <= 0 || decoder.GetBitsPerSample() <= 0 ||
      decoder.GetBitsPerSample() % 8 != 0 || decoder.GetSamplesPerSecond() <= 0)
    std::abort();
  std::vector<uint8_t> pcm(4096);
  long total = 0;
  for (int n; (n = decoder.Read(static_cast<int>(pcm.size()), pcm.data())) > 0;) {
    if (n > static_cast<int>(pcm.size())) std::abort();
    total += n;
  }
  if (total > static_cast<long>(size)) std::abort();
  if (decoder.StreamReset() != 0) std::abort();
  const int declared = decoder.GetSize();
  decoder.StreamClose();
  if (declared <= kSampleLimitBytes) {
    for (const int flags : {int{ASC_VOLUME}, ASC_3D | ASC_VOLUME}) {
      ASample* sample = AManager::GetInstance()->CreateSample(BLString(input.Url()), flags);
      if (sample != nullptr) sample->Play(false);
      AManager::GetInstance()->ReleaseSample(sample);
    }
  }
  return 0;
}
