// The terrain editor's brushes, 64 x 64 uncompressed 24-bit TGA pictures
// whose three bytes together hold one value: the editor reads a pixel's
// bytes R, G, B as (B * 65536 + G * 256 + R) / 16777216, so the file's
// B G R order carries the value's high byte first.
//   Textures/Brushes/round.tga    soft round: 1 at the centre, falling
//                                 smoothly to 0 at the inscribed circle
//   Textures/Brushes/square.tga   square: the highest value everywhere
#include "EnvironmentTextures.h"
#include "ToolFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>

namespace {

using tools::Bytes;

constexpr int kBrushSide = 64;
constexpr uint32_t kMaxValue = (1u << 24) - 1u;

// value(u, v) in 0 .. 1 at the texel centres, rows top first.
Bytes BrushTga(const std::function<float(float u, float v)>& value) {
  Bytes bytes(18 + static_cast<size_t>(kBrushSide) * kBrushSide * 3, 0);
  bytes[2] = 2;
  tools::Put16(bytes, 12, kBrushSide);
  tools::Put16(bytes, 14, kBrushSide);
  bytes[16] = 24;
  bytes[17] = 0x20;  // top row first
  for (int y = 0; y < kBrushSide; ++y) {
    for (int x = 0; x < kBrushSide; ++x) {
      const float v = value((static_cast<float>(x) + 0.5f) / kBrushSide,
                            (static_cast<float>(y) + 0.5f) / kBrushSide);
      const float clamped = std::clamp(v, 0.0f, 1.0f);
      const auto n = static_cast<uint32_t>(static_cast<double>(clamped) * kMaxValue);
      uint8_t* out = &bytes[18 + (static_cast<size_t>(y) * kBrushSide + x) * 3];
      out[0] = static_cast<uint8_t>(n >> 16);  // B
      out[1] = static_cast<uint8_t>(n >> 8);   // G
      out[2] = static_cast<uint8_t>(n);        // R
    }
  }
  return bytes;
}

float SoftRound(float u, float v) {
  const float dx = 2.0f * u - 1.0f;
  const float dy = 2.0f * v - 1.0f;
  const float r = std::sqrt(dx * dx + dy * dy);
  if (r >= 1.0f) return 0.0f;
  // Cosine fall-off: flat at the centre and at the rim.
  return 0.5f + 0.5f * std::cos(r * 3.14159265f);
}

}  // namespace

namespace tools {

bool WriteBrushTextures(const std::filesystem::path& base) {
  const std::filesystem::path folder = base / "Textures" / "Brushes";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return false;
  const Bytes round = BrushTga(SoftRound);
  const Bytes square = BrushTga([](float, float) { return 1.0f; });
  return WriteReplacing(folder / "round.tga", round.data(), round.size()) &&
         WriteReplacing(folder / "square.tga", square.data(), square.size());
}

}  // namespace tools
