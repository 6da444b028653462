// Reader of PNG files (type 12) through libpng; there is no PNG writer. The
// result is one 8-bit colour map (blue, green, red) and, for files with an
// alpha channel, an opacity map. Library errors give -20105.
#pragma once

#include "ostbase71/graphics/image/ImageReader_cl.h"

class OSTBASE_API PNGReader_cl : public ImageReader_cl {
 public:
  ~PNGReader_cl() override;
  long Load(IVFileInStream* stream, Image_cl* image) override;
  // Gives bit depth x channels (1 grey, 3 colour or palette, 2 grey with
  // alpha, 4 colour with alpha).
  long LoadHeader(IVFileInStream* stream, long* width, long* height, long* bitsPerPixel) override;

 private:
  void FreeRows();

  // The row pointers the library decodes through, and the block of rows when
  // they are not the colour map's own; freed when the reader is destroyed.
  unsigned char** m_ppRows = nullptr;
  unsigned char* m_pRowBlock = nullptr;
};
