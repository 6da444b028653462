// What the game objects ask of the Game controller, its mission, the free
// play and the game interface, and what they tell them. One class with a
// static Get/Set; until one is installed the default answers what the world
// model's game services answer (whether a game runs, the step time, free
// play, a mission) and ignores every notice.
// Main thread only.
#pragma once

class EActor;
class EGenericObject;

class EObjectGameServices {
 public:
  virtual ~EObjectGameServices() = default;

  // --- Game control ---
  // True while a game runs (the Game controller exists).
  virtual bool IsGameRunning() const;
  // The current game step's duration in seconds.
  virtual float GetStepSeconds() const;
  // True while the game has a current mission; while free play runs.
  virtual bool HasMission() const;
  virtual bool IsFreeplay() const;

  // --- The game interface ---
  // The object leaves play: dropped from the selection display and, for
  // vehicles, from the vehicle panels.
  virtual void OnObjectGoes(EGenericObject* object) { (void)object; }
  // The object is destroyed: forgotten when it is the one on show.
  virtual void OnObjectDestroyed(EGenericObject* object) { (void)object; }

  // --- The mission ---
  // The mission's handler for an object that leaves the mission.
  virtual void OnMissionLeft(EGenericObject* object) { (void)object; }
  // The mission's answer for an object at the end of its path (a
  // PathFinishedAction; 0 without a handler).
  virtual int OnPathFinished(EActor* path, EGenericObject* object) {
    (void)path;
    (void)object;
    return 0;
  }
  // Whether the object may explode (true without a handler).
  virtual bool OnExplode(EGenericObject* object) {
    (void)object;
    return true;
  }
  // The object's physics event has ended.
  virtual void OnPhysicsEvent(EGenericObject* object) { (void)object; }

  // --- The free play ---
  // The object burnt down.
  virtual void OnObjectBurnedDown(EGenericObject* object) { (void)object; }
  // The object was set moving by physics.
  virtual void OnObjectMovedByPhysics(EGenericObject* object) { (void)object; }

  // Never null; Set(nullptr) installs the default again.
  static EObjectGameServices* Get();
  static void Set(EObjectGameServices* services);

  // --- Persons: animations and equipment ---
  // The in-game infobar refills its display of the object (a person whose
  // equipment changed while it is the only one selected).
  virtual void UpdateInfobarSelection(EGenericObject* object) { (void)object; }
};
