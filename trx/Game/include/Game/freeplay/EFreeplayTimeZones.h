// Free play's day: the time of day starts at 6:00 and runs faster at night;
// the time zones of the parameter file set incident and traffic factors and
// a weather the scene's weather moves to over the zone's change duration,
// with two looping weather sounds that fade between zones. What the sounds
// need of the audio layer is EFreeplaySoundServices. Main thread only.
#pragma once

#include "Game/freeplay/EFreeplayParameters.h"

#include <vector>

class EScene;

class EFreeplaySoundServices {
 public:
  virtual ~EFreeplaySoundServices() = default;
  // A looping sound of the file playing at the volume (hundredths of a
  // decibel, 0 full); 0 when it cannot be loaded.
  virtual int StartLoop(const char* file, int volume) {
    (void)file, (void)volume;
    return 0;
  }
  // False when the sound's volume cannot be read.
  virtual bool GetVolume(int sound, int& volume) const {
    (void)sound, (void)volume;
    return false;
  }
  virtual void SetVolume(int sound, int volume) { (void)sound, (void)volume; }
  virtual void Release(int sound) { (void)sound; }
  // Stops the sound where it is, or plays it on from there.
  virtual void SetPaused(int sound, bool paused) { (void)sound, (void)paused; }
  // The 3D volume setting as an attenuation in hundredths of a decibel.
  virtual int GetVolumeAttenuation() const { return 0; }

  // Never null; Set(nullptr) installs the default (no sound) again.
  static EFreeplaySoundServices* Get();
  static void Set(EFreeplaySoundServices* services);
};

class EFreeplayTimeZones {
 public:
  // Game minutes the old weather sounds fade before the new ones start.
  static constexpr float kSoundFadeMinutes = 3.0f;
  static constexpr int kSilentVolume = -10000;

  EFreeplayTimeZones() = default;
  ~EFreeplayTimeZones();
  EFreeplayTimeZones(const EFreeplayTimeZones&) = delete;
  EFreeplayTimeZones& operator=(const EFreeplayTimeZones&) = delete;

  // The table (sorted, never empty) the zones come from; it stays the
  // caller's and may be read again in place (a parameter reload).
  void SetTable(const std::vector<EFreeplayTimeZone>* table) { m_table = table; }

  // The zone covering the time: the last zone starting at or before it; the
  // time before the first zone's start belongs to the last zone.
  int FindTimeZone(int hour, int minute) const;
  const EFreeplayTimeZone& GetCurrentTimeZone() const;
  int GetCurrentIndex() const { return m_current; }
  const EFreeplayWeather& GetCurrentWeather() const { return m_weather; }

  // Game seconds per second: 48 at night (hour above 18 or below 6), else
  // 24, times the factor, rounded.
  static int TimeSpeed(int hour, float timeSpeedFactor);

  // 6:00:00 on the scene's clock, the zone of that time and its weather;
  // scaleTraffic (at the mission's start, not on its first tick) scales the
  // spawn intervals by the zone's traffic factors.
  void InitTimeOfDay(EScene& scene, bool scaleTraffic);
  // Each tick: a change of zone rescales the traffic and starts the
  // weather's change from the weather there is now.
  void UpdateTimeZone(EScene& scene, int tick);
  // The spawn intervals from the previous zone's factors to the current's
  // (vehicle spawn points by vehicle traffic, person ones by person
  // traffic).
  void ScaleTraffic(EScene& scene);
  // Each tick: the weather blended from the one at the change to the
  // zone's over its change duration in game minutes, handed to the scene's
  // weather, and the sounds faded and changed.
  void UpdateWeather(EScene& scene, int tick);
  // The game pauses or resumes: the weather sounds stop or play on.
  void SetWeatherSoundsPaused(bool paused);

  const BLString& GetPlayingSound(int slot) const { return m_playingNames[slot]; }

 private:
  void UpdateSounds(float minutes);

  const std::vector<EFreeplayTimeZone>* m_table = nullptr;
  int m_current = 0;
  int m_previous = -1;
  int m_changeTick = 0;
  EFreeplayWeather m_weatherAtChange;
  EFreeplayWeather m_weather;
  BLString m_playingNames[2];
  int m_sounds[2] = {0, 0};
  bool m_paused[2] = {false, false};
};
