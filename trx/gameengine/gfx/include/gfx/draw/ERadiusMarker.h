// ERadiusMarker: a flat, half-transparent disc with a ring around it at a
// point of the world, turned towards the camera, to show a radius (fire
// sources, footprint decals, the editor's bridge and fire-child dialogs). The
// engine draws it as a mesh-buffer object whose vertices are rebuilt each
// time the engine renders it. Main thread only.
#pragma once

#include "ostra71/math/OstBoundingBox.h"
#include "ostra71/math/OstVector.h"
#include "ostra71/render/OstMeshBufferObject.h"

class OstMeshBuffer_cl;

// The marker's mesh-buffer object. Vertices are 16 bytes: the position as
// three floats, then the colour as bytes R, G, B, A. Vertex 0 is the centre;
// for segment i, vertex 2i+1 lies on the inner circle and 2i+2 on the outer
// one. The indexed triangle list holds the n inner triangles, then two ring
// triangles per segment.
class ERadiusMarkerObject : public OstMeshBufferObject_cl {
 public:
  ERadiusMarkerObject(OstMeshBuffer_cl* buffer, const OstVector_cl& centre, float innerRadius,
                      float outerRadius, int numSegments);

  // Rebuilds the disc facing the camera (the engine camera when camera is
  // null), sets the visibility box to the centre +- the outer radius, then
  // submits the object as the engine's own OnRender does.
  void OnRender(OstRenderContext_cl* context, OstCamera_cl* camera) override;

  void SetCenter(const OstVector_cl& centre) { m_centre = centre; }
  void SetInnerRadius(float radius) { m_innerRadius = radius; }
  void SetOuterRadius(float radius) { m_outerRadius = radius; }
  const OstVector_cl& GetCenter() const { return m_centre; }
  int GetNumSegments() const { return m_numSegments; }

  static constexpr int kVertexStride = 16;
  static constexpr uint32_t kVisTestFlags = 65537;

 private:
  void Rebuild(const OstVector_cl& cameraPosition);

  OstVector_cl m_centre;
  float m_innerRadius;
  float m_outerRadius;
  int m_numSegments;
  OstBoundingBox_cl m_box;
};

// Owned by its user, who calls Create and, when done, Destroy (the
// destructor destroys what is left).
class ERadiusMarker {
 public:
  // Segments (callers use 10) must lie in 1..32767, so that every vertex
  // has a 16-bit index.
  static constexpr int kMaxSegments = 32767;

  ERadiusMarker() = default;
  ~ERadiusMarker();
  ERadiusMarker(const ERadiusMarker&) = delete;
  ERadiusMarker& operator=(const ERadiusMarker&) = delete;

  // Makes the mesh buffer (2n + 1 vertices, 9n indices, transparency mode
  // 2) and the visible mesh object; an earlier marker is destroyed first.
  // False, with nothing made, for a segment count outside 1..32767.
  bool Create(const OstVector_cl& centre, float innerRadius, float outerRadius, int numSegments);
  // Stored; the next render uses them. Nothing before Create.
  void SetCenter(const OstVector_cl& centre);
  void SetInnerRadius(float radius);
  void SetOuterRadius(float radius);
  // Deletes the object, then the mesh buffer.
  void Destroy();

  // Null before Create and after Destroy. The user shows and hides the
  // marker through the object's visibility.
  ERadiusMarkerObject* GetMeshBufferObject() const { return m_object; }
  OstMeshBuffer_cl* GetMeshBuffer() const { return m_buffer; }

 private:
  OstMeshBuffer_cl* m_buffer = nullptr;
  ERadiusMarkerObject* m_object = nullptr;
};
