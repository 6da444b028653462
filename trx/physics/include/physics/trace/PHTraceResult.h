// PHTraceResult: what a line trace or an object test of the physics world
// (PHSimWorld::TraceLine, TestObjectCollision) reports about its nearest
// hit. The game keeps it on the stack.
#pragma once

#include "ostra71/math/OstVector.h"
#include "physics/collision/PHCollisionManager.h"

#include <cstdint>

class PHCollisionObject;
class PHGeom;

struct PHTraceResult {
  // Where the segment meets the nearest hit.
  OstVector_cl hitPoint;
  // The collision object hit, null for none.
  PHCollisionObject* collisionObject = nullptr;
  // The geometry of the physics object hit, null for none (its body leads
  // to the object).
  PHGeom* geom = nullptr;
  // For a physics object: where the segment meets its geometries' boxes or
  // spheres.
  OstVector_cl secondPoint;
  // The physics object was hit on its own triangle mesh.
  bool meshHit = false;
  // The hit triangle and its plane, when a mesh was hit.
  PHTraceTriangle triangle;
  // The surface value of a static-mesh hit (0: the meshes keep none).
  uint8_t surfaceByte = 0;
  // Per-corner texture coordinates of the hit triangle (the meshes keep
  // none: zero).
  float textureCoordinates[3][2] = {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}};
  // The attribute of the hit triangle, -1 for none.
  int surface = -1;
};
