/*
 * Draws a camera-facing textured disc for a marker in the world. The marker owns a mesh buffer and
 * the disc object that renders from it. When a render call comes with a camera, the disc first
 * rewrites its vertices and indices from the camera's rotation and position, then lets the base
 * class draw the buffer. The buffer starts without geometry and gets its size in the first such
 * rebuild.
 */
#include "world/view/ECrossMarker.h"

#include "ostra71/camera/OstCamera.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "world/scene/EShaderCache.h"

#include <cmath>
#include <cstring>

BLConsoleVar tx_cross_fix("tx_cross_fix", false, 0, nullptr);

namespace {

constexpr float kMarkerPi = 3.14159265358979f;

// Position, texture coordinates and one float the disc leaves unfilled.
struct DiscVertex {
  float x, y, z;
  float u, v;
  float unused;
};
static_assert(sizeof(DiscVertex) == EDiscMarker::kVertexBytes, "24-byte disc vertices");

// The position's three floats fill bytes 0 to 11, so the texture coordinates start at 12. The
// stride also spans the unused float and must stay equal to the size of DiscVertex.
OstMBVertexDescriptor_t DiscDescriptor() {
  OstMBVertexDescriptor_t descriptor;
  descriptor.stride = EDiscMarker::kVertexBytes;
  descriptor.posOffset = 0;
  descriptor.texCoordOffset = 12;
  return descriptor;
}

}  // namespace

EDiscMarker::EDiscMarker(OstMeshBuffer_cl* buffer, const OstVector_cl& position)
    : OstMeshBufferObject_cl(buffer), m_position(position) {}

void EDiscMarker::OnRender(OstRenderContext_cl* context, OstCamera_cl* camera) {
  // Without a camera the buffer keeps the geometry of the last rebuild.
  if (camera != nullptr) RebuildVertices(camera->GetRotationMatrix(), camera->GetPosition());
  OstMeshBufferObject_cl::OnRender(context, camera);
}

void EDiscMarker::RebuildVertices(const OstMatrix3x3_cl& rotation,
                                  const OstVector_cl& cameraPosition) {
  OstMeshBuffer_cl* buffer = GetMeshBuffer();
  if (buffer == nullptr || m_segments <= 0) return;
  // One centre vertex plus one per rim point, and one triangle per segment: 8 segments need 9
  // vertices and 24 indices.
  const int vertexCount = m_segments + 1;
  const int indexCount = m_segments * 3;
  if (buffer->GetVertexCount() != vertexCount)
    buffer->AllocateVertices(DiscDescriptor(), vertexCount);
  if (buffer->GetIndexCount() != indexCount) buffer->AllocateIndices(indexCount);

  // The disc spans the camera's image axes (left and up, columns 1 and 2 of
  // the rotation), so that it faces the camera.
  const float* m = rotation.m;
  OstVector_cl a1(m[1] * m_radius, m[4] * m_radius, m[7] * m_radius);
  OstVector_cl a2(m[2] * m_radius, m[5] * m_radius, m[8] * m_radius);
  OstVector_cl d(m_position.x - cameraPosition.x, m_position.y - cameraPosition.y,
                 m_position.z - cameraPosition.z);
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // With the camera exactly at the marker, d stays zero instead of being divided by zero.
  if (length > 0.0f) d = OstVector_cl(d.x / length, d.y / length, d.z / length);
  OstVector_cl centre = m_position;
  // With the variable on, the disc sits kFixDistance from the camera on the line towards the
  // marker, so its apparent size no longer depends on the marker's distance. Otherwise it stays at
  // the marker's own position and its axes are scaled by kTargetScale.
  if (tx_cross_fix.m_boolValue) {
    centre =
        OstVector_cl(cameraPosition.x + kFixDistance * d.x, cameraPosition.y + kFixDistance * d.y,
                     cameraPosition.z + kFixDistance * d.z);
  } else {
    a1 = OstVector_cl(a1.x * kTargetScale, a1.y * kTargetScale, a1.z * kTargetScale);
    a2 = OstVector_cl(a2.x * kTargetScale, a2.y * kTargetScale, a2.z * kTargetScale);
  }

  auto* vertices = static_cast<DiscVertex*>(buffer->LockVertices());
  if (vertices != nullptr) {
    vertices[0].x = centre.x, vertices[0].y = centre.y, vertices[0].z = centre.z;
    vertices[0].u = 0.5f, vertices[0].v = 0.5f;
    for (int i = 0; i < m_segments; ++i) {
      // The rim starts at a2 (sine 0, cosine 1) and turns towards a1, which it reaches a quarter
      // of the way round.
      const float alpha = static_cast<float>(i) * 2.0f * kMarkerPi / static_cast<float>(m_segments);
      const float s = std::sin(alpha);
      const float c = std::cos(alpha);
      DiscVertex& v = vertices[i + 1];
      v.x = centre.x + s * a1.x + c * a2.x;
      v.y = centre.y + s * a1.y + c * a2.y;
      v.z = centre.z + s * a1.z + c * a2.z;
      v.u = (c + 1.0f) * 0.5f;
      v.v = (s + 1.0f) * 0.5f;
    }
  }
  buffer->UnLockVertices();
  uint16_t* indices = buffer->LockIndices();
  if (indices != nullptr) {
    for (int i = 0; i < m_segments; ++i) {
      indices[3 * i] = 0;
      indices[3 * i + 1] = static_cast<uint16_t>(i + 1);
      // The modulo closes the disc: with 8 segments the last triangle is 0, 8, 1. Indices are 16
      // bits wide, so m_segments must not exceed 65535.
      indices[3 * i + 2] = static_cast<uint16_t>((i + 1) % m_segments + 1);
    }
  }
  buffer->UnLockIndices();
  buffer->SetPrimitiveCount(m_segments);
}

ECrossMarker::ECrossMarker(const OstVector_cl& position) {
  m_buffer = new OstMeshBuffer_cl(DiscDescriptor(), 0, OST_MB_PRIMTYPE_INDEXED_TRILIST, 0);
  m_buffer->SetDefaultEffect(EShaderCache::GetInstance()->GetEffect(kEffectFamily, 0));
  m_disc = new EDiscMarker(m_buffer, position);
  m_disc->SetVisible(true);
  m_disc->SetOrder(kDrawOrder);
}

ECrossMarker::~ECrossMarker() {
  // The disc was built on the buffer, so it goes first.
  delete m_disc;
  m_disc = nullptr;
  delete m_buffer;
  m_buffer = nullptr;
}
