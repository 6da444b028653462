/*
 * Holds the geometry helpers and the mesh wrapper behind the surfaces. The helpers check or clamp
 * outline values, flatten an outline into a vector and work out which way its points move
 * outwards. The wrapper owns a buffer and the object that draws it: Fill copies vertices in and
 * sets the count and the box, while visibility is kept by the object alone.
 */
#include "surfaces/SurfaceMesh.h"

#include "environment/draw/EMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "world/geometry/EPolygon.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace surfaces {

bool IsUsableValue(float value) {
  return std::isfinite(value) && std::fabs(value) <= kMaxExtent;
}

bool IsUsableOutline(const EPolygon& polygon) {
  for (EPolygon::Node* n = polygon.GetPoints().GetHead(); n != nullptr; n = n->GetNext()) {
    const EPolygonPoint* p = n->GetValue();
    if (!IsUsableValue(p->x) || !IsUsableValue(p->y) || !IsUsableValue(p->z)) return false;
  }
  return true;
}

float ClampValue(float value) {
  // Comparisons with NaN are false, so std::clamp would let it through. Infinities need no such
  // case and end at the limits.
  if (std::isnan(value)) return 0.0f;
  return std::clamp(value, -kMaxExtent, kMaxExtent);
}

void CopyClamped(EPolygon& target, const EPolygon& source) {
  target = source;
  for (EPolygon::Node* n = target.GetPoints().GetHead(); n != nullptr; n = n->GetNext()) {
    EPolygonPoint* p = n->GetValue();
    p->x = ClampValue(p->x);
    p->y = ClampValue(p->y);
    p->z = ClampValue(p->z);
  }
  target.UpdateBounds();
}

std::vector<OstVector_cl> PointsOf(const EPolygon& polygon) {
  std::vector<OstVector_cl> points;
  points.reserve(static_cast<size_t>(polygon.GetNumPoints()));
  for (EPolygon::Node* n = polygon.GetPoints().GetHead(); n != nullptr; n = n->GetNext()) {
    const EPolygonPoint* p = n->GetValue();
    points.emplace_back(p->x, p->y, p->z);
  }
  return points;
}

OstVector_cl FlatUnit(float x, float y) {
  const float length = std::sqrt(x * x + y * y);
  // Also true for a NaN length, which then gives the zero vector.
  if (!(length > 0.0f)) return OstVector_cl(0.0f, 0.0f, 0.0f);
  return OstVector_cl(x / length, y / length, 0.0f);
}

std::vector<OstVector_cl> OutwardDirections(const std::vector<OstVector_cl>& points,
                                            bool counterClockwise) {
  const size_t n = points.size();
  const float outward = counterClockwise ? 1.0f : -1.0f;
  std::vector<OstVector_cl> normals(n);
  for (size_t i = 0; i < n; ++i) {
    const OstVector_cl d = points[(i + 1) % n] - points[i];
    // (d.y, -d.x) lies to the right of the edge, which is outside when the outline runs
    // counter-clockwise. The edge (0,0) to (10,0) gives (0, -1).
    normals[i] = FlatUnit(d.y, -d.x) * outward;
  }
  std::vector<OstVector_cl> directions(n);
  for (size_t i = 0; i < n; ++i) {
    // Adds the normals of the edge arriving at point i and the edge leaving it; + n keeps the
    // index from going below 0. Normals (-1, 0) and (0, -1) give about (-0.71, -0.71). Opposite
    // normals cancel, and the direction is zero.
    const OstVector_cl sum = normals[(i + n - 1) % n] + normals[i];
    directions[i] = FlatUnit(sum.x, sum.y);
  }
  return directions;
}

}  // namespace surfaces

namespace {

constexpr int kSurfaceBlended = 2;

OstMBVertexDescriptor_t SurfaceDescriptor(int texCoord2Offset) {
  OstMBVertexDescriptor_t d;
  // Fill copies ESurfaceVertex as raw bytes, so these offsets must follow its layout exactly.
  d.stride = sizeof(ESurfaceVertex);
  d.posOffset = 0;
  d.colorOffset = 12;
  d.texCoordOffset = 16;
  d.texCoordOffset2 = texCoord2Offset;
  d.normalOffset = 24;
  return d;
}

}  // namespace

ESurfaceMesh::ESurfaceMesh(int texCoord2Offset, int usage, int order, int suborder)
    : m_buffer(new OstMeshBuffer_cl(SurfaceDescriptor(texCoord2Offset), 0, OST_MB_PRIMTYPE_TRILIST,
                                    0, EMeshBuffer::FastCopy(), usage)),
      m_object(new OstMeshBufferObject_cl(m_buffer)) {
  m_buffer->SetDefaultTransparency(kSurfaceBlended);
  m_buffer->EnableDefaultZBufferWriting(false);
  m_object->SetOrder(order, suborder);
  m_object->SetVisible(false);
}

ESurfaceMesh::~ESurfaceMesh() {
  // The object was built on the buffer, so it goes first.
  delete m_object;
  delete m_buffer;
}

void ESurfaceMesh::Fill(const std::vector<ESurfaceVertex>& vertices) {
  const int count = static_cast<int>(vertices.size());
  m_buffer->AllocateVertices(m_buffer->GetVertexDescriptor(), count);
  if (count > 0) {
    void* memory = m_buffer->LockVertices();
    std::memcpy(memory, vertices.data(), vertices.size() * sizeof(ESurfaceVertex));
    m_buffer->UnLockVertices();
  }
  // Three vertices make one triangle; a remainder of one or two is not drawn.
  m_buffer->SetPrimitiveCount(count / 3);
  OstVector_cl lo(0.0f, 0.0f, 0.0f);
  OstVector_cl hi(0.0f, 0.0f, 0.0f);
  for (size_t i = 0; i < vertices.size(); ++i) {
    const ESurfaceVertex& v = vertices[i];
    if (i == 0) {
      // The first vertex starts the box. Starting from the origin would stretch a mesh at x 500 to
      // 600 into 0 to 600.
      lo = hi = OstVector_cl(v.x, v.y, v.z);
      continue;
    }
    lo = OstVector_cl(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
    hi = OstVector_cl(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
  }
  m_object->SetVisibilityBoundingBox(lo, hi);
}

void ESurfaceMesh::Free() {
  m_buffer->FreeVertices();
  m_buffer->SetPrimitiveCount(0);
}

void ESurfaceMesh::SetVisible(bool visible) {
  m_object->SetVisible(visible);
}

bool ESurfaceMesh::IsVisible() const {
  return m_object->IsVisible();
}

int ESurfaceMesh::GetVertexCount() const {
  return m_buffer->GetVertexCount();
}

std::vector<ESurfaceVertex> ESurfaceMesh::ReadVertices() const {
  std::vector<ESurfaceVertex> vertices(static_cast<size_t>(GetVertexCount()));
  // An empty mesh may have no vertex memory to copy from.
  if (!vertices.empty()) {
    std::memcpy(vertices.data(), m_buffer->GetVertexMemory(),
                vertices.size() * sizeof(ESurfaceVertex));
  }
  return vertices;
}
