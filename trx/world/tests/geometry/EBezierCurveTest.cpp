/*
 * Quadratic and cubic curves are checked against shapes whose lengths and points can be worked out
 * by hand: straight lines, a climb, a bend and a quarter circle. Length and parameter are tested
 * as inverses of each other, with length counted in x and y alone. The last test writes two curves
 * one after the other and reads both into one object, which shows what a second read replaces and
 * what it leaves.
 */
#include "world/geometry/EBezierCurve.h"

#include "serializer/SerializerFixture.h"
#include "world/serializer/ESerializer.h"

#include <cmath>

namespace {

TEST(BezierCurve, AStraightQuadraticIsMeasuredAndSearched) {
  const EBezierCurve curve(OstVector_cl(0, 0, 0), OstVector_cl(50, 0, 0), OstVector_cl(100, 0, 0));
  EXPECT_NEAR(curve.GetTotalLength(), 100.0f, 1e-3f);
  EXPECT_EQ(curve.GetParameterAtLength(50.0f), 0.5f);
  // Lengths outside the curve are clamped: below 0 gives the start, beyond 100 gives the end.
  EXPECT_EQ(curve.GetParameterAtLength(-1.0f), 0.0f);
  EXPECT_EQ(curve.GetParameterAtLength(150.0f), 1.0f);
  EXPECT_NEAR(curve.GetParameterAtLength(25.0f), 0.25f, 0.002f);
  EXPECT_NEAR(curve.GetLengthBetween(0.25f, 0.75f), 50.0f, 1e-3f);
  const OstVector_cl tangent = curve.GetTangent(0.3f);
  // The tangent is the derivative, not a unit vector: 2 × (0.7 × 50 + 0.3 × 50) = 100.
  EXPECT_FLOAT_EQ(tangent.x, 100.0f);
  EXPECT_EQ(tangent.w, 0.0f);
}

TEST(BezierCurve, LengthIsTakenInTheGroundPlane) {
  // x and y stay the same, so the ground length is 0 in spite of the climb of 100. A requested 0.1
  // then already lies past the end and yields 1.
  const EBezierCurve climb(OstVector_cl(5, 5, 0), OstVector_cl(5, 5, 50), OstVector_cl(5, 5, 100));
  EXPECT_EQ(climb.GetTotalLength(), 0.0f);
  EXPECT_EQ(climb.GetParameterAtLength(0.1f), 1.0f);
  EXPECT_EQ(climb.GetParameterAtLength(0.0f), 0.0f);
  // A quarter circle as a cubic: close to π/2 × radius.
  const float k = 0.5522847f * 100.0f;
  const EBezierCurve arc(OstVector_cl(100, 0, 0), OstVector_cl(100, k, 7), OstVector_cl(k, 100, 9),
                         OstVector_cl(0, 100, 30));
  EXPECT_NEAR(arc.GetTotalLength(), 157.08f, 0.1f);
  const float t = arc.GetParameterAtLength(60.0f);
  EXPECT_NEAR(arc.GetLength(t), 60.0f, 0.2f);
}

TEST(BezierCurve, OtherDegreesAreFlat) {
  const OstVector_cl points[5] = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}};
  // Degree 4 gives zeros for point, tangent and length. The same array with degree 3 uses its
  // first four points, hence 30.
  const EBezierCurve four(4, points);
  EXPECT_EQ(four.GetTangent(0.5f).x, 0.0f);
  EXPECT_EQ(four.GetPointAt(0.5f).x, 0.0f);
  EXPECT_EQ(four.GetTotalLength(), 0.0f);
  const EBezierCurve three(3, points);
  EXPECT_NEAR(three.GetTotalLength(), 30.0f, 1e-3f);
  EXPECT_EQ(three.GetDelta(2).x, 10.0f);
}

TEST(BezierCurve, PointsLieOnTheCurveFromEndToEnd) {
  const EBezierCurve bend(OstVector_cl(0, 0, 0), OstVector_cl(100, 0, 20),
                          OstVector_cl(100, 100, 40));
  const OstVector_cl middle = bend.GetPointAt(0.5f);
  // 0.25 p0 + 0.5 p1 + 0.25 p2.
  EXPECT_FLOAT_EQ(middle.x, 75.0f);
  EXPECT_FLOAT_EQ(middle.y, 25.0f);
  EXPECT_FLOAT_EQ(middle.z, 20.0f);
  EXPECT_EQ(bend.GetPointAt(0.0f).x, 0.0f);
  EXPECT_EQ(bend.GetPointAt(1.0f).y, 100.0f);
  const float k = 0.5522847f * 100.0f;
  const EBezierCurve arc(OstVector_cl(100, 0, 0), OstVector_cl(100, k, 0), OstVector_cl(k, 100, 0),
                         OstVector_cl(0, 100, 0));
  // With weights 1/8, 3/8, 3/8, 1/8 both coordinates come to (400 + 165.69) / 8 = 70.71, whose
  // distance from the origin is 100.
  const OstVector_cl p = arc.GetPointAt(0.5f);
  EXPECT_NEAR(std::hypot(p.x, p.y), 100.0f, 0.03f);
}

class BezierFile : public world_test::FileTest {};

TEST_F(BezierFile, CurvesRoundTripThroughTheSerializer) {
  const EBezierCurve cubic(OstVector_cl(0, 0, 0), OstVector_cl(10, 20, 0), OstVector_cl(30, 20, 5),
                           OstVector_cl(40, 0, 0));
  const EBezierCurve quadratic(OstVector_cl(0, 0, 0), OstVector_cl(10, 0, 0),
                               OstVector_cl(10, 10, 0));
  {
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(Url("c.bin").c_str(), nullptr, 0));
    EXPECT_TRUE(cubic.SerializeTo(out));
    EXPECT_TRUE(quadratic.SerializeTo(out));
    // Both degrees take the same 56 bytes after a start of 5, so the position is 117.
    EXPECT_EQ(out.GetPosition(), 5 + 2 * (4 + 48 + 4));
  }
  ESerializer in;
  ASSERT_TRUE(in.OpenRead(Url("c.bin").c_str(), nullptr, nullptr));
  EBezierCurve read;
  EXPECT_TRUE(read.SerializeFrom(in));
  EXPECT_EQ(read.GetDegree(), 3);
  EXPECT_EQ(read.GetTotalLength(), cubic.GetTotalLength());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(read.GetDelta(i).y, cubic.GetDelta(i).y);
  // The quadratic read into the cubic keeps the cubic's third delta.
  EXPECT_TRUE(read.SerializeFrom(in));
  EXPECT_EQ(read.GetDegree(), 2);
  EXPECT_EQ(read.GetPoint(3).x, 0.0f);
  EXPECT_EQ(read.GetDelta(1).y, 10.0f);
  EXPECT_EQ(read.GetDelta(2).x, cubic.GetDelta(2).x);
  EXPECT_EQ(read.GetTotalLength(), quadratic.GetTotalLength());
}

}  // namespace
