/*
 * Runs the clock-driven side of free play: it finds the table row that covers the current time,
 * rescales the spawn points' intervals when the row changes, and blends weather and looping sounds
 * over to the new row. InitTimeOfDay sets the starting state; after that UpdateTimeZone notes a
 * change of row and its tick, and UpdateWeather measures progress from that tick. The weather
 * reached at the change is kept as the blend's start, so a change in the middle of a blend
 * continues without a jump. Sounds go through replaceable services with a built-in fallback.
 */
#include "Game/freeplay/EFreeplayTimeZones.h"

#include "baselib/math/BLColor.h"
#include "environment/weather/EWeather.h"
#include "objects/core/EObjectVars.h"
#include "world/actors/ActorType.h"
#include "world/mapactors/ESpawnPoint.h"
#include "world/scene/EScene.h"

#include <algorithm>
#include <cmath>

namespace {

// Used while no services are installed, so callers of Get need no null test.
EFreeplaySoundServices g_noSound;
EFreeplaySoundServices* g_sounds = nullptr;

const EFreeplayTimeZone kDefaultZone{};
constexpr float kVisibleWeather = 0.01f;
constexpr int kVolumeStep = 20;
constexpr int kNewSoundStart = 5000;

EFreeplaySoundServices& Sounds() {
  return *EFreeplaySoundServices::Get();
}

float Blend(float from, float to, float t) {
  return from + (to - from) * t;
}

}  // namespace

EFreeplaySoundServices* EFreeplaySoundServices::Get() {
  return g_sounds != nullptr ? g_sounds : &g_noSound;
}

// Keeps the bare pointer: the object must stay alive while it is installed. Null brings back the
// fallback.
void EFreeplaySoundServices::Set(EFreeplaySoundServices* services) {
  g_sounds = services;
}

EFreeplayTimeZones::~EFreeplayTimeZones() {
  for (int& sound : m_sounds) {
    // A handle of 0 marks an empty slot.
    if (sound != 0) Sounds().Release(sound);
    sound = 0;
  }
}

// Expects rows sorted by start time. With starts at 6:00, 12:00 and 20:00, the time 13:00 is
// minute 780; the first later start is 1200 at index 2, so the answer is 1. 3:00 lies before the
// first start and belongs to the last row, which runs past midnight.
int EFreeplayTimeZones::FindTimeZone(int hour, int minute) const {
  if (m_table == nullptr || m_table->empty()) return 0;
  const int count = static_cast<int>(m_table->size());
  const int at = hour * 60 + minute;
  for (int i = 0; i < count; ++i) {
    const EFreeplayTimeZone& zone = (*m_table)[static_cast<size_t>(i)];
    const int start = zone.hour * 60 + zone.minute;
    if (start < at) continue;
    if (start == at) return i;
    return i > 0 ? i - 1 : count - 1;
  }
  return count - 1;
}

const EFreeplayTimeZone& EFreeplayTimeZones::GetCurrentTimeZone() const {
  if (m_table == nullptr || m_current < 0 || m_current >= static_cast<int>(m_table->size()))
    return kDefaultZone;
  return (*m_table)[static_cast<size_t>(m_current)];
}

int EFreeplayTimeZones::TimeSpeed(int hour, float timeSpeedFactor) {
  // Hours 6 to 18 inclusive use 24. A factor of 1.5 gives 36 by day and 72 by night.
  const float base = hour > 18 || hour < 6 ? 48.0f : 24.0f;
  return static_cast<int>(std::floor(base * timeSpeedFactor + 0.5f));
}

void EFreeplayTimeZones::InitTimeOfDay(EScene& scene, bool scaleTraffic) {
  scene.SetTime(6, 0, 0);
  m_current = FindTimeZone(6, 0);
  m_weather = GetCurrentTimeZone().weather;
  // Start and target are equal, so the opening weather stands at once.
  m_weatherAtChange = m_weather;
  if (scaleTraffic) {
    // With no previous row, ScaleTraffic multiplies the intervals without dividing first. When
    // scaleTraffic is false, the next change still divides by this row's factor, so the intervals
    // must already contain it.
    m_previous = -1;
    ScaleTraffic(scene);
  }
  m_previous = m_current;
  m_changeTick = 0;
}

void EFreeplayTimeZones::UpdateTimeZone(EScene& scene, int tick) {
  const ESceneTimeOfDay& time = scene.GetTimeOfDay();
  const int zone = FindTimeZone(time.hours, time.minutes);
  if (zone == m_current) return;
  m_current = zone;
  // Must run while m_previous still names the old row; after the assignment below it would divide
  // and multiply by the same factor.
  ScaleTraffic(scene);
  m_weatherAtChange = m_weather;
  m_previous = m_current;
  m_changeTick = tick;
}

// Relies on the intervals already containing the factor of the row in m_previous. An interval of
// 20 under factor 2 becomes 20 / 2 * 3 = 30 under factor 3, so no base value has to be stored.
void EFreeplayTimeZones::ScaleTraffic(EScene& scene) {
  const EFreeplayTimeZone& current = GetCurrentTimeZone();
  const EFreeplayTimeZone* previous =
      m_table != nullptr && m_previous >= 0 && m_previous < static_cast<int>(m_table->size())
          ? &(*m_table)[static_cast<size_t>(m_previous)]
          : nullptr;
  const EScene::ActorMap* points = scene.GetActorMap(ACTOR_SPAWNPOINT);
  if (points == nullptr) return;
  for (auto* node = points->GetFirst(); node != nullptr; node = points->GetNext(node)) {
    auto* point = dynamic_cast<ESpawnPoint*>(node->GetValue());
    if (point == nullptr) continue;
    const bool vehicles = point->GetKind() == SPAWN_VEHICLE;
    if (!vehicles && point->GetKind() != SPAWN_PERSON) continue;
    // The reader keeps every factor above 0, so the division is safe.
    float interval = point->GetInterval();
    if (previous != nullptr)
      interval /= vehicles ? previous->vehicleTraffic : previous->personTraffic;
    interval *= vehicles ? current.vehicleTraffic : current.personTraffic;
    point->SetInterval(interval);
  }
}

