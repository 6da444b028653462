// ImageReader_cl: the interface of the file readers. A reader object lives for
// one call: it is created, used once and destroyed, and frees its own work
// buffers in its destructor. Readers treat every file as hostile: counts and
// sizes are checked against the bytes the stream holds before anything is
// allocated or indexed.
#pragma once

#include "ostbase71/graphics/image/Image_cl.h"

// Limits on the pictures the readers accept, as settings (platform::GetSetting,
// read on every load). A file whose header claims a larger picture is refused
// as damaged before anything is allocated for it. Each value is a decimal
// whole number of at least 1; a missing or bad value gives the default, which
// leaves every real asset room.
constexpr const char* IMAGE_MAX_SIDE_SETTING = "ostbase.ImageMaxSide";  // pixels, either side
constexpr long long IMAGE_MAX_SIDE_DEFAULT = 16384;
constexpr const char* IMAGE_MAX_PIXELS_SETTING = "ostbase.ImageMaxPixels";  // width x height
constexpr long long IMAGE_MAX_PIXELS_DEFAULT = 256LL * 1024 * 1024;
// Scans a JPEG file may hold. Encoders write about ten for a progressive file
// (a few dozen at most); thousands of near-empty scans over a large frame only
// cost decoding time.
constexpr const char* IMAGE_JPEG_MAX_SCANS_SETTING = "ostbase.JpegMaxScans";
constexpr long long IMAGE_JPEG_MAX_SCANS_DEFAULT = 500;

class OSTBASE_API ImageReader_cl {
 public:
  virtual ~ImageReader_cl();
  // Reads the file from stream into image (which Image_cl::Load has cleared);
  // 0 or an error code. A failing reader may leave the maps it added so far.
  virtual long Load(IVFileInStream* stream, Image_cl* image) = 0;
  // Reads only as far as the size; any output may be null.
  virtual long LoadHeader(IVFileInStream* stream, long* width, long* height,
                          long* bitsPerPixel) = 0;
  // Decodes raw maps into colour and opacity maps; only the DDS reader can.
  virtual long UnpackRawMaps(Image_cl* image);

  // A new reader for the file type (delete it after use), or null for types
  // without reader.
  static ImageReader_cl* CreateReader(ImageFileType_e type);

 protected:
  // AddColorMap (3 bytes per pixel) and AddOpacityMap (1 byte) for a block
  // the reader decoded: data comes from malloc and is taken over, so a map of
  // the image's size is kept as it is instead of being copied. The block is
  // freed when the image does not keep it, failures included.
  static long AdoptColorMap(Image_cl* image, long width, long height, char* data);
  static long AdoptOpacityMap(Image_cl* image, long width, long height, char* data);
};
