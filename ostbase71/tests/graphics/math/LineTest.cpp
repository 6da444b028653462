/*
 * Checks the polygon, segment, ray and line functions against shapes small enough to work out by
 * hand. kSquare, the unit square in the z = 0 plane wound counter-clockwise as seen from +z,
 * serves the normal, containment and intersection tests. Output vectors are often preset to 9, so
 * that a test can tell an untouched output from a written one. The functions report success or a
 * hit as 1 and failure or a miss as 0, and the distance functions return the distance and write
 * the closest points.
 */
#include "ostbase71/graphics/math/VLine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace line_test {

namespace {

const VVertex3d kSquare[4] = {{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {1.0, 1.0, 0.0}, {0.0, 1.0, 0.0}};

}  // namespace

// The normal follows the right-hand rule, so reversing the vertices flips it from +z to -z. Fewer
// than three points, or points on one line, span no plane: the call returns 0 and leaves the
// output alone.
TEST(PolygonNormal, FollowsTheWindingAndRefusesDegeneratePolygons) {
  VVertex3d n(9, 9, 9);
  ASSERT_EQ(PolygonNormal(kSquare, 4, n), 1);
  EXPECT_EQ(n.IsEqual(VVertex3d(0.0, 0.0, 1.0), 1e-12), 1);
  const VVertex3d reversed[4] = {kSquare[3], kSquare[2], kSquare[1], kSquare[0]};
  ASSERT_EQ(PolygonNormal(reversed, 4, n), 1);
  EXPECT_EQ(n.IsEqual(VVertex3d(0.0, 0.0, -1.0), 1e-12), 1);
  const VVertex3d collinear[3] = {{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {2.0, 0.0, 0.0}};
  VVertex3d kept(9, 9, 9);
  EXPECT_EQ(PolygonNormal(kSquare, 2, kept), 0);
  EXPECT_EQ(PolygonNormal(collinear, 3, kept), 0);
  EXPECT_EQ(kept.x, 9);
}

// Because an edge belongs to one side only, squares laid next to each other do not both claim a
// shared edge: a point at x = 1 is outside this square but inside its right-hand neighbour. The z
// of 7 in the first case has no effect, since the test runs on the polygon's projection.
TEST(PointInPolygon, SquareTable) {
  struct Case {
    VVertex3d p;
    int inside;
  };
  // Edges at the smaller coordinates are inside, at the larger outside.
  const Case cases[] = {
      {{0.5, 0.5, 7.0}, 1}, {{0.0, 0.5, 0.0}, 1}, {{1.0, 0.5, 0.0}, 0},  {{0.5, 0.0, 0.0}, 1},
      {{0.5, 1.0, 0.0}, 0}, {{0.0, 0.0, 0.0}, 1}, {{1.0, 0.0, 0.0}, 0},  {{1.0, 1.0, 0.0}, 0},
      {{0.0, 1.0, 0.0}, 0}, {{1.5, 0.5, 0.0}, 0}, {{-0.1, 0.5, 0.0}, 0},
  };
  const VVertex3d reversed[4] = {kSquare[3], kSquare[2], kSquare[1], kSquare[0]};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y);
    EXPECT_EQ(PointInPolygon(kSquare, 4, c.p), c.inside);
    // The edge rule depends on the coordinates and not on the winding, so both orders must agree,
    // on the edges too.
    EXPECT_EQ(PointInPolygon(reversed, 4, c.p), c.inside);
  }
  // A concave L: its notch is outside.
  const VVertex3d ell[6] = {{0.0, 0.0, 0.0}, {2.0, 0.0, 0.0}, {2.0, 1.0, 0.0},
                            {1.0, 1.0, 0.0}, {1.0, 2.0, 0.0}, {0.0, 2.0, 0.0}};
  // This point lies within the 2 by 2 bounding box of the L, so a mere range check would wrongly
  // accept it.
  EXPECT_EQ(PointInPolygon(ell, 6, VVertex3d(1.5, 1.5, 0.0)), 0);
  EXPECT_EQ(PointInPolygon(ell, 6, VVertex3d(0.5, 1.5, 0.0)), 1);
  // A wall in the x = 0 plane projects onto (y, z).
  const VVertex3d wall[4] = {{0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 1.0, 1.0}, {0.0, 0.0, 1.0}};
  // The square has no extent in x, so x is the coordinate to drop, and the point's x of 5 does not
  // matter.
  EXPECT_EQ(PointInPolygon(wall, 4, VVertex3d(5.0, 0.5, 0.5)), 1);
}

