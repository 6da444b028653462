// ERouterLocalSearch: the route search of request kind 1. It finds a
// drivable or walkable sequence of manoeuvres (straights, curves, shunts)
// for one actor from its start placement to its target through the
// obstacles the route finder's environment knows.
//
// A best-first search over a graph grown on demand: the start node, one
// node per target point, and detour nodes that are added at obstacle
// corners only when a manoeuvre runs into them. The open list holds the
// planned manoeuvres (SearchItem) by estimated total cost; taking one
// simulates it with the actor's grown collision box, and a manoeuvre that
// gets through becomes a move. The chain of moves that reaches the target,
// or that ends closest to it when the search must stop, becomes the path
// (kind 4).
//
// Compute is time-sliced (the elapsed time is checked after every item
// taken, on the route finder's clock, BLTimerManager); the work does not
// depend on how the budget slices it. Limits: tx_rf_mscl items taken,
// tx_rf_mqsl open items and tx_rf_mtsl nodes. The search ends in success
// when a move reaches the target; in success with limit when it must stop
// short of it (a limit, or an open list run dry) with a move that came 5
// closer, so that the unit plans again from where that move ends; else in
// failure.
//
// Record (after the common record, only while computing): step time factor;
// the nodes; the start node id; the open items in heap order; the corner
// entries; the start state; the moves; the parents; the reached keys; the
// detour history; corner offset, merge distance, best move, best distance,
// best depth; the five flags; step length, margin, box radius, box height
// radius; the search box; the water area's id (-1 none). Every count is
// checked against its limit and the bytes left before anything is
// allocated. Node ids read raise the program-wide node counter.
//
// Main thread only.
#pragma once

#include "local/ERouterSearchNodes.h"
#include "router/collision/ECollisionBox.h"
#include "router/service/ERouteFinder.h"
#include "router/service/ERouterSearch.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class EActor;
class ECollisionObject;
class ERouterEnvironment;
class ESerializer;

class ERouterLocalSearch : public ERouterSearch {
 public:
  // Request flag: no shunting items, no container passages, no step nodes,
  // no detours.
  static constexpr uint32_t kFlagNoAlternatives = 0x200;
  // Closer than this to the target (or closer by this than the best so
  // far) counts.
  static constexpr float kCloseEnough = 5.0f;

  // An empty search for reading its record.
  ERouterLocalSearch();
  // A new request (the construction steps; it may end at once in success
  // or failure).
  ERouterLocalSearch(EGenericObject* actor, const ERouteStart& start, const ETarget* target,
                     uint32_t flags);
  // Every node back to the pool.
  ~ERouterLocalSearch() override;

  bool SerializeTo(ESerializer& serializer) const override;
  bool SerializeFrom(ESerializer& serializer) override;
  void Compute(double seconds) override;
  ERouteState GetResult(ERouterPath& path) override;
  void DebugDraw() override;

  // The route finder's factory of kind 1.
  static ERouterSearchFactory Factory();

  // --- For tests, the commands and the benchmark ---
  const SearchNodeTable& GetNodes() const { return m_nodes; }
  const SearchNode* GetStartNode() const { return m_startNode; }
  const SearchHeap& GetOpenList() const { return m_open; }
  const std::map<int, SearchMove>& GetMoves() const { return m_moves; }
  const std::map<int, int>& GetParents() const { return m_parents; }
  const std::set<SearchCornerKey>& GetReached() const { return m_reached; }
  const std::set<SearchDetourRecord>& GetDetourHistory() const { return m_detourHistory; }
  const std::map<SearchCornerKey, SearchNode*>& GetCornerNodes() const { return m_cornerNodes; }
  const SearchState& GetStartState() const { return m_startState; }
  const ECollisionBox& GetSearchBox() const { return mCollisionBox; }
  int GetBestMove() const { return m_bestMove; }
  float GetBestDistance() const { return m_bestDistance; }
  int GetStepCount() const { return m_stepCount; }
  float GetStepLength() const { return m_stepLength; }
  float GetMargin() const { return m_margin; }
  float GetCornerOffset() const { return m_cornerOffset; }
  float GetMergeDistance() const { return m_mergeDistance; }
  const ECollisionObject* GetWaterArea() const { return m_waterArea; }

