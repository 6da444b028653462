/*
 * Sorts actors into the cells of a square grid by their bounding boxes and answers which ones are
 * near a box or point. Entering an actor stores its cell range in the actor itself, lists it in
 * the cells, updates the height and flag data of the grid nodes, and passes walkable ones on to
 * the floor grid. Removal undoes this from the stored range, not from the current bounds.
 * Collecting queries share one stamp counter that keeps an actor spanning several cells from being
 * reported twice. They are exact only to the cell and ignore height.
 */
#include "world/grid/EGrid.h"

#include "baselib/system/ProfilingIds.h"
#include "ostra71/system/OstProfiling.h"
#include "world/actors/ActorType.h"
#include "world/geometry/EPolygon.h"
#include "world/grid/EGridActor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

BLConsoleVar tx_smooth_Camfloor_dist("tx_smooth_Camfloor_dist", 1000.0f, 0, nullptr);

namespace {

constexpr int kGridSide = EGrid::kGridSize;
constexpr size_t kNodeCount = static_cast<size_t>(EGrid::kNodesPerSide) * EGrid::kNodesPerSide;

int g_queryId = 0;
int g_addResultId = 0;
int g_addId = 0;
int g_removeId = 0;

// The kinds whose actors may be cast to EGridActor. AsGridActor rests on this list for its
// static_cast, so a kind belongs here only if its class derives from EGridActor.
bool IsGridKind(ActorType type) {
  return type == ACTOR_OBJECT || type == ACTOR_LIQUID || type == ACTOR_VIRTUAL ||
         type == ACTOR_OPEN_HOUSE;
}

// Actor types serve as bits here, so one mask can ask for several kinds at once.
bool Matches(const EActor* actor, uint32_t typeMask) {
  return (actor->GetType() & typeMask) != 0;
}

}  // namespace

// Answers null for null and for the other kinds, so callers that have not checked the type must
// test the result.
EGridActor* AsGridActor(EActor* actor) {
  if (actor == nullptr || !IsGridKind(actor->GetType())) return nullptr;
  return static_cast<EGridActor*>(actor);
}

const EGridActor* AsGridActor(const EActor* actor) {
  if (actor == nullptr || !IsGridKind(actor->GetType())) return nullptr;
  return static_cast<const EGridActor*>(actor);
}

bool IsSolidActorType(const EActor* actor) {
  if (actor == nullptr) return false;
  const ActorType t = actor->GetType();
  return t == ACTOR_OBJECT || t == ACTOR_HOUSE || t == ACTOR_VEHICLE || t == ACTOR_PERSON ||
         t == ACTOR_OPEN_HOUSE;
}

// The nodes start as raw memory that ResetNodes fills at the end, while the cell lists are not
// allocated until an actor is entered.
EGrid::EGrid()
    : m_nodes(static_cast<EGridNode*>(::operator new(kNodeCount * sizeof(EGridNode)))),
      m_ambientMasks(new uint32_t[static_cast<size_t>(kGridSide) * kGridSide]()),
      m_areas(new uint8_t[static_cast<size_t>(kGridSide) * kGridSide]()),
      m_fillStack(new int32_t[static_cast<size_t>(kGridSide) * kGridSide]()) {
  // The profiling ids are shared by all grids and registered by the first one built; a nonzero
  // query id marks that as done.
  if (g_queryId == 0) {
    g_queryId = BLNextProfilingId();
    g_addResultId = BLNextProfilingId();
    g_addId = BLNextProfilingId();
    g_removeId = BLNextProfilingId();
    Ostra::Profiling.AddElement(g_queryId, "Grid test", 1);
    Ostra::Profiling.AddElement(g_addResultId, "Grid: add to result list", 1);
    Ostra::Profiling.AddElement(g_addId, "Add to grid", 1);
    Ostra::Profiling.AddElement(g_removeId, "Remove from grid", 1);
  }
  ResetNodes();
}

EGrid::~EGrid() = default;

