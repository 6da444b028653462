// The helicopter search: construction from a request, the record, Compute
// with its set-up, the breadth-first loop over the edges and the detours
// round obstacle corners, the route with its climb and descent curves, and
// the route finder's registration.
#include "heli/ERouterHeliSearch.h"

#include "baselib/console/BLConsole.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/ERouteRequests.h"
#include "router/collision/ECollisionBox.h"
#include "router/environment/ECollisionGrid.h"
#include "router/environment/ERouterEnvironment.h"
#include "router/heli/HeliSearchRegistration.h"
#include "router/service/ERouteFinder.h"
#include "world/geometry/GeometryHelpers.h"
#include "world/grid/EGrid.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

int g_lastHeliNodeId = 0;

// The route's extra radius over the actor's, and the clearance's factor.
constexpr float kReachMargin = 0.5f;
constexpr float kClearanceFactor = 1.3f;
// A blocked target: the route ends this many reaches before the box.
constexpr float kBlockedStop = 1.2f;
// Share of a curve's length that its climb or descent curve replaces: of
// each curve, or of the only one when it must both climb and descend.
constexpr float kClimbShare = 0.95f;
constexpr float kSingleCurveClimbShare = 0.45f;
// The silhouette test's dead band.
constexpr float kSideEpsilon = 0.001f;

// The plan offset of p from the box, taken at the box's centre height so
// that a tilted box answers its footprint at its own height.
OstVector_cl PlanOffsetFromBox(const ECollisionBox& box, const OstVector_cl& p) {
  const EOrientedBox& shape = box.GetBox();
  OstVector_cl offset = shape.GetOutsideOffset(OstVector_cl(p.x, p.y, shape.GetPosition().z));
  offset.z = 0.0f;
  return offset;
}

void LogHeliError(const char* text) {
  BLGetConsole()->PrintLog("%s", text);
}

}  // namespace

using heli_geometry::EndPoint;
using heli_geometry::PlanDistance;
using heli_geometry::PlanUnit;
using heli_geometry::TangentLength;

// --- Nodes ---

EHeliNode::EHeliNode(const ECollisionObject* obstacleObject, int cornerIndex,
                     const OstVector_cl& nodePosition, float nodeHeading)
    : ERouterGraphNode(++g_lastHeliNodeId),
      obstacle(obstacleObject),
      corner(cornerIndex),
      position(nodePosition),
      heading(nodeHeading) {}

int EHeliNode::GetLastId() {
  return g_lastHeliNodeId;
}

void EHeliNode::ResetIdCounter() {
  g_lastHeliNodeId = 0;
}

// --- Construction and record ---

ERouterHeliSearch::ERouterHeliSearch() : ERouterSearch(kHeli) {}

ERouterHeliSearch::ERouterHeliSearch(EGenericObject* actor, const ERouteStart& start,
                                     const ETarget* target, uint32_t flags, float landingHeading)
    : ERouterSearch(kHeli, actor, start, target, flags),
      m_startPosition(start.position),
      m_startHeading(MatrixToHeading(start.rotation)),
      m_landingHeading(landingHeading),
      m_clearance(actor != nullptr ? kClearanceFactor * actor->GetRadius2D() : 0.0f),
      m_landing((flags & kFlagLand) != 0),
      m_startHeight(start.position.z - GroundHeightAt(start.position)) {}

ERouterHeliSearch::~ERouterHeliSearch() = default;

ERouterSearchFactory ERouterHeliSearch::Factory() {
  ERouterSearchFactory factory;
  factory.makeEmpty = [] { return new ERouterHeliSearch(); };
  factory.makeRequest = [](EGenericObject* actor, const ERouteStart& start, const ETarget* target,
                           uint32_t flags, float finalHeading) {
    return new ERouterHeliSearch(actor, start, target, flags, finalHeading);
  };
  return factory;
}

void RouterHeliSearch::Register() {
  ERouterSearchFactory previous =
      ERouteFinder::RegisterSearch(ERouterSearch::kHeli, ERouterHeliSearch::Factory());
  // A factory installed before (a test's stand-in) keeps its place.
  if (previous.IsSet()) ERouteFinder::RegisterSearch(ERouterSearch::kHeli, std::move(previous));
}

