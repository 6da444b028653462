// The narrow physics interface of the engine layer: what the engine entity
// classes (and the world layer above them) ask of the physics world. The
// physics subsystem installs its implementation with SetGamePhysics; until
// then, and after SetGamePhysics(nullptr), a default that does nothing and
// builds no object answers.
#pragma once

#include <cstdint>

#include "ostra71/math/OstVector.h"

class OstBaseEntity_cl;

// A collision object of the physics world (a static body bound to an engine
// entity's model). It belongs to the physics world once added to it.
class GameCollisionObject {
 public:
  virtual ~GameCollisionObject() = default;
  // The switch set right after creation: on also recomputes the object's
  // transformed placement from its entity.
  virtual void SetPlacementSwitch(bool on) = 0;
  // The plain switch stored before the placement switch.
  virtual void SetLeadingSwitch(bool on) = 0;
  virtual void SetCollisionMode(int mode) = 0;
  // Collision against the bound model's mesh on or off.
  virtual void SetMeshCollision(bool on) = 0;

  // The shape and motion of an object made by GamePhysics::CreateCollisionObject
  // (the free camera's sphere). The defaults keep nothing.
  // A sphere of the given size (world units).
  virtual void SetSphere(float size) { (void)size; }
  // The collision group: 16 collides with the world, 23 collides with nothing.
  virtual void SetCollisionGroup(int group) { (void)group; }
  // World units per second.
  virtual void SetVelocity(const OstVector_cl& velocity) { (void)velocity; }
  virtual void SetPosition(const OstVector_cl& position) { (void)position; }
  virtual OstVector_cl GetPosition() const { return OstVector_cl(); }
  // Degrees, in the physics world's order: roll, pitch, yaw.
  virtual void SetOrientation(const OstVector_cl& rollPitchYaw) { (void)rollPitchYaw; }
};

// The message (OstBase_cl::SendMsg) with which physics tells an entity of a
// contact; param1 points to a GameContact that lives for the call.
constexpr int kGameContactMessage = -9999;
struct GameContact {
  // Bit 0: the contact began in this step.
  uint32_t flags;
  // The engine entity the contact partner belongs to; null for none.
  OstBaseEntity_cl* partnerEntity;
};

class GamePhysics {
 public:
  virtual ~GamePhysics() = default;
  // A collision object built from entity's model triangles at the entity's
  // position and orientation; null when the entity has no usable model. The
  // caller hands it to AddCollisionObject.
  virtual GameCollisionObject* CreateCollisionObjectForEntity(OstBaseEntity_cl* entity) = 0;
  // The world takes object over.
  virtual void AddCollisionObject(GameCollisionObject* object) = 0;
  // Gives object the name and returns the name's number in the world's name
  // list: 1-based, a new name appended, 0 for an empty name.
  virtual int SetObjectName(GameCollisionObject* object, const char* name) = 0;

  // What the world layer asks around a map load. The defaults do nothing and
  // build nothing.
  // Removes every physics and collision object (the start of every load):
  // objects handed out before are gone afterwards.
  virtual void ResetWorld() {}
  // Sets the world's bounds and rebuilds the static collision mesh from the
  // loaded world's collidable triangles.
  virtual void BuildWorldCollisionMesh(const OstVector_cl& min, const OstVector_cl& max) {
    (void)min, (void)max;
  }
  // An empty collision object, to be shaped (GameCollisionObject::SetSphere)
  // and handed to AddCollisionObject; null when physics builds none.
  virtual GameCollisionObject* CreateCollisionObject() { return nullptr; }
};

// The installed physics, else the default; never null.
GamePhysics* GetGamePhysics();
// Installs physics (not owned; it must outlive its use); null restores the
// default.
void SetGamePhysics(GamePhysics* physics);
