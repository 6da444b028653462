/*
 * Turns a ground polygon and a height into display triangles, grid bounds and an inside test. Mesh
 * data runs from the point list through the Append functions into one vertex vector, which
 * FillMeshBuffer copies into a buffer made by NewMeshBuffer. RegridPrism sets the actor bounds
 * that CollectInPrism later uses, first for the grid query and then for the z test, so it must run
 * again after the polygon or the height changes. No state is kept here between calls.
 */
#include "mapactors/PrismGeometry.h"

#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "world/actors/EActor.h"
#include "world/geometry/EPolygon.h"
#include "world/geometry/EditorServices.h"
#include "world/grid/EGrid.h"
#include "world/mapactors/EVolumeServices.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace prism {

std::vector<OstVector_cl> Points(const EPolygon& polygon) {
  std::vector<OstVector_cl> points;
  points.reserve(static_cast<size_t>(polygon.GetNumPoints()));
  for (auto* node = polygon.GetPoints().GetHead(); node != nullptr; node = node->GetNext()) {
    const EPolygonPoint* p = node->GetValue();
    points.emplace_back(p->x, p->y, p->z);
  }
  return points;
}

// The wall winding in AppendWalls depends on this order; reversing changes the walking direction
// but not the outline.
std::vector<OstVector_cl> PointsCounterClockwise(const EPolygon& polygon) {
  std::vector<OstVector_cl> points = Points(polygon);
  if (!polygon.IsCounterClockwise()) std::reverse(points.begin(), points.end());
  return points;
}

// Corners are not shared between triangles, so the vector grows by three each time, which the
// division by 3 in FillMeshBuffer relies on.
void AppendTriangle(std::vector<Vertex>& out, const OstVector_cl& a, const OstVector_cl& b,
                    const OstVector_cl& c, Color color) {
  for (const OstVector_cl* p : {&a, &b, &c}) {
    out.push_back(Vertex{p->x, p->y, p->z, {color.r, color.g, color.b, color.a}});
  }
}

void AppendCap(std::vector<Vertex>& out, const BLArray<OstVector_cl>& corners, float dz,
               bool reversed, Color color) {
  const OstVector_cl up(0.0f, 0.0f, dz);
  // Corners come in groups of three and an incomplete last group is ignored: 7 corners give two
  // triangles, from indices 0 to 5.
  for (int i = 0; i + 2 < corners.GetSize(); i += 3) {
    const OstVector_cl a = corners[i] + up;
    const OstVector_cl b = corners[i + 1] + up;
    const OstVector_cl c = corners[i + 2] + up;
    // Swapping b and c turns the face round, so the same triangulation can serve a cap seen from
    // above or from below.
    if (reversed) {
      AppendTriangle(out, a, c, b, color);
    } else {
      AppendTriangle(out, a, b, c, color);
    }
  }
}

void AppendWalls(std::vector<Vertex>& out, const EPolygon& polygon, float height, Color color) {
  const std::vector<OstVector_cl> points = PointsCounterClockwise(polygon);
  const OstVector_cl up(0.0f, 0.0f, height);
  for (size_t i = 0; i < points.size(); ++i) {
    const OstVector_cl& a = points[i];
    // The modulo joins the last point to the first. An empty outline never gets here, so there is
    // no division by zero.
    const OstVector_cl& b = points[(i + 1) % points.size()];
    // With a counter-clockwise outline both triangles face outward: for an edge along +x the
    // normal points to -y, away from the interior. A square gives 4 walls, 8 triangles and 24
    // vertices.
    AppendTriangle(out, a, b, b + up, color);
    AppendTriangle(out, a, b + up, a + up, color);
  }
}

namespace {

OstMBVertexDescriptor_t Layout() {
  OstMBVertexDescriptor_t d;
  d.stride = sizeof(Vertex);
  d.posOffset = 0;
  // The colour follows three 4-byte floats. These offsets must change together with the fields of
  // Vertex, since FillMeshBuffer copies the structs as raw bytes.
  d.colorOffset = 12;
  return d;
}

}  // namespace

