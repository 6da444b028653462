// Free play's day: which zone covers a time, the traffic scaled by the
// zones' factors, the weather moving to a zone's over its change duration
// in game minutes, and the two weather sounds.
#include "Game/freeplay/EFreeplayTimeZones.h"

#include "objects/core/EObjectVars.h"
#include "world/mapactors/ESpawnPoint.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Stands in for the sound system with a map from handle to volume. Volumes run from -5000, where a
// weather sound starts, up to 0 for full. Tests also write into the map to set up a volume.
class RecordingSounds : public EFreeplaySoundServices {
 public:
  int StartLoop(const char* file, int volume) override {
    started.push_back(file);
    // Handles count up from 1 and are not used again, so last is the newest sound and last - 1 the
    // one started before it.
    volumes[++last] = volume;
    return last;
  }
  bool GetVolume(int sound, int& volume) const override {
    const auto it = volumes.find(sound);
    // An unknown or released handle gives false and leaves the caller's volume untouched.
    if (it == volumes.end()) return false;
    volume = it->second;
    return true;
  }
  void SetVolume(int sound, int volume) override { volumes[sound] = volume; }
  void Release(int sound) override {
    volumes.erase(sound);
    released.push_back(sound);
  }
  void SetPaused(int sound, bool paused) override { pauses.emplace_back(sound, paused); }

  int last = 0;
  std::vector<std::string> started;
  std::vector<int> released;
  std::map<int, int> volumes;
  std::vector<std::pair<int, bool>> pauses;
};

// Everything but the start time keeps its default. The tests build on these: a traffic factor of
// 1, no rain, a fog colour of 255 and a change duration of 15 game minutes.
EFreeplayTimeZone Zone(int hour, int minute) {
  EFreeplayTimeZone zone;
  zone.hour = hour;
  zone.minute = minute;
  return zone;
}

class FreeplayTimeZonesTest : public testing::Test {
 protected:
  void SetUp() override {
    EFreeplaySoundServices::Set(&sounds);
    // The variable is global, so its old value is kept for TearDown. With 20 ticks a second, the
    // tick numbers in the tests divide easily into seconds.
    ticksPerSecond = tx_tickspersecond.GetInt();
    tx_tickspersecond.SetInt(20);
  }
  void TearDown() override {
    tx_tickspersecond.SetInt(ticksPerSecond);
    scene.Clear();
    EFreeplaySoundServices::Set(nullptr);
  }
  ESpawnPoint* AddSpawnPoint(int kind, float interval) {
    auto* point = new ESpawnPoint;
    point->SetKind(kind);
    point->SetInterval(interval);
    scene.AddActor(point, false);
    return point;
  }
  // The tick and the time of day on the scene, then the zone and the
  // weather steps of that tick.
  void Tick(int tick) {
    // The zone comes first, so a change of zone starts its weather change on the same tick.
    // Calling UpdateWeather alone moves the weather on without noticing a new zone.
    zones.UpdateTimeZone(scene, tick);
    zones.UpdateWeather(scene, tick);
  }

  RecordingSounds sounds;
  int ticksPerSecond = 20;
  EScene scene;
  // SetTable gets this vector's address. It is declared before zones and so outlives it.
  std::vector<EFreeplayTimeZone> table;
  EFreeplayTimeZones zones;
};

TEST_F(FreeplayTimeZonesTest, TheTimeBeforeTheFirstZoneBelongsToTheLast) {
  table = {Zone(6, 0), Zone(18, 0), Zone(22, 30)};
  zones.SetTable(&table);
  // The zones are in ascending order, and each runs from its own start up to the next one's.
  // Midnight lies before 6:00, so the zone from 22:30 carries on until 5:59.
  EXPECT_EQ(zones.FindTimeZone(0, 0), 2);
  EXPECT_EQ(zones.FindTimeZone(5, 59), 2);
  EXPECT_EQ(zones.FindTimeZone(6, 0), 0);
  EXPECT_EQ(zones.FindTimeZone(17, 59), 0);
  EXPECT_EQ(zones.FindTimeZone(18, 0), 1);
  EXPECT_EQ(zones.FindTimeZone(22, 29), 1);
  EXPECT_EQ(zones.FindTimeZone(22, 30), 2);
  EXPECT_EQ(zones.FindTimeZone(23, 59), 2);
}

