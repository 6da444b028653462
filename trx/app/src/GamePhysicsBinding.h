// The physics as the program runs it: InitPhysics and ShutdownPhysics, and
// the answers of the narrow physics seams the lower layers declare (the
// engine layer's GamePhysics, the scene's step handler and occlusion trace,
// the map actors' traces, the game objects' bodies, traces and water jets,
// the Game controller's start, step counter, time scale, contacts and
// cursor trace), all forwarded to the physics control and its world.
#pragma once

#include "AppServices.h"

class GamePhysicsBinding final : public AppPhysics {
 public:
  ~GamePhysicsBinding() override;
  // Starts the physics and installs the seams; Shutdown takes them out and
  // ends the physics. Both are safe to call twice.
  void Init() override;
  void Shutdown() override;

  // The engine entities' model collision objects are not built yet: none is
  // made.
  GameCollisionObject* CreateCollisionObjectForEntity(OstBaseEntity_cl* entity) override;
  // An empty collision object (the free camera shapes it as a sphere).
  GameCollisionObject* CreateCollisionObject() override;
  // The world takes over an object made here; any other is deleted.
  void AddCollisionObject(GameCollisionObject* object) override;
  int SetObjectName(GameCollisionObject* object, const char* name) override;
  // Empties the world (every map load).
  void ResetWorld() override;

 private:
  bool m_installed = false;
};
