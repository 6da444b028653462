// The local manoeuvre search: construction from a request, the item makers
// with their costs, Compute with its limits and time slicing, the path
// assembly, debug drawing and the route finder's registration.
#include "local/ERouterLocalSearch.h"

#include "actions/base/ActionVars.h"
#include "baselib/console/BLCommand.h"
#include "baselib/system/BLTimerManager.h"
#include "baselib/system/ProfilingIds.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVars.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/EPerson.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/system/OstMessage.h"
#include "ostra71/system/OstProfiling.h"
#include "router/environment/ERouterEnvironment.h"
#include "router/local/LocalSearchRegistration.h"
#include "router/service/ERouteFinder.h"
#include "service/ERouterVars.h"
#include "world/actors/ActorType.h"
#include "world/geometry/GeometryHelpers.h"
#include "world/scene/EScene.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The growth of the search box: this share of the margin on each axis.
constexpr float kMarginShare = 0.95f;
// The constructor widens each extent of the search box by 95% of this: 2.85 for a person, 7.6 for
// any other actor. The margin drops to 0 when the fully widened box is not free at the start.
constexpr float kPersonMargin = 3.0f;
constexpr float kOtherMargin = 8.0f;
constexpr float kVehicleSegment = 400.0f;
constexpr float kOtherSegment = 100.0f;
// Shunting and direct items weigh their estimate by this.
constexpr float kAlternativeWeight = 4.0f;
// The mover classes of boats and ships.
constexpr int kBoatClass = 5;
constexpr int kShipClass = 6;

// 0 means not registered yet. The first Compute takes an id, and all later searches share it.
int g_computeProfilingId = 0;

// The console command pq: kept for scripts that call it; it does nothing.
bool LocalSearchQueueCommand(const BLString& args) {
  (void)args;
  return true;
}
BLCommand g_localSearchQueueCommand("pq", LocalSearchQueueCommand);

// The rotation of a heading about z (its first column points along it).
OstMatrix3x3_cl LocalHeadingRotation(float heading) {
  // A heading of pi/2 gives c = 0 and s = 1, so the first column is (0, 1, 0), along the y axis.
  const float c = std::cos(heading);
  const float s = std::sin(heading);
  return OstMatrix3x3_cl(c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f);
}

// Height is left out, so a slope costs as much as level ground of the same plan length.
float LocalPlanDistance(const OstVector_cl& a, const OstVector_cl& b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}

// A class outside the table gives 0, which the callers read as impassable: an obstacle goes on
// blocking and an area does not count as water.
float SpeedFactorOf(const ECollisionObject& object, int terrainClass) {
  if (terrainClass < 0 || terrainClass >= ECollisionObject::kNumSpeedFactors) return 0.0f;
  return object.GetSpeedFactors()[terrainClass];
}

// Obstacles whose owner is an arrested person never block a search.
bool OwnedByArrestedPerson(const ECollisionObject& object) {
  const EActor* owner = object.GetOwner();
  if (owner == nullptr || owner->GetType() != ACTOR_PERSON) return false;
  const auto* person = dynamic_cast<const EPerson*>(owner);
  return person != nullptr && person->IsArrested();
}

// Bounds that only touch count as overlapping, so a query box of no size still finds what it lies
// in. Height is not compared.
bool PlanBoundsOverlap(const ECollisionObject& object, const OstVector_cl& min,
                       const OstVector_cl& max) {
  const OstVector_cl& low = object.GetBoundsMin();
  const OstVector_cl& high = object.GetBoundsMax();
  return low.x <= max.x && high.x >= min.x && low.y <= max.y && high.y >= min.y;
}

}  // namespace

// --- Construction ---

ERouterLocalSearch::ERouterLocalSearch() : ERouterSearch(kLocal) {}

