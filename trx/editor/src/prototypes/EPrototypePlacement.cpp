/*
 * Holds one program-wide pointer to the current placement, which is not owned here; Place does
 * nothing while none is set.
 */
#include "editor/prototypes/EPrototypePlacement.h"

namespace {

EPrototypePlacement* g_placement = nullptr;

}  // namespace

EPrototypePlacement* EPrototypePlacement::Get() {
  return g_placement;
}

void EPrototypePlacement::Set(EPrototypePlacement* placement) {
  g_placement = placement;
}

void EPrototypePlacement::Place(EPrototype* prototype) {
  if (g_placement != nullptr) g_placement->SetPlacementPrototype(prototype);
}