OstMeshBuffer_cl* NewMeshBuffer() {
  return new OstMeshBuffer_cl(Layout(), 0, OST_MB_PRIMTYPE_TRILIST);
}

void FillMeshBuffer(OstMeshBuffer_cl& buffer, const std::vector<Vertex>& vertices) {
  buffer.AllocateVertices(Layout(), static_cast<int>(vertices.size()));
  // An empty vector skips the lock and copy but still reaches the count below, which becomes 0 and
  // so leaves nothing to draw.
  if (!vertices.empty()) {
    void* memory = buffer.LockVertices();
    if (memory != nullptr) std::memcpy(memory, vertices.data(), vertices.size() * sizeof(Vertex));
    buffer.UnLockVertices();
  }
  buffer.SetPrimitiveCount(static_cast<int>(vertices.size() / 3));
}

// Both pointers are taken by reference, so the caller's own variables become null and a second
// call does nothing.
void DeleteMesh(OstMeshBuffer_cl*& buffer, OstMeshBufferObject_cl*& object) {
  delete object;
  object = nullptr;
  delete buffer;
  buffer = nullptr;
}

void RemoveFromGrid(EActor& actor) {
  EGrid* grid = EVolumeWorld::Get()->GetGrid();
  if (grid != nullptr) grid->RemoveActor(&actor, true);
}

void RegridPrism(EActor& actor, const EPolygon& polygon, float height) {
  // The actor leaves the grid before its bounds change and comes back once they are complete, so
  // it is never listed while they are half built.
  RemoveFromGrid(actor);
  actor.ResetBounds();
  for (auto* node = polygon.GetPoints().GetHead(); node != nullptr; node = node->GetNext()) {
    const EPolygonPoint* p = node->GetValue();
    actor.AddPointToBounds(p->x, p->y, p->z);
    // Each point counts at its own z: a point at z 50 with height 200 adds 50 and 250, so sloping
    // ground widens the z range.
    actor.AddPointToBounds(p->x, p->y, p->z + height);
  }
  EGrid* grid = EVolumeWorld::Get()->GetGrid();
  if (grid != nullptr) grid->AddActor(&actor);
}

namespace {

struct Segment {
  double ax, ay, bx, by;
};

// The crossing of two segments as two lines in slope form (a vertical line
// takes the slope 1e10), counted when its parameter lies within 0 to 1 on
// both, ends included. Parallel lines never cross; a segment of length 0
// crosses nothing.
bool SegmentsCross(const Segment& s, const Segment& e) {
  const double sdx = s.bx - s.ax, sdy = s.by - s.ay;
  const double edx = e.bx - e.ax, edy = e.by - e.ay;
  // A segment of length 0 has no direction, and its parameter below would be divided by zero.
  if ((sdx == 0.0 && sdy == 0.0) || (edx == 0.0 && edy == 0.0)) return false;
  const double m1 = sdx == 0.0 ? 1e10 : sdy / sdx;
  const double m2 = edx == 0.0 ? 1e10 : edy / edx;
  // Equal slopes would make the divisor below zero. Two vertical segments both have 1e10 and end
  // here too.
  if (m1 == m2) return false;
  const double x = (m1 * s.ax - m2 * e.ax + e.ay - s.ay) / (m1 - m2);
  // y from the line that is not vertical keeps its precision.
  const double y = sdx != 0.0 ? m1 * (x - s.ax) + s.ay : m2 * (x - e.ax) + e.ay;
  // The parameter is measured along the longer extent, which is not zero here. Side (0,0)-(10,0)
  // and edge (5,-5)-(5,5) have slopes 0 and 1e10, meet at about (5, 0), and give 0.5 for both
  // parameters, so they cross.
  const double ts = std::fabs(sdx) >= std::fabs(sdy) ? (x - s.ax) / sdx : (y - s.ay) / sdy;
  const double te = std::fabs(edx) >= std::fabs(edy) ? (x - e.ax) / edx : (y - e.ay) / edy;
  return ts >= 0.0 && ts <= 1.0 && te >= 0.0 && te <= 1.0;
}

}  // namespace

