// The collision grid's cells and queries: filing objects by their bounds
// or outline, the obstacle filter and the collision, box and speed queries.
#include "router/environment/ECollisionGrid.h"

#include "environment/ObstacleRules.h"
#include "objects/core/EGenericObject.h"
#include "world/actors/ActorType.h"
#include "world/actors/EActor.h"

#include <algorithm>

namespace collision_grid_detail {

// Coordinates beyond this fall into a border cell without the integer cast,
// which is only defined inside int's range (and NaN lands in cell 0).
constexpr float kFarOutside = 1.0e9f;

int CellOf(float coordinate, int numCells) {
  if (!(coordinate > -kFarOutside)) return 0;
  if (coordinate >= kFarOutside) return numCells - 1;
  // The cast truncates toward zero; the shift is arithmetic.
  const int cell = (static_cast<int>(coordinate) + ECollisionGrid::kOffset) >>
                   static_cast<int>(ECollisionGrid::kShift);
  return std::clamp(cell, 0, numCells - 1);
}

// The column of the speed factors that a mover reads: its terrain class,
// for the kinds whose factor ECollisionObject::GetSpeedFactor takes; -1
// (every factor 0) for null and every other kind. Resolved once per query
// instead of once per candidate, because the kind needs a cast.
int MoverColumn(const EActor* mover) {
  if (mover == nullptr) return -1;
  const ActorType type = mover->GetType();
  if (type != ACTOR_OBJECT && type != ACTOR_HOUSE && type != ACTOR_VEHICLE &&
      type != ACTOR_PERSON) {
    return -1;
  }
  const auto* object = dynamic_cast<const EGenericObject*>(mover);
  if (object == nullptr) return -1;
  const int column = object->GetTerrainClass();
  return column >= 0 && column < ECollisionObject::kNumSpeedFactors ? column : -1;
}

float FactorOf(const ECollisionObject& object, int column) {
  return column >= 0 && column < ECollisionObject::kNumSpeedFactors
             ? object.GetSpeedFactors()[column]
             : 0.0f;
}

// What a collision query asks of every candidate, worked out once.
struct ObstacleQuery {
  const EActor* actor = nullptr;
  uint32_t filter = 0;
  // The column whose factor decides passability (-1: every factor 0).
  int column = -1;
  // The querying actor jumps onto a jump pad: jump pads do not count.
  bool skipJumpPads = false;
};

ObstacleQuery MakeQuery(const EActor* actor, uint32_t filter, bool useColumn, int column) {
  ObstacleQuery query;
  query.actor = actor;
  query.filter = filter;
  query.column = useColumn
                     ? (column >= 0 && column < ECollisionObject::kNumSpeedFactors ? column : -1)
                     : MoverColumn(actor);
  return query;
}

// The owner rules that the road-block, yielding and water bits switch on.
bool SkippedByOwnerBits(const EActor* owner, uint32_t filter) {
  if ((filter & OF_IGNORE_ROADBLOCKS) != 0 && ObstacleRules::IsRoadblockObject(owner)) return true;
  if ((filter & OF_IGNORE_YIELDING) != 0 && ObstacleRules::IsYieldingPerson(owner)) return true;
  return (filter & OF_IGNORE_WATER) != 0 && ObstacleRules::IsWaterArea(owner);
}

// Whether the candidate is an obstacle the query tests for overlap: not the
// actor's own, kept by the filter, not an arrested person, impassable. With
// OF_FLYING_HELIS_ONLY only helicopters in flight count, whatever their
// factors.
bool IsObstacle(const ECollisionObject& candidate, const ObstacleQuery& query) {
  const EActor* owner = candidate.GetOwner();
  if (owner != nullptr && owner == query.actor) return false;
  if ((query.filter & OF_IGNORE_MOVING) != 0 &&
      candidate.GetType() == ECollisionObject::kTypeMoving) {
    return false;
  }
  if ((query.filter & OF_FLYING_HELIS_ONLY) != 0) {
    return ObstacleRules::IsFlyingHelicopter(owner);
  }
  if (ObstacleRules::IsArrestedPerson(owner)) return false;
  if (SkippedByOwnerBits(owner, query.filter)) return false;
  if (query.skipJumpPads && ObstacleRules::IsJumpPadObject(owner)) return false;
  return !(FactorOf(candidate, query.column) > 0.0f);
}

const ECollisionBox* AsBox(const ECollisionObject& object) {
  return dynamic_cast<const ECollisionBox*>(&object);
}

// The grids' one stamp counter (see NextStamp).
uint32_t g_lastQueryStamp = 0;

}  // namespace collision_grid_detail

