/*
 * Provides a default set of editor services: undo commands are discarded, lines and circles go to
 * the game's line drawing, and ground height comes from the world. It also splits polygon outlines
 * into triangles by clipping ears. The active services sit behind one global pointer, read by Get
 * and swapped by Set, which falls back to the default object.
 */
#include "world/geometry/EditorServices.h"

#include "ostra71/game/OstGame.h"
#include "world/geometry/EPolygon.h"
#include "world/geometry/GeometryHelpers.h"
#include "world/geometry/GroundHeight.h"

#include <cmath>
#include <vector>

namespace {

EEditorServices g_noEditor;
// Never null: it starts at the default object, and Set turns null back into it.
EEditorServices* g_editorServices = &g_noEditor;
}  // namespace

int EEditorServices::AddCommand(EUndoCommand* step, int) {
  // The command is consumed here, so the caller must not use step afterwards.
  delete step;
  return -1;
}

void EEditorServices::DrawLine3DCoords(float x1, float y1, float z1, float x2, float y2, float z2,
                                       uint8_t r, uint8_t g, uint8_t b, float width) {
  Ostra::Game.DrawSingleLine(OstVector_cl(x1, y1, z1), OstVector_cl(x2, y2, z2), r, g, b, width);
}

void EEditorServices::DrawLine3D(const OstVector_cl& from, const OstVector_cl& to, uint32_t argb,
                                 float width) {
  // The top byte is ignored: 0xFF804020 draws with red 0x80, green 0x40 and blue 0x20.
  Ostra::Game.DrawSingleLine(from, to, static_cast<uint8_t>(argb >> 16),
                             static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb), width);
}

void EEditorServices::DrawCircle3D(const OstVector_cl& centre, float radius, uint32_t argb) {
  constexpr int kSegments = 32;
  constexpr float kStep = 6.28318531f / kSegments;
  OstVector_cl previous(centre.x + radius, centre.y, centre.z);
  // Running to kSegments inclusive draws the last chord back to the starting point, closing the
  // circle.
  for (int i = 1; i <= kSegments; ++i) {
    const OstVector_cl next(centre.x + radius * std::cos(kStep * static_cast<float>(i)),
                            centre.y + radius * std::sin(kStep * static_cast<float>(i)), centre.z);
    DrawLine3D(previous, next, argb, 1.0f);
    previous = next;
  }
}

float EEditorServices::GetGroundHeight(float x, float y) {
  // Without the leading :: this would call the member itself and recurse forever.
  return ::GetGroundHeight(x, y);
}

bool EEditorServices::TriangulatePolygon(const EPolygon& polygon, BLArray<OstVector_cl>& corners) {
  std::vector<OstVector_cl> points;
  for (EPolygon::Node* n = polygon.GetPoints().GetHead(); n != nullptr; n = n->GetNext()) {
    const EPolygonPoint* p = n->GetValue();
    points.emplace_back(p->x, p->y, p->z);
  }
  const int numPoints = static_cast<int>(points.size());
  if (numPoints < 3) return false;
  // A clockwise outline is walked backwards, so every triangle turns
  // counter-clockwise (faces up) whatever the outline's winding.
  std::vector<int> ring(static_cast<size_t>(numPoints));
  const bool counterClockwise = polygon.IsCounterClockwise();
  for (int i = 0; i < numPoints; ++i) ring[i] = counterClockwise ? i : numPoints - 1 - i;
  std::vector<OstVector_cl> out;
  int m = numPoints - 1;
  int guard = 2 * numPoints;
  while (ring.size() > 2) {
    // Every corner was tried twice since the last ear: none is left.
    if (guard < 1) return false;
    const int count = static_cast<int>(ring.size());
    const int a = m < count ? m : 0;
    // The corner under test is m, between a and c. For a counter-clockwise square 0 1 2 3 the
    // first pass clips corner 0 as triangle 3 0 1. The ring is then 1 2 3, and the next pass
    // starts from the corner that moved into slot m, giving 1 2 3.
    m = a + 1 < count ? a + 1 : 0;
    const int c = m + 1 < count ? m + 1 : 0;
    const OstVector_cl& prev = points[ring[a]];
    const OstVector_cl& cur = points[ring[m]];
    const OstVector_cl& next = points[ring[c]];
    const float turn = Cross2D(prev, cur, next);
    // A negative turn marks a reflex corner, which cannot be an ear.
    if (turn >= 0.0f) {
      bool empty = true;
      for (int k = 0; k < count && empty; ++k) {
        if (k == a || k == m || k == c) continue;
        empty = !IsPointInTriangle2D(prev, cur, next, points[ring[k]]);
      }
      if (empty) {
        // A corner on the line of its neighbours is dropped without a
        // triangle: a zero-area one would only reach meshes and physics
        // surfaces as a degenerate face.
        if (turn > 0.0f) out.insert(out.end(), {prev, cur, next});
        ring.erase(ring.begin() + m);
        guard = 2 * static_cast<int>(ring.size());
      }
    }
    --guard;
  }
  // A self-crossing outline can still be clipped to the end; its triangles
  // then do not add up to its area.
  double area = 0.0;
  for (int i = 0; i < numPoints; ++i) {
    const OstVector_cl& p = points[i];
    const OstVector_cl& q = points[(i + 1) % numPoints];
    area += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
  }
  double covered = 0.0;
  for (size_t i = 0; i < out.size(); i += 3) covered += Cross2D(out[i], out[i + 1], out[i + 2]);
  // Both sums are twice the area: a unit square gives 2 and two triangles of 1 each. The outline's
  // sum is negative when clockwise, hence the fabs.
  if (std::fabs(covered - std::fabs(area)) > 1e-4 * std::fabs(area) + 1e-3) return false;
  // Triangles are appended, three corners each, after what the caller already has; the failures
  // above leave corners untouched.
  const int first = corners.GetSize();
  if (!corners.SetSize(first + static_cast<int>(out.size()))) return false;
  for (size_t i = 0; i < out.size(); ++i) corners[first + static_cast<int>(i)] = out[i];
  return true;
}

EEditorServices* EEditorServices::Get() {
  return g_editorServices;
}

void EEditorServices::Set(EEditorServices* services) {
  // Only the pointer is kept and the previous object is not deleted, so the caller must keep its
  // services alive while they are set.
  g_editorServices = services != nullptr ? services : &g_noEditor;
}

float DistancePointToLine(const OstVector_cl& p, const OstVector_cl& a, const OstVector_cl& b) {
  // With a unit direction the cross product's length is the perpendicular distance. The line has
  // no ends: for a = (0,0,0) and b = (10,0,0), the point (20,3,0) is 3 away.
  OstVector_cl direction = b - a;
  direction.Normalize();
  return (p - a).Cross(direction).GetLength();
}