TEST_F(FreeplayTimeZonesTest, TheClockRunsTwiceAsFastAtNight) {
  EXPECT_EQ(EFreeplayTimeZones::TimeSpeed(6, 1.0f), 24);
  // Hour 18 still counts as day and hour 19 as night; in the morning, 5 is night and 6 is day. At
  // speed 24 a game day would take one real hour.
  EXPECT_EQ(EFreeplayTimeZones::TimeSpeed(18, 1.0f), 24);
  EXPECT_EQ(EFreeplayTimeZones::TimeSpeed(19, 1.0f), 48);
  EXPECT_EQ(EFreeplayTimeZones::TimeSpeed(5, 1.0f), 48);
  EXPECT_EQ(EFreeplayTimeZones::TimeSpeed(12, 1.5f), 36);
  EXPECT_EQ(EFreeplayTimeZones::TimeSpeed(12, 0.1f), 2);  // 2.4 rounds down
}

TEST_F(FreeplayTimeZonesTest, WithOneZoneTheWeatherNeverChangesAndTrafficIsScaledOnce) {
  table = {Zone(0, 0)};
  table[0].vehicleTraffic = 2.0f;
  table[0].personTraffic = 0.5f;
  table[0].weather.rainIntensity = 0.75f;
  zones.SetTable(&table);
  ESpawnPoint* cars = AddSpawnPoint(SPAWN_VEHICLE, 10.0f);
  ESpawnPoint* people = AddSpawnPoint(SPAWN_PERSON, 10.0f);
  ESpawnPoint* things = AddSpawnPoint(SPAWN_OBJECT, 10.0f);

  // With true the clock is set to 6:00 and the zone's weather holds at once, with no change to
  // wait for.
  zones.InitTimeOfDay(scene, true);
  EXPECT_EQ(scene.GetTimeOfDay().hours, 6);
  EXPECT_EQ(scene.GetTimeOfDay().minutes, 0);
  EXPECT_FLOAT_EQ(zones.GetCurrentWeather().rainIntensity, 0.75f);
  zones.InitTimeOfDay(scene, false);  // the mission's first tick
  // The factor multiplies the interval, so 10 x 2 = 20 and a larger factor means rarer cars. Two
  // calls of InitTimeOfDay must not scale twice, which would give 40. Points for objects are left
  // alone.
  EXPECT_FLOAT_EQ(cars->GetInterval(), 20.0f);
  EXPECT_FLOAT_EQ(people->GetInterval(), 5.0f);
  EXPECT_FLOAT_EQ(things->GetInterval(), 10.0f);

  scene.SetTimeSpeed(48);
  // The loop covers 40 real minutes, which at speed 48 are 32 game hours, so midnight is passed. A
  // lone zone must not be taken for a new one there.
  for (int tick = 1; tick <= 20 * 60 * 40; tick += 20) {  // a whole day
    scene.AdvanceTime(1.0f);
    Tick(tick);
    ASSERT_EQ(zones.GetCurrentIndex(), 0);
    ASSERT_FLOAT_EQ(zones.GetCurrentWeather().rainIntensity, 0.75f);
  }
  EXPECT_FLOAT_EQ(cars->GetInterval(), 20.0f);
  EXPECT_FLOAT_EQ(people->GetInterval(), 5.0f);
}

