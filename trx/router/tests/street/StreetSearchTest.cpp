/*
 * Drives ERouterStreetSearch from attaching a start and a target to the street graph, through
 * Compute, to the finished curve path, and then through its saved record. A test first enters
 * streets into the graph of the router's environment, then calls the search's static helpers on
 * that graph or constructs a search and computes it. Attachment happens in the constructor, so
 * streets have to be entered before it. The graph and the street mode variable outlive a single
 * test, which is why the fixture resets both. The record tests save a search before it is
 * computed, so the loaded copy must finish against the graph as it stands then.
 */
#include "router/service/ERouteFinder.h"
#include "router/street/StreetSearchRegistration.h"
#include "router_test/EnvironmentFixture.h"
#include "router_test/RecordFile.h"
#include "router_test/StreetMaps.h"
#include "service/ERouterVars.h"
#include "street/ERouterStreetSearch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using router_test::Bytes;
using router_test::PlanPoint;
using router_test::RecordFile;

// The street search over streets entered with the route finder, whose
// environment holds the graph the search reads.
class StreetSearchTest : public router_test::ObstacleSceneTest {
 protected:
  // Mode 0 is pinned here because most expected lane points depend on it. Tests needing another
  // mode set it themselves and leave the restoring to TearDown.
  void SetUp() override {
    ObstacleSceneTest::SetUp();
    RouterStreetSearch::Register();
    m_modeWas = tx_rf_streetmode.m_intValue;
    tx_rf_streetmode.SetRawInt(0);
  }
  // The graph is emptied while the street objects in streets still exist. Left filled, it would
  // carry this test's streets into the next one.
  void TearDown() override {
    tx_rf_streetmode.SetRawInt(m_modeWas);
    TRX::Router()->GetEnvironment().GetStreetGraph().Clear();
    ObstacleSceneTest::TearDown();
  }

  // The fixture's streets member keeps ownership and the router receives a raw pointer. The width
  // ends up as the lane offset to the right of travel.
  void Enter(int id, const std::vector<PlanPoint>& points, float width = 200.0f) {
    TRX::Router()->AddStreet(streets.Add(id, points, width), true);
  }
  // The east-west street (0, 0) - (1000, 0) - (2000, 0).
  void EnterLine() { Enter(1, {{0, 0, 0}, {1000, 0, 0}, {2000, 0, 0}}); }
  // East from (0, 0) to (1000, 0), then north to (1000, 1000).
  void EnterCorner() { Enter(1, {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}}); }
  // The reference points into the graph, so take it again after a Clear or another Enter.
  const ERouterStreetNodes& Nodes() {
    return TRX::Router()->GetEnvironment().GetStreetGraph().GetNodes();
  }
  // Exact float comparison works because the tests ask for whole-number street points that did not
  // merge with another end.
  int NodeAt(float x, float y) {
    const ERouterStreetNodes& nodes = Nodes();
    for (size_t i = 0; i < nodes.size(); ++i) {
      if (nodes[i].position.x == x && nodes[i].position.y == y) return static_cast<int>(i);
    }
    return -1;
  }

  // Both points are attached during construction, so the returned search is already
  // ROUTE_COMPUTING or ROUTE_FAILED.
  std::unique_ptr<ERouterStreetSearch> Search(const OstVector_cl& from, const OstVector_cl& to) {
    ERouteStart start;
    start.position = from;
    const EPointTarget target(to);
    return std::make_unique<ERouterStreetSearch>(nullptr, start, &target, 0u);
  }
  // The path of a search from one point to the other, computed.
  ERouterPath Route(const OstVector_cl& from, const OstVector_cl& to) {
    auto search = Search(from, to);
    search->Compute(0.0);
    ERouterPath path;
    // ASSERT cannot be used in a function that returns a value. After a failure the caller still
    // receives a path, so callers check its count before indexing.
    EXPECT_EQ(search->GetResult(path), ROUTE_SUCCESS);
    return path;
  }

  router_test::TestStreets streets;

 private:
  int m_modeWas = 0;
};

