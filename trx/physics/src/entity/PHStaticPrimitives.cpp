// The engine world's static primitives as triangles of the static mesh.
#include "physics/entity/PHStaticPrimitives.h"

#include "ostra71/world/OstWorld.h"
#include "physics/geometry/PHCollisionMath.h"
#include "physics/mesh/PHTriMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Passes each query on to the engine, so the functions below can work on any PHPrimitiveSource.
// Collision flags come from the world interface and everything else from the physics interface,
// under the same primitive number.
class EnginePrimitives final : public PHPrimitiveSource {
 public:
  int GetNumOfPrimitives() override { return Ostra::Physics.GetNumOfPrimitives(); }
  int GetPrimitiveCollisionFlags(int primitive) override {
    return Ostra::World.GetPrimitiveCollisionFlags(primitive);
  }
  int GetPrimitiveColMeshType(int primitive) override {
    return Ostra::Physics.GetPrimitiveColMeshType(primitive);
  }
  const OstCollisionMeshPolygon_t* GetCollisionMeshPolygon(int primitive) override {
    return Ostra::Physics.GetCollisionMeshPolygon(primitive);
  }
  const OstCollisionMeshTriangleArray_t* GetCollisionMeshTriangleArray(int primitive) override {
    return Ostra::Physics.GetCollisionMeshTriangleArray(primitive);
  }
};

// The stride is in bytes, hence the step through a char pointer: stride 32 and index 3 read at
// byte 96. Copying the three floats out makes no demand on the alignment of the data.
OstVector_cl ReadVector(const float* base, long long stride, int index) {
  float v[3];
  std::memcpy(v, reinterpret_cast<const char*>(base) + stride * index, sizeof v);
  return OstVector_cl(v[0], v[1], v[2]);
}

float PrimitiveAxis(const OstVector_cl& v, int axis) {
  return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// Compares the triangle's bounds with the box axis by axis, so a slanted triangle that passes a
// corner of the box may be kept although it does not touch it. Touching counts as inside, and a
// null box excludes nothing.
bool OutsideBox(const PHPrimitiveBox* box, const OstVector_cl corners[3]) {
  if (box == nullptr) return false;
  for (int axis = 0; axis < 3; ++axis) {
    float lo = PrimitiveAxis(corners[0], axis), hi = lo;
    for (int k = 1; k < 3; ++k) {
      lo = std::min(lo, PrimitiveAxis(corners[k], axis));
      hi = std::max(hi, PrimitiveAxis(corners[k], axis));
    }
    if (hi < static_cast<float>(box->minimum[axis]) || lo > static_cast<float>(box->maximum[axis]))
      return true;
  }
  return false;
}

// Triangle k (1 .. n - 2) of a polygon's fan around its first vertex.
void FanTriangle(const OstCollisionMeshPolygon_t& polygon, int k, OstVector_cl corners[3]) {
  // All triangles of the fan share the first index. Five indices give k = 1 to 3 and the index
  // positions 0 1 2, 0 2 3 and 0 3 4.
  corners[0] = ReadVector(polygon.vertices, polygon.vertexStride, polygon.indices[0]);
  corners[1] = ReadVector(polygon.vertices, polygon.vertexStride, polygon.indices[k]);
  corners[2] = ReadVector(polygon.vertices, polygon.vertexStride, polygon.indices[k + 1]);
}

// Triangle t of an array, and its own normal.
OstVector_cl ArrayTriangle(const OstCollisionMeshTriangleArray_t& array, int t,
                           OstVector_cl corners[3]) {
  // The stride between triangles is in bytes too. Within one triangle the corners are packed as
  // three floats each, 12 bytes apart, while the normals lie in a separate array with its own
  // stride.
  const float* first =
      reinterpret_cast<const float*>(reinterpret_cast<const char*>(array.triangles) +
                                     static_cast<long long>(array.triangleStride) * t);
  for (int k = 0; k < 3; ++k) corners[k] = ReadVector(first, 12, k);
  return ReadVector(array.normals, array.normalStride, t);
}

bool ArrayIsReadable(const OstCollisionMeshTriangleArray_t* array) {
  return array != nullptr && array->triangles != nullptr && array->normals != nullptr;
}

// Adds a, b, c wound along normal and, double-sided, reversed; a triangle
// past the mesh's room is refused. Returns the triangles added.
int AddWound(PHTriMesh& mesh, OstVector_cl corners[3], const OstVector_cl& normal, bool doubleSided,
             int attribute, const PHPrimitiveBox* box, int* refused) {
  // A triangle outside the box is skipped before the room is checked, so it does not count as
  // refused.
  if (OutsideBox(box, corners)) return 0;
  const OstVector_cl own = (corners[1] - corners[0]).Cross(corners[2] - corners[0]);
  // Swapping two corners reverses the winding. Corners (0,0,0), (1,0,0), (0,1,0) have the normal
  // (0,0,1); against a given (0,0,-1) the dot product is -1 and they are swapped. The swap changes
  // the caller's array.
  if (own.Dot(normal) < 0.0f) std::swap(corners[0], corners[2]);
  int added = 0;
  for (int side = 0; side < (doubleSided ? 2 : 1); ++side) {
    // The room is checked for each side, so with one place left a double-sided triangle gets its
    // front added and its back counted as refused. A welded mesh refuses both.
    if (mesh.GetTriangleCount() >= mesh.GetExpectedTriangleCount() || mesh.IsWelded()) {
      if (refused) ++*refused;
      continue;
    }
    const bool ok = side == 0 ? mesh.AddTriangle(corners[0], corners[1], corners[2], attribute)
                              : mesh.AddTriangle(corners[2], corners[1], corners[0], attribute);
    added += ok ? 1 : 0;
  }
  return added;
}

// Where the mesh stores attributes, the primitive's number goes in, so a triangle can be traced
// back to its primitive. Numbers start at 1, which keeps 0 apart from them.
int AttributeOf(const PHTriMesh& mesh, int primitive) {
  return mesh.HasAttributes() ? primitive : 0;
}

// A polygon whose indices all name its vertices.
bool PolygonIsSound(const OstCollisionMeshPolygon_t& polygon) {
  // Checked before any vertex is read, because FanTriangle uses the indices without a test. A
  // polygon with no indices passes, and the fan loops then do nothing.
  if (polygon.vertices == nullptr || polygon.indices == nullptr) return false;
  for (int i = 0; i < polygon.numIndices; ++i)
    if (polygon.indices[i] < 0 || polygon.indices[i] >= polygon.numVertices) return false;
  return true;
}

}  // namespace

