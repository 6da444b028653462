// PHObjectGrid: the world's two-dimensional grid of square cells over the
// map (x and y; z is not divided), with one list of collision objects and
// one of physics objects per cell, for the broad tests and the traces.
// Cell (x, y) covers world x from minimum x + x * size to minimum x +
// (x + 1) * size, likewise in y; its index is x + y * columns.
#pragma once

#include "ostra71/math/OstVector.h"
#include "physics/PHObject.h"

#include <vector>

class PHCollisionObject;
class PHPhysicsObject;

class PHObjectGrid {
 public:
  // The most objects a query returns.
  static constexpr int kQueryLimit = 300;

  // Columns and rows from the bounds and the cell size (int(extent / size)
  // + 1 each); every list starts empty. A size that is no positive number
  // or bounds that are not finite leave the grid without cells.
  void Create(const OstVector_cl& minimum, const OstVector_cl& maximum, float cellSize);
  void Destroy();
  bool IsCreated() const { return m_columns > 0; }
  int GetColumns() const { return m_columns; }
  int GetRows() const { return m_rows; }
  float GetCellSize() const { return m_cellSize; }
  const OstVector_cl& GetMinimum() const { return m_minimum; }

  // The cells a box touches, end column and row exclusive, clamped into the
  // grid (outside objects land in the border cells; NaN counts as the
  // minimum).
  PHCellRange RangeOf(const OstVector_cl& minimum, const OstVector_cl& maximum) const;

  // The cells a query box covers, the end exclusive, not clamped into the
  // border cells: empty (x0 >= x1 or y0 >= y1) for a box outside the grid.
  PHCellRange QueryRangeOf(const OstVector_cl& minimum, const OstVector_cl& maximum) const;

  // Appends the object to, or removes it from, every cell of the range.
  void Enter(PHCollisionObject* object, const PHCellRange& range);
  void Leave(PHCollisionObject* object, const PHCellRange& range);
  void Enter(PHPhysicsObject* object, const PHCellRange& range);
  void Leave(PHPhysicsObject* object, const PHCellRange& range);

  const std::vector<PHCollisionObject*>& GetCollisionCell(int x, int y) const {
    return m_collisionCells[Index(x, y)];
  }
  const std::vector<PHPhysicsObject*>& GetPhysicsCell(int x, int y) const {
    return m_physicsCells[Index(x, y)];
  }

 private:
  size_t Index(int x, int y) const { return static_cast<size_t>(x + y * m_columns); }
  int Clamp(float offset, int limit) const;
  int EndOf(float offset, int limit) const;

  OstVector_cl m_minimum;
  float m_cellSize = 100.0f;
  int m_columns = 0;
  int m_rows = 0;
  std::vector<std::vector<PHCollisionObject*>> m_collisionCells;
  std::vector<std::vector<PHPhysicsObject*>> m_physicsCells;
};
