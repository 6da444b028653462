// ESceneObject: a game object (object, house, vehicle, person, open house)
// as the scene sees it. The game-object classes derive from it and answer
// for their kind; every answer has a neutral default, so that a plain
// holder is a complete game object for the scene's tables.
//
// ESceneFireHose: a fire-hose connection as the scene files it.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "world/grid/EGridActor.h"

#include <cstdint>

class EPrototype;
class ESerializer;
class OstBaseEntity_cl;

// Object flag bits the scene reads.
constexpr uint32_t OF_HIDDEN = 0x2000;
constexpr uint32_t OF_BLOCKED = 0x80000000u;

// The equipment a person holds while a hose is connected.
constexpr uint32_t EQUIP_FIREHOSE = 256;

// True for the five game-object kinds.
bool IsGameObjectType(ActorType type);

class ESceneObject : public EGridActor {
 public:
  // Selection hooks: true sets (clears) the selected flag and lets the
  // scene list (unlist) the object.
  virtual bool Select() {
    m_selected = true;
    return true;
  }
  virtual bool Deselect() {
    m_selected = false;
    return true;
  }
  bool IsSelected() const { return m_selected; }

  // The object's engine entity (model and pose); null without one. Its user
  // data, when set, is this object (as an ESceneObject*).
  virtual OstBaseEntity_cl* GetEntity() const { return nullptr; }
  // The object's rotation (columns forward, left, up).
  virtual OstMatrix3x3_cl GetRotation() const { return OstMatrix3x3_cl(); }
  // The prototype it was made from; null for none.
  virtual const EPrototype* GetPrototype() const { return nullptr; }

  // Vehicles: destroyed (neither selectable in a game nor counted intact).
  virtual bool IsWrecked() const { return false; }
  // Persons: leave the enterable building they stand in, if any.
  virtual void LeaveEnteredHouse() {}
  // Open houses: send every person inside out.
  virtual void EvictPersons() {}
  // Persons: drop the held equipment; take up the given equipment.
  virtual void RemoveEquipment() {}
  virtual void SetEquipment(uint32_t equipment) { (void)equipment; }

  // The physics body: whether the object has one in the physics world, and
  // its release when the object leaves the scene.
  virtual bool HasPhysicsBody() const { return false; }
  virtual void ReleasePhysicsBody() {}
  // Re-seating after the terrain under the object changed.
  virtual void UpdatePlacement() {}
  virtual void SyncPhysicsTransform() {}
  virtual void EnablePhysics() {}

  // The model (null: the prototype's); true on success.
  virtual bool SetModel(const char* model) {
    (void)model;
    return false;
  }
  // Pose setters; they also move the object's grid entry.
  virtual void SetPosition(const OstVector_cl& position) { (void)position; }
  virtual void SetRotation(const OstMatrix3x3_cl& rotation) { (void)rotation; }
  // The position and rotation the object's map record stored.
  virtual OstVector_cl GetStoredPosition() const { return GetPosition(); }
  virtual OstMatrix3x3_cl GetStoredRotation() const { return GetRotation(); }

  // --- What the scene's per-frame update asks and tells ---
  // Vehicles: the vehicle type (0 no squad vehicle, 1..28 the squad types).
  virtual int GetVehicleType() const { return 0; }
  // Persons: the role (2 squad) and the state (0 normal).
  virtual int GetPersonRole() const { return 0; }
  virtual int GetPersonState() const { return 0; }
  // Chooses the lighting shader again; the occluded look shows while the
  // occlusion counter is above 3.
  virtual void SetupShaderEffect() {}
  // Vehicles and persons: the movement of the game time that passed.
  virtual void UpdateMovement(float gameTimeSec) { (void)gameTimeSec; }
  // Rebuilds and updates the lights; without force invisible objects skip.
  virtual void UpdateLights(bool force) { (void)force; }
  // A simulated rigid-body physics object that is not at rest.
  virtual bool IsPhysicsMoving() const { return false; }
  // The physics step's per-object update of an object with a body.
  virtual void UpdatePhysics() {}
  // Persons and vehicles settle into their state after a map load.
  virtual void SettleAfterMapLoad() {}
  // Traffic lights: the phase value (3: every light of the group updates)
  // and the light's update.
  virtual int GetTrafficLightPhase() const { return 0; }
  virtual void UpdateTrafficLight() {}
  // After a map load in a game: an object named as a traffic light takes
  // its first phase, its stop area and its place in its group.
  virtual void BindTrafficLight() {}
  // The editor's placement and animation switches and its display filters
  // for the object's kind (flags: ESceneEditorServices::Filter).
  virtual void ApplyEditorSwitches(uint32_t filters) { (void)filters; }
  // Whether the editor overlay draws the object's box and direction lines.
  virtual bool WantsEditorMarker() const { return false; }
  // The route finder's registration flag as the object's saved state holds
  // it: set while the object is an obstacle. A save game enters an object
  // into the route finder again only when it is set.
  virtual bool IsRouteFinderRegistered() const { return false; }

  // The occlusion counter, 0..4, and the occlusion test's offset from the
  // position (zero: none chosen).
  int GetOcclusionCounter() const { return m_occlusionCounter; }
  void RaiseOcclusionCounter() {
    if (m_occlusionCounter < 4) ++m_occlusionCounter;
  }
  void LowerOcclusionCounter() {
    if (m_occlusionCounter > 0) --m_occlusionCounter;
  }
  void ResetOcclusionCounter() { m_occlusionCounter = 0; }
  const OstVector_cl& GetOcclusionOffset() const { return m_occlusionOffset; }
  void SetOcclusionOffset(const OstVector_cl& offset) { m_occlusionOffset = offset; }

 protected:
  explicit ESceneObject(ActorType type) : EGridActor(type) {}

 private:
  bool m_selected = false;
  int m_occlusionCounter = 0;
  OstVector_cl m_occlusionOffset{0.0f, 0.0f, 0.0f};
};

class ESceneFireHose {
 public:
  virtual ~ESceneFireHose() = default;
  // The id the scene files it under.
  virtual int GetID() const = 0;
  // The person carrying the hose; null for none.
  virtual ESceneObject* GetPerson() const = 0;
  // The connection's per-frame update (the scene's frame).
  virtual void Update() {}
  // The connection's save-game record; false when it keeps none or the
  // stream failed.
  virtual bool SerializeTo(ESerializer&) { return false; }
  virtual bool SerializeFrom(ESerializer&) { return false; }
};
