// Reader of PCX files (type 4): 8 bits per plane, run-length encoded, with a
// 256-colour palette, grey, or three colour planes.
#pragma once

#include "ostbase71/graphics/image/ImageReader_cl.h"

class OSTBASE_API PCXReader_cl : public ImageReader_cl {
 public:
  long Load(IVFileInStream* stream, Image_cl* image) override;
  long LoadHeader(IVFileInStream* stream, long* width, long* height, long* bitsPerPixel) override;
};