void EGrid::Clear() {
  const size_t cells = static_cast<size_t>(kGridSide) * kGridSide;
  // Most cells of a scene are empty: only the others have nodes to free.
  // The walk goes over the array itself: a scene is cleared several times
  // on its way out, and indexing through the owner per cell cost more than
  // the check in builds without inlining.
  if (m_cells != nullptr) {
    BLList<EActor*>* const end = m_cells.get() + cells;
    for (BLList<EActor*>* cell = m_cells.get(); cell != end; ++cell) {
      if (!cell->IsEmpty()) cell->Clear();
    }
  }
  std::memset(m_ambientMasks.get(), 0, cells * sizeof(uint32_t));
  std::memset(m_areas.get(), 0, cells * sizeof(uint8_t));
  ResetNodes();
  m_fillStackTop = 0;
  m_queryStamp = 0;
}

// Fills the array by doubling: node 0 is copied to node 1, these two to the next two, then four,
// and so on, with the last copy cut to what is left. Since n is never larger than done, source and
// target do not overlap. The nodes are raw memory at first, which is why the type must be
// trivially copyable.
void EGrid::ResetNodes() {
  static_assert(std::is_trivially_copyable_v<EGridNode> && std::is_aggregate_v<EGridNode>);
  EGridNode* const nodes = m_nodes.get();
  nodes[0] = EGridNode();
  for (size_t done = 1; done < kNodeCount;) {
    const size_t n = std::min(done, kNodeCount - done);
    std::memcpy(nodes + done, nodes, n * sizeof(EGridNode));
    done += n;
  }
}

// For reading only: before the first actor is entered, a shared empty list stands in for the
// missing cells.
const BLList<EActor*>& EGrid::CellAt(size_t index) const {
  static const BLList<EActor*> kNoActors;
  return m_cells != nullptr ? m_cells[index] : kNoActors;
}

BLList<EActor*>& EGrid::CellToChange(size_t index) {
  if (m_cells == nullptr)
    m_cells.reset(new BLList<EActor*>[static_cast<size_t>(kGridSide) * kGridSide]);
  return m_cells[index];
}

void EGrid::SetTraceFunction(EGridTraceFunction trace) {
  m_trace = std::move(trace);
}

// The cast cuts toward zero, so a value up to one cell below the grid's lower edge also lands in
// cell 0. NaN fails the first comparison and answers like a far positive value.
int EGrid::ToCell(float v) {
  const float f = (v + kHalfMap) * (1.0f / kCellSize);
  // Far and non-finite values would overflow the conversion; anything
  // beyond the grid on either side answers the same.
  if (!(f < 1e6f)) return 1000000;
  if (f < -1e6f) return -1000000;
  return static_cast<int>(f);
}

EGrid::Range EGrid::BoxRange(float x0, float y0, float x1, float y1) {
  return Range{ToCell(x0), ToCell(y0), ToCell(x1), ToCell(y1)};
}

// False means the range misses the grid altogether, and r is then left as it was. Otherwise it is
// cut to valid cells: columns -3 to 5 become 0 to 5.
bool EGrid::Clamp(Range& r) {
  if (r.col0 >= kGridSide || r.row0 >= kGridSide || r.col1 < 0 || r.row1 < 0) return false;
  r.col0 = std::max(r.col0, 0);
  r.row0 = std::max(r.row0, 0);
  r.col1 = std::min(r.col1, kGridSide - 1);
  r.row1 = std::min(r.row1, kGridSide - 1);
  return true;
}

OstVector_cl EGrid::NodePoint(int col, int row) {
  return OstVector_cl(col * kCellSize - kHalfMap, row * kCellSize - kHalfMap, 0.0f);
}

// Results run from 1 to 0x7FFFFFFF and then start at 1 again, so no query ever carries the stamp
// 0.
int EGrid::NextStamp() {
  // Wraps instead of overflowing; 0 is the stamp of a freshly entered actor.
  uint32_t next = static_cast<uint32_t>(m_queryStamp) + 1u;
  if (next == 0u || next > 0x7FFFFFFFu) next = 1u;
  m_queryStamp = static_cast<int32_t>(next);
  return m_queryStamp;
}

