// EVehicle: a vehicle of the game (ACTOR_VEHICLE, script class Vehicle):
// every car, fire engine, ambulance, helicopter, boat, crane truck and bus.
// On top of the game object it carries persons in seats (crew and
// passengers) and transport places (carried injured persons, prisoners,
// dogs), owns a fire object of its own, keeps an energy with a smoke and
// wreck state, animates its doors, wheels and lights, rocks on its springs
// after stopping, follows the ground with a three-point fit, and hands
// everything that depends on its kind to a role object chosen by its
// VehicleType (vehicles/vehicle/EVehicleRole.h).
//
// Persons are held by actor id: a seat or transport place holds 0 or the id
// of a person whose vehicle link names this vehicle, and each array has
// exactly as many entries as its maximum.
//
// The class is written by two areas of work: the core (construction, seats,
// roles, placement and rocking, movement, the records) and the damage and
// the visible parts, each in the block named after it below. Fields are in
// one list, in the order the records and the tests rely on.
//
// Main thread only.
#pragma once

#include "baselib/containers/BLArray.h"
#include "baselib/containers/BLMapTree.h"
#include "baselib/text/BLString.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVehicleServices.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

#include <cstdint>
#include <map>
#include <memory>

class EDoorAnimation;
class EFireObject;
class EPrototypeDoor;
class EVehicleRole;
class EVehiclePrototype;
class ParticleEffect;

class EVehicle : public EGenericObject {
 public:
  // The map block's version written (and the highest one read).
  static constexpr int32_t kBlockVersion = 262;
  // The energy a new vehicle has and can have.
  static constexpr float kDefaultMaxEnergy = 5000.0f;
  // The most seats or transport places a save record may give a vehicle.
  static constexpr int kMaxPlaces = 64;
  // The places the scene's factory gives a vehicle it makes for a map block
  // (a save record and the scripts size them again).
  static constexpr int kDefaultPassengers = 4;
  static constexpr int kDefaultTransports = 2;
  // Rocking after a stop lasts this many seconds of frame time.
  static constexpr float kRockingSeconds = 3.0f;
  // The model a wreck falls back on.
  static constexpr const char* kDefaultWreckModel = "mod:Models/Objects/Wrecks/wreck01.O3O";

  // --- Construction ---
  // A vehicle without (with) a prototype, not owned, with that many seats
  // and transport places (negative counts are taken as 0); runs Init.
  EVehicle(int maxPassengers, int maxTransports);
  EVehicle(EPrototype* prototype, int maxPassengers, int maxTransports);
  ~EVehicle() override;
  // The vehicle's start state (speed, places, energy, own fire object while
  // a game runs, parking and lights, the role of the prototype's type,
  // commandable, the energy bar). Called by the constructors.
  virtual void Init();

  // The scene's factory makes an EVehicle for ACTOR_VEHICLE and for
  // vehicle prototypes (kind 3). Idempotent.
  static void RegisterVehicleCreators();

