// Reader of JPEG files (type 8, extensions "JPG" and "JPEG") through libjpeg;
// the writer is Image_cl::SaveJPEG. Pixels cross the library in the engine's
// blue-first order. Library errors come back as image error codes: -20001
// for the library's out-of-memory error, -20105 for every other one.
#pragma once

#include "ostbase71/graphics/image/ImageReader_cl.h"

class OSTBASE_API JPEGReader_cl : public ImageReader_cl {
 public:
  // Grey JPEG files are refused (-20105): the image class has no grey colour
  // maps and the engine never converted them.
  long Load(IVFileInStream* stream, Image_cl* image) override;
  // Gives 8 bits per pixel for one component, else 24.
  long LoadHeader(IVFileInStream* stream, long* width, long* height, long* bitsPerPixel) override;
};
