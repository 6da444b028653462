// OstPhysics_cl (Ostra::Physics): what the game's physics reads of the
// engine's entities.
#pragma once

#include <cstdint>
#include <vector>

#include "ostra71/OstraBase.h"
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

// Kinds of a world primitive's collision record.
constexpr int OST_COLMESH_POLYGON = 1;
constexpr int OST_COLMESH_TRIANGLES = 2;

// A polygon primitive: the caller fans it. The world holds none of these.
struct OstCollisionMeshPolygon_t {
  const float* vertices;  // x, y, z of the first vertex
  int vertexStride;       // bytes
  int numVertices;        // the vertices the indices may name
  const int* indices;
  int numIndices;
  OstVector_cl normal;
  uint32_t flags;  // bit 0: double-sided
};

// A triangle primitive in world coordinates.
struct OstCollisionMeshTriangleArray_t {
  const float* triangles;  // the first triangle's three vertices, x, y, z each
  int triangleStride;      // bytes from one triangle to the next
  int numTriangles;
  const float* normals;  // the first triangle's unit normal
  int normalStride;      // bytes
  uint32_t flags;        // bit 0: double-sided
};

class OSTRA_API OstPhysics_cl {
 public:
  // The world's static primitives, numbered 1..N while a world is loaded;
  // the numbers stay the same until the next successful load. 0 without a
  // world.
  int GetNumOfPrimitives() const;
  // OST_COLMESH_TRIANGLES for every primitive 1..N, 0 for other numbers.
  int GetPrimitiveColMeshType(int primitive) const;
  // Null: the world has no polygon primitives.
  const OstCollisionMeshPolygon_t* GetCollisionMeshPolygon(int primitive) const;
  // Primitive 1..N's triangles, valid until the next call or load; null for
  // other numbers.
  const OstCollisionMeshTriangleArray_t* GetCollisionMeshTriangleArray(int primitive);

  // The box of the entity's current pose in its own axes, relative to its
  // position; a zero box without a model or entity.
  void GetEntityBoundingBox(OstBaseEntity_cl* entity, OstBoundingBox_cl& box) const;
  // The entity's triangles at the current pose; null without a model or
  // without triangles. Valid until the next call.
  const OstCollisionMesh_t* GetCollisionMeshEntity(OstBaseEntity_cl* entity);

 private:
  OstCollisionMesh_t m_Mesh;
  OstCollisionMeshTriangleArray_t m_TriangleArray{};
};

namespace Ostra {
OSTRA_API extern OstPhysics_cl Physics;
}
