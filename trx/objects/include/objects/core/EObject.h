// EObject: the plain game object (ACTOR_OBJECT), made by the scene's factory
// by type before a map block is read, or from a prototype of kind 0, 4 or 6.
// It has no fields of its own: its map block is the game object's followed by
// the plain object's version (the world model's plain-object record).
//
// RegisterObjectCreators puts its creators into the scene's factory (type
// ACTOR_OBJECT and prototype kinds 0, 4 and 6).
// Main thread only.
#pragma once

#include "objects/core/EGenericObject.h"

class EObject : public EGenericObject {
 public:
  EObject();
  explicit EObject(EPrototype* prototype);
  ~EObject() override;

  // The game object's block, then the plain object's version.
  bool Write(BLFile* file) override;
  // The game object's block, then the plain object's record; on success the
  // prototype's model, registration with the current scene and the stored
  // pose applied again. False for a damaged block or without a scene.
  bool Read(BLFile* file) override;

  // The scene's factory builds EObject for ACTOR_OBJECT and for prototypes
  // of kinds 0, 4 and 6 from now on. Idempotent.
  static void RegisterObjectCreators();
};