// Height is not compared. The tolerance lets rounded expectations such as 141.42 stand for
// 141.4214.
void ExpectPoint(const OstVector_cl& p, float x, float y) {
  EXPECT_NEAR(p.x, x, 0.01f);
  EXPECT_NEAR(p.y, y, 0.01f);
}

TEST_F(StreetSearchTest, StartAttachesAtANodeOrToBothNodesOfASection) {
  EnterLine();
  // -5 is neither a node index nor NodeAt's -1, so an output left unwritten cannot match by
  // accident.
  int node = -5, second = -5;
  EXPECT_EQ(
      ERouterStreetSearch::FindNearestStreetPoint(Nodes(), OstVector_cl(1000, 0, 0), node, second),
      ERouterStreetSearch::kAtNode);
  EXPECT_EQ(node, NodeAt(1000, 0));
  EXPECT_EQ(
      ERouterStreetSearch::FindNearestStreetPoint(Nodes(), OstVector_cl(500, 40, 0), node, second),
      ERouterStreetSearch::kOnSection);
  // Smallest and largest are compared because the order of a section's two nodes is not part of
  // what is checked.
  EXPECT_EQ(std::min(node, second), std::min(NodeAt(0, 0), NodeAt(1000, 0)));
  EXPECT_EQ(std::max(node, second), std::max(NodeAt(0, 0), NodeAt(1000, 0)));
  // Beyond an end the nearest point is the end node itself.
  EXPECT_EQ(
      ERouterStreetSearch::FindNearestStreetPoint(Nodes(), OstVector_cl(-300, 20, 0), node, second),
      ERouterStreetSearch::kAtNode);
  EXPECT_EQ(node, NodeAt(0, 0));
}

TEST_F(StreetSearchTest, TouchingStartAndTargetFail) {
  EnterCorner();
  struct TouchCase {
    const char* name;
    OstVector_cl start, target;
  };
  // In an L-shaped street with its corner at (1000, 0), (1020, -10) lies beyond both sections'
  // ends and attaches to the corner node. (500, 30) and (1030, 500) lie on different sections that
  // share that corner. In the last case the start is itself an end of the target's section.
  const TouchCase cases[] = {
      {"same node", {1000, 0, 0}, {1020, -10, 0}},
      {"sections sharing a node", {500, 30, 0}, {1030, 500, 0}},
      {"node of the target's section", {0, 0, 0}, {500, -30, 0}},
  };
  for (const TouchCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto search = Search(c.start, c.target);
    // Attaching succeeds in these cases, and the failure comes from Compute. This separates them
    // from a search that fails in its constructor.
    ASSERT_EQ(search->GetState(), ROUTE_COMPUTING);
    search->Compute(0.0);
    EXPECT_EQ(search->GetState(), ROUTE_FAILED);
  }
}

TEST_F(StreetSearchTest, FirstNodeCloserThan500IsDropped) {
  EnterLine();
  struct DropCase {
    float startX;
    float firstX;
  };
  // The limit is exclusive: at 499 from node (0, 0) that node is dropped and the path begins
  // beside (1000, 0), while at exactly 500 it is kept.
  for (const DropCase& c : {DropCase{-499.0f, 1000.0f}, DropCase{-500.0f, 0.0f}}) {
    SCOPED_TRACE(c.startX);
    const ERouterPath path = Route(OstVector_cl(c.startX, 0, 0), OstVector_cl(2000, 0, 0));
    ASSERT_GE(path.GetCount(), 2);
    // Travel is eastward, so the lane lies 200 to the south, at y = -200.
    ExpectPoint(path.GetWaypoint(0).position, c.firstX, -200.0f);
  }
}