// Decides from the terrain values and flags at the time of the call. RemoveActor does not ask
// again, because these may have changed since.
bool EGrid::WantsFloors(const EActor* actor) {
  switch (actor->GetType()) {
    case ACTOR_OBJECT: {
      // An object without a surface terrain for its burn state gets no
      // floors, whatever its flag word says.
      const EGridActor* object = AsGridActor(actor);
      const EGridTerrain* t = object->GetGridTerrain();
      if (t == nullptr) return false;
      return (object->GetObjectFlags() & kObjectFlagWalkable) != 0 || t->value > 0.0f ||
             t->truck > 0.0f || t->offroad > 0.0f || t->civilian > 0.0f || t->squad > 0.0f;
    }
    case ACTOR_VIRTUAL: {
      const EGridTerrain* t = AsGridActor(actor)->GetGridTerrain();
      return t != nullptr && (t->boat > 0.0f || t->ship > 0.0f);
    }
    case ACTOR_OPEN_HOUSE:
    case ACTOR_BRIDGEINSTALLPOINT:
      return true;
    default:
      return false;
  }
}

void EGrid::AddActor(EActor* actor) {
  if (actor == nullptr) return;
  OstProfilingScope scope(g_addId);
  // An actor listed twice would leave a dangling pointer behind its removal
  // and a liquid would raise its nodes twice: take it out first.
  const int* stored = actor->GetGridCells();
  if (stored[0] < kGridSide && stored[1] < kGridSide && stored[2] >= 0 && stored[3] >= 0) {
    RemoveActor(actor, true);
  }
  const OstBoundingBox_cl& b = actor->GetBounds();
  Range r = BoxRange(b.minX, b.minY, b.maxX, b.maxY);
  // An actor wholly outside the grid is not entered, and its stored range stays one that
  // RemoveActor and ContainsActor recognise as not entered.
  if (!Clamp(r)) return;
  int* cells = actor->GetGridCells();
  // Stored after clamping. LeaveCells walks exactly these cells, even if the actor has moved in
  // the meantime.
  cells[0] = r.col0;
  cells[1] = r.row0;
  cells[2] = r.col1;
  cells[3] = r.row1;
  EnterCells(actor, r);
  actor->SetGridQueryStamp(0);
  if (WantsFloors(actor)) m_floors.AddActor(actor);
}

void EGrid::EnterCells(EActor* actor, const Range& r) {
  const ActorType type = actor->GetType();
  const EGridActor* answers = AsGridActor(actor);
  const float topZ = actor->GetBounds().maxZ;
  for (int row = r.row0; row <= r.row1; ++row) {
    for (int col = r.col0; col <= r.col1; ++col) {
      EGridNode& node = GetNode(col, row);
      const OstVector_cl p = NodePoint(col, row);
      if (type == ACTOR_LIQUID) {
        // The continue skips the listing at the end of the loop as well: a liquid is found only in
        // cells whose node point lies inside it, not in its whole bounding range. Virtual actors
        // follow the same rule with their outline.
        if (!answers->ContainsPoint(p.x, p.y)) continue;
        // Each entry raises the node further: terrain at 100 and a surface at 120 give 130, and
        // entering the same liquid again would give 140.
        node.terrainHeight = std::max(node.terrainHeight, answers->GetOutlineTopZ()) + 10.0f;
      } else if (type == ACTOR_OBJECT) {
        // Only a strictly higher object takes over the top, so of two equally high ones the first
        // entered keeps it.
        if (topZ > node.topHeight) {
          node.topHeight = topZ;
          node.topActor = actor;
        }
      } else if (type == ACTOR_VIRTUAL) {
        const EPolygon* outline = answers->GetOutline();
        if (outline == nullptr || !outline->IsPointInside(p.x, p.y)) continue;
        if (answers->HasFootprint()) node.flags |= kNodeFootprint;
        const EGridTerrain* terrain = answers->GetGridTerrain();
        if (terrain != nullptr && terrain->virtualFloor > 0.0f) {
          float h = answers->GetHeightSetting();
          const float smooth = tx_smooth_Camfloor_dist.m_floatValue;
          const float d = outline->GetDistance(p, true);
          // Lowers the floor toward the outline's edge to avoid a step: with the default distance
          // of 1000, a height of 500 at 250 units from the edge becomes 125.
          if (d < smooth) h *= d / smooth;
          node.virtualFloorHeight = outline->GetBoundsMax().z + h;
        }
      }
      CellToChange(CellIndex(col, row)).Add(actor);
    }
  }
}

