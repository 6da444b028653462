/*
 * Checks ESpline, a clamped spline whose points, tangents and lengths are read at a parameter from
 * 0 to 1. A spline is filled with AddPoint and then needs Prepare, which builds the tables the
 * readers use. Before that, or after a further AddPoint, the readers give zeros. Through runs
 * these steps in order, so most tests start from a prepared spline.
 */
#include "world/geometry/ESpline.h"

#include <gtest/gtest.h>

namespace {

ESpline Through(int degree, std::initializer_list<OstVector_cl> points) {
  ESpline spline(degree);
  for (const OstVector_cl& p : points) spline.AddPoint(p);
  spline.Prepare();
  return spline;
}

TEST(Spline, TheDegreeIsLoweredToFitThePoints) {
  const ESpline s = Through(3, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  EXPECT_EQ(s.GetDegree(), 2);
  // Three points carry at most degree 2, and the knot count is points + degree + 1 = 3 + 2 + 1 =
  // 6: three zeros, then three ones.
  ASSERT_EQ(s.GetNumKnots(), 6);
  EXPECT_EQ(s.GetKnot(2), 0.0f);
  EXPECT_EQ(s.GetKnot(3), 1.0f);
}

TEST(Spline, TheKnotsAreClampedAndUniform) {
  const ESpline s = Through(2, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
  // Five points of degree 2 give 8 knots, three at each end and two inner ones 1 / (5 - 2) apart.
  const float expected[8] = {0, 0, 0, 1.0f / 3, 2 * (1.0f / 3), 1, 1, 1};
  ASSERT_EQ(s.GetNumKnots(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s.GetKnot(i), expected[i]) << i;
  float u = -2.0f;
  // FindSpan clamps its argument in place. At u = 1 it gives 4, the last span with any width,
  // rather than a repeated end knot.
  EXPECT_EQ(s.FindSpan(u), 2);
  EXPECT_EQ(u, 0.0f);
  u = 7.0f;
  EXPECT_EQ(s.FindSpan(u), 4);
  EXPECT_EQ(u, 1.0f);
  u = 0.5f;
  EXPECT_EQ(s.FindSpan(u), 3);
}

TEST(Spline, EndsAreTheEndPointsAndALineIsMeasured) {
  const ESpline cubic = Through(3, {{0, 0, 0}, {10, 30, 5}, {40, 30, 0}, {50, 0, 9}, {80, 5, 1}});
  EXPECT_FLOAT_EQ(cubic.GetPoint(0.0f).y, 0.0f);
  EXPECT_FLOAT_EQ(cubic.GetPoint(1.0f).x, 80.0f);
  EXPECT_FLOAT_EQ(cubic.GetPoint(1.0f).z, 1.0f);

  const ESpline line = Through(1, {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}});
  EXPECT_NEAR(line.GetTotalLength(), 200.0f, 1e-3f);
  // The knots are 0, 0, 0.5, 1, 1, so each leg of 100 takes half the parameter: the tangent is 100
  // / 0.5 = 200, and length 150 ends halfway along the second leg, at 0.75.
  const OstVector_cl middle = line.GetPoint(0.5f);
  EXPECT_NEAR(middle.x, 100.0f, 1e-4f);
  EXPECT_NEAR(middle.y, 0.0f, 1e-4f);
  EXPECT_NEAR(line.GetTangent(0.25f).x, 200.0f, 1e-3f);
  EXPECT_NEAR(line.GetParameterAtLength(150.0f), 0.75f, 0.002f);
  EXPECT_EQ(line.GetParameterAtLength(-5.0f), 0.0f);
  EXPECT_EQ(line.GetParameterAtLength(500.0f), 1.0f);
}

TEST(Spline, TheTangentIsTheDerivativeOfThePoint) {
  const ESpline s = Through(3, {{0, 0, 0}, {10, 30, 5}, {40, 30, 0}, {50, 0, 9}, {80, 5, 1}});
  for (float u : {0.1f, 0.37f, 0.5f, 0.81f}) {
    SCOPED_TRACE(u);
    const float h = 1e-3f;
    // A central difference; dividing by 2h = 0.002 magnifies float rounding 500 times, hence the
    // wide tolerance.
    const OstVector_cl d = (s.GetPoint(u + h) - s.GetPoint(u - h)) * (1.0f / (2 * h));
    const OstVector_cl t = s.GetTangent(u);
    EXPECT_NEAR(t.x, d.x, 0.5f);
    EXPECT_NEAR(t.y, d.y, 0.5f);
    EXPECT_NEAR(t.z, d.z, 0.5f);
  }
}

TEST(Spline, AnEmptyOrUnpreparedSplineIsZero) {
  ESpline empty(3);
  empty.Prepare();
  EXPECT_EQ(empty.GetTotalLength(), 0.0f);
  EXPECT_EQ(empty.GetPoint(0.5f).x, 0.0f);
  EXPECT_EQ(empty.GetTangent(0.5f).y, 0.0f);
  EXPECT_EQ(empty.GetLength(1.0f), 0.0f);

  ESpline unprepared(2);
  unprepared.AddPoint(OstVector_cl(1, 2, 3));
  unprepared.AddPoint(OstVector_cl(4, 5, 6));
  EXPECT_EQ(unprepared.GetPoint(1.0f).x, 0.0f);

  ESpline grown = Through(1, {{0, 0, 0}, {10, 0, 0}});
  grown.AddPoint(OstVector_cl(10, 10, 0));  // the tables no longer fit
  EXPECT_EQ(grown.GetPoint(1.0f).y, 0.0f);
  grown.Prepare();
  EXPECT_FLOAT_EQ(grown.GetPoint(1.0f).y, 10.0f);
}

TEST(Spline, CopiesArePreparedWhenTheSourceWas) {
  const ESpline s = Through(2, {{0, 0, 0}, {10, 20, 0}, {30, 0, 0}, {40, 10, 0}});
  const ESpline copy(s);
  EXPECT_TRUE(copy.IsPrepared());
  EXPECT_EQ(copy.GetTotalLength(), s.GetTotalLength());
  EXPECT_EQ(copy.GetPoint(0.4f).y, s.GetPoint(0.4f).y);
  ESpline assigned(1);
  assigned = s;
  EXPECT_EQ(assigned.GetDegree(), 2);
  EXPECT_EQ(assigned.GetPoint(0.7f).x, s.GetPoint(0.7f).x);
  // Copying must not prepare a spline by itself.
  ESpline raw(2);
  raw.AddPoint(OstVector_cl(1, 1, 1));
  const ESpline rawCopy(raw);
  EXPECT_FALSE(rawCopy.IsPrepared());
  EXPECT_EQ(rawCopy.GetNumPoints(), 1);
}

}  // namespace
