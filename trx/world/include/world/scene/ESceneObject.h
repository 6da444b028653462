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

 protected:
  explicit ESceneObject(ActorType type) : EGridActor(type) {}

 private:
  bool m_selected = false;
};

class ESceneFireHose {
 public:
  virtual ~ESceneFireHose() = default;
  // The id the scene files it under.
  virtual int GetID() const = 0;
  // The person carrying the hose; null for none.
  virtual ESceneObject* GetPerson() const = 0;
};
