// ECollisionGrid: the spatial index of the route finder's obstacle world, a
// uniform grid of 513 x 513 square cells of 64 units over the whole map
// (world x and y from -16384 to 16448; coordinates outside fall into the
// border cells). Each cell lists the collision objects whose extent touches
// it; cells never own them. The router environment keeps two grids: the
// obstacle grid (every collision object; collision and proximity queries,
// the merging and clearance passes) and the area grid (the prisms of virtual
// objects only; speed factors).
//
// Every query that collects or tests objects takes a new query stamp and
// marks each object it meets with it, so that an object lying in several
// cells is tested once per query. Queries are therefore not reentrant, and
// FindCollisions works on one program-wide scratch box: main thread only.
#pragma once

#include "ostra71/math/OstVector.h"
#include "router/collision/ECollisionBox.h"
#include "router/collision/ECollisionObject.h"
#include "router/geometry/ERouterActorKey.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

class EActor;

// Which obstacles a query ignores: a set bit says so.
enum EObstacleFilter : uint32_t {
  // Only static collision objects (type 0) count; GetObjectsInBox only.
  OF_STATIC_ONLY = 0x01,
  // Objects of moving units (type 3) are ignored.
  OF_IGNORE_MOVING = 0x02,
  // Plain objects whose surface terrain is "Road Block" are ignored.
  OF_IGNORE_ROADBLOCKS = 0x04,
  // The areas of virtual objects whose terrain is water are ignored.
  OF_IGNORE_WATER = 0x08,
  // Persons who can give way are ignored.
  OF_IGNORE_YIELDING = 0x10,
  // Only helicopters in flight count, whatever their speed factors.
  OF_FLYING_HELIS_ONLY = 0x20,
};

// Collision objects ordered by id (ids are unique): result sets and every
// map keyed by an object iterate the same way in every run.
struct ECollisionObjectById {
  bool operator()(const ECollisionObject* a, const ECollisionObject* b) const {
    return a->GetId() < b->GetId();
  }
};
using ECollisionObjectSet = std::set<ECollisionObject*, ECollisionObjectById>;

// The environment's maps key a registered actor by ERouterActorKey; an
// actor's id must not change while it is registered.

// The environment's actor map: each registered actor with its collision
// objects, which the array owns (first object first). And the id map: every
// registered collision object by its id (it owns nothing).
using ECollisionObjectArray = std::vector<ECollisionObject*>;
using ERouterActorMap = std::map<ERouterActorKey, ECollisionObjectArray>;
using ERouterIdMap = std::map<int, ECollisionObject*>;

class ECollisionGrid {
 public:
  static constexpr int kWidth = 513;
  static constexpr int kHeight = 513;
  static constexpr int kOffset = 16384;
  static constexpr unsigned kShift = 6;
  static constexpr int kCellSide = 1 << kShift;

  // A cell's list: the objects in the order they entered. A full list grows
  // to 1 + 1.5 x its count.
  using CellList = std::vector<ECollisionObject*>;

  // Full size, every cell empty, query stamp 0.
  ECollisionGrid();
  ECollisionGrid(const ECollisionGrid&) = delete;
  ECollisionGrid& operator=(const ECollisionGrid&) = delete;

  // --- Cells ---
  // The column (row) of a coordinate: truncated toward zero, plus the
  // offset, shifted right (arithmetic), clamped to the grid.
  static int GetColumn(float x);
  static int GetRow(float y);
  // column + row x width.
  static int GetCellIndex(const OstVector_cl& p);
  // The cells of the object's bounds: first column and row from the bounds
  // minimum, last (inclusive) from the maximum.
  static void GetCellRange(const ECollisionObject& object, int& firstColumn, int& firstRow,
                           int& lastColumn, int& lastRow);
  const CellList& GetCell(int column, int row) const;
  uint32_t GetQueryStamp() const { return m_queryStamp; }

  // --- Entering and leaving ---
  // Into every cell of the object's bounds range. Null is ignored.
  void Add(ECollisionObject* object);
  // A prism into the cells of its bounds range that its outline covers: a
  // cell's first corner inside the outline, an outline point inside the
  // cell, or a cell edge crossing an outline edge. Null is ignored.
  void AddByOutline(ECollisionObject* object);
  // The first occurrence in every cell of the object's bounds range; cells
  // that do not hold it stay as they are.
  void Remove(ECollisionObject* object);
  // Empties every cell (the objects are not deleted).
  void ClearCells();

