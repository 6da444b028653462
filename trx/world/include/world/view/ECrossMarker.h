// ECrossMarker: the small camera-facing textured disc an aiming unit shows on
// its target. An engine mesh object (EDiscMarker) whose vertices are rebuilt
// each time it is rendered, so that it always faces the camera; tx_cross_fix
// draws it at a fixed distance in front of the camera in the target's
// direction instead of at the target. Main thread only.
#pragma once

#include "baselib/console/BLConsoleVar.h"
#include "ostra71/math/OstBoundingBox.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "ostra71/render/OstMeshBufferObject.h"

#include <cstdint>

class OstMeshBuffer_cl;

// Off: the disc lies at the target, four times its radius wide. On: it lies
// 500 units from the camera toward the target at its own radius (bool, 0).
extern BLConsoleVar tx_cross_fix;

// The disc: segments + 1 vertices of 24 bytes (position, texture
// coordinates, one float left unfilled) and segments x 3 indices.
class EDiscMarker : public OstMeshBufferObject_cl {
 public:
  EDiscMarker(OstMeshBuffer_cl* buffer, const OstVector_cl& position);
  ~EDiscMarker() override = default;
  // Rebuilds the vertices for the camera, then the base render.
  void OnRender(OstRenderContext_cl* context, OstCamera_cl* camera) override;

  // Rebuilds the vertices for a camera at position with the rotation (its
  // columns forward, left and up).
  void RebuildVertices(const OstMatrix3x3_cl& rotation, const OstVector_cl& cameraPosition);

  void SetMarkerPosition(const OstVector_cl& position) { m_position = position; }
  const OstVector_cl& GetMarkerPosition() const { return m_position; }
  float GetRadius() const { return m_radius; }
  int GetSegments() const { return m_segments; }

  static constexpr int kVertexBytes = 24;
  // How far from the camera a fixed marker lies.
  static constexpr float kFixDistance = 500.0f;
  // How much wider a marker at the target is drawn.
  static constexpr float kTargetScale = 4.0f;

 private:
  OstVector_cl m_position;
  float m_radius = 15.0f;
  int32_t m_segments = 20;
  OstBoundingBox_cl m_bounds;
};

class ECrossMarker {
 public:
  // The mesh buffer (no vertices yet) with the shader-effect cache's family
  // 33 variant 0, and the disc at the position, visible, draw order 2097152.
  explicit ECrossMarker(const OstVector_cl& position);
  // The disc, then the buffer.
  ~ECrossMarker();
  ECrossMarker(const ECrossMarker&) = delete;
  ECrossMarker& operator=(const ECrossMarker&) = delete;

  void SetPosition(const OstVector_cl& position) { m_disc->SetMarkerPosition(position); }

  OstMeshBuffer_cl* GetMeshBuffer() const { return m_buffer; }
  EDiscMarker* GetDisc() const { return m_disc; }

  static constexpr int kEffectFamily = 33;
  static constexpr int kDrawOrder = 2097152;

 private:
  OstMeshBuffer_cl* m_buffer = nullptr;
  EDiscMarker* m_disc = nullptr;
};
