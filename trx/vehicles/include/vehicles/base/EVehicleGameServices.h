// What the vehicles ask of the game control and the free play that land
// later: the squad vehicle catalogue's speed of a prototype, and the free
// play's notice of the energy a vehicle receives. One class with a static
// Get/Set; until one is installed the default answers as if the catalogue
// listed nothing and ignores the notice.
//
// Main thread only.
#pragma once

#include "baselib/text/BLString.h"
#include "ostra71/math/OstVector.h"

class EActor;
class EGenericObject;

class EVehicleGameServices {
 public:
  // The speed of a prototype the catalogue does not list.
  static constexpr float kUnlistedSpeed = 15.0f;

  virtual ~EVehicleGameServices() = default;

  // The squad vehicle catalogue's speed for the prototype name: the
  // catalogue value / 9, or kUnlistedSpeed when the name is not listed.
  virtual float GetSquadVehicleSpeed(const char* prototypeName) const {
    (void)prototypeName;
    return kUnlistedSpeed;
  }

  // --- The free play ---
  // While a free play runs, the vehicle received energy of the EnergyType
  // type from the source (null: none); a squad person's shot at a vehicle
  // without gangsters aboard lowers the rating. The default ignores it.
  virtual void OnVehicleEnergy(EGenericObject* vehicle, EActor* source, int type) {
    (void)vehicle, (void)source, (void)type;
  }

  // --- The civil roles and the getaway car ---
  // While a free play runs, the gangster leaves the getaway car as its
  // escape ends. The default ignores it.
  virtual void OnGangsterLeaveGetwayCar(EGenericObject* gangster, EGenericObject* car) {
    (void)gangster, (void)car;
  }

  // --- The boats and the support roles ---
  // The mission: the water-dropping aircraft dropped its water over the
  // target point within the radius. The default ignores it.
  virtual void OnLFExtinguish(const OstVector_cl& target, float radius) {
    (void)target, (void)radius;
  }
  // An entry of the squad vehicle catalogue: the vehicle's prototype file,
  // its seats ("space") and its transport places ("loadspace").
  struct SquadVehicleEntry {
    BLString prototypeFile;
    int space = 0;
    int loadSpace = 0;
  };
  // The catalogue's entry of the name into entry; false (entry untouched)
  // when the name is not listed, as the default answers for every name.
  virtual bool FindSquadVehicleEntry(const char* name, SquadVehicleEntry& entry) const {
    (void)name, (void)entry;
    return false;
  }

  // Never null; Set(nullptr) installs the default again.
  static EVehicleGameServices* Get();
  static void Set(EVehicleGameServices* services);
};
