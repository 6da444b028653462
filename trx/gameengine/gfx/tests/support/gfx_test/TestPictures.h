// Pictures the engine layer's tests put into in-memory stream managers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "ostbase71_test/ImageTestStreams.h"

namespace gfx_test {

// An uncompressed 24-bit DDS of w x h pixels without mip levels, every
// colour byte set to fill.
inline image_test::Bytes Dds24(int w, int h, uint8_t fill) {
  const size_t pitch = static_cast<size_t>(w) * 3;
  image_test::Bytes b(128 + pitch * static_cast<size_t>(h), fill);
  std::fill(b.begin(), b.begin() + 128, 0);
  b[0] = 'D', b[1] = 'D', b[2] = 'S', b[3] = ' ';
  image_test::Put32(b, 4, 124);
  image_test::Put32(b, 8, 0x100F);
  image_test::Put32(b, 12, static_cast<unsigned>(h));
  image_test::Put32(b, 16, static_cast<unsigned>(w));
  image_test::Put32(b, 20, static_cast<unsigned>(pitch));
  image_test::Put32(b, 76, 32);
  image_test::Put32(b, 80, 0x40);
  image_test::Put32(b, 88, 24);
  image_test::Put32(b, 92, 0xFF0000);
  image_test::Put32(b, 96, 0xFF00);
  image_test::Put32(b, 100, 0xFF);
  image_test::Put32(b, 108, 0x1000);
  return b;
}

}  // namespace gfx_test
