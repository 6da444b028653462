// The sky's texture: the time-of-day gradient that the scene's shaders
// multiply lit surfaces by, "Textures/Timegradients/timegradient.tga", an
// uncompressed 24-bit TGA of 64 x 64 pixels, top row first. Down the
// picture runs the time of day (row 0 midnight, the last row just before
// the next): a dim blue night, orange around sunrise (05:00) and sunset
// (21:00), white through the day. Across it runs the surface's turn to the
// sun, a light shading that is the same at both edges, since the lookup
// repeats across.
#include "EnvironmentTextures.h"
#include "ToolFiles.h"

#include <cmath>
#include <cstddef>
#include <system_error>

namespace {

constexpr int kGradientSide = 64;

struct GradientKey {
  float hour;
  float rgb[3];
};

// The colour at the start of each stretch, blended linearly to the next.
constexpr GradientKey kGradientKeys[] = {
    {0.0f, {70, 80, 120}},    {4.0f, {70, 80, 120}},    {5.5f, {230, 150, 110}},
    {7.0f, {255, 220, 190}},  {9.0f, {255, 255, 255}},  {17.0f, {255, 255, 255}},
    {19.0f, {255, 210, 170}}, {20.5f, {220, 130, 100}}, {22.0f, {70, 80, 120}},
    {24.0f, {70, 80, 120}},
};

void GradientColour(float hour, float out[3]) {
  constexpr size_t kKeys = sizeof(kGradientKeys) / sizeof(kGradientKeys[0]);
  for (size_t i = 0; i + 1 < kKeys; ++i) {
    const GradientKey& a = kGradientKeys[i];
    const GradientKey& b = kGradientKeys[i + 1];
    if (hour > b.hour) continue;
    const float f = (hour - a.hour) / (b.hour - a.hour);
    for (int k = 0; k < 3; ++k) out[k] = a.rgb[k] + (b.rgb[k] - a.rgb[k]) * f;
    return;
  }
  for (int k = 0; k < 3; ++k) out[k] = kGradientKeys[kKeys - 1].rgb[k];
}

tools::Bytes TimeGradient() {
  tools::Bytes b(18, 0);
  b[2] = 2;
  tools::Put16(b, 12, kGradientSide);
  tools::Put16(b, 14, kGradientSide);
  b[16] = 24;
  b[17] = 0x20;
  for (int y = 0; y < kGradientSide; ++y) {
    float rgb[3];
    GradientColour(24.0f * static_cast<float>(y) / kGradientSide, rgb);
    for (int x = 0; x < kGradientSide; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / kGradientSide;
      const float shade = 0.85f + 0.15f * std::fabs(2.0f * u - 1.0f);
      for (int k = 2; k >= 0; --k) {
        b.push_back(static_cast<uint8_t>(std::lround(rgb[k] * shade)));
      }
    }
  }
  return b;
}

}  // namespace

namespace tools {

bool WriteSkyTextures(const std::filesystem::path& base) {
  const std::filesystem::path folder = base / "Textures" / "Timegradients";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return false;
  const Bytes gradient = TimeGradient();
  return WriteReplacing(folder / "timegradient.tga", gradient.data(), gradient.size());
}

}  // namespace tools