using collision_grid_detail::AsBox;
using collision_grid_detail::CellOf;
using collision_grid_detail::IsObstacle;
using collision_grid_detail::MakeQuery;
using collision_grid_detail::ObstacleQuery;

ECollisionGrid::ECollisionGrid() : m_rows(static_cast<size_t>(kHeight)) {}

const ECollisionGrid::CellList& ECollisionGrid::CellAt(int index) const {
  static const CellList kEmpty;
  const std::unique_ptr<CellList[]>& row = m_rows[static_cast<size_t>(index / kWidth)];
  return row ? row[static_cast<size_t>(index % kWidth)] : kEmpty;
}

ECollisionGrid::CellList& ECollisionGrid::CellForWriting(int index) {
  std::unique_ptr<CellList[]>& row = m_rows[static_cast<size_t>(index / kWidth)];
  if (!row) row = std::make_unique<CellList[]>(static_cast<size_t>(kWidth));
  return row[static_cast<size_t>(index % kWidth)];
}

// --- Cells ---

int ECollisionGrid::GetColumn(float x) {
  return CellOf(x, kWidth);
}

int ECollisionGrid::GetRow(float y) {
  return CellOf(y, kHeight);
}

int ECollisionGrid::GetCellIndex(const OstVector_cl& p) {
  return GetColumn(p.x) + GetRow(p.y) * kWidth;
}

void ECollisionGrid::GetCellRange(const ECollisionObject& object, int& firstColumn, int& firstRow,
                                  int& lastColumn, int& lastRow) {
  GetCellRange(object.GetBoundsMin(), object.GetBoundsMax(), firstColumn, firstRow, lastColumn,
               lastRow);
}

void ECollisionGrid::GetCellRange(const OstVector_cl& min, const OstVector_cl& max,
                                  int& firstColumn, int& firstRow, int& lastColumn, int& lastRow) {
  firstColumn = GetColumn(min.x);
  firstRow = GetRow(min.y);
  lastColumn = GetColumn(max.x);
  lastRow = GetRow(max.y);
}

const ECollisionGrid::CellList& ECollisionGrid::GetCell(int column, int row) const {
  column = std::clamp(column, 0, kWidth - 1);
  row = std::clamp(row, 0, kHeight - 1);
  return CellAt(column + row * kWidth);
}

uint32_t ECollisionGrid::NextStamp() {
  uint32_t stamp = ++collision_grid_detail::g_lastQueryStamp;
  if (stamp == 0) {
    // Wrapped around: old stamps could now equal new ones.
    ClearObjectStamps();
    stamp = collision_grid_detail::g_lastQueryStamp = 1;
  }
  m_queryStamp = stamp;
  return stamp;
}

void ECollisionGrid::ClearObjectStamps() {
  for (const std::unique_ptr<CellList[]>& row : m_rows) {
    if (!row) continue;
    for (int column = 0; column < kWidth; ++column) {
      for (ECollisionObject* object : row[static_cast<size_t>(column)]) object->SetQueryStamp(0);
    }
  }
}

// --- Entering and leaving ---

void ECollisionGrid::AppendToCell(CellList& cell, ECollisionObject* object) {
  if (cell.size() == cell.capacity()) cell.reserve(1 + cell.size() + cell.size() / 2);
  cell.push_back(object);
}

