// The sun's time of day, its levels and its save record; the shadow map is
// ESunShadow.cpp's, the shader callbacks ESunShaders.cpp's.
#include "environment/sky/ESun.h"

#include "environment/sky/SkyVars.h"
#include "ostra71/render/OstScreenMask.h"
#include "ostra71/render/OstShaders.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kSunPi = 3.14159265358979323846;
constexpr int kSunHours = 24;
constexpr float kSunMinutesPerDay = 1440.0f;
constexpr double kSunHourSnap = 1e-4;

// The value of each table at the start of its hour.
constexpr double kLampTable[kSunHours] = {1.0,  1.0,  1.0,  1.0, 1.0,  1.0, 0.84, 0.55,
                                          0.32, 0.2,  0.2,  0.2, 0.2,  0.2, 0.2,  0.21,
                                          0.32, 0.49, 0.63, 0.8, 0.96, 1.0, 1.0,  1.0};
constexpr double kBrightLampTable[kSunHours] = {0.32, 0.32, 0.32, 0.32, 0.32, 0.32, 0.45, 0.6,
                                                0.85, 1.0,  1.0,  1.0,  1.0,  1.0,  1.0,  0.96,
                                                0.8,  0.63, 0.5,  0.4,  0.32, 0.32, 0.32, 0.32};
constexpr double kShadowTable[kSunHours] = {0.333, 0.333, 0.333, 0.333, 0.333, 0.333, 0.333, 0.444,
                                            0.555, 0.666, 0.777, 0.888, 1.0,   0.95,  0.9,   0.86,
                                            0.81,  0.77,  0.73,  0.63,  0.53,  0.44,  0.333, 0.333};

// Every live sun in the order they were made; the last is the current one.
std::vector<ESun*>& LiveSuns() {
  static std::vector<ESun*> suns;
  return suns;
}

int LampLevel(const double* table, int hour, int next, double fraction) {
  const double value = ((1.0 - fraction) * table[hour] + fraction * table[next]) * 255.0;
  return static_cast<int>(std::min(255.0, value));
}

