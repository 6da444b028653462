// ERouterHeliSearch: the route search of request kind 3, for helicopters.
// A helicopter flies over buildings and vehicles at a fixed flight height
// (1000 above the ground, 1300 with kFlagHighFlight); only other
// helicopters in flight whose box reaches more than 1000 above the ground
// near the direct line stand in its way. The route is made of Bezier
// curves: a first curve from the start to the target, and detours round
// the silhouette corners of every such obstacle a curve's control polygon
// passes closer than the actor's radius. The graph of nodes (start, end and
// one node per obstacle corner at most) is searched breadth-first over its
// edges, and the first chain of clear curves that reaches the end node is
// the route. A grounded start gets a climb curve in place of the route's
// beginning, a landing (kFlagLand) a descent curve in place of its end. The
// result is a kind-4 path whose points carry heights above the ground
// (EGrid::GetTopHeight); the whole search runs in one Compute.
//
// Record (after the common record): start position (vector), start heading
// (float, radians), landing heading (float, negative for none), clearance
// (float), landing flag (bool), start height (float). The graph is not
// stored: a search read from a save computes again from these fields.
//
// Main thread only, inside the route finder's update.
#pragma once

#include "ostra71/math/OstVector.h"
#include "router/service/ERouteFinder.h"
#include "router/service/ERouterSearch.h"
#include "world/geometry/EBezierCurve.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class ECollisionBox;
class ECollisionObject;
class ESerializer;

// A node of a search graph: its id and the ids of the nodes it leads to.
class ERouterGraphNode {
 public:
  explicit ERouterGraphNode(int nodeId) : id(nodeId) {}
  virtual ~ERouterGraphNode() = default;

  int id;
  std::set<int> links;
};

// A node of the helicopter search: the start, the end, or a corner of an
// obstacle's outline pushed out by the clearance.
class EHeliNode : public ERouterGraphNode {
 public:
  // Takes the next id of the program-wide counter (1, 2, 3 ...).
  EHeliNode(const ECollisionObject* obstacle, int corner, const OstVector_cl& position,
            float heading);
  ~EHeliNode() override = default;

  // The last id taken; tests start the ids at 1 again.
  static int GetLastId();
  static void ResetIdCounter();

  // Not owned; null for start and end. Valid only during the Compute that
  // made the node.
  const ECollisionObject* obstacle;
  // The corner's index in the obstacle's outline; -1 for start and end.
  int corner;
  // x, y and the height above the ground.
  OstVector_cl position;
  // Radians: the direction in which the route arrives at (or leaves) the
  // node.
  float heading;
};

// An edge still to be tested: its nodes, the key of its curve and the key
// of the curve it continues (-1 for none).
struct EHeliEdge {
  int from;
  int to;
  int curve;
  int parent;
};

class ERouterHeliSearch : public ERouterSearch {
 public:
  // Request flags.
  static constexpr uint32_t kFlagLand = 0x40;
  static constexpr uint32_t kFlagIgnoreObstacles = 0x80;
  static constexpr uint32_t kFlagHighFlight = 0x100;
  // Flight heights above the ground.
  static constexpr float kFlightHeight = 1000.0f;
  static constexpr float kHighFlightHeight = 1300.0f;
  // Obstacles are helicopters whose box top lies more than this above the
  // ground.
  static constexpr float kObstacleHeight = 1000.0f;
  // A start more than this above the ground needs no climb curve.
  static constexpr float kAirborneHeight = 990.0f;
  // The longest tangent of the curves the search builds.
  static constexpr float kMaxTangent = 400.0f;
  // The longest stretch a climb or descent curve replaces, and how often a
  // fit halves it.
  static constexpr float kMaxClimbDistance = 1100.0f;
  static constexpr int kMaxFitTries = 10;
  // The steps a climb check flies at most: a curve that would take longer
  // (a very slow or damaged speed) is not clear. At the helicopters' speed
  // of 20 a climb curve takes a few dozen.
  static constexpr int kMaxCheckSteps = 1000;

  // An empty search for reading its record.
  ERouterHeliSearch();
  // A new request. landingHeading: radians, negative for none.
  ERouterHeliSearch(EGenericObject* actor, const ERouteStart& start, const ETarget* target,
                    uint32_t flags, float landingHeading);
  ~ERouterHeliSearch() override;

  bool SerializeTo(ESerializer& serializer) const override;
  // "ERouterHeliSearch::SerializeFrom failed" and false when the common
  // record or the own fields cannot be read.
  bool SerializeFrom(ESerializer& serializer) override;
  // The whole search while the state is computing: state 1 with the path,
  // or 0.
  void Compute(double seconds) override;
  // With state 1, the path into path; answers the state.
  ERouteState GetResult(ERouterPath& path) override;
  void DebugDraw() override {}

