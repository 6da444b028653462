// The detail polygons' default texture, Textures/Detailpoly/detail.tga: a
// 128 x 128 uncompressed 24-bit TGA, top row first, of grey-brown gravel
// around mid grey, so that the multiplying blend ("dst_color,src_color",
// which doubles the product) leaves the ground's brightness about as it was
// and only adds grain. It tiles: the coarse pattern wraps at the edges.
#include "EnvironmentTextures.h"
#include "ToolFiles.h"

#include <cmath>
#include <cstdint>
#include <system_error>

namespace tools {
namespace {

constexpr int kDetailSide = 128;
constexpr int kDetailLattice = 8;  // coarse cells across the picture

// A fixed hash of a lattice point to 0..1.
float LatticeValue(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFFu) / 65535.0f;
}

// Smooth value noise over a lattice that wraps every kDetailLattice cells.
float CoarseNoise(int px, int py) {
  const float cell = static_cast<float>(kDetailSide) / kDetailLattice;
  const float fx = static_cast<float>(px) / cell;
  const float fy = static_cast<float>(py) / cell;
  const int x0 = static_cast<int>(fx);
  const int y0 = static_cast<int>(fy);
  const float tx = fx - static_cast<float>(x0);
  const float ty = fy - static_cast<float>(y0);
  const float sx = tx * tx * (3.0f - 2.0f * tx);
  const float sy = ty * ty * (3.0f - 2.0f * ty);
  const auto at = [](int x, int y) { return LatticeValue(x % kDetailLattice, y % kDetailLattice); };
  const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return top + (bottom - top) * sy;
}

Bytes DetailTga() {
  Bytes b(18 + static_cast<size_t>(kDetailSide) * kDetailSide * 3, 0);
  b[2] = 2;  // uncompressed true colour
  Put16(b, 12, kDetailSide);
  Put16(b, 14, kDetailSide);
  b[16] = 24;
  b[17] = 0x20;  // top row first
  size_t at = 18;
  for (int y = 0; y < kDetailSide; ++y) {
    for (int x = 0; x < kDetailSide; ++x) {
      // Coarse patches and a fine grain of single pixels, about 128.
      const float grain = LatticeValue(x + 1000, y + 1000) - 0.5f;
      const float value = 104.0f + 48.0f * CoarseNoise(x, y) + 24.0f * grain;
      const int grey = static_cast<int>(std::lround(value));
      b[at++] = static_cast<uint8_t>(grey - 10);  // blue
      b[at++] = static_cast<uint8_t>(grey);       // green
      b[at++] = static_cast<uint8_t>(grey + 8);   // red
    }
  }
  return b;
}

}  // namespace

bool WriteSurfaceTextures(const std::filesystem::path& base) {
  const std::filesystem::path folder = base / "Textures" / "Detailpoly";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return false;
  const Bytes detail = DetailTga();
  return WriteReplacing(folder / "detail.tga", detail.data(), detail.size());
}

}  // namespace tools
