/*
 * Keeps one 256-entry curve per colour channel and sends them, scaled by the tx_gamma variable, to
 * the video layer. The curves start as a straight line and can be replaced from a picture. Loading
 * does not apply them, so ApplyGammaRamp has to follow; a change of the variable applies them by
 * itself.
 */
#include "gfx/draw/GammaRamp.h"

#include <cstdint>
#include <vector>

#include "baselib/console/BLConsole.h"
#include "ostra71/game/OstVideo.h"
#include "ostra71/texture/OstTextureManager.h"

namespace {

BLSingletonGuard<GammaRamp> g_gammaRampGuard;

bool OnGammaChanged(BLConsoleVar*, int phase, const char*) {
  // ApplyGammaRamp reads the variable itself, so it has to wait until the new value is in place.
  if (phase == BLConsoleVar::kAfterChange) GammaRamp::GetInstance()->ApplyGammaRamp();
  return true;
}

constexpr int kBitsPerPixel = 24;
constexpr int kBytesPerPixel = kBitsPerPixel / 8;

}  // namespace

BLConsoleVar tx_gamma("tx_gamma", 1.0f, BLConsoleVar::kPersistent, OnGammaChanged);

GammaRamp* GammaRamp::GetInstance() {
  return BLSingletonOf<GammaRamp>::Get();
}

void GammaRamp::DestroyInstance() {
  BLSingletonOf<GammaRamp>::Destroy();
}

GammaRamp::GammaRamp() {
  for (int i = 0; i < kNumEntries; ++i)
    m_tables[0][i] = m_tables[1][i] = m_tables[2][i] = static_cast<float>(i) / 255.0f;
  ApplyGammaRamp();
}

// Asks for the size first with no buffer, then for the pixels. The size check protects the fixed
// buffer of 768 bytes, and a failure at any step leaves the old curves in force.
bool GammaRamp::LoadGammaRamp() {
  BLConsole* console = BLGetConsole();
  console->PrintLog("Loading gamma ramp...");
  // The pixels are asked for at 24 bits whatever the file holds (grey,
  // paletted, 32 bits), so the buffer always has three bytes per pixel.
  int width = 0, height = 0, bpp = kBitsPerPixel;
  if (!Ostra::TextureManager.LoadTextureFileToBuffer(kFileName, width, height, bpp, nullptr)) {
    console->PrintLog("?Could not load gamma ramp");
    return false;
  }
  if (width != kNumEntries || height != 1) {
    console->PrintLog("?ERROR: gamma.tga must be 256x1");
    return false;
  }
  std::vector<uint8_t> pixels(static_cast<size_t>(kNumEntries) * kBytesPerPixel);
  // The filling call is served from the picture the sizing call decoded.
  if (bpp != kBitsPerPixel || !Ostra::TextureManager.LoadTextureFileToBuffer(
                                  kFileName, width, height, bpp, pixels.data())) {
    console->PrintLog("?Could not load gamma ramp");
    return false;
  }
  // Entry 10 of the third curve comes from byte 32, and a byte of 255 becomes 1.0.
  for (int i = 0; i < kNumEntries; ++i)
    for (int c = 0; c < 3; ++c)
      m_tables[c][i] = pixels[static_cast<size_t>(i) * kBytesPerPixel + c] / 255.0f;
  return true;
}

void GammaRamp::ApplyGammaRamp() const {
  // Scales a copy, so repeated changes do not build up. The results are not clamped: 1.5 times 0.8
  // is passed on as 1.2.
  float scaled[3][kNumEntries];
  const float factor = tx_gamma.m_floatValue;
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < kNumEntries; ++i) scaled[c][i] = factor * m_tables[c][i];
  Ostra::Video.SetGamma(scaled[0], scaled[1], scaled[2]);
}