bool ERouterHeliSearch::SerializeTo(ESerializer& serializer) const {
  if (!ERouterSearch::SerializeTo(serializer)) return false;
  serializer.WriteVector(m_startPosition);
  serializer.WriteFloat(m_startHeading);
  serializer.WriteFloat(m_landingHeading);
  serializer.WriteFloat(m_clearance);
  serializer.WriteBool(m_landing);
  serializer.WriteFloat(m_startHeight);
  return !serializer.Failed();
}

// The fields are taken only when all of them were read. Any values are
// safe: every loop of Compute is bounded by the obstacles' corners and the
// climb check's step count, not by a value read here.
bool ERouterHeliSearch::SerializeFrom(ESerializer& serializer) {
  if (!ERouterSearch::SerializeFrom(serializer)) {
    BLGetConsole()->PrintLog("ERouterHeliSearch::SerializeFrom failed");
    return false;
  }
  OstVector_cl startPosition(0.0f, 0.0f, 0.0f);
  float startHeading = 0.0f;
  float landingHeading = -1.0f;
  float clearance = 0.0f;
  bool landing = false;
  float startHeight = 0.0f;
  serializer.ReadVector(&startPosition);
  serializer.ReadFloat(&startHeading);
  serializer.ReadFloat(&landingHeading);
  serializer.ReadFloat(&clearance);
  serializer.ReadBool(&landing);
  serializer.ReadFloat(&startHeight);
  if (serializer.Failed()) {
    BLGetConsole()->PrintLog("ERouterHeliSearch::SerializeFrom failed");
    return false;
  }
  m_startPosition = startPosition;
  m_startHeading = startHeading;
  m_landingHeading = landingHeading;
  m_clearance = clearance;
  m_landing = landing;
  m_startHeight = startHeight;
  ResetGraph();
  return true;
}

ERouteState ERouterHeliSearch::GetResult(ERouterPath& path) {
  if (m_state == ROUTE_SUCCESS) path = m_path;
  return m_state;
}

// --- Helpers ---

float ERouterHeliSearch::GetFlightHeight() const {
  return (m_flags & kFlagHighFlight) != 0 ? kHighFlightHeight : kFlightHeight;
}

float ERouterHeliSearch::GroundHeightAt(const OstVector_cl& p) const {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr ? scene->GetGrid().GetTopHeight(p) : 0.0f;
}

void ERouterHeliSearch::ResetGraph() {
  m_nodes.clear();
  m_curves.clear();
  m_parents.clear();
  m_queue.clear();
  m_visited.clear();
  m_expanded.clear();
  m_obstacles.clear();
  m_endNode = -1;
}

EHeliNode* ERouterHeliSearch::CreateNode(const ECollisionObject* obstacle, int corner,
                                         const OstVector_cl& position, float heading) {
  auto node = std::make_unique<EHeliNode>(obstacle, corner, position, heading);
  EHeliNode* made = node.get();
  m_nodes[made->id] = std::move(node);
  return made;
}

EHeliNode* ERouterHeliSearch::FindNode(int id) const {
  const auto found = m_nodes.find(id);
  return found != m_nodes.end() ? found->second.get() : nullptr;
}

int ERouterHeliSearch::AddCurve(const EBezierCurve& curve) {
  const int key = static_cast<int>(m_curves.size());
  m_curves[key] = curve;
  return key;
}

// --- Compute ---

void ERouterHeliSearch::Compute(double seconds) {
  (void)seconds;
  if (m_state != ROUTE_COMPUTING) return;
  ResetGraph();
  m_state = ROUTE_FAILED;
  if (SetUp()) {
    const int result = RunQueue();
    if (result >= 0 && BuildRoute(result)) m_state = ROUTE_SUCCESS;
  }
  // The obstacles are the environment's and may go before the next call.
  m_obstacles.clear();
}

