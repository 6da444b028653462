// Fuzzes the DDS reader and the raw-map decoding: loading, measuring and, for what loads, writing
// the result again. Nothing may read or write outside its buffers.
#include "graphics/image/Image_cl.h"

#include "../ostbase71/tests/support/ImageTestStreams.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  image_test::Bytes bytes(data, data + size);
  auto* in = new image_test::MemoryInStream("fuzz.dds", bytes);
  long w = 0, h = 0, bits = 0;
  Image_cl::LoadDimensions(&w, &h, &bits, in);
  in->SetPos(0, 0);
  Image_cl image;
  if (image.Load(in) == 0) {
    auto* out = new image_test::MemoryOutStream(nullptr, "out");
    image.SaveBMP(out);
    out->Close();
  }
  in->Close();
  return 0;
}
