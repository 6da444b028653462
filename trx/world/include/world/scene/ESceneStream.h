// The save-game stream of the scene (EScene::SerializeTo / SerializeFrom):
// what it asks of the systems around the world model that write their own
// records into it or are told while it is read, and the hook that starts a
// missing Game controller.
//
// The stream, untagged, after the serializer's header (version 265):
//
//   1  stream version (uint), the active mod's name (string, tx_mod)
//   2  next actor id, heightmap H, heightmap W (int), W x H uint16 as one blob
//   3  actor count (uint); per actor in ascending id: id, type bit (int)
//   4  fire-hose count (uint); per connection: id (int), its record
//   5  per actor of section 3, in that order: id (int), its record
//   6  deferred deletes: count (uint), actor ids (int)
//   7  selection: count (uint), actor ids (int)
//   8  traffic-light groups: count (uint); per group in key order: key,
//      value (int), light count (uint), per light in key order: key, the
//      game object's id (int)
//   9  camera locations: count (uint); per location in name order: name,
//      position, orientation; the running transition's start position,
//      start orientation and elapsed seconds (float)
//  10  the floor texture's name (string); the boundary polygon's record
//  11  entry/exit points: count (uint); per point kind, id (int), position,
//      direction (vector), value (float)
//  12  the scene camera's record; the editor's camera int and bool; camera
//      position and orientation (vector)
//  13  rain, fog (float), fog colour (3 x uchar), snow (float), the storm's
//      and the flash's records
//  14  hours, minutes, seconds, time speed (int)
//  15  the sun's record
//  16  the lens's record (its active flag, bool), the lens request (bool)
//  17..19  footprint trails, blood spots, dirt spots: count (uint), records
//  20  the shader texture's path (string); message groups: count (uint);
//      per group in name order: name, message count (uint), messages (wide
//      strings); the default group's name (string)
//  21  three waypoint lists: count (uint), x, y per point (float); base and
//      second position (4 x float); the waypoint map's name (string)
//  22  the 23 scoring values (int) in the order BudgetFac, BudgetMax,
//      BudgetMin, BurntHFac, BurntHMax, BurntHMin, BurntOFac, BurntOMax,
//      BurntOMin, BurntVFac, BurntVMax, BurntVMin, DeathFac, DeathMax,
//      DeathMin, InjFac, InjMax, InjMin, MedalScore, TimeFac, TimeMax,
//      TimeMin, MedalType
//  23  the grid's record
//  24  the Game controller's record
//  25  the route finder's record
//  26  the playing soundtrack entry (string, empty for none), the music
//      level (float); last, the radar's record when a radar exists
//
// Main thread only.
#pragma once

#include "baselib/text/BLString.h"

#include <cstdint>
#include <functional>

class EActor;
class ESerializer;
class ESceneEffect;
class ESceneFireHose;

// The version the stream is written at, the first it refuses and the first
// that holds the radar's part.
constexpr uint32_t kSceneStreamVersion = 265;
constexpr uint32_t kSceneStreamFirstRefused = 266;
constexpr uint32_t kSceneStreamRadarVersion = 257;

// Starts the Game controller when none exists (as "startgame" with no map
// does); true when one exists afterwards. The application registers it; the
// default answers whether ESceneGameServices reports a running game.
using EGameControllerStart = std::function<bool()>;
// Returns the hook it replaces; null puts the default back.
EGameControllerStart RegisterGameControllerStart(EGameControllerStart hook);
// Runs the registered hook (or the default).
bool StartGameControllerIfMissing();

// What the stream asks of the systems that come later than the world model.
// Until one is installed the default answers: the script log prints its
// line as a warning through the console's log print; a subsystem that does
// not exist yet (Game controller, route finder, sun) keeps no state and
// writes an empty record; the storm and the flash write the scene's weather
// values; no hose or effect can be made; no soundtrack plays; the music
// level is tx_musiclevel's (1 without it); there is no radar and no message
// display; the editor's camera values are 0 and false.
class ESceneStreamServices {
 public:
  virtual ~ESceneStreamServices() = default;

  // The mission script layer's log (System::Log): the text as a "!" line.
  virtual void Log(const char* text);

  // Whether another part keeps the actor in a record of its own: the
  // scene's stream leaves it out.
  virtual bool IsTransient(const EActor* actor) const {
    (void)actor;
    return false;
  }

  // The Game controller's and the route finder's sections.
  virtual bool SerializeGame(ESerializer&) { return true; }
  virtual bool DeserializeGame(ESerializer&) { return true; }
  virtual bool SerializeRouteFinder(ESerializer&) { return true; }
  virtual bool DeserializeRouteFinder(ESerializer&) { return true; }

  // Weather: the storm (intensity, speed) and the flash (intensity), given
  // the values the scene keeps for them.
  virtual bool SerializeStorm(ESerializer& serializer, float intensity, float speed);
  virtual bool DeserializeStorm(ESerializer& serializer, float* intensity, float* speed);
  virtual bool SerializeFlash(ESerializer& serializer, float intensity);
  virtual bool DeserializeFlash(ESerializer& serializer, float* intensity);
  // The rain, fog and snow values after they were read.
  virtual void ApplyWeather(float, float, const uint8_t*, float) {}
  // The sun.
  virtual bool SerializeSun(ESerializer&) { return true; }
  virtual bool DeserializeSun(ESerializer&) { return true; }

  // An empty fire-hose connection that reads its record next; null when
  // none can be made.
  virtual ESceneFireHose* CreateFireHose() { return nullptr; }
  // An empty footprint trail, blood spot or dirt spot; null for none.
  enum Effect { kFootprintTrail, kBloodSpot, kDirtSpot };
  virtual ESceneEffect* CreateEffect(Effect) { return nullptr; }

  // The editor's int and bool kept with the camera.
  virtual void GetEditorCameraValues(int32_t* value, bool* flag) {
    *value = 0;
    *flag = false;
  }
  virtual void SetEditorCameraValues(int32_t, bool) {}

  // The game screen's message display resets its lists (when it exists).
  virtual void ResetMessageDisplay() {}

  // The soundtrack player: the playing entry's name (empty for none),
  // playing an entry at a level, pausing and resuming.
  virtual BLString GetSoundtrackEntry() { return BLString(); }
  virtual void PlaySoundtrack(const char*, float) {}
  virtual void PauseSoundtrack() {}
  virtual void ResumeSoundtrack() {}
  virtual float GetMusicLevel();
  virtual void SetMusicLevel(float level);

  // The radar.
  virtual bool HasRadar() { return false; }
  virtual bool SerializeRadar(ESerializer&) { return false; }
  virtual bool DeserializeRadar(ESerializer&) { return false; }

  // Never null; Set(nullptr) installs the default again.
  static ESceneStreamServices* Get();
  static void Set(ESceneStreamServices* services);
};
