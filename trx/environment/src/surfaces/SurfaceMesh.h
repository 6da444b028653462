// What liquids and detail polygons share: the engine mesh buffer and mesh
// object that draw their vertices, and the range a stored outline coordinate
// or extent must keep.
//
// Why the range: the detail polygons clip their shape against 128-unit
// cells, so the work grows with the area the shape covers; the liquids enter
// the grid over their box. A map or save that stored a coordinate or a width
// of 10^30 (or NaN) would make one build run for hours or draw garbage, so
// readers refuse such a record and the editor's setters clamp into the range.
// Main thread only.
#pragma once

#include "environment/surfaces/ESurfaceVertex.h"
#include "ostra71/math/OstVector.h"
#include "ostra71/render/OstMeshBuffer.h"

#include <cstdint>
#include <vector>

class EPolygon;
class OstMeshBufferObject_cl;

namespace surfaces {

// Twice the grid's half map: the largest magnitude a stored coordinate,
// width, border or fade may have.
constexpr float kMaxExtent = 32768.0f;

// Finite and within +-kMaxExtent.
bool IsUsableValue(float value);
// Every point's x, y and z usable.
bool IsUsableOutline(const EPolygon& polygon);
// The setters' form: NaN becomes 0, the rest is clamped into the range.
float ClampValue(float value);
// Copies the source's points into target (closed flag kept) with every
// coordinate clamped, and recomputes the bounds.
void CopyClamped(EPolygon& target, const EPolygon& source);
// The outline's points in order.
std::vector<OstVector_cl> PointsOf(const EPolygon& polygon);
// Unit length in the xy plane (z 0); a zero vector stays zero.
OstVector_cl FlatUnit(float x, float y);
// For each point of a closed outline, the unit direction in the xy plane of
// the mean of its two edges' outward normals (an edge d's normal d x up,
// turned round for a clockwise outline).
std::vector<OstVector_cl> OutwardDirections(const std::vector<OstVector_cl>& points,
                                            bool counterClockwise);

}  // namespace surfaces

// One engine mesh buffer (a triangle list of ESurfaceVertex, blended, no
// depth writes) and the one mesh object that places it, hidden at first.
class ESurfaceMesh {
 public:
  // texCoord2Offset: where the engine finds the second texture coordinate.
  ESurfaceMesh(int texCoord2Offset, int usage, int order, int suborder);
  ~ESurfaceMesh();
  ESurfaceMesh(const ESurfaceMesh&) = delete;
  ESurfaceMesh& operator=(const ESurfaceMesh&) = delete;

  // The vertices become the buffer's (primitive count = size / 3), the
  // object's visibility box their bounds.
  void Fill(const std::vector<ESurfaceVertex>& vertices);
  // No vertices, no primitives.
  void Free();
  void SetVisible(bool visible);
  bool IsVisible() const;
  int GetVertexCount() const;
  // The vertices as the buffer holds them.
  std::vector<ESurfaceVertex> ReadVertices() const;

  OstMeshBuffer_cl* GetBuffer() const { return m_buffer; }
  OstMeshBufferObject_cl* GetObject() const { return m_object; }

 private:
  OstMeshBuffer_cl* m_buffer;
  OstMeshBufferObject_cl* m_object;
};