// Every early return comes before the start node is made, so such a search has a final state and
// an empty graph, and Compute returns at once for it.
ERouterLocalSearch::ERouterLocalSearch(EGenericObject* actor, const ERouteStart& start,
                                       const ETarget* target, uint32_t flags)
    : ERouterSearch(kLocal, actor, start, target, flags) {
  if (m_actor == nullptr || m_target == nullptr) {
    m_state = ROUTE_FAILED;
    return;
  }
  // The start's own distance is the mark to beat: ProcessItem notes a best move for being nearer
  // only when it gains more than kCloseEnough on it.
  m_bestDistance = m_target->GetDistance(start.position);
  if (m_bestDistance < kCloseEnough || m_target->IsReached(m_actor, start)) {
    m_state = ROUTE_SUCCESS;
    return;
  }
  m_startState.position = start.position;
  m_startState.heading = MatrixToHeading(start.rotation);
  m_startState.speed = start.speed;
  m_startState.direction = kSearchStill;

  ERouterEnvironment& environment = GetEnvironment();
  const auto* actorBox =
      dynamic_cast<const ECollisionBox*>(environment.GetCollisionObject(m_actor));
  // The cast also gives null when the actor has no collision object at all. Without a box there is
  // nothing to move along a manoeuvre, so the search fails here.
  if (actorBox == nullptr) {
    m_state = ROUTE_FAILED;
    return;
  }

  m_person = m_actor->GetType() == ACTOR_PERSON;
  m_vehicleLike = !m_person;
  m_mayCurve = !m_person || tx_rf_personusecurve.m_boolValue;
  m_planAlternatives = !m_person && (m_flags & kFlagNoAlternatives) == 0;
  m_stopToReverse = !m_person;
  // The test is on ACTOR_VEHICLE, not on m_person: an actor that is neither person nor vehicle is
  // vehicle-like above, yet takes the same step length as a person.
  if (m_actor->GetType() != ACTOR_VEHICLE) {
    m_stepLength = tx_rf_bop.m_floatValue;
  } else if (EObjectVehicleServices::Get()->GetVehicleType(m_actor) == VT_FIREFIGHTERS_FLB) {
    m_stepLength = tx_rf_bos.m_floatValue;
  } else {
    m_stepLength = tx_rf_bov.m_floatValue;
  }

  // The search works on its own copy, so growing and moving it leaves the actor's box in the
  // environment as it is.
  mCollisionBox = *actorBox;
  // Read before the box is grown: both the test size and the final size are worked out from these
  // extents, not from each other.
  const OstVector_cl bare = mCollisionBox.GetBox().GetExtents();
  m_margin = m_person ? kPersonMargin : kOtherMargin;
  mCollisionBox.SetTransform(start.position, start.rotation, false);

  // The box grown by the whole margin must be free at the start; where it
  // is not, the search keeps the bare box (the test cannot change when
  // repeated, so it runs once).
  const float reach = m_actor->GetRadius2D() + m_margin;
  const OstVector_cl low(start.position.x - reach, start.position.y - reach, start.position.z);
  const OstVector_cl high(start.position.x + reach, start.position.y + reach, start.position.z);
  std::vector<ECollisionObject*> near;
  CollectObstacles(low, high, near);
  // The test uses the whole margin, while the box kept afterwards has only 95% of it. A start that
  // passes therefore keeps a little slack, 0.15 per extent for a person, and the first step does
  // not begin in contact.
  mCollisionBox.SetExtents(OstVector_cl(bare.x + m_margin, bare.y + m_margin, bare.z + m_margin),
                           false);
  for (const ECollisionObject* obstacle : near) {
    if (obstacle->GetOwner() == m_actor || OwnedByArrestedPerson(*obstacle)) continue;
    // An obstacle with a positive factor for the actor's terrain class can be driven or walked on,
    // so it does not cost the margin.
    if (SpeedFactorOf(*obstacle, m_terrainClass) > 0.0f) continue;
    if (mCollisionBox.Intersects(*obstacle)) {
      m_margin = 0.0f;
      break;
    }
  }

  const OstVector_cl grown(bare.x + kMarginShare * m_margin, bare.y + kMarginShare * m_margin,
                           bare.z + kMarginShare * m_margin);
  mCollisionBox.SetExtents(grown, false);
  mCollisionBox.SetTransform(start.position, start.rotation, true);
  // The plan half-diagonal, then the diagonal with twice the z extent. Extents of 30, 40 and 60
  // give 50 and sqrt(900 + 1600 + 14400) = 130.
  m_boxRadius = std::sqrt(grown.x * grown.x + grown.y * grown.y);
  m_boxHeightRadius = std::sqrt(grown.x * grown.x + grown.y * grown.y + 4.0f * grown.z * grown.z);
  // Detour nodes stand off a corner by the half-diagonal, so that the box can turn there, while
  // the merge distance goes by the shorter extent. With extents of 30 and 40 and a factor of 1,
  // they are 55 and 31.
  m_cornerOffset = m_boxRadius * tx_rf_adf.m_floatValue + 5.0f;
  m_mergeDistance = std::min(grown.x, grown.y) * tx_rf_adf.m_floatValue + 1.0f;

  if (m_terrainClass == kBoatClass || m_terrainClass == kShipClass) {
    if (!FindWaterArea()) {
      m_state = ROUTE_FAILED;
      return;
    }
  }

  // This has to come last: AddTargetNodes plans the first moves at once, from m_startState and
  // with the settings made above. A target without points queues nothing, and the first Compute
  // then ends as failed.
  m_startNode = CreateNode(start.position);
  AddTargetNodes(m_startNode, true);
}

