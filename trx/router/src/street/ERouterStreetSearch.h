// ERouterStreetSearch: the search of request kind 2, which takes a vehicle
// to its target over the map's streets. The start and the target are
// attached to the street graph of the route finder's environment (at a
// node, or on a section between two nodes), the shortest route by street
// length is found between them, every route point is moved sideways onto
// the vehicle's lane (tx_rf_streetmode decides how at junctions) and the
// points become a path of straight sections and corner curves (kind 3).
// The whole search runs in one Compute, whatever the time share.
//
// Record after the common one: int start match, start node, start second
// node, target match, target node, target second node, then a reserved
// vector (always zero). A match is 0 (not attached), 1 (at a node) or 2
// (on a section). A reader refuses a match outside 0 .. 2 and, while the
// search still computes, a node index outside the current graph; Compute
// checks the indices again, so a graph that changed since ends the search
// failed instead of reading past the nodes.
//
// Main thread only.
#pragma once

#include "router/service/ERouteFinder.h"
#include "router/service/ERouterSearch.h"
#include "router/streets/ERouterStreetGraph.h"

#include <vector>

class ERouterStreetSearch : public ERouterSearch {
 public:
  enum Match : int { kNotAttached = 0, kAtNode = 1, kOnSection = 2 };
  // A route whose first node lies closer than this to the start begins at
  // its second node.
  static constexpr float kFirstNodeDistance = 500.0f;
  // The corner curves begin and end at most this far from a lane point.
  static constexpr float kMaxCornerCut = 200.0f;
  static constexpr float kCornerCutShare = 0.4f;

  // Loading: kind 2, the rest from SerializeFrom.
  ERouterStreetSearch();
  // A new request: attaches the start position and the target's first
  // point; failed at once when the graph has no edge (or there is no
  // target).
  ERouterStreetSearch(EGenericObject* actor, const ERouteStart& start, const ETarget* target,
                      uint32_t flags);

  bool SerializeTo(ESerializer& serializer) const override;
  bool SerializeFrom(ESerializer& serializer) override;
  // Runs the whole search while computing: failed or success, never the
  // limited success.
  void Compute(double seconds) override;
  // The path in yellow 10 above the ground and the state text at the start.
  void DebugDraw() override;

  // The attachment of a position: the match, with the node (and for a
  // section the other node) written out. The nearest point over every edge
  // in node order, the first of equal distances.
  static int FindNearestStreetPoint(const ERouterStreetNodes& nodes, const OstVector_cl& position,
                                    int& node, int& secondNode);
  // The point of the section a-b nearest to p in plan view, its height
  // along the section.
  static OstVector_cl ClosestPointOnEdge(const OstVector_cl& p, const OstVector_cl& a,
                                         const OstVector_cl& b);
  // The lane offset of from's first edge to to; 0, with a "?" line, when
  // there is none.
  static float GetLaneOffset(const ERouterStreetNodes& nodes, int from, int to);
  // The lane point's offset from the current node, by tx_rf_streetmode;
  // incoming and outgoing lane offsets.
  static OstVector_cl GetCornerOffset(const OstVector_cl& previous, const OstVector_cl& current,
                                      const OstVector_cl& next, float incoming, float outgoing);
  // The path of kind 3 through the lane points (at least two): straight
  // sections joined by quadratic corner curves, ending short of the last
  // point (ERouterStreetPath.cpp).
  static void BuildStreetPath(const std::vector<OstVector_cl>& lanePoints, ERouterPath& path);

  int GetStartMatch() const { return m_startMatch; }
  int GetStartNode() const { return m_startNode; }
  int GetStartSecondNode() const { return m_startSecondNode; }
  int GetTargetMatch() const { return m_targetMatch; }
  int GetTargetNode() const { return m_targetNode; }
  int GetTargetSecondNode() const { return m_targetSecondNode; }

  static ERouterSearchFactory Factory();

 private:
  // Whether the attachments name nodes of the graph.
  bool AttachmentsFit(const ERouterStreetNodes& nodes) const;
  // The shortest route from the start's nodes to one of the target's, start
  // side first; empty when there is none.
  std::vector<int> FindRoute(const ERouterStreetNodes& nodes) const;
  // The lane points of the route's nodes.
  static std::vector<OstVector_cl> LanePoints(const ERouterStreetNodes& nodes,
                                              const std::vector<int>& route);

  int m_startMatch = kNotAttached;
  int m_startNode = 0;
  int m_startSecondNode = 0;
  int m_targetMatch = kNotAttached;
  int m_targetNode = 0;
  int m_targetSecondNode = 0;
  OstVector_cl m_reserved{0.0f, 0.0f, 0.0f};
};
