// The engine's side of the entity table.
#pragma once

#include "ostra71/system/OstGame.h"

struct OstEntityTableAccess {
  // CreateEntity, with prepare(entity, user) called after the parameters are
  // applied and before InitFunction.
  static OstBaseEntity_cl* Create(OstGame_cl& game, const char* className,
                                  const OstVector_cl& position, OstBaseEntity_cl* parent,
                                  const char* modelFile, const char* parameters,
                                  void (*prepare)(OstBaseEntity_cl*, void*), void* user);
  // listener(entity) runs in every removal, after OnDeInit and before the
  // entity is deleted. Adding one twice adds it once.
  static void AddRemovalListener(void (*listener)(OstBaseEntity_cl*));
  // Pre-think on every entity, the animation clocks by dtSec, then think on
  // every entity, in table order. Entities made or removed meanwhile are
  // taken as the table stands when each is reached.
  static void RunBaseStep(OstGame_cl& game, float dtSec);
  // Removes every entity (OnDeInit for each) and frees the models.
  static void RemoveAll(OstGame_cl& game);
  // Records which entities the outermost render drew.
  static void MarkDrawn(OstGame_cl& game);
  static const std::vector<OstBaseEntity_cl*>& Entities(const OstGame_cl& game) {
    return game.m_Entities;
  }
};
