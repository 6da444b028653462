// The grid's terrain islands: the area codes read as island numbers, for
// the move planning's bridge search.
#include "world/grid/EGrid.h"

uint8_t EGrid::GetIslandId(const OstVector_cl& p) const {
  return GetArea(ToCell(p.x), ToCell(p.y));
}

uint8_t EGrid::GetNearestIslandId(const OstVector_cl& p) const {
  const int col = ToCell(p.x);
  const int row = ToCell(p.y);
  const uint8_t here = GetArea(col, row);
  if (here < kAreaWater) return here;
  for (int d = 1; d <= kIslandSearchRings; ++d) {
    for (int dr = -d; dr <= d; ++dr) {
      // Inner rows of the ring hold only its two side cells.
      const int step = (dr == -d || dr == d) ? 1 : 2 * d;
      for (int dc = -d; dc <= d; dc += step) {
        const uint8_t id = GetArea(col + dc, row + dr);
        if (id < kAreaWater) return id;
      }
    }
  }
  return here;
}

void EGrid::SetIslandId(int col, int row, uint8_t id) {
  if (col < 0 || row < 0 || col >= kGridSize || row >= kGridSize) return;
  m_areas[CellIndex(col, row)] = id;
}
