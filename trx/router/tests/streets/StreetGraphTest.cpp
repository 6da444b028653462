/*
 * Checks how ERouterStreetGraph turns streets into nodes and edges: long sections are cut into
 * pieces, crossings become shared nodes, and nearby ends merge. Adding, removing or updating a
 * street with the rebuild flag marks the graph stale, and reading its nodes or pieces, or drawing
 * it, builds it. The tests therefore enter streets first and look at the result afterwards. The
 * graph works with raw street pointers, while the fixture's TestStreets owns the objects. The last
 * test goes through ERouterEnvironment, which refills the graph from the scene's street actors.
 */
#include "ostra71/game/OstGame.h"
#include "router/environment/ERouterEnvironment.h"
#include "router/streets/ERouterStreetGraph.h"
#include "router_test/StreetMaps.h"
#include "world/actors/EActorServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using router_test::CanonicalGraph;
using router_test::PlanPoint;
using router_test::TestStreets;

// Height counts too, so a sloping piece is longer than its plan view.
float PieceLength(const ERouterSegment& s) {
  return std::sqrt((s.end.x - s.start.x) * (s.end.x - s.start.x) +
                   (s.end.y - s.start.y) * (s.end.y - s.start.y) +
                   (s.end.z - s.start.z) * (s.end.z - s.start.z));
}

