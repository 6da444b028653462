/*
 * Checks the plan-view geometry helpers against numbers worked out by hand: segment crossing and
 * distance, point tests, the convex hull and an object's placement. One table of segment pairs
 * drives both crossing tests, so a new row must hold for the function that reports points and for
 * the one that answers yes or no. Results come back through storage the test owns. The placement
 * tests need an object, so a small subclass records the rotation it is handed and changes the pose
 * in a way the test can recognise.
 */
#include "router/geometry/RouterGeometry.h"

#include "objects/core/EObject.h"
#include "world/geometry/GeometryHelpers.h"
#include "world/prototypes/EPrototype.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using RouterGeometry::ConvexHull;
using RouterGeometry::IntersectSegments;

// Both ends lie at height 0, so cases built with it exercise x and y alone.
ERouterSegment Seg(float x0, float y0, float x1, float y1) {
  return ERouterSegment(OstVector_cl(x0, y0, 0), OstVector_cl(x1, y1, 0));
}

// --- Segment intersection ---

struct IntersectCase {
  const char* name;
  ERouterSegment a, b;
  // 0 means no common point, 1 a single point in p, 2 a shared stretch whose ends go to p and q.
  int outcome;
  float px, py, qx, qy;  // the points written for outcomes 1 and 2
};

// Crossings very near an end do not count: x = 0.05 on a segment 100 long is t = 0.0005 and gives
// 0, while x = 1 is t = 0.01 and gives 1. The same holds on B: from y = 10 to -0.005 the crossing
// sits at 10 / 10.005, about 0.9995. Collinear segments follow another rule, since touching end to
// end still gives 1.
const IntersectCase kIntersectCases[] = {
    // A runs 0..100 on x; B crosses it at x = 100 t.
    {"crossing at 0.0005 of A", Seg(0, 0, 100, 0), Seg(0.05f, -10, 0.05f, 10), 0, 0, 0, 0, 0},
    {"crossing at 0.01 of A", Seg(0, 0, 100, 0), Seg(1, -10, 1, 10), 1, 1, 0, 0, 0},
    {"crossing at 0.9995 of A", Seg(0, 0, 100, 0), Seg(99.95f, -10, 99.95f, 10), 0, 0, 0, 0, 0},
    {"crossing in the middle", Seg(0, 0, 100, 100), Seg(0, 100, 100, 0), 1, 50, 50, 0, 0},
    {"crossing near B's end", Seg(0, 0, 100, 0), Seg(50, 10, 50, -0.005f), 0, 0, 0, 0, 0},
    {"missing", Seg(0, 0, 100, 0), Seg(50, 10, 50, 1), 0, 0, 0, 0, 0},
    {"parallel", Seg(0, 0, 100, 0), Seg(0, 5, 100, 5), 0, 0, 0, 0, 0},
    {"half overlap", Seg(0, 0, 10, 0), Seg(5, 0, 15, 0), 2, 5, 0, 10, 0},
    {"half overlap, A reversed", Seg(10, 0, 0, 0), Seg(5, 0, 15, 0), 2, 5, 0, 10, 0},
    {"A inside B", Seg(4, 0, 6, 0), Seg(0, 0, 10, 0), 2, 4, 0, 6, 0},
    {"vertical overlap", Seg(0, 0, 0, 10), Seg(0, 5, 0, 15), 2, 0, 5, 0, 10},
    {"end to end", Seg(0, 0, 10, 0), Seg(10, 0, 20, 0), 1, 10, 0, 0, 0},
    {"collinear apart", Seg(0, 0, 10, 0), Seg(11, 0, 20, 0), 0, 0, 0, 0, 0},
    {"point on B", Seg(3, 3, 3, 3), Seg(0, 0, 10, 10), 1, 3, 3, 0, 0},
    {"B a point on A", Seg(0, 0, 10, 10), Seg(3, 3, 3, 3), 1, 3, 3, 0, 0},
    {"point beyond B", Seg(12, 12, 12, 12), Seg(0, 0, 10, 10), 0, 0, 0, 0, 0},
    {"two equal points", Seg(2, 7, 2, 7), Seg(2, 7, 2, 7), 1, 2, 7, 0, 0},
    {"two points apart", Seg(2, 7, 2, 7), Seg(2, 8, 2, 8), 0, 0, 0, 0, 0},
};

