// Reader of TIFF files (type 6, extensions "TIF" and "TIFF"): the first image
// of an uncompressed file stored in strips, little-endian ("II") or big-endian
// ("MM"). Grey and palette images of 8 or 4 bits and RGB or RGBA images of 8
// bits per sample (pixel-interleaved) give one colour map, RGBA one opacity map
// as well; GenMipMaps is set. Tiles, planar data and further images in the
// file are not read.
#pragma once

#include "ostbase71/graphics/image/ImageReader_cl.h"

class OSTBASE_API TIFFReader_cl : public ImageReader_cl {
 public:
  long Load(IVFileInStream* stream, Image_cl* image) override;
  // Bits per pixel = bits per sample x samples per pixel (RGB: 8 x samples).
  long LoadHeader(IVFileInStream* stream, long* width, long* height, long* bitsPerPixel) override;
};