  // --- Seats and transport places (ids are actor ids) ---
  // The person into the first free seat, hidden and linked to the vehicle;
  // a gangster boarding a VT_POLICE_GETAWAY turns the role type to
  // VT_NOSQUAD. False when full, for null or when already aboard.
  bool AddPassenger(EGenericObject* person);
  // The seat cleared, the person shown and unlinked; false when it sits in
  // no seat.
  bool RemovePassenger(EGenericObject* person);
  // The seat of the person; -1 for null or none.
  int GetPassengerIndex(const EGenericObject* person) const;
  int GetNumPassengers() const;
  int GetFreePassengers() const;
  // The same for transport places (the role type never changes).
  bool AddTransport(EGenericObject* person);
  bool RemoveTransport(EGenericObject* person);
  int GetTransportIndex(const EGenericObject* person) const;
  int GetNumTransported() const;
  int GetFreeTransports() const;
  // Resizes to count places (negative: 0), all free; unless discard, the
  // old ids are kept from place 0 on. A person whose place goes is taken
  // out as leaving the car does: put at a free position beside the
  // vehicle, shown and unlinked.
  void SetMaxPassengers(int count, bool discard);
  void SetMaxTransports(int count, bool discard);
  int GetMaxPassengers() const { return m_maxPassengers; }
  int GetMaxTransports() const { return m_maxTransports; }
  // The id in the place (0 free); 0 outside the array.
  int GetPassengerId(int seat) const;
  int GetTransportId(int place) const;
  // A seat holds a squad person allowed to "Heal".
  bool HasMedicAboard() const;
  // A transport place holds a squad person with a "bark" animation.
  bool HasDogTransported() const;
  // The person of the scene named by the enclosed-person name (without
  // case) while OF_PERSON_ENCLOSED is set; null otherwise.
  EGenericObject* FindEnclosedPerson() const;
  // Follows the standard path (by name) when it has one, with terrain
  // class 15 unless the class is a boat's (5) or a ship's (6).
  void StartStandardPath();
  // The named child animation on every door part.
  void PlayDoorPartsAnimation(const char* name);
  // Whether the prototype has a door of the action type (DoorActionType).
  bool HasDoor(int actionType) const { return ChooseDoor(actionType, nullptr).door != nullptr; }

  // --- Role and state ---
  // The role of the type (the factory's class, or the current object with
  // the new type); lights, parking and commandable follow. Nothing for the
  // current type.
  void SetVehicleRole(int type);
  EVehicleRole* GetRole() const { return m_role.get(); }
  // Parks (head lights off) or leaves parking; the previous state. Nothing,
  // and the argument answered, when it does not change.
  bool SetParking(bool parking);
  // The auto-target switch of the turntable ladder's and the cannons' roles.
  void EnableAutoTarget(bool enable);
  // The editor: energy 0 becomes 1; a squad type is commandable again.
  void ReviveAfterEdit();
  // The editor's "Wreck": stores the flag; becoming a wreck lays a burn
  // mark when the prototype has "DirtSpot".
  void SetWreck(bool wreck);
  // The value old map records and saves carry; a change to 3 lays a burn
  // mark when the prototype has "DirtSpot".
  void SetLegacyState(int state);
  int GetLegacyState() const { return m_legacyState; }

  // --- Script accessors (the fields as they are) ---
  float GetEnergy() const { return m_energy; }
  void SetEnergy(float energy) { m_energy = energy; }
  float GetMaxEnergy() const { return m_maxEnergy; }
  void SetMaxEnergy(float energy) { m_maxEnergy = energy; }
  bool IsDestroyed() const { return m_destroyed; }
  bool IsSmoking() const { return m_smoking; }
  bool IsDamaged() const { return m_damaged; }
  bool IsParking() const { return m_parking; }
  // The radar shows the vehicle as an accident (free play's accident cars);
  // kept in no record.
  bool IsRadarAccident() const { return m_radarAccident; }
  void SetRadarAccident(bool accident) { m_radarAccident = accident; }
  bool IsRocking() const { return m_rocking; }
  const BLString& GetStandardPath() const { return m_standardPathName; }
  void SetStandardPath(const char* name) { m_standardPathName = name != nullptr ? name : ""; }
  const BLString& GetEscapePath() const { return m_escapePathName; }
  void SetEscapePath(const char* name) { m_escapePathName = name != nullptr ? name : ""; }
  EFireObject* GetFireObject() const { return m_fireObject; }
  // The name is not empty and OF_PERSON_ENCLOSED is set.
  bool HasEnclosedPerson() const;
  const BLString& GetEnclosedPersonName() const { return m_enclosedPersonName; }
  void SetEnclosedPersonName(const char* name) {
    m_enclosedPersonName = name != nullptr ? name : "";
  }
  float GetShotResistance() const { return m_shotResistance; }
  void SetShotResistance(float resistance) { m_shotResistance = resistance; }
  bool IsRepairing() const { return m_repairing; }
  void SetRepairing(bool repairing) { m_repairing = repairing; }
  // The siren sound the actions keep on the vehicle
  // (EObjectVehicleServices::kNoSound for none).
  int GetSirenSound() const { return m_sirenSound; }
  void SetSirenSound(int handle) { m_sirenSound = handle; }
  const BLString& GetSmokeEffectName() const { return m_smokeEffectName; }
  const BLString& GetExplosionEffectName() const { return m_explosionEffectName; }
  ParticleEffect* GetSmokeEffect() const { return m_smokeEffect; }
  ParticleEffect* GetExplosionEffect() const { return m_explosionEffect; }
  float GetRockingTime() const { return m_rockingTime; }
  void SetRockingTime(float seconds) { m_rockingTime = seconds; }
  const OstVector_cl& GetSavedOrientation() const { return m_savedOrientation; }
  // The vehicle prototype, null for another kind of prototype or none.
  const EVehiclePrototype* GetVehiclePrototype() const;

