// EObjectHouseServices: what game objects ask of enterable buildings (open
// houses) while planning a move, until the house class exists: whether an
// actor is an open house, whether its entrance can be used from the ground
// and is locked, the points in front of and behind its entrance door, and
// the open house of a house id. (Whether a bridge is laid at a bridge
// install point is the vehicles' EObjectVehicleServices::HasBridge.)
//
// The house class installs its answers; until then the default answers as
// for a house without an entrance door: any actor of type ACTOR_OPEN_HOUSE
// is an open house, it can be entered from the ground, is never locked and
// its entrance positions are its position; the open house of an id is the
// scene's. Main thread only.
#pragma once

#include "ostra71/math/OstVector.h"

class EActor;
class EGenericObject;

class EObjectHouseServices {
 public:
  // The two entrance positions: 60 units in front of the entrance door
  // (outside), 60 behind it (inside).
  enum EntranceSide : int { kInFront = 0, kBehind = 1 };

  virtual ~EObjectHouseServices() = default;

  // Whether the actor is an open house; false for null.
  virtual bool IsOpenHouse(const EActor* actor) const;
  // The entrance door lies below 100 units (or there is none).
  virtual bool HasGroundEntrance(const EGenericObject& house) const {
    (void)house;
    return true;
  }
  // The entrance door is locked.
  virtual bool IsLocked(const EGenericObject& house) const {
    (void)house;
    return false;
  }
  // The point 60 in front of or behind the entrance door.
  virtual OstVector_cl GetEntrancePosition(const EGenericObject& house, EntranceSide side) const;
  // The open house registered under the id; null for -1 and for an id that
  // is none.
  virtual EGenericObject* GetOpenHouse(int houseId) const;

  // Never null; Set(nullptr) installs the default again.
  static EObjectHouseServices* Get();
  static void Set(EObjectHouseServices* services);

  // --- the entered-building bookkeeping ---
  // Whether the open house is open (its upper floors hidden so that the
  // persons inside show), whether squad members are inside it, and opening
  // and closing it. The default: never open, nobody inside, and opening or
  // closing changes nothing.
  virtual bool IsOpen(const EGenericObject& house) const {
    (void)house;
    return false;
  }
  virtual bool HasSquadInside(const EGenericObject& house) const {
    (void)house;
    return false;
  }
  virtual void Open(EGenericObject& house) { (void)house; }
  virtual void Close(EGenericObject& house) { (void)house; }
};
