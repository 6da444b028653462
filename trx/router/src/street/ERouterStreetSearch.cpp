// The street search: construction with the attachment of start and target,
// Compute with the shortest route and the lane points, the record, the
// debug drawing and the route finder's registration. The path through the
// lane points is built in ERouterStreetPath.cpp.
#include "street/ERouterStreetSearch.h"

#include "baselib/console/BLConsole.h"
#include "ostra71/system/OstMessage.h"
#include "router/street/StreetSearchRegistration.h"
#include "service/ERouterVars.h"
#include "world/serializer/ESerializer.h"

#include <algorithm>
#include <cmath>
#include <queue>
#include <utility>

namespace {
namespace street_search {

constexpr float kNoStreetDistance = 1.0e30f;
// A node of the open list not settled yet.
constexpr int kUnsettled = -2;

float Distance3D(const OstVector_cl& a, const OstVector_cl& b) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float dz = b.z - a.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool SamePosition(const OstVector_cl& a, const OstVector_cl& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The unit direction from a to b; zero when they coincide.
OstVector_cl Direction(const OstVector_cl& a, const OstVector_cl& b) {
  const float length = Distance3D(a, b);
  if (length <= 0.0f) return OstVector_cl(0.0f, 0.0f, 0.0f);
  return OstVector_cl((b.x - a.x) / length, (b.y - a.y) / length, (b.z - a.z) / length);
}

// The side of a unit direction: to the right of travel in plan view.
OstVector_cl Side(const OstVector_cl& d) {
  return OstVector_cl(d.y, -d.x, -d.z);
}

OstVector_cl Scaled(const OstVector_cl& v, float factor) {
  return OstVector_cl(v.x * factor, v.y * factor, v.z * factor);
}

OstVector_cl Sum(const OstVector_cl& a, const OstVector_cl& b) {
  return OstVector_cl(a.x + b.x, a.y + b.y, a.z + b.z);
}

bool ValidNode(const ERouterStreetNodes& nodes, int index) {
  return index >= 0 && static_cast<size_t>(index) < nodes.size();
}

// Whether an attachment names nodes of the graph: one at a node, two on a
// section; an unattached end never fits a search that computes.
bool AttachmentFits(const ERouterStreetNodes& nodes, int match, int node, int second) {
  if (match == ERouterStreetSearch::kAtNode) return ValidNode(nodes, node);
  if (match == ERouterStreetSearch::kOnSection) {
    return ValidNode(nodes, node) && ValidNode(nodes, second);
  }
  return false;
}

// An entry of the open list: the node, the node it was reached from, the
// street length so far and that length plus the estimate to the target.
struct OpenEntry {
  double estimate;
  double length;
  int node;
  int parent;
};

// The smallest estimate on top; equal estimates by the smaller node, so
// that the order does not depend on the heap's.
struct OpenEntryAfter {
  bool operator()(const OpenEntry& a, const OpenEntry& b) const {
    if (a.estimate != b.estimate) return a.estimate > b.estimate;
    return a.node > b.node;
  }
};

ERouterStreetGraph& StreetGraph() {
  return TRX::Router()->GetEnvironment().GetStreetGraph();
}

bool StreetRecordFails() {
  BLGetConsole()->PrintLog("ERouterStreetSearch::SerializeFrom failed ");
  return false;
}

}  // namespace street_search
}  // namespace

// --- Construction ---

ERouterStreetSearch::ERouterStreetSearch() : ERouterSearch(kStreet) {}

ERouterStreetSearch::ERouterStreetSearch(EGenericObject* actor, const ERouteStart& start,
                                         const ETarget* target, uint32_t flags)
    : ERouterSearch(kStreet, actor, start, target, flags) {
  const ERouterStreetNodes& nodes = street_search::StreetGraph().GetNodes();
  m_startMatch = FindNearestStreetPoint(nodes, start.position, m_startNode, m_startSecondNode);
  if (m_startMatch != kNotAttached && m_target != nullptr) {
    m_targetMatch =
        FindNearestStreetPoint(nodes, m_target->GetPoint(0), m_targetNode, m_targetSecondNode);
  }
  if (m_startMatch == kNotAttached || m_targetMatch == kNotAttached) m_state = ROUTE_FAILED;
}

ERouterSearchFactory ERouterStreetSearch::Factory() {
  ERouterSearchFactory factory;
  factory.makeEmpty = [] { return new ERouterStreetSearch(); };
  factory.makeRequest = [](EGenericObject* actor, const ERouteStart& start, const ETarget* target,
                           uint32_t flags, float finalHeading) {
    (void)finalHeading;
    return new ERouterStreetSearch(actor, start, target, flags);
  };
  return factory;
}

void RouterStreetSearch::Register() {
  ERouterSearchFactory previous =
      ERouteFinder::RegisterSearch(ERouterSearch::kStreet, ERouterStreetSearch::Factory());
  // A factory installed before (a test's stand-in) keeps its place.
  if (previous.IsSet()) ERouteFinder::RegisterSearch(ERouterSearch::kStreet, std::move(previous));
}

// --- Attaching ---

OstVector_cl ERouterStreetSearch::ClosestPointOnEdge(const OstVector_cl& p, const OstVector_cl& a,
                                                     const OstVector_cl& b) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float dot = (p.x - a.x) * dx + (p.y - a.y) * dy;
  if (dot <= 0.0f) return a;
  const float squared = dx * dx + dy * dy;
  if (squared <= dot) return b;
  const float t = dot / squared;
  return OstVector_cl(a.x + t * dx, a.y + t * dy, a.z + t * (b.z - a.z));
}

