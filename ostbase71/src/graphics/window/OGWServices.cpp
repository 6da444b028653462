// Timer, random numbers, message boxes, module versions and the gamma ramp
// of the window layer.
#include <cmath>
#include <cstdint>

#include "ostbase71/system/VModuleInfoList.h"
#include "ostbase71/graphics/window/OGW.h"
#include "graphics/window/OGWState.h"
#include "platform/Display.h"
#include "platform/MessageBox.h"
#include "platform/Random.h"
#include "platform/TextCase.h"
#include "platform/Timer.h"

namespace {

// Shared by the whole process and held under no lock. It starts at 1, so a program that never
// calls OGWSeedRand begins from the same state on each run.
uint32_t g_randState = 1;

// One number of a version text: decimal digits, as many as there are.
// Leading zeros ("1.02.003.4") are padding, not an octal prefix.
unsigned long ReadVersionNumber(const char*& p) {
  // Advances p past the number and one dot after it, so the next call continues with the next
  // field. Without digits the result is 0.
  unsigned long v = 0;
  bool any = false;
  while (*p >= '0' && *p <= '9') {
    // Further digits are consumed but no longer added once v has six digits, so v stays at or
    // below 999999 and cannot overflow before the clamp to 255.
    if (v < 100000) v = v * 10 + static_cast<unsigned long>(*p - '0');
    ++p;
    any = true;
  }
  // The dot is skipped only after a digit. "1..2" therefore gives 1 and then 0 for each later
  // field, since p stays on the second dot.
  if (any && *p == '.') ++p;
  return v > 255 ? 255 : v;
}

// Puts a level from 0 to 1 into the high byte of a 16-bit entry: 0.5 gives 127.5, cut to 127,
// stored as 0x7F00. OGWGetGammaRamp reads the same byte back as 127/255, about 0.498.
uint16_t ToRampEntry(float value) {
  const float scaled = value * 255.0f;
  // Comparisons written so that NaN lands on 0.
  if (!(scaled > 0.0f)) return 0;
  if (scaled >= 255.0f) return 255 << 8;
  return static_cast<uint16_t>(static_cast<int>(scaled) << 8);
}

}  // namespace

// Moves the origin back by the start value, so a call with 5000 makes OGWGetTimer read 5000 at
// once and count up from there.
void OGWSetTimer(unsigned long startMilliseconds) {
  const int64_t now = static_cast<int64_t>(platform::MonotonicNanoseconds());
  OGWState().timerOriginNs =
      now - static_cast<int64_t>(static_cast<uint32_t>(startMilliseconds)) * 1000000;
}

unsigned long OGWGetTimer() {
  const int64_t now = static_cast<int64_t>(platform::MonotonicNanoseconds());
  const int64_t elapsedMs = (now - OGWState().timerOriginNs) / 1000000;
  // The timer is 32 bits wide and wraps like the tick count callers expect.
  return static_cast<uint32_t>(elapsedMs);
}

void OGWSeedRand(unsigned long seed) {
  g_randState = static_cast<uint32_t>(seed);
}

unsigned long OGWRand() {
  return static_cast<unsigned long>(platform::NextRand(g_randState));
}

void OGWMessageBox(const char* text, const char* caption) {
  platform::ShowMessageBox(
      {text, caption, platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::None});
}

void OGWErrorMessage(const char* text, const char* caption) {
  platform::ShowMessageBox(
      {text, caption, platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Error});
}

unsigned long OGWGetVersion(const char* moduleName) {
  if (!moduleName) return 0;
  VModuleInfoList list;
  list.Fill();
  for (int i = 0; i < list.GetLength(); ++i) {
    const VModuleInfo* m = list.GetModule(i);
    if (!m->GetName() || !platform::EqualNoCase(m->GetName(), moduleName)) continue;
    const char* p = m->GetVersion() ? m->GetVersion() : "";
    // Each call moves p on, so the four reads must stay separate statements in this order.
    const unsigned long major = ReadVersionNumber(p);
    const unsigned long minor = ReadVersionNumber(p);
    const unsigned long build = ReadVersionNumber(p);
    const unsigned long revision = ReadVersionNumber(p);
    return (major << 24) | (minor << 16) | (build << 8) | revision;
  }
  return 0;
}

long OGWGetGammaRamp(float* red, float* green, float* blue) {
  if (!red || !green || !blue) return VERR_ERROR;
  uint16_t ramp[3][256];
  if (!platform::GetGammaRamp(OGWState().window, ramp[0], ramp[1], ramp[2])) {
    return OGWERR_NOGAMMA;
  }
  for (int i = 0; i < 256; ++i) {
    red[i] = static_cast<float>(ramp[0][i] >> 8) / 255.0f;
    green[i] = static_cast<float>(ramp[1][i] >> 8) / 255.0f;
    blue[i] = static_cast<float>(ramp[2][i] >> 8) / 255.0f;
  }
  return 0;
}

long OGWSetGammaRamp(const float* red, const float* green, const float* blue) {
  if (!red || !green || !blue) return VERR_ERROR;
  uint16_t ramp[3][256];
  for (int i = 0; i < 256; ++i) {
    ramp[0][i] = ToRampEntry(red[i]);
    ramp[1][i] = ToRampEntry(green[i]);
    ramp[2][i] = ToRampEntry(blue[i]);
  }
  if (!platform::SetGammaRamp(OGWState().window, ramp[0], ramp[1], ramp[2])) {
    return OGWERR_NOGAMMA;
  }
  return 0;
}

// x runs from 1/256 to 1 and never reaches 0, so a zero or negative exponent causes no division by
// zero in pow. The last entry is 1 for every finite exponent.
long OGWSetGamma(float red, float green, float blue) {
  float ramp[3][256];
  for (int i = 1; i <= 256; ++i) {
    const float x = static_cast<float>(i) / 256.0f;
    ramp[0][i - 1] = std::pow(x, red);
    ramp[1][i - 1] = std::pow(x, green);
    ramp[2][i - 1] = std::pow(x, blue);
  }
  return OGWSetGammaRamp(ramp[0], ramp[1], ramp[2]);
}

long OGWGetGamma(float* /*red*/, float* /*green*/, float* /*blue*/) {
  return VERR_ERROR;
}