TEST_F(FreeplayTimeZonesTest, AFifteenMinuteChangeTakesThirtySevenAndAHalfSecondsAtDaySpeed) {
  table = {Zone(6, 0), Zone(18, 0)};
  table[1].vehicleTraffic = 4.0f;
  table[1].weather.rainIntensity = 1.0f;
  table[1].weather.stormSpeed = 2.0f;
  table[1].weather.fogColor[0] = 55;
  zones.SetTable(&table);
  ESpawnPoint* cars = AddSpawnPoint(SPAWN_VEHICLE, 10.0f);
  zones.InitTimeOfDay(scene, true);
  EXPECT_FLOAT_EQ(cars->GetInterval(), 10.0f);

  scene.SetTime(18, 0, 0);
  scene.SetTimeSpeed(24);
  // The traffic jumps to 10 x 4 = 40 at once, while the weather only starts to move: 15 game
  // minutes at speed 24 are 37.5 s, or 750 ticks.
  Tick(1000);
  EXPECT_EQ(zones.GetCurrentIndex(), 1);
  EXPECT_FLOAT_EQ(cars->GetInterval(), 40.0f);
  EXPECT_FLOAT_EQ(zones.GetCurrentWeather().rainIntensity, 0.0f);

  Tick(1000 + 375);  // 18.75 s: half way
  EXPECT_FLOAT_EQ(zones.GetCurrentWeather().rainIntensity, 0.5f);
  EXPECT_FLOAT_EQ(zones.GetCurrentWeather().stormSpeed, 1.0f);
  // The colour is a whole number, so half way only its bounds are checked and not how it is
  // rounded.
  EXPECT_LT(zones.GetCurrentWeather().fogColor[0], 255);
  EXPECT_GT(zones.GetCurrentWeather().fogColor[0], 55);
  Tick(1000 + 749);
  EXPECT_LT(zones.GetCurrentWeather().rainIntensity, 1.0f);
  Tick(1000 + 750);  // 37.5 s
  EXPECT_FLOAT_EQ(zones.GetCurrentWeather().rainIntensity, 1.0f);
  EXPECT_FLOAT_EQ(zones.GetCurrentWeather().stormSpeed, 2.0f);
  EXPECT_EQ(zones.GetCurrentWeather().fogColor[0], 55);
  // Long after the change the weather must stay at its target and not run past it.
  Tick(1000 + 2000);
  EXPECT_FLOAT_EQ(zones.GetCurrentWeather().rainIntensity, 1.0f);

  // Back to the morning zone at night speed: half the ticks; the traffic
  // goes back to the morning's intervals.
  scene.SetTime(6, 0, 0);
  scene.SetTimeSpeed(48);
  Tick(5000);
  EXPECT_EQ(zones.GetCurrentIndex(), 0);
  // The interval is worked out without the evening's factor: 40 x 1 would have stayed at 40.
  EXPECT_FLOAT_EQ(cars->GetInterval(), 10.0f);
  Tick(5000 + 375);
  EXPECT_FLOAT_EQ(zones.GetCurrentWeather().rainIntensity, 0.0f);
}

TEST_F(FreeplayTimeZonesTest, AChangeMidWayStartsFromTheWeatherThereIsNow) {
  table = {Zone(6, 0), Zone(12, 0), Zone(12, 10)};
  table[1].weather.rainIntensity = 1.0f;
  // At speed 60 a game minute is 20 ticks, so this change takes 400 ticks.
  table[1].weather.changeDuration = 20.0f;
  table[2].weather.rainIntensity = 0.0f;
  table[2].weather.changeDuration = 10.0f;
  zones.SetTable(&table);
  zones.InitTimeOfDay(scene, false);
  scene.SetTimeSpeed(60);  // a game minute a second
  scene.SetTime(12, 0, 0);
  Tick(100);
  scene.SetTime(12, 10, 0);
  // Only the weather is stepped, so the change to the second zone goes on although the clock
  // already says 12:10. 200 ticks of 400 give 0.5.
  zones.UpdateWeather(scene, 300);  // ten minutes of twenty
  EXPECT_FLOAT_EQ(zones.GetCurrentWeather().rainIntensity, 0.5f);
  Tick(300);
  EXPECT_EQ(zones.GetCurrentIndex(), 2);
  Tick(400);  // five minutes of ten: from 0.5 to 0
  // Starting from 0.5, half of the ten minutes leaves 0.25. Starting from the second zone's full
  // rain would give 0.5 instead.
  EXPECT_FLOAT_EQ(zones.GetCurrentWeather().rainIntensity, 0.25f);
}

TEST_F(FreeplayTimeZonesTest, TheSameSoundNameKeepsPlayingAcrossAChange) {
  table = {Zone(6, 0), Zone(18, 0)};
  table[0].weather.sound = "mod:Audio/rain.wav";
  table[1].weather.sound = "mod:Audio/rain.wav";
  table[1].weather.rainIntensity = 1.0f;
  zones.SetTable(&table);
  zones.InitTimeOfDay(scene, false);
  scene.SetTimeSpeed(60);
  zones.UpdateWeather(scene, 0);
  // The three minutes for fading out are waited for even when no old sound is playing.
  EXPECT_TRUE(sounds.started.empty());  // the old sound fades first
  zones.UpdateWeather(scene, 20 * 4);   // four minutes
  ASSERT_EQ(sounds.started.size(), 1u);
  EXPECT_EQ(sounds.started[0], "mod:Audio/rain.wav");
  // A fade moves by 20 for each call of UpdateWeather, however many ticks lie between: 80 ticks
  // passed here, yet there is one step.
  EXPECT_EQ(sounds.volumes[1], -5000 + 20);  // started, then faded in a step

  scene.SetTime(18, 0, 0);
  Tick(1000);
  Tick(1000 + 20 * 10);
  EXPECT_EQ(sounds.started.size(), 1u);
  // Ten minutes are well past the point where a different sound would have been swapped, so the
  // name alone decides that this one plays on.
  EXPECT_TRUE(sounds.released.empty());
  EXPECT_EQ(zones.GetPlayingSound(0), BLString("mod:Audio/rain.wav"));
}