TEST(SegmentPolygon, Table) {
  struct Case {
    const char* name;
    VVertex3d a, b;
    int hit;
    // The output can be written even when the result is 0. A segment that crosses the plane beside
    // the square, as at (2, 2, 0), stores the crossing point, while one that stops short or lies
    // in the plane stores nothing. Callers must go by the return value.
    bool writesHit;
    VVertex3d point;
  };
  const Case cases[] = {
      {"through", {0.5, 0.5, 1.0}, {0.5, 0.5, -1.0}, 1, true, {0.5, 0.5, 0.0}},
      {"stops short", {0.5, 0.5, 1.0}, {0.5, 0.5, 0.5}, 0, false, {}},
      {"misses the square", {2.0, 2.0, 1.0}, {2.0, 2.0, -1.0}, 0, true, {2.0, 2.0, 0.0}},
      {"in the plane", {0.2, 0.5, 0.0}, {0.8, 0.5, 0.0}, 0, false, {}},
      {"ends on the square", {0.5, 0.5, 1.0}, {0.5, 0.5, 0.0}, 1, true, {0.5, 0.5, 0.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VVertex3d hit(9, 9, 9);
    EXPECT_EQ(IntersectSegmentPolygon(kSquare, 4, c.a, c.b, &hit), c.hit);
    if (c.writesHit) {
      EXPECT_EQ(hit.IsEqual(c.point, 1e-12), 1);
    } else {
      EXPECT_EQ(hit.x, 9);
    }
  }
  // The ray starts above the square and points further up, so the plane lies behind it. A null
  // output is accepted.
  EXPECT_EQ(
      IntersectRayPolygon(kSquare, 4, VVertex3d(0.5, 0.5, 1.0), VVertex3d(0.0, 0.0, 1.0), nullptr),
      0);
  VVertex3d hit;
  EXPECT_EQ(
      IntersectRayPolygon(kSquare, 4, VVertex3d(0.5, 0.5, 1.0), VVertex3d(0.0, 0.0, -3.0), &hit),
      1);
  // The direction has length 3, and the hit point comes out the same as for a unit direction.
  EXPECT_EQ(hit.IsEqual(VVertex3d(0.5, 0.5, 0.0), 1e-12), 1);
}

TEST(Distances, PointSegmentRayAndSegmentRay) {
  VVertex3d closest;
  // The point lies past the end of the segment, so the closest point is held at (1, 0, 0), and the
  // distance is the root of 1 + 1.
  EXPECT_DOUBLE_EQ(GetPointSegmentDistance(VVertex3d(2.0, 1.0, 0.0), VVertex3d(0.0, 0.0, 0.0),
                                           VVertex3d(1.0, 0.0, 0.0), &closest),
                   std::sqrt(2.0));
  EXPECT_EQ(closest.IsEqual(VVertex3d(1.0, 0.0, 0.0), 1e-12), 1);
  EXPECT_DOUBLE_EQ(GetPointSegmentDistance(VVertex3d(0.5, 1.0, 0.0), VVertex3d(0.0, 0.0, 0.0),
                                           VVertex3d(1.0, 0.0, 0.0), &closest),
                   1.0);
  EXPECT_EQ(closest.IsEqual(VVertex3d(0.5, 0.0, 0.0), 1e-12), 1);
  // A segment of zero length acts as a single point, here 3 and 4 away on two axes, which gives 5.
  EXPECT_DOUBLE_EQ(GetPointSegmentDistance(VVertex3d(0.0, 3.0, 4.0), VVertex3d(0.0, 0.0, 0.0),
                                           VVertex3d(0.0, 0.0, 0.0), &closest),
                   5.0);

  // For a ray the third argument is a direction, not an end point. The point lies behind the
  // start, so the closest point is held at the origin.
  EXPECT_DOUBLE_EQ(GetPointRayDistance(VVertex3d(-1.0, 1.0, 0.0), VVertex3d(0.0, 0.0, 0.0),
                                       VVertex3d(1.0, 0.0, 0.0), &closest),
                   std::sqrt(2.0));
  EXPECT_EQ(closest.IsEqual(VVertex3d(0.0, 0.0, 0.0), 1e-12), 1);

  VVertex3d onSegment, onRay;
  // The ray rises from z = -1 and passes under the segment at z = 0, where they are 1 apart.
  EXPECT_DOUBLE_EQ(GetSegmentRayDistance(VVertex3d(0.0, 1.0, 0.0), VVertex3d(2.0, 1.0, 0.0),
                                         VVertex3d(1.0, 0.0, -1.0), VVertex3d(0.0, 0.0, 1.0),
                                         &onSegment, &onRay),
                   1.0);
  EXPECT_EQ(onSegment.IsEqual(VVertex3d(1.0, 1.0, 0.0), 1e-12), 1);
  EXPECT_EQ(onRay.IsEqual(VVertex3d(1.0, 0.0, 0.0), 1e-12), 1);
  // A ray pointing away: the nearest pair is the ray origin and the segment.
  EXPECT_DOUBLE_EQ(GetSegmentRayDistance(VVertex3d(0.0, 1.0, 0.0), VVertex3d(2.0, 1.0, 0.0),
                                         VVertex3d(1.0, 0.0, -1.0), VVertex3d(0.0, 0.0, -1.0),
                                         &onSegment, &onRay),
                   std::sqrt(2.0));
  EXPECT_EQ(onRay.IsEqual(VVertex3d(1.0, 0.0, -1.0), 1e-12), 1);
}

TEST(Line, ClosestPointsAndDistance) {
  // The constructor takes two points and stores a unit direction, so (5, 0, 0) becomes (1, 0, 0).
  // SetValueDir takes a point and a direction instead.
  VLine x(VVertex3d(0.0, 0.0, 0.0), VVertex3d(5.0, 0.0, 0.0));
  EXPECT_EQ(x.direction.IsEqual(VVertex3d(1.0, 0.0, 0.0), 1e-12), 1);
  VLine parallel(VVertex3d(0.0, 1.0, 0.0), VVertex3d(1.0, 1.0, 0.0));
  VVertex3d a(9, 9, 9), b(9, 9, 9);
  // Parallel lines have no single closest pair, so the call returns 0 and leaves the outputs as
  // they were.
  EXPECT_EQ(x.GetClosestPoints(parallel, a, b), 0);
  EXPECT_EQ(a.x, 9);
  VLine crossing;
  crossing.SetValueDir(VVertex3d(2.0, 1.0, 3.0), VVertex3d(0.0, 0.0, 2.0));
  // The second line runs along z through x = 2, y = 1, so the pair lies at z = 0, away from the
  // point (2, 1, 3) that it was built from.
  ASSERT_EQ(x.GetClosestPoints(crossing, a, b), 1);
  EXPECT_EQ(a.IsEqual(VVertex3d(2.0, 0.0, 0.0), 1e-12), 1);
  EXPECT_EQ(b.IsEqual(VVertex3d(2.0, 1.0, 0.0), 1e-12), 1);

  VVertex3d foot;
  EXPECT_DOUBLE_EQ(x.GetDistance(VVertex3d(3.0, 4.0, 0.0), &foot), 4.0);
  EXPECT_EQ(foot.IsEqual(VVertex3d(3.0, 0.0, 0.0), 1e-12), 1);
  // A direction within the zero tolerance measures to the origin point.
  VLine tiny;
  tiny.SetValueDir(VVertex3d(0.0, 0.0, 0.0), VVertex3d(0.00005, 0.0, 0.0));
  EXPECT_DOUBLE_EQ(tiny.GetDistance(VVertex3d(3.0, 4.0, 0.0), &foot), 5.0);
  EXPECT_EQ(foot.IsEqual(VVertex3d(0.0, 0.0, 0.0), 1e-12), 1);
}

}  // namespace line_test
