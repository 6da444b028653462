// What the game objects ask of the fire subsystem about their fire objects
// (the prototype's fire children as they burn for one object). An object
// holds its fire objects as opaque EFireObject pointers and reaches them
// only through this class. One class with a static Get/Set; until one is
// installed the default makes no fire objects and answers for any as for a
// fire object that does not burn and has nothing left to burn.
// Main thread only.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

class EActor;
class EFireChildInfo;
class EFireObject;
class EGenericObject;

class EObjectFireServices {
 public:
  virtual ~EObjectFireServices() = default;

  // A new fire object of one fire child of the object's prototype,
  // registered with the scene; null when none can be made.
  virtual EFireObject* CreateFireObject(EGenericObject& owner, const EFireChildInfo& child) {
    (void)owner;
    (void)child;
    return nullptr;
  }
  // The fire object leaves the scene and is deleted.
  virtual void ReleaseFireObject(EFireObject* fire) { (void)fire; }

  // The remaining combustible value, 0 to 1, and setting it.
  virtual float GetCombustible(const EFireObject* fire) const {
    (void)fire;
    return 0.0f;
  }
  virtual void SetCombustible(EFireObject* fire, float value) {
    (void)fire;
    (void)value;
  }
  virtual bool IsBurning(const EFireObject* fire) const {
    (void)fire;
    return false;
  }
  // A fire inside a building.
  virtual bool IsInsideFire(const EFireObject* fire) const {
    (void)fire;
    return false;
  }
  // The key of the map-file block's fire-object states.
  virtual int GetKey(const EFireObject* fire) const {
    (void)fire;
    return 0;
  }
  // The material's explode flag.
  virtual bool ExplodesWhenBurnt(const EFireObject* fire) const {
    (void)fire;
    return false;
  }
  // The soot intensity back to 0.
  virtual void ResetSoot(EFireObject* fire) { (void)fire; }

  // Adds amount times factor to the fire's energy (a positive amount is
  // ignored while it burns).
  virtual void ApplyEnergy(EFireObject* fire, float amount, float factor, EActor* source) {
    (void)fire;
    (void)amount;
    (void)factor;
    (void)source;
  }
  // Sets the fire burning.
  virtual void Burn(EFireObject* fire) { (void)fire; }
  // Places the fire object and its emitters.
  virtual void SetPosition(EFireObject* fire, const OstVector_cl& position,
                           const OstMatrix3x3_cl& rotation) {
    (void)fire;
    (void)position;
    (void)rotation;
  }
  // The editor's rings of the fire object shown or hidden.
  virtual void SetRingsVisible(EFireObject* fire, bool visible) {
    (void)fire;
    (void)visible;
  }

  // --- What the models area asks (model, burn status, fake shadow) ---
  // Whether the fire object may burn, from the map block's state.
  virtual void SetCanBurn(EFireObject* fire, bool canBurn) {
    (void)fire;
    (void)canBurn;
  }
  // A scorch mark under a burnt-down object: at the position with the
  // radius, the value and the texture, kept among the scene's dirt spots.
  virtual void PlaceDirtSpot(EGenericObject& owner, const OstVector_cl& position, float radius,
                             int value, const char* texture) {
    (void)owner;
    (void)position;
    (void)radius;
    (void)value;
    (void)texture;
  }
  // The scene's sun value, 0 to 255, which the fake shadow halves and takes
  // from its alpha; 0 without a sun.
  virtual int GetSunValue() const { return 0; }
  // ===== Services area: what the object services ask =====
  // The fire child's name ("" without one).
  virtual const char* GetName(const EFireObject* fire) const {
    (void)fire;
    return "";
  }

  // The point a unit stands at to fight the fire: the point on the fire's
  // edge towards the unit; for TARGET_FLAME_EFFECT the position of the
  // active flame emitter nearest to the unit, when there is one. False
  // (out untouched) when the fire has no such point.
  virtual bool GetExtinguishPoint(const EFireObject* fire, const EActor* unit, int targetPointKind,
                                  OstVector_cl& out) const {
    (void)fire, (void)unit, (void)targetPointKind, (void)out;
    return false;
  }

  // --- Persons: the personal fire object in the save state ---
  // The fire object's id in the scene; -1 for null or one the scene does
  // not hold.
  virtual int GetSceneId(const EFireObject* fire) const {
    (void)fire;
    return -1;
  }
  // The scene's fire object of the id; null when the scene holds none.
  virtual EFireObject* FindBySceneId(int id) const {
    (void)id;
    return nullptr;
  }
  // The fire object's owner (the object it burns on) set to owner; with
  // takesHeat also the one its energy is reported to, as for the own fire
  // object of a person or vehicle. The fire children of an object report
  // to none: their heat and water change the fire object itself.
  virtual void SetOwner(EFireObject* fire, EGenericObject& owner, bool takesHeat) {
    (void)fire;
    (void)owner;
    (void)takesHeat;
  }

  // --- Extinguishing and cooling ---
  // The fire object's position in the world.
  virtual OstVector_cl GetPosition(const EFireObject* fire) const {
    (void)fire;
    return OstVector_cl();
  }
  // The game object the fire object burns on; null for none.
  virtual EGenericObject* GetGameObject(const EFireObject* fire) const {
    (void)fire;
    return nullptr;
  }
  // The live particles of all its flame emitters; 0 for none.
  virtual int GetLiveParticleCount(const EFireObject* fire) const {
    (void)fire;
    return 0;
  }
  // The fire object a scene actor of ACTOR_FIREOBJECT is; null for any
  // other actor.
  virtual EFireObject* FromActor(EActor* actor) const {
    (void)actor;
    return nullptr;
  }

  // --- Vehicles: their own fire object ---
  // The fire material by name (one the scene does not hold: "Standard").
  virtual void SetMaterial(EFireObject* fire, const char* material) { (void)fire, (void)material; }
  // The radius within which the fire burns at full strength and the one up
  // to which it spreads; the inner radius (0 for none).
  virtual void SetInnerRadius(EFireObject* fire, float radius) { (void)fire, (void)radius; }
  virtual void SetOuterRadius(EFireObject* fire, float radius) { (void)fire, (void)radius; }
  virtual float GetInnerRadius(const EFireObject* fire) const {
    (void)fire;
    return 0.0f;
  }

  // Never null; Set(nullptr) installs the default again.
  static EObjectFireServices* Get();
  static void Set(EObjectFireServices* services);
};