TEST_F(StreetSearchTest, TwoNodesGiveOneStraightCurve) {
  Enter(1, {{0, 0, 0}, {1000, 0, 0}}, 150.0f);
  // Starting 600 away keeps the first node, which leaves two lane points.
  const ERouterPath path = Route(OstVector_cl(-600, 0, 0), OstVector_cl(1000, 0, 0));
  EXPECT_EQ(path.GetKind(), ERouterPath::kCurvesForward);
  ASSERT_EQ(path.GetCount(), 2);
  ASSERT_EQ(path.GetCurveCount(), 2);
  EXPECT_EQ(path.GetWaypoint(0).flags, 0);
  EXPECT_EQ(path.GetWaypoint(1).flags, ERouterPath::kForward);
  const EBezierCurve& curve = path.GetCurve(1);
  EXPECT_EQ(curve.GetDegree(), 2);
  ExpectPoint(curve.GetPoint(0), 0, -150);
  ExpectPoint(curve.GetPoint(1), 500, -150);
  ExpectPoint(curve.GetPoint(2), 1000, -150);
  EXPECT_NEAR(path.GetLength(), 1000.0f, 0.5f);
}

TEST_F(StreetSearchTest, CornerOffsetFollowsTheStreetMode) {
  struct ModeCase {
    int mode;
    float x, y;
  };
  // East, then north, lane offsets 200: right of travel is south, then
  // east.
  const ModeCase cases[] = {
      {0, 200.0f, -200.0f},    // where both offset lanes meet
      {1, 141.42f, -141.42f},  // along the bisector
      {2, 200.0f, 0.0f},       // the outgoing lane
      {3, 0.0f, 0.0f},         // the node itself
      {-1, 0.0f, 0.0f},
  };
  // For mode 1, the 200 offset along the diagonal gives 200 * 0.7071 = 141.42 on either axis. Mode
  // -1 yields the same zero offset as mode 3.
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.mode);
    tx_rf_streetmode.SetRawInt(c.mode);
    // The result is an offset from the middle point, not a position: the corner at (1000, 0) gives
    // (200, -200) in mode 0.
    ExpectPoint(
        ERouterStreetSearch::GetCornerOffset(OstVector_cl(0, 0, 0), OstVector_cl(1000, 0, 0),
                                             OstVector_cl(1000, 1000, 0), 200.0f, 200.0f),
        c.x, c.y);
  }
  // Nearly parallel sections keep the incoming lane's offset.
  tx_rf_streetmode.SetRawInt(0);
  // The sections differ by about 3 degrees. The unequal lane offsets show which one is taken: 120
  // from the incoming lane, not 200.
  ExpectPoint(ERouterStreetSearch::GetCornerOffset(OstVector_cl(0, 0, 0), OstVector_cl(1000, 0, 0),
                                                   OstVector_cl(2000, 50, 0), 120.0f, 200.0f),
              0.0f, -120.0f);
}

TEST_F(StreetSearchTest, RightAngleLanePointLiesRightOfBothStreets) {
  EnterCorner();
  const ERouterPath path = Route(OstVector_cl(-600, 0, 0), OstVector_cl(1000, 1000, 0));
  // Waypoints: start, before the corner, after it, the end.
  ASSERT_EQ(path.GetCount(), 4);
  // Curve 2 is the bend. Its control point is the corner (1000, 0) plus the offset (200, -200),
  // and its ends lie 200 before and after that point along the two lanes.
  const EBezierCurve& corner = path.GetCurve(2);
  ExpectPoint(corner.GetPoint(1), 1200, -200);
  ExpectPoint(corner.GetPoint(0), 1000, -200);
  ExpectPoint(corner.GetPoint(2), 1200, 0);
  // The lane ends at (1200, 1000), and the final cut of 200 brings the route's end back to y =
  // 800.
  ExpectPoint(path.GetWaypoint(3).position, 1200, 800);
}

TEST_F(StreetSearchTest, StreetModeThreeRoutesThroughTheNodes) {
  EnterCorner();
  // The mode must be set before Route, since the corner offset is worked out while the path is
  // being made.
  tx_rf_streetmode.SetRawInt(3);
  const ERouterPath path = Route(OstVector_cl(-600, 0, 0), OstVector_cl(1000, 1000, 0));
  ASSERT_EQ(path.GetCount(), 4);
  ExpectPoint(path.GetCurve(2).GetPoint(1), 1000, 0);
}