// True means the actor is no longer in the grid, or never was. False comes only without force,
// when the actor still covers the same cells; it then stays entered and need not be added again.
bool EGrid::RemoveActor(EActor* actor, bool force) {
  if (actor == nullptr) return true;
  OstProfilingScope scope(g_removeId);
  int* cells = actor->GetGridCells();
  // The stored range of an actor that is not entered lies outside the grid, for example the -1
  // values set at the end of this method.
  if (cells[0] >= kGridSide || cells[1] >= kGridSide || cells[2] < 0 || cells[3] < 0) return true;
  if (!force) {
    const OstBoundingBox_cl& b = actor->GetBounds();
    const Range now = BoxRange(b.minX, b.minY, b.maxX, b.maxY);
    // The stored range was clamped but this one is not, so an actor reaching over the grid's edge
    // compares as changed and is taken out.
    if (now.col0 == cells[0] && now.row0 == cells[1] && now.col1 == cells[2] &&
        now.row1 == cells[3]) {
      return false;
    }
  }
  LeaveCells(actor, Range{cells[0], cells[1], cells[2], cells[3]});
  // Every actor leaves the floor grid, so that no entry outlives its actor
  // whatever changed since it was entered; actors without floors have none.
  m_floors.RemoveActor(actor);
  cells[0] = cells[1] = cells[2] = cells[3] = -1;
  return true;
}

void EGrid::LeaveCells(EActor* actor, const Range& stored) {
  Range r = stored;
  if (!Clamp(r)) return;
  const ActorType type = actor->GetType();
  const EGridActor* answers = AsGridActor(actor);
  for (int row = r.row0; row <= r.row1; ++row) {
    for (int col = r.col0; col <= r.col1; ++col) {
      BLList<EActor*>& list = CellToChange(CellIndex(col, row));
      list.Remove(actor);
      EGridNode& node = GetNode(col, row);
      // Only the loss of the top actor calls for a new search. The actor has already left the
      // list, so it cannot be picked again, and the height falls back to the terrain before the
      // rest are compared.
      if (node.topActor == actor) {
        node.topHeight = node.terrainHeight;
        node.topActor = nullptr;
        for (BLList<EActor*>::Node* n = list.GetHead(); n != nullptr; n = n->GetNext()) {
          EActor* other = n->GetValue();
          if (other->GetBounds().maxZ > node.topHeight) {
            node.topHeight = other->GetBounds().maxZ;
            node.topActor = other;
          }
        }
      }
      const OstVector_cl p = NodePoint(col, row);
      if (type == ACTOR_VIRTUAL) {
        const EPolygon* outline = answers->GetOutline();
        if (outline == nullptr || !outline->IsPointInside(p.x, p.y)) continue;
        if (answers->HasFootprint()) node.flags &= static_cast<uint8_t>(~kNodeFootprint);
        const EGridTerrain* terrain = answers->GetGridTerrain();
        if (terrain != nullptr && terrain->virtualFloor > 0.0f) node.virtualFloorHeight = kNoFloor;
      } else if (type == ACTOR_LIQUID && answers->ContainsPoint(p.x, p.y)) {
        node.flags &= kNodeNeedsSample;
        SampleNode(col, row);
      }
    }
  }
}

// Stops at the first hit and uses no stamps, since meeting an actor again in another cell does no
// harm to a yes or no answer. This also keeps it const.
bool EGrid::AnyInRange(const Range& range, const EActor* except, uint32_t typeMask,
                       bool anyKind) const {
  Range r = range;
  if (!Clamp(r)) return false;
  for (int row = r.row0; row <= r.row1; ++row) {
    for (int col = r.col0; col <= r.col1; ++col) {
      const BLList<EActor*>& list = CellAt(CellIndex(col, row));
      for (BLList<EActor*>::Node* n = list.GetHead(); n != nullptr; n = n->GetNext()) {
        const EActor* a = n->GetValue();
        if (a != except && (anyKind || Matches(a, typeMask))) return true;
      }
    }
  }
  return false;
}