  // --- The scene's view ---
  bool IsWrecked() const override { return m_destroyed; }
  int GetVehicleType() const override;

  // The frame time rocking reads, in seconds; the default reads the
  // engine's frame timer. Null installs the default again (tests).
  using FrameTimeSource = float (*)();
  static void SetFrameTimeSource(FrameTimeSource source);
  static float GetFrameTime();

  // --- Overridden object operations (core) ---
  // The map block and the save record (after the object's).
  bool Write(BLFile* file) override;
  bool Read(BLFile* file) override;
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  // A particle effect in a save record, as the vehicle's own effects are
  // kept (the roles' records keep theirs the same way): whether there is
  // one, then the serializer's blob of its state. When the record holds
  // one, reading destroys the effect given and makes a new effect of the
  // name (a particle template name only; another is read through without
  // an effect); false on a damaged record.
  static void WriteEffectState(ESerializer& serializer, ParticleEffect* effect);
  static bool ReadEffectState(ESerializer& serializer, const BLString& name,
                              ParticleEffect*& effect) {
    return ReadEffect(serializer, name, effect);
  }
  // The fire object leaves the scene, the role goes, the effects and the
  // energy bar are released. Also run by the destructor.
  void Cleanup() override;
  void Hide() override;
  void Show() override;
  void HideInPlace() override;
  bool HasFireChilds() const override { return true; }
  // The three-point ground fit.
  void ComputePlacement(OstVector_cl& position, OstMatrix3x3_cl& rotation) override;
  // The vehicle's approach points by kind (doors, engine, basket, load and
  // unload); the object's rule for the others.
  OstVector_cl ComputeApproachPoint(EActor* asker, int targetPointKind,
                                    OstVector_cl* direction) override;
  bool Update() override;
  void UpdateMovement(float stepSec) override;
  void StartMoving() override;
  void StopMoving() override;
  // A wreck takes no path, only the removal (null).
  void SetObjectPath(const char* pathName, bool forward, float speed, bool followRoute) override;
  void SetObjectPath(EPath* path, bool forward, float speed, bool followRoute) override;
  // The role's speed.
  float GetSpeed() const override;

