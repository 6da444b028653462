/*
 * Creates the reader for a file type and gives readers a common way to hand decoded pixels to an
 * image. The helpers fix the depth for each kind, 24 bits for colour and 8 for opacity, and pass
 * the buffer on to Image_cl::AdoptMap.
 */
#include "ostbase71/graphics/image/ImageReader_cl.h"

#include "ostbase71/graphics/image/BMPReader_cl.h"
#include "ostbase71/graphics/image/DDSReader_cl.h"
#include "ostbase71/graphics/image/DEMReader_cl.h"
#include "ostbase71/graphics/image/JPEGReader_cl.h"
#include "ostbase71/graphics/image/PCXReader_cl.h"
#include "ostbase71/graphics/image/PNGReader_cl.h"
#include "ostbase71/graphics/image/TEXReader_cl.h"
#include "ostbase71/graphics/image/TGAReader_cl.h"
#include "ostbase71/graphics/image/TIFFReader_cl.h"

ImageReader_cl::~ImageReader_cl() {}

// The answer for a reader that does not override this.
long ImageReader_cl::UnpackRawMaps(Image_cl* /*image*/) {
  return IMAGE_ERR_RAW_NOT_DECODABLE;
}

// AdoptMap takes over data even when it fails, so the caller must not free it afterwards.
long ImageReader_cl::AdoptColorMap(Image_cl* image, long width, long height, char* data) {
  return image->AdoptMap(Image_cl::KIND_COLOR, width, height, COLOR_DEPTH_24BPP, data);
}

long ImageReader_cl::AdoptOpacityMap(Image_cl* image, long width, long height, char* data) {
  return image->AdoptMap(Image_cl::KIND_OPACITY, width, height, COLOR_DEPTH_8BPP, data);
}

// The caller deletes the reader and must expect null.
ImageReader_cl* ImageReader_cl::CreateReader(ImageFileType_e type) {
  switch (type) {
    case IMAGE_FILE_TEX:
      return new TEXReader_cl;
    case IMAGE_FILE_BMP:
      return new BMPReader_cl;
    case IMAGE_FILE_PCX:
      return new PCXReader_cl;
    case IMAGE_FILE_TGA:
      return new TGAReader_cl;
    case IMAGE_FILE_DDS:
      return new DDSReader_cl;
    case IMAGE_FILE_JPG:
      return new JPEGReader_cl;
    case IMAGE_FILE_PNG:
      return new PNGReader_cl;
    case IMAGE_FILE_TIF:
      return new TIFFReader_cl;
    case IMAGE_FILE_DEM:
      return new DEMReader_cl;
    default:
      // T24 has no reader.
      return nullptr;
  }
}