bool ERouterHeliSearch::SetUp() {
  if (m_actor == nullptr || m_target == nullptr) return false;
  const float h = GetFlightHeight();
  OstVector_cl e = m_target->GetPoint(0);
  if (m_target->GetKind() == ETarget::kObject) {
    e = static_cast<const EObjectTarget&>(*m_target).GetApproachPoint(m_actor->GetObjectPosition(),
                                                                      m_actor->GetRadius2D());
  }
  e.z = h;
  const OstVector_cl s(m_startPosition.x, m_startPosition.y, m_startHeight);
  m_reach = m_actor->GetRadius2D() + kReachMargin;
  if ((m_flags & kFlagIgnoreObstacles) == 0) CollectObstacles(s, e, m_reach);

  const float d = TangentLength(s, e);
  const OstVector_cl h0 = HeadingToVector(m_startHeading);
  const OstVector_cl l = s + h0 * d;
  const bool behind = (e.x - s.x) * h0.x + (e.y - s.y) * h0.y < 0.0f;
  const bool withHeading = m_landing && m_landingHeading >= 0.0f;

  EHeliNode* end = nullptr;
  const auto makeEnd = [&] {
    end = CreateNode(nullptr, -1, e, withHeading ? m_landingHeading : 0.0f);
    m_endNode = end->id;
  };
  if (withHeading && behind) {
    // The helicopter turns on the spot: a hook of unit size towards the
    // side from which the landing heading approaches the target, then a
    // straight flight from the hook's end to the target. The hook is the
    // first curve and the straight the first edge's; the start node lies
    // at the hook's end, so that every curve leaving it continues the hook.
    const OstVector_cl arrival = e + HeadingToVector(m_landingHeading);
    const OstVector_cl left(-h0.y, h0.x, 0.0f);
    const OstVector_cl n = Cross2D(s, e, arrival) > 0.0f ? left : left * -1.0f;
    const OstVector_cl bend = s + h0 + n;
    const OstVector_cl hookEnd = bend + PlanUnit(bend - e, n);
    const int hook = AddCurve(EBezierCurve(s, s + h0, bend, hookEnd));
    m_parents[hook] = -1;
    EHeliNode* start = CreateNode(nullptr, -1, hookEnd, VectorToHeading(e - hookEnd));
    makeEnd();
    start->links.insert(end->id);
    const int straight = AddCurve(EBezierCurve(hookEnd, (hookEnd + e) * 0.5f, e));
    m_queue.push_back({start->id, end->id, straight, hook});
    return true;
  }

  EHeliNode* start = CreateNode(nullptr, -1, s, m_startHeading);
  makeEnd();
  start->links.insert(end->id);
  EBezierCurve first;
  if (withHeading) {
    first = EBezierCurve(s, l, e - HeadingToVector(m_landingHeading) * d, e);
  } else if (behind) {
    // Bends out towards the target's side before it turns back.
    const OstVector_cl left(-h0.y, h0.x, 0.0f);
    const OstVector_cl n = Cross2D(s, s + h0, e) >= 0.0f ? left : left * -1.0f;
    first = EBezierCurve(s, l, s + n * d, e);
  } else {
    first = EBezierCurve(s, l, e);
  }
  m_queue.push_back({start->id, end->id, AddCurve(first), -1});
  return true;
}

void ERouterHeliSearch::CollectObstacles(const OstVector_cl& s, const OstVector_cl& e, float r) {
  const OstVector_cl low(std::min(s.x, e.x) - r, std::min(s.y, e.y) - r, 0.0f);
  const OstVector_cl high(std::max(s.x, e.x) + r, std::max(s.y, e.y) + r, 0.0f);
  std::vector<ECollisionObject*> found;
  TRX::Router()->GetEnvironment().GetObstacleGrid().GetObjectsInBox(
      low, high, OF_IGNORE_MOVING | OF_FLYING_HELIS_ONLY, found);
  for (const ECollisionObject* object : found) {
    const auto* box = dynamic_cast<const ECollisionBox*>(object);
    if (box == nullptr || box->GetOwner() == m_actor) continue;
    const EOrientedBox& shape = box->GetBox();
    const float top = shape.GetPosition().z + shape.GetExtents().z;
    if (top - GroundHeightAt(shape.GetPosition()) > kObstacleHeight) m_obstacles.push_back(box);
  }
}

