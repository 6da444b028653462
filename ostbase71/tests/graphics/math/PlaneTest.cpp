/*
 * Checks planes made of a normal (a, b, c) and an offset d, where points on the plane satisfy ax +
 * by + cz = d. The tests cover building from points, classifying points and polygons,
 * intersections, projection, transforms, fitting and the archived form. Side codes are 0 for in
 * front, 1 for behind, 2 for on the plane and 3 for spanning it. Several tests preload outputs
 * with marker values to show which failing calls leave them alone.
 */
#include "archive/ArchiveTestStreams.h"
#include "ostbase71/graphics/math/VMatrix4d.h"
#include "ostbase71/graphics/math/VPlane.h"
#include "ostbase71/graphics/math/VPolygon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace plane_test {

namespace {

using archtest::Bytes;

// Signs count here: (0, 0, -1, -1) and (0, 0, 1, 1) describe the same points but don't compare
// equal. A tol of 0 demands exact values.
void ExpectPlane(const VPlane& p, double a, double b, double c, double d, double tol = 1e-9) {
  EXPECT_NEAR(p.a, a, tol);
  EXPECT_NEAR(p.b, b, tol);
  EXPECT_NEAR(p.c, c, tol);
  EXPECT_NEAR(p.d, d, tol);
}

}  // namespace

TEST(Plane, ThreePointsDistanceAndClassification) {
  // The normal follows the cross product of the edges from the first point: (1, 0, 0) x (0, 1, 0)
  // = (0, 0, 1). Swapping two points would turn it round.
  VPlane p(VVertex3d(0.0, 0.0, 0.0), VVertex3d(1.0, 0.0, 0.0), VVertex3d(0.0, 1.0, 0.0));
  ExpectPlane(p, 0, 0, 1, 0);
  EXPECT_DOUBLE_EQ(p.GetDistance(VVertex3d(5.0, 5.0, 2.0)), 2.0);
  struct Case {
    VVertex3d point;
    int side;
  };
  // The band around the plane includes its edge: a distance of 0.1 still counts as on it, while
  // -0.2 is behind.
  const Case cases[] = {
      {{5.0, 5.0, 2.0}, 0}, {{0.0, 0.0, 0.05}, 2}, {{0.0, 0.0, -0.2}, 1}, {{0.0, 0.0, 0.1}, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.point.z);
    EXPECT_EQ(p.Classify(c.point), c.side);
  }
  // Points on one line have a zero cross product, and the plane comes out as all zeros.
  VPlane collinear(VVertex3d(0.0, 0.0, 0.0), VVertex3d(1.0, 0.0, 0.0), VVertex3d(2.0, 0.0, 0.0));
  ExpectPlane(collinear, 0, 0, 0, 0);
}