// Boats take the last area at their position that carries boats, else the
// first that carries ships; ships the last that carries ships.
bool ERouterLocalSearch::FindWaterArea() {
  const OstVector_cl& at = m_startState.position;
  std::vector<ECollisionObject*> areas;
  GetEnvironment().GetAreaGrid().GetObjectsInBox(at, at, 0, areas);
  ECollisionObject* lastBoat = nullptr;
  ECollisionObject* firstShip = nullptr;
  ECollisionObject* lastShip = nullptr;
  for (ECollisionObject* area : areas) {
    if (area->GetType() != ECollisionObject::kTypeVirtual) continue;
    const OstVector_cl& low = area->GetBoundsMin();
    const OstVector_cl& high = area->GetBoundsMax();
    // Tested against the area's bounds, edges included, not against its outline.
    if (at.x < low.x || at.x > high.x || at.y < low.y || at.y > high.y) continue;
    if (SpeedFactorOf(*area, kBoatClass) > 0.0f) lastBoat = area;
    if (SpeedFactorOf(*area, kShipClass) > 0.0f) {
      if (firstShip == nullptr) firstShip = area;
      lastShip = area;
    }
  }
  // Say the grid answers A (ships only), B (boats only) and C (ships only), in this order. A boat
  // gets B and a ship gets C; without B the boat gets A.
  if (m_terrainClass == kBoatClass) {
    m_waterArea = lastBoat != nullptr ? lastBoat : firstShip;
  } else {
    m_waterArea = lastShip;
  }
  // The id is kept beside the pointer because ResolveWaterArea looks the area up again from it at
  // each Compute.
  m_waterAreaId = m_waterArea != nullptr ? m_waterArea->GetId() : -1;
  return m_waterArea != nullptr;
}

// The area may disappear between two slices, so the pointer is never carried over from the last
// one. When the id is no longer in the map the pointer stays null, and IsInWater then accepts
// every position.
void ERouterLocalSearch::ResolveWaterArea() {
  m_waterArea = nullptr;
  if (m_waterAreaId <= 0) return;
  const ERouterIdMap& ids = GetEnvironment().GetIdMap();
  const auto found = ids.find(m_waterAreaId);
  if (found != ids.end()) m_waterArea = found->second;
}

ERouterLocalSearch::~ERouterLocalSearch() {
  // Needed for a search dropped while still computing: the nodes are plain pointers that only
  // ReleaseNodes deletes.
  ReleaseNodes();
  m_moves.clear();
  m_parents.clear();
  m_detourHistory.clear();
}

ERouterSearchFactory ERouterLocalSearch::Factory() {
  ERouterSearchFactory factory;
  factory.makeEmpty = [] { return new ERouterLocalSearch(); };
  // The final heading is not used here: arrival headings come from the target's own points, in
  // AddTargetNodes.
  factory.makeRequest = [](EGenericObject* actor, const ERouteStart& start, const ETarget* target,
                           uint32_t flags, float finalHeading) {
    (void)finalHeading;
    return new ERouterLocalSearch(actor, start, target, flags);
  };
  return factory;
}

