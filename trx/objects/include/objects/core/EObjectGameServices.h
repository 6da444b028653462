// What the game objects ask of the Game controller, its mission, the free
// play and the game interface, and what they tell them. One class with a
// static Get/Set; until one is installed the default answers what the world
// model's game services answer (whether a game runs, the step time, free
// play, a mission) and ignores every notice.
// Main thread only.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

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

  // --- Persons ---
  // String index of the game's string table; the default knows the first
  // five (the gender names "Man", "Woman", "Kid", "Animal", "noGender"),
  // every other index gives an empty string.
  virtual const char* GetIndexedString(int index) const;
  // The game time in seconds (0 without a game).
  virtual float GetGameTime() const { return 0.0f; }
  // Whether the rotating object-update slice is the first one (always
  // without a game).
  virtual bool IsFirstUpdateSlice() const { return true; }
  // True while a save game is being loaded.
  virtual bool IsLoadingSaveGame() const { return false; }
  // Adds delta to the running mission's named counter and gives the new
  // value; 0 without a mission.
  virtual int IncMissionCounter(const char* name, int delta) {
    (void)name;
    (void)delta;
    return 0;
  }
  // The free play queues a clean-up task for the dead person.
  virtual void AddCleanupForPerson(EGenericObject* person) { (void)person; }

  // --- Persons: animations and equipment ---
  // The in-game infobar refills its display of the object (a person whose
  // equipment changed while it is the only one selected).
  virtual void UpdateInfobarSelection(EGenericObject* object) { (void)object; }

  // --- Persons: injuries and death ---
  // The free play is told that the person was killed by the killer (null:
  // none) for the InjuryReason reason.
  virtual void OnPersonKilled(EGenericObject* person, EActor* killer, int reason) {
    (void)person;
    (void)killer;
    (void)reason;
  }
  // The free play is told that the person received energy of the
  // EnergyType type from the source (null: none).
  virtual void OnPersonHit(EGenericObject* person, EActor* source, int type) {
    (void)person;
    (void)source;
    (void)type;
  }
  // The free play removes the object again when it cleans up.
  virtual void AddCleanupForObject(EGenericObject* object) { (void)object; }

  // --- Gangster behaviours ---
  // The running mission's OnGangsterWarning for a gangster guarding
  // hostages who sees the police coming; its answer, true without a
  // mission or handler.
  virtual bool OnGangsterWarning(EGenericObject* gangster) {
    (void)gangster;
    return true;
  }

  // --- Falling trees ---
  // The free play restores the felled tree at its old position and
  // rotation when it cleans up.
  virtual void AddCleanupForChoppedTree(EGenericObject* tree, const OstVector_cl& position,
                                        const OstMatrix3x3_cl& rotation) {
    (void)tree, (void)position, (void)rotation;
  }
};
