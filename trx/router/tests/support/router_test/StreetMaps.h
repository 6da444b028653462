// Streets for the street graph's and the street search's tests: street
// actors made from plan points with one width on every point but the last,
// owned by the set; and a canonical form of a street graph (nodes by
// position, each with its sorted edges as neighbour positions), so that two
// graphs compare equal whatever their node numbering.
#pragma once

#include "router/streets/ERouterStreetGraph.h"
#include "router_test/RouterTestObjects.h"
#include "world/actors/EActorServices.h"
#include "world/actors/EStreet.h"

#include <algorithm>
#include <array>
#include <memory>
#include <tuple>
#include <vector>

namespace router_test {

class TestStreets {
 public:
  // A street of the id through the points in order, every point but the
  // last with the width. While it is made no route finder hears of it
  // (the widths' seam calls go to a default answer); the caller enters it
  // where the test needs it.
  EStreet* Add(int id, const std::vector<PlanPoint>& points, float width = EStreet::kDefaultWidth) {
    ERouteFinderServices* previous = ERouteFinderServices::Get();
    ERouteFinderServices quiet;
    ERouteFinderServices::Set(&quiet);
    auto street = std::make_unique<EStreet>();
    street->SetID(id);
    EPolygon& polygon = street->GetPolygon();
    polygon.SetRecordUndo(false);
    for (const PlanPoint& p : points) polygon.AddPoint(p.x, p.y, p.z);
    int index = 0;
    for (auto* n = polygon.GetPoints().GetHead(); n != nullptr; n = n->GetNext(), ++index) {
      if (index + 1 < static_cast<int>(points.size()))
        street->SetWidth(n->GetValue(), width, false);
    }
    ERouteFinderServices::Set(previous);
    streets.push_back(std::move(street));
    return streets.back().get();
  }

  std::vector<std::unique_ptr<EStreet>> streets;
};

// One node of a graph in canonical form: its position and its edges as
// (neighbour position, lane offset, length), sorted.
struct CanonicalStreetNode {
  std::array<float, 3> position;
  std::vector<std::tuple<float, float, float, float, float>> edges;
  bool operator==(const CanonicalStreetNode& other) const {
    return position == other.position && edges == other.edges;
  }
  bool operator<(const CanonicalStreetNode& other) const { return position < other.position; }
};

inline std::vector<CanonicalStreetNode> CanonicalGraph(const ERouterStreetNodes& nodes) {
  std::vector<CanonicalStreetNode> out;
  for (const ERouterStreetNode& node : nodes) {
    CanonicalStreetNode c;
    c.position = {node.position.x, node.position.y, node.position.z};
    for (const ERouterStreetEdge& edge : node.edges) {
      const OstVector_cl& p = nodes[static_cast<size_t>(edge.neighbour)].position;
      c.edges.emplace_back(p.x, p.y, p.z, edge.laneOffset, edge.length);
    }
    std::sort(c.edges.begin(), c.edges.end());
    out.push_back(std::move(c));
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace router_test
