// A baseline RGB JPEG built in memory for the image tests: pixel(x, y, rgb)
// fills each pixel's three bytes, rows top first. The test binary links the
// JPEG library.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <vector>

// After <cstdio>: the library's header uses FILE.
#include <jpeglib.h>

#include "ostbase71_test/ImageTestStreams.h"

namespace image_test {

template <class Pixel>
Bytes JpegBytes(int w, int h, Pixel pixel, int quality = 100) {
  jpeg_compress_struct c;
  jpeg_error_mgr errors;
  c.err = jpeg_std_error(&errors);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) pixel(x, y, &row[static_cast<size_t>(x) * 3]);
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&c, &p, 1);
  }
  jpeg_finish_compress(&c);
  Bytes out(mem, mem + size);
  jpeg_destroy_compress(&c);
  std::free(mem);
  return out;
}

}  // namespace image_test
