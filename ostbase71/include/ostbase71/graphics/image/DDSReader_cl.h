// Reader of DDS files (type 14). Loading decodes nothing: the pixel data of
// every face (or volume slice) and mip level are read into one block, and the
// image is left in the raw load state, from which the engine core can upload
// the levels as they are (Image_cl::GetRawMapData). UnpackRawMaps decodes the
// top level of each face into a colour map and, for formats with alpha, an
// opacity map.
#pragma once

#include "ostbase71/graphics/image/ImageReader_cl.h"

class OSTBASE_API DDSReader_cl : public ImageReader_cl {
 public:
  long Load(IVFileInStream* stream, Image_cl* image) override;
  // Gives 32 bits per pixel for every DDS file.
  long LoadHeader(IVFileInStream* stream, long* width, long* height, long* bitsPerPixel) override;
  long UnpackRawMaps(Image_cl* image) override;

  // Decodes one 4 x 4 block of format 5 (DXT1, 8 bytes), 7 (DXT3, 16 bytes)
  // or 8 (DXT5, 16 bytes) into 16 pixels of blue, green, red, alpha, pixel k
  // at row k / 4, column k % 4.
  static void DecodeBlock(RawExternalFormal_e format, const unsigned char* block,
                          unsigned char out[16][4]);
};