void RouterLocalSearch::Register() {
  // RegisterSearch hands back the factory it replaces, so the only way to learn of an earlier one
  // is to install this one first and then put the other back. A second call thus changes nothing.
  ERouterSearchFactory previous =
      ERouteFinder::RegisterSearch(ERouterSearch::kLocal, ERouterLocalSearch::Factory());
  // A factory installed before (a test's stand-in) keeps its place.
  if (previous.IsSet()) ERouteFinder::RegisterSearch(ERouterSearch::kLocal, std::move(previous));
}

ERouterEnvironment& ERouterLocalSearch::GetEnvironment() const {
  return TRX::Router()->GetEnvironment();
}

void ERouterLocalSearch::CollectObstacles(const OstVector_cl& min, const OstVector_cl& max,
                                          std::vector<ECollisionObject*>& out) const {
  out.clear();
  // The grid's answer is narrowed to objects whose plan bounds meet the box. Height is not tested
  // here, so callers must expect objects above or below the actor.
  GetEnvironment().GetObstacleGrid().GetObjectsInBox(min, max, m_flags, out);
  out.erase(std::remove_if(out.begin(), out.end(),
                           [&](const ECollisionObject* object) {
                             return !PlanBoundsOverlap(*object, min, max);
                           }),
            out.end());
}

// --- Nodes ---

SearchNode* ERouterLocalSearch::CreateNode(const OstVector_cl& position) {
  // m_nodes owns the node until ReleaseNodes; the pointers in items, links and the corner map are
  // borrowed. The hint makes inserting cheap while ids rise, and a wrong hint would cost only
  // time.
  auto* node = new SearchNode(position);
  m_nodes.emplace_hint(m_nodes.end(), node->id, node);
  return node;
}

SearchNode* ERouterLocalSearch::CreateNode(const OstVector_cl& position, float heading) {
  SearchNode* node = CreateNode(position);
  node->heading = heading;
  // The flag is needed because a heading of 0 is a valid direction and cannot stand for none.
  node->hasHeading = true;
  return node;
}

SearchNode* ERouterLocalSearch::CreatePassageNode(const OstVector_cl& position,
                                                  const EActor* container, int code) {
  SearchNode* node = CreateNode(position);
  // For a passage node this field carries the passage code, not the index of an outline corner.
  node->corner = code;
  node->containerId = container != nullptr ? container->GetID() : -1;
  return node;
}

SearchNode* ERouterLocalSearch::CreateCornerNode(const OstVector_cl& position,
                                                 const ECollisionObject* obstacle, bool sense,
                                                 int corner, int depth) {
  SearchNode* node = CreateNode(position);
  // No obstacle is 0 here and in GetObstacle, unlike the -1 used in detour records and for
  // containerId.
  node->obstacleId = obstacle != nullptr ? obstacle->GetId() : 0;
  node->sense = sense;
  node->corner = corner;
  // The depth counts the corners already walked round one obstacle. AvoidObstacle stops at n - 1,
  // so round a four-cornered outline its nodes have depths 0 to 3.
  node->depth = depth;
  return node;
}

SearchNode* ERouterLocalSearch::FindNode(int id) const {
  const auto found = m_nodes.find(id);
  return found != m_nodes.end() ? found->second : nullptr;
}

// Looked up by id each time, so a node may outlive its obstacle: the answer is then null, and
// callers have to check it.
ECollisionObject* ERouterLocalSearch::GetObstacle(const SearchNode& node) const {
  if (node.obstacleId == 0) return nullptr;
  const ERouterIdMap& ids = GetEnvironment().GetIdMap();
  const auto found = ids.find(node.obstacleId);
  return found != ids.end() ? found->second : nullptr;
}

EActor* ERouterLocalSearch::GetContainer(const SearchNode& node) const {
  if (node.containerId < 0) return nullptr;
  const EScene* scene = EScene::GetInstance();
  return scene != nullptr ? scene->GetActor(node.containerId) : nullptr;
}

// The open items and the corner map point to nodes, so they are emptied before the nodes are
// deleted. Moves and parents stay, since the path is built from them. DebugDraw relies on
// m_startNode being null afterwards.
void ERouterLocalSearch::ReleaseNodes() {
  m_open.Clear();
  m_cornerNodes.clear();
  m_reached.clear();
  for (auto& entry : m_nodes) delete entry.second;
  m_nodes.clear();
  m_startNode = nullptr;
}

