// EMission: the current mission as the Game controller drives it. The Game
// owns the current mission (Game::SetMission), steps it, asks it whether it
// has ended, pushes the object counters into it and hands it the game
// objects' notices. The mission of a script and its callbacks come with the
// mission layer; until then this class is the plain mission without a
// script: every answer is the neutral one (running, no tutorial, counters
// kept, no objection to anything) and its save record is empty.
// Main thread only.
#pragma once

#include "baselib/text/BLString.h"
#include "world/serializer/ESerializer.h"

#include <map>

class EActor;
class EGenericObject;

class EMission : public ESerializable {
 public:
  // The mission states GetMissionState answers.
  static constexpr int kRunning = 0;
  static constexpr int kSucceeded = 1;
  static constexpr int kFailed = 2;

  EMission() = default;
  ~EMission() override = default;
  EMission(const EMission&) = delete;
  EMission& operator=(const EMission&) = delete;

  // The mission begins (the Game's counters were reset).
  virtual void Start() {}
  // One game step: the triggers first (only while running), then the
  // mission itself.
  virtual void CheckTriggers() {}
  virtual void Update() {}
  // Works out the state (kRunning, kSucceeded, kFailed) and keeps it;
  // GetCachedState answers the one kept last.
  virtual int GetMissionState() { return kRunning; }
  virtual int GetCachedState() const { return kRunning; }
  virtual bool IsTutorial() const { return false; }
  virtual BLString GetFailReason() const { return BLString(); }
  // The cut-scene bars vanish at once (the mission's end screen takes over).
  virtual void HideBlackBars() {}

  // The named counters: the Game sets the object counters every step.
  // A counter set before keeps its entry (no allocation).
  virtual void SetCounter(const char* name, int value);
  // 0 for a counter never set.
  virtual int GetCounter(const char* name) const;
  // Adds delta and gives the new value.
  virtual int IncCounter(const char* name, int delta);

  // A physics contact of two game objects (second null when it hit none).
  virtual void OnCollision(EActor* first, EActor* second) {
    (void)first;
    (void)second;
  }

  // The game objects' notices (EObjectGameServices) and the scene's
  // (ESceneGameServices), with their neutral answers.
  virtual void OnMissionLeft(EGenericObject* object) { (void)object; }
  virtual int OnPathFinished(EActor* path, EGenericObject* object) {
    (void)path;
    (void)object;
    return 0;
  }
  virtual bool OnExplode(EGenericObject* object) {
    (void)object;
    return true;
  }
  virtual void OnPhysicsEvent(EGenericObject* object) { (void)object; }
  virtual bool OnGangsterWarning(EGenericObject* gangster) {
    (void)gangster;
    return true;
  }
  virtual void OnPersonArrived(EActor* person, const char* spawnPoint) {
    (void)person;
    (void)spawnPoint;
  }
  virtual void OnVehicleArrived(EActor* vehicle, const char* spawnPoint) {
    (void)vehicle;
    (void)spawnPoint;
  }
  virtual void OnCameraTransitionFinished() {}
  virtual bool AdvanceCutSceneTimer() { return false; }
  virtual void UpdateCutScene() {}

  // The plain mission keeps nothing in save games.
  bool SerializeTo(ESerializer&) override { return true; }
  bool SerializeFrom(ESerializer&) override { return true; }

 private:
  std::map<BLString, int, BLNameLess> m_counters;
};