TEST_F(StreetSearchTest, CornerCurvesCutAtMost200OrTwoFifthsOfTheSection) {
  struct CutCase {
    float side;
    float cut;
  };
  // Two fifths of 1000 is 400, which the limit reduces to 200. Two fifths of 300 is 120 and stays
  // below it.
  for (const CutCase& c : {CutCase{1000.0f, 200.0f}, CutCase{300.0f, 120.0f}}) {
    SCOPED_TRACE(c.side);
    ERouterPath path;
    // The points passed in are taken as lane points already, so no offset is added and no graph is
    // needed.
    ERouterStreetSearch::BuildStreetPath(
        {OstVector_cl(0, 0, 0), OstVector_cl(c.side, 0, 0), OstVector_cl(c.side, c.side, 0)}, path);
    EXPECT_EQ(path.GetKind(), ERouterPath::kCurvesForward);
    ASSERT_EQ(path.GetCount(), 4);
    ExpectPoint(path.GetWaypoint(1).position, c.side - c.cut, 0);
    ExpectPoint(path.GetWaypoint(2).position, c.side, c.cut);
    // The route ends short of the last lane point by the same cut.
    ExpectPoint(path.GetWaypoint(3).position, c.side, c.side - c.cut);
    // Waypoint 0 is left out because the start carries no forward flag.
    for (int i = 1; i < 4; ++i) EXPECT_EQ(path.GetWaypoint(i).flags, ERouterPath::kForward);
  }
}

TEST_F(StreetSearchTest, NoStreetsFailsAtConstruction) {
  EXPECT_EQ(Search(OstVector_cl(0, 0, 0), OstVector_cl(900, 0, 0))->GetState(), ROUTE_FAILED);
  // A street request through the route finder answers failed at once.
  router_test::TestObject* car = Add(ACTOR_VEHICLE, "car");
  const EPointTarget target(OstVector_cl(900, 0, 0));
  TRX::Router()->FindStreetPath(car, ERouteStart(), &target, 0);
  ERouterPath path;
  // No Update call comes before this check, so the failure has to be known as soon as the request
  // is made.
  EXPECT_EQ(TRX::Router()->GetPathState(car, path), ROUTE_FAILED);
}

TEST_F(StreetSearchTest, SceneStreetsServeAStreetRequest) {
  EStreet* street = streets.Add(7, {{0, 0, 0}, {3000, 0, 0}});
  // back() is the street just added, so this must directly follow Add. Without the release, both
  // the fixture and the scene would delete it.
  streets.streets.back().release();
  scene.AddActor(street, false);  // the scene owns it now
  router_test::TestObject* car = Add(ACTOR_VEHICLE, "car");
  ERouteStart start;
  start.position = OstVector_cl(-800, 10, 0);
  const EPointTarget target(OstVector_cl(3000, 0, 0));
  // The test never enters the street with the router itself, so the graph has to get it from the
  // scene. The start is about 800 from the first node, so that node is kept.
  TRX::Router()->FindStreetPath(car, start, &target, 0);
  TRX::Router()->Update();
  ERouterPath path;
  EXPECT_EQ(TRX::Router()->GetPathState(car, path), ROUTE_SUCCESS);
  EXPECT_EQ(path.GetKind(), ERouterPath::kCurvesForward);
}

TEST_F(StreetSearchTest, MissingLaneIsLoggedAndGivesNoOffset) {
  EnterLine();
  // Nodes (0, 0) and (2000, 0) are two sections apart and share no edge, which gives offset 0 and
  // one console line.
  EXPECT_EQ(ERouterStreetSearch::GetLaneOffset(Nodes(), NodeAt(0, 0), NodeAt(2000, 0)), 0.0f);
  const std::string line = "?no street segment found between nodes " +
                           std::to_string(NodeAt(0, 0)) + " and " + std::to_string(NodeAt(2000, 0));
  EXPECT_EQ(console.Count(line), 1);
  EXPECT_EQ(ERouterStreetSearch::GetLaneOffset(Nodes(), NodeAt(0, 0), NodeAt(1000, 0)), 200.0f);
}

