// The weather's screen layers: fog, the storm's clouds and the lightning
// flash.
#include "environment/weather/EWeather.h"

#include "baselib/math/BLRand.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/render/OstShaders.h"
#include "weather/WeatherMesh.h"
#include "world/scene/ESceneMapFile.h"

#include <cmath>

namespace {

constexpr int kFogFamily = 22;
constexpr int kStormFamily = 23;
constexpr int kFlashFamily = 24;
constexpr int kLayerVertices = 8;
constexpr int kLayerRows = 4;
constexpr float kLayerOff = 0.02f;
// One alpha for each row of a layer, from y = -1 to y = 1, scaled by the intensity in Draw.
constexpr float kFogAlphas[kLayerRows] = {60.0f, 140.0f, 200.0f, 255.0f};
constexpr float kStormAlphas[kLayerRows] = {128.0f, 220.0f, 240.0f, 255.0f};
// BLRand() below intensity times this starts a flash: intensity / 150 of
// its 32768 values.
constexpr float kFlashChance = 218.44667f;
// At 0.004 per millisecond a flash has faded fully after 250 ms.
constexpr float kFlashFadePerMs = 0.004f;

// Shared by the file because the shader callback is static and gets no storm; EStorm::Update sets
// it and ChangeScrollSpeed reads it.
float g_scrollSpeed = 0.0f;

}  // namespace

// A strip of 8 vertices gives 8 - 2 = 6 triangles, two between each pair of neighbouring rows.
EWeatherLayer::EWeatherLayer(int family, int suborder) {
  CreateWeatherMesh(m_mesh, kLayerVertices, OST_MB_PRIMTYPE_TRISTRIP, kLayerVertices - 2, family,
                    suborder, true);
}

void EWeatherLayer::SetVisible(bool visible) {
  if (visible == m_visible) return;
  m_visible = visible;
  ShowWeatherMesh(m_mesh, visible);
}

// Expects an intensity already within 0..1, three colour bytes and kLayerRows alphas. The vertices
// are rewritten on each drawn call, since colour and texture position may both have changed.
void EWeatherLayer::Draw(float intensity, const uint8_t* rgb, const float* alphas, float u,
                         float v) {
  if (!m_visible) return;
  if (intensity < kLayerOff) {
    // Only the mesh is hidden; m_visible stays true, so the layer comes back by itself once the
    // intensity rises.
    ShowWeatherMesh(m_mesh, false);
    return;
  }
  ShowWeatherMesh(m_mesh, true);
  EWeatherVertex* out = m_mesh.Lock<EWeatherVertex>();
  if (out == nullptr) return;
  for (int k = 0; k < kLayerRows; ++k) {
    // The four rows lie at y = -1, -1/3, 1/3 and 1, while the texture coordinate runs over exactly
    // one repeat, from v to v + 1.
    const float y = 2.0f * static_cast<float>(k) / 3.0f - 1.0f;
    const float row = v + static_cast<float>(k) / 3.0f;
    // Intensity 0.5 in the second fog row gives 0.5 * 140 = 70; an intensity above 1 could leave
    // the byte's range.
    const auto alpha = static_cast<uint8_t>(intensity * alphas[k]);
    out[2 * k] = {-1.0f, y, 0.0f, u, row, rgb[0], rgb[1], rgb[2], alpha};
    out[2 * k + 1] = {1.0f, y, 0.0f, u + 1.0f, row, rgb[0], rgb[1], rgb[2], alpha};
  }
  m_mesh.Unlock();
}

EFog::EFog() : EWeatherLayer(kFogFamily, 0) {}

float EFog::GetIntensity() const {
  return EWeather::Values().fog;
}

void EFog::SetIntensity(float intensity) {
  EWeather::Values().fog = intensity;
}

// A component outside 0..2 is ignored here and reads as 0 in GetColor.
void EFog::SetColor(int component, uint8_t value) {
  if (component >= 0 && component < 3) EWeather::Values().fogColor[component] = value;
}

uint8_t EFog::GetColor(int component) const {
  return component >= 0 && component < 3 ? EWeather::Values().fogColor[component] : 0;
}

