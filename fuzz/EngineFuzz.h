// The engine core started once over an in-memory stream manager, for the
// fuzz targets that drive it: each input is a file of that manager.
#pragma once

#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71/game/Ostra.h"

namespace engine_fuzz {

inline image_test::MemoryStreamManager* Files() {
  static image_test::MemoryStreamManager* files = [] {
    auto* m = new image_test::MemoryStreamManager;
    m->AddRef();
    Ostbase_SetFileStreamManager(m);
    Ostra::Init(nullptr);
    return m;
  }();
  return files;
}

}  // namespace engine_fuzz