// One shared instance, made on the first call, so the reference stays valid for callers that keep
// it.
PHPrimitiveSource& PHGetEnginePrimitives() {
  static EnginePrimitives primitives;
  return primitives;
}

PHPrimitiveBox PHPrimitiveBox::Around(const OstVector_cl& minimum, const OstVector_cl& maximum) {
  PHPrimitiveBox box;
  for (int axis = 0; axis < 3; ++axis) {
    // Beyond the int range the box is as wide as it can be.
    const float lo = std::clamp(PrimitiveAxis(minimum, axis) - 1.0f, -2.0e9f, 2.0e9f);
    const float hi = std::clamp(PrimitiveAxis(maximum, axis) + 1.0f, -2.0e9f, 2.0e9f);
    // Clamping passes NaN through, and casting NaN to int is undefined, so such a side opens to
    // the limit instead.
    box.minimum[axis] = std::isnan(lo) ? -2000000000 : static_cast<int>(lo);
    box.maximum[axis] = std::isnan(hi) ? 2000000000 : static_cast<int>(hi);
  }
  return box;
}

// Gives an upper bound for the room a mesh needs: neither a box nor unreadable data is taken into
// account. Primitives count from 1, and those without collision flag bit 0 are left out, as in
// AddStaticWorldTriangles.
int CountStaticWorldTriangles(PHPrimitiveSource& source) {
  long long count = 0;
  const int primitives = source.GetNumOfPrimitives();
  for (int i = 1; i <= primitives; ++i) {
    if ((source.GetPrimitiveCollisionFlags(i) & 1) == 0) continue;
    const int type = source.GetPrimitiveColMeshType(i);
    if (type == OST_COLMESH_POLYGON) {
      const OstCollisionMeshPolygon_t* polygon = source.GetCollisionMeshPolygon(i);
      if (polygon == nullptr || polygon->numIndices < 3) continue;
      // A fan of n indices has n - 2 triangles, so six indices give 4, or 8 if the polygon is
      // double-sided.
      const long long n = polygon->numIndices - 2;
      count += (polygon->flags & 1) ? 2 * n : n;
    } else if (type == OST_COLMESH_TRIANGLES) {
      const OstCollisionMeshTriangleArray_t* array = source.GetCollisionMeshTriangleArray(i);
      if (array == nullptr || array->numTriangles <= 0) continue;
      const long long n = array->numTriangles;
      count += (array->flags & 1) ? 2 * n : n;
    }
  }
  // The sum is kept in 64 bits and capped here, so a huge world cannot wrap to a negative count.
  return static_cast<int>(std::min<long long>(count, 0x7fffffff));
}

