// The lights' default textures, 64 x 64 uncompressed 32-bit TGA files, top
// row first, white with the shape in the alpha channel (a light tints them
// with its vertex colour):
//   Textures/lightmaps/lightmap0_nos3tc.tga  a soft round spot, fully opaque
//                                            at the centre and fading out
//                                            smoothly to the rim
//   Textures/coronas/corona0.tga             a flare: a bright core in a
//                                            faint halo that ends at the rim
#include "EnvironmentTextures.h"
#include "ToolFiles.h"

#include <algorithm>
#include <cmath>
#include <system_error>

namespace tools {
namespace {

constexpr int kLightTextureSide = 64;

// The picture's alpha from the distance to the centre (0 there, 1 at the
// middle of an edge).
template <class Alpha>
Bytes WhiteTga(Alpha alpha) {
  const int side = kLightTextureSide;
  Bytes b(18 + static_cast<size_t>(side) * side * 4, 0);
  b[2] = 2;  // uncompressed true colour
  Put16(b, 12, side);
  Put16(b, 14, side);
  b[16] = 32;
  b[17] = 0x28;  // 8 alpha bits, top row first
  size_t at = 18;
  const float half = side * 0.5f;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f - half) / half;
      const float dy = (static_cast<float>(y) + 0.5f - half) / half;
      const float a = std::clamp(alpha(std::sqrt(dx * dx + dy * dy)), 0.0f, 1.0f);
      b[at++] = 255, b[at++] = 255, b[at++] = 255;
      b[at++] = static_cast<uint8_t>(std::lround(a * 255.0f));
    }
  }
  return b;
}

bool WriteInto(const std::filesystem::path& folder, const char* name, const Bytes& bytes) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return !error && WriteReplacing(folder / name, bytes.data(), bytes.size());
}

}  // namespace

bool WriteLightTextures(const std::filesystem::path& base) {
  const Bytes lightmap = WhiteTga([](float r) {
    const float fall = std::max(0.0f, 1.0f - r);
    return fall * fall * (3.0f - 2.0f * fall);  // smooth to 0 at the rim
  });
  const Bytes corona = WhiteTga([](float r) {
    const float fall = std::max(0.0f, 1.0f - r);
    return std::exp(-r * r * 12.0f) + 0.45f * fall * fall;
  });
  return WriteInto(base / "Textures" / "lightmaps", "lightmap0_nos3tc.tga", lightmap) &&
         WriteInto(base / "Textures" / "coronas", "corona0.tga", corona);
}

}  // namespace tools
