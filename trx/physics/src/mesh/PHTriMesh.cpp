/*
 * Holds a triangle mesh in one of two forms: stored triangles, or triangles fetched through a
 * callback. Init sizes the arrays for an expected count, AddTriangle writes one record per corner,
 * and the triangle that reaches the count triggers Weld, which merges equal positions into shared
 * vertices and frees the records. Lookups work before and after welding by choosing between
 * records and vertices. The mesh owns its search model, which AddTriangle discards, and QueryBox
 * filters what a query callback reports.
 */
#include "physics/mesh/PHTriMesh.h"

#include "baselib/console/BLConsole.h"
#include "baselib/core/BLError.h"
#include "physics/PHGeom.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "physics/geometry/PHCollisionMath.h"

#include <algorithm>
#include <cmath>

namespace {

// Bounds start inverted, with the minimum at this value and the maximum at its negative, so the
// first corner added replaces both.
constexpr float kBoundsStart = 1e38f;

bool IsFinite(const OstVector_cl& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// x first, then y, then z; all positions are finite, so this orders them
// strictly.
bool PositionBefore(const OstVector_cl& a, const OstVector_cl& b) {
  if (a.x != b.x) return a.x < b.x;
  if (a.y != b.y) return a.y < b.y;
  return a.z < b.z;
}

bool SamePosition(const OstVector_cl& a, const OstVector_cl& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The corners of each box's 12 triangles, two a face.
constexpr int kBoxTriangles[12][3] = {{0, 1, 3}, {4, 7, 5}, {3, 1, 2}, {7, 6, 5},
                                      {1, 5, 2}, {0, 3, 4}, {2, 5, 6}, {3, 7, 4},
                                      {3, 2, 7}, {0, 4, 1}, {7, 2, 6}, {4, 5, 1}};

int CountGeometries(const PHPhysicsObject& object) {
  int count = 0;
  for (int b = 0; b < object.GetBodyCount(); ++b)
    if (const PHRigidBody* body = object.GetBody(b)) count += body->GetGeomCount();
  return count;
}

}  // namespace

PHTriMesh::PHTriMesh()
    : m_min(kBoundsStart, kBoundsStart, kBoundsStart),
      m_max(-kBoundsStart, -kBoundsStart, -kBoundsStart) {}

PHTriMesh::~PHTriMesh() {
  Destroy();
}

void PHTriMesh::Init(int count, const char* name, bool storeAttributes,
                     const PHPhysicsObject* object) {
  Destroy();
  m_triangleCount = m_vertexCount = m_callbackTriangleCount = m_refusedCount = 0;
  m_name = name;
  // With an object, count is ignored and room is made for 12 triangles per geometry: 3 geometries
  // give 36.
  m_expectedCount = object ? 12 * CountGeometries(*object) : std::max(count, 0);
  m_storeAttributes = storeAttributes;
  // Reads m_expectedCount and m_storeAttributes, so both must be set by now.
  AllocateRecords();
  m_min = OstVector_cl(kBoundsStart, kBoundsStart, kBoundsStart);
  m_max = OstVector_cl(-kBoundsStart, -kBoundsStart, -kBoundsStart);
  m_useCount = 0;
  m_triangleCallback = nullptr;
  m_queryCallback = nullptr;
  m_triangleUser = m_queryUser = nullptr;
  m_external = false;
  m_holdsStepTriangles = false;
  m_welded = false;
  // Comes last because AddTriangle relies on the fresh arrays, bounds and flags, and Weld would
  // return early if an old triangle callback were still set.
  if (object) AddGeometryBoxes(*object);
}

void PHTriMesh::AllocateRecords() {
  m_records.assign(static_cast<size_t>(m_expectedCount) * 3, VertexRecord{});
  m_corners.assign(static_cast<size_t>(m_expectedCount) * 3, 0);
  m_attributes.assign(m_storeAttributes ? static_cast<size_t>(m_expectedCount) : 0, -1);
  m_vertices.clear();
}

bool PHTriMesh::AddTriangle(const OstVector_cl& a, const OstVector_cl& b, const OstVector_cl& c,
                            int attribute) {
  // After welding the records are gone, so a welded mesh takes no more triangles until
  // ClearTriangles or Init allocates them again.
  if (m_welded || m_triangleCount >= m_expectedCount)
    throw BLError("More triangles were added to the mesh than it was made for.", 2, nullptr, -1);
  if (!IsFinite(a) || !IsFinite(b) || !IsFinite(c)) {
    // Only the first refusal since Init is logged. A refused triangle does not raise
    // m_triangleCount, so it brings the automatic weld no nearer.
    if (m_refusedCount++ == 0)
      BLGetConsole()->PrintLog(
          "?PHTriMesh %s: a triangle whose corners are not all numbers "
          "was left out",
          m_name.Length() == 0 ? "(unnamed)" : static_cast<const char*>(m_name));
    return false;
  }
  // A tree built over fewer triangles no longer answers for the mesh.
  SetSearchModel(nullptr);
  const OstVector_cl* corners[3] = {&a, &b, &c};
  const int t = m_triangleCount;
  for (int k = 0; k < 3; ++k) {
    // Until welding, each corner has a vertex of its own and its index is the record's number:
    // triangle 2 uses records 6 to 8.
    const int n = m_vertexCount + k;
    m_records[n] = VertexRecord{*corners[k], t, static_cast<std::uint8_t>(k)};
    m_corners[t * 3 + k] = n;
    const OstVector_cl& v = *corners[k];
    m_min = OstVector_cl(std::min(m_min.x, v.x), std::min(m_min.y, v.y), std::min(m_min.z, v.z));
    m_max = OstVector_cl(std::max(m_max.x, v.x), std::max(m_max.y, v.y), std::max(m_max.z, v.z));
  }
  m_vertexCount += 3;
  if (m_storeAttributes) {
    m_attributes[t] = attribute;
    // Tested as each triangle is added, so a change of m_attributeMode does not affect triangles
    // already in the mesh.
    if (m_attributeMode == kSurfaceClasses && attribute == kStepClass) m_holdsStepTriangles = true;
  }
  ++m_triangleCount;
  if (m_triangleCount == m_expectedCount) Weld();
  return true;
}

// Sorting puts equal positions side by side, so comparing each record with the last vertex kept is
// enough to find duplicates. Two triangles that share an edge go from 6 records to 4 vertices.
// Positions must match exactly; there is no tolerance.
void PHTriMesh::Weld() {
  if (m_welded || m_triangleCallback) return;
  const int n = m_vertexCount;
  std::sort(m_records.begin(), m_records.begin() + n,
            [](const VertexRecord& l, const VertexRecord& r) {
              return PositionBefore(l.position, r.position);
            });
  m_vertices.clear();
  m_vertices.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const VertexRecord& record = m_records[i];
    if (m_vertices.empty() || !SamePosition(m_vertices.back(), record.position))
      m_vertices.push_back(record.position);
    // The sort has moved the records, so the triangle and corner stored in each one lead back to
    // the index that must be rewritten.
    m_corners[record.triangle * 3 + record.corner] = static_cast<int>(m_vertices.size()) - 1;
  }
  m_vertexCount = static_cast<int>(m_vertices.size());
  m_records.clear();
  m_records.shrink_to_fit();
  m_welded = true;
}

// Keeps the expected count, so the mesh can be filled again to the same size. A welded mesh needs
// new records because Weld freed them; an unwelded one has its records overwritten from the start.
void PHTriMesh::ClearTriangles() {
  if (m_welded) {
    SetSearchModel(nullptr);
    m_welded = false;
    AllocateRecords();
  }
  m_triangleCount = 0;
  m_vertexCount = 0;
}

// The pointer is short-lived. In callback mode it points into m_callbackTriangle, which the next
// fetch overwrites; before welding it points into the records, which Weld frees. Copy the value to
// keep it, or use GetTriangle.
const OstVector_cl* PHTriMesh::GetVertex(int triangle, int corner) {
  if (triangle < 0 || triangle >= GetTriangleCount() || corner < 0 || corner > 2) return nullptr;
  if (m_triangleCallback) {
    m_triangleCallback(m_triangleUser, triangle, m_callbackTriangle);
    return &m_callbackTriangle[corner];
  }
  const int index = m_corners[triangle * 3 + corner];
  return m_welded ? &m_vertices[index] : &m_records[index].position;
}

bool PHTriMesh::GetTriangle(int triangle, OstVector_cl out[3]) {
  if (triangle < 0 || triangle >= GetTriangleCount()) return false;
  // One callback call supplies all three corners, where going through GetVertex would call it
  // three times.
  if (m_triangleCallback) {
    m_triangleCallback(m_triangleUser, triangle, m_callbackTriangle);
    for (int k = 0; k < 3; ++k) out[k] = m_callbackTriangle[k];
    return true;
  }
  for (int k = 0; k < 3; ++k) out[k] = *GetVertex(triangle, k);
  return true;
}

// The index changes meaning at Weld: before it, every corner has a different number; after it,
// corners at the same position share one.
int PHTriMesh::GetVertexIndex(int triangle, int corner) const {
  if (m_triangleCallback || triangle < 0 || triangle >= m_triangleCount || corner < 0 || corner > 2)
    return -1;
  return m_corners[triangle * 3 + corner];
}

int PHTriMesh::GetTriangleAttribute(int triangle) const {
  // The array is sized to the expected count, not the current one; a slot holds the -1 from
  // AllocateRecords until AddTriangle writes it.
  if (!m_storeAttributes || triangle < 0 || triangle >= static_cast<int>(m_attributes.size()))
    return -1;
  return m_attributes[triangle];
}

// A stored mesh that has had no triangle added still returns true, with the minimum above the
// maximum.
bool PHTriMesh::GetBounds(OstVector_cl& minimum, OstVector_cl& maximum) const {
  if (m_triangleCallback) return false;
  minimum = m_min;
  maximum = m_max;
  return true;
}

void PHTriMesh::SetTriangleCallback(TriangleCallback callback, void* user, int triangleCount) {
  m_triangleCallback = callback;
  m_triangleUser = user;
  m_callbackTriangleCount = callback ? std::max(triangleCount, 0) : 0;
}

void PHTriMesh::SetQueryCallback(QueryCallback callback, void* user) {
  m_queryCallback = callback;
  m_queryUser = user;
}

// Keeps the reported triangles whose numbers are in range and, in mode 1 only, that also pass the
// exact box test. The list handed back is m_queryResults in ascending order, valid until the next
// query overwrites it. Without a query callback the result is empty.
int PHTriMesh::QueryBox(const void* argument, const int*& list, int& count, int mode,
                        const OstVector_cl& boxMin, const OstVector_cl& boxMax,
                        const OstMatrix3x3_cl& rotation) {
  const int* reported = nullptr;
  int reportedCount = 0;
  if (m_queryCallback) m_queryCallback(m_queryUser, argument, reported, reportedCount);
  // The callback's count is not trusted: the results hold 512.
  if (!reported || reportedCount < 0) reportedCount = 0;
  // Reports past the limit are dropped before any filtering. Since kept never exceeds i, this also
  // keeps the writes below inside m_queryResults.
  reportedCount = std::min(reportedCount, kQueryResults);
  const int triangles = GetTriangleCount();
  const OstVector_cl centre = (boxMin + boxMax) * 0.5f;
  const float half[3] = {boxMax.x - boxMin.x, boxMax.y - boxMin.y, boxMax.z - boxMin.z};
  const OstVector_cl axes[3] = {rotation.GetColumn(0), rotation.GetColumn(1),
                                rotation.GetColumn(2)};
  int kept = 0;
  for (int i = 0; i < reportedCount; ++i) {
    const int triangle = reported[i];
    if (triangle < 0 || triangle >= triangles) continue;
    if (mode == 1) {
      OstVector_cl corners[3];
      GetTriangle(triangle, corners);
      if (!OverlapTriangleBox(corners, centre, half, axes)) continue;
    }
    m_queryResults[kept++] = triangle;
  }
  std::sort(m_queryResults, m_queryResults + kept);
  list = m_queryResults;
  count = kept;
  return kept;
}

void PHTriMesh::SetSearchModel(PHSearchModel* model) {
  // Setting the model already held must not delete it; any other model, or null, replaces and
  // deletes the old one.
  if (model == m_searchModel) return;
  delete m_searchModel;
  m_searchModel = model;
}

void PHTriMesh::Destroy() {
  m_corners.clear();
  m_records.clear();
  m_vertices.clear();
  m_attributes.clear();
  m_corners.shrink_to_fit();
  m_records.shrink_to_fit();
  m_vertices.shrink_to_fit();
  m_attributes.shrink_to_fit();
  SetSearchModel(nullptr);
  m_name = "";
}

void PHTriMesh::AddGeometryBoxes(const PHPhysicsObject& object) {
  const OstVector_cl& offset = object.GetModelOffset();
  for (int b = 0; b < object.GetBodyCount(); ++b) {
    const PHRigidBody* body = object.GetBody(b);
    if (!body) continue;
    for (int g = 0; g < body->GetGeomCount(); ++g) {
      const PHGeom* geom = body->GetGeom(g);
      if (!geom) continue;
      // The mesh lies in the model's frame: the object stands at the model
      // offset from the entity's origin, so a body point p is p + offset
      // there.
      OstVector_cl corners[8];
      // The order matters: the corner is rotated about the geometry's own origin first, then moved
      // to its place in the body, then shifted by the model offset.
      for (int k = 0; k < 8; ++k)
        corners[k] =
            geom->GetLocalRotation() * geom->GetLocalCorner(k) + geom->GetLocalPosition() + offset;
      for (const auto& t : kBoxTriangles)
        AddTriangle(corners[t[0]], corners[t[1]], corners[t[2]], 0);
    }
  }
}
