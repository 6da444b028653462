// The textures of the hose and the decals, drawn from simple shapes:
//   Textures/firehose.dds                   32 x 64, B G R: a canvas hose,
//                                           darker to its edges (u across,
//                                           v along), a weave line every 8
//                                           rows
//   Textures/burned_spot01.dds .. 03.dds    64 x 64, B G R A: soot, opaque
//                                           at the centre and fading out to
//                                           the edge, each its own blotches
//   Textures/footsteps.tga                  32 x 64, B G R A: a left sole in
//                                           the upper half, a right one in
//                                           the lower (the two feet's rows)
//   Textures/skidmarks.tga                  32 x 64, B G R A: two tyre
//                                           tracks along v
#include "EnvironmentTextures.h"
#include "ToolFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using tools::Bytes;

struct DecalTexel {
  uint8_t r, g, b, a;
};
using DecalPainter = std::function<DecalTexel(float u, float v)>;

// Texel centres in 0..1, rows top first, B G R (A) per texel from byte at.
void PaintTexels(Bytes& bytes, size_t at, int w, int h, bool alpha, const DecalPainter& paint) {
  const size_t texel = alpha ? 4 : 3;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const DecalTexel t = paint((static_cast<float>(x) + 0.5f) / static_cast<float>(w),
                                 (static_cast<float>(y) + 0.5f) / static_cast<float>(h));
      uint8_t* out =
          &bytes[at + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) *
                          texel];
      out[0] = t.b;
      out[1] = t.g;
      out[2] = t.r;
      if (alpha) out[3] = t.a;
    }
  }
}

Bytes DecalDds(int w, int h, bool alpha, const DecalPainter& paint) {
  Bytes bytes = tools::DdsSurface(w, h, alpha);
  PaintTexels(bytes, 128, w, h, alpha, paint);
  return bytes;
}

// An uncompressed 32-bit TGA, top row first, 8 alpha bits.
Bytes DecalTga(int w, int h, const DecalPainter& paint) {
  Bytes bytes(18 + static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
  bytes[2] = 2;
  tools::Put16(bytes, 12, static_cast<unsigned>(w));
  tools::Put16(bytes, 14, static_cast<unsigned>(h));
  bytes[16] = 32;
  bytes[17] = 0x28;
  PaintTexels(bytes, 18, w, h, true, paint);
  return bytes;
}

uint8_t DecalByte(float value) {
  if (!(value > 0.0f)) return 0;
  if (value >= 1.0f) return 255;
  return static_cast<uint8_t>(value * 255.0f);
}

DecalTexel Hose(float u, float v) {
  const float edge = 2.0f * u - 1.0f;
  float shade = 1.0f - 0.35f * edge * edge;
  if (static_cast<int>(v * 64.0f) % 8 == 0) shade *= 0.8f;
  return {DecalByte(0.78f * shade), DecalByte(0.74f * shade), DecalByte(0.66f * shade), 255};
}

// Soot: opaque at the centre, gone at the rim, with blotches that the seed
// places.
DecalTexel BurnedSpot(int seed, float u, float v) {
  const float dx = u - 0.5f;
  const float dy = v - 0.5f;
  const float r = 2.0f * std::sqrt(dx * dx + dy * dy);
  const float s = static_cast<float>(seed);
  const float blotches =
      0.5f + 0.25f * std::sin(u * (9.0f + s) + s) * std::cos(v * (7.0f + 2.0f * s) - s);
  const float cover = (1.0f - r) * 1.6f * blotches;
  return {12, 10, 8, DecalByte(cover)};
}

// An ellipse of half axes a, b about (cx, cy): 1 inside, soft at its rim.
float DecalEllipse(float u, float v, float cx, float cy, float a, float b) {
  const float x = (u - cx) / a;
  const float y = (v - cy) / b;
  return std::min(1.0f, std::max(0.0f, (1.0f - (x * x + y * y)) * 4.0f));
}

DecalTexel Footsteps(float u, float v) {
  // The upper half holds the left foot (a little left of the middle), the
  // lower the right; each is a ball and a heel.
  const bool left = v < 0.5f;
  const float row = left ? v : v - 0.5f;
  const float cx = left ? 0.42f : 0.58f;
  const float sole = std::max(DecalEllipse(u, row, cx, 0.16f, 0.16f, 0.12f),
                              DecalEllipse(u, row, cx, 0.37f, 0.11f, 0.08f));
  return {40, 30, 22, DecalByte(0.8f * sole)};
}

DecalTexel Skidmarks(float u, float v) {
  (void)v;
  const float track = std::max(DecalEllipse(u, 0.5f, 0.25f, 0.5f, 0.12f, 1.0f),
                               DecalEllipse(u, 0.5f, 0.75f, 0.5f, 0.12f, 1.0f));
  return {20, 20, 20, DecalByte(0.7f * track)};
}

bool WriteDecal(const std::filesystem::path& path, const Bytes& bytes) {
  return tools::WriteReplacing(path, bytes.data(), bytes.size());
}

}  // namespace

namespace tools {

bool WriteDecalTextures(const std::filesystem::path& base) {
  const std::filesystem::path folder = base / "Textures";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return false;
  bool ok = WriteDecal(folder / "firehose.dds", DecalDds(32, 64, false, Hose));
  for (int i = 1; i <= 3 && ok; ++i) {
    char name[32];
    std::snprintf(name, sizeof(name), "burned_spot0%i.dds", i);
    ok = WriteDecal(folder / name,
                    DecalDds(64, 64, true, [i](float u, float v) { return BurnedSpot(i, u, v); }));
  }
  return ok && WriteDecal(folder / "footsteps.tga", DecalTga(32, 64, Footsteps)) &&
         WriteDecal(folder / "skidmarks.tga", DecalTga(32, 64, Skidmarks));
}

}  // namespace tools
