// The engine's side of the entity table.
#pragma once

#include "ostra71/system/OstGame.h"

struct OstEntityTableAccess {
  // Pre-think on every entity, the animation clocks by dtSec, then think on
  // every entity, in table order. Entities made or removed meanwhile are
  // taken as the table stands when each is reached.
  static void RunBaseStep(OstGame_cl& game, float dtSec);
  // Removes every entity (OnDeInit for each) and frees the models.
  static void RemoveAll(OstGame_cl& game);
  // Records which entities the outermost render drew.
  static void MarkDrawn(OstGame_cl& game);
  static const std::vector<OstBaseEntity_cl*>& Entities(const OstGame_cl& game) { return game.m_Entities; }
};
