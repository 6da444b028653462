/*
 * Files collision and physics objects in a flat grid of square cells over x and y; each cell is a
 * list of raw pointers the grid does not own. Create sizes two parallel sets of cells, one per
 * object kind. RangeOf turns an object's bounds into a half-open cell range for Enter and Leave,
 * while QueryRangeOf makes the range for a search. Leave needs the range the object was entered
 * with, because it looks in no other cells.
 */
#include "physics/grid/PHObjectGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// Far more cells than any map has: bounds that would need more are refused
// rather than allocated.
constexpr double kMaxCells = 1 << 24;

template <class T>
void EnterCells(std::vector<std::vector<T*>>& cells, int columns, T* object,
                const PHCellRange& range) {
  for (int x = range.x0; x < range.x1; ++x)
    for (int y = range.y0; y < range.y1; ++y)
      cells[static_cast<size_t>(x + y * columns)].push_back(object);
}

template <class T>
void LeaveCells(std::vector<std::vector<T*>>& cells, int columns, T* object,
                const PHCellRange& range) {
  if (range.x0 < 0 || cells.empty()) return;
  for (int x = range.x0; x < range.x1; ++x)
    for (int y = range.y0; y < range.y1; ++y) {
      std::vector<T*>& cell = cells[static_cast<size_t>(x + y * columns)];
      // Drops every copy of the pointer in this cell, so one leave undoes repeated enters.
      cell.erase(std::remove(cell.begin(), cell.end(), object), cell.end());
    }
}

}  // namespace

void PHObjectGrid::Create(const OstVector_cl& minimum, const OstVector_cl& maximum,
                          float cellSize) {
  Destroy();
  m_minimum = minimum;
  m_cellSize = cellSize;
  if (!(cellSize > 0.0f) || !std::isfinite(cellSize)) return;
  // The extra one gives the far edge a cell: a width of 100 with cells of 10 makes 11 columns.
  const double columns = std::floor((double(maximum.x) - minimum.x) / cellSize) + 1.0;
  const double rows = std::floor((double(maximum.y) - minimum.y) / cellSize) + 1.0;
  // The negated comparisons refuse NaN as well; a refused grid keeps the zero columns and rows set
  // by Destroy.
  if (!(columns >= 1.0) || !(rows >= 1.0) || columns * rows > kMaxCells) return;
  m_columns = static_cast<int>(columns);
  m_rows = static_cast<int>(rows);
  m_collisionCells.assign(static_cast<size_t>(m_columns * m_rows), {});
  m_physicsCells.assign(static_cast<size_t>(m_columns * m_rows), {});
}

void PHObjectGrid::Destroy() {
  m_columns = m_rows = 0;
  m_collisionCells.clear();
  m_physicsCells.clear();
}

int PHObjectGrid::Clamp(float offset, int limit) const {
  const float cell = offset / m_cellSize;
  if (!(cell > 0.0f)) return 0;
  if (cell >= float(limit)) return limit;
  return static_cast<int>(cell);
}

// One past the cell holding the offset: with cells of 10 and a limit of 8, 25 gives 3. The cast
// truncates toward zero, so -5 still gives 1, but -10 gives 0.
int PHObjectGrid::EndOf(float offset, int limit) const {
  const float cell = offset / m_cellSize;
  if (!(cell > -1.0f)) return 0;  // NaN too
  if (cell >= float(limit)) return limit;
  return static_cast<int>(cell) + 1 < limit ? static_cast<int>(cell) + 1 : limit;
}

PHCellRange PHObjectGrid::QueryRangeOf(const OstVector_cl& minimum,
                                       const OstVector_cl& maximum) const {
  PHCellRange range;
  range.x0 = Clamp(minimum.x - m_minimum.x, m_columns);
  range.y0 = Clamp(minimum.y - m_minimum.y, m_rows);
  range.x1 = EndOf(maximum.x - m_minimum.x, m_columns);
  range.y1 = EndOf(maximum.y - m_minimum.y, m_rows);
  return range;
}

// On a grid with cells the range is never empty, so an object outside is filed at the border: with
// 8 columns of 10, offsets 95 to 110 give [7, 8), where QueryRangeOf gives the empty [8, 8).
PHCellRange PHObjectGrid::RangeOf(const OstVector_cl& minimum, const OstVector_cl& maximum) const {
  PHCellRange range;
  range.x0 = std::min(Clamp(minimum.x - m_minimum.x, m_columns), m_columns - 1);
  range.y0 = std::min(Clamp(minimum.y - m_minimum.y, m_rows), m_rows - 1);
  range.x1 =
      std::max(std::min(Clamp(maximum.x - m_minimum.x, m_columns) + 1, m_columns), range.x0 + 1);
  range.y1 = std::max(std::min(Clamp(maximum.y - m_minimum.y, m_rows) + 1, m_rows), range.y0 + 1);
  return range;
}

void PHObjectGrid::Enter(PHCollisionObject* object, const PHCellRange& range) {
  EnterCells(m_collisionCells, m_columns, object, range);
}
void PHObjectGrid::Leave(PHCollisionObject* object, const PHCellRange& range) {
  LeaveCells(m_collisionCells, m_columns, object, range);
}
void PHObjectGrid::Enter(PHPhysicsObject* object, const PHCellRange& range) {
  EnterCells(m_physicsCells, m_columns, object, range);
}
void PHObjectGrid::Leave(PHPhysicsObject* object, const PHCellRange& range) {
  LeaveCells(m_physicsCells, m_columns, object, range);
}
