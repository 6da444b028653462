// The vertex of the liquids' and detail polygons' meshes, as the engine
// reads it: 36 bytes of position, colour, texture coordinate and normal.
#pragma once

#include <cstdint>

// Colour bytes R, G, B, A (the engine's order; read as a little-endian word
// it is 0xAARRGGBB). The liquids' normal doubles as their second texture
// coordinate.
struct ESurfaceVertex {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  uint8_t color[4] = {255, 255, 255, 255};
  float u = 0.0f;
  float v = 0.0f;
  float nx = 0.0f;
  float ny = 0.0f;
  float nz = 1.0f;
};
static_assert(sizeof(ESurfaceVertex) == 36, "the engine reads 36-byte vertices");