// Breadth-first over the edges; the first edge that reaches the end node
// gives the route. A node reached a second time would queue copies of the
// edges its first arrival queued, behind them, and those test alike: each
// node's links are queued once, so the queue holds at most one edge per
// link and one per corner node.
int ERouterHeliSearch::RunQueue() {
  while (!m_queue.empty()) {
    const EHeliEdge edge = m_queue.front();
    m_queue.pop_front();
    const auto curve = m_curves.find(edge.curve);
    if (curve == m_curves.end()) {
      LogHeliError("?ERouterHeliSearch::Compute: error gettting curve");
      return -1;
    }
    bool blocked = false;
    for (const ECollisionBox* obstacle : m_obstacles) {
      if (!(ControlPolygonDistance(curve->second, *obstacle) < m_reach)) continue;
      const EHeliNode* end = FindNode(m_endNode);
      const OstVector_cl toEnd = PlanOffsetFromBox(*obstacle, end->position);
      if (std::hypot(toEnd.x, toEnd.y) < m_reach) {
        // The target lies at the obstacle: the route stops short of it.
        const OstVector_cl& from = curve->second.GetPoint(0);
        const OstVector_cl offset = PlanOffsetFromBox(*obstacle, from);
        const float distance = std::hypot(offset.x, offset.y);
        const float stop = kBlockedStop * m_reach;
        if (!(distance > stop)) return edge.parent;
        OstVector_cl last = from - offset * ((distance - stop) / distance);
        last.z = GetFlightHeight();
        const OstVector_cl direction =
            PlanUnit(curve->second.GetTangent(0.0f), PlanUnit(last - from, last - from));
        const int key =
            AddCurve(EBezierCurve(from, from + direction * TangentLength(from, last), last));
        m_parents[key] = edge.parent;
        return key;
      }
      ExpandAroundObstacle(edge, *obstacle);
      blocked = true;
    }
    if (blocked) continue;

    m_parents[edge.curve] = edge.parent;
    if (edge.to == m_endNode) return edge.curve;
    const EHeliNode* to = FindNode(edge.to);
    if (to == nullptr || !m_expanded.insert(to->id).second) continue;
    const OstVector_cl ahead = HeadingToVector(to->heading);
    for (int id : to->links) {
      const EHeliNode* next = FindNode(id);
      if (next == nullptr) break;
      const EBezierCurve leg(to->position,
                             to->position + ahead * TangentLength(to->position, next->position),
                             next->position);
      m_queue.push_back({to->id, next->id, AddCurve(leg), edge.curve});
    }
  }
  return -1;
}

void ERouterHeliSearch::ExpandAroundObstacle(const EHeliEdge& edge,
                                             const ECollisionObject& obstacle) {
  EHeliNode* from = FindNode(edge.from);
  if (from == nullptr) return;
  from->links.erase(edge.to);
  if (from->obstacle == &obstacle) return;

  const ERouterPolygon& outline = obstacle.GetOutline();
  const int count = std::min(outline.GetNumPoints(), outline.GetNumEdges());
  if (count == 0) return;
  const OstVector_cl& f = from->position;
  const auto side = [&](int i) {
    const OstVector_cl& p = outline.GetPoint(i);
    const OstVector_cl& e = outline.GetEdge(i);
    return (p.x - f.x) * e.y - (p.y - f.y) * e.x;
  };
  const float h = GetFlightHeight();
  const OstVector_cl ahead = HeadingToVector(from->heading);
  float previous = side(count - 1);
  for (int i = 0; i < count; ++i) {
    const float current = side(i);
    const bool silhouette = (previous < -kSideEpsilon && current > kSideEpsilon) ||
                            (previous > kSideEpsilon && current < -kSideEpsilon);
    previous = current;
    if (!silhouette || !m_visited.insert({obstacle.GetId(), i}).second) continue;
    OstVector_cl corner = outline.GetOffsetPoint(i, m_clearance, true);
    corner.z = h;
    const EBezierCurve leg(f, f + ahead * m_clearance, corner);
    const float heading = VectorToHeading(leg.GetTangent(1.0f));
    EHeliNode* node = CreateNode(&obstacle, i, corner, heading);
    from->links.insert(node->id);
    node->links.insert(edge.to);
    m_queue.push_back({from->id, node->id, AddCurve(leg), edge.parent});
  }
}

// --- The route ---

namespace {

// Appends curves so that each starts where the previous one ends, and
// knows the direction in which the last one ends.
class HeliRoute {
 public:
  explicit HeliRoute(const OstVector_cl& startDirection) : m_startDirection(startDirection) {}

