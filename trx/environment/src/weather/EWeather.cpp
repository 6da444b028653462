// The scene's weather: the values the effects read, the weathers of the
// scenes, their frame updates and their records in the save game.
#include "environment/weather/EWeather.h"

#include "platform/Timer.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneMapFile.h"

#include <cmath>
#include <deque>
#include <memory>

namespace {

// The owner of the weathers, oldest first; as a local static it is built on first use.
std::deque<std::unique_ptr<EWeather>>& SceneWeathers() {
  static std::deque<std::unique_ptr<EWeather>> weathers;
  return weathers;
}

uint32_t PlatformTicks() {
  return platform::TickCountMilliseconds();
}

EWeather::TickSource g_weatherTicks = PlatformTicks;

}  // namespace

// The newest weather is the current one, while DeleteSceneWeather removes the oldest. A new
// scene's weather can therefore be created before the old scene's is deleted, and the new one
// stays current.
EWeather* EWeather::GetCurrent() {
  const auto& weathers = SceneWeathers();
  return weathers.empty() ? nullptr : weathers.back().get();
}

// Without a scene, reads and writes share one static set of values, so callers get a usable
// reference either way; nothing here carries those values into a scene made later.
EMapSceneValues& EWeather::Values() {
  if (EScene* scene = EScene::GetInstance()) return scene->GetMapValues();
  static EMapSceneValues standIn;
  return standIn;
}

void EWeather::CreateSceneWeather() {
  SceneWeathers().push_back(std::make_unique<EWeather>());
}

void EWeather::DeleteSceneWeather() {
  if (!SceneWeathers().empty()) SceneWeathers().pop_front();
}

void EWeather::UpdateSceneWeather(ESceneEnvironmentServices::Weather which) {
  EWeather* weather = GetCurrent();
  if (weather == nullptr) return;
  switch (which) {
    case ESceneEnvironmentServices::kFog:
      weather->fog.Update();
      break;
    case ESceneEnvironmentServices::kStorm:
      weather->storm.Update();
      break;
    case ESceneEnvironmentServices::kRain:
      weather->rain.Update();
      break;
    case ESceneEnvironmentServices::kSnow:
      weather->snow.Update();
      break;
    case ESceneEnvironmentServices::kFlash:
      weather->flash.Update();
      break;
    case ESceneEnvironmentServices::kNumWeather:
      break;
  }
}

void EWeather::SetSceneWeatherVisible(bool visible) {
  EWeather* weather = GetCurrent();
  if (weather == nullptr) return;
  weather->fog.SetVisible(visible);
  weather->storm.SetVisible(visible);
  weather->rain.SetVisible(visible);
  weather->snow.SetVisible(visible);
  weather->flash.SetVisible(visible);
}

bool EWeather::SerializeStorm(ESerializer& serializer, float intensity, float speed) {
  return EStorm::WriteRecord(serializer, intensity, speed);
}

bool EWeather::DeserializeStorm(ESerializer& serializer, float* intensity, float* speed) {
  return EStorm::ReadRecord(serializer, intensity, speed);
}

// The intensity comes from the caller, but the running flash comes from the current weather;
// without one, the record says not flashing with start 0, so its layout stays the same.
bool EWeather::SerializeFlash(ESerializer& serializer, float intensity) {
  const EWeather* weather = GetCurrent();
  const bool flashing = weather != nullptr && weather->flash.IsFlashing();
  const uint32_t start = weather != nullptr ? weather->flash.GetFlashStart() : 0;
  return EFlash::WriteRecord(serializer, intensity, flashing, start);
}

// The flash state is read into locals first, so a failed read leaves the current flash alone. With
// no current weather the record is still consumed and the intensity still delivered.
bool EWeather::DeserializeFlash(ESerializer& serializer, float* intensity) {
  bool flashing = false;
  uint32_t start = 0;
  if (!EFlash::ReadRecord(serializer, intensity, &flashing, &start)) return false;
  if (EWeather* weather = GetCurrent()) weather->flash.RestoreFlash(flashing, start);
  return true;
}

void EWeather::ApplyWeather(float rain, float fog, const uint8_t* fogColor, float snow) {
  EMapSceneValues& values = Values();
  values.rain = rain;
  values.fog = fog;
  // A null colour keeps the present fog colour; storm and flash values are not touched here at
  // all.
  if (fogColor != nullptr) {
    for (int i = 0; i < 3; ++i) values.fogColor[i] = fogColor[i];
  }
  values.snow = snow;
}

// Returns the source it replaces so that the caller can put it back; null selects the platform's
// clock again.
EWeather::TickSource EWeather::SetTickSource(TickSource source) {
  const TickSource previous = g_weatherTicks;
  g_weatherTicks = source != nullptr ? source : PlatformTicks;
  return previous;
}

// The 32-bit count wraps after about 49.7 days of milliseconds, so compare times by unsigned
// difference, as EFlash::Update does.
uint32_t EWeather::Now() {
  return g_weatherTicks();
}
