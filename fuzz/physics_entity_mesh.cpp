// Reads arbitrary bytes as the model data an engine entity hands the
// physics: compact triangles (three vertex indices each) over 32-byte
// vertex records, an entity collision mesh of flagged triangles with
// stored normals under any collision mode, and a world polygon primitive
// with its own indices, fanned into a static mesh of a counted size. The
// counts and indices may be anything; a bad index refuses the mesh, and
// nothing may read or write out of bounds.
#include "baselib/core/BLError.h"
#include "ostra71/game/OstPhysics.h"
#include "physics/entity/PHEntityCollision.h"
#include "physics/entity/PHStaticPrimitives.h"
#include "physics/mesh/PHTriMesh.h"
#include "physics/world/PHSimWorld.h"

#include "PhysicsMeshFuzz.h"
#include "QuietConsole.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using fuzz_physics::Check;
using fuzz_physics::CheckMesh;
using fuzz_physics::Reader;

// One polygon primitive, collidable.
class PolygonSource final : public PHPrimitiveSource {
 public:
  explicit PolygonSource(const OstCollisionMeshPolygon_t& polygon) : m_polygon(polygon) {}
  int GetNumOfPrimitives() override { return 1; }
  int GetPrimitiveCollisionFlags(int) override { return 1; }
  int GetPrimitiveColMeshType(int) override { return OST_COLMESH_POLYGON; }
  const OstCollisionMeshPolygon_t* GetCollisionMeshPolygon(int) override { return &m_polygon; }
  const OstCollisionMeshTriangleArray_t* GetCollisionMeshTriangleArray(int) override {
    return nullptr;
  }

 private:
  OstCollisionMeshPolygon_t m_polygon;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_files::StartQuietly();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  // The counts as the model states them; the buffers hold what the bytes
  // give (the stated counts may be more).
  const int vertexCount = in.Int() % 300;
  const int triangleCount = in.Int() % 300;
  const int realVertices = vertexCount > 0 ? vertexCount : 0;
  std::vector<float> vertices(static_cast<size_t>(realVertices) * 8);
  for (float& v : vertices) v = in.Float();
  const int realTriangles = triangleCount > 0 ? triangleCount : 0;
  std::vector<int> indices(static_cast<size_t>(realTriangles) * 3);
  for (int& i : indices) i = in.Int();

  PHSimWorld world;
  PHTriMesh* compact = BuildTriMeshFromCompactData(
      world, "fuzz.o3o", indices.empty() ? nullptr : indices.data(), triangleCount,
      vertices.empty() ? nullptr : vertices.data(), vertexCount);
  CheckMesh(compact);
  if (compact != nullptr)
    for (int t = 0; t < triangleCount; ++t)
      for (int k = 0; k < 3; ++k)
        Check(indices[t * 3 + k] >= 0 && indices[t * 3 + k] < vertexCount);

  // The entity collision mesh: triangles with flags and normals, under the
  // stated mode.
  PHEntityDescription description;
  description.collisionMode = in.Int() % 8;
  OstCollisionMesh_t triangles;
  while (in.More() && triangles.triangles.size() < 200) {
    OstCollisionTriangle_t triangle;
    triangle.flags = static_cast<uint32_t>(in.Int());
    for (OstVector_cl& v : triangle.vertices) v = OstVector_cl(in.Float(), in.Float(), in.Float());
    triangle.normal = OstVector_cl(in.Float(), in.Float(), in.Float());
    triangles.triangles.push_back(triangle);
    if ((triangle.flags & 0x80000000u) != 0) break;  // the rest is the polygon's
  }
  CheckMesh(BuildTriMeshFromCollisionTriangles(
      world, "fuzz-entity.o3o", triangles,
      (triangles.GetNumTriangles() & 1) ? &description : nullptr));

  // A world polygon: its indices over the vertex records above, its
  // stated vertex count, fanned into a mesh sized by the count.
  OstCollisionMeshPolygon_t polygon{};
  polygon.vertices = vertices.empty() ? nullptr : vertices.data();
  polygon.vertexStride = 32;
  polygon.numVertices = vertexCount;
  std::vector<int> fan;
  const int numIndices = in.Int() % 64;
  for (int i = 0; i < numIndices && i < 64; ++i) fan.push_back(in.Int());
  polygon.indices = fan.empty() ? nullptr : fan.data();
  polygon.numIndices = fan.empty() ? 0 : numIndices;
  polygon.normal = OstVector_cl(in.Float(), in.Float(), in.Float());
  polygon.flags = static_cast<uint32_t>(in.Int());
  if (polygon.vertices == nullptr) polygon.numVertices = 0;
  PolygonSource source(polygon);
  const int counted = CountStaticWorldTriangles(source);
  PHTriMesh mesh;
  mesh.Init(counted > 0 ? counted : 0, "fuzz-world", true, nullptr);
  int refused = 0;
  try {
    AddPolygonPrimitiveTriangles(1, mesh, source, nullptr, &refused);
  } catch (const BLError&) {
  }
  Check(mesh.GetTriangleCount() <= (counted > 0 ? counted : 0));
  mesh.Finish();
  CheckMesh(&mesh);
  return 0;
}
