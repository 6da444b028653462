// Writes the lens overlay's crosshair, Textures/crosshair.dds in the base
// data (a "mod:" name falls back to it): 64 x 64 pixels, an uncompressed DDS
// surface with alpha (B, G, R, A), clear but for a white ring two pixels wide
// near the edge and a white cross of one-pixel lines through the centre.
// Usage: make_crosshair <base data folder>; the folder must exist, the
// folders below it are made.
#include "ToolFiles.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

constexpr int kSize = 64;

tools::Bytes Crosshair() {
  tools::Bytes b = tools::DdsSurface(kSize, kSize, true);
  const float half = kSize * 0.5f;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - half;
      const float dy = static_cast<float>(y) + 0.5f - half;
      const float r = std::sqrt(dx * dx + dy * dy);
      const bool ring = r >= half - 4.0f && r < half - 2.0f;
      const bool cross = (x == kSize / 2 || y == kSize / 2) && r < half - 6.0f;
      if (!ring && !cross) continue;
      const size_t at = 128 + 4 * static_cast<size_t>(y * kSize + x);
      b[at] = b[at + 1] = b[at + 2] = b[at + 3] = 255;
    }
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_crosshair <base data folder>\n");
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "Textures";
  const std::filesystem::path path = folder / "crosshair.dds";
  std::error_code ec;
  // The base data folder itself must be there: only the folders below it are made.
  if (!std::filesystem::is_directory(argv[1], ec) ||
      (std::filesystem::create_directories(folder, ec), ec)) {
    std::fprintf(stderr, "make_crosshair: cannot write %s\n", path.c_str());
    return 1;
  }
  const tools::Bytes bytes = Crosshair();
  if (!tools::WriteReplacing(path, bytes.data(), bytes.size())) {
    std::fprintf(stderr, "make_crosshair: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
