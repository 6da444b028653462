// Detour nodes: the local search grows its graph only where manoeuvres
// fail. A manoeuvre that runs into an obstacle adds nodes at the corners of
// the obstacle's outline as seen from where it began (or, from a corner of
// that same obstacle, at the next corner round it), links them between the
// manoeuvre's two nodes and plans towards them; a boat whose box leaves its
// water adds nodes just inside the water's outline. The detour history and
// the reached set bound how many nodes one obstacle can contribute. The
// target nodes are made here too.
#include "local/ERouterLocalSearch.h"

#include "environment/ObstacleRules.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/ERouteRequests.h"
#include "world/actors/ActorType.h"
#include "world/actors/EActorServices.h"
#include "world/geometry/EPolygon.h"
#include "world/geometry/GeometryHelpers.h"
#include "world/grid/EGrid.h"
#include "world/scene/EScene.h"

#include <cmath>

namespace {
namespace local_detours {

// The plan cross products of the silhouette test count only beyond this.
constexpr float kSilhouetteEpsilon = 0.001f;
// Floors this far above the actor's level still count as its ground.
constexpr float kGroundReach = 50.0f;

// Corner index c of an outline of n corners, taken modulo n.
int Wrap(int c, int n) {
  const int r = c % n;
  return r < 0 ? r + n : r;
}

// The corner one step round the outline in the turning sense: sense 0
// walks up the corner indices, sense 1 down.
int NextCorner(int corner, bool sense, int n) {
  return Wrap(sense ? corner - 1 : corner + 1, n);
}

SearchCornerKey CornerKeyOf(const ECollisionObject& obstacle, int corner, bool sense) {
  return {obstacle.GetId(), corner, -1, sense};
}

}  // namespace local_detours
}  // namespace

bool ERouterLocalSearch::IsVehicle() const {
  return m_actor != nullptr && m_actor->GetType() == ACTOR_VEHICLE;
}

bool ERouterLocalSearch::AddDetourRecord(const SearchState& state, const ECollisionObject* obstacle,
                                         int corner) {
  SearchDetourRecord record;
  record.position = state.position;
  record.heading = state.heading;
  record.obstacleId = obstacle != nullptr ? obstacle->GetId() : -1;
  record.corner = corner;
  record.vehicle = IsVehicle();
  return m_detourHistory.insert(record).second;
}

OstVector_cl ERouterLocalSearch::OffsetCorner(const ECollisionObject& obstacle, int corner,
                                              float distance) const {
  const ERouterPolygon& outline = obstacle.GetOutline();
  const int n = outline.GetNumPoints();
  if (n == 0) return OstVector_cl(0.0f, 0.0f, 0.0f);
  corner = local_detours::Wrap(corner, n);
  float length = distance;
  if (length > 0.0f && corner < outline.GetNumClearances()) {
    const float clearance = outline.GetClearance(corner);
    if (clearance > 0.0f && clearance < length) length = clearance;
  }
  // The outline's vertex normal points outwards for a counter-clockwise
  // outline (every box and area outline is one); a clockwise one is turned.
  if (outline.GetArea() < 0.0f) length = -length;
  return outline.GetOffsetPoint(corner, length, false);
}

OstVector_cl ERouterLocalSearch::OnGround(const OstVector_cl& point, float referenceZ) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return point;
  const OstVector_cl probe(point.x, point.y, referenceZ + local_detours::kGroundReach);
  return OstVector_cl(point.x, point.y, scene->GetGrid().GetGroundHeight(probe));
}

bool ERouterLocalSearch::IsOutsideMap(const OstVector_cl& point, const OstVector_cl& reference) {
  const EPolygon* boundary = ESceneServices::Get()->GetBoundaryPolygon();
  if (boundary == nullptr || boundary->GetNumPoints() == 0) return false;
  return !boundary->IsPointInside(point.x, point.y) &&
         boundary->IsPointInside(reference.x, reference.y);
}

// --- Target nodes ---

