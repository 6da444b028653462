// How the program brings the vehicles in: the scene's creators of vehicles,
// the role classes by vehicle type, the vehicles' answers of the objects'
// vehicle seam (EObjectVehicleServices), and the vehicle parts of the seams
// that several subsystems answer (the persons' actions and the map file),
// which the program's one forwarding object of each seam calls.
//
// Main thread only.
#pragma once

#include "baselib/text/BLString.h"

class EActor;
class EGenericObject;

// Registers the vehicle creators with the scene and the role creators with
// the role registry, and installs the vehicles' EObjectVehicleServices.
// Idempotent; called once before the first scene is made.
void RegisterVehicles();

// The role creators alone: every type with a role class of its own gets a
// new role object when a vehicle switches to it (the base role stands in
// for the classes that have not landed).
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
};
