// OstTextureManager_cl (Ostra::TextureManager): the colour-map records
// through which the program reads and rewrites the pixels of engine
// textures.
#pragma once

#include <cstdint>

#include "ostra71/OstraBase.h"

// A texture's colour map as the program sees it. GetColorMapDataByTextureName
// fills the size, the depth and the texture; the program points data at its
// own pixels (row by row, pixel (x, y) at x + y * width), sets the update
// rectangle and hands the record to UpdateColorMap.
struct OstTextureManipulationData_t {
  uint16_t width = 0;
  uint16_t height = 0;
  int bitsPerPixel = 0;
  int updateFlag = 0;  // the program's two mode values; stored only
  int updateMode = 0;
  // The pixels to take over; a rectangle without area means the whole map.
  int updateX = 0, updateY = 0, updateWidth = 0, updateHeight = 0;
  void* data = nullptr;
  void* texture = nullptr;  // the engine's; do not change
};

// The terrain's heightfield is the texture "Textures\floor_nos3tc": 513 x 513
// samples of 16 bits, all 20000 (flat ground) from Ostra::Init on. It keeps
// its samples across world loads; a world with a heightfield of its own
// replaces them.
class OSTRA_API OstTextureManager_cl {
 public:
  // Names compare without case, with '/' and '\' alike. False, and the
  // record unchanged, for a texture the engine does not have.
  bool GetColorMapDataByTextureName(const char* name, OstTextureManipulationData_t& record) const;
  // Copies the record's pixels inside its update rectangle (clamped to the
  // map) into the texture; drawing and traces see them at once. 0 when the
  // record has no data, names no texture, or its size or depth differ from
  // the texture's; 1 otherwise.
  int UpdateColorMap(const OstTextureManipulationData_t& record);
};

namespace Ostra {
OSTRA_API extern OstTextureManager_cl TextureManager;
}