// --- Items and moves ---

float ERouterLocalSearch::EstimateOf(const SearchItem& item) const {
  const float distance = m_target != nullptr && item.mTarget != nullptr
                             ? m_target->GetDistance(item.mTarget->position)
                             : ETarget::kFarAway;
  // The cost so far plus the weighted distance still to go from the item's target node. Cost 300,
  // distance 200 and a factor of 1 give 500, or 2000 for a direct or shunting item. Only the
  // estimate is weighted: the cost handed on to later moves stays 300.
  const float estimate = item.cost + tx_rf_tef.m_floatValue * distance;
  if (item.kind == SearchItem::kDirect || item.kind == SearchItem::kShunting) {
    return estimate * kAlternativeWeight;
  }
  return estimate;
}

namespace {

// The cost of starting the item: a change of direction from the state.
float LocalChangeCost(const SearchState& start, uint8_t direction) {
  return direction != start.direction ? tx_rf_changepenalty.m_floatValue : 0.0f;
}

float LocalReverseFactor(bool reverse) {
  return reverse ? tx_rf_backfactor.m_floatValue : 1.0f;
}

// Cost and estimate are left to the caller, which must set the cost first because EstimateOf reads
// it.
SearchItem LocalItem(int kind, const SearchState& start, int parentMove, SearchNode* from,
                     SearchNode* to, int depth, float startCost, uint8_t direction) {
  SearchItem item;
  item.kind = kind;
  item.start = start;
  item.parentMove = parentMove;
  item.mStart = from;
  item.mTarget = to;
  item.depth = depth;
  item.startCost = startCost;
  item.direction = direction;
  return item;
}

}  // namespace

void ERouterLocalSearch::AddStraightItem(const SearchState& start, int parentMove, SearchNode* from,
                                         SearchNode* to, int depth, float startCost,
                                         uint8_t direction) {
  const bool direct = (direction & kSearchDirect) != 0;
  // The direct mark travels as a bit in the direction. It must go before the costs are worked out,
  // or a direct forward move would compare as not forward and pay the reverse factor.
  direction = static_cast<uint8_t>(direction & ~kSearchDirect);
  SearchItem item = LocalItem(direct ? SearchItem::kDirect : SearchItem::kStraight, start,
                              parentMove, from, to, depth, startCost, direction);
  // For example, with a penalty of 30 and a reverse factor of 2, reversing over 50 after a forward
  // move that brought the cost to 100 gives 100 + 30 + 50 * 2 = 230.
  item.cost = startCost + LocalChangeCost(start, direction) +
              LocalPlanDistance(from->position, to->position) *
                  LocalReverseFactor(direction != kSearchForward);
  item.estimate = EstimateOf(item);
  m_open.Push(item);
}

void ERouterLocalSearch::AddCurveItem(const SearchState& start, int parentMove, SearchNode* from,
                                      SearchNode* to, int depth, float startCost, uint8_t direction,
                                      const EBezierCurve& curve) {
  SearchItem item =
      LocalItem(SearchItem::kCurve, start, parentMove, from, to, depth, startCost, direction);
  item.curve1 = curve;
  // The length driven along the curve counts, not the distance between the nodes, so a wide bend
  // costs more than a straight move to the same node.
  item.cost = startCost + LocalChangeCost(start, direction) +
              curve.GetTotalLength() * LocalReverseFactor(direction != kSearchForward);
  item.estimate = EstimateOf(item);
  m_open.Push(item);
}

void ERouterLocalSearch::AddShuntingItem(const SearchState& start, int parentMove, SearchNode* from,
                                         SearchNode* to, int depth, float startCost,
                                         uint8_t direction, const EBezierCurve& first,
                                         const EBezierCurve& second) {
  SearchItem item =
      LocalItem(SearchItem::kShunting, start, parentMove, from, to, depth, startCost, direction);
  item.curve1 = first;
  item.curve2 = second;
  // The second curve runs the opposite way to the first, so exactly one of the two pays the
  // reverse factor, and the change between them always costs one penalty. With a penalty of 30, a
  // factor of 2 and no start cost, a state driving forward that reverses over 50 and then goes
  // forward over 80 pays 30 + 100 + 30 + 80 = 240.
  const bool firstForward = direction == kSearchForward;
  item.cost = startCost + LocalChangeCost(start, direction) +
              first.GetTotalLength() * LocalReverseFactor(!firstForward) +
              tx_rf_changepenalty.m_floatValue +
              second.GetTotalLength() * LocalReverseFactor(firstForward);
  item.estimate = EstimateOf(item);
  m_open.Push(item);
}