  // --- Damage and destruction ---
  // Damage (amount above 0) or relief (0 and below); a wreck takes none.
  // Damage lowers the energy (never below 0) and marks the vehicle
  // damaged; the first time the energy falls below a tenth of its maximum
  // the smoke starts, the assigned commands and the actions go, a path is
  // left and everyone aboard is ordered out. Relief sums up; beyond -7500
  // the smoke goes out and the vehicle is no longer damaged.
  void Damage(float amount);
  // Outside the map boundary nothing; in a free play the free play is told
  // first. Fire damages; a shot (and a flight shot, which also marks the
  // vehicle as hit in flight) adds what passes the shot resistance to the
  // damage of the next update; water goes to the own fire object; a road
  // block halts a vehicle on its path for 5 seconds and has it take the
  // path up again. Other types do nothing.
  void ReceiveEnergy(EnergyType type, float amount, EActor* source) override;
  // The "carsmoke01" effect at the smoke point (nothing while smoking), and
  // its end.
  void StartSmoke();
  void StopSmoke();
  // Above the box top, 0.4 x the box length ahead of the position.
  OstVector_cl GetSmokePoint() const;
  // The wreck without explosion: lights off, energy 0, the role told, the
  // wreck model, burnt, no parts, everyone aboard (and an enclosed person)
  // counted as a casualty and deleted, no commands, actions or path, put on
  // the floor. Nothing for a wreck.
  void Destroy();
  using EGenericObject::Explode;
  // Only in a running game, never for a wreck, and only when the mission
  // agrees: Destroy's steps with the explosion effect, the child parts
  // hidden, the burn mark, the own waiting point, the thrown-up motion and
  // the explosion sound. A wreck model that cannot be made gives wreck01.
  void Explode() override;
  // Before the scene deletes the vehicle: everyone aboard leaves the scene
  // with it; while a mission runs a patient of an ambulance (types 20, 24:
  // health below 30 %; 22: below 15 %) counts as a death.
  void OnDelete() override;
  // The burn mark under the vehicle (when the prototype has "DirtSpot").
  void LayBurnMark();
  // The damage part of Update, after the fire radii: the smoke's step, the
  // explosion at energy 0, repairing, the role's update (not for a hidden
  // vehicle or a wreck) and the pending shot damage.
  void UpdateDamageStep();
  // UpdateMovement's steps: the explosion effect at the entity's top (a
  // simulated body), the thrown-up motion.
  void MoveExplosionEffectToTop();
  void UpdateThrownUp(float stepSec);
  // Destroy's wreck entity, transportable flag, physics rebinding and full
  // burn (the save reader rebuilds a wreck with it).
  void BuildWreck();
  float GetSmokeRelief() const { return m_smokeRelief; }
  float GetPendingShotDamage() const { return m_pendingShotDamage; }
  bool IsHitInFlight() const { return m_hitInFlight; }
  bool IsJumping() const { return m_jumping; }

  // --- Doors, wheels, superstructures and the status bar ---
  // Opens (closes) the door of the action type (DoorActionType) nearest to
  // the caller (a hidden caller closing: where it was hidden), else the
  // first one, with the doors of its group: a rotating door (Type 0) over
  // timeSec, an animated door (Type 1) by its "open" ("close") sequence.
  // False, with "?no door found for animation with door-type %d", when the
  // prototype has no door of the type.
  bool PlayAnimOpenDoor(int doorType, float timeSec, EGenericObject* caller);
  bool PlayAnimCloseDoor(int doorType, float timeSec, EGenericObject* caller);
  // The part entities released and the maps emptied; the door animations
  // stay, without entities.
  void ReleaseParts();
  // Every door animation advanced.
  void UpdateDoorAnimations(float stepSec);
  // The door animation of the door child; null for none.
  const EDoorAnimation* GetDoorAnimation(int doorId) const;
  // The "open" (0), "close" (1) or "closed" (2) sequence id registered for
  // an animated door; 0 for none.
  int GetDoorSequence(int doorId, int which) const;
  const BLMapTree<int, ChildRecord>& GetDoorParts() const { return m_doorParts; }
  const BLMapTree<int, ChildRecord>& GetWheelParts() const { return m_wheelParts; }
  const BLMapTree<int, ChildRecord>& GetSuperstructureParts() const {
    return m_superstructureParts;
  }
  // The accumulated wheel spin of the wheels with an offset y of 0 and
  // above (A) and below 0 (B).
  const OstMatrix3x3_cl& GetSpinA() const { return m_spinA; }
  const OstMatrix3x3_cl& GetSpinB() const { return m_spinB; }
  // The forward axis of an engine object (the first column of its
  // rotation); zero for null.
  static OstVector_cl GetDirectionVector(const OstBaseEntity_cl* entity);