TEST_F(FreeplayTimeZonesTest, ANewSoundFadesTheOldOutThenStartsAndFadesIn) {
  table = {Zone(6, 0), Zone(18, 0)};
  table[0].weather.sound = "mod:Audio/wind.wav";
  table[1].weather.sound = "mod:Audio/storm.wav";
  table[1].weather.sound2 = "mod:Audio/thunder.wav";
  zones.SetTable(&table);
  zones.InitTimeOfDay(scene, false);
  scene.SetTimeSpeed(60);
  zones.UpdateWeather(scene, 20 * 4);
  ASSERT_EQ(sounds.started.size(), 1u);
  const int wind = sounds.last;
  EXPECT_EQ(sounds.volumes[wind], -5000 + 20);
  zones.UpdateWeather(scene, 20 * 5);
  EXPECT_EQ(sounds.volumes[wind], -5000 + 40);  // fading in

  scene.SetTime(18, 0, 0);
  Tick(1000);
  // The new zone's first tick already takes a step back, from -4960 to -4980.
  EXPECT_EQ(sounds.volumes[wind], -5000 + 40 - 20);  // fading out
  Tick(1000 + 20 * 2);
  EXPECT_EQ(sounds.started.size(), 1u);
  // The old sound is released in the same step that starts the new ones. The second slot was empty
  // before and fills at the same time.
  Tick(1000 + 20 * 3);  // three minutes: the old sound goes, two start
  ASSERT_EQ(sounds.started.size(), 3u);
  EXPECT_EQ(sounds.started[1], "mod:Audio/storm.wav");
  EXPECT_EQ(sounds.started[2], "mod:Audio/thunder.wav");
  ASSERT_EQ(sounds.released.size(), 1u);
  EXPECT_EQ(sounds.released[0], wind);
  EXPECT_EQ(zones.GetPlayingSound(1), BLString("mod:Audio/thunder.wav"));
  EXPECT_EQ(sounds.volumes[sounds.last], -5000);  // fading in after three
  Tick(1000 + 20 * 4);
  EXPECT_EQ(sounds.volumes[sounds.last], -5000 + 20);

  // last is the thunder, so last - 1 is the storm. Its next step would lead to 30, and the volume
  // is held at 0.
  sounds.volumes[sounds.last - 1] = 10;  // above full: set to full
  Tick(1000 + 20 * 5);
  EXPECT_EQ(sounds.volumes[sounds.last - 1], 0);
}

TEST_F(FreeplayTimeZonesTest, PausingStopsTheWeatherSoundsAndResumingPlaysThemOn) {
  table = {Zone(0, 0)};
  table[0].weather.sound = "mod:Audio/rain.wav";
  zones.SetTable(&table);
  zones.InitTimeOfDay(scene, false);
  // A pause is passed on only for sounds that are playing, so this call must not reach the sound
  // services.
  zones.SetWeatherSoundsPaused(true);  // nothing plays yet
  EXPECT_TRUE(sounds.pauses.empty());
  scene.SetTimeSpeed(60);
  zones.UpdateWeather(scene, 20 * 4);
  zones.SetWeatherSoundsPaused(true);
  zones.SetWeatherSoundsPaused(false);
  // One entry for the pause and one for the resume: the empty second slot adds none, and the same
  // handle shows that the sound was not started anew.
  ASSERT_EQ(sounds.pauses.size(), 2u);
  EXPECT_EQ(sounds.pauses[0], std::make_pair(sounds.last, true));
  EXPECT_EQ(sounds.pauses[1], std::make_pair(sounds.last, false));
}

}  // namespace
