#include "world/geometry/EditorServices.h"

#include "ostra71/game/OstGame.h"
#include "world/geometry/EPolygon.h"
#include "world/geometry/GroundHeight.h"

#include <cmath>
#include <vector>

namespace {

EEditorServices g_noEditor;
EEditorServices* g_editorServices = &g_noEditor;

// Twice the signed area of a-b-c in the xy plane; positive counter-clockwise.
float Turn(const OstVector_cl& a, const OstVector_cl& b, const OstVector_cl& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Whether p lies in triangle a-b-c of orientation sign (edges included).
bool InTriangle(const OstVector_cl& a, const OstVector_cl& b, const OstVector_cl& c,
                const OstVector_cl& p, float sign) {
  return sign * Turn(a, b, p) >= 0.0f && sign * Turn(b, c, p) >= 0.0f &&
         sign * Turn(c, a, p) >= 0.0f;
}

}  // namespace

int EEditorServices::AddCommand(EUndoCommand* step, int) {
  delete step;
  return -1;
}

void EEditorServices::DrawLine3DCoords(float x1, float y1, float z1, float x2, float y2, float z2,
                                       uint8_t r, uint8_t g, uint8_t b, float width) {
  Ostra::Game.DrawSingleLine(OstVector_cl(x1, y1, z1), OstVector_cl(x2, y2, z2), r, g, b, width);
}

void EEditorServices::DrawLine3D(const OstVector_cl& from, const OstVector_cl& to, uint32_t argb,
                                 float width) {
  Ostra::Game.DrawSingleLine(from, to, static_cast<uint8_t>(argb >> 16),
                             static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb), width);
}

void EEditorServices::DrawCircle3D(const OstVector_cl& centre, float radius, uint32_t argb) {
  constexpr int kSegments = 32;
  constexpr float kStep = 6.28318531f / kSegments;
  OstVector_cl previous(centre.x + radius, centre.y, centre.z);
  for (int i = 1; i <= kSegments; ++i) {
    const OstVector_cl next(centre.x + radius * std::cos(kStep * static_cast<float>(i)),
                            centre.y + radius * std::sin(kStep * static_cast<float>(i)), centre.z);
    DrawLine3D(previous, next, argb, 1.0f);
    previous = next;
  }
}

float EEditorServices::GetGroundHeight(float x, float y) {
  return ::GetGroundHeight(x, y);
}

bool EEditorServices::TriangulatePolygon(const EPolygon& polygon, BLArray<OstVector_cl>& corners) {
  std::vector<OstVector_cl> ring;
  for (EPolygon::Node* n = polygon.GetPoints().GetHead(); n != nullptr; n = n->GetNext()) {
    const EPolygonPoint* p = n->GetValue();
    ring.emplace_back(p->x, p->y, p->z);
  }
  if (ring.size() < 3) return false;
  double area = 0.0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const OstVector_cl& a = ring[i];
    const OstVector_cl& b = ring[(i + 1) % ring.size()];
    area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  const float sign = area >= 0.0 ? 1.0f : -1.0f;
  std::vector<OstVector_cl> out;
  while (ring.size() > 3) {
    const size_t n = ring.size();
    bool clipped = false;
    for (size_t i = 0; i < n && !clipped; ++i) {
      const OstVector_cl& a = ring[(i + n - 1) % n];
      const OstVector_cl& b = ring[i];
      const OstVector_cl& c = ring[(i + 1) % n];
      const float turn = sign * Turn(a, b, c);
      if (turn == 0.0f) {
        // A point on the line of its neighbours adds no triangle.
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
        clipped = true;
        break;
      }
      if (turn < 0.0f) continue;
      bool empty = true;
      for (size_t k = 0; k < n && empty; ++k) {
        if (k == i || k == (i + n - 1) % n || k == (i + 1) % n) continue;
        empty = !InTriangle(a, b, c, ring[k], sign);
      }
      if (!empty) continue;
      out.insert(out.end(), {a, b, c});
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
    }
    if (!clipped) return false;
  }
  const float last = sign * Turn(ring[0], ring[1], ring[2]);
  if (last < 0.0f) return false;
  if (last > 0.0f) out.insert(out.end(), {ring[0], ring[1], ring[2]});
  // A self-crossing outline can still be clipped to the end; its triangles
  // then do not add up to its area.
  double covered = 0.0;
  for (size_t i = 0; i < out.size(); i += 3) covered += Turn(out[i], out[i + 1], out[i + 2]);
  if (std::fabs(covered - area) > 1e-4 * std::fabs(area) + 1e-3) return false;
  const int first = corners.GetSize();
  if (!corners.SetSize(first + static_cast<int>(out.size()))) return false;
  for (size_t i = 0; i < out.size(); ++i) corners[first + static_cast<int>(i)] = out[i];
  return true;
}

EEditorServices* EEditorServices::Get() {
  return g_editorServices;
}

void EEditorServices::Set(EEditorServices* services) {
  g_editorServices = services != nullptr ? services : &g_noEditor;
}

float DistancePointToLine(const OstVector_cl& p, const OstVector_cl& a, const OstVector_cl& b) {
  OstVector_cl direction = b - a;
  direction.Normalize();
  return (p - a).Cross(direction).GetLength();
}
