// The grid's view region (node flag 4) and ambient masks.
#include "ostra71/game/OstGame.h"
#include "ostra71/system/OstMessage.h"
#include "world/actors/ActorType.h"
#include "world/actors/EAmbientPolygon.h"
#include "world/geometry/EPolygon.h"
#include "world/grid/EGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kViewGridSide = EGrid::kGridSize;
// Each corner of the view quad must have moved less than this for the old region to be kept.
constexpr float kStillDistance = 128.0f;

// Turns a world coordinate into a node index from 1 to kViewGridSide - 2, which keeps the view
// outline off the grid's border. The value is limited before the cast because converting a float
// outside int's range is undefined; -5 becomes -1 and then 1, and a non-finite value gives 1.
int ToViewNode(float v) {
  const float f = (v + EGrid::kHalfMap) / EGrid::kCellSize;
  const int i = std::isfinite(f) ? static_cast<int>(std::max(-1.0f, std::min(f, 1e6f))) : 1;
  return std::clamp(i, 1, kViewGridSide - 2);
}

float Distance(const OstVector_cl& a, const OstVector_cl& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

// Flags the nodes on a line without any range check, so both ends must already be inside the grid.
// From (0, 0) to (3, 1) it flags (0, 0), (1, 0), (2, 1) and (3, 1).
void EGrid::DrawViewLine(int c0, int r0, int c1, int r1) {
  // Bresenham, both ends included.
  const int dc = std::abs(c1 - c0);
  const int dr = -std::abs(r1 - r0);
  const int sc = c0 < c1 ? 1 : -1;
  const int sr = r0 < r1 ? 1 : -1;
  int err = dc + dr;
  for (;;) {
    GetNode(c0, r0).flags |= kNodeInView;
    if (c0 == c1 && r0 == r1) break;
    const int e2 = 2 * err;
    if (e2 >= dr) {
      err += dr;
      c0 += sc;
    }
    if (e2 <= dc) {
      err += dc;
      r0 += sr;
    }
  }
}

// The four points must run in order around the quad, because each is joined to the next and the
// last to the first.
void EGrid::UpdateViewRegion(const OstVector_cl& p0, const OstVector_cl& p1, const OstVector_cl& p2,
                             const OstVector_cl& p3) {
  const OstVector_cl points[4] = {p0, p1, p2, p3};
  bool still = true;
  // The comparison is with the last quad that was drawn, not with the last call, so slow drift
  // adds up: after two moves of 100 units the distance is 200 and the region is rebuilt.
  for (int i = 0; i < 4; ++i) still = still && Distance(points[i], m_viewQuad[i]) < kStillDistance;
  if (still) return;

  // The old region has to be cleared while m_viewRect still describes it; the rectangle is
  // overwritten further down.
  for (int row = m_viewRect[0]; row <= m_viewRect[2]; ++row) {
    for (int col = m_viewRect[1]; col <= m_viewRect[3]; ++col) {
      GetNode(col, row).flags &= static_cast<uint8_t>(~kNodeInView);
    }
  }
  int cols[4];
  int rows[4];
  for (int i = 0; i < 4; ++i) {
    m_viewQuad[i] = points[i];
    cols[i] = ToViewNode(points[i].x);
    rows[i] = ToViewNode(points[i].y);
  }
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    DrawViewLine(cols[i], rows[i], cols[j], rows[j]);
  }
  // The order is lowest row, lowest column, highest row, highest column, all inclusive, and the
  // loops over the region rely on it.
  m_viewRect[0] = *std::min_element(rows, rows + 4);
  m_viewRect[1] = *std::min_element(cols, cols + 4);
  m_viewRect[2] = *std::max_element(rows, rows + 4);
  m_viewRect[3] = *std::max_element(cols, cols + 4);

  // The quad is convex: in each row the nodes between the outermost edge
  // nodes lie inside it.
  for (int row = m_viewRect[0]; row <= m_viewRect[2]; ++row) {
    // A first of -1 means the row holds no edge node, and the fill loop is then skipped.
    int first = -1;
    int last = -1;
    for (int col = m_viewRect[1]; col <= m_viewRect[3]; ++col) {
      if ((GetNode(col, row).flags & kNodeInView) == 0) continue;
      if (first < 0) first = col;
      last = col;
    }
    for (int col = first; first >= 0 && col <= last; ++col) {
      GetNode(col, row).flags |= kNodeInView;
    }
  }
}

void EGrid::ClearAmbientMasks() {
  std::fill(m_ambientMasks.get(),
            m_ambientMasks.get() + static_cast<size_t>(kViewGridSide) * kViewGridSide, 0u);
}

