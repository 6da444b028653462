// What the carrying, loading, hoisting, hose, pulling, leading and street
// incident actions ask of the parts of the game that the objects do not
// answer yet: the mission scripts' log, the free play's records, the object
// the infobar shows, the boat transporter's acceptance of a boat, the rescue
// helicopter's stretcher on its rope, the crane's arm and hook, the dive
// areas' sunken objects and a firefighter's laid-out hose.
//
// One class with a static Get/Set; until one is installed the default
// answers as if those parts were absent: the log and the free play hear
// nothing, no open house uses a jump pad, the infobar shows nobody, no transporter takes a boat,
// the stretcher and the hook are where they are sent at once and hold nothing, the crane is
// installed and reaches everything, no sunken object is found and nobody has a hose. Main thread
// only.
#pragma once

#include "ostra71/math/OstVector.h"

class EGenericObject;

class ECarryActionServices {
 public:
  virtual ~ECarryActionServices() = default;

  // --- The mission scripts' log (printed with the warning mark "!") ---
  virtual void ScriptLog(const char* text) { (void)text; }

  // --- The free play (only told while free play runs) ---
  virtual void OnObjectTakenAway(EGenericObject* object) { (void)object; }
  virtual void OnObjectLifted(EGenericObject* object) { (void)object; }
  virtual void OnObjectMoved(EGenericObject* object) { (void)object; }

  // --- The infobar ---
  // The object the in-game infobar shows; null for none.
  virtual EGenericObject* GetInfobarObject() const { return nullptr; }

  // --- The boat transporter ---
  // Whether the transporter stands at a landing stage, the boat lies within
  // that stage's radius and no boat is loaded yet.
  virtual bool CanLoadBoat(EGenericObject* transporter, EGenericObject* boat) {
    (void)transporter, (void)boat;
    return false;
  }

  // --- Open houses and their jump pads ---
  // Every open house whose jump pad is the pad gets the jump-pad state;
  // with clearId its jump-pad id becomes 0 as well.
  virtual void SetJumpPadHouses(EGenericObject* pad, int state, bool clearId) {
    (void)pad, (void)state, (void)clearId;
  }

  // --- The rescue helicopter's stretcher ---
  virtual void LowerStretcher(EGenericObject* heli, const OstVector_cl& target) {
    (void)heli, (void)target;
  }
  // The stretcher's height is within 40 of its target height.
  virtual bool IsStretcherAtTarget(EGenericObject* heli) {
    (void)heli;
    return true;
  }
  // Back up to the helicopter (100 lower while a person lies on it).
  virtual void RaiseStretcher(EGenericObject* heli) { (void)heli; }
  // The person on the stretcher (null: none) and its id (-1: none).
  virtual void SetStretcherPerson(EGenericObject* heli, EGenericObject* person) {
    (void)heli, (void)person;
  }
  virtual int GetStretcherPersonId(EGenericObject* heli) const {
    (void)heli;
    return -1;
  }
  // The empty or the full stretcher model, by its person.
  virtual void UpdateStretcherModel(EGenericObject* heli) { (void)heli; }
  // Entity and rope invisible, hoist inactive.
  virtual void HideStretcher(EGenericObject* heli) { (void)heli; }

  // --- The crane's arm and hook ---
  virtual bool IsCraneInstalled(EGenericObject* crane) const {
    (void)crane;
    return true;
  }
  // The role's failure flag (an impossible move; its own "FGRR:" lines
  // tell why).
  virtual bool HasCraneFailed(EGenericObject* crane) const {
    (void)crane;
    return false;
  }
  virtual bool CanReachTarget(EGenericObject* crane, EGenericObject* target) {
    (void)crane, (void)target;
    return true;
  }
  // One step of the arm towards above the target; true on arrival.
  virtual bool MoveArmAbove(EGenericObject* crane, EGenericObject* target, bool underWater) {
    (void)crane, (void)target, (void)underWater;
    return true;
  }
  // The hook point for the target: mode 1 to take hold, mode 2 to lift.
  virtual OstVector_cl GetHookPoint(EGenericObject* crane, EGenericObject* target, int mode) {
    (void)crane, (void)mode;
    (void)target;
    return OstVector_cl(0.0f, 0.0f, 0.0f);
  }
  // One step of the hook towards the height; true on arrival.
  virtual bool LowerHook(EGenericObject* crane, float height) {
    (void)crane, (void)height;
    return true;
  }
  virtual bool RaiseHook(EGenericObject* crane, float height) {
    (void)crane, (void)height;
    return true;
  }
  // The object on the hook (null: none, which drops the held one).
  virtual void SetHookedObject(EGenericObject* crane, EGenericObject* object) {
    (void)crane, (void)object;
  }
  virtual EGenericObject* GetLoad(EGenericObject* crane) const {
    (void)crane;
    return nullptr;
  }
  // One step of putting the load down, of retracting and of parking the
  // arm; true when done.
  virtual bool LowerLoad(EGenericObject* crane) {
    (void)crane;
    return true;
  }
  virtual bool RetractBoom(EGenericObject* crane) {
    (void)crane;
    return true;
  }
  virtual bool ParkBoom(EGenericObject* crane) {
    (void)crane;
    return true;
  }

  // --- Sunken objects ---
  // The dive area ("Diver" virtual area) for a signal buoy at the point:
  // the one whose polygon holds (x, y) among those within a square of half
  // size 250, else the nearest to the reference point (z lowered by 10);
  // its highest box corner into surfaceHeight. Of its recoverable objects
  // that are not persons, the id of the one nearest to the reference point;
  // -1 (surfaceHeight untouched) for none.
  virtual int FindSunkenObject(const OstVector_cl& buoyPosition, float& surfaceHeight) {
    (void)buoyPosition, (void)surfaceHeight;
    return -1;
  }

  // --- A firefighter's hose ---
  // Which part of the owner's laid hose the point lies behind: 1 the first
  // straight part, 2 the second (a hose with two bends), 0 none (also
  // without a hose or without bends).
  virtual int GetHoseSegmentOfPoint(EGenericObject* owner, const OstVector_cl& point) {
    (void)owner, (void)point;
    return 0;
  }
  // The two corner points of bend 1 or 2; false when the hose has no such
  // bend.
  virtual bool GetHoseCornerPoints(EGenericObject* owner, int bend, OstVector_cl& first,
                                   OstVector_cl& second) {
    (void)owner, (void)bend, (void)first, (void)second;
    return false;
  }

  // --- The crane putting its load down at a point ---
  // Whether the crane standing at vehiclePosition can reach the point (false
  // when the boom would point more than 60 degrees up, with the role's
  // "FGRR: Cant take object: too high to reach." line, or when the point
  // lies outside its reach).
  virtual bool CanReachPoint(EGenericObject* crane, const OstVector_cl& vehiclePosition,
                             const OstVector_cl& point) {
    (void)crane, (void)vehiclePosition, (void)point;
    return true;
  }
  // One step of swinging and extending the load towards above the point;
  // true when it is there or the move is blocked (HasCraneFailed). The
  // crane may raise the point (over a curb); the caller keeps it raised.
  virtual bool MoveLoadTo(EGenericObject* crane, OstVector_cl& point) {
    (void)crane, (void)point;
    return true;
  }

  // Never null; Set(nullptr) installs the default again.
  static ECarryActionServices* Get();
  static void Set(ECarryActionServices* services);
};