int ERouterLocalSearch::AddMove(const SearchMove& move, int parentMove) {
  // Ids start at 1, which leaves 0 to mean a failed move, no best move or no parent. They follow
  // from the map's size, so removing single moves would make a later one overwrite an existing id.
  const int id = static_cast<int>(m_moves.size()) + 1;
  m_moves[id] = move;
  m_parents[id] = parentMove;
  return id;
}

// --- Compute ---

bool ERouterLocalSearch::IsReachedAt(const SearchState& state) const {
  if (m_target == nullptr) return false;
  ERoutePlacement placement;
  placement.position = state.position;
  placement.rotation = LocalHeadingRotation(state.heading);
  placement.speed = state.speed;
  return m_target->IsReached(m_actor, placement);
}

// Tries one item and, when it works, plans onwards from where it ended. True means only that the
// target is reached and the loop in Compute can stop; a failed move and a good one that falls
// short both answer false.
bool ERouterLocalSearch::ProcessItem(const SearchItem& item) {
  SearchState end;
  int move = 0;
  switch (item.kind) {
    case SearchItem::kStraight:
      move = TryStraightMove(item, end, false);
      break;
    case SearchItem::kCurve:
      move = TryCurveMove(item, end);
      break;
    case SearchItem::kShunting:
      move = TryShuntingMove(item, end);
      break;
    case SearchItem::kDirect:
      move = TryStraightMove(item, end, true);
      break;
    default:
      break;
  }
  if (move == 0) return false;

  // From here on, queued items to a node with this key are skipped and LinkDetour refuses it. A
  // direct item leaves no mark, so the ordinary moves to the same node still get their turn.
  if (item.kind != SearchItem::kDirect) m_reached.insert(item.mTarget->GetKey());
  const float distance = m_target->GetDistance(end.position);
  // The gain has to exceed kCloseEnough. Were that 5, a best of 500 would give way to 494 but not
  // to 495.
  if (distance + kCloseEnough < m_bestDistance) {
    m_bestDistance = distance;
    m_bestMove = move;
    m_bestDepth = item.depth;
  }
  // Arrival overrides the distance comparison: this move becomes the best even if an earlier one
  // ended nearer without counting as reached.
  if (IsReachedAt(end)) {
    m_state = ROUTE_SUCCESS;
    m_bestMove = move;
    m_bestDepth = item.depth;
    return true;
  }
  // Planning may change the destination's links (detours): the links are
  // walked as they were.
  SearchNode* from = item.mTarget;
  const std::vector<int> links = from->GetLinks();
  for (int link : links) {
    SearchNode* to = FindNode(link);
    if (to == nullptr) continue;
    // The finished move becomes the parent, its end the new start state and its full cost the new
    // start cost, so costs add up along a chain.
    PlanMoves(from, to, end, move, item.depth, item.cost, item.kind == SearchItem::kDirect);
  }
  return false;
}