TEST(Plane, PolygonClassification) {
  const VPlane z0(0, 0, 1, 0);
  struct Case {
    const char* name;
    VPolygon polygon;
    int side;
  };
  // A polygon spans the plane when it has vertices beyond the band on both sides, as with z = 1
  // and z = -1. With no vertices neither side is seen, which gives the same 2 as lying within the
  // band.
  const Case cases[] = {
      {"front", VPolygon(0, 0, 1, 1, 0, 1, 0, 1, 1), 0},
      {"back", VPolygon(0, 0, -1, 1, 0, -1, 0, 1, -1), 1},
      {"within the band", VPolygon(0, 0, 0.05, 1, 0, -0.05, 0, 1, 0), 2},
      {"spanning", VPolygon(0, 0, 1, 1, 0, -1, 0, 1, 0), 3},
      {"no vertices", VPolygon(), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(z0.Classify(&c.polygon), c.side);
  }
}

TEST(Plane, HalfSpaceToleranceAndOrientation) {
  VPlane p(0, 0, 1, 0);
  const VVertex3d nearly(0.0, 0.0, -0.00005);
  // Both tests accept a point this close to the plane, so one is not the negation of the other.
  EXPECT_EQ(p.IsInHalfSpace(nearly), 1);
  EXPECT_EQ(p.IsOutsideHalfSpace(nearly), 1);
  // A point within the tolerance can't decide a side, so the call returns false and leaves the
  // plane as it was.
  EXPECT_FALSE(p.SetOrientation(nearly));
  ExpectPlane(p, 0, 0, 1, 0);
  EXPECT_TRUE(p.SetOrientation(VVertex3d(0.0, 0.0, -1.0)));
  ExpectPlane(p, 0, 0, -1, 0);
  // The point is already on the positive side and the plane stays put, yet the result is true: it
  // tells that the side was decided, not that the plane was turned.
  EXPECT_TRUE(p.SetOrientation(VVertex3d(0.0, 0.0, -1.0)));
  ExpectPlane(p, 0, 0, -1, 0);

  // Far from the origin the tolerance grows with d.
  VPlane far(0, 0, 1, 100);
  // At d = 100 a point 0.005 short of the half-space is accepted and one 0.02 short is not.
  EXPECT_EQ(far.IsInHalfSpace(VVertex3d(0.0, 0.0, 99.995)), 1);
  EXPECT_EQ(far.IsInHalfSpace(VVertex3d(0.0, 0.0, 99.98)), 0);
}

TEST(Plane, LineAndSegmentIntersections) {
  const VPlane z0(0, 0, 1, 0);
  double t = 0;
  VVertex3d hit;
  // The second argument is a direction, and t counts in multiples of it without normalizing: 5 -
  // 2t = 0 gives 2.5.
  EXPECT_EQ(z0.Intersect(VVertex3d(0.0, 0.0, 5.0), VVertex3d(0.0, 0.0, -2.0), &t, &hit), 1);
  EXPECT_DOUBLE_EQ(t, 2.5);
  EXPECT_EQ(hit.IsEqual(VVertex3d(0.0, 0.0, 0.0), 1e-12), 1);
  // The whole line: a hit behind the origin has negative t.
  EXPECT_EQ(z0.Intersect(VVertex3d(0.0, 0.0, 5.0), VVertex3d(0.0, 0.0, 1.0), &t, nullptr), 1);
  EXPECT_DOUBLE_EQ(t, -5.0);
  t = 42;
  // A direction that changes z by just 0.00005 per unit of t counts as parallel, and t keeps its
  // marker value.
  EXPECT_EQ(z0.Intersect(VVertex3d(0.0, 0.0, 5.0), VVertex3d(1.0, 0.0, 0.00005), &t, &hit), 0);
  EXPECT_EQ(t, 42);

  // Here the two vertices are the ends of a segment and t is the fraction between them: from 1 to
  // -1 the crossing lies at 0.5.
  EXPECT_EQ(z0.GetIntersection(VVertex3d(0.0, 0.0, 1.0), VVertex3d(0.0, 0.0, -1.0), hit, t), 1);
  EXPECT_DOUBLE_EQ(t, 0.5);
  t = 42;
  // The ends lie on opposite sides but just 0.08 apart along the normal, which is too little for
  // an intersection.
  EXPECT_EQ(z0.GetIntersection(VVertex3d(0.0, 0.0, 0.04), VVertex3d(0.0, 0.0, -0.04), hit, t), 0);
  EXPECT_EQ(t, 42);
  // Beyond the end: 0, with the unclamped parameter.
  EXPECT_EQ(z0.GetIntersection(VVertex3d(0.0, 0.0, 3.0), VVertex3d(0.0, 0.0, 1.0), hit, t), 0);
  // 3 + t(1 - 3) = 0 gives 1.5. Unlike the case before, t is written although the result is 0.
  EXPECT_DOUBLE_EQ(t, 1.5);
}

TEST(Plane, ThreePlanesMeetInAPoint) {
  VVertex3d point(-1, -1, -1);
  EXPECT_TRUE(VPlane(1, 0, 0, 1).Intersect(VPlane(0, 1, 0, 2), VPlane(0, 0, 1, 3), point));
  EXPECT_EQ(point.IsEqual(VVertex3d(1.0, 2.0, 3.0), 1e-12), 1);
  VVertex3d untouched(-1, -1, -1);
  // The planes x = 1 and x = 2 are parallel, so no common point exists and the output keeps its
  // old value.
  EXPECT_FALSE(VPlane(1, 0, 0, 1).Intersect(VPlane(1, 0, 0, 2), VPlane(0, 0, 1, 3), untouched));
  EXPECT_EQ(untouched.x, -1);
}

TEST(Plane, PointsProjectionAndTransform) {
  const VPlane tilted(1, 2, -2, 3);
  VVertex3d p1, p2, p3;
  tilted.GetPoints(p1, p2, p3);
  for (const auto& p : {p1, p2, p3}) EXPECT_NEAR(tilted.GetDistance(p), 0.0, 1e-9);
  VPlane again(p1, p2, p3);
  VVertex3d n;
  again.GetNormal(n);
  // The three points come in an order that preserves the facing: a plane rebuilt from them has its
  // normal on the same side as (1, 2, -2).
  EXPECT_GT(n.Dot(VVertex3d(1.0, 2.0, -2.0)), 0.0);

  VVertex3d q(4, 4, 4);
  VPlane(0, 0, 1, 1).ProjectVertex(q);
  EXPECT_EQ(q.IsEqual(VVertex3d(4.0, 4.0, 1.0), 1e-12), 1);

  VPlane z0(0, 0, 1, 0);
  // Moving the plane 5 units along its own normal leaves the normal alone and adds 5 to d.
  z0.Transform(VMatrix4d::TransMat(VVertex3d(0.0, 0.0, 5.0)));
  ExpectPlane(z0, 0, 0, 1, 5);
}

TEST(Plane, BestFitOfASquare) {
  const VVertex3d square[4] = {{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {1.0, 1.0, 0.0}};
  VPlane p;
  ASSERT_TRUE(p.CalcBestFit(4, square));
  // The normal's sign is free; the plane is z = 0.
  EXPECT_NEAR(std::fabs(p.c), 1.0, 1e-9);
  EXPECT_NEAR(p.a, 0.0, 1e-9);
  EXPECT_NEAR(p.b, 0.0, 1e-9);
  EXPECT_NEAR(p.d, 0.0, 1e-9);

  const VVertex3d raised[4] = {{0.0, 0.0, 1.0}, {1.0, 0.0, 1.0}, {0.0, 1.0, 1.0}, {1.0, 1.0, 1.0}};
  VPlane height;
  ASSERT_TRUE(height.CalcBestFitLeastSquare(4, raised));
  // This fit gives a downward normal: -z = -1 is the plane z = 1.
  ExpectPlane(height, 0, 0, -1, -1);

  // A tilted cloud: every point lies on the fitted plane.
  const VVertex3d tilted[5] = {
      {0.0, 0.0, 0.0}, {2.0, 0.0, 2.0}, {0.0, 3.0, 0.0}, {2.0, 3.0, 2.0}, {1.0, 1.0, 1.0}};
  // All five points satisfy z = x, so an exact fit exists and the distances are just rounding
  // error.
  ASSERT_TRUE(p.CalcBestFitOrthogonalRegression(5, tilted));
  for (const auto& v : tilted) EXPECT_NEAR(p.GetDistance(v), 0.0, 1e-6);
}

TEST(Plane, BestFitOfNoPointsFails) {
  const VVertex3d one(1, 2, 3);
  struct Case {
    int count;
    const VVertex3d* points;
  };
  const Case cases[] = {{0, &one}, {0, nullptr}, {-2, &one}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    // Four distinct values make any write visible. The three fits must reject a count of 0 or less
    // and leave the plane unchanged.
    VPlane p(1, 2, 3, 4);
    EXPECT_FALSE(p.CalcBestFit(c.count, c.points));
    EXPECT_FALSE(p.CalcBestFitOrthogonalRegression(c.count, c.points));
    EXPECT_FALSE(p.CalcBestFitLeastSquare(c.count, c.points));
    ExpectPlane(p, 1, 2, 3, 4);
  }
}

TEST(Plane, VertexIsOnPlaneWithinOneSixtyFourth) {
  const VPlane z0(0, 0, 1, 0);
  struct Case {
    double z;
    int on;
  };
  // The bound itself is excluded. 0.015625 is a power of two and exact in float as well, so both
  // vertex types meet the same limit.
  const Case cases[] = {{0.015625, 0}, {0.015, 1}, {-0.015, 1}, {-0.015625, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.z);
    EXPECT_EQ(VVertex3d(3.0, 4.0, c.z).IsOnPlane(z0), c.on);
    EXPECT_EQ(VVertex3f(3.0f, 4.0f, static_cast<float>(c.z)).IsOnPlane(z0), c.on);
  }
}

TEST(Plane, StoredFormIsFourDoubles) {
  // 1e300 doesn't fit in a float, so getting it back exactly shows that doubles are stored: 4 x 8
  // = 32 bytes with no tag.
  VPlane p(1, -2, 3.5, 1e300);
  Bytes bytes = archtest::Save([&](VArchive& ar) { ar << p; });
  ASSERT_EQ(bytes.size(), 32u);
  VPlane back;
  archtest::Load(bytes, [&](VArchive& ar) { ar << &back; });
  ExpectPlane(back, 1, -2, 3.5, 1e300, 0.0);
}

}  // namespace plane_test