TEST(RouterGeometry, IntersectSegmentsOutcomesAndPoints) {
  for (const auto& c : kIntersectCases) {
    SCOPED_TRACE(c.name);
    // -1 occurs in no expected point, so an output left unwritten shows up as a mismatch.
    OstVector_cl p(-1, -1, -1);
    OstVector_cl q(-1, -1, -1);
    // A failed assert returns from the test, so the rows after the first wrong outcome are not
    // run.
    ASSERT_EQ(IntersectSegments(c.a, c.b, &p, &q), c.outcome);
    if (c.outcome >= 1) {
      EXPECT_NEAR(p.x, c.px, 1e-4f);
      EXPECT_NEAR(p.y, c.py, 1e-4f);
    }
    if (c.outcome == 2) {
      EXPECT_NEAR(q.x, c.qx, 1e-4f);
      EXPECT_NEAR(q.y, c.qy, 1e-4f);
    }
  }
}

TEST(RouterGeometry, SegmentsCrossAgreesAndUsesTheGivenEnds) {
  const OstVector_cl farAway(1e6f, -1e6f, 0);
  for (const auto& c : kIntersectCases) {
    SCOPED_TRACE(c.name);
    // The end points stored in the segments are not read.
    ERouterSegment a(c.a.start, farAway);
    ERouterSegment b(c.b.start, farAway);
    // Outcomes 1 and 2 both map to true, so end-to-end contact and overlaps count as crossing,
    // while crossings too near an end do not.
    EXPECT_EQ(RouterGeometry::SegmentsCross(a, c.a.end, b, c.b.end), c.outcome != 0);
  }
}

TEST(RouterGeometry, CrossingPointTakesItsHeightAlongTheFirstSegment) {
  // B crosses a quarter of the way along A: 10 + 0.25 * (30 - 10) = 15. B's height of 500 would
  // pull the result far off if it were mixed in.
  const ERouterSegment a(OstVector_cl(0, 0, 10), OstVector_cl(100, 0, 30));
  const ERouterSegment b(OstVector_cl(25, -5, 500), OstVector_cl(25, 5, 500));
  OstVector_cl p;
  OstVector_cl q;
  ASSERT_EQ(IntersectSegments(a, b, &p, &q), 1);
  EXPECT_NEAR(p.z, 15.0f, 1e-4f);
}

// --- Distances and ends ---

TEST(RouterGeometry, SegmentDistanceInPlanView) {
  struct DistanceCase {
    const char* name;
    OstVector_cl a0, a1, b0, b1;
    float distance;
  };
  // The distances of 5 come from 3-4-5 triangles, such as (10, 0) to (13, 4). The last two rows
  // use segments whose ends coincide, so a length of zero has to be handled.
  const DistanceCase kCases[] = {
      {"crossing", {0, 0, 0}, {10, 10, 0}, {0, 10, 0}, {10, 0, 0}, 0.0f},
      {"parallel", {0, 0, 0}, {10, 0, 0}, {-5, 5, 0}, {5, 5, 0}, 5.0f},
      {"parallel, not overlapping", {0, 0, 0}, {10, 0, 0}, {13, 4, 0}, {20, 4, 0}, 5.0f},
      {"end to side", {0, 0, 0}, {10, 0, 0}, {5, 3, 0}, {5, 9, 0}, 3.0f},
      {"end to end", {0, 0, 0}, {10, 0, 0}, {13, 4, 0}, {13, 40, 0}, 5.0f},
      {"heights ignored", {0, 0, 100}, {10, 0, 100}, {5, 3, -50}, {5, 9, -50}, 3.0f},
      {"a point", {5, 8, 0}, {5, 8, 0}, {0, 0, 0}, {10, 0, 0}, 8.0f},
      {"two points", {0, 0, 0}, {0, 0, 0}, {3, 4, 0}, {3, 4, 0}, 5.0f},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(RouterGeometry::SegmentDistance(c.a0, c.a1, c.b0, c.b1), c.distance, 1e-4f);
    // Swapping the two segments must not change the distance.
    EXPECT_NEAR(RouterGeometry::SegmentDistance(c.b0, c.b1, c.a0, c.a1), c.distance, 1e-4f);
  }
}

