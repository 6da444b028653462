// Fuzzes the BMP reader (8/24-bit, RLE8): loading, measuring and, for what loads, writing
// the result again. Nothing may read or write outside its buffers.
#include "ImageFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzImageFile("fuzz.bmp", data, size,
                       [](Image_cl& image, IVFileOutStream* out) { image.SaveBMP(out); });
}
