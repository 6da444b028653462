// OstPhysics_cl (Ostra::Physics): what the game's physics reads of the
// engine's entities.
#pragma once

#include <cstdint>
#include <vector>

#include "ostra71/core/OstraBase.h"
#include "ostra71/math/OstBoundingBox.h"
#include "ostra71/math/OstVector.h"

class OstBaseEntity_cl;

// Triangle flags.
constexpr uint32_t OST_TRIANGLE_DOUBLESIDED = 1;  // the surface is double-sided
constexpr uint32_t OST_TRIANGLE_CLASS2 = 2;       // the surface's material has the extra "class2"

struct OstCollisionTriangle_t {
  uint32_t flags;
  OstVector_cl vertices[3];
  OstVector_cl normal;  // unit, by the right-hand rule over the vertex order
};

// An entity's triangles in entity axes, relative to its position.
struct OstCollisionMesh_t {
  int GetNumTriangles() const { return static_cast<int>(triangles.size()); }
  std::vector<OstCollisionTriangle_t> triangles;
};

class OSTRA_API OstPhysics_cl {
 public:
  // The box of the entity's current pose in its own axes, relative to its
  // position; a zero box without a model or entity.
  void GetEntityBoundingBox(OstBaseEntity_cl* entity, OstBoundingBox_cl& box) const;
  // The entity's triangles at the current pose; null without a model or
  // without triangles. Valid until the next call.
  const OstCollisionMesh_t* GetCollisionMeshEntity(OstBaseEntity_cl* entity);

 private:
  OstCollisionMesh_t m_Mesh;
};

namespace Ostra {
OSTRA_API extern OstPhysics_cl Physics;
}
