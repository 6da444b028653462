// Fuzzes the TGA reader (colour-mapped, true-colour, grey; run-length): loading, measuring and, for
// what loads, writing the result again. Nothing may read or write outside its buffers.
#include "ImageFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzImageFile("fuzz.tga", data, size,
                       [](Image_cl& image, IVFileOutStream* out) { image.SaveBMP(out); });
}
