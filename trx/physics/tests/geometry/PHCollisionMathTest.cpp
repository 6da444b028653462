/*
 * Checks the collision geometry helpers against small cases worked out by hand, from tolerance
 * compares and bounds up to separating axes, quaternions and 2D circles. The tests call free
 * functions directly and compare both the returned verdict and the output arguments. Table-driven
 * tests put the row's name or values in a SCOPED_TRACE, so a failure tells which row broke.
 * Nothing is shared but one constant triangle, so the tests do not depend on their order.
 */
#include "physics/geometry/PHCollisionMath.h"

#include <gtest/gtest.h>

#include <cmath>

#include "physics/PHCollisionObject.h"

namespace {

// A right triangle in z = 0, counter-clockwise seen from +z. Its hypotenuse is x + y = 10 and its
// area 50; the expected values below rest on these numbers.
const OstVector_cl kA(0, 0, 0), kB(10, 0, 0), kC(0, 10, 0);

TEST(PHCollisionMath, ToleranceComparisonsAreStrict) {
  struct Case {
    float a, b;
    bool equal;
  };
  constexpr Case kCases[] = {
      {1.0f, 1.00005f, true},
      {1.0f, 1.0002f, false},
      {1.0f, 0.99995f, true},
      {-3.0f, -3.0f, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.a << " ~ " << c.b);
    EXPECT_EQ(NearlyEqual(c.a, c.b), c.equal);
  }
  // 1.5, 1.0 and 0.5 are exact in binary, so the difference equals the tolerance without rounding,
  // and a difference equal to the tolerance counts as outside.
  EXPECT_FALSE(IsWithin(1.5f, 1.0f, 0.5f));
  // The offset is 0.0005 on two axes, about 0.0007 in length, so it stays inside 0.001 whether
  // measured per axis or as a distance.
  EXPECT_TRUE(VectorsWithin(OstVector_cl(1, 1, 1), OstVector_cl(1.0005f, 1, 0.9995f), 0.001f));
}

TEST(PHCollisionMath, BoundsThatTouchOverlap) {
  // Two unit boxes sharing the face x = 1.
  EXPECT_TRUE(OverlapBounds(OstVector_cl(0, 0, 0), OstVector_cl(1, 1, 1), OstVector_cl(1, 0, 0),
                            OstVector_cl(2, 1, 1)));
  // A gap of 0.01 on x is enough to part the boxes, although y and z still overlap.
  EXPECT_FALSE(OverlapBounds(OstVector_cl(0, 0, 0), OstVector_cl(1, 1, 1),
                             OstVector_cl(1.01f, 0, 0), OstVector_cl(2, 1, 1)));
  // Grown by 0.5, the box ends at x = 1.5, exactly where the point lies: the border counts as
  // inside.
  EXPECT_TRUE(IsPointInExpandedBox(OstVector_cl(1.5f, 0, 0), OstVector_cl(0, 0, 0),
                                   OstVector_cl(1, 1, 1), 0.5f));
}

TEST(PHCollisionMath, SegmentsAgainstSpheres) {
  struct Case {
    const char* name;
    OstVector_cl p0, p1;
    bool hit;
    int count;
    float firstX;
  };
  // The sphere has radius 5 about the origin. "through" expects the entry at -5 before the exit at
  // 5, "beside it" passes at distance 6, and "no length" has no direction to follow, so it misses
  // even from the centre.
  const Case kCases[] = {
      // Both ends inside: one point, the exit beyond the end.
      {"inside", OstVector_cl(-1, 0, 0), OstVector_cl(1, 0, 0), true, 1, 5.0f},
      {"through", OstVector_cl(-10, 0, 0), OstVector_cl(10, 0, 0), true, 2, -5.0f},
      {"leaving", OstVector_cl(0, 0, 0), OstVector_cl(10, 0, 0), true, 1, 5.0f},
      {"short of it", OstVector_cl(-10, 0, 0), OstVector_cl(-6, 0, 0), false, 0, 0.0f},
      {"beside it", OstVector_cl(-10, 6, 0), OstVector_cl(10, 6, 0), false, 0, 0.0f},
      {"no length", OstVector_cl(0, 0, 0), OstVector_cl(0, 0, 0), false, 0, 0.0f},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Starts at -1 so that a miss which leaves count unwritten fails the comparison with 0.
    int count = -1;
    OstVector_cl points[2];
    EXPECT_EQ(IntersectSegmentSphere(OstVector_cl(), 5.0f, c.p0, c.p1, count, points), c.hit);
    EXPECT_EQ(count, c.count);
    if (count > 0) {
      EXPECT_NEAR(points[0].x, c.firstX, 1e-4f);
    }
  }
}

TEST(PHCollisionMath, SegmentsAgainstATriangle) {
  const PHPlane plane = TrianglePlane(kA, kB, kC);
  // (B - A) x (C - A) is (0, 0, 100), which normalized points along +z.
  EXPECT_FLOAT_EQ(plane.normal.z, 1.0f);
  struct Case {
    const char* name;
    OstVector_cl p0, p1;
    int result;
  };
  // The results are 0 for no hit, 1 for a crossing and 2 for a segment lying in the plane. (6, 6)
  // is inside the triangle's 10 x 10 bounds but has x + y = 12, past the hypotenuse, so bounds
  // alone cannot reject it; (20, 20) is outside the bounds too.
  const Case kCases[] = {
      {"through a vertex", OstVector_cl(10, 0, 5), OstVector_cl(10, 0, -5), 1},
      {"through the middle", OstVector_cl(2, 2, 5), OstVector_cl(2, 2, -5), 1},
      {"beside the hypotenuse", OstVector_cl(6, 6, 5), OstVector_cl(6, 6, -5), 0},
      {"short of the plane", OstVector_cl(2, 2, 5), OstVector_cl(2, 2, 1), 0},
      {"in the plane", OstVector_cl(1, 1, 0), OstVector_cl(3, 1, 0), 2},
      {"bounds apart", OstVector_cl(20, 20, 5), OstVector_cl(20, 20, -5), 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    OstVector_cl out;
    EXPECT_EQ(IntersectSegmentTriangle(c.p0, c.p1, kA, kB, kC, plane.normal, out), c.result);
  }
}

TEST(PHCollisionMath, SkewLinesGiveClosestPointsOutsideTheSegments) {
  OstVector_cl a, b;
  // The first line is the x axis, the second runs along y at x = 5, z = 2. They are closest at (5,
  // 0, 0) and (5, 0, 2), so the squared distance is 4; both points lie outside the stretches
  // given.
  const float d2 = ClosestPointsOfLines(OstVector_cl(0, 0, 0), OstVector_cl(1, 0, 0),
                                        OstVector_cl(5, -1, 2), OstVector_cl(5, -2, 2), a, b);
  EXPECT_FLOAT_EQ(d2, 4.0f);
  EXPECT_FLOAT_EQ(a.x, 5.0f);
  EXPECT_FLOAT_EQ(b.y, 0.0f);
}

TEST(PHCollisionMath, PlanesAndLines) {
  OstVector_cl out;
  PHPlane ground = PlaneFromPointNormal(OstVector_cl(0, 0, 2), OstVector_cl(0, 0, 1));
  EXPECT_TRUE(IntersectSegmentPlane(OstVector_cl(1, 1, 5), OstVector_cl(1, 1, -5), ground, out));
  EXPECT_FLOAT_EQ(out.z, 2.0f);
  // The line meets the plane beyond the segment: out is still written.
  EXPECT_FALSE(IntersectSegmentPlane(OstVector_cl(1, 1, 5), OstVector_cl(1, 1, 4), ground, out));
  EXPECT_FLOAT_EQ(out.z, 2.0f);
  EXPECT_TRUE(IntersectLinePlane(OstVector_cl(1, 1, 5), OstVector_cl(1, 1, 4), ground, out));
  EXPECT_FALSE(IntersectLinePlane(OstVector_cl(0, 0, 5), OstVector_cl(1, 0, 5), ground, out));
  // x = 3 and z = 2 (as n.x = d) meet along y.
  PHPlane wall{OstVector_cl(1, 0, 0), 3.0f}, floor{OstVector_cl(0, 0, 1), 2.0f};
  OstVector_cl point, dir;
  ASSERT_TRUE(IntersectPlanes(wall, floor, point, dir));
  EXPECT_FLOAT_EQ(point.x, 3.0f);
  EXPECT_FLOAT_EQ(point.z, 2.0f);
  // Either sign is a valid direction for the line, so only the size is checked.
  EXPECT_FLOAT_EQ(std::fabs(dir.y), 1.0f);
  EXPECT_FALSE(IntersectPlanes(floor, floor, point, dir));
  EXPECT_FALSE(NormalizeInto(OstVector_cl(), out));
  EXPECT_FLOAT_EQ(TriangleArea(kA, kB, kC), 50.0f);
  const OstVector_cl triangle[3] = {kA, kB, kC};
  // From (2, 2) the three part triangles have areas 10, 10 and 30, which add up to 50. From (20,
  // 20) they are 100, 100 and 150, far more than the whole.
  EXPECT_TRUE(IsPointInTriangleByArea(OstVector_cl(2, 2, 0), triangle));
  EXPECT_FALSE(IsPointInTriangleByArea(OstVector_cl(20, 20, 0), triangle));
}

TEST(PHCollisionMath, SeparatingAxisTests) {
  const OstVector_cl triangle[3] = {kA, kB, kC};
  const OstVector_cl axes[3] = {OstVector_cl(1, 0, 0), OstVector_cl(0, 1, 0),
                                OstVector_cl(0, 0, 1)};
  const float half[3] = {1, 1, 1};
  EXPECT_TRUE(OverlapTriangleBox(triangle, OstVector_cl(2, 2, 0.5f), half, axes));
  EXPECT_FALSE(OverlapTriangleBox(triangle, OstVector_cl(2, 2, 1.5f), half, axes));
  // Beyond the hypotenuse only the edge axes separate.
  EXPECT_FALSE(OverlapTriangleBox(triangle, OstVector_cl(7, 7, 0), half, axes));
  const OstMatrix3x3_cl identity;
  const OstMatrix3x3_cl turned = EulerToMatrix(0.0f, 0.0f, 0.785398f);
  EXPECT_TRUE(OverlapBoxBox(OstVector_cl(), identity, half, OstVector_cl(2, 0, 0), identity,
                            half));  // sharing a face
  // Along x and y the boxes still overlap, since 1 + 1.414 is more than 2.3. Along the diagonal
  // the centres are 3.25 apart and the reaches add up to 2.414, so an axis of the turned box
  // separates them.
  EXPECT_FALSE(
      OverlapBoxBox(OstVector_cl(), identity, half, OstVector_cl(2.3f, 2.3f, 0), turned, half));
  EXPECT_TRUE(
      OverlapBoxBox(OstVector_cl(), identity, half, OstVector_cl(2.3f, 0, 0), turned, half));
}

TEST(PHCollisionMath, RotationsToQuaternions) {
  float q[4];
  MatrixToQuaternion(OstMatrix3x3_cl(), q);
  EXPECT_FLOAT_EQ(q[3], 1.0f);
  EXPECT_FLOAT_EQ(q[0] + q[1] + q[2], 0.0f);
  // A half turn about z. The real part q[3] is 0 here, so the result cannot be found by dividing
  // by it.
  MatrixToQuaternion(OstMatrix3x3_cl(-1, 0, 0, 0, -1, 0, 0, 0, 1), q);
  EXPECT_FLOAT_EQ(q[0], 0.0f);
  EXPECT_FLOAT_EQ(q[1], 0.0f);
  EXPECT_FLOAT_EQ(q[2], 1.0f);
  EXPECT_FLOAT_EQ(q[3], 0.0f);
  // A matrix of NaN (a damaged pose) gives the identity, not NaN.
  const float nan = std::nanf("");
  MatrixToQuaternion(OstMatrix3x3_cl(nan, nan, nan, nan, nan, nan, nan, nan, nan), q);
  EXPECT_FLOAT_EQ(q[3], 1.0f);
  // From the identity to a half turn about z; halfway is a quarter turn, whose sine and cosine of
  // 45 degrees are both sqrt(0.5).
  const float a[4] = {0, 0, 0, 1}, b[4] = {0, 0, 1, 0};
  float half[4];
  QuaternionSlerp(a, b, 0.5f, half);
  EXPECT_NEAR(half[2], std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(half[3], std::sqrt(0.5f), 1e-5f);
  const OstMatrix3x3_cl basis = BasisFromDirection(OstVector_cl(0, 5, 0), OstVector_cl(0, 0, 1));
  EXPECT_FLOAT_EQ(basis.GetColumn(0).y, 1.0f);
  EXPECT_FLOAT_EQ(basis.GetColumn(2).z, 1.0f);
}

TEST(PHCollisionMath, CirclesInThePlane) {
  const PHVec2 origin{0, 0}, dir{1, 0}, centre{5, 1};
  EXPECT_FLOAT_EQ(DistanceSquaredToLine2D(origin, dir, centre), 1.0f);
  PHVec2 p, q;
  float dist = 0.0f;
  ASSERT_TRUE(IntersectLineCircle2D(origin, dir, centre, 2.0f, p, q, dist));
  EXPECT_FLOAT_EQ(dist, 1.0f);
  EXPECT_NEAR(p.y, 0.0f, 1e-6f);  // moved onto the line
  // The line passes 1 from the centre of a circle of radius 2, so half the chord is sqrt(4 - 1).
  EXPECT_NEAR(q.x - p.x, 2.0f * std::sqrt(3.0f), 1e-5f);
  // With radius 1 the line just touches the circle, which counts as no intersection.
  EXPECT_FALSE(IntersectLineCircle2D(origin, dir, centre, 1.0f, p, q, dist));
  ASSERT_TRUE(CircleOffsetPoints2D(origin, dir, centre, 2.0f, p, q));
  EXPECT_FLOAT_EQ(p.y, 3.0f);
  EXPECT_FLOAT_EQ(q.y, -1.0f);
}

TEST(PHCollisionMath, ContactResponseFollowsTheNoResponseBit) {
  PHCollisionObject sensor, solid;
  sensor.SetCollisionMode(PHCollision::kNoResponse);
  // A missing partner forbids nothing, while the bit on either object is enough to refuse.
  EXPECT_TRUE(AllowsContactResponse(&solid, nullptr));
  EXPECT_FALSE(AllowsContactResponse(nullptr, &sensor));
  EXPECT_FALSE(AllowsContactResponse(&sensor, &solid));
}

}  // namespace
