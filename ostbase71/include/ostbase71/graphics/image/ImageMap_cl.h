// ImageMap_cl: one free-standing pixel map, the unit in which maps are handed
// into and out of an Image_cl.
//
// Pixel conventions shared by every reader and writer: colour maps hold 3
// bytes per pixel in the order blue, green, red; opacity maps 1 byte (255
// opaque); height maps one unsigned little-endian sample of 1, 2 or 4 bytes.
// Rows run from the top of the image down, without padding. Buffers come from
// the C heap and belong to the object that holds them.
#pragma once

#include "ostbase71/core/Ostbase.h"

// Bytes per pixel or per sample.
enum ColorDepth_e : int {
  COLOR_DEPTH_8BPP = 1,
  COLOR_DEPTH_16BPP = 2,
  COLOR_DEPTH_24BPP = 3,
  COLOR_DEPTH_32BPP = 4,
};

class OSTBASE_API ImageMap_cl {
 public:
  // A map without buffer; its size and depth mean nothing until a map is
  // assigned to it.
  ImageMap_cl();
  // Depth = bitsPerPixel / 8 for 8, 16, 24 and 32 bits (other values give a
  // map without buffer). Copies width x height x depth bytes from src; a null
  // src gives a zero-filled buffer.
  ImageMap_cl(long width, long height, long bitsPerPixel, const char* src);
  ImageMap_cl(long width, long height, ColorDepth_e depth, const char* src);
  ImageMap_cl(const ImageMap_cl& other);
  ImageMap_cl& operator=(const ImageMap_cl& other);
  ~ImageMap_cl();

  long GetWidth() const { return width; }
  long GetHeight() const { return height; }
  ColorDepth_e GetDepth() const { return depth; }
  // The owned buffer, or null.
  char* GetData() const { return data; }

 private:
  void CopyFrom(long w, long h, ColorDepth_e d, const char* src);

  long width;
  long height;
  ColorDepth_e depth;
  char* data;
};