// Uses the current stamp, so the caller must have called NextStamp first; otherwise actors met by
// the previous query would be skipped.
void EGrid::CollectInRange(const Range& range, BLList<EActor*>& out, uint32_t typeMask) {
  Range r = range;
  if (!Clamp(r)) return;
  const int stamp = m_queryStamp;
  for (int row = r.row0; row <= r.row1; ++row) {
    for (int col = r.col0; col <= r.col1; ++col) {
      const BLList<EActor*>& list = CellAt(CellIndex(col, row));
      for (BLList<EActor*>::Node* n = list.GetHead(); n != nullptr; n = n->GetNext()) {
        EActor* a = n->GetValue();
        if (a->GetGridQueryStamp() == stamp) continue;
        // Stamped before the type test, so an actor of an unwanted kind is also looked at just
        // once per query.
        a->SetGridQueryStamp(stamp);
        if (!Matches(a, typeMask)) continue;
        OstProfilingScope add(g_addResultId);
        out.Add(a);
      }
    }
  }
}

bool EGrid::GetActorsInBox(EActor* actor, BLList<EActor*>& out, float margin, uint32_t typeMask) {
  if (actor == nullptr) return !out.IsEmpty();
  OstProfilingScope scope(g_queryId);
  // Giving the actor the new stamp in advance makes CollectInRange pass over it, so it is never
  // part of its own result.
  actor->SetGridQueryStamp(NextStamp());
  const OstBoundingBox_cl& b = actor->GetBounds();
  CollectInRange(BoxRange(b.minX - margin, b.minY - margin, b.maxX + margin, b.maxY + margin), out,
                 typeMask);
  // Results are appended to out, so the answer is also true when the list already held actors
  // before the call.
  return !out.IsEmpty();
}

// Tests the square of cells around the point, not a circle. Actors can lie farther away than r, so
// callers needing the true distance must check it.
bool EGrid::GetActorsAround(float x, float y, float, BLList<EActor*>& out, float r,
                            uint32_t typeMask) {
  OstProfilingScope scope(g_queryId);
  NextStamp();
  CollectInRange(BoxRange(x - r, y - r, x + r, y + r), out, typeMask);
  return !out.IsEmpty();
}

bool EGrid::IsAnyActorInSquare(float x, float y, float, float r, const EActor* except,
                               uint32_t typeMask) const {
  OstProfilingScope scope(g_queryId);
  // Without an actor to except every actor counts, whatever the mask.
  return AnyInRange(BoxRange(x - r, y - r, x + r, y + r), except, typeMask, except == nullptr);
}

bool EGrid::IsAnyActorNear(const EActor* actor, float margin, uint32_t typeMask) const {
  if (actor == nullptr) return false;
  OstProfilingScope scope(g_queryId);
  const OstBoundingBox_cl& b = actor->GetBounds();
  return AnyInRange(BoxRange(b.minX - margin, b.minY - margin, b.maxX + margin, b.maxY + margin),
                    actor, typeMask, false);
}

bool EGrid::IsAnyActorOfTypeInSquare(float x, float y, float, float r, uint32_t typeMask) const {
  OstProfilingScope scope(g_queryId);
  return AnyInRange(BoxRange(x - r, y - r, x + r, y + r), nullptr, typeMask, false);
}

bool EGrid::ContainsActor(const EActor* actor) const {
  if (actor == nullptr) return false;
  // The list search and GetGridCells are used through a non-const pointer here; the actor itself
  // is only read.
  EActor* entered = const_cast<EActor*>(actor);
  const int* cells = entered->GetGridCells();
  Range r{cells[0], cells[1], cells[2], cells[3]};
  if (!Clamp(r)) return false;
  for (int row = r.row0; row <= r.row1; ++row) {
    for (int col = r.col0; col <= r.col1; ++col) {
      // All cells of the range are tried, because a liquid or virtual actor may be missing from
      // some of them.
      if (CellAt(CellIndex(col, row)).Find(entered) != nullptr) return true;
    }
  }
  return false;
}
