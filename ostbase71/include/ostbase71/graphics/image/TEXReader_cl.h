// Reader of the engine's TEX texture files (type 1, extension "TEX"); the
// writer is Image_cl::SaveTEX and Image_cl::SaveSplittedTEX.
#pragma once

#include "ostbase71/graphics/image/ImageReader_cl.h"

class OSTBASE_API TEXReader_cl : public ImageReader_cl {
 public:
  long Load(IVFileInStream* stream, Image_cl* image) override;
  long LoadHeader(IVFileInStream* stream, long* width, long* height, long* bitsPerPixel) override;
};