void EFreeplayTimeZones::UpdateWeather(EScene& scene, int tick) {
  const int ticksPerSecond = std::max(1, tx_tickspersecond.GetInt());
  // Game minutes since the change: at speed 24 and 10 ticks per second, 300 ticks make 300 * 24 /
  // 60 / 10 = 12. With a changeDuration of 30, t is then 0.4.
  const float minutes = static_cast<float>(tick - m_changeTick) *
                        static_cast<float>(scene.GetTimeOfDay().speed) / 60.0f /
                        static_cast<float>(ticksPerSecond);
  const EFreeplayWeather& to = GetCurrentTimeZone().weather;
  // The floor keeps a duration of 0 from dividing by zero.
  const float duration = std::max(to.changeDuration, 0.1f);
  const float t = std::clamp(minutes / duration, 0.0f, 1.0f);
  const EFreeplayWeather& from = m_weatherAtChange;
  m_weather.changeDuration = to.changeDuration;
  // Names cannot be blended, so they switch at once and UpdateSounds manages the crossover.
  m_weather.sound = to.sound;
  m_weather.sound2 = to.sound2;
  m_weather.fogIntensity = Blend(from.fogIntensity, to.fogIntensity, t);
  m_weather.rainIntensity = Blend(from.rainIntensity, to.rainIntensity, t);
  m_weather.stormIntensity = Blend(from.stormIntensity, to.stormIntensity, t);
  m_weather.stormSpeed = Blend(from.stormSpeed, to.stormSpeed, t);
  m_weather.flashFrequencyFactor = Blend(from.flashFrequencyFactor, to.flashFrequencyFactor, t);
  BLColor fog(from.fogColor[0], from.fogColor[1], from.fogColor[2], from.fogColor[3]);
  fog.MoveTowards(BLColor(to.fogColor[0], to.fogColor[1], to.fogColor[2], to.fogColor[3]), t);
  m_weather.fogColor[0] = fog.r, m_weather.fogColor[1] = fog.g;
  m_weather.fogColor[2] = fog.b, m_weather.fogColor[3] = fog.a;

  UpdateSounds(minutes);

  if (EWeather* weather = EWeather::GetCurrent()) {
    weather->fog.SetIntensity(m_weather.fogIntensity);
    for (int i = 0; i < 3; ++i) weather->fog.SetColor(i, m_weather.fogColor[i]);
    weather->fog.SetVisible(m_weather.fogIntensity > kVisibleWeather);
    weather->rain.SetIntensity(m_weather.rainIntensity);
    weather->rain.SetVisible(m_weather.rainIntensity > kVisibleWeather);
    weather->storm.SetIntensity(m_weather.stormIntensity);
    weather->storm.SetSpeed(m_weather.stormSpeed);
    weather->storm.SetVisible(m_weather.stormIntensity > kVisibleWeather);
  }
}

void EFreeplayTimeZones::UpdateSounds(float minutes) {
  EFreeplaySoundServices& sounds = Sounds();
  const int attenuation = sounds.GetVolumeAttenuation();
  const BLString* names[2] = {&m_weather.sound, &m_weather.sound2};
  // m_playingNames changes only at the swap below, so the difference lasts through the whole
  // fade-out. One changed name is enough to replace both loops.
  const bool changed = !(*names[0] == m_playingNames[0]) || !(*names[1] == m_playingNames[1]);
  if (changed) {
    // Before kSoundFadeMinutes the old loops only get quieter; from then on they are released and
    // replaced.
    if (minutes < kSoundFadeMinutes) {
      for (int sound : m_sounds) {
        int volume = 0;
        if (sound != 0 && sounds.GetVolume(sound, volume) && volume > kSilentVolume)
          sounds.SetVolume(sound, volume - kVolumeStep + attenuation);
      }
    } else {
      for (int i = 0; i < 2; ++i) {
        if (m_sounds[i] != 0) sounds.Release(m_sounds[i]);
        m_sounds[i] = 0;
        m_paused[i] = false;
        if (names[i]->Length() > 0)
          m_sounds[i] = sounds.StartLoop(names[i]->GetText(), attenuation - kNewSoundStart);
        m_playingNames[i] = *names[i];
      }
    }
  }
  int volume = 0;
  if (m_sounds[0] != 0 && sounds.GetVolume(m_sounds[0], volume) && minutes > kSoundFadeMinutes) {
    for (int sound : m_sounds) {
      if (sound == 0 || !sounds.GetVolume(sound, volume)) continue;
      // With an attenuation of 0, a new loop starts at -5000 and rises by 20 a call, reaching 0
      // after 250 calls.
      sounds.SetVolume(sound, volume <= 0 ? volume + kVolumeStep + attenuation : 0);
    }
  }
}

void EFreeplayTimeZones::SetWeatherSoundsPaused(bool paused) {
  for (int i = 0; i < 2; ++i) {
    if (m_sounds[i] == 0) continue;
    Sounds().SetPaused(m_sounds[i], paused);
    // Stored only for occupied slots; the swap in UpdateSounds clears it again for new loops.
    m_paused[i] = paused;
  }
}