int ERouterStreetSearch::FindNearestStreetPoint(const ERouterStreetNodes& nodes,
                                                const OstVector_cl& position, int& node,
                                                int& secondNode) {
  using namespace street_search;
  int match = kNotAttached;
  float best = kNoStreetDistance;
  for (size_t n = 0; n < nodes.size(); ++n) {
    const OstVector_cl& from = nodes[n].position;
    for (const ERouterStreetEdge& edge : nodes[n].edges) {
      if (!ValidNode(nodes, edge.neighbour)) continue;
      const OstVector_cl& to = nodes[static_cast<size_t>(edge.neighbour)].position;
      const OstVector_cl closest = ClosestPointOnEdge(position, from, to);
      const float distance = Distance3D(closest, position);
      if (!(distance < best)) continue;
      best = distance;
      if (SamePosition(closest, from)) {
        match = kAtNode;
        node = static_cast<int>(n);
        secondNode = -1;
      } else if (SamePosition(closest, to)) {
        match = kAtNode;
        node = edge.neighbour;
        secondNode = -1;
      } else {
        match = kOnSection;
        node = static_cast<int>(n);
        secondNode = edge.neighbour;
      }
    }
  }
  return match;
}

// --- The route ---

bool ERouterStreetSearch::AttachmentsFit(const ERouterStreetNodes& nodes) const {
  using street_search::AttachmentFits;
  return AttachmentFits(nodes, m_startMatch, m_startNode, m_startSecondNode) &&
         AttachmentFits(nodes, m_targetMatch, m_targetNode, m_targetSecondNode);
}