// Returns the triangles really added, counting both sides of a double-sided one, without those
// outside the box or refused.
int AddPolygonPrimitiveTriangles(int primitive, PHTriMesh& mesh, PHPrimitiveSource& source,
                                 const PHPrimitiveBox* box, int* refused) {
  const OstCollisionMeshPolygon_t* polygon = source.GetCollisionMeshPolygon(primitive);
  if (polygon == nullptr || polygon->numIndices < 3 || !PolygonIsSound(*polygon)) return 0;
  const bool doubleSided = (polygon->flags & 1) != 0;
  const int attribute = AttributeOf(mesh, primitive);
  int added = 0;
  for (int k = 1; k + 1 < polygon->numIndices; ++k) {
    OstVector_cl corners[3];
    FanTriangle(*polygon, k, corners);
    added += AddWound(mesh, corners, polygon->normal, doubleSided, attribute, box, refused);
  }
  return added;
}

int AddTrianglePrimitiveTriangles(int primitive, PHTriMesh& mesh, PHPrimitiveSource& source,
                                  const PHPrimitiveBox* box, int* refused) {
  const OstCollisionMeshTriangleArray_t* array = source.GetCollisionMeshTriangleArray(primitive);
  if (!ArrayIsReadable(array) || array->numTriangles <= 0) return 0;
  const bool doubleSided = (array->flags & 1) != 0;
  const int attribute = AttributeOf(mesh, primitive);
  for (int t = 0; t < array->numTriangles; ++t) {
    OstVector_cl corners[3];
    const OstVector_cl normal = ArrayTriangle(*array, t, corners);
    AddWound(mesh, corners, normal, doubleSided, attribute, box, refused);
  }
  // This is the array's own triangle count, whatever the box or the mesh's room held back;
  // refusals show only in the refused counter.
  return array->numTriangles;
}

// Returns how many triangles found no room, so 0 means none was refused. The flag and type tests
// must match those of CountStaticWorldTriangles, or the mesh's room and the triangles offered to
// it drift apart.
int AddStaticWorldTriangles(PHTriMesh& mesh, const PHPrimitiveBox* box, PHPrimitiveSource& source) {
  int refused = 0;
  const int primitives = source.GetNumOfPrimitives();
  for (int i = 1; i <= primitives; ++i) {
    if ((source.GetPrimitiveCollisionFlags(i) & 1) == 0) continue;
    const int type = source.GetPrimitiveColMeshType(i);
    if (type == OST_COLMESH_POLYGON)
      AddPolygonPrimitiveTriangles(i, mesh, source, box, &refused);
    else if (type == OST_COLMESH_TRIANGLES)
      AddTrianglePrimitiveTriangles(i, mesh, source, box, &refused);
  }
  return refused;
}

// Nearness is measured from the point to the triangles' corners, not to their surfaces, so beside
// a large triangle a small one with a closer corner wins. On a tie the earlier triangle stays.
// When nothing is found, normal and plane are left unchanged.
bool NearestPrimitiveTriangle(int primitive, const OstVector_cl& point, OstVector_cl& normal,
                              PHPlane& plane, PHPrimitiveSource& source) {
  float best = 0.0f;
  bool found = false;
  const auto consider = [&](const OstVector_cl corners[3], const OstVector_cl& own) {
    for (int k = 0; k < 3; ++k) {
      const OstVector_cl d = corners[k] - point;
      const float distance = d.Dot(d);
      if (found && !(distance < best)) continue;
      found = true;
      best = distance;
      // The normal is the one stored with the primitive, while the plane follows the corners'
      // winding, so the two may point opposite ways.
      normal = own;
      plane = TrianglePlane(corners[0], corners[1], corners[2]);
    }
  };
  const int type = source.GetPrimitiveColMeshType(primitive);
  if (type == OST_COLMESH_POLYGON) {
    const OstCollisionMeshPolygon_t* polygon = source.GetCollisionMeshPolygon(primitive);
    if (polygon == nullptr || !PolygonIsSound(*polygon)) return false;
    for (int k = 1; k + 1 < polygon->numIndices; ++k) {
      OstVector_cl corners[3];
      FanTriangle(*polygon, k, corners);
      consider(corners, polygon->normal);
    }
  } else if (type == OST_COLMESH_TRIANGLES) {
    const OstCollisionMeshTriangleArray_t* array = source.GetCollisionMeshTriangleArray(primitive);
    if (!ArrayIsReadable(array)) return false;
    for (int t = 0; t < array->numTriangles; ++t) {
      OstVector_cl corners[3];
      const OstVector_cl own = ArrayTriangle(*array, t, corners);
      consider(corners, own);
    }
  }
  return found;
}
