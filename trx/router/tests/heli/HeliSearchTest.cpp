// The helicopter search in a small scene on flat ground: which obstacles
// count, the first curve's shapes, the climb and descent curves, detours
// round a hovering helicopter and their corner clearances, a target beside
// one, the record and what a damaged one does, and the route finder's
// registration.
#include "heli/ERouterHeliSearch.h"
#include "router_test/LocalSearchScene.h"
#include "router_test/RecordFile.h"

#include "router/heli/HeliSearchRegistration.h"
#include "world/geometry/GeometryHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace router_heli_search_test {
namespace {

using router_test::Bytes;
using router_test::CountingObject;
using router_test::RecordFile;

constexpr float kPi = 3.14159265f;

class OpenHeliSearch : public ERouterHeliSearch {
 public:
  using ERouterHeliSearch::BuildRoute;
  using ERouterHeliSearch::ERouterHeliSearch;
};

float PlanDistance(const OstVector_cl& a, const OstVector_cl& b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

const OstVector_cl& LastPoint(const EBezierCurve& curve) {
  return curve.GetPoint(curve.GetDegree());
}

class HeliSearch : public router_test::LocalSearchSceneTest {
 protected:
  void SetUp() override {
    LocalSearchSceneTest::SetUp();
    EHeliNode::ResetIdCounter();
    m_previousFactory = ERouteFinder::RegisterSearch(ERouterSearch::kHeli, {});
    RouterHeliSearch::Register();
    mover = AddHelicopter(0.0f, 0.0f, 0.0f, false);
  }
  void TearDown() override {
    ERouteFinder::RegisterSearch(ERouterSearch::kHeli, m_previousFactory);
    LocalSearchSceneTest::TearDown();
  }

  // A helicopter whose 200 x 100 x 100 box stands on (x, y, z), in the air
  // when flying is set.
  CountingObject* AddHelicopter(float x, float y, float z, bool flying) {
    CountingObject* heli = AddCar(x, y, 0.0f, VT_POLICE_PHC);
    const OstVector_cl at(x, y, z);
    heli->SetPosition(at);
    heli->m_boundsCentre = at;
    // Entered again as the helicopter it now is.
    Register(heli);
    if (flying) vehicles.airborne.insert(heli);
    return heli;
  }
  const ECollisionBox& BoxOf(const EActor* actor) const {
    return *dynamic_cast<const ECollisionBox*>(finder->GetCollisionObject(actor));
  }

  // The mover's search from (0, 0, height) facing the heading.
  std::unique_ptr<OpenHeliSearch> Search(const ETarget& target, uint32_t flags = 0,
                                         float height = 0.0f, float landingHeading = -1.0f,
                                         float heading = 0.0f) {
    ERouteStart start;
    start.position = OstVector_cl(0.0f, 0.0f, height);
    start.rotation = router_test::HeadingRotation(heading);
    start.speed = 10.0f;
    return std::make_unique<OpenHeliSearch>(mover, start, &target, flags, landingHeading);
  }
  // The computed search's path; state 1 expected.
  static ERouterPath PathOf(ERouterHeliSearch& search) {
    search.Compute(0.01);
    ERouterPath path;
    EXPECT_EQ(search.GetResult(path), ROUTE_SUCCESS);
    EXPECT_EQ(path.GetKind(), ERouterPath::kCurves);
    return path;
  }
  // Every curve starts where the one before it ends; the first at the
  // first waypoint.
  static void ExpectJoined(const ERouterPath& path) {
    ASSERT_GE(path.GetCurveCount(), 2);
    OstVector_cl at = path.GetWaypoint(0).position;
    for (int i = 1; i < path.GetCurveCount(); ++i) {
      SCOPED_TRACE(i);
      const EBezierCurve& curve = path.GetCurve(i);
      EXPECT_NEAR(curve.GetPoint(0).x, at.x, 0.01f);
      EXPECT_NEAR(curve.GetPoint(0).y, at.y, 0.01f);
      EXPECT_NEAR(curve.GetPoint(0).z, at.z, 0.01f);
      at = LastPoint(curve);
    }
  }
  // The smallest plan distance of the path's curves, sampled every few
  // units, from the obstacle's outline.
  static float ClosestApproach(const ERouterPath& path, const ECollisionObject& obstacle) {
    float best = std::numeric_limits<float>::max();
    for (float s = 0.0f; s <= path.GetLength(); s += 5.0f) {
      const OstVector_cl p = path.GetPointAt(s);
      best = std::min(best, obstacle.GetSegmentDistance(p, p));
    }
    return best;
  }
  int CornerNodes(const ERouterHeliSearch& search) const {
    int count = 0;
    for (const auto& entry : search.GetNodes()) count += entry.second->corner >= 0 ? 1 : 0;
    return count;
  }

  CountingObject* mover = nullptr;
  EPointTarget east{OstVector_cl(3000.0f, 0.0f, 0.0f)};
  RecordFile file;

 private:
  ERouterSearchFactory m_previousFactory;
};

// --- The first curve, climb and descent ---

TEST_F(HeliSearch, ClimbAndDescentCurvesFollowTheStartHeightAndTheLandingFlag) {
  const struct {
    const char* name;
    float startHeight;
    uint32_t flags;
    int routeCurves;
    bool climbs;
    float endHeight;
  } cases[] = {
      // Climb, then on to the first curve's end.
      {"grounded", 0.0f, 0, 2, true, 1000.0f},
      // Climb, a connecting cubic, descent: the only curve gives 0.45 of
      // its length to each end.
      {"grounded, landing", 0.0f, ERouterHeliSearch::kFlagLand, 3, true, 0.0f},
      {"grounded, high", 0.0f, ERouterHeliSearch::kFlagHighFlight, 2, true, 1300.0f},
      // Just below the airborne height it still climbs.
      {"at 985", 985.0f, 0, 2, true, 1000.0f},
      {"at 995", 995.0f, 0, 1, false, 1000.0f},
      {"at 995, landing", 995.0f, ERouterHeliSearch::kFlagLand, 2, false, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto search = Search(east, c.flags, c.startHeight);
    EXPECT_FLOAT_EQ(search->GetStartHeight(), c.startHeight);
    const ERouterPath path = PathOf(*search);
    ASSERT_EQ(path.GetCurveCount(), 1 + c.routeCurves);
    ExpectJoined(path);
    const EBezierCurve& first = path.GetCurve(1);
    // A climb curve rises from its first control point on, to the flight
    // height; without one the route's first curve leaves level.
    const float h = search->GetFlightHeight();
    EXPECT_FLOAT_EQ(first.GetPoint(0).z, c.startHeight);
    EXPECT_FLOAT_EQ(first.GetPoint(1).z,
                    c.climbs ? 0.3f * h + 0.7f * c.startHeight : c.startHeight);
    if (c.climbs) {
      EXPECT_FLOAT_EQ(LastPoint(first).z, h);
    }
    const OstVector_cl end = LastPoint(path.GetCurve(path.GetCurveCount() - 1));
    EXPECT_NEAR(end.x, 3000.0f, 0.01f);
    EXPECT_NEAR(end.y, 0.0f, 0.01f);
    EXPECT_FLOAT_EQ(end.z, c.endHeight);
    EXPECT_EQ(search->GetNodes().size(), 2u);
  }
}

TEST_F(HeliSearch, AnObjectTargetIsFlownToItsApproachPoint) {
  CountingObject* car = AddCar(3000.0f, 0.0f);
  const EObjectTarget target(car, 300.0f);
  const OstVector_cl approach =
      target.GetApproachPoint(mover->GetObjectPosition(), mover->GetRadius2D());
  ASSERT_LT(approach.x, 2800.0f);
  const ERouterPath path = PathOf(*Search(target, 0, 1500.0f));
  const OstVector_cl end = LastPoint(path.GetCurve(path.GetCurveCount() - 1));
  EXPECT_NEAR(end.x, approach.x, 0.01f);
  EXPECT_NEAR(end.y, approach.y, 0.01f);
  EXPECT_FLOAT_EQ(end.z, 1000.0f);
}

TEST_F(HeliSearch, ALandingOnTheOnlyCurveGivesEachEndNearlyHalfOfIt) {
  const EPointTarget near(OstVector_cl(1000.0f, 0.0f, 0.0f));
  const ERouterPath path = PathOf(*Search(near, ERouterHeliSearch::kFlagLand));
  ASSERT_EQ(path.GetCurveCount(), 4);
  // The climb ends 450 along the straight first curve, the descent starts
  // 450 before its end.
  EXPECT_NEAR(LastPoint(path.GetCurve(1)).x, 450.0f, 0.5f);
  EXPECT_NEAR(path.GetCurve(3).GetPoint(0).x, 550.0f, 0.5f);
}

TEST_F(HeliSearch, AClimbCurveThatMeetsAHelicopterInFlightIsHalvedUntilClear) {
  // Too low to count for the route (its top is 950), but in the way of the
  // full climb over 1100.
  AddHelicopter(900.0f, 0.0f, 850.0f, true);
  auto search = Search(east);
  const ERouterPath path = PathOf(*search);
  EXPECT_EQ(search->GetNodes().size(), 2u);
  EXPECT_NEAR(LastPoint(path.GetCurve(1)).x, 550.0f, 0.5f);
}

TEST_F(HeliSearch, OnlyHelicoptersFlyingHighNearTheLineCauseADetour) {
  // A house, a car, a landed helicopter and a helicopter flying low stand
  // on the line; a high one flies far beside it.
  AddWall(1500.0f, 0.0f, 300.0f, 300.0f);
  AddCar(1000.0f, 0.0f);
  AddHelicopter(2000.0f, 0.0f, 950.0f, false);
  AddHelicopter(2500.0f, 0.0f, 850.0f, true);
  AddHelicopter(1500.0f, 3000.0f, 950.0f, true);
  auto search = Search(east);
  const ERouterPath path = PathOf(*search);
  EXPECT_EQ(path.GetCurveCount(), 3);
  EXPECT_EQ(search->GetNodes().size(), 2u);
  EXPECT_TRUE(search->GetVisitedCorners().empty());
}

TEST_F(HeliSearch, ATargetBehindTheStartBendsTowardsItsSide) {
  const struct {
    const char* name;
    float targetY;
    float side;
  } cases[] = {
      {"left", 500.0f, 1.0f},
      {"right", -500.0f, -1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const EPointTarget behind(OstVector_cl(-2000.0f, c.targetY, 0.0f));
    // Airborne without landing: the route is the first curve alone.
    auto search = Search(behind, 0, 1500.0f);
    const ERouterPath path = PathOf(*search);
    ASSERT_EQ(path.GetCurveCount(), 2);
    const EBezierCurve& curve = path.GetCurve(1);
    ASSERT_EQ(curve.GetDegree(), 3);
    // Out along the heading by 400, then over to the target's side.
    EXPECT_NEAR(curve.GetPoint(1).x, 400.0f, 0.01f);
    EXPECT_NEAR(curve.GetPoint(2).x, 0.0f, 0.01f);
    EXPECT_NEAR(curve.GetPoint(2).y, 400.0f * c.side, 0.01f);
    EXPECT_GT(path.GetPointAt(path.GetLength() * 0.3f).y * c.side, 0.0f);
  }
}

TEST_F(HeliSearch, ALandingHeadingShapesTheArrivalOrTurnsOnTheSpotFirst) {
  const uint32_t land = ERouterHeliSearch::kFlagLand;
  // Ahead: one cubic that arrives along the landing heading (north).
  auto ahead = Search(east, land, 1500.0f, kPi / 2.0f);
  ahead->Compute(0.01);
  ASSERT_EQ(ahead->GetState(), ROUTE_SUCCESS);
  const EBezierCurve& first = ahead->GetCurves().at(0);
  ASSERT_EQ(first.GetDegree(), 3);
  EXPECT_NEAR(first.GetPoint(2).x, 3000.0f, 0.01f);
  EXPECT_NEAR(first.GetPoint(2).y, -400.0f, 0.01f);
  EXPECT_FLOAT_EQ(ahead->GetNodes().rbegin()->second->heading, kPi / 2.0f);

  // Behind: a hook of unit size at the start, then straight on to the
  // target; the route joins up through the descent.
  const EPointTarget behind(OstVector_cl(-3000.0f, 0.0f, 0.0f));
  auto turning = Search(behind, land, 1500.0f, kPi / 2.0f);
  const ERouterPath path = PathOf(*turning);
  ExpectJoined(path);
  const EBezierCurve& hook = path.GetCurve(1);
  ASSERT_EQ(hook.GetDegree(), 3);
  EXPECT_LT(PlanDistance(LastPoint(hook), OstVector_cl(0.0f, 0.0f, 0.0f)), 3.0f);
  // The arrival from the south lies right of the way west: the hook turns
  // right.
  EXPECT_LT(hook.GetPoint(2).y, 0.0f);
  const OstVector_cl end = LastPoint(path.GetCurve(path.GetCurveCount() - 1));
  EXPECT_NEAR(end.x, -3000.0f, 0.01f);
  EXPECT_FLOAT_EQ(end.z, 0.0f);
}

// --- Detours ---

TEST_F(HeliSearch, AHoveringHelicopterCausesADetourThatKeepsTheReachUnlessObstaclesAreIgnored) {
  CountingObject* hovering = AddHelicopter(1500.0f, 0.0f, 950.0f, true);
  const ECollisionBox& box = BoxOf(hovering);
  const float reach = mover->GetRadius2D() + 0.5f;

  auto direct = Search(east, ERouterHeliSearch::kFlagIgnoreObstacles);
  const ERouterPath straight = PathOf(*direct);
  EXPECT_EQ(direct->GetNodes().size(), 2u);
  EXPECT_LT(ClosestApproach(straight, box), 1.0f);

  auto search = Search(east);
  const ERouterPath path = PathOf(*search);
  ExpectJoined(path);
  EXPECT_GE(CornerNodes(*search), 1);
  // The search tests control polygons: each curve after the climb (which
  // is tested by flying the box along it) keeps the reach with its own.
  for (int i = 2; i < path.GetCurveCount(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(ERouterHeliSearch::ControlPolygonDistance(path.GetCurve(i), box), reach);
  }
  EXPECT_GT(ClosestApproach(path, box), 0.9f * reach);
  const OstVector_cl end = LastPoint(path.GetCurve(path.GetCurveCount() - 1));
  EXPECT_NEAR(end.x, 3000.0f, 0.01f);
  // Each corner has one node at most.
  EXPECT_EQ(static_cast<int>(search->GetVisitedCorners().size()), CornerNodes(*search));
}

TEST_F(HeliSearch, ACornerClearanceLimitsHowFarTheDetourNodeLies) {
  CountingObject* hovering = AddHelicopter(1500.0f, 0.0f, 950.0f, true);
  auto& outline = const_cast<ECollisionBox&>(BoxOf(hovering)).GetOutline();
  for (const float clearance : {0.0f, 20.0f}) {
    SCOPED_TRACE(clearance);
    for (int i = 0; i < outline.GetNumPoints(); ++i) outline.SetClearance(i, clearance);
    auto search = Search(east);
    search->Compute(0.01);
    ASSERT_GE(CornerNodes(*search), 1);
    const float expected = clearance > 0.0f ? clearance : search->GetClearance();
    for (const auto& entry : search->GetNodes()) {
      const EHeliNode& node = *entry.second;
      if (node.corner < 0) continue;
      EXPECT_NEAR(PlanDistance(node.position, outline.GetPoint(node.corner)), expected, 0.01f);
      EXPECT_FLOAT_EQ(node.position.z, 1000.0f);
    }
  }
}

TEST_F(HeliSearch, ATargetBesideAHoveringHelicopterEndsShortOfItWithSuccess) {
  CountingObject* hovering = AddHelicopter(3050.0f, 0.0f, 950.0f, true);
  const ECollisionBox& box = BoxOf(hovering);
  const float reach = mover->GetRadius2D() + 0.5f;
  auto search = Search(east);
  const ERouterPath path = PathOf(*search);
  ExpectJoined(path);
  const OstVector_cl end = LastPoint(path.GetCurve(path.GetCurveCount() - 1));
  EXPECT_NEAR(box.GetSegmentDistance(end, end), 1.2f * reach, 0.5f);
  EXPECT_LT(end.x, 3050.0f - 100.0f);
  EXPECT_FLOAT_EQ(end.z, 1000.0f);

  // Where the start itself lies that close, there is no curve to end on.
  const EPointTarget near(OstVector_cl(2900.0f, 0.0f, 0.0f));
  ERouteStart start;
  start.position = OstVector_cl(3050.0f, 150.0f, 1500.0f);
  start.speed = 10.0f;
  OpenHeliSearch close(mover, start, &near, 0, -1.0f);
  close.Compute(0.01);
  EXPECT_EQ(close.GetState(), ROUTE_FAILED);
}

// --- Record and damaged input ---

TEST_F(HeliSearch, TheRecordRoundTripsAndComputesTheSameRouteAgain) {
  const EPointTarget north(OstVector_cl(500.0f, 2500.0f, 0.0f));
  auto search = Search(north, ERouterHeliSearch::kFlagLand, 0.0f, 1.0f, 0.5f);
  const Bytes saved = file.Write([&](ESerializer& out) { return search->SerializeTo(out); });
  ASSERT_FALSE(saved.empty());
  const ERouterPath path = PathOf(*search);

  OpenHeliSearch loaded;
  ASSERT_TRUE(file.Read(saved, [&](ESerializer& in) { return loaded.SerializeFrom(in); }));
  EXPECT_FLOAT_EQ(loaded.GetStartHeading(), 0.5f);
  EXPECT_FLOAT_EQ(loaded.GetLandingHeading(), 1.0f);
  EXPECT_FLOAT_EQ(loaded.GetClearance(), 1.3f * mover->GetRadius2D());
  EXPECT_TRUE(loaded.IsLanding());
  EXPECT_EQ(file.Write([&](ESerializer& out) { return loaded.SerializeTo(out); }), saved);
  const ERouterPath again = PathOf(loaded);
  ASSERT_EQ(again.GetCurveCount(), path.GetCurveCount());
  for (int i = 0; i < path.GetCurveCount(); ++i) {
    EXPECT_FLOAT_EQ(LastPoint(again.GetCurve(i)).x, LastPoint(path.GetCurve(i)).x);
    EXPECT_FLOAT_EQ(LastPoint(again.GetCurve(i)).y, LastPoint(path.GetCurve(i)).y);
  }
}

TEST_F(HeliSearch, ARecordCutShortFailsWithItsLine) {
  auto search = Search(east);
  const Bytes saved = file.Write([&](ESerializer& out) { return search->SerializeTo(out); });
  for (const size_t cut : {size_t{20}, saved.size() - 3}) {
    SCOPED_TRACE(cut);
    console.lines.clear();
    OpenHeliSearch loaded;
    const Bytes shortened(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_FALSE(file.Read(shortened, [&](ESerializer& in) { return loaded.SerializeFrom(in); }));
    EXPECT_EQ(console.Count("ERouterHeliSearch::SerializeFrom failed"), 1);
  }
}

TEST_F(HeliSearch, DamagedValuesEndTheSearch) {
  AddHelicopter(1500.0f, 0.0f, 950.0f, true);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    OstVector_cl start;
    float speed;
    float landingHeading;
    bool fails;  // else it only has to end
  } cases[] = {
      // A helicopter that does not move never gets clear of the ground,
      // and one that barely moves would take too many steps to check.
      {"speed 0", {0.0f, 0.0f, 0.0f}, 0.0f, -1.0f, true},
      {"speed NaN", {0.0f, 0.0f, 0.0f}, nan, -1.0f, true},
      {"tiny speed", {0.0f, 0.0f, 0.0f}, 1e-30f, -1.0f, true},
      {"far away", {1e30f, -1e30f, 0.0f}, 10.0f, 2.0f, false},
      {"NaN start", {nan, 0.0f, nan}, 10.0f, nan, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ERouteStart start;
    start.position = c.start;
    start.speed = c.speed;
    OpenHeliSearch search(mover, start, &east, ERouterHeliSearch::kFlagLand, c.landingHeading);
    search.Compute(0.01);
    EXPECT_NE(search.GetState(), ROUTE_COMPUTING);
    if (c.fails) {
      EXPECT_EQ(search.GetState(), ROUTE_FAILED);
    }
  }
}

TEST_F(HeliSearch, AResultCurveWithoutParentsLogsAndFails) {
  auto search = Search(east);
  EXPECT_FALSE(search->BuildRoute(5));
  EXPECT_EQ(console.Count("?ERouterHeliSearch::Compute: error while retrieving heli path"), 1);
}

// --- The route finder ---

TEST_F(HeliSearch, TheRouteFinderRunsHelicopterRequestsAndAStandInKeepsItsPlace) {
  finder->FindHeliPath(mover, ERouteStart{{0.0f, 0.0f, 0.0f}, {}, 10.0f}, &east, 0, -1.0f);
  EXPECT_NE(dynamic_cast<ERouterHeliSearch*>(finder->GetSearch(mover)), nullptr);
  finder->Update();
  ERouterPath path;
  EXPECT_EQ(finder->GetPathState(mover, path), ROUTE_SUCCESS);
  EXPECT_EQ(path.GetCurveCount(), 3);

  ERouterSearchFactory standIn;
  standIn.makeEmpty = [] { return nullptr; };
  standIn.makeRequest = [](EGenericObject*, const ERouteStart&, const ETarget*, uint32_t, float) {
    return nullptr;
  };
  ERouteFinder::RegisterSearch(ERouterSearch::kHeli, standIn);
  RouterHeliSearch::Register();
  finder->FindHeliPath(mover, ERouteStart{}, &east, 0, -1.0f);
  EXPECT_EQ(finder->GetSearch(mover), nullptr);
}

}  // namespace
}  // namespace router_heli_search_test
