// EFloorGrid: the walkable floor triangles of objects and open houses, in a
// coarse grid of 257 x 257 cells of 128 units over the map, so that ground
// heights include floors above the terrain.
//
// Each actor with floors has one entry that owns its triangles; every floor
// cell lists the triangles whose xy box touches it. Triangles are
// counter-clockwise seen from above. Main thread only.
#pragma once

#include "baselib/containers/BLArray.h"
#include "baselib/containers/BLMapTree.h"
#include "ostra71/math/OstVector.h"

#include <cstdint>
#include <memory>
#include <vector>

class EActor;
class EGridActor;
class EOrientedBox;

struct EFloorTriangle {
  OstVector_cl a;
  OstVector_cl b;
  OstVector_cl c;
};

class EFloorGrid {
 public:
  // The cosine of the steepest slope that still makes a floor (about 37°).
  static constexpr float kMinFloorNormalZ = 0.8f;

  EFloorGrid();
  ~EFloorGrid();
  EFloorGrid(const EFloorGrid&) = delete;
  EFloorGrid& operator=(const EFloorGrid&) = delete;

  // Nothing when the actor has an entry. Objects and open houses take the
  // triangles of their entity's model whose normal has z above 0.8, in
  // world space; an installed bridge install point takes its deck
  // (MakeDeckTriangles); every other kind, and an actor without an entity
  // or triangles, gets an empty entry.
  void AddActor(EActor* actor);
  // Deletes the actor's triangles and its entry; nothing without one.
  void RemoveActor(const EActor* actor);
  bool HasActor(const EActor* actor) const;

  // The highest floor at (p.x, p.y) that is not above p.z; -10^30 when there
  // is none.
  float GetFloorHeight(const OstVector_cl& p) const;
  // Every triangle's edges as engine lines, (0, 255, 255), width 2.
  void Draw() const;

  // Appends the triangles of the virtual object's outline (the editor
  // tools' triangulation), every corner raised by its height setting; false
  // when the outline cannot be triangulated.
  static bool MakePolygonTriangles(const EGridActor& virtualObject,
                                   BLArray<EFloorTriangle>& triangles);
  // Appends the two triangles of a bridge install point's deck: the
  // rectangle of ±hx by ±1.3 hy at local height 39 - hz of its box (half
  // extents hx, hy, hz), turned and moved by the box.
  static void MakeDeckTriangles(const EOrientedBox& box, BLArray<EFloorTriangle>& triangles);

  // The floor cell of a world coordinate, clamped into the grid.
  int CellX(float x) const;
  int CellY(float y) const;
  // The triangles the cell (x, y) lists; for checks.
  int GetCellTriangleCount(int x, int y) const;
  // The triangles of the actor's entry; 0 without one.
  int GetTriangleCount(const EActor* actor) const;
  const EFloorTriangle* GetTriangles(const EActor* actor) const;

 private:
  using Triangles = BLArray<EFloorTriangle>;
  using Cell = std::vector<const EFloorTriangle*>;

  // The floor cells the triangle's xy box touches.
  void CellRange(const EFloorTriangle& t, int& x0, int& y0, int& x1, int& y1) const;
  // The cells are made with the first triangle: until then each is empty,
  // and the many scenes without floors build no 66,049 empty lists.
  Cell& At(int x, int y);
  const Cell& At(int x, int y) const;

  int32_t m_width;
  int32_t m_height;
  int32_t m_offset;
  int32_t m_shift;
  BLMapTree<const EActor*, Triangles*> m_entries;
  // Null until a triangle is entered (At).
  std::unique_ptr<Cell[]> m_cells;
};
