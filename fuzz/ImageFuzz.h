// The body every image-reader fuzz target shares: measure the bytes as an
// image file called name, load them, and write what loads again with save.
// Nothing may read or write outside its buffers.
#pragma once

#include "ostbase71/graphics/image/Image_cl.h"

#include "support/ImageTestStreams.h"

#include <cstddef>
#include <cstdint>

template <class SaveFn>
int FuzzImageFile(const char* name, const uint8_t* data, size_t size, SaveFn save) {
  image_test::Bytes bytes(data, data + size);
  auto* in = new image_test::MemoryInStream(name, bytes);
  long w = 0, h = 0, bits = 0;
  Image_cl::LoadDimensions(&w, &h, &bits, in);
  in->SetPos(0, 0);
  Image_cl image;
  if (image.Load(in) == 0) {
    auto* out = new image_test::MemoryOutStream(nullptr, "out");
    save(image, out);
    out->Close();
  }
  in->Close();
  return 0;
}