void ECollisionGrid::Add(ECollisionObject* object) {
  if (object == nullptr) return;
  int c0, r0, c1, r1;
  GetCellRange(*object, c0, r0, c1, r1);
  for (int row = r0; row <= r1; ++row) {
    for (int column = c0; column <= c1; ++column) {
      AppendToCell(CellForWriting(column + row * kWidth), object);
    }
  }
}

bool ECollisionGrid::OutlineCoversCell(const ERouterPolygon& outline, int column, int row) {
  // The cell as the lookup fills it: truncation toward zero moves the cells
  // left of and below the origin by up to one unit, so the cell is taken one
  // unit larger on every side. An extra entry costs a test; a missing one
  // would hide the area from the queries.
  constexpr double kSlack = 1.0;
  const double x0 = static_cast<double>(column * kCellSide - kOffset) - kSlack;
  const double y0 = static_cast<double>(row * kCellSide - kOffset) - kSlack;
  const double x1 = x0 + kCellSide + 2.0 * kSlack;
  const double y1 = y0 + kCellSide + 2.0 * kSlack;
  // A cell wholly inside the outline: its first corner is inside.
  if (outline.IsInside(OstVector_cl(static_cast<float>(x0), static_cast<float>(y0), 0.0f))) {
    return true;
  }
  // An outline wholly inside the cell crosses none of its edges: one of its
  // points lies in the cell. The cell is the one the queries find for the
  // point, so border cells take what lies beyond the map too.
  for (int i = 0; i < outline.GetNumPoints(); ++i) {
    const OstVector_cl& p = outline.GetPoint(i);
    if (GetColumn(p.x) == column && GetRow(p.y) == row) return true;
  }
  return outline.CrossesSegment(x0, y0, x1, y0) || outline.CrossesSegment(x1, y0, x1, y1) ||
         outline.CrossesSegment(x1, y1, x0, y1) || outline.CrossesSegment(x0, y1, x0, y0);
}

void ECollisionGrid::AddByOutline(ECollisionObject* object) {
  if (object == nullptr) return;
  int c0, r0, c1, r1;
  GetCellRange(*object, c0, r0, c1, r1);
  const ERouterPolygon& outline = object->GetOutline();
  for (int row = r0; row <= r1; ++row) {
    for (int column = c0; column <= c1; ++column) {
      if (OutlineCoversCell(outline, column, row)) {
        AppendToCell(CellForWriting(column + row * kWidth), object);
      }
    }
  }
}

void ECollisionGrid::Remove(ECollisionObject* object) {
  if (object == nullptr) return;
  int c0, r0, c1, r1;
  GetCellRange(*object, c0, r0, c1, r1);
  for (int row = r0; row <= r1; ++row) {
    for (int column = c0; column <= c1; ++column) {
      if (CellAt(column + row * kWidth).empty()) continue;
      CellList& cell = CellForWriting(column + row * kWidth);
      auto it = std::find(cell.begin(), cell.end(), object);
      if (it != cell.end()) cell.erase(it);
    }
  }
}

void ECollisionGrid::ClearCells() {
  for (std::unique_ptr<CellList[]>& row : m_rows) row.reset();
}

// --- Queries ---

bool ECollisionGrid::HasCollision(const EActor* actor, const ECollisionObject& object,
                                  uint32_t filter, bool useColumn, int column) {
  const ECollisionBox* box = AsBox(object);
  if (box == nullptr) return false;
  const ObstacleQuery query = MakeQuery(actor, filter, useColumn, column);
  const auto stamp = static_cast<int32_t>(NextStamp());
  int c0, r0, c1, r1;
  GetCellRange(*box, c0, r0, c1, r1);
  for (int row = r0; row <= r1; ++row) {
    for (int col = c0; col <= c1; ++col) {
      for (ECollisionObject* candidate : CellAt(col + row * kWidth)) {
        if (candidate->GetQueryStamp() == stamp) continue;
        candidate->SetQueryStamp(stamp);
        if (IsObstacle(*candidate, query) && box->Intersects(*candidate)) return true;
      }
    }
  }
  return false;
}