bool SunFinite(const OstVector_cl& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

ESun::ESun() : m_shadowRotation(0, 0, 0, 0, 0, 0, 0, 0, 0) {
  LiveSuns().push_back(this);
  Ostra::Shaders.RegisterShaderCallbackPerFrame("ModelLightUpdate", &ESun::ModelLightUpdate);
  Ostra::Shaders.RegisterShaderCallbackPerFrame("ModelFadeLightUpdate",
                                                &ESun::ModelFadeLightUpdate);
  Ostra::Shaders.RegisterShaderCallbackPerFrame("TerrainLightUpdate", &ESun::TerrainLightUpdate);
  AttachShadowSwitch();
  ForgetShiftedShaders();
  m_dayTime = 0.5f;
  m_shadowPerspective = 1000.0f;
  UpdateLevels();
}

ESun::~ESun() {
  std::vector<ESun*>& suns = LiveSuns();
  suns.erase(std::remove(suns.begin(), suns.end(), this), suns.end());
}

ESun* ESun::GetCurrent() {
  const std::vector<ESun*>& suns = LiveSuns();
  return suns.empty() ? nullptr : suns.back();
}

void ESun::SetDayTime(int hours, int minutes, int /*seconds*/) {
  // In minutes first (exact in a double for any int pair), so that a time
  // outside one day wraps to the time of day it names.
  const double dayMinutes = static_cast<double>(hours) * 60.0 + static_cast<double>(minutes);
  double wrapped = std::fmod(dayMinutes, static_cast<double>(kSunMinutesPerDay));
  if (wrapped < 0.0) wrapped += kSunMinutesPerDay;
  const float t = static_cast<float>(wrapped) / kSunMinutesPerDay;
  m_dayTime = t;

  const float r = tx_sunrise.m_floatValue / 24.0f;
  const float s = tx_sunset.m_floatValue / 24.0f;
  // a: 0 at sunrise, 1 at sunset, 2 at the next sunrise. Arcs without
  // length (sunrise and sunset set to one hour) stand at their start.
  float a = 0.0f;
  if (r <= t && t <= s) {
    a = s > r ? (t - r) / (s - r) : 0.0f;
  } else {
    const float tt = t < r ? t + 1.0f : t;
    const float night = r + 1.0f - s;
    a = (night > 0.0f ? (tt - s) / night : 0.0f) + 1.0f;
  }
  const double angle = static_cast<double>(a) * kSunPi;
  m_position = OstVector_cl(static_cast<float>(-std::cos(angle) * tx_sunx.m_floatValue),
                            static_cast<float>(std::sin(angle) * tx_suny.m_floatValue),
                            static_cast<float>(std::sin(angle) * tx_sunz.m_floatValue) +
                                static_cast<float>(tx_sunheight.m_intValue));
  const float length = m_position.GetLength();
  m_direction = length > 0.0f ? m_position * (-1.0f / length) : OstVector_cl();
  UpdateLevels();
}

void ESun::UpdateLevels() {
  double hours = static_cast<double>(m_dayTime) * kSunHours;
  // The day time is a float: 20:00 is 19.9999992 hours in it. The sun
  // moves in whole minutes, so a value this close to a whole hour is one.
  const double wholeHours = std::round(hours);
  if (std::fabs(hours - wholeHours) < kSunHourSnap) hours = wholeHours;
  int hour = static_cast<int>(hours);
  if (hour > kSunHours - 1 || hour < 0) hour = 0;
  if (hour == m_levelHour) return;
  m_levelHour = hour;
  const int next = hour == kSunHours - 1 ? 0 : hour + 1;
  const double fraction = hours - std::floor(hours);
  m_lampLevel = LampLevel(kLampTable, hour, next, fraction);
  m_brightLampLevel = LampLevel(kBrightLampTable, hour, next, fraction);
  const double strength = (1.0 - fraction) * kShadowTable[hour] + fraction * kShadowTable[next];
  m_shadowStrength = static_cast<float>(std::clamp(strength, 0.0, 1.0));
}

int ESun::GetLampLevel() const {
  return m_lampLevel;
}

int ESun::GetBrightLampLevel() const {
  return m_brightLampLevel;
}

float ESun::GetShadowStrength() const {
  return m_shadowStrength;
}

bool ESun::SerializeTo(ESerializer& serializer) {
  serializer.WriteVector(m_direction);
  serializer.WriteVector(m_position);
  serializer.WriteVector(m_shadowPosition);
  serializer.WriteVector(m_shadowTarget);
  serializer.WriteFloat(m_shadowPerspective);
  serializer.WriteMatrix3(m_shadowRotation);
  serializer.WriteFloat(m_dayTime);
  serializer.WriteInt(m_lampLevel);
  serializer.WriteInt(m_brightLampLevel);
  return !serializer.Failed();
}

bool ESun::SerializeFrom(ESerializer& serializer) {
  OstVector_cl vectors[4];
  for (OstVector_cl& v : vectors) serializer.ReadVector(&v);
  float perspective = 0.0f;
  serializer.ReadFloat(&perspective);
  OstMatrix3x3_cl rotation;
  serializer.ReadMatrix3(&rotation);
  float dayTime = 0.0f;
  serializer.ReadFloat(&dayTime);
  int32_t lamp = 0;
  int32_t bright = 0;
  serializer.ReadInt(&lamp);
  serializer.ReadInt(&bright);
  if (serializer.Failed()) return false;
  bool finite = std::isfinite(perspective) && std::isfinite(dayTime);
  for (const OstVector_cl& v : vectors) finite = finite && SunFinite(v);
  for (float value : rotation.m) finite = finite && std::isfinite(value);
  if (!finite) return false;
  m_direction = vectors[0];
  m_position = vectors[1];
  m_shadowPosition = vectors[2];
  m_shadowTarget = vectors[3];
  m_shadowPerspective = perspective;
  m_shadowRotation = rotation;
  // The shader callbacks read the day time as a fraction of the day (a
  // tiny negative value wraps to 1 in a float: that is 0 too).
  m_dayTime = dayTime - std::floor(dayTime);
  if (!(m_dayTime < 1.0f)) m_dayTime = 0.0f;
  m_lampLevel = std::clamp(lamp, 0, 255);
  m_brightLampLevel = std::clamp(bright, 0, 255);
  return true;
}
