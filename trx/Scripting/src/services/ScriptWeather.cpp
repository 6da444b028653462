/*
 * Lets scripts steer the weather by two routes. Intensities, the storm speed and the fog colour
 * are read and written in the shared scene values, which can be reached even before a weather
 * exists. Visibility and the immediate flash go to the effect objects of the current weather, so
 * without one the setters do nothing and the queries answer false. Nothing is cached here: each
 * call looks up its target anew.
 */
#include "Scripting/services/ScriptWeather.h"

#include "environment/weather/EWeather.h"
#include "world/scene/ESceneMapFile.h"

namespace {

// The values every effect reads: the current scene's (or the stand-in set
// without one), so that a value set before the weather exists is kept.
EMapSceneValues& Values() {
  return EWeather::Values();
}

// May be null, so every caller tests the result before it touches an effect.
EWeather* Current() {
  return EWeather::GetCurrent();
}

constexpr int kFogColorComponents = 3;

}  // namespace

void Weather::SetRainIntensity(float intensity_) {
  Values().rain = intensity_;
}
float Weather::GetRainIntensity() {
  return Values().rain;
}
void Weather::SetSnowIntensity(float intensity_) {
  Values().snow = intensity_;
}
float Weather::GetSnowIntensity() {
  return Values().snow;
}
void Weather::SetFogIntensity(float intensity_) {
  Values().fog = intensity_;
}
float Weather::GetFogIntensity() {
  return Values().fog;
}

// Components 0 to 2 are stored; a write to any other, such as -1 or 3, is dropped before the array
// is indexed.
void Weather::SetFogColor(int component_, unsigned char value_) {
  if (component_ >= 0 && component_ < kFogColorComponents) Values().fogColor[component_] = value_;
}
// A component out of range reads as 0, which a script can't tell from a stored 0.
unsigned char Weather::GetFogColor(int component_) {
  return component_ >= 0 && component_ < kFogColorComponents ? Values().fogColor[component_] : 0;
}

void Weather::SetStormIntensity(float intensity_) {
  Values().storm = intensity_;
}
float Weather::GetStormIntensity() {
  return Values().storm;
}
void Weather::SetStormSpeed(float speed_) {
  Values().stormSpeed = speed_;
}
float Weather::GetStormSpeed() {
  return Values().stormSpeed;
}
void Weather::SetFlashIntensity(float intensity_) {
  Values().flash = intensity_;
}
float Weather::GetFlashIntensity() {
  return Values().flash;
}

// Unlike SetFlashIntensity, this is not remembered: a call made while there is no weather is lost.
void Weather::SetFlashNow() {
  if (EWeather* weather = Current()) weather->flash.FlashNow();
}
bool Weather::IsFlashing() {
  const EWeather* weather = Current();
  return weather != nullptr && weather->flash.IsFlashing();
}

// Visibility is held by the effect and not by the scene values, so a script must set it again if
// it was set before the weather existed.
void Weather::SetRainVisible(bool visible_) {
  if (EWeather* weather = Current()) weather->rain.SetVisible(visible_);
}
void Weather::SetFogVisible(bool visible_) {
  if (EWeather* weather = Current()) weather->fog.SetVisible(visible_);
}
void Weather::SetSnowVisible(bool visible_) {
  if (EWeather* weather = Current()) weather->snow.SetVisible(visible_);
}
void Weather::SetStormVisible(bool visible_) {
  if (EWeather* weather = Current()) weather->storm.SetVisible(visible_);
}
void Weather::SetFlashVisible(bool visible_) {
  if (EWeather* weather = Current()) weather->flash.SetVisible(visible_);
}
// False can mean hidden or no weather at all.
bool Weather::IsRainVisible() {
  const EWeather* weather = Current();
  return weather != nullptr && weather->rain.IsVisible();
}
bool Weather::IsFogVisible() {
  const EWeather* weather = Current();
  return weather != nullptr && weather->fog.IsVisible();
}
bool Weather::IsSnowVisible() {
  const EWeather* weather = Current();
  return weather != nullptr && weather->snow.IsVisible();
}
bool Weather::IsStormVisible() {
  const EWeather* weather = Current();
  return weather != nullptr && weather->storm.IsVisible();
}
bool Weather::IsFlashVisible() {
  const EWeather* weather = Current();
  return weather != nullptr && weather->flash.IsVisible();
}