bool ECollisionGrid::FindCollisions(const EActor* actor, const ECollisionObject& object,
                                    ECollisionObjectSet& result, uint32_t filter) {
  const ECollisionBox* queried = AsBox(object);
  if (queried == nullptr) return false;
  ECollisionBox& box = GetScratchBox();
  if (queried != &box) box = *queried;
  ObstacleQuery query = MakeQuery(actor, filter, false, 0);
  query.skipJumpPads = ObstacleRules::IsJumpingPerson(actor);
  const auto stamp = static_cast<int32_t>(NextStamp());
  bool grew = false;
  int c0, r0, c1, r1;
  GetCellRange(box, c0, r0, c1, r1);
  for (int row = r0; row <= r1; ++row) {
    for (int col = c0; col <= c1; ++col) {
      for (ECollisionObject* candidate : CellAt(col + row * kWidth)) {
        if (candidate->GetQueryStamp() == stamp) continue;
        candidate->SetQueryStamp(stamp);
        if (IsObstacle(*candidate, query) && box.Intersects(*candidate)) {
          grew |= result.insert(candidate).second;
        }
      }
    }
  }
  return grew;
}

void ECollisionGrid::GetObjectsInBox(const OstVector_cl& min, const OstVector_cl& max,
                                     uint32_t filter, std::vector<ECollisionObject*>& out) {
  const auto stamp = static_cast<int32_t>(NextStamp());
  int c0, r0, c1, r1;
  GetCellRange(min, max, c0, r0, c1, r1);
  for (int row = r0; row <= r1; ++row) {
    for (int col = c0; col <= c1; ++col) {
      for (ECollisionObject* object : CellAt(col + row * kWidth)) {
        if (object->GetQueryStamp() == stamp) continue;
        object->SetQueryStamp(stamp);
        const int type = object->GetType();
        if ((filter & OF_STATIC_ONLY) != 0 && type != ECollisionObject::kTypeStatic) continue;
        if ((filter & OF_IGNORE_MOVING) != 0 && type == ECollisionObject::kTypeMoving) continue;
        const EActor* owner = object->GetOwner();
        if ((filter & OF_FLYING_HELIS_ONLY) != 0) {
          if (!ObstacleRules::IsFlyingHelicopter(owner)) continue;
        } else if (collision_grid_detail::SkippedByOwnerBits(owner, filter)) {
          continue;
        }
        out.push_back(object);
      }
    }
  }
}

float ECollisionGrid::GetSpeedForColumn(int column, const OstVector_cl& p) const {
  float speed = 1.0f;
  for (const ECollisionObject* object : CellAt(GetCellIndex(p))) {
    if (!object->IsPointInside(p)) continue;
    speed = std::min(speed, collision_grid_detail::FactorOf(*object, column));
  }
  return speed;
}

float ECollisionGrid::GetSpeed(const EActor* actor, const OstVector_cl& p) const {
  // Swimmers cross water at half speed whatever the water's factors say.
  constexpr float kSwimmingSpeed = 0.5f;
  const bool swims = ObstacleRules::CanSwim(actor);
  const int column = collision_grid_detail::MoverColumn(actor);
  float speed = 1.0f;
  for (const ECollisionObject* object : CellAt(GetCellIndex(p))) {
    if (!object->IsPointInside(p)) continue;
    if (swims && ObstacleRules::IsWaterArea(object->GetOwner())) {
      speed = std::min(speed, kSwimmingSpeed);
    } else {
      speed = std::min(speed, collision_grid_detail::FactorOf(*object, column));
    }
  }
  return speed;
}

// --- The program-wide scratch box ---

ECollisionBox& ECollisionGrid::GetScratchBox() {
  // Never destroyed: environments cleared while the program exits (the
  // route finder's singleton among them) still reset it.
  static ECollisionBox* const scratch = new ECollisionBox();
  return *scratch;
}

void ECollisionGrid::ResetScratchBox() {
  GetScratchBox() = ECollisionBox();
}