TEST(RouterGeometry, IsAtSegmentEndWithinOneHundredth) {
  const ERouterSegment s(OstVector_cl(0, 0, 0), OstVector_cl(10, 0, 5));
  EXPECT_TRUE(RouterGeometry::IsAtSegmentEnd(s, OstVector_cl(10, 0, 5.005f)));
  EXPECT_FALSE(RouterGeometry::IsAtSegmentEnd(s, OstVector_cl(10, 0, 5.02f)));
  EXPECT_FALSE(RouterGeometry::IsAtSegmentEnd(s, OstVector_cl(0, 0, 0)));
}

// Along a vertical segment x stays at 5 and cannot tell inside from outside, so y decides: 10 is
// the end itself and still on it, 11 is past it.
TEST(RouterGeometry, IsBetweenComparesOnYForAVerticalSegment) {
  const ERouterSegment vertical = Seg(5, 0, 5, 10);
  EXPECT_TRUE(RouterGeometry::IsOnSegment(OstVector_cl(5, 10, 0), vertical));
  EXPECT_FALSE(RouterGeometry::IsOnSegment(OstVector_cl(5, 11, 0), vertical));
  const ERouterSegment backwards = Seg(10, 0, 0, 0);
  EXPECT_TRUE(RouterGeometry::IsOnSegment(OstVector_cl(3, 0, 0), backwards));
  // Against another end point than the segment's own.
  EXPECT_FALSE(RouterGeometry::IsBetween(OstVector_cl(3, 0, 0), backwards, OstVector_cl(20, 0, 0)));
}

// --- Convex hull ---

bool Contains(const OstVector_cl* points, int count, float x, float y) {
  // z is ignored, so a match says nothing about height. A count of 0 gives false.
  return std::any_of(points, points + count, [&](const OstVector_cl& p) {
    return std::fabs(p.x - x) < 1e-4f && std::fabs(p.y - y) < 1e-4f;
  });
}

TEST(RouterGeometry, HullOfABoxIsItsFootprint) {
  std::vector<OstVector_cl> corners;
  for (float z : {0.0f, 12.0f}) {
    for (float x : {-20.0f, 20.0f}) {
      // With z in the outer loop the four bottom corners come first, which makes the top ones the
      // later of each pair.
      for (float y : {-8.0f, 8.0f}) corners.emplace_back(30 + x, 40 + y, z);
    }
  }
  OstVector_cl hull[8];
  ASSERT_EQ(ConvexHull(corners.data(), 8, hull), 4);
  for (float x : {10.0f, 50.0f}) {
    for (float y : {32.0f, 48.0f}) EXPECT_TRUE(Contains(hull, 4, x, y)) << x << ", " << y;
  }
  // Of each pair above each other the later one (the top) stays.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(hull[i].z, 12.0f);
  // Each turn of the outline goes the same way.
  for (int i = 0; i < 4; ++i) {
    // The modulo wraps the last triples round to the start, so the closing corners are checked as
    // well.
    EXPECT_LT(RouterGeometry::Orientation(hull[i], hull[(i + 1) % 4], hull[(i + 2) % 4]), 0.0f);
  }
}

TEST(RouterGeometry, HullDropsInnerPointsAndHandlesFewPoints) {
  const OstVector_cl points[6] = {{0, 0, 0},   {5, 4, 0}, {10, 0, 0},
                                  {10, 10, 0}, {4, 5, 0}, {0, 10, 0}};
  OstVector_cl hull[8];
  ASSERT_EQ(ConvexHull(points, 6, hull), 4);
  EXPECT_FALSE(Contains(hull, 4, 5, 4));
  EXPECT_FALSE(Contains(hull, 4, 4, 5));
  // (10, 10) and (0, 10) share the highest y, and (10, 10) comes first in the input.
  EXPECT_EQ(hull[0].y, 10.0f);  // the pivot: the first of the highest points
  EXPECT_EQ(hull[0].x, 10.0f);

  EXPECT_EQ(ConvexHull(points, 2, hull), 2);
  EXPECT_EQ(ConvexHull(points, 1, hull), 1);
  EXPECT_EQ(ConvexHull(points, 0, hull), 0);
  EXPECT_EQ(ConvexHull(nullptr, 3, hull), 0);
}