// The record's street fields: the last six ints and the reserved vector.
class StreetSearchRecordTest : public StreetSearchTest {
 protected:
  // Six 4-byte ints and a vector of three floats make 36 bytes at the very end of the record.
  static constexpr size_t kStreetFieldBytes = 6 * 4 + 12;

  Bytes Write(const ERouterStreetSearch& search) {
    return file.Write([&](ESerializer& out) { return search.SerializeTo(out); });
  }
  bool Read(const Bytes& bytes, ERouterStreetSearch& into) {
    return file.Read(bytes, [&](ESerializer& in) { return into.SerializeFrom(in); });
  }
  // Fields are counted from the end of the bytes: field 0 starts 36 bytes before it and field 4
  // starts 20 before it. The bytes are taken by value, so the caller's record stays whole for the
  // next case.
  static Bytes WithField(Bytes bytes, int field, int32_t value) {
    std::memcpy(&bytes[bytes.size() - kStreetFieldBytes + 4 * static_cast<size_t>(field)], &value,
                sizeof value);
    return bytes;
  }

  RecordFile file;
};

TEST_F(StreetSearchRecordTest, RoundTripKeepsTheAttachments) {
  EnterLine();
  auto search = Search(OstVector_cl(500, 30, 0), OstVector_cl(2000, 0, 0));
  const Bytes bytes = Write(*search);
  ASSERT_FALSE(bytes.empty());
  ERouterStreetSearch loaded;
  ASSERT_TRUE(Read(bytes, loaded));
  EXPECT_EQ(loaded.GetStartMatch(), ERouterStreetSearch::kOnSection);
  EXPECT_EQ(loaded.GetTargetNode(), search->GetTargetNode());
  // Writing the loaded search again and comparing bytes also covers fields that have no getter.
  EXPECT_EQ(Write(loaded), bytes);
  loaded.Compute(0.0);
  EXPECT_EQ(loaded.GetState(), ROUTE_SUCCESS);
}

TEST_F(StreetSearchRecordTest, DamagedAttachmentsAreRefused) {
  EnterLine();
  auto search = Search(OstVector_cl(500, 30, 0), OstVector_cl(2000, 0, 0));
  const Bytes bytes = Write(*search);
  struct DamageCase {
    const char* name;
    int field;
    int32_t value;
  };
  // The graph has three nodes, so index 3 is the first one past its end. The start lies on a
  // section and needs both of its nodes, so a negative second node is refused too.
  const DamageCase cases[] = {
      {"start match 3", 0, 3},
      {"target match -1", 3, -1},
      {"start node past the graph", 1, 3},
      {"start second node negative", 2, -1},
      {"target node past the graph", 4, 1 << 30},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the lines makes the count below apply to this case alone.
    console.lines.clear();
    ERouterStreetSearch loaded;
    EXPECT_FALSE(Read(WithField(bytes, c.field, c.value), loaded));
    EXPECT_EQ(console.Count("ERouterStreetSearch::SerializeFrom failed "), 1);
  }
  // A record cut inside the street fields.
  Bytes cut(bytes.begin(), bytes.end() - 8);
  // Taking off 8 bytes ends the record inside the 12-byte vector, so the six ints are still
  // complete.
  ERouterStreetSearch loaded;
  EXPECT_FALSE(Read(cut, loaded));
}

TEST_F(StreetSearchRecordTest, GraphChangedAfterLoadingEndsTheSearchFailed) {
  EnterLine();
  auto search = Search(OstVector_cl(500, 30, 0), OstVector_cl(2000, 0, 0));
  ERouterStreetSearch loaded;
  ASSERT_TRUE(Read(Write(*search), loaded));
  // The loaded indexes were checked against a graph of three nodes. The street entered next gives
  // two, so Compute cannot rely on the check made at loading.
  TRX::Router()->GetEnvironment().GetStreetGraph().Clear();
  Enter(2, {{0, 0, 0}, {900, 0, 0}});
  loaded.Compute(0.0);
  EXPECT_EQ(loaded.GetState(), ROUTE_FAILED);
}

}  // namespace
