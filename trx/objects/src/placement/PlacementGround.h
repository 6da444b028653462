// The ground as the floor placement of one object samples it: the terrain of
// the current scene's grid, where in the map editor persons and vehicles
// stand on a low object top instead (a ramp, a platform), never on a roof.
#pragma once

#include "ostra71/math/OstVector.h"

class EActor;
class EGrid;

class PlacementGround {
 public:
  // The current scene's grid; none without a scene. onLowTops: heights come
  // from an object top less than 30 above the terrain where there is one
  // (self is not counted).
  PlacementGround(const EActor* self, bool onLowTops);

  bool HasGrid() const { return m_grid != nullptr; }
  EGrid* GetGrid() const { return m_grid; }
  float GetHeight(float x, float y) const;
  OstVector_cl GetNormal(float x, float y) const;

 private:
  EGrid* m_grid;
  const EActor* m_self;
  bool m_onLowTops;
};