// Works through the open list for about the given time and carries on from there at the next call.
// The time is looked at only after an item has been processed, so even a budget of 0 gets one done
// if there is one.
void ERouterLocalSearch::Compute(double seconds) {
  if (m_state != ROUTE_COMPUTING) return;
  if (g_computeProfilingId == 0) {
    g_computeProfilingId = BLNextProfilingId();
    Ostra::Profiling.AddElement(g_computeProfilingId, "ERouterLocalSearch::Compute", 1);
  }
  OstProfilingScope profiling(g_computeProfilingId);

  const int ticksPerSecond = tx_tickspersecond.m_intValue;
  // 20 ticks per second give 2.5 and 25 give 2. A setting of zero or less counts as 20, which also
  // avoids dividing by zero. Set at each call, so a search made by the empty constructor has it
  // too.
  m_stepTimeFactor = 50.0f / static_cast<float>(ticksPerSecond > 0 ? ticksPerSecond : 20);
  m_segmentLength =
      m_actor != nullptr && m_actor->GetType() == ACTOR_VEHICLE ? kVehicleSegment : kOtherSegment;
  ResolveWaterArea();
  const BLTimerManager* timer = BLTimerManager::GetInstance();
  const double started = timer->GetTime();
  const int maxSteps = tx_rf_mscl.m_intValue;
  const int maxOpen = tx_rf_mqsl.m_intValue;
  const int maxNodes = tx_rf_mtsl.m_intValue;
  // A search loaded without a target cannot measure anything.
  if (m_target == nullptr) m_open.Clear();

  while (!m_open.IsEmpty()) {
    if (tx_rf_step.m_boolValue) {
      // In single-step mode the call leaves with the state still computing and the item still
      // queued; it goes on once the allowance has been raised.
      if (m_stepsTaken >= m_stepAllowance) return;
      ++m_stepsTaken;
    }
    ++m_stepCount;
    // The limits are compared with the peaks and the step count, which run on over all calls, not
    // per slice.
    m_openPeak = std::max(m_openPeak, static_cast<unsigned int>(m_open.GetCount()));
    m_nodePeak = std::max(m_nodePeak, static_cast<unsigned int>(m_nodes.size()));
    // A step limit of 1000 lets 1000 items through and stops at the next. Negative list limits are
    // raised to 0 first, since converted to unsigned they would become huge and never be met.
    if (m_stepCount > maxSteps || m_openPeak > static_cast<unsigned int>(std::max(maxOpen, 0)) ||
        m_nodePeak > static_cast<unsigned int>(std::max(maxNodes, 0))) {
      m_open.Clear();
      break;
    }
    // A copy, not a reference: processing the item pushes new ones into the same list.
    const SearchItem item = m_open.Pop();
    // Several items may lead to one node; once a move has got there the rest are dropped. They
    // still count as steps.
    if (m_reached.count(item.mTarget->GetKey()) != 0) continue;
    if (ProcessItem(item)) break;
    if (timer->GetTime() - started >= seconds) break;
  }

  // An open list emptied at a limit or run dry without the target reached
  // leaves a route that stops short of it: a partial route either way, so
  // that the action plans again from where the unit gets to.
  if (m_state == ROUTE_COMPUTING && m_open.IsEmpty()) {
    m_state = m_bestMove != 0 ? ROUTE_SUCCESS_LIMITED : ROUTE_FAILED;
  }
  if (m_state == ROUTE_SUCCESS || m_state == ROUTE_SUCCESS_LIMITED) AssemblePath();
  // Only at a final state: between slices the open items still point to the nodes.
  if (m_state != ROUTE_COMPUTING) ReleaseNodes();
}

// --- Result ---

void ERouterLocalSearch::AssemblePath() {
  std::vector<int> chain;
  // The depth sizes the chain; a loaded one is bounded by the moves.
  chain.reserve(std::min(static_cast<size_t>(std::max(m_bestDepth, 1)), m_moves.size() + 1));
  // The parents lead from the last move back to the first, so the chain is gathered backwards and
  // walked in reverse below. Parents 7 to 4 to 1 give the curves 1, 4, 7.
  chain.push_back(m_bestMove);
  // A damaged record may hold a cycle: no chain is longer than the moves.
  for (;;) {
    const auto parent = m_parents.find(chain.back());
    if (parent == m_parents.end() || parent->second == 0) break;
    // With two moves that name each other as parent, the chain grows 1, 2, 1; at length 3, more
    // than the two moves, it is given up and the path left empty.
    if (chain.size() > m_moves.size()) {
      m_path.Clear();
      return;
    }
    chain.push_back(parent->second);
  }
  m_path.Clear();
  m_path.SetKind(ERouterPath::kCurves);
  // All ids are checked before the path is begun, because at() below throws on a missing one.
  for (int id : chain) {
    if (m_moves.count(id) == 0) {
      m_path.Clear();
      return;
    }
  }
  const SearchMove& oldest = m_moves.at(chain.back());
  constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;
  // Only the first move's start is added as a point; every later move begins where its parent
  // ended. Headings turn from radians to degrees here, pi/2 becoming 90.
  m_path.AddWaypoint(
      oldest.start.position,
      static_cast<float>(static_cast<double>(oldest.start.heading) * kDegreesPerRadian), 0);
  for (auto id = chain.rbegin(); id != chain.rend(); ++id) {
    const SearchMove& move = m_moves.at(*id);
    // Everything but a plain reverse is marked as forward.
    const uint8_t flags =
        move.direction == kSearchReverse ? ERouterPath::kReverse : ERouterPath::kForward;
    m_path.AddCurve(move.end.position, move.curve, flags);
  }
}

