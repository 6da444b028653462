// Reader of BMP files (type 3): 24-bit and 8-bit, uncompressed or RLE8; the
// writer is Image_cl::SaveBMP.
#pragma once

#include "ostbase71/graphics/image/ImageReader_cl.h"

class OSTBASE_API BMPReader_cl : public ImageReader_cl {
 public:
  long Load(IVFileInStream* stream, Image_cl* image) override;
  long LoadHeader(IVFileInStream* stream, long* width, long* height, long* bitsPerPixel) override;
};
