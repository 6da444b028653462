// What the world model asks of the Game controller and its current mission:
// the scene's frame (ticks, cut scene, selection markers, the end of a
// camera transition) and the map actors (free play, the game step, arrivals
// at spawn points, mission counters). One class with a static Get/Set; until
// one is installed the default answers as if no game had a mission: whether
// a game runs is what ESceneNeighbours answers, and the rest does nothing.
// Main thread only.
#pragma once

class EActor;

class ESceneGameServices {
 public:
  virtual ~ESceneGameServices() = default;

  // True while a game runs (the Game controller exists); by default what
  // the scene's neighbours answer.
  virtual bool IsGameRunning() const;
  // True while the game has a current mission (asked while a game runs).
  virtual bool HasMission() const { return false; }
  // True after a free-play start.
  virtual bool IsFreeplay() const { return false; }

  // The elapsed tick count and the ticks per second.
  virtual int GetTickCount() const { return 0; }
  virtual float GetTickRate() const { return 20.0f; }
  // The duration of one game step in seconds.
  virtual float GetStepSeconds() const { return 0.05f; }

  // Advances the mission's cutscene controller by a frame; true while a
  // cutscene runs (the scene then calls UpdateCutScene).
  virtual bool AdvanceCutSceneTimer() { return false; }
  virtual void UpdateCutScene() {}
  // The current selection: whether special vehicles and persons are
  // selected, and what it shows (bridge install points, entry markers of
  // enterable buildings, the waiting points of kinds 6 and 7, and their
  // radar markers).
  virtual void UpdateSelectionMarkers() {}

  // The mission's notifications: a camera transition of the scene has
  // finished; a spawn point put a person or a vehicle on a path.
  virtual void OnCameraTransitionFinished() {}
  virtual void OnPersonArrived(EActor*, const char*) {}
  virtual void OnVehicleArrived(EActor*, const char*) {}
  // The mission counter of that name; 0 when there is none.
  virtual int GetMissionCounter(const char* name) const {
    (void)name;
    return 0;
  }

  // Never null; Set(nullptr) installs the default again.
  static ESceneGameServices* Get();
  static void Set(ESceneGameServices* services);
};