  bool SetModel(const char* model) override;
  // The object's children, then the parts: in a running game doors placed
  // and wheels turned with their side's spin, in the editor every part map
  // kept equal to the prototype's lists; then the own fire object.
  void UpdateChildren() override;
  // The object's children, then every part made again from the lists (the
  // animated doors' sequences registered), superstructures only in the
  // editor; then the own fire object.
  void RebuildChildren() override;
  // The parts follow the drawn model (or the simulated body); the wheels
  // spin by 1.9 degrees per unit moved, the two sides opposite, swapped in
  // reverse; then the role's attachments.
  void UpdateChildTransforms(const OstVector_cl& movement) override;
  // The object's entity side, then the parts.
  void ReleaseEntity() override;
  // A door or wheel child (in the editor also a superstructure) at the
  // vehicle's pose; other ids as the object.
  void GetChildPosition(OstVector_cl& out, int childId) override;
  int GetChildIdByPhysicsObject(OstBaseEntity_cl* childEntity) override;
  // Doors and superstructures take the object's effect, wheels
  // "Light_NoRecv" (both "_Occ" above shader level 3).
  void ApplyShaderEffect(const char* effectName, const char* parameters) override;
  // Wheels family 3 (11 from shader level 4), doors and superstructures the
  // object's family (occluded from level 4).
  void ApplyShaderEffectById(int family, int variantBits) override;
  // Every frame: over a selected vehicle in a game the energy bar (40
  // pixels at full energy) and its frame as screen quads, in the editor
  // drawn directly; with s_debug the parts' axes.
  void DrawStatus() override;

 protected:
  // The prototype's door children of the action type (DoorActionType) in
  // list order, with their part entities (null when the part has none).
  struct DoorChoice {
    const EPrototypeDoor* door = nullptr;
    OstBaseEntity_cl* entity = nullptr;
  };
  // The door of the action type nearest to the point (with near set), else
  // the first; door null for none.
  DoorChoice ChooseDoor(int actionType, const OstVector_cl* near) const;

 private:
  // Both constructors' start.
  void Construct(int maxPassengers, int maxTransports);
  // The place arrays: the first free index, and a dropped person taken
  // out beside the vehicle.
  bool AddToPlaces(BLArray<int32_t>& places, EGenericObject* person);
  bool RemoveFromPlaces(BLArray<int32_t>& places, EGenericObject* person);
  // exitKind: the approach point a dropped person is put out at.
  void ResizePlaces(BLArray<int32_t>& places, int32_t& max, int count, bool discard, int exitKind);
  void SetPartsVisible(bool visible);
  void SetPartsVisible(BLMapTree<int, ChildRecord>& parts, bool visible);
  // The own fire object: made while a game runs, removed from the scene.
  void CreateOwnFireObject();
  void RemoveOwnFireObject();
  // The lights as the parking state and the prototype's light states say.
  void ApplyParkingLights();
  // Rocking's step of UpdateMovement; the saved orientation on the entity.
  void UpdateRocking();
  void RestoreSavedOrientation();
  // A point in the vehicle's frame placed in the world, on the ground.
  OstVector_cl ToWorld(const OstVector_cl& local) const;
  OstVector_cl OnGround(const OstVector_cl& point) const;
  // The save record's place arrays (fields 4 to 7; the parts of fields 1 to
  // 3 are child records of the object's form).
  static bool ReadPlaces(ESerializer& serializer, BLArray<int32_t>& places, int32_t& max);
  // The effect of a stored name (a particle template name only), reading
  // its state; false on a damaged record.
  static bool ReadEffect(ESerializer& serializer, const BLString& name, ParticleEffect*& effect);

