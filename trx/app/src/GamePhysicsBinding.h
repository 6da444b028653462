// The physics as the program runs it: InitPhysics and ShutdownPhysics, and
// the answers of the narrow physics seams the lower layers declare (the
// engine layer's GamePhysics, the scene's step handler and occlusion trace,
// the map actors' traces, the game objects' bodies, traces and water jets,
// the Game controller's start, step counter, time scale, contacts and
// cursor trace), all forwarded to the physics control and its world.
#pragma once

#include "AppServices.h"

class PHObject;

class GamePhysicsBinding final : public AppPhysics {
 public:
  ~GamePhysicsBinding() override;
  // Starts the physics and installs the seams; Shutdown takes them out and
  // ends the physics. Both are safe to call twice.
  void Init() override;
  void Shutdown() override;

  // The collision object of an engine entity's model (physics'
  // CreateCollisionObjectForEntity, by the model description of the
  // entity's template), bound to the entity; null when none is made.
  GameCollisionObject* CreateCollisionObjectForEntity(OstBaseEntity_cl* entity) override;
  // Empties the world (the engine entities' collision objects stay), takes
  // the map's bounds and builds the static mesh from the loaded world's
  // collidable triangles.
  void BuildWorldCollisionMesh(const OstVector_cl& min, const OstVector_cl& max) override;
  // An empty collision object (the free camera shapes it as a sphere).
  GameCollisionObject* CreateCollisionObject() override;
  // The world takes over an object made here; any other is deleted.
  void AddCollisionObject(GameCollisionObject* object) override;
  int SetObjectName(GameCollisionObject* object, const char* name) override;
  // Empties the world of every object (every engine world load: the
  // engine entities go with their world).
  void ResetWorld() override;
  // Empties the world of the game objects' physics and drops its own static
  // mesh, keeping the bounds and the engine entities' collision objects
  // (the map file's reset before it is read); nothing while the physics is
  // not running.
  static void ResetStaticMesh();
  // A train vehicle's collision object (or its holder): the world's
  // gravity, ground and pushes leave it where its path puts it, and its box
  // overlaps with other moving collision objects are reported as contacts.
  static void SetupTrainCollision(PHObject* object);

 private:
  bool m_installed = false;
};