ERouteState ERouterLocalSearch::GetResult(ERouterPath& path) {
  return ERouterSearch::GetResult(path);
}

// --- Debug drawing ---

void ERouterLocalSearch::DebugDraw() {
  const OstVector_cl lift(0.0f, 0.0f, 2.0f);
  // ReleaseNodes clears the start node, so the graph shows only until the search has its result.
  if (m_startNode != nullptr) {
    std::set<int> visited{m_startNode->id};
    std::vector<const SearchNode*> pending{m_startNode};
    while (!pending.empty()) {
      const SearchNode* node = pending.back();
      pending.pop_back();
      for (int link : node->GetLinks()) {
        const SearchNode* to = FindNode(link);
        if (to == nullptr) continue;
        Ostra::Game.DrawSingleLine(node->position + lift, to->position + lift, 255, 0, 255, 1.0f);
        if (to->hasHeading) {
          const OstVector_cl along = HeadingToVector(to->heading) * 100.0f;
          Ostra::Game.DrawSingleLine(to->position, to->position + along, 0, 255, 255, 1.0f);
        }
        // Each node is followed once, though every link to it is drawn. Links may form rings, and
        // without the set the walk would not end.
        if (visited.insert(link).second) pending.push_back(to);
      }
    }
  }
  const float baseZ = m_actor != nullptr ? m_actor->GetObjectPosition().z : 0.0f;
  for (int i = 0; i < m_open.GetCount(); ++i) {
    const SearchItem& item = m_open[i];
    // Each item is drawn one unit above the one before it, so that overlapping moves can be told
    // apart; the first in the list is drawn thick.
    const float z = baseZ + 2.0f + static_cast<float>(i);
    const float width = i == 0 ? 4.0f : 1.0f;
    const auto at = [z](OstVector_cl p) {
      p.z = z;
      return p;
    };
    const auto drawCurve = [&](const EBezierCurve& curve, uint8_t r, uint8_t g, uint8_t b) {
      constexpr int kDrawSteps = 20;
      OstVector_cl previous = at(curve.GetPointAt(0.0f));
      for (int k = 1; k <= kDrawSteps; ++k) {
        const OstVector_cl next =
            at(curve.GetPointAt(static_cast<float>(k) / static_cast<float>(kDrawSteps)));
        Ostra::Game.DrawSingleLine(previous, next, r, g, b, width);
        previous = next;
      }
    };
    switch (item.kind) {
      case SearchItem::kStraight:
        Ostra::Game.DrawSingleLine(at(item.mStart->position), at(item.mTarget->position), 255, 128,
                                   128, width);
        break;
      case SearchItem::kDirect:
        Ostra::Game.DrawSingleLine(at(item.mStart->position), at(item.mTarget->position), 255, 255,
                                   128, width);
        break;
      case SearchItem::kCurve:
        drawCurve(item.curve1, 128, 255, 128);
        break;
      case SearchItem::kShunting:
        drawCurve(item.curve1, 128, 128, 255);
        drawCurve(item.curve2, 128, 128, 192);
        break;
      default:
        break;
    }
  }
  static const char* const kStateTexts[] = {"failed", "success", "success with limit", "computing"};
  // The text is picked by the state's number, so the table has to follow the order of ERouteState.
  // The clamp keeps an unexpected value from reading outside it.
  const int state = std::clamp(static_cast<int>(m_state), 0, 3);
  Ostra::Message.DrawMessage3D(m_start.position, kStateTexts[state]);
}
