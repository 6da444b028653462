// What the Game controller asks of the subsystems around it that are not
// built yet or live above it: the game's screens, the physics control, the
// audio and the route finder. One class each with a static Get/Set, each
// installed by its subsystem (the route finder's by the program); until
// then there are no screens, no physics state, no sound and no route
// finder, and every call does nothing (queries give the neutral answer).
// Main thread only.
#pragma once

#include "ostra71/math/OstVector.h"

#include <cstdint>
#include <functional>

class EActor;
class EGenericObject;
class ESerializer;

// The game's screens (the in-game interface).
class GameInterfaceServices {
 public:
  virtual ~GameInterfaceServices() = default;

  // --- The in-game interface as a whole ---
  virtual bool HasIngameInterface() const { return false; }
  // The "StartInterface" command: makes the in-game interface.
  virtual void CreateIngameInterface() {}
  // The selection and radar markers of the scene built again.
  virtual void RebuildInterfaceMarkers() {}
  // Puts the awake in-game screens to sleep and wakes those again.
  virtual void HideInterfaceScreens() {}
  virtual void WakeInterfaceScreens() {}
  // Map screen, radar, objectives, navigator and vehicle browser back to
  // their start state.
  virtual void ResetInterfaceScreens() {}
  // The four vehicle lists highlight new vehicles (while
  // tx_highlightnewvehicles is on) or stop doing so.
  virtual void SetVehicleListsHighlightNew(bool highlight) { (void)highlight; }

  // --- The cursor ---
  virtual void ShowCursor() {}
  // In the 1024 x 768 interface space.
  virtual void SetCursorPosition(float x, float y) { (void)x, (void)y; }

  // --- The map screen ---
  virtual bool HasMapScreen() const { return false; }
  virtual void ClearMapScreenFrameFlag() {}
  virtual void AdvanceMapScreenStepTime(float stepSec) { (void)stepSec; }
  // Map size, its three camera positions and its name from the scene.
  virtual void SetupMapScreenFromScene() {}

  // --- The radar ---
  virtual bool IsRadarShown() const { return false; }
  virtual void ShowRadar() {}
  // The map picture of a map (a virtual path); only called when it exists.
  virtual void LoadRadarPicture(const char* file) { (void)file; }
  // A waiting point of a landing kind or a bridge install point.
  virtual void AddRadarMarker(EActor* actor) { (void)actor; }
  // Wakes (on) or puts to sleep the marker AddRadarMarker gave the actor.
  virtual void SetRadarMarkerActive(EActor* actor, bool on) { (void)actor, (void)on; }

  // --- The navigator, the infobar, the objectives and tips ---
  virtual void ShowGameSpeed() {}
  // Null shows nothing.
  virtual void UpdateInfobarSelection(EGenericObject* object) { (void)object; }
  // The object leaves play or is destroyed: the screens forget it (the
  // infobar's selection).
  virtual void OnInterfaceObjectDeleted(EGenericObject* object) { (void)object; }
  virtual void SetObjectivesTitle(const char* key) { (void)key; }
  virtual void SetTipsText(const char* key) { (void)key; }
  // The fire department's vehicle list shows its aircraft entry
  // ("ID_NAME_LF").
  virtual void ShowAircraftEntry() {}
  // The popup command menu closes.
  virtual void ClosePopupMenu() {}

  // --- The mission's end ---
  virtual void ShowMissionFailed(const char* reason) { (void)reason; }
  virtual void ShowMissionSucceeded() {}

  // --- The message ticker ---
  virtual void SetMessageTickerPaused(bool paused) { (void)paused; }
  virtual bool SerializeMessageTicker(ESerializer&) { return true; }
  virtual bool DeserializeMessageTicker(ESerializer&) { return true; }

  // --- The state the save games keep ---
  virtual bool IsVehicleBrowserDisabled() const { return false; }
  virtual void SetVehicleBrowserDisabled(bool disabled) { (void)disabled; }
  enum Screen { kNavigator, kInfobar, kRadar, kMapScreen };
  virtual bool IsAsleep(Screen screen) const {
    (void)screen;
    return false;
  }
  virtual void PutToSleep(Screen screen) { (void)screen; }

