/*
 * A pixel map that owns a malloc'ed buffer. The constructors that take a size hand over to
 * CopyFrom, which records size and depth and allocates. A null source gives zeroed pixels; a size
 * MapBytes refuses or a failed allocation leaves data null while width and height keep their
 * values.
 */
#include "ostbase71/graphics/image/ImageMap_cl.h"

#include "graphics/image/ImageFileIO.h"

#include <cstdlib>
#include <cstring>

ImageMap_cl::ImageMap_cl() : width(0), height(0), depth(COLOR_DEPTH_24BPP), data(nullptr) {}

ImageMap_cl::ImageMap_cl(long w, long h, long bitsPerPixel, const char* src)
    : width(w), height(h), depth(COLOR_DEPTH_24BPP), data(nullptr) {
  switch (bitsPerPixel) {
    case 8:
    case 16:
    case 24:
    case 32:
      // The enum value is the number of bytes per pixel, so 24 bits give 3.
      CopyFrom(w, h, static_cast<ColorDepth_e>(bitsPerPixel / 8), src);
      break;
    default:
      break;
  }
}

ImageMap_cl::ImageMap_cl(long w, long h, ColorDepth_e d, const char* src)
    : width(w), height(h), depth(d), data(nullptr) {
  CopyFrom(w, h, d, src);
}

ImageMap_cl::ImageMap_cl(const ImageMap_cl& other)
    : width(other.width), height(other.height), depth(other.depth), data(nullptr) {
  // Without this test, a source that has no buffer would give the copy zeroed pixels.
  if (other.data) CopyFrom(other.width, other.height, other.depth, other.data);
}

ImageMap_cl& ImageMap_cl::operator=(const ImageMap_cl& other) {
  if (this == &other) return *this;
  std::free(data);
  data = nullptr;
  width = other.width;
  height = other.height;
  depth = other.depth;
  if (other.data) CopyFrom(other.width, other.height, other.depth, other.data);
  return *this;
}

ImageMap_cl::~ImageMap_cl() {
  std::free(data);
}

// Overwrites data without freeing it, so data must be null on entry.
void ImageMap_cl::CopyFrom(long w, long h, ColorDepth_e d, const char* src) {
  width = w;
  height = h;
  depth = d;
  const int64_t bytes = image_io::MapBytes(w, h, d);
  if (bytes < 0) return;  // no pixels: no buffer
  data = static_cast<char*>(std::malloc(static_cast<size_t>(bytes)));
  if (!data) return;
  if (src) {
    std::memcpy(data, src, static_cast<size_t>(bytes));
  } else {
    std::memset(data, 0, static_cast<size_t>(bytes));
  }
}
