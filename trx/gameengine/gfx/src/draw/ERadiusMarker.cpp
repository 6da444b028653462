/*
 * Draws a flat disc with a ring around it that turns to face the camera. On each render the object
 * rebuilds its mesh from the centre, the radii and the segment count, and then lets the base class
 * draw it. The owning class makes and deletes the mesh buffer and the object together, and its
 * setters do nothing while there is no object.
 */
#include "gfx/draw/ERadiusMarker.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "ostra71/camera/OstCamera.h"
#include "ostra71/render/OstMeshBuffer.h"

namespace {

constexpr uint8_t kInnerColor[4] = {255, 0, 0, 150};
constexpr uint8_t kOuterColor[4] = {255, 255, 0, 50};
constexpr int kTransparency = 2;

// Writes position and colour at byte offsets 0 and 12, which must agree with the descriptor filled
// in Create.
void PutVertex(uint8_t* vertices, int index, const OstVector_cl& p, const uint8_t* color) {
  uint8_t* v = vertices + static_cast<size_t>(index) * ERadiusMarkerObject::kVertexStride;
  const float xyz[3] = {p.x, p.y, p.z};
  std::memcpy(v, xyz, sizeof(xyz));
  std::memcpy(v + 12, color, 4);
}

}  // namespace

ERadiusMarkerObject::ERadiusMarkerObject(OstMeshBuffer_cl* buffer, const OstVector_cl& centre,
                                         float innerRadius, float outerRadius, int numSegments)
    : OstMeshBufferObject_cl(buffer),
      m_centre(centre),
      m_innerRadius(innerRadius),
      m_outerRadius(outerRadius),
      m_numSegments(numSegments) {}

void ERadiusMarkerObject::OnRender(OstRenderContext_cl* context, OstCamera_cl* camera) {
  // The rebuild has to come before the base class draws, or the mesh would still face the camera
  // of the previous render.
  Rebuild(camera ? camera->GetPosition() : Ostra::Camera.GetPosition());
  OstMeshBufferObject_cl::OnRender(context, camera);
}

void ERadiusMarkerObject::Rebuild(const OstVector_cl& cameraPosition) {
  OstMeshBuffer_cl* buffer = GetMeshBuffer();
  if (buffer == nullptr) return;
  const int n = m_numSegments;

  // Two axes of the plane facing the camera; looking straight down the up
  // axis, the y axis gives the first one instead.
  const OstVector_cl d = cameraPosition - m_centre;
  // With d = (10, 0, 0), u becomes (0, 10, 0) and v becomes (0, 0, 100). The lengths depend on the
  // camera's distance, so both are normalized before the radii scale them.
  OstVector_cl u = OstVector_cl(0, 0, 1).Cross(d);
  if (u.x == 0 && u.y == 0 && u.z == 0) u = OstVector_cl(0, 1, 0).Cross(d);
  OstVector_cl v = d.Cross(u);
  u.Normalize();
  v.Normalize();

  auto* vertices = static_cast<uint8_t*>(buffer->LockVertices());
  if (vertices != nullptr) {
    PutVertex(vertices, 0, m_centre, kInnerColor);
    // Vertex 0 is the centre, and segment i owns the inner vertex 2i+1 and the outer vertex 2i+2.
    // Four segments therefore fill vertices 0 to 8.
    for (int i = 0; i < n; ++i) {
      const float a = static_cast<float>(i) * (6.2831855f / static_cast<float>(n));
      const OstVector_cl w = u * std::cos(a) + v * std::sin(a);
      PutVertex(vertices, 2 * i + 1, m_centre + w * m_innerRadius, kInnerColor);
      PutVertex(vertices, 2 * i + 2, m_centre + w * m_outerRadius, kOuterColor);
    }
    buffer->UnLockVertices();
  }

  if (uint16_t* indices = buffer->LockIndices()) {
    uint16_t* out = indices;
    auto put = [&out](int a, int b, int c) {
      *out++ = static_cast<uint16_t>(a);
      *out++ = static_cast<uint16_t>(b);
      *out++ = static_cast<uint16_t>(c);
    };
    // The inner disc is a fan of n triangles. The modulo closes the circle: with n = 4, the last
    // triangle is (0, 7, 1).
    for (int i = 0; i < n; ++i) put(0, 2 * i + 1, 2 * ((i + 1) % n) + 1);
    // The ring takes two triangles per segment. With n = 4 and i = 3, j wraps to 0 and gives (7,
    // 8, 1) and (1, 8, 2).
    for (int i = 0; i < n; ++i) {
      const int j = (i + 1) % n;
      put(2 * i + 1, 2 * i + 2, 2 * j + 1);
      put(2 * j + 1, 2 * i + 2, 2 * j + 2);
    }
    buffer->UnLockIndices();
  }
  buffer->SetPrimitiveCount(3 * n);

  // A cube of the outer radius holds the disc whichever way it faces, provided the outer radius is
  // not the smaller one.
  const float r = m_outerRadius;
  m_box = OstBoundingBox_cl(m_centre.x - r, m_centre.y - r, m_centre.z - r, m_centre.x + r,
                            m_centre.y + r, m_centre.z + r);
  SetVisibilityBoundingBox(OstVector_cl(m_box.minX, m_box.minY, m_box.minZ),
                           OstVector_cl(m_box.maxX, m_box.maxY, m_box.maxZ));
  GetVisibilityObject()->SetVisTestFlags(kVisTestFlags);
}

ERadiusMarker::~ERadiusMarker() {
  Destroy();
}

// The old marker goes first, so a refused segment count leaves no marker at all.
bool ERadiusMarker::Create(const OstVector_cl& centre, float innerRadius, float outerRadius,
                           int numSegments) {
  Destroy();
  if (numSegments < 1 || numSegments > kMaxSegments) return false;
  OstMBVertexDescriptor_t format;
  format.stride = ERadiusMarkerObject::kVertexStride;
  format.posOffset = 0;
  format.colorOffset = 12;
  // The sizes match what Rebuild writes: a centre plus two vertices per segment, and three
  // triangles of three indices per segment.
  m_buffer = new OstMeshBuffer_cl(format, 2 * numSegments + 1, OST_MB_PRIMTYPE_INDEXED_TRILIST,
                                  9 * numSegments);
  m_buffer->SetDefaultTransparency(kTransparency);
  m_object = new ERadiusMarkerObject(m_buffer, centre, innerRadius, outerRadius, numSegments);
  m_object->SetVisible(true);
  return true;
}

void ERadiusMarker::SetCenter(const OstVector_cl& centre) {
  if (m_object) m_object->SetCenter(centre);
}

void ERadiusMarker::SetInnerRadius(float radius) {
  if (m_object) m_object->SetInnerRadius(radius);
}

void ERadiusMarker::SetOuterRadius(float radius) {
  if (m_object) m_object->SetOuterRadius(radius);
}

// The object was built on the buffer, so it is deleted first. Clearing both pointers allows
// repeated calls and turns the setters off.
void ERadiusMarker::Destroy() {
  delete m_object;
  m_object = nullptr;
  delete m_buffer;
  m_buffer = nullptr;
}