bool RectangleMeetsPolygon(const OstBoundingBox_cl& box, const EPolygon& polygon) {
  const int n = polygon.GetNumPoints();
  // Without points the list has no head, and reading the first value below would go through null.
  if (n == 0) return false;
  const double x0 = box.minX, y0 = box.minY, x1 = box.maxX, y1 = box.maxY;
  const Segment rect[4] = {{x0, y0, x1, y0}, {x1, y0, x1, y1}, {x1, y1, x0, y1}, {x0, y1, x0, y0}};
  auto* node = polygon.GetPoints().GetHead();
  const EPolygonPoint* first = node->GetValue();
  for (; node != nullptr; node = node->GetNext()) {
    const EPolygonPoint* a = node->GetValue();
    // The last point is paired with the first, which closes the outline.
    const EPolygonPoint* b = node->GetNext() != nullptr ? node->GetNext()->GetValue() : first;
    // An edge that stays wholly to one side of the rectangle crosses none of
    // its edges; this leaves the exact test to the few edges near it.
    if (std::max(a->x, b->x) < box.minX || std::min(a->x, b->x) > box.maxX ||
        std::max(a->y, b->y) < box.minY || std::min(a->y, b->y) > box.maxY) {
      continue;
    }
    const Segment edge{a->x, a->y, b->x, b->y};
    for (const Segment& side : rect) {
      if (SegmentsCross(side, edge)) return true;
    }
  }
  return polygon.IsPointInside(box.minX, box.minY);
}

bool BoxInPrism(const OstBoundingBox_cl& candidate, const EPolygon& polygon,
                const OstBoundingBox_cl& prismBounds) {
  // The z test is strict while the edge test in xy counts touching: a box whose minZ is 200 is
  // outside a prism that ends at 200. It also comes first because it is far cheaper than walking
  // the polygon.
  if (!(candidate.minZ < prismBounds.maxZ && candidate.maxZ > prismBounds.minZ)) return false;
  return RectangleMeetsPolygon(candidate, polygon);
}

void CollectInPrism(EActor& self, const EPolygon& polygon, uint32_t typeMask, bool skipHidden,
                    BLList<EActor*>& found) {
  // Emptied before the grid is looked up, so a call without a grid leaves no results from an
  // earlier one.
  found.Clear();
  EGrid* grid = EVolumeWorld::Get()->GetGrid();
  if (grid == nullptr) return;
  BLList<EActor*> candidates;
  grid->GetActorsInBox(&self, candidates, 0.0f, typeMask);
  for (auto* node = candidates.GetHead(); node != nullptr; node = node->GetNext()) {
    EActor* candidate = node->GetValue();
    if (skipHidden && candidate->IsHidden()) continue;
    // The grid query only narrows the choice by bounds; this test against the real outline
    // decides.
    if (BoxInPrism(candidate->GetBounds(), polygon, self.GetBounds())) found.Add(candidate);
  }
}

void DrawWireframe(const EPolygon& polygon, float height) {
  const std::vector<OstVector_cl> points = Points(polygon);
  if (points.size() < 2) return;
  EEditorServices* editor = EEditorServices::Get();
  for (size_t i = 0; i < points.size(); ++i) {
    const OstVector_cl& a = points[i];
    const OstVector_cl& b = points[(i + 1) % points.size()];
    editor->DrawLine3DCoords(a.x, a.y, a.z - 1.0f, b.x, b.y, b.z - 1.0f, 255, 255, 255, 1.0f);
    editor->DrawLine3DCoords(a.x, a.y, a.z + height + 1.0f, b.x, b.y, b.z + height + 1.0f, 255, 255,
                             255, 2.0f);
    // One vertical per edge is enough, as an edge's end is the next one's start: four points give
    // twelve lines.
    editor->DrawLine3DCoords(a.x, a.y, a.z - 1.0f, a.x, a.y, a.z + height + 1.0f, 255, 255, 255,
                             2.0f);
  }
}

}  // namespace prism