  // --- Queries (each takes a new stamp) ---
  // Whether the object, as placed, overlaps an obstacle that the filter
  // keeps and that is impassable: its factor of the column when useColumn
  // is set, else its factor for the actor's mover class. The actor's own
  // objects and arrested persons never count; actor may be null (nothing
  // ignored, every factor read as 0 unless useColumn).
  bool HasCollision(const EActor* actor, const ECollisionObject& object, uint32_t filter,
                    bool useColumn, int column);
  // Adds every such obstacle to the set; true when the set grew. A person
  // in the middle of a jump onto a jump pad ignores every jump pad.
  bool FindCollisions(const EActor* actor, const ECollisionObject& object,
                      ECollisionObjectSet& result, uint32_t filter);
  // The objects of the cells of the box between min and max (x and y) that
  // the filter keeps, each once, in visiting order (rows from the first,
  // each from the first column, each cell in list order).
  void GetObjectsInBox(const OstVector_cl& min, const OstVector_cl& max, uint32_t filter,
                       std::vector<ECollisionObject*>& out);
  // The smallest factor of the column over the objects of the point's cell
  // whose volume holds the point; 1 when none.
  float GetSpeedForColumn(int column, const OstVector_cl& p) const;
  // The speed factor for the actor at the point over the objects of the
  // point's cell whose volume holds the point, uncached: 1 when none; a
  // person who can swim (a diver or a drowning person) is slowed to 0.5 in
  // water areas whatever their factor; otherwise the smallest factor for
  // the actor's mover class.
  float GetSpeed(const EActor* actor, const OstVector_cl& p) const;

  // --- Tidying after a map load ---
  // The first box of the cells around a (its range, widened by one cell on
  // the low sides) that may be merged with it; null for none. cellIndex and
  // slot receive where it was found.
  ECollisionObject* FindMergePartner(const ECollisionBox& a, int* cellIndex, int* slot);
  // Merges static boxes that enclose little more together than apart; the
  // merged box takes the first box's place in its owner's array, the second
  // leaves its owner's array (an owner left without objects leaves the
  // actor map); both are deleted.
  void OptimizeBoxes(ERouterActorMap& actors, ERouterIdMap& ids);
  // Per outline point of every static object (actor-map order): half the
  // plan distance to the nearest other static object whose outline, grown
  // by 493.5, holds the point pushed out by 500; stored as the point's
  // clearance.
  void ComputeClearances(ERouterActorMap& actors);

  // --- The program-wide scratch box ---
  // The copy of the queried object that FindCollisions works on.
  static ECollisionBox& GetScratchBox();
  // Empty again (no owner); the environment does so when the scratch box's
  // owner is unregistered.
  static void ResetScratchBox();

 private:
  // The stamp of a new query. Stamps come from one counter shared by every
  // grid, because the prisms lie in both of the environment's grids and
  // carry one stamp: a query of one grid must never meet a stamp that a
  // query of the other left with the same value. When the counter wraps
  // around, the stamps of this grid's objects are cleared first.
  uint32_t NextStamp();
  // Sets the stamp of every object of every cell to 0.
  void ClearObjectStamps();
  // The cells of the plan rectangle between min and max, as GetCellRange.
  static void GetCellRange(const OstVector_cl& min, const OstVector_cl& max, int& firstColumn,
                           int& firstRow, int& lastColumn, int& lastRow);
  // Appends, growing a full list to 1 + 1.5 x its count.
  static void AppendToCell(CellList& cell, ECollisionObject* object);
  // Whether the prism's outline covers the cell (see AddByOutline).
  static bool OutlineCoversCell(const ERouterPolygon& outline, int column, int row);

  // The cell's list for reading: a shared empty list in a row no object
  // has entered.
  const CellList& CellAt(int index) const;
  // The cell's list for entering an object; its row is made on first use.
  CellList& CellForWriting(int index);

  // Width, height, offset and shift are the constants above: the grid is
  // never resized, and the cell lookup stays a static shift. The cells are
  // kept in rows of kWidth lists, each row made when an object first enters
  // it, so that a grid holding little is cheap to build, clear and destroy.
  std::vector<std::unique_ptr<CellList[]>> m_rows;
  uint32_t m_queryStamp = 0;
};
