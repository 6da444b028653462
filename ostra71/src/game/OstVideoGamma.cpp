// The gamma ramps of Ostra::Video: the ramps the program sets, the display's
// own ramp saved when the screen comes, and the restore that the program's
// crash callback may call.
#include "ostra71/game/OstVideo.h"

#include <cstdint>
#include <cstring>

#include "ostbase71/graphics/window/OGW.h"
#include "platform/Display.h"

namespace {

// The display's own ramp in the platform's 16 bits, and the window it goes
// back through. Static storage for the life of the process: RestoreGamma
// writes it straight to the platform, which keeps no heap or lock on that
// way, and skips the window layer's float form (8-bit steps), so the
// display gets back exactly what it had.
uint16_t g_displayRamp[3][256];
platform::Window* g_gammaWindow = nullptr;
bool g_displayRampSaved = false;
// SaveGamma came before SetMode had the window: the display is read at the
// next screen, before any ramp of the program reaches it.
bool g_saveAtScreen = false;
// The program set a ramp; every screen gets it.
bool g_rampSet = false;

// The window layer takes 0..1; NaN lands on 0.
float ClampRampEntry(float value) {
  if (!(value > 0.0f)) return 0.0f;
  return value < 1.0f ? value : 1.0f;
}

void ApplyRamp(const float (&ramp)[3][256]) {
  float clamped[3][256];
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 256; ++i) clamped[c][i] = ClampRampEntry(ramp[c][i]);
  OGWSetGammaRamp(clamped[0], clamped[1], clamped[2]);
}

// Reads the display's ramp into the static storage and, as floats, into
// saved (what GetGamma reads after a restore).
void SaveDisplayRamp(float (&saved)[3][256]) {
  if (!platform::GetGammaRamp(g_gammaWindow, g_displayRamp[0], g_displayRamp[1], g_displayRamp[2]))
    return;
  g_displayRampSaved = true;
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 256; ++i) saved[c][i] = static_cast<float>(g_displayRamp[c][i]) / 65535.0f;
}

void WriteDisplayRamp() {
  platform::SetGammaRamp(g_gammaWindow, g_displayRamp[0], g_displayRamp[1], g_displayRamp[2]);
}

}  // namespace

void OstVideo_cl::SaveGamma() {
  // Without a screen the ramps are records only: the saved copy is the one
  // set, and the display is read when the screen comes.
  std::memcpy(m_SavedGamma, m_Gamma, sizeof m_Gamma);
  m_bGammaSaved = true;
  g_saveAtScreen = !m_bScreen;
  if (m_bScreen) SaveDisplayRamp(m_SavedGamma);
}

void OstVideo_cl::OnScreenSet(void* window) {
  g_gammaWindow = static_cast<platform::Window*>(window);
  if (g_saveAtScreen) {
    g_saveAtScreen = false;
    SaveDisplayRamp(m_SavedGamma);
  }
  // Either way one ramp goes to the window now: SDL allocates a window's
  // gamma buffer at the first ramp it reads or sets on it, and the read
  // above does not reach SDL when the platform serves the ramp it
  // remembers. Made here, the buffer is there for a restore from a crash
  // callback, which then allocates nothing.
  if (g_rampSet) {
    ApplyRamp(m_Gamma);
  } else if (g_displayRampSaved) {
    WriteDisplayRamp();
  }
}

void OstVideo_cl::RestoreGamma() {
  if (m_bGammaSaved) std::memcpy(m_Gamma, m_SavedGamma, sizeof m_Gamma);
  if (!g_displayRampSaved) return;
  WriteDisplayRamp();
  // The display has its own ramp again; a later screen keeps it until the
  // program sets another.
  g_rampSet = false;
}

void OstVideo_cl::SetGamma(const float* red, const float* green, const float* blue) {
  const float* ramps[3] = {red, green, blue};
  for (int c = 0; c < 3; ++c) {
    if (!ramps[c]) continue;
    std::memcpy(m_Gamma[c], ramps[c], sizeof m_Gamma[c]);
    g_rampSet = true;
  }
  if (m_bScreen && g_rampSet) ApplyRamp(m_Gamma);
}

const float* OstVideo_cl::GetGamma(int ramp) const {
  return ramp >= 0 && ramp < 3 ? m_Gamma[ramp] : nullptr;
}
