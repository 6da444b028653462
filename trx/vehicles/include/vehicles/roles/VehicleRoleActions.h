// What the vehicle roles do on request of readers outside the vehicles (the
// script API's Vehicle class): the tests and operations of particular
// roles. Each entry point looks at the role of the vehicle's type; an
// object that is no vehicle, or a vehicle whose role is of another kind,
// answers with the default named beside it and changes nothing.
//
// Main thread only.
#pragma once

#include "ostra71/math/OstVector.h"

class EGenericObject;

class VehicleRoleActions {
 public:
  // The getaway car takes the rifle from its prototype's "rifle" child;
  // false without one (or for another role).
  static bool AddRifle(EGenericObject* vehicle);
  // The getaway car shoots at the target with the damage; ignored without
  // a rifle, during a shot or for a null target.
  static void ShootAt(EGenericObject* vehicle, EGenericObject* target, float damage);
  // Helicopters: the first landing heading (0, 45, 90, 135 degrees) at
  // which the helicopter fits at the point; -1 when none fits or the ground
  // (the target's surface when given) is no landing ground. 0 for any
  // other vehicle.
  static float GetLandingHeading(EGenericObject* vehicle, EGenericObject* target,
                                 const OstVector_cl& point);
  // The rescue helicopter: whether its stretcher person can be set down at
  // the point (the target's surface when given). False for others.
  static bool IsValidRopeDropPosition(EGenericObject* vehicle, EGenericObject* target,
                                      const OstVector_cl& point);
  // The crane: a standing place near the object from which it can take the
  // object, searched from position (the vehicle's place), which receives
  // it on true.
  static bool FindReachablePosition(EGenericObject* vehicle, EGenericObject* object,
                                    OstVector_cl& position);
  // The crane: the point lies within reach from where the vehicle stands
  // and the carried load can be set down there.
  static bool CanBeDropped(EGenericObject* vehicle, const OstVector_cl& point);
  // The crane: the object is within reach and nothing lies between it and
  // the hook's line from above. False for a null object.
  static bool CanBeTaken(EGenericObject* vehicle, EGenericObject* object);
};