// The graph of the streets, entered in order with a rebuild request each.
class StreetGraphTest : public testing::Test {
 protected:
  // The adds merely mark the graph stale, and the one GetNodes call at the end builds it for the
  // whole list. The returned reference points into the graph.
  const ERouterStreetNodes& Build(std::initializer_list<EStreet*> added) {
    for (EStreet* street : added) graph.AddStreet(street, true);
    return graph.GetNodes();
  }
  // The index of the node at (x, y), -1 when there is none.
  int NodeAt(float x, float y) {
    const ERouterStreetNodes& nodes = graph.GetNodes();
    for (size_t i = 0; i < nodes.size(); ++i) {
      // A tolerance is needed because a merged node lies at the average of its ends, which need
      // not be exact in float.
      if (std::fabs(nodes[i].position.x - x) < 1e-3f &&
          std::fabs(nodes[i].position.y - y) < 1e-3f) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }

  // Declared before the graph so that it is destroyed after it, and the street pointers stay valid
  // for the graph's whole life.
  TestStreets streets;
  ERouterStreetGraph graph;
};

struct SplitCase {
  float length;
  int pieces;
};
// 1000.5 gives 1 + trunc(1.0005) = 2 pieces of 500.25. The same formula would also give 2 for
// 1000, so lengths up to the limit have to be kept out of it.
constexpr SplitCase kSplitCases[] = {
    {2500.0f, 3},  // 1 + trunc(2.5) equal pieces of 833.3
    {1000.0f, 1},  // exactly the longest piece stays whole
    {1000.5f, 2},
    {999.0f, 1},
};

TEST_F(StreetGraphTest, LongSegmentsAreCutIntoEqualPieces) {
  for (const SplitCase& c : kSplitCases) {
    SCOPED_TRACE(c.length);
    // The ids are truncated lengths, so 1000 and 1000.5 share id 1000. Clearing keeps the cases
    // apart.
    graph.Clear();
    Build({streets.Add(static_cast<int>(c.length), {{0, 0, 0}, {c.length, 0, 0}})});
    const ERouterStreetSegments& pieces = graph.GetSplitSegments();
    ASSERT_EQ(pieces.size(), static_cast<size_t>(c.pieces));
    for (const ERouterSegment& piece : pieces) {
      EXPECT_NEAR(PieceLength(piece), c.length / static_cast<float>(c.pieces), 0.01f);
      // A piece carries its street's width as lane offset, so cutting must copy it to the new
      // pieces.
      EXPECT_EQ(RouterStreets::LaneOffsetOf(piece), EStreet::kDefaultWidth);
    }
    // Neighbouring pieces share their inner ends, so a straight row of n pieces has n + 1 nodes.
    EXPECT_EQ(graph.GetNodes().size(), static_cast<size_t>(c.pieces + 1));
  }
}

TEST_F(StreetGraphTest, CrossingStreetsMeetInOneNodeWithFourEdges) {
  const ERouterStreetNodes& nodes = Build({streets.Add(1, {{-400, 0, 0}, {400, 0, 0}}),
                                           streets.Add(2, {{0, -300, 0}, {0, 500, 0}}, 150.0f)});
  // Four outer ends and the crossing itself.
  ASSERT_EQ(nodes.size(), 5u);
  const int centre = NodeAt(0, 0);
  ASSERT_GE(centre, 0);
  const ERouterStreetNode& node = nodes[static_cast<size_t>(centre)];
  ASSERT_EQ(node.edges.size(), 4u);
  int wide = 0;
  for (const ERouterStreetEdge& edge : node.edges) {
    const OstVector_cl& to = nodes[static_cast<size_t>(edge.neighbour)].position;
    // The centre is the origin, so the neighbour's own coordinates give the edge length.
    EXPECT_FLOAT_EQ(edge.length, std::hypot(to.x, to.y));
    if (edge.laneOffset == 150.0f) ++wide;
  }
  // The second street, 150 wide, is cut at the crossing and supplies two of the four edges. The
  // other two keep the default width.
  EXPECT_EQ(wide, 2);
}

TEST_F(StreetGraphTest, EndsSnapWithinFiftyInXAndY) {
  struct SnapCase {
    float gap;
    size_t nodes;
  };
  // The limit applies to x and y separately and is exclusive. A gap of 40 on both axes is 56.6 in
  // a straight line and still joins, while 50 does not.
  for (const SnapCase& c : {SnapCase{40.0f, 3}, SnapCase{49.9f, 3}, SnapCase{50.0f, 4}}) {
    SCOPED_TRACE(c.gap);
    graph.Clear();
    Build({streets.Add(1, {{0, 0, 0}, {500, 0, 0}}),
           streets.Add(2, {{500 + c.gap, c.gap, 0}, {500 + c.gap, 600, 0}})});
    EXPECT_EQ(graph.GetNodes().size(), c.nodes);
    if (c.nodes == 3) {
      // The joined node is halfway between the two ends: a gap of 40 puts it at (520, 20).
      const int joined = NodeAt(500 + c.gap / 2, c.gap / 2);
      ASSERT_GE(joined, 0);
      EXPECT_EQ(graph.GetNodes()[static_cast<size_t>(joined)].edges.size(), 2u);
    }
  }
}

TEST_F(StreetGraphTest, DrawingDirectionDoesNotChangeTheGraph) {
  // The sections are about 2502 and 1703 long, so both need cutting, and the other street crosses
  // the first one. Cutting and crossing must both give the same result in either direction.
  const std::vector<PlanPoint> eastward = {{0, 0, 0}, {2500, 100, 10}, {2600, 1800, 0}};
  const std::vector<PlanPoint> westward(eastward.rbegin(), eastward.rend());
  EStreet* crossing = streets.Add(9, {{1200, -500, 0}, {1300, 900, 0}});
  Build({streets.Add(1, eastward), crossing});
  const auto forward = CanonicalGraph(graph.GetNodes());
  graph.Clear();
  Build({streets.Add(1, westward), crossing});
  EXPECT_EQ(CanonicalGraph(graph.GetNodes()), forward);
  // Guards against two graphs that match because both are nearly empty.
  EXPECT_GT(forward.size(), 6u);
}

TEST_F(StreetGraphTest, ParallelStreetsThirtyApartJoinAtTheirEnds) {
  const ERouterStreetNodes& nodes =
      Build({streets.Add(1, {{0, 0, 0}, {800, 0, 0}}), streets.Add(2, {{0, 30, 0}, {800, 30, 0}})});
  // The ends are 30 apart in y, under the limit of 50, so four ends become two nodes at y = 15.
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_GE(NodeAt(0, 15), 0);
  EXPECT_GE(NodeAt(800, 15), 0);
  // Both streets give the same edge with the same lane offset: it is kept
  // once.
  EXPECT_EQ(nodes[0].edges.size(), 1u);
  EXPECT_EQ(nodes[1].edges.size(), 1u);
}

TEST_F(StreetGraphTest, AddEdgeRefusesTheSameNeighbourWithTheSameLaneOffset) {
  ERouterStreetNode node;
  EXPECT_TRUE(node.AddEdge(3, 200.0f, 10.0f));
  // The differing length, 99 against 10, does not make this a new edge. Neighbour and lane offset
  // alone decide, and the next two calls change one of them.
  EXPECT_FALSE(node.AddEdge(3, 200.0f, 99.0f));
  EXPECT_TRUE(node.AddEdge(3, 150.0f, 10.0f));
  EXPECT_TRUE(node.AddEdge(4, 200.0f, 10.0f));
  EXPECT_EQ(node.edges.size(), 3u);
}

TEST_F(StreetGraphTest, LargeMapBuildsWithoutAFixedLimit) {
  // 60 streets of 100 pieces each: 6,000 pieces and 12,000 end points.
  for (int s = 0; s < 60; ++s) {
    std::vector<PlanPoint> points;
    // Points 500 apart stay below the cutting length, and rows 300 apart stay beyond the joining
    // distance. Neither the piece count nor the node count is altered by those steps.
    for (int i = 0; i <= 100; ++i) points.push_back({i * 500.0f - 25000.0f, s * 300.0f, 0});
    graph.AddStreet(streets.Add(s + 1, points), true);
  }
  EXPECT_EQ(graph.GetSplitSegments().size(), 6000u);
  EXPECT_EQ(graph.GetNodes().size(), 60u * 101u);
}

TEST_F(StreetGraphTest, DegenerateAndDamagedPiecesAreDropped) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The repeated point (300, 0) makes a section of no length between two good ones of 300.
  Build({streets.Add(1, {{0, 0, 0}, {300, 0, 0}, {300, 0, 0}, {600, 0, 0}}),
         streets.Add(2, {{nan, 0, 0}, {100, 100, 0}}), streets.Add(3, {{0, 0, inf}, {100, 900, 0}}),
         streets.Add(4, {{0, 2000, 0}, {1.0e9f, 2000, 0}})});
  const ERouterStreetSegments& pieces = graph.GetSplitSegments();
  // The two pieces left both come from street 1, and they share the node at (300, 0), which gives
  // three nodes in all.
  ASSERT_EQ(pieces.size(), 2u);
  for (const ERouterSegment& piece : pieces) EXPECT_FLOAT_EQ(PieceLength(piece), 300.0f);
  EXPECT_EQ(graph.GetNodes().size(), 3u);
}