  // Never null; Set(nullptr) installs the default again.
  static GameInterfaceServices* Get();
  static void Set(GameInterfaceServices* services);
};

// The physics control: the simulation's start, its step counter (which
// save games keep), its time scale, and the contacts it reports.
class GamePhysicsServices {
 public:
  // Report kind 1 is a contact of the two owners (the second null when the
  // first hit no game object).
  using ContactCallback = std::function<void(int kind, EActor* first, EActor* second)>;

  virtual ~GamePhysicsServices() = default;

  virtual void Start() {}
  virtual uint32_t GetStepCounter() const { return 0; }
  // The length of one physics step in seconds.
  virtual double GetStepSizeSec() const { return 0.0; }
  virtual void SetStepCounter(uint32_t steps) { (void)steps; }
  virtual void SetTimeScale(float scale) { (void)scale; }
  // The most steps one frame may run (a cutscene sets 30); Restore puts the
  // physics' own setting back.
  virtual void SetMaxStepsPerFrame(int steps) { (void)steps; }
  virtual void RestoreMaxStepsPerFrame() {}
  // Null takes the callback away.
  virtual void SetContactCallback(ContactCallback callback) { (void)callback; }
  // The first body the segment from..to meets: the game object it belongs
  // to (null for none) and the point hit. False when it meets nothing.
  struct TraceHit {
    EActor* object = nullptr;
    OstVector_cl point{0.0f, 0.0f, 0.0f};
  };
  virtual bool TraceLine(const OstVector_cl& from, const OstVector_cl& to, TraceHit& hit) {
    (void)from, (void)to, (void)hit;
    return false;
  }

  // Never null; Set(nullptr) installs the default again.
  static GamePhysicsServices* Get();
  static void Set(GamePhysicsServices* services);
};

// The voice table of an audio specification file; the audio layer's own.
class EVoiceTable;

// The sound: listener, all sounds, the scene's ambient sounds, the tutorial
// message's voice, the soundtrack player and the voice tables.
class GameAudioServices {
 public:
  virtual ~GameAudioServices() = default;

  virtual void SetListener(const OstVector_cl& position, const OstVector_cl& heading,
                           const OstVector_cl& up) {
    (void)position, (void)heading, (void)up;
  }
  virtual void PauseAll(bool paused) { (void)paused; }
  virtual void PauseAmbientSounds(bool paused) { (void)paused; }
  virtual void PauseTutorialVoice(bool paused) { (void)paused; }

  // "mod:Audio/Soundtracks/soundtracks.xml".
  virtual void LoadSoundtrackList() {}
  virtual void PauseSoundtrack() {}
  virtual void ResumeSoundtrack() {}
  // Once per frame.
  virtual void UpdateSoundtrack() {}
  // False when there is no such soundtrack.
  virtual bool PlaySoundtrack(const char* name, int level) {
    (void)name, (void)level;
    return false;
  }

  // A voice table read from the file (null when it cannot be); the caller
  // gives it back with DeleteVoiceTable.
  virtual EVoiceTable* CreateVoiceTable(const char* file) {
    (void)file;
    return nullptr;
  }
  virtual void DeleteVoiceTable(EVoiceTable* table) { (void)table; }
  // Plays the voice of the table for the command: the voice name ("Man",
  // "Woman", ...) and number choose the speaker, position where it sounds.
  virtual void PlayCommandVoice(EVoiceTable* table, const char* command, const char* voiceName,
                                int voiceNumber, const OstVector_cl& position) {
    (void)table, (void)command, (void)voiceName, (void)voiceNumber, (void)position;
  }

  // Never null; Set(nullptr) installs the default again.
  static GameAudioServices* Get();
  static void Set(GameAudioServices* services);
};

// The route finder, updated once per frame that ran the step scheduling.
class GameRouteServices {
 public:
  virtual ~GameRouteServices() = default;
  virtual void Update() {}

  // Never null; Set(nullptr) installs the default again.
  static GameRouteServices* Get();
  static void Set(GameRouteServices* services);
};