  // --- Nodes, items and moves ---
  // Each makes a node (next id, a block of the node pool) and enters it in
  // the node table. A start node, or a target point without heading.
  SearchNode* CreateNode(const OstVector_cl& position);
  // A target point with a heading (radians).
  SearchNode* CreateNode(const OstVector_cl& position, float heading);
  // A container passage node: the container's actor and a passage code.
  SearchNode* CreatePassageNode(const OstVector_cl& position, const EActor* container, int code);
  // An obstacle corner (depth 0 on the first round).
  SearchNode* CreateCornerNode(const OstVector_cl& position, const ECollisionObject* obstacle,
                               bool sense, int corner, int depth);
  // The node of the id; null when it is not in the table.
  SearchNode* FindNode(int id) const;
  // The node's obstacle in the environment now; null for none, or when it
  // has left the environment.
  ECollisionObject* GetObstacle(const SearchNode& node) const;
  // The node's container actor in the scene now; null for none.
  EActor* GetContainer(const SearchNode& node) const;

  // The item makers: each fills the item's cost and estimate and pushes it
  // on the open list. depth is the item's own (the planner passes its
  // depth + 1). A straight asked with kSearchDirect in direction becomes a
  // direct straight (kind 3) with the bit cleared.
  void AddStraightItem(const SearchState& start, int parentMove, SearchNode* from, SearchNode* to,
                       int depth, float startCost, uint8_t direction);
  void AddCurveItem(const SearchState& start, int parentMove, SearchNode* from, SearchNode* to,
                    int depth, float startCost, uint8_t direction, const EBezierCurve& curve);
  // direction is the first leg's; the second leg runs the other way.
  void AddShuntingItem(const SearchState& start, int parentMove, SearchNode* from, SearchNode* to,
                       int depth, float startCost, uint8_t direction, const EBezierCurve& first,
                       const EBezierCurve& second);
  // Records the move continuing the parent move (0: from the start state);
  // answers its id (1, 2, 3 ... in order).
  int AddMove(const SearchMove& move, int parentMove);

 protected:
  // The environment the search runs in: the route finder's.
  ERouterEnvironment& GetEnvironment() const;
  // The estimate of an item whose cost is set: the cost plus the weighted
  // target distance of its destination (times 4 for direct and shunting
  // items).
  float EstimateOf(const SearchItem& item) const;
  // Every node back to the pool; the tables that refer to nodes emptied.
  void ReleaseNodes();
  // The chain of moves from the start to the best move as the kind-4 path.
  void AssemblePath();
  // Whether the target counts as reached for the actor standing in the
  // state.
  bool IsReachedAt(const SearchState& state) const;
  // Boats and ships: the water area at the start (see the construction);
  // false when there is none.
  bool FindWaterArea();
  // The water area again from its id (null when it has left the
  // environment): the environment may delete areas between two Compute
  // calls.
  void ResolveWaterArea();
  // The trial of an item taken off the open list and what follows from it;
  // true when the target was reached.
  bool ProcessItem(const SearchItem& item);
  // The obstacles (request flags as the filter) whose plan bounds overlap
  // the box between min and max (x and y), each once, in the grid's
  // visiting order.
  void CollectObstacles(const OstVector_cl& min, const OstVector_cl& max,
                        std::vector<ECollisionObject*>& out) const;

  // --- Planning, trials and detours ---
  // Plans the manoeuvres from node from, the actor in state, towards node
  // to and pushes them; parentMove, depth and cost are those of the
  // expanding item (0, 1, 0 from the start state); direct is set when that
  // item was a direct straight.
  void PlanMoves(SearchNode* from, SearchNode* to, const SearchState& state, int parentMove,
                 int depth, float cost, bool direct);
  // The trials: each answers the id of the last move it recorded (0 when
  // the manoeuvre failed) and the end state in out.
  int TryStraightMove(const SearchItem& item, SearchState& out, bool direct);
  int TryCurveMove(const SearchItem& item, SearchState& out);
  int TryShuntingMove(const SearchItem& item, SearchState& out);
  // One target node per target point, linked from node; with plan set the
  // manoeuvres from the start state towards each are planned.
  void AddTargetNodes(SearchNode* node, bool plan);
  // The collision response of a failed item that hit the obstacle.
  void AvoidObstacle(const SearchItem& item, ECollisionObject* obstacle);
  // Inserts node between from and to and plans towards it; false when it
  // did not.
  bool LinkDetour(const SearchItem& item, SearchNode* node, SearchNode* from, SearchNode* to);
  // With a water area: whether the box may stand where it is among the
  // kept obstacles (false fails the step); may add nodes inside the water.
  // The box's outline is rebuilt for the test.
  bool IsInWater(const SearchItem& item, ECollisionBox& box,
                 const std::vector<ECollisionObject*>& kept);

