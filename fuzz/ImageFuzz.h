// The body every image-reader fuzz target shares: measure the bytes as an
// image file called name, load them, and write what loads again with save.
// Nothing may read or write outside its buffers.
#pragma once

#include "ostbase71/graphics/image/Image_cl.h"

#include "ostbase71_test/MemoryStreams.h"

#include <cstddef>
#include <cstdint>

template <class SaveFn>
int FuzzImageFile(const char* name, const uint8_t* data, size_t size, SaveFn save) {
  test_support::MemoryInStream* in =
      new test_support::MemoryInStream(data, size, {.name = name, .deleteOnClose = true});
  long w = 0, h = 0, bits = 0;
  Image_cl::LoadDimensions(&w, &h, &bits, in);
  in->SetPos(0, 0);
  Image_cl image;
  if (image.Load(in) == 0) {
    test_support::MemoryOutStream out({.name = "out"});
    save(image, &out);
    out.Close();
  }
  in->Close();
  return 0;
}
