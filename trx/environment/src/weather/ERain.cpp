// Rain and snow: the streaks around the camera and the two particle
// effects that follow it.
#include "environment/weather/EWeather.h"

#include "baselib/math/BLRand.h"
#include "environment/weather/WeatherVars.h"
#include "gfx/particles/ParticleEffect.h"
#include "gfx/particles/ParticleManager.h"
#include "ostra71/camera/OstCamera.h"
#include "weather/WeatherMesh.h"
#include "world/scene/ESceneMapFile.h"

#include <cmath>

namespace {

constexpr int kRainFamily = 25;
constexpr int kRainSuborder = 3;
constexpr float kSplashRate = 400.0f;
constexpr float kSnowRate = 150.0f;
// A change of intensity smaller than this leaves an effect's birth rate.
constexpr float kBirthHysteresis = 0.05f;
constexpr float kEffectOff = 0.01f;
constexpr float kMeshOff = 0.02f;
constexpr float kStreakLength = 180.0f;
constexpr float kDropDriftPerSec = 750.0f;
constexpr float kDropFallPerSec = 2000.0f;
constexpr float kDropBottom = -2000.0f;
constexpr uint8_t kStreakAlpha = 96;

// A uniform value in lo .. hi from BLRand.
float RainRandom(float lo, float hi) {
  return lo + (hi - lo) * static_cast<float>(BLRand()) / static_cast<float>(BL_RAND_MAX);
}

ParticleEffect* MakeWeatherEffect(const char* name) {
  ParticleEffect* effect = ParticleManager::GetInstance()->CreateEffect(name);
  if (effect != nullptr) {
    effect->SetVisibilityCulling(false);
    effect->Terminate();
  }
  return effect;
}

// The effect while the particle manager holds it, else null (a manager
// shut down before the weather has deleted it).
ParticleEffect* LiveWeatherEffect(ParticleEffect* effect) {
  if (effect == nullptr) return nullptr;
  return ParticleManager::GetInstance()->IsLive(effect) ? effect : nullptr;
}

void ReleaseWeatherEffect(ParticleEffect* effect) {
  if (LiveWeatherEffect(effect) != nullptr) ParticleManager::GetInstance()->DestroyEffect(effect);
}

// The intensity as the birth rate (x rate) of the effect's layer 0 once it
// moved by more than the hysteresis since it was last applied: the effect
// starts when the last one was off and ends when the new one is. Nothing
// applied yet (the 100 an effect starts with) counts as off, since every
// effect is made terminated: a scene whose first intensity is already on
// starts its effect.
void ApplyBirthRate(ParticleEffect* effect, float intensity, float rate, float& applied) {
  if (effect == nullptr || !(std::fabs(intensity - applied) > kBirthHysteresis)) return;
  ParticleLayer* layer = effect->GetLayer(0);
  if (layer == nullptr) return;
  ParticleLayerDesc desc;
  layer->GetParameters(desc);
  desc.birthrate = intensity * rate;
  layer->SetParameters(desc);
  if (applied < kEffectOff || applied > 1.0f) effect->Reset();
  if (intensity < kEffectOff) effect->Terminate();
  applied = intensity;
}

}  // namespace

ERain::ERain() {
  CreateWeatherMesh(m_mesh, kVertices, OST_MB_PRIMTYPE_TRILIST, kDrops, kRainFamily, kRainSuborder,
                    false);
  m_splash = MakeWeatherEffect("rainsplash");
}

ERain::~ERain() {
  ReleaseWeatherEffect(m_splash);
}

ParticleEffect* ERain::GetSplash() const {
  return LiveWeatherEffect(m_splash);
}

float ERain::GetIntensity() const {
  return EWeather::Values().rain;
}

void ERain::SetIntensity(float intensity) {
  EWeather::Values().rain = intensity;
}

void ERain::SetVisible(bool visible) {
  if (visible == m_visible) return;
  m_visible = visible;
  ShowWeatherMesh(m_mesh, visible);
  if (ParticleEffect* splash = GetSplash()) {
    if (visible) {
      splash->Reset();
    } else {
      splash->Terminate();
    }
  }
}

