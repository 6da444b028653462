// ERouterStreetGraph: the map's streets as one graph of nodes and edges for
// the street search. Every street is kept as its segments (one per pair of
// consecutive points, carrying the lane offset of its first point); a build
// turns all of them at once into the graph: segments longer than 1000 are
// cut into equal pieces, pieces are cut again where they cross in plan
// view, end points within 50 of each other in x and y are snapped to their
// mean, and every distinct end point becomes a node linked to its
// neighbours by edges that carry the lane offset and the 3D length.
//
// A rebuild request only marks the graph stale: the build runs at the
// graph's next use (GetNodes, GetSplitSegments, DebugDraw), from the
// streets as they are then. So a map that adds its streets one by one,
// each asking for a rebuild, builds once, and the result equals a build
// after every street. Adding or removing a street without the request
// leaves the graph as it was until the next request.
//
// Streets are kept by actor id (the address only tells apart streets that
// share an id), so every build walks them in the same order; a street whose
// id changed since it entered moves to its new place when it is added
// again. Main thread only.
#pragma once

#include "ostra71/math/OstVector.h"
#include "router/geometry/ERouterActorKey.h"
#include "router/geometry/ERouterPolygon.h"

#include <cstdint>
#include <map>
#include <vector>

class EStreet;

// An edge of a street node: the neighbour's node index, the lane offset of
// the street section and its 3D length. A default edge is (-1, 0, 0).
struct ERouterStreetEdge {
  int32_t neighbour = -1;
  float laneOffset = 0.0f;
  float length = 0.0f;
};
static_assert(sizeof(ERouterStreetEdge) == 12, "a street edge is 12 bytes");

struct ERouterStreetNode {
  ERouterStreetNode() = default;
  explicit ERouterStreetNode(const OstVector_cl& at) : position(at) {}

  // Appends the edge unless the node has one to the same neighbour with
  // exactly the same lane offset; true when it was appended.
  bool AddEdge(int32_t neighbour, float laneOffset, float length);

  OstVector_cl position{0.0f, 0.0f, 0.0f};
  std::vector<ERouterStreetEdge> edges;
};

using ERouterStreetNodes = std::vector<ERouterStreetNode>;
using ERouterStreetSegments = std::vector<ERouterSegment>;

namespace RouterStreets {

// The longest piece a build keeps uncut.
constexpr float kMaxPieceLength = 1000.0f;
// End points closer than this in both x and y become one node.
constexpr float kSnapDistance = 50.0f;
// Pieces with a coordinate beyond this (or not finite) are left out of a
// build: no map reaches that far, and a damaged street must not make
// millions of pieces.
constexpr float kMaxCoordinate = 1.0e5f;

// A segment's lane offset, kept in its payload word as float bits.
uint32_t LaneOffsetPayload(float laneOffset);
float LaneOffsetOf(const ERouterSegment& segment);

// The street's segments: one from each point to the next, carrying the
// point's width (EStreet::GetWidth) as the lane offset; none for a street
// of fewer than two points.
void BuildStreetSegments(const EStreet& street, ERouterStreetSegments& out);

// The graph of the segments, in their order: the split segments (cut by
// length and at crossings, oriented, snapped) and the nodes with their
// edges. Pieces of length 0 or out of range are dropped before the
// crossings are searched.
void BuildGraph(const ERouterStreetSegments& segments, ERouterStreetSegments& splitSegments,
                ERouterStreetNodes& nodes);

// The crossing pass: every piece cut at each point where it properly
// crosses another in plan view, the cut pieces in the order of the pieces
// and along each piece (ERouterStreetSweep.cpp).
void CutAtCrossings(const ERouterStreetSegments& pieces, ERouterStreetSegments& out);

}  // namespace RouterStreets

class ERouterStreetGraph {
 public:
  using StreetMap = std::map<ERouterActorKey, ERouterStreetSegments>;

  // Enters the street's segments under the street (a street already there
  // stays unchanged); with rebuild the graph is built again at its next
  // use. Null does nothing.
  void AddStreet(const EStreet* street, bool rebuild);
  // Removes the street's entry (nothing when absent); with rebuild the
  // graph is built again at its next use, also when it was absent.
  void RemoveStreet(const EStreet* street, bool rebuild);
  // RemoveStreet, then AddStreet, both with the flag.
  void UpdateStreet(const EStreet* street, bool rebuild);
  // Drops every street and the graph; the graph is empty and current.
  void Clear();

  // The graph, built first when a rebuild is pending. Node index = position
  // in the array.
  const ERouterStreetNodes& GetNodes();
  const ERouterStreetSegments& GetSplitSegments();
  // Whether a rebuild is pending.
  bool IsStale() const { return m_stale; }
  const StreetMap& GetStreets() const { return m_streets; }

  // Every node as a white vertical line of 50 and a blue line to each
  // neighbour, width 2 (the graph built first when stale).
  void DebugDraw();

 private:
  void BuildIfStale();

  StreetMap m_streets;
  // Where each street stands in the map, for finding it again when its id
  // has changed since it entered; never walked.
  std::map<const EStreet*, ERouterActorKey> m_keys;
  ERouterStreetSegments m_splitSegments;
  ERouterStreetNodes m_nodes;
  bool m_stale = false;
};
