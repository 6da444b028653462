// Writes the particle layers' default texture, Textures/particles/default.dds
// in the base data: a soft white dot of 32 x 32 pixels, an uncompressed DDS
// surface with alpha (B, G, R, A), the alpha falling from 255 at the centre
// to 0 at the edge of the inscribed circle along (1 - r^2)^2, so that
// additive and blended quads show round, soft particles.
// Usage: make_particle_texture <base data folder>; the folder must exist, the
// folders below it are made.
#include "ToolFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

constexpr int kSize = 32;

tools::Bytes ParticleDot() {
  tools::Bytes b = tools::DdsSurface(kSize, kSize, true);
  const float half = kSize * 0.5f;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f - half) / half;
      const float dy = (static_cast<float>(y) + 0.5f - half) / half;
      const float fall = std::max(0.0f, 1.0f - (dx * dx + dy * dy));
      const size_t at = 128 + 4 * static_cast<size_t>(y * kSize + x);
      b[at] = b[at + 1] = b[at + 2] = 255;
      b[at + 3] = static_cast<uint8_t>(std::lround(255.0f * fall * fall));
    }
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_particle_texture <base data folder>\n");
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "Textures" / "particles";
  const std::filesystem::path path = folder / "default.dds";
  std::error_code ec;
  // The base data folder itself must be there: only the folders below it are made.
  if (!std::filesystem::is_directory(argv[1], ec) ||
      (std::filesystem::create_directories(folder, ec), ec)) {
    std::fprintf(stderr, "make_particle_texture: cannot write %s\n", path.c_str());
    return 1;
  }
  const tools::Bytes bytes = ParticleDot();
  if (!tools::WriteReplacing(path, bytes.data(), bytes.size())) {
    std::fprintf(stderr, "make_particle_texture: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