  void Add(const EBezierCurve& curve) { m_curves.push_back(curve); }
  const std::vector<EBezierCurve>& GetCurves() const { return m_curves; }
  // The plan direction at the end of the last curve; the start direction
  // before the first.
  OstVector_cl EndDirection() const {
    if (m_curves.empty()) return m_startDirection;
    return PlanUnit(m_curves.back().GetTangent(1.0f), m_startDirection);
  }
  // The quadratic from the curve's end to the point, its control point a
  // tangent length along the curve's end direction.
  void AddLinkFrom(const EBezierCurve& curve, const OstVector_cl& to) {
    const OstVector_cl& from = EndPoint(curve);
    const OstVector_cl direction = PlanUnit(curve.GetTangent(1.0f), m_startDirection);
    Add(EBezierCurve(from, from + direction * TangentLength(from, to), to));
  }
  // The cubic from the point to the descent curve's start: along the joint
  // direction, and back along the descent curve's starting tangent.
  void AddApproach(const OstVector_cl& from, const OstVector_cl& joint,
                   const EBezierCurve& descent) {
    const OstVector_cl& to = descent.GetPoint(0);
    const OstVector_cl arrive = PlanUnit(descent.GetTangent(0.0f), joint);
    const float a = TangentLength(from, to);
    Add(EBezierCurve(from, from + joint * a, to - arrive * a, to));
  }

 private:
  OstVector_cl m_startDirection;
  std::vector<EBezierCurve> m_curves;
};

}  // namespace

bool ERouterHeliSearch::BuildRoute(int resultCurve) {
  std::vector<int> keys;
  for (int key = resultCurve; key != -1;) {
    const auto parent = m_parents.find(key);
    // Every curve appears once in a chain; a longer one would be a cycle.
    if (parent == m_parents.end() || keys.size() >= m_curves.size()) {
      LogHeliError("?ERouterHeliSearch::Compute: error while retrieving heli path");
      return false;
    }
    keys.push_back(key);
    key = parent->second;
  }
  std::reverse(keys.begin(), keys.end());
  std::vector<EBezierCurve> flight;
  flight.reserve(keys.size());
  for (int key : keys) {
    const auto curve = m_curves.find(key);
    if (curve == m_curves.end()) {
      LogHeliError("?ERouterHeliSearch::Compute: error while building path");
      return false;
    }
    flight.push_back(curve->second);
  }
  if (flight.empty()) {
    LogHeliError("?error getting curve");
    return false;
  }

  const OstVector_cl startDirection = HeadingToVector(m_startHeading);
  HeliRoute route(startDirection);
  const EBezierCurve& firstCurve = flight.front();
  const EBezierCurve& lastCurve = flight.back();
  const size_t count = flight.size();
  if (m_startHeight > kAirborneHeight) {
    if (!m_landing) {
      for (const EBezierCurve& curve : flight) route.Add(curve);
    } else {
      EBezierCurve descent;
      if (!FitClimbCurve(lastCurve, false, kClimbShare * lastCurve.GetTotalLength(), descent)) {
        return false;
      }
      for (size_t i = 0; i + 1 < count; ++i) route.Add(flight[i]);
      route.AddApproach(lastCurve.GetPoint(0), route.EndDirection(), descent);
      route.Add(descent);
    }
  } else {
    const bool single = count == 1;
    const float share = m_landing && single ? kSingleCurveClimbShare : kClimbShare;
    EBezierCurve climb;
    if (!FitClimbCurve(firstCurve, true, share * firstCurve.GetTotalLength(), climb)) {
      return false;
    }
    route.Add(climb);
    if (!m_landing) {
      route.AddLinkFrom(climb, EndPoint(firstCurve));
      for (size_t i = 1; i < count; ++i) route.Add(flight[i]);
    } else {
      EBezierCurve descent;
      if (!FitClimbCurve(lastCurve, false, share * lastCurve.GetTotalLength(), descent)) {
        return false;
      }
      if (!single) {
        route.AddLinkFrom(climb, EndPoint(firstCurve));
        for (size_t i = 1; i + 1 < count; ++i) route.Add(flight[i]);
      }
      // From where the route has got to: the climb's end with a single
      // curve, else the last curve's start.
      const OstVector_cl from = EndPoint(route.GetCurves().back());
      route.AddApproach(from, route.EndDirection(), descent);
      route.Add(descent);
    }
  }

  m_path.Clear();
  m_path.SetKind(ERouterPath::kCurves);
  const OstVector_cl start(m_startPosition.x, m_startPosition.y, m_startHeight);
  m_path.AddWaypoint(start, m_startHeading * heli_geometry::kRadiansToDegrees, 0);
  for (const EBezierCurve& curve : route.GetCurves()) {
    m_path.AddCurve(EndPoint(curve), curve, ERouterPath::kForward);
  }
  return true;
}
