// Reader of TGA files (type 5): colour-mapped, true-colour and grey, plain or
// run-length encoded; 32-bit files give an opacity map as well.
#pragma once

#include "ostbase71/graphics/image/ImageReader_cl.h"

class OSTBASE_API TGAReader_cl : public ImageReader_cl {
 public:
  long Load(IVFileInStream* stream, Image_cl* image) override;
  long LoadHeader(IVFileInStream* stream, long* width, long* height, long* bitsPerPixel) override;
};