std::vector<int> ERouterStreetSearch::FindRoute(const ERouterStreetNodes& nodes) const {
  using namespace street_search;
  const bool targetOnSection = m_targetMatch == kOnSection;
  const OstVector_cl& targetA = nodes[static_cast<size_t>(m_targetNode)].position;
  const OstVector_cl& targetB =
      nodes[static_cast<size_t>(targetOnSection ? m_targetSecondNode : m_targetNode)].position;
  // The straight distance to the nearer target node never exceeds the
  // street length still to go, and an edge's length is the straight
  // distance between its nodes, so the first route to settle a target node
  // is a shortest one.
  const auto estimate = [&](int node) {
    const OstVector_cl& p = nodes[static_cast<size_t>(node)].position;
    return static_cast<double>(std::min(Distance3D(p, targetA), Distance3D(p, targetB)));
  };

  std::vector<int> parents(nodes.size(), kUnsettled);
  std::priority_queue<OpenEntry, std::vector<OpenEntry>, OpenEntryAfter> open;
  open.push({estimate(m_startNode), 0.0, m_startNode, -1});
  if (m_startMatch == kOnSection)
    open.push({estimate(m_startSecondNode), 0.0, m_startSecondNode, -1});

  int goal = -1;
  while (!open.empty()) {
    const OpenEntry entry = open.top();
    open.pop();
    int& parent = parents[static_cast<size_t>(entry.node)];
    if (parent != kUnsettled) continue;
    parent = entry.parent;
    if (entry.node == m_targetNode || (targetOnSection && entry.node == m_targetSecondNode)) {
      goal = entry.node;
      break;
    }
    const ERouterStreetNode& node = nodes[static_cast<size_t>(entry.node)];
    for (const ERouterStreetEdge& edge : node.edges) {
      if (!ValidNode(nodes, edge.neighbour)) continue;
      if (parents[static_cast<size_t>(edge.neighbour)] != kUnsettled) continue;
      const double length =
          entry.length +
          Distance3D(node.position, nodes[static_cast<size_t>(edge.neighbour)].position);
      open.push({length + estimate(edge.neighbour), length, edge.neighbour, entry.node});
    }
  }

  std::vector<int> route;
  if (goal < 0) return route;
  // A parent chain is at most as long as the nodes are many.
  for (int at = goal; at >= 0 && route.size() <= nodes.size();
       at = parents[static_cast<size_t>(at)]) {
    route.push_back(at);
  }
  std::reverse(route.begin(), route.end());
  return route;
}

float ERouterStreetSearch::GetLaneOffset(const ERouterStreetNodes& nodes, int from, int to) {
  if (street_search::ValidNode(nodes, from)) {
    for (const ERouterStreetEdge& edge : nodes[static_cast<size_t>(from)].edges) {
      if (edge.neighbour == to) return edge.laneOffset;
    }
  }
  BLGetConsole()->PrintLog("?no street segment found between nodes %d and %d", from, to);
  return 0.0f;
}

OstVector_cl ERouterStreetSearch::GetCornerOffset(const OstVector_cl& previous,
                                                  const OstVector_cl& current,
                                                  const OstVector_cl& next, float incoming,
                                                  float outgoing) {
  using namespace street_search;
  const OstVector_cl d1 = Direction(previous, current);
  const OstVector_cl d2 = Direction(current, next);
  switch (tx_rf_streetmode.m_intValue) {
    case 0: {
      // Where the incoming lane line meets the outgoing one.
      const OstVector_cl o1 = Scaled(Side(d1), incoming);
      const OstVector_cl o2 = Scaled(Side(d2), outgoing);
      const float c = d2.y * d1.x - d1.y * d2.x;
      // Nearly parallel sections meet far away or nowhere.
      if (std::fabs(c) < 0.1f) return o1;
      const float t = (((previous.y + o1.y) - (current.y + o2.y)) * d1.x -
                       d1.y * ((previous.x + o1.x) - (current.x + o2.x))) /
                      c;
      return Sum(o2, Scaled(d2, t));
    }
    case 1: {
      const OstVector_cl bisector(d1.y + d2.y, -(d1.x + d2.x), -(d1.z + d2.z));
      return Scaled(Direction(OstVector_cl(0.0f, 0.0f, 0.0f), bisector),
                    (incoming + outgoing) * 0.5f);
    }
    case 2:
      return Scaled(Side(d2), outgoing);
    default:
      return OstVector_cl(0.0f, 0.0f, 0.0f);
  }
}

