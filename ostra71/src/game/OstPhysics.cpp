/*
 * Hands out collision geometry: an entity's triangles built from its current pose, and a world
 * primitive's triangles straight from the loaded world. Results sit in one member mesh and one
 * member array description, so the next call of the same method overwrites what an earlier caller
 * still points to.
 */
#include "ostra71/game/OstPhysics.h"

#include "model/OstModelData.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/model/OstModel.h"
#include "world/OstWorldState.h"

namespace Ostra {
OstPhysics_cl Physics;
}

void OstPhysics_cl::GetEntityBoundingBox(OstBaseEntity_cl* entity, OstBoundingBox_cl& box) const {
  box = entity ? entity->GetCurrentPoseBoundingBox() : OstBoundingBox_cl();
}

const OstCollisionMesh_t* OstPhysics_cl::GetCollisionMeshEntity(OstBaseEntity_cl* entity) {
  // Clearing comes before the checks, so even a call that returns null empties the mesh handed out
  // earlier.
  m_Mesh.triangles.clear();
  if (!entity || !entity->GetModel()) return nullptr;
  const OstModelData_t& d = entity->GetModel()->GetData();
  if (d.triangles.empty()) return nullptr;
  const std::vector<float>& v = entity->GetPoseVertices();
  for (const OstModelTriangle_t& t : d.triangles) {
    OstCollisionTriangle_t out;
    out.flags = 0;
    // A negative surface index means the triangle has no surface, and its flags stay 0.
    if (t.surface >= 0) {
      if (d.surfaces[t.surface].doubleSided) out.flags |= OST_TRIANGLE_DOUBLESIDED;
      if (d.surfaces[t.surface].class2) out.flags |= OST_TRIANGLE_CLASS2;
    }
    // The pose is a flat list of x, y, z, so vertex 4 is read from floats 12, 13 and 14.
    for (int k = 0; k < 3; ++k)
      out.vertices[k] = OstVector_cl(v[t.v[k] * 3], v[t.v[k] * 3 + 1], v[t.v[k] * 3 + 2]);
    // The vertex order decides which side the normal points to; swapping two vertices would flip
    // it.
    out.normal = (out.vertices[1] - out.vertices[0]).Cross(out.vertices[2] - out.vertices[0]);
    out.normal.Normalize();
    m_Mesh.triangles.push_back(out);
  }
  return &m_Mesh;
}

int OstPhysics_cl::GetNumOfPrimitives() const {
  const OstWorldState_t& w = OstGetWorldState();
  return w.loaded ? static_cast<int>(w.world.data.primitives.size()) : 0;
}

int OstPhysics_cl::GetPrimitiveColMeshType(int primitive) const {
  return OstGetWorldPrimitive(primitive) ? OST_COLMESH_TRIANGLES : 0;
}

const OstCollisionMeshPolygon_t* OstPhysics_cl::GetCollisionMeshPolygon(int primitive) const {
  (void)primitive;
  return nullptr;
}

const OstCollisionMeshTriangleArray_t* OstPhysics_cl::GetCollisionMeshTriangleArray(int primitive) {
  const OstWorldPrimitive_t* p = OstGetWorldPrimitive(primitive);
  if (!p) return nullptr;
  const auto& surfaces = OstGetWorldState().world.data.surfaces;
  // These pointers lead into the world's own data and must not be used once that world is gone.
  m_TriangleArray.triangles = p->triangles.data();
  // Strides are in bytes. A triangle takes nine floats and has a single normal of three, so 18
  // floats make two triangles.
  m_TriangleArray.triangleStride = 9 * sizeof(float);
  m_TriangleArray.numTriangles = static_cast<int>(p->triangles.size() / 9);
  m_TriangleArray.normals = p->normals.data();
  m_TriangleArray.normalStride = 3 * sizeof(float);
  m_TriangleArray.flags =
      p->surface >= 0 && surfaces[p->surface].doubleSided ? OST_TRIANGLE_DOUBLESIDED : 0;
  return &m_TriangleArray;
}