TEST_F(StreetGraphTest, OneBuildEqualsABuildAfterEveryStreet) {
  // The ids are deliberately out of order, and two ends lie 20 apart, so ordering and joining both
  // come into play.
  const std::vector<EStreet*> map = {
      streets.Add(3, {{0, 0, 0}, {3000, 0, 0}}),
      streets.Add(1, {{1000, -1500, 0}, {1000, 1500, 0}, {2500, 1500, 0}}),
      streets.Add(2, {{2500, 1520, 0}, {2000, -1000, 0}}, 120.0f),
  };
  ERouterStreetGraph eager;
  for (EStreet* street : map) {
    eager.AddStreet(street, true);
    // The result is ignored; the call forces a build after this street.
    eager.GetNodes();
  }
  ERouterStreetGraph lazy;
  for (EStreet* street : map) lazy.AddStreet(street, true);
  EXPECT_TRUE(lazy.IsStale());
  const ERouterStreetNodes& once = lazy.GetNodes();
  EXPECT_FALSE(lazy.IsStale());
  EXPECT_EQ(CanonicalGraph(once), CanonicalGraph(eager.GetNodes()));
  // Streets go by id, so the numbering does not depend on the order they
  // came in either.
  ASSERT_EQ(once.size(), eager.GetNodes().size());
  // Exact equality is meant: the same streets taken in the same order go through the same
  // arithmetic.
  for (size_t i = 0; i < once.size(); ++i) {
    EXPECT_EQ(once[i].position.x, eager.GetNodes()[i].position.x);
    EXPECT_EQ(once[i].position.y, eager.GetNodes()[i].position.y);
  }
}

TEST_F(StreetGraphTest, RebuildFlagDecidesWhetherAChangeReachesTheGraph) {
  EStreet* first = streets.Add(1, {{0, 0, 0}, {500, 0, 0}});
  EStreet* second = streets.Add(2, {{0, 900, 0}, {500, 900, 0}});
  Build({first});
  // Without the flag the graph is not marked stale, so the next read still shows the first
  // street's two nodes.
  graph.AddStreet(second, false);
  EXPECT_EQ(graph.GetNodes().size(), 2u);
  graph.RemoveStreet(second, false);
  graph.RemoveStreet(second, true);  // absent: the graph is still rebuilt
  EXPECT_TRUE(graph.IsStale());
  graph.AddStreet(second, true);
  EXPECT_EQ(graph.GetNodes().size(), 4u);
  // An entry already there stays: the moved point only counts after an
  // update.
  second->GetPolygon().GetPoints().GetHead()->GetValue()->x = -900.0f;
  graph.AddStreet(second, true);
  EXPECT_EQ(NodeAt(-900, 900), -1);
  graph.UpdateStreet(second, true);
  EXPECT_GE(NodeAt(-900, 900), 0);
  // Neither the repeated add nor the update made a second entry for the same street.
  EXPECT_EQ(graph.GetStreets().size(), 2u);
}