std::vector<OstVector_cl> ERouterStreetSearch::LanePoints(const ERouterStreetNodes& nodes,
                                                          const std::vector<int>& route) {
  using namespace street_search;
  const auto at = [&](size_t j) -> const OstVector_cl& {
    return nodes[static_cast<size_t>(route[j])].position;
  };
  const auto offset = [&](size_t a, size_t b) { return GetLaneOffset(nodes, route[a], route[b]); };
  const size_t k = route.size();
  std::vector<OstVector_cl> points;
  points.reserve(k);
  points.push_back(Sum(at(0), Scaled(Side(Direction(at(0), at(1))), offset(0, 1))));
  for (size_t j = 1; j + 1 < k; ++j) {
    points.push_back(Sum(
        at(j), GetCornerOffset(at(j - 1), at(j), at(j + 1), offset(j - 1, j), offset(j, j + 1))));
  }
  points.push_back(
      Sum(at(k - 1), Scaled(Side(Direction(at(k - 2), at(k - 1))), offset(k - 2, k - 1))));
  return points;
}

void ERouterStreetSearch::Compute(double seconds) {
  (void)seconds;
  using namespace street_search;
  if (m_state != ROUTE_COMPUTING) return;
  m_state = ROUTE_FAILED;
  const ERouterStreetNodes& nodes = StreetGraph().GetNodes();
  // A loaded search may name nodes of a graph that has changed since.
  if (!AttachmentsFit(nodes)) return;

  const auto touches = [&](int node) {
    return node == m_targetNode || (m_targetMatch == kOnSection && node == m_targetSecondNode);
  };
  if (touches(m_startNode) || (m_startMatch == kOnSection && touches(m_startSecondNode))) return;

  std::vector<int> route = FindRoute(nodes);
  if (route.empty()) return;
  if (Distance3D(nodes[static_cast<size_t>(route.front())].position, m_start.position) <
      kFirstNodeDistance) {
    route.erase(route.begin());
  }
  if (route.size() < 2) return;

  m_path.Clear();
  BuildStreetPath(LanePoints(nodes, route), m_path);
  m_state = ROUTE_SUCCESS;
}

// --- Record ---

bool ERouterStreetSearch::SerializeTo(ESerializer& serializer) const {
  if (!ERouterSearch::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_startMatch);
  serializer.WriteInt(m_startNode);
  serializer.WriteInt(m_startSecondNode);
  serializer.WriteInt(m_targetMatch);
  serializer.WriteInt(m_targetNode);
  serializer.WriteInt(m_targetSecondNode);
  serializer.WriteVector(m_reserved);
  return !serializer.Failed();
}

bool ERouterStreetSearch::SerializeFrom(ESerializer& serializer) {
  using namespace street_search;
  if (!ERouterSearch::SerializeFrom(serializer)) return StreetRecordFails();
  int32_t values[6] = {};
  for (int32_t& value : values) serializer.ReadInt(&value);
  OstVector_cl reserved(0.0f, 0.0f, 0.0f);
  serializer.ReadVector(&reserved);
  if (serializer.Failed()) return StreetRecordFails();
  const auto matchOk = [](int32_t match) { return match >= kNotAttached && match <= kOnSection; };
  if (!matchOk(values[0]) || !matchOk(values[3])) return StreetRecordFails();

  // Only a computing search will index the nodes.
  if (m_state == ROUTE_COMPUTING) {
    const ERouterStreetNodes& nodes = StreetGraph().GetNodes();
    if (!AttachmentFits(nodes, values[0], values[1], values[2]) ||
        !AttachmentFits(nodes, values[3], values[4], values[5])) {
      return StreetRecordFails();
    }
  }
  m_startMatch = values[0];
  m_startNode = values[1];
  m_startSecondNode = values[2];
  m_targetMatch = values[3];
  m_targetNode = values[4];
  m_targetSecondNode = values[5];
  // The reserved vector carries nothing; it stays zero.
  return true;
}

// --- Debug drawing ---

void ERouterStreetSearch::DebugDraw() {
  m_path.DebugDraw(255, 255, 0, false);
  static const char* const kStateTexts[] = {"failed", "success", "success with limit", "computing"};
  const int state = std::clamp(static_cast<int>(m_state), 0, 3);
  Ostra::Message.DrawMessage3D(m_start.position, kStateTexts[state]);
}