// The texture shifts with the camera by one repeat per 8192 units: u is -2 at x = 0 and -1 at x =
// 8192. The storm uses 4096 and so shifts twice as fast.
void EFog::Update() {
  const OstVector_cl c = Ostra::Camera.GetPosition();
  Draw(WeatherIntensity(GetIntensity()), EWeather::Values().fogColor, kFogAlphas,
       c.x / 8192.0f - 2.0f, 2.0f - c.y / 8192.0f);
}

EStorm::EStorm() : EWeatherLayer(kStormFamily, 1) {
  Ostra::Shaders.RegisterShaderCallbackPerFrame("ChangeScrollSpeed", &EStorm::ChangeScrollSpeed);
}

float EStorm::GetIntensity() const {
  return EWeather::Values().storm;
}

void EStorm::SetIntensity(float intensity) {
  EWeather::Values().storm = intensity;
}

float EStorm::GetSpeed() const {
  return EWeather::Values().stormSpeed;
}

void EStorm::SetSpeed(float speed) {
  EWeather::Values().stormSpeed = speed;
}

void EStorm::Update() {
  const float speed = GetSpeed();
  // Set even while the layer is hidden, since Draw makes that test later; a speed that is not
  // finite would otherwise reach the shader's scroll values.
  g_scrollSpeed = std::isfinite(speed) ? speed : 0.0f;
  const OstVector_cl c = Ostra::Camera.GetPosition();
  constexpr uint8_t kWhite[3] = {255, 255, 255};
  Draw(WeatherIntensity(GetIntensity()), kWhite, kStormAlphas, c.x / 4096.0f - 2.0f,
       2.0f - c.y / 4096.0f);
}

float EStorm::GetCurrentScrollSpeed() {
  return g_scrollSpeed;
}

// Turns the camera's level view direction into scroll speeds for two stages, with different
// factors so that the cloud layers slide against each other. Facing along x with speed 2, the
// first stage gets -1.76 and the second -1.14 in their second component, and 0 in the first.
void EStorm::ChangeScrollSpeed(OstShaderInstance_t* instance, float) {
  if (instance == nullptr || instance->shader == nullptr) return;
  OstVector_cl d = Ostra::Camera.GetRotationMatrix().GetColumn(0);
  d.z = 0.0f;
  const float length = d.GetLength();
  // Looking straight up or down leaves no level direction; the zero vector is kept, which stops
  // the scroll and avoids dividing by zero.
  if (length > 0.0f) d = d * (1.0f / length);
  const float s = g_scrollSpeed;
  float* first = instance->shader->stages[0].texturescroll;
  float* second = instance->shader->stages[1].texturescroll;
  first[0] = -s * d.y;
  first[1] = -0.88f * s * d.x;
  second[0] = -0.9f * s * d.y;
  second[1] = -0.57f * s * d.x;
  instance->changed = true;
}

bool EStorm::WriteRecord(ESerializer& serializer, float intensity, float speed) {
  serializer.WriteFloat(intensity);
  serializer.WriteFloat(speed);
  return !serializer.Failed();
}

// Reads in the order WriteRecord writes. Both values are checked before either is stored, so on
// failure the caller's values remain as they were.
bool EStorm::ReadRecord(ESerializer& serializer, float* intensity, float* speed) {
  float i = 0.0f;
  float s = 0.0f;
  serializer.ReadFloat(&i);
  serializer.ReadFloat(&s);
  if (serializer.Failed() || !std::isfinite(i) || !std::isfinite(s)) return false;
  *intensity = i;
  *speed = s;
  return true;
}

bool EStorm::SerializeTo(ESerializer& serializer) {
  return WriteRecord(serializer, GetIntensity(), GetSpeed());
}

bool EStorm::SerializeFrom(ESerializer& serializer) {
  EMapSceneValues& values = EWeather::Values();
  return ReadRecord(serializer, &values.storm, &values.stormSpeed);
}

EFlash::EFlash() {
  CreateWeatherMesh(m_mesh, 4, OST_MB_PRIMTYPE_TRISTRIP, 2, kFlashFamily, 2, true);
}

