// Reader of DEM height maps (type 13, extension "DEM"): text files in the
// USGS Digital Elevation Model layout (record A describing the grid, one
// record B per image column, record C). The reader opens the disk file that
// the stream names (IVFileInStream::GetFileName) instead of reading the
// stream, so DEM files load only from disk paths; streams that name no disk
// file fail with -20102. It gives one 16-bit height map spread over 0 to
// 65535 by the header's maximum elevation. Image_cl::SaveDEM writes the
// files.
#pragma once

#include "ostbase71/graphics/image/ImageReader_cl.h"

class OSTBASE_API DEMReader_cl : public ImageReader_cl {
 public:
  // Appends one height map (depth 2, converted to the image's height depth).
  long Load(IVFileInStream* stream, Image_cl* image) override;
  // Reads the whole file; 16 bits per pixel.
  long LoadHeader(IVFileInStream* stream, long* width, long* height, long* bitsPerPixel) override;
};