  // The container passage PlanMoves tries first; true when it planned one.
  bool PlanPassage(SearchNode* from, SearchNode* to, const SearchState& state, int parentMove,
                   int depth, float cost);
  // The nodes one arm ahead of and behind the state (arm: the offset along
  // its heading) with a direct straight to each, when a vehicle turns
  // towards a node without heading.
  void AddStepNodes(SearchNode* from, SearchNode* to, const SearchState& state, int parentMove,
                    int depth, float cost, const OstVector_cl& arm);
  // Enters the record of a collision response from the state at the
  // obstacle's corner (null: none) in the detour history; false when an
  // equal one is there already.
  bool AddDetourRecord(const SearchState& state, const ECollisionObject* obstacle, int corner);
  // The corner (taken modulo the outline's corners) pushed outwards by
  // distance along its bisector, limited by the corner's clearance where
  // that is set and smaller; a negative distance pushes it inwards.
  OstVector_cl OffsetCorner(const ECollisionObject& obstacle, int corner, float distance) const;
  // The point at the ground's height under it: the highest floor up to 50
  // above referenceZ, the actor's level (so not an obstacle's roof).
  static OstVector_cl OnGround(const OstVector_cl& point, float referenceZ);
  // Whether the map has a boundary, the point lies outside it and the
  // reference point inside: such detour and passage points are not made.
  static bool IsOutsideMap(const OstVector_cl& point, const OstVector_cl& reference);
  // Makes a node at the obstacle's corner and links it between the item's
  // nodes; an inserted node is entered in the corner-node table.
  void AddCornerDetour(const SearchItem& item, const OstVector_cl& position,
                       const ECollisionObject* obstacle, bool sense, int corner, int depth);
  // The searching actor is a vehicle (its detour records are coarser).
  bool IsVehicle() const;

  // One leg of a trial: a straight or a curve, with its arm and length.
  struct TrialLeg;
  // Drives the leg from out, stretch by stretch; false when it fails.
  bool RunLeg(const SearchItem& item, const TrialLeg& leg, SearchState& out, bool direct);
  // The obstacles near one stretch of the leg that the trial must test.
  void CollectTrialObstacles(const TrialLeg& leg, const OstVector_cl& a, const OstVector_cl& b,
                             std::vector<ECollisionObject*>& kept);
  // --- End of planning, trials and detours ---

  // --- Fields ---
  // 50 / tx_tickspersecond, set by every Compute: the distance of a
  // simulated step is this times the speed.
  float m_stepTimeFactor = 2.5f;
  // 400 for vehicles, else 100, set by every Compute: the stretches in which
  // manoeuvres are tested for obstacles.
  float m_segmentLength = 100.0f;
  SearchNodeTable m_nodes;
  SearchNode* m_startNode = nullptr;
  SearchHeap m_open;
  std::map<SearchCornerKey, SearchNode*> m_cornerNodes;
  SearchState m_startState;
  std::map<int, SearchMove> m_moves;
  std::map<int, int> m_parents;
  std::set<SearchCornerKey> m_reached;
  std::set<SearchDetourRecord> m_detourHistory;
  // The stand-off of detour nodes from obstacle corners, and the distance
  // within which a corner near the way replaces a silhouette corner.
  float m_cornerOffset = 0.0f;
  float m_mergeDistance = 0.0f;
  int m_bestMove = 0;
  float m_bestDistance = 1e30f;
  int m_bestDepth = 0;
  bool m_vehicleLike = false;
  bool m_person = false;
  bool m_mayCurve = false;
  bool m_planAlternatives = false;
  bool m_stopToReverse = false;
  float m_stepLength = 0.0f;
  float m_margin = 0.0f;
  float m_boxRadius = 0.0f;
  float m_boxHeightRadius = 0.0f;
  // The actor's first box, grown by 0.95 x the margin, moved along every
  // simulated manoeuvre.
  ECollisionBox mCollisionBox;
  // Boats and ships: the water area the search must stay in (its id kept
  // to find it again after loading); null and -1 otherwise.
  ECollisionObject* m_waterArea = nullptr;
  int m_waterAreaId = -1;
  // Not saved.
  int m_stepCount = 0;
  unsigned int m_openPeak = 0;
  unsigned int m_nodePeak = 0;
};
