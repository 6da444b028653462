// Fuzzes the TIFF reader (strips in either byte order; grey, palette, RGB and
// RGBA): loading, measuring and, for what loads, writing the result again.
// Nothing may read or write outside its buffers.
#include "ImageFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzImageFile("fuzz.tif", data, size,
                       [](Image_cl& image, IVFileOutStream* out) { image.SaveBMP(out); });
}