float EFlash::GetIntensity() const {
  return EWeather::Values().flash;
}

void EFlash::SetIntensity(float intensity) {
  EWeather::Values().flash = intensity;
}

// Making the flash visible only lets Update start one; the mesh itself appears when a flash
// begins. Hiding also ends a running flash.
void EFlash::SetVisible(bool visible) {
  if (visible == m_visible) return;
  m_visible = visible;
  if (!visible) {
    ShowWeatherMesh(m_mesh, false);
    m_flashing = false;
  }
}

// Starts a flash whatever the intensity is. It must set m_visible too, because Update returns
// early without it and the flash would not fade.
void EFlash::FlashNow() {
  m_flashing = true;
  m_visible = true;
  ShowWeatherMesh(m_mesh, true);
  m_start = EWeather::Now();
}

void EFlash::RestoreFlash(bool flashing, uint32_t start) {
  m_flashing = flashing;
  m_start = start;
}

// Either ends a running flash or draws for a new one, then colours the mesh. The draw is made once
// per call, so the chance is per update and not per second.
void EFlash::Update() {
  if (!m_visible) return;
  const uint32_t now = EWeather::Now();
  const float intensity = WeatherIntensity(GetIntensity());
  if (m_flashing) {
    // Unsigned, so that a start later than now (a save game's) ends too.
    if (now - m_start >= kFlashMilliseconds) {
      m_flashing = false;
      ShowWeatherMesh(m_mesh, false);
    }
  } else if (intensity > kLayerOff && static_cast<float>(BLRand()) < intensity * kFlashChance) {
    m_flashing = true;
    ShowWeatherMesh(m_mesh, true);
    m_start = now;
  }

  if (m_flashing) {
    // After 125 ms f is 0.5 and the colour byte 127; the clamp holds the byte at 0 for the rest of
    // a flash lasting beyond the fade.
    const float f = std::clamp(static_cast<float>(now - m_start) * kFlashFadePerMs, 0.0f, 1.0f);
    const auto c = static_cast<uint8_t>((1.0f - f) * 255.0f);
    EWeatherVertex* v = m_mesh.Lock<EWeatherVertex>();
    if (v == nullptr) return;
    v[0] = {-1.0f, 1.0f, 0.0f, 0.0f, 1.0f, c, c, c, c};
    v[1] = {1.0f, 1.0f, 0.0f, 1.0f, 1.0f, c, c, c, c};
    v[2] = {-1.0f, -1.0f, 0.0f, 0.0f, 0.0f, c, c, c, c};
    v[3] = {1.0f, -1.0f, 0.0f, 1.0f, 0.0f, c, c, c, c};
    m_mesh.Unlock();
  } else if (intensity < kLayerOff) {
    ShowWeatherMesh(m_mesh, false);
  }
}

bool EFlash::WriteRecord(ESerializer& serializer, float intensity, bool flashing, uint32_t start) {
  serializer.WriteFloat(intensity);
  serializer.WriteBool(flashing);
  // The tick count is stored as a signed integer; ReadRecord casts it back, so counts from 2^31 up
  // survive the round trip.
  serializer.WriteInt(static_cast<int32_t>(start));
  return !serializer.Failed();
}

bool EFlash::ReadRecord(ESerializer& serializer, float* intensity, bool* flashing,
                        uint32_t* start) {
  float i = 0.0f;
  bool f = false;
  int32_t s = 0;
  serializer.ReadFloat(&i);
  serializer.ReadBool(&f);
  serializer.ReadInt(&s);
  if (serializer.Failed() || !std::isfinite(i)) return false;
  *intensity = i;
  *flashing = f;
  *start = static_cast<uint32_t>(s);
  return true;
}

bool EFlash::SerializeTo(ESerializer& serializer) {
  return WriteRecord(serializer, GetIntensity(), m_flashing, m_start);
}

// Restores the intensity into the scene's values but the flash state into this object; a failed
// read changes neither.
bool EFlash::SerializeFrom(ESerializer& serializer) {
  return ReadRecord(serializer, &EWeather::Values().flash, &m_flashing, &m_start);
}
