// What triggers, virtual objects and force volumes share: a polygon in the
// ground plane extruded upward by a height. The translucent mesh they show,
// the white wireframe the editor draws, the grid entry from the prism's
// bounds and the test of which actors stand inside.
#pragma once

#include "baselib/containers/BLArray.h"
#include "baselib/containers/BLList.h"
#include "ostra71/math/OstBoundingBox.h"
#include "ostra71/math/OstVector.h"

#include <cstdint>
#include <vector>

class EActor;
class EPolygon;
class OstMeshBuffer_cl;
class OstMeshBufferObject_cl;

namespace prism {

// One vertex of the display meshes: position, then colour bytes R, G, B, A.
struct Vertex {
  float x, y, z;
  uint8_t rgba[4];
};
static_assert(sizeof(Vertex) == 16, "the mesh layout is 16 bytes per vertex");

struct Color {
  uint8_t r, g, b, a;
};

// The polygon's points in order, as vectors.
std::vector<OstVector_cl> Points(const EPolygon& polygon);
// The points walked counter-clockwise: in order when the polygon is
// counter-clockwise, else reversed.
std::vector<OstVector_cl> PointsCounterClockwise(const EPolygon& polygon);

void AppendTriangle(std::vector<Vertex>& out, const OstVector_cl& a, const OstVector_cl& b,
                    const OstVector_cl& c, Color color);
// The triangulated polygon raised by dz; reversed swaps each triangle's
// winding.
void AppendCap(std::vector<Vertex>& out, const BLArray<OstVector_cl>& corners, float dz,
               bool reversed, Color color);
// For each edge of the counter-clockwise outline (the closing edge
// included) a wall of two triangles between z and z + height.
void AppendWalls(std::vector<Vertex>& out, const EPolygon& polygon, float height, Color color);

// A triangle list buffer of the vertex layout above, with no vertices.
OstMeshBuffer_cl* NewMeshBuffer();
// Replaces the buffer's vertices by these and sets the triangle count.
void FillMeshBuffer(OstMeshBuffer_cl& buffer, const std::vector<Vertex>& vertices);
// Deletes the object, then the buffer, and sets both to null.
void DeleteMesh(OstMeshBuffer_cl*& buffer, OstMeshBufferObject_cl*& object);

// Takes the actor out of the installed grid, sets its bounds to every point
// at z and at z + height, and enters it again.
void RegridPrism(EActor& actor, const EPolygon& polygon, float height);
// Takes the actor out of the installed grid (nothing without one).
void RemoveFromGrid(EActor& actor);

// Whether the box's xy rectangle meets the polygon: an edge of the
// rectangle crosses an edge of the polygon (the closing edge included;
// lines intersected in double precision, slope 1e10 for vertical ones, both
// parameters within 0 to 1, ends included), or, failing that, the corner
// (min x, min y) lies inside the polygon (even-odd).
bool RectangleMeetsPolygon(const OstBoundingBox_cl& box, const EPolygon& polygon);
// The prism test of a candidate: the rectangle meets the polygon and the z
// ranges overlap strictly.
bool BoxInPrism(const OstBoundingBox_cl& candidate, const EPolygon& polygon,
                const OstBoundingBox_cl& prismBounds);

// Empties found, then appends the actors of the mask from the installed
// grid whose cells overlap self's bounds (no margin) and that stand in the
// prism; skipHidden leaves hidden candidates out.
void CollectInPrism(EActor& self, const EPolygon& polygon, uint32_t typeMask, bool skipHidden,
                    BLList<EActor*>& found);

// The editor's white wireframe: per edge (the closing edge included when
// there is more than one point) the bottom line at z - 1 (width 1), the top
// line at z + height + 1 (width 2) and the vertical line at the edge's
// start (width 2).
void DrawWireframe(const EPolygon& polygon, float height);

}  // namespace prism