// All eight octagon points are corners, so the result reaches its full size. The two far points
// would be corners too if they were read.
TEST(RouterGeometry, HullUsesOnlyTheFirstEightPoints) {
  // Eight points of an octagon, then two far outside it.
  OstVector_cl points[10];
  for (int i = 0; i < 8; ++i) {
    const float a = kTwoPi * static_cast<float>(i) / 8.0f;
    points[i] = OstVector_cl(100 * std::cos(a), 100 * std::sin(a), 0);
  }
  points[8] = OstVector_cl(1000, 1000, 0);
  points[9] = OstVector_cl(-1000, -1000, 0);
  OstVector_cl out[9];
  out[8] = OstVector_cl(7, 7, 7);
  const int n = ConvexHull(points, 10, out);
  EXPECT_EQ(n, 8);
  EXPECT_FALSE(Contains(out, n, 1000, 1000));
  EXPECT_EQ(out[8].x, 7.0f);  // nothing written past the eighth entry
}

// --- Placement ---

// A plain object whose floor placement raises the position by 12.5 and keeps
// the rotation it was handed.
class RaisedObject : public EObject {
 public:
  using EObject::EObject;
  void ComputePlacement(OstVector_cl& position, OstMatrix3x3_cl& rotation) override {
    // Copied before the change below, so the test sees the rotation as it was handed in.
    seenRotation = rotation;
    ++calls;
    position.z += 12.5f;
    // A marker the test finds again in the result; the heading read from the matrix must not be
    // affected by it.
    rotation.m[8] = -1.0f;
  }
  OstMatrix3x3_cl seenRotation;
  int calls = 0;
};

TEST(RouterGeometry, MakePlacementTurnsTheHeadingAndAppliesTheObjectsPlacement) {
  // Declared before the actor that is built from its address, so it is destroyed after it.
  EPrototype prototype{0, "Objects", "crate", "mod:Prototypes/Objects/crate.txp"};
  RaisedObject actor(&prototype);
  const float heading = 0.5f;
  EPlacement placement;
  RouterGeometry::MakePlacement(&actor, OstVector_cl(10, 20, 30), heading, 0x42u, &placement);

  ASSERT_EQ(actor.calls, 1);
  // The heading became the rotation the object was asked to adjust.
  const OstVector_cl forward = actor.seenRotation.GetColumn(0);
  EXPECT_NEAR(forward.x, std::cos(heading), 1e-5f);
  EXPECT_NEAR(forward.y, std::sin(heading), 1e-5f);
  EXPECT_NEAR(forward.z, 0.0f, 1e-5f);
  EXPECT_NEAR(MatrixToHeading(actor.seenRotation), heading, 1e-5f);
  // The adjusted pose is the result.
  EXPECT_EQ(placement.position.x, 10.0f);
  EXPECT_EQ(placement.position.y, 20.0f);
  EXPECT_EQ(placement.position.z, 42.5f);
  EXPECT_EQ(placement.rotation.m[8], -1.0f);
  EXPECT_NEAR(MatrixToHeading(placement.rotation), heading, 1e-5f);
  EXPECT_EQ(placement.payload, 0x42u);
}

// 4.0 is more than pi, so this also shows that the heading comes back as 4.0 and not as the equal
// angle 4 - 2 pi, about -2.28.
TEST(RouterGeometry, MakePlacementOfAPlainObjectKeepsThePosition) {
  EPrototype prototype{0, "Objects", "crate", "mod:Prototypes/Objects/crate.txp"};
  EObject actor(&prototype);
  EPlacement placement;
  RouterGeometry::MakePlacement(&actor, OstVector_cl(1, 2, 3), 4.0f, 7u, &placement);
  EXPECT_EQ(placement.position.z, 3.0f);
  EXPECT_NEAR(MatrixToHeading(placement.rotation), 4.0f, 1e-5f);
  EXPECT_NEAR(placement.rotation.GetColumn(2).z, 1.0f, 1e-5f);
}

}  // namespace