 protected:
  // --- Fields, in this order (after the object's) ---
  BLMapTree<int, ChildRecord> m_doorParts;
  BLMapTree<int, ChildRecord> m_wheelParts;
  // Filled only while the map editor runs.
  BLMapTree<int, ChildRecord> m_superstructureParts;
  BLArray<int32_t> m_passengers;
  int32_t m_maxPassengers = 0;
  BLArray<int32_t> m_transports;
  int32_t m_maxTransports = 0;
  // Registered with the scene as a temporary actor, which owns it; null
  // outside a running game.
  EFireObject* m_fireObject = nullptr;
  float m_energy = kDefaultMaxEnergy;
  float m_maxEnergy = kDefaultMaxEnergy;
  bool m_repairing = false;
  float m_shotResistance = 0.0f;
  bool m_destroyed = false;
  BLString m_enclosedPersonName;
  // By door child id.
  std::map<int, std::unique_ptr<EDoorAnimation>> m_doorAnimations;
  // The "open", "close" and "closed" sequence ids of animated doors, by
  // door child id.
  std::map<int, int> m_openSequences;
  std::map<int, int> m_closeSequences;
  std::map<int, int> m_closedSequences;
  bool m_rocking = false;
  // The entity's Euler angles (heading, pitch, roll) when rocking started.
  OstVector_cl m_savedOrientation{0.0f, 0.0f, 0.0f};
  float m_rockingTime = 0.0f;
  BLString m_standardPathName;
  BLString m_escapePathName;
  // Kept through the save record only.
  int32_t m_reservedInt = 0;
  float m_reservedFloat = 0.0f;
  int32_t m_legacyState = 0;
  // Owned; never null after Init.
  std::unique_ptr<EVehicleRole> m_role;
  bool m_parking = false;
  bool m_radarAccident = false;
  bool m_smoking = false;
  bool m_damaged = false;
  // Owned (the particle manager's instances).
  ParticleEffect* m_smokeEffect = nullptr;
  ParticleEffect* m_explosionEffect = nullptr;
  BLString m_smokeEffectName;
  BLString m_explosionEffectName;
  float m_smokeRelief = 0.0f;
  float m_jumpBaseHeight = 0.0f;
  float m_jumpTime = 0.0f;
  bool m_jumping = false;
  int32_t m_reservedCounter = 0;
  OstMatrix3x3_cl m_spinA;
  OstMatrix3x3_cl m_spinB;
  // Per wheel entity: whether it turns with spin B.
  std::map<const OstBaseEntity_cl*, bool> m_wheelSides;
  float m_pendingShotDamage = 0.0f;
  // The energy bar's quads (EPersonServices handles, -1 for none).
  int m_energyBar = -1;
  int m_energyBarFrame = -1;
  bool m_hitInFlight = false;
  bool m_spareFlag = false;
  // The siren sound the actions keep (not saved).
  int m_sirenSound = EObjectVehicleServices::kNoSound;

 private:
  // --- Damage and destruction ---
  void OrderPlacesOut(const BLArray<int32_t>& places);
  void HaltAtRoadBlock();
  // Destroy's steps 2 to 5: the free play, selection and infobar told, the
  // destroyed flag, the lights, energy, smoke and the role.
  void BeginWreck();
  const char* ChooseWreckModel() const;
  OstBaseEntity_cl* CreateWreckEntity(const char* model);
  // fallBackToDefault: a wreck model that cannot be made gives wreck01.
  void BuildWreck(bool fallBackToDefault);
  // The child entities removed (keepRecords: the records kept, switched
  // off), the parts released and the door animations dropped.
  void DropChildParts(bool keepRecords);
  // The mission counters of a person who dies with the wreck.
  void CountCasualty(EGenericObject& person);
  void RemoveCasualties(BLArray<int32_t>& places);
  void RemoveAllCasualties();
  // No commands, actions, movement flags or path.
  void EndWreckMovement();

  // --- Doors, wheels, superstructures and the status bar ---
  bool PlayDoorAnimation(int doorType, float timeSec, EGenericObject* caller, bool open);
  void RegisterDoorSequences(const EVehiclePrototype& prototype);
  void ReleaseDoorSequences();
  // The part map made equal to the child list (children made as objects of
  // their own have no part).
  void SyncParts(const std::vector<std::unique_ptr<EPrototypeChild>>& children,
                 BLMapTree<int, ChildRecord>& parts);
  void ForgetWheelEntity(const OstBaseEntity_cl* entity);
  void UpdateWheelParts(const EVehiclePrototype& prototype);
  void PlaceOwnFireObject();
  void HideEnergyBar();
  void DrawPartAxes() const;
};
