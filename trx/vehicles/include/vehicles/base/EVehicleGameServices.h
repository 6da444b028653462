// What the vehicles ask of the game control and the free play that land
// later: the squad vehicle catalogue's speed of a prototype, and the free
// play's notice of the energy a vehicle receives. One class with a static
// Get/Set; until one is installed the default answers as if the catalogue
// listed nothing and ignores the notice.
//
// Main thread only.
#pragma once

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

  // --- The boats and the support roles ---

  // Never null; Set(nullptr) installs the default again.
  static EVehicleGameServices* Get();
  static void Set(EVehicleGameServices* services);
};
