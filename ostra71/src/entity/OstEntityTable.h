// The engine's entity table: the entities Ostra::Game hands out. Removed
// entities leave null slots, which later entities fill again.
#pragma once

#include <cstdint>
#include <vector>

#include "ostra71/math/OstVector.h"

class OstBaseEntity_cl;
class OstObject3D_cl;

struct OstEntityTableAccess {
  // Ostra::Init switches the table on and DeInit off; Create gives null while
  // it is off.
  static void SetEnabled(bool on);
  // Asked for a class that is neither the engine's own nor in the type
  // manager (the application's OnCreateEntity); null, the default, makes
  // such classes unknown.
  static void SetClassFallback(OstBaseEntity_cl* (*fallback)(const char* className));
  // OstGame_cl::CreateEntity, with prepare(entity, user) called after the
  // parameters are applied and before InitFunction.
  static OstBaseEntity_cl* Create(const char* className, const OstVector_cl& position,
                                  OstBaseEntity_cl* parent, const char* modelFile,
                                  const char* parameters,
                                  void (*prepare)(OstBaseEntity_cl*, void*) = nullptr,
                                  void* user = nullptr);
  // OstGame_cl::RemoveEntity.
  static void Remove(OstBaseEntity_cl* entity);
  // Null for an empty slot or an index out of range.
  static OstBaseEntity_cl* Get(int index);
  static int Count();
  // listener(entity) runs in every removal, after OnDeInit and before the
  // entity is deleted. Adding one twice adds it once.
  static void AddRemovalListener(void (*listener)(OstBaseEntity_cl*));
  // Pre-think on every entity, the animation clocks by dtSec, then think on
  // every entity, in table order. Entities made or removed meanwhile are
  // taken as the table stands when each is reached.
  static void RunBaseStep(float dtSec);
  // Removes every entity (OnDeInit for each) and frees the models.
  static void RemoveAll();
  static const std::vector<OstBaseEntity_cl*>& Entities();
  // Counts every change that may move an entity's boxes: a pose, a model, a
  // box, an entity made or removed. The entity tree looks at what changed
  // when it moved.
  static uint64_t BoundsGeneration();
  // An entity made or removed, or the table cleared: the tree is rebuilt.
  static void BoundsChanged();
  // The pose, model or a box of one object changed: it is noted as moved,
  // and the tree refits its box.
  static void BoundsMoved(const OstObject3D_cl* object);
  // Counts BoundsChanged calls.
  static uint64_t TableGeneration();
  // Hands over the objects noted as moved since the last call (an object
  // may be there more than once) and empties the list. False when more were
  // noted than the list keeps: every entity may then have moved.
  static bool TakeMovedObjects(std::vector<const OstObject3D_cl*>& out);
};