  // The route finder's factory of kind 3.
  static ERouterSearchFactory Factory();

  // --- The curve operations ---
  // The climb (or descent) curve on the curve over the distance b from its
  // start (from its end when descending).
  EBezierCurve BuildClimbCurve(const EBezierCurve& curve, bool climbing, float b) const;
  // Whether the actor's box, grown by 5, flies the curve step by step
  // without meeting a helicopter in flight.
  bool CheckClimbCurve(const EBezierCurve& curve, bool climbing) const;
  // The first clear climb (descent) curve over min(x, 1100), halving it up
  // to ten times; false when none is clear.
  bool FitClimbCurve(const EBezierCurve& curve, bool climbing, float x, EBezierCurve& out) const;
  // 0 when a control point before the last lies inside the obstacle's
  // outline in plan view; else the smallest plan distance between the
  // control polygon and the outline's edges (1e30 without edges).
  static float ControlPolygonDistance(const EBezierCurve& curve, const ECollisionObject& obstacle);

  // --- For tests ---
  const OstVector_cl& GetStartPosition() const { return m_startPosition; }
  float GetStartHeading() const { return m_startHeading; }
  float GetLandingHeading() const { return m_landingHeading; }
  float GetClearance() const { return m_clearance; }
  bool IsLanding() const { return m_landing; }
  float GetStartHeight() const { return m_startHeight; }
  float GetFlightHeight() const;
  const std::map<int, std::unique_ptr<EHeliNode>>& GetNodes() const { return m_nodes; }
  const std::map<int, EBezierCurve>& GetCurves() const { return m_curves; }
  const std::map<int, int>& GetParents() const { return m_parents; }
  // The obstacle corners that have a node, as (collision-object id,
  // corner index).
  const std::set<std::pair<int, int>>& GetVisitedCorners() const { return m_visited; }

 protected:
  // Nodes, curves, parents, queue and corners of an earlier run emptied.
  void ResetGraph();
  EHeliNode* CreateNode(const ECollisionObject* obstacle, int corner, const OstVector_cl& position,
                        float heading);
  EHeliNode* FindNode(int id) const;
  // Adds the curve under the next key (the map's size) and answers it.
  int AddCurve(const EBezierCurve& curve);
  // The kept obstacles, the start and end nodes, the first curve and its
  // edge; false when the search cannot start (no actor or no target).
  bool SetUp();
  // The helicopters in flight high above the ground around the line.
  void CollectObstacles(const OstVector_cl& s, const OstVector_cl& e, float r);
  // The breadth-first loop: the result curve's key, or -1 (failure).
  int RunQueue();
  // Detour nodes round the silhouette corners of the obstacle, seen from
  // the edge's from-node.
  void ExpandAroundObstacle(const EHeliEdge& edge, const ECollisionObject& obstacle);
  // The chain of curves ending in the result curve as the path, with the
  // climb and descent curves; false (logged) when it cannot be built.
  bool BuildRoute(int resultCurve);

  float GroundHeightAt(const OstVector_cl& p) const;

  OstVector_cl m_startPosition{0.0f, 0.0f, 0.0f};
  float m_startHeading = 0.0f;
  float m_landingHeading = -1.0f;
  float m_clearance = 0.0f;
  bool m_landing = false;
  float m_startHeight = 0.0f;

  std::map<int, std::unique_ptr<EHeliNode>> m_nodes;
  std::map<int, EBezierCurve> m_curves;
  std::map<int, int> m_parents;
  std::deque<EHeliEdge> m_queue;
  std::set<std::pair<int, int>> m_visited;
  // Nodes whose links were queued once already (see RunQueue).
  std::set<int> m_expanded;
  // Set up by Compute, emptied at its end.
  std::vector<const ECollisionBox*> m_obstacles;
  int m_endNode = -1;
  // The actor's plan radius plus 0.5: how close a control polygon may come
  // to an obstacle.
  float m_reach = 0.0f;
};

namespace heli_geometry {

constexpr float kRadiansToDegrees = 57.29577951f;

// The plan direction of v (z 0) as a unit vector; fallback when v has no
// plan length.
OstVector_cl PlanUnit(const OstVector_cl& v, const OstVector_cl& fallback);
float PlanDistance(const OstVector_cl& a, const OstVector_cl& b);
// The curve's last control point.
const OstVector_cl& EndPoint(const EBezierCurve& curve);
// min(plan distance / 2, kMaxTangent): the tangent length of a curve
// between the two points.
float TangentLength(const OstVector_cl& a, const OstVector_cl& b);

}  // namespace heli_geometry
