// The narrow physics interface of the engine layer: what the engine entity
// classes (and the world layer above them) ask of the physics world. The
// physics subsystem installs its implementation with SetGamePhysics; until
// then, and after SetGamePhysics(nullptr), a default that does nothing and
// builds no object answers.
#pragma once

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
};

// The installed physics, else the default; never null.
GamePhysics* GetGamePhysics();
// Installs physics (not owned; it must outlive its use); null restores the
// default.
void SetGamePhysics(GamePhysics* physics);