// Cells outside the grid read as having no ambient bits.
uint32_t EGrid::GetAmbientMask(int col, int row) const {
  if (col < 0 || row < 0 || col >= kViewGridSide || row >= kViewGridSide) return 0;
  return m_ambientMasks[CellIndex(col, row)];
}

// Sets or clears the bits on each cell whose node point lies inside the polygon; the bounds only
// narrow the search. Clearing 4 from a mask of 5 leaves 1. Removal walks the outline as it is at
// that moment, so it must match the one used for adding.
void EGrid::ChangeAmbientMasks(const EAmbientPolygon* actor, uint32_t bits, bool set) {
  if (actor == nullptr || actor->GetPolygon() == nullptr) return;
  const EPolygon& polygon = *actor->GetPolygon();
  if (polygon.GetNumPoints() == 0) return;
  Range r = BoxRange(polygon.GetBoundsMin().x, polygon.GetBoundsMin().y, polygon.GetBoundsMax().x,
                     polygon.GetBoundsMax().y);
  if (!Clamp(r)) return;
  for (int row = r.row0; row <= r.row1; ++row) {
    for (int col = r.col0; col <= r.col1; ++col) {
      const OstVector_cl p = NodePoint(col, row);
      if (!polygon.IsPointInside(p.x, p.y)) continue;
      uint32_t& mask = m_ambientMasks[CellIndex(col, row)];
      mask = set ? (mask | bits) : (mask & ~bits);
    }
  }
}

void EGrid::AddAmbientPolygon(const EAmbientPolygon* polygon, uint32_t bits) {
  ChangeAmbientMasks(polygon, bits, true);
}

void EGrid::RemoveAmbientPolygon(const EAmbientPolygon* polygon, uint32_t bits) {
  ChangeAmbientMasks(polygon, bits, false);
}

// The caller chooses how many mask bits are counted through the size of counters, up to 32;
// entries beyond that stay 0. A node with mask 5 raises counters 0 and 2. The results describe the
// region left by the last UpdateViewRegion.
bool EGrid::CountViewCoverage(std::vector<int>& counters, int& viewNodes, int& burningCells) const {
  std::fill(counters.begin(), counters.end(), 0);
  viewNodes = 0;
  burningCells = 0;
  const int bits = std::min(static_cast<int>(counters.size()), 32);
  for (int row = m_viewRect[0]; row <= m_viewRect[2]; ++row) {
    for (int col = m_viewRect[1]; col <= m_viewRect[3]; ++col) {
      if ((GetNode(col, row).flags & kNodeInView) == 0) continue;
      ++viewNodes;
      for (auto* n = GetCell(col, row).GetHead(); n != nullptr; n = n->GetNext()) {
        const EActor* actor = n->GetValue();
        if (actor != nullptr && actor->GetType() == ACTOR_FIREOBJECT && actor->IsBurning()) {
          ++burningCells;
          // One burning object is enough, so a cell counts once however many burn in it.
          break;
        }
      }
      const uint32_t mask = m_ambientMasks[CellIndex(col, row)];
      for (int k = 0; k < bits; ++k) {
        if ((mask & (1u << k)) != 0) ++counters[static_cast<size_t>(k)];
      }
    }
  }
  return true;
}

// Draws a diagonal across each water node, blue normally and magenta where the cell holds more
// than one actor, the case in which GetWaterState answers 2.
void EGrid::DrawDebug() const {
  for (int row = 0; row < kViewGridSide; ++row) {
    for (int col = 0; col < kViewGridSide; ++col) {
      const EGridNode& node = GetNode(col, row);
      if ((node.flags & kNodeWater) == 0) continue;
      const OstVector_cl p = NodePoint(col, row);
      const bool crowded = GetCell(col, row).GetCount() > 1;
      Ostra::Game.DrawSingleLine(OstVector_cl(p.x - 64, p.y - 64, node.terrainHeight),
                                 OstVector_cl(p.x + 64, p.y + 64, node.terrainHeight),
                                 crowded ? 255 : 0, 0, 255, 4.0f);
    }
  }
  // The area codes of the cells in view, on the terrain at their nodes.
  char text[8];
  for (int row = 0; row < kViewGridSide; ++row) {
    for (int col = 0; col < kViewGridSide; ++col) {
      const uint8_t code = GetArea(col, row);
      const EGridNode& node = GetNode(col, row);
      // Code 0 gets no label, so an unlabelled cell in view has that code.
      if (code == 0 || (node.flags & kNodeInView) == 0) continue;
      const OstVector_cl p = NodePoint(col, row);
      // An area code is at most 255, so three digits and the terminator fit the buffer.
      std::snprintf(text, sizeof(text), "%i", code);
      Ostra::Message.DrawMessage3D(OstVector_cl(p.x, p.y, node.terrainHeight), text);
    }
  }
  m_floors.Draw();
}
