// Opens arbitrary bytes as a video the way a video texture does: through
// the game's file system and the decoder's own I/O context over it, with
// only the MPEG-1/2 program and elementary stream demuxers and the MPEG-1/2
// video decoders allowed, then decodes at most a few frames and converts
// them into the staging buffer on the calling thread. Nothing may read past
// its buffers, leak, or allocate without bound from a damaged header.
#include "LocalFuzzFile.h"
#include "baselib/core/BLLogFile.h"
#include "video/VTextureRenderer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr int kMaxFrames = 4;

}  // namespace

// The log file has no path: lines logged about an input would otherwise pile
// up in the folder the fuzzer runs in.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::LocalFuzzFile input("tarvex_video_fuzz", "in.mpg");
  input.Write(data, size);
  VTextureRenderer::OpenError error;
  std::unique_ptr<VTextureRenderer> renderer = VTextureRenderer::Open(input.Url(), error);
  if (!renderer) return 0;
  fuzz_files::Check(renderer->GetWidth() > 0 && renderer->GetHeight() > 0);
  fuzz_files::Check(renderer->GetPitch() % 4 == 0 &&
                    renderer->GetPitch() >= renderer->GetWidth() * 3);
  renderer->DecodeFrames(kMaxFrames);
  return 0;
}