void ERouterLocalSearch::AddTargetNodes(SearchNode* node, bool plan) {
  if (node == nullptr || m_target == nullptr) return;
  const int count = m_target->GetPointCount();
  const auto* objectTarget = m_target->GetKind() == ETarget::kObject
                                 ? static_cast<const EObjectTarget*>(m_target.get())
                                 : nullptr;
  const float radius = m_actor != nullptr ? m_actor->GetRadius2D() : 0.0f;
  for (int i = 0; i < count; ++i) {
    const OstVector_cl point = m_target->GetPoint(i);
    SearchNode* made = nullptr;
    if (objectTarget != nullptr) {
      const OstVector_cl approach = objectTarget->GetApproachPoint(node->position, radius);
      switch (objectTarget->GetHeadingMode(i)) {
        case 1:
          made = CreateNode(approach, VectorToHeading(point - approach));
          break;
        case 2:
          made = CreateNode(approach, VectorToHeading(approach - point));
          break;
        default:
          made = CreateNode(approach);
          break;
      }
    } else if (m_target->HasHeading(i)) {
      made = CreateNode(point, m_target->GetHeading(i));
    } else {
      made = CreateNode(point);
    }
    node->AddLink(made->id);
    if (plan) PlanMoves(node, made, m_startState, 0, 1, 0.0f, false);
  }
}

// --- Collision response ---

void ERouterLocalSearch::AddCornerDetour(const SearchItem& item, const OstVector_cl& position,
                                         const ECollisionObject* obstacle, bool sense, int corner,
                                         int depth) {
  SearchNode* node = CreateCornerNode(position, obstacle, sense, corner, depth);
  if (LinkDetour(item, node, item.mStart, item.mTarget)) {
    m_cornerNodes.emplace(local_detours::CornerKeyOf(*obstacle, corner, sense), node);
  }
}

void ERouterLocalSearch::AvoidObstacle(const SearchItem& item, ECollisionObject* obstacle) {
  using namespace local_detours;
  if ((m_flags & kFlagNoAlternatives) != 0 || obstacle == nullptr) return;
  SearchNode* F = item.mStart;
  SearchNode* T = item.mTarget;
  if (F == nullptr || T == nullptr) return;
  const SearchState& S = item.start;
  // The direct way has failed.
  F->RemoveLink(T->id);

  const ERouterPolygon& outline = obstacle->GetOutline();
  const int n = outline.GetNumPoints();
  if (n < 2) return;
  const float groundZ = S.position.z;

  if (F->obstacleId == obstacle->GetId()) {
    // F stands at a corner of this obstacle: walk on to the next corner,
    // until every corner has been walked round.
    if (F->depth >= n - 1) return;
    const int j = NextCorner(Wrap(F->corner, n), F->sense, n);
    if (!AddDetourRecord(S, obstacle, j)) return;
    const OstVector_cl P = OffsetCorner(*obstacle, j, m_cornerOffset);
    if (IsOutsideMap(P, T->position)) return;
    AddCornerDetour(item, OnGround(P, groundZ), obstacle, F->sense, j, F->depth + 1);
    return;
  }

  // The silhouette corners as seen from S: where the edges turn from facing
  // S to facing away from it (or back).
  auto facing = [&](int i) {
    const OstVector_cl& corner = outline.GetPoint(i);
    const OstVector_cl& edge = outline.GetEdge(i);
    return (corner.x - S.position.x) * edge.y - (corner.y - S.position.y) * edge.x;
  };
  float previous = facing(n - 1);
  for (int j = 0; j < n; ++j) {
    const float current = facing(j);
    const float before = previous;
    previous = current;
    const bool turnsAway = before > kSilhouetteEpsilon && current < -kSilhouetteEpsilon;
    const bool turnsBack = before < -kSilhouetteEpsilon && current > kSilhouetteEpsilon;
    if (!turnsAway && !turnsBack) continue;
    if (!AddDetourRecord(S, obstacle, j)) continue;
    const bool sense = turnsAway;
    OstVector_cl P = OffsetCorner(*obstacle, j, m_cornerOffset);
    if (IsOutsideMap(P, T->position)) continue;
    // A corner that the way from P back to S passes close by stands in the
    // way: the detour goes round that one instead.
    int corner = j;
    const float wx = S.position.x - P.x;
    const float wy = S.position.y - P.y;
    const float lengthSquared = wx * wx + wy * wy;
    for (int k = 0; k < n && lengthSquared > 0.0f; ++k) {
      if (k == j) continue;
      const OstVector_cl& c = outline.GetPoint(k);
      const float t = ((c.x - P.x) * wx + (c.y - P.y) * wy) / lengthSquared;
      if (!(t > 0.0f && t < 1.0f)) continue;
      const float dx = c.x - (P.x + wx * t);
      const float dy = c.y - (P.y + wy * t);
      if (std::sqrt(dx * dx + dy * dy) <= m_mergeDistance) {
        P = OffsetCorner(*obstacle, k, m_cornerOffset);
        corner = k;
        break;
      }
    }
    AddCornerDetour(item, OnGround(P, groundZ), obstacle, sense, corner, 0);
  }
}