TEST_F(StreetGraphTest, StreetReadBeforeItHasItsIdKeepsOneEntry) {
  // A map's street enters while it is read, then again when the scene has
  // given it its id.
  EStreet* street = streets.Add(-1, {{0, 0, 0}, {500, 0, 0}});
  EStreet* other = streets.Add(3, {{0, 900, 0}, {500, 900, 0}});
  graph.AddStreet(street, false);
  graph.AddStreet(other, true);
  street->SetID(7);
  // Entries are ordered by id, and this street is still stored under -1. Adding it again has to
  // replace that entry with one under 7, or the street would count twice.
  graph.AddStreet(street, true);
  ASSERT_EQ(graph.GetStreets().size(), 2u);
  EXPECT_EQ(graph.GetStreets().rbegin()->first.id, 7);
  EXPECT_EQ(graph.GetNodes().size(), 4u);
  // Removal has to find the entry under the new id and leave nothing behind under the old one.
  graph.RemoveStreet(street, true);
  EXPECT_EQ(graph.GetStreets().size(), 1u);
  EXPECT_EQ(graph.GetNodes().size(), 2u);
}

TEST_F(StreetGraphTest, DebugDrawBuildsTheStaleGraphAndMarksNodesAndLinks) {
  graph.AddStreet(streets.Add(1, {{0, 0, 10}, {600, 0, 10}}), true);
  // The queue may already hold lines, so the test counts from here.
  const int first = Ostra::Game.GetNumQueuedLines();
  graph.DebugDraw();
  EXPECT_FALSE(graph.IsStale());
  // Per node: the white post, then the blue line to its one neighbour.
  ASSERT_EQ(Ostra::Game.GetNumQueuedLines() - first, 4);
  OstVector_cl a, b;
  uint8_t rgb[3];
  float width = 0;
  ASSERT_TRUE(Ostra::Game.GetQueuedLine(first, a, b, rgb, width));
  EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 3), (std::vector<uint8_t>{255, 255, 255}));
  EXPECT_FLOAT_EQ(b.z - a.z, 50.0f);
  EXPECT_FLOAT_EQ(width, 2.0f);
  ASSERT_TRUE(Ostra::Game.GetQueuedLine(first + 1, a, b, rgb, width));
  EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 3), (std::vector<uint8_t>{0, 0, 255}));
  // This line belongs to the node at x = 0, so it runs 600 in the positive direction.
  EXPECT_FLOAT_EQ(b.x - a.x, 600.0f);
}

// The scene's streets, as UpdateStreets walks them.
class StreetListScene : public ESceneServices {
 public:
  // The output is emptied first, so asking for another actor type gives an empty list, not
  // leftovers.
  void GetActors(ActorType type, std::vector<EActor*>& out) override {
    out.clear();
    if (type == ACTOR_STREET) out = actors;
  }
  std::vector<EActor*> actors;
};

TEST_F(StreetGraphTest, EnvironmentUpdateStreetsEntersTheScenesStreetsAnew) {
  StreetListScene scene;
  ESceneServices::Set(&scene);
  ERouterEnvironment environment;
  EStreet* gone = streets.Add(1, {{0, 0, 0}, {500, 0, 0}});
  // This street is not among the scene's actors, so UpdateStreets has to drop it. Keeping it would
  // make three entries.
  environment.AddStreet(gone, true);
  scene.actors = {streets.Add(2, {{-400, 0, 0}, {400, 0, 0}}),
                  streets.Add(3, {{0, -300, 0}, {0, 500, 0}})};
  environment.UpdateStreets();
  ERouterStreetGraph& streetGraph = environment.GetStreetGraph();
  EXPECT_EQ(streetGraph.GetStreets().size(), 2u);
  // The two scene streets cross at the origin: four ends and one shared node.
  EXPECT_EQ(streetGraph.GetNodes().size(), 5u);
  environment.Clear();
  EXPECT_TRUE(streetGraph.GetStreets().empty());
  EXPECT_TRUE(streetGraph.GetNodes().empty());
  // The scene is a local object, so the global pointer to it must be reset before it goes out of
  // scope.
  ESceneServices::Set(nullptr);
}

}  // namespace
