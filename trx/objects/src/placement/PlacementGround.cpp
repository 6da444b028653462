/*
 * Samples ground height and surface normal from the current scene's grid while one object is
 * placed. The grid pointer is taken once at construction and both samplers dereference it
 * unchecked, so callers test HasGrid() first.
 */
#include "PlacementGround.h"

#include "objects/placement/ObjectPlacement.h"
#include "world/grid/EGrid.h"
#include "world/scene/EScene.h"

PlacementGround::PlacementGround(const EActor* self, bool onLowTops)
    : m_grid(EScene::GetInstance() != nullptr ? &EScene::GetInstance()->GetGrid() : nullptr),
      m_self(self),
      m_onLowTops(onLowTops) {}

float PlacementGround::GetHeight(float x, float y) const {
  const float terrain = m_grid->GetTerrainHeight(x, y);
  if (!m_onLowTops) return terrain;
  const float top = m_grid->GetObjectTopHeight(x, y, m_self);
  // Strictly between: a top level with the terrain, or exactly at the limit above it, yields the
  // terrain.
  if (top > terrain && top - terrain < object_placement::kLowObjectTop) return top;
  return terrain;
}

OstVector_cl PlacementGround::GetNormal(float x, float y) const {
  return m_grid->GetNormal(x, y).normal;
}