void ERain::Update() {
  if (!m_visible) return;
  const OstVector_cl camera = Ostra::Camera.GetPosition();
  const OstVector_cl view = Ostra::Camera.GetRotationMatrix().GetColumn(0);
  const float intensity = WeatherIntensity(GetIntensity());
  if (ParticleEffect* splash = GetSplash()) {
    ApplyBirthRate(splash, intensity, kSplashRate, m_splashApplied);
    splash->SetPosition(camera + view * 800.0f + OstVector_cl(0.0f, 0.0f, 100.0f));
  }

  if (intensity < kMeshOff) {
    ShowWeatherMesh(m_mesh, false);
    return;
  }
  ShowWeatherMesh(m_mesh, true);
  if (!m_dropsMade) {
    for (Drop& drop : m_drops) {
      drop.x = RainRandom(-1000.0f, 1000.0f);
      drop.y = RainRandom(-1000.0f, 1000.0f);
      drop.z = RainRandom(kDropBottom, 0.0f);
      drop.dx = static_cast<float>(12 - BLRand() % 8);
      drop.dy = static_cast<float>(12 - BLRand() % 8);
    }
    m_dropsMade = true;
  }

  const float frameSec = ESceneEngineServices::Get()->GetFrameTime();
  const int lit = static_cast<int>(intensity * kDrops);
  EWeatherVertex* v = m_mesh.Lock<EWeatherVertex>();
  if (v == nullptr) return;
  for (int i = 0; i < kDrops; ++i) {
    Drop& drop = m_drops[static_cast<size_t>(i)];
    drop.x += kDropDriftPerSec * frameSec;
    drop.z -= kDropFallPerSec * frameSec;
    if (drop.z < kDropBottom) {
      drop.x = RainRandom(-1000.0f, 1000.0f);
      drop.y = RainRandom(-1000.0f, 1000.0f);
      drop.z = RainRandom(-500.0f, 0.0f);
      drop.dx = static_cast<float>(BLRand() % 8 - 4);
      drop.dy = static_cast<float>(BLRand() % 8 - 4);
    }
    EWeatherVertex* streak = v + 3 * i;
    streak[0] = {
        drop.x + drop.dx, drop.y + drop.dy, drop.z + kStreakLength, 0.0f, 0.0f, 0, 0, 0, 0};
    streak[1] = {
        drop.x - drop.dx + 4.0f, drop.y - drop.dy, drop.z + kStreakLength, 1.0f, 0.0f, 0, 0, 0, 0};
    streak[2] = {drop.x + 20.0f, drop.y, drop.z, 0.5f, 1.0f, 0, 0, 0, 0};
    if (i <= lit) {
      for (int k = 0; k < 3; ++k) SetWeatherColor(streak[k], 255, 255, 255, kStreakAlpha);
    }
  }
  m_mesh.Unlock();
  m_mesh.GetObject()->SetPosition(camera + view * 2000.0f + OstVector_cl(0.0f, 0.0f, 500.0f));
}

ESnow::ESnow() : m_effect(MakeWeatherEffect("snow")) {}

ESnow::~ESnow() {
  ReleaseWeatherEffect(m_effect);
}

ParticleEffect* ESnow::GetEffect() const {
  return LiveWeatherEffect(m_effect);
}

float ESnow::GetIntensity() const {
  return EWeather::Values().snow;
}

void ESnow::SetIntensity(float intensity) {
  EWeather::Values().snow = intensity;
}

void ESnow::SetVisible(bool visible) {
  if (visible == m_visible) return;
  m_visible = visible;
  if (ParticleEffect* effect = GetEffect()) {
    if (visible) {
      effect->Reset();
    } else {
      effect->Terminate();
    }
  }
}

void ESnow::Update() {
  if (!m_visible) return;
  ParticleEffect* effect = GetEffect();
  if (effect == nullptr) return;
  const OstVector_cl forward = Ostra::Camera.GetRotationMatrix().GetColumn(0);
  const OstVector_cl position = Ostra::Camera.GetPosition() + forward * snowoffs.m_floatValue +
                                OstVector_cl(0.0f, 0.0f, snowzoffs.m_floatValue);
  ApplyBirthRate(effect, WeatherIntensity(GetIntensity()), kSnowRate, m_applied);
  const OstVector_cl moved = position - effect->GetPosition();
  effect->SetPosition(position);
  if (ParticleLayer* layer = effect->GetLayer(0)) layer->MoveParticles(moved * 0.95f);
}
