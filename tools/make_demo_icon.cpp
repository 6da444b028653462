// Writes the demo modification's icon, txmod.dds in its folder, which the
// mods menu shows beside the modification's name: 64 x 64 pixels, an
// uncompressed 24-bit DDS surface (B, G, R), a flame in yellow and orange
// on a red disc with a white rim, on a dark blue ground.
// Usage: make_demo_icon <demo mod folder>; the folder must exist.
#include "ToolFiles.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

constexpr int kSize = 64;

struct Colour {
  uint8_t r, g, b;
};

// Inside the flame: a drop whose round bottom sits low in the disc and whose
// point rises to the top; u across (-1 .. 1), v up (-1 .. 1).
bool InFlame(float u, float v, float scale) {
  const float bottom = -0.45f * scale;
  const float top = 0.6f * scale;
  if (v < bottom - 0.3f * scale || v > top) return false;
  if (v < bottom) {
    const float r = 0.3f * scale;
    return u * u + (v - bottom) * (v - bottom) <= r * r;
  }
  const float width = 0.3f * scale * (top - v) / (top - bottom);
  return std::fabs(u) <= width;
}

Colour IconPixel(int x, int y) {
  const float half = kSize * 0.5f;
  const float u = (static_cast<float>(x) + 0.5f - half) / half;
  // The rows are stored top first: v grows upwards.
  const float v = (half - static_cast<float>(y) - 0.5f) / half;
  const float r = std::sqrt(u * u + v * v);
  if (r > 0.95f) return {20, 30, 70};
  if (r > 0.85f) return {255, 255, 255};
  if (InFlame(u, v, 0.55f)) return {255, 230, 80};
  if (InFlame(u, v, 1.0f)) return {250, 140, 20};
  return {190, 20, 20};
}

tools::Bytes Icon() {
  tools::Bytes b = tools::DdsSurface(kSize, kSize, false);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const Colour c = IconPixel(x, y);
      const size_t at = 128 + 3 * static_cast<size_t>(y * kSize + x);
      b[at] = c.b;
      b[at + 1] = c.g;
      b[at + 2] = c.r;
    }
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_icon <demo mod folder>\n");
    return 2;
  }
  const std::filesystem::path path = std::filesystem::path(argv[1]) / "txmod.dds";
  std::error_code ec;
  const tools::Bytes bytes = Icon();
  if (!std::filesystem::is_directory(argv[1], ec) ||
      !tools::WriteReplacing(path, bytes.data(), bytes.size())) {
    std::fprintf(stderr, "make_demo_icon: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
