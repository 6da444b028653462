// How the program brings the vehicles in: the scene's creators of vehicles,
// the role classes by vehicle type, the vehicles' answers of the objects'
// vehicle seam (EObjectVehicleServices), and the vehicle parts of the seams
// that several subsystems answer (the persons' actions and the map file),
// which the program's one forwarding object of each seam calls.
//
// Main thread only.
#pragma once

#include "baselib/text/BLString.h"
#include "ostra71/math/OstVector.h"

class EActor;
class EGenericObject;

// Registers the vehicle creators with the scene and the role creators with
// the role registry, and installs the vehicles' EObjectVehicleServices.
// Idempotent; called once before the first scene is made.
void RegisterVehicles();

// The role creators alone: every type with a role class of its own gets a
// new role object of that class when a vehicle switches to it.
void RegisterVehicleRoles();

// The vehicles' answers of the mixed seams; each ignores an actor that is
// no vehicle (and answers as if it had nothing).
class VehicleSeamAnswers {
 public:
  // EPersonActionServices::DamageVehicle.
  static void DamageVehicle(EGenericObject* vehicle, float amount);
  // EMapFileServices: the enclosed person of a vehicle read from a map.
  static bool HasEnclosedPerson(EActor* vehicle);
  static BLString GetEnclosedPersonName(EActor* vehicle);
  static EActor* FindEnclosedPerson(EActor* vehicle);
  // The person hidden and linked to the vehicle; the name and flag cleared.
  static void LinkEnclosedPerson(EActor* vehicle, EActor* person);
  static void ClearEnclosedPerson(EActor* vehicle);
  // ECarryActionServices: the rescue helicopter's stretcher on its rope.
  // A vehicle without the helicopter role has its stretcher at its target
  // and nobody on it (-1).
  static void LowerStretcher(EGenericObject* heli, const OstVector_cl& target);
  static bool IsStretcherAtTarget(EGenericObject* heli);
  static void RaiseStretcher(EGenericObject* heli);
  static void SetStretcherPerson(EGenericObject* heli, EGenericObject* person);
  static int GetStretcherPersonId(EGenericObject* heli);
  static void UpdateStretcherModel(EGenericObject* heli);
  static void HideStretcher(EGenericObject* heli);
  // ECarryActionServices: whether the boat transporter takes the boat (a
  // vehicle without the transporter's role takes none).
  static bool CanLoadBoat(EGenericObject* transporter, EGenericObject* boat);
  // ECarryActionServices: the crane's arm and hook. A vehicle without the
  // crane's role is not installed, reaches nothing, holds nothing and is
  // done with every step at once. MoveLoadTo raises the point's z by 10
  // when the load climbs a curb or a person.
  static bool IsCraneInstalled(EGenericObject* crane);
  static bool HasCraneFailed(EGenericObject* crane);
  static bool CanReachTarget(EGenericObject* crane, EGenericObject* target);
  static bool MoveArmAbove(EGenericObject* crane, EGenericObject* target, bool underWater);
  static OstVector_cl GetHookPoint(EGenericObject* crane, EGenericObject* target, int mode);
  static bool LowerHook(EGenericObject* crane, float height);
  static bool RaiseHook(EGenericObject* crane, float height);
  static void SetHookedObject(EGenericObject* crane, EGenericObject* object);
  static EGenericObject* GetLoad(EGenericObject* crane);
  static bool LowerLoad(EGenericObject* crane);
  static bool RetractBoom(EGenericObject* crane);
  static bool ParkBoom(EGenericObject* crane);
  static bool CanReachPoint(EGenericObject* crane, const OstVector_cl& vehiclePosition,
                            const OstVector_cl& point);
  static bool MoveLoadTo(EGenericObject* crane, OstVector_cl& point);
};