bool ERouterLocalSearch::LinkDetour(const SearchItem& item, SearchNode* node, SearchNode* from,
                                    SearchNode* to) {
  using namespace local_detours;
  if (node == nullptr || from == nullptr || to == nullptr) return false;
  if (from->HasLink(node->id) || m_reached.count(node->GetKey()) != 0) return false;
  from->AddLink(node->id);

  ECollisionObject* obstacle = GetObstacle(*node);
  const bool isWater = obstacle != nullptr && obstacle == m_waterArea;
  const OstVector_cl behind = node->position - from->position;
  const int n = obstacle != nullptr ? obstacle->GetOutline().GetNumPoints() : 0;
  if (obstacle != nullptr && !isWater && n > 0 &&
      behind.Dot(to->position - from->position) < 0.0f) {
    // The corner lies behind F as seen towards T: one corner further round,
    // so that the way leads round the obstacle instead of back past it.
    const int next = NextCorner(Wrap(node->corner, n), node->sense, n);
    SearchNode* second = nullptr;
    const SearchCornerKey key = CornerKeyOf(*obstacle, next, node->sense);
    const auto found = m_cornerNodes.find(key);
    if (found != m_cornerNodes.end()) {
      second = found->second;
    } else {
      const OstVector_cl P = OffsetCorner(*obstacle, next, m_cornerOffset);
      if (IsOutsideMap(P, item.mTarget->position)) return false;
      second = CreateCornerNode(OnGround(P, item.start.position.z), obstacle, node->sense, next,
                                node->depth + 1);
      m_cornerNodes.emplace(key, second);
    }
    node->AddLink(second->id);
    AddTargetNodes(second, false);
    second->AddLink(to->id);
  } else {
    AddTargetNodes(node, false);
    node->AddLink(to->id);
  }
  PlanMoves(from, node, item.start, item.parentMove, item.depth, item.startCost, false);
  return true;
}

// --- The water test ---

bool ERouterLocalSearch::IsInWater(const SearchItem& item, ECollisionBox& box,
                                   const std::vector<ECollisionObject*>& kept) {
  using namespace local_detours;
  if (m_waterArea == nullptr) return true;
  box.UpdateOutline();
  const ERouterPolygon& outline = box.GetOutline();
  const int numCorners = outline.GetNumPoints();
  std::vector<const ECollisionObject*> noted;
  for (int i = 0; i < numCorners; ++i) {
    const OstVector_cl& corner = outline.GetPoint(i);
    for (const ECollisionObject* area : kept) {
      if (area->GetType() != ECollisionObject::kTypeVirtual) continue;
      if (!ObstacleRules::IsWaterArea(area->GetOwner())) continue;
      if (!(area->GetSpeedFactor(m_actor) > 0.0f)) continue;
      if (!area->GetOutline().IsInside(corner)) continue;
      noted.push_back(area);
      break;
    }
  }
  const int wet = static_cast<int>(noted.size());
  if (wet > numCorners - wet) return true;

  // Too far out of the water: nodes just inside the water round the corner
  // of each wet area nearest to the box. A corner whose record is already
  // in the history adds no node (the second wet box corner of the same area
  // always meets the first one's records); the step fails all the same.
  SearchNode* F = item.mStart;
  SearchNode* T = item.mTarget;
  if (F == nullptr || T == nullptr) return false;
  for (const ECollisionObject* area : noted) {
    const ERouterPolygon& water = area->GetOutline();
    const int n = water.GetNumPoints();
    const int m = water.FindNearestPoint(box.GetBox().GetPosition());
    if (n == 0 || m < 0) continue;
    for (int corner : {m, Wrap(m + 1, n), Wrap(m - 1, n)}) {
      if (!AddDetourRecord(item.start, area, corner)) continue;
      const OstVector_cl P = OffsetCorner(*area, corner, -m_cornerOffset);
      if (IsOutsideMap(P, T->position)) continue;
      AddCornerDetour(item, OnGround(P, item.start.position.z), area, F->sense, corner,
                      F->depth + 1);
    }
  }
  return false;
}
