#include "world/geometry/GeometryHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;

TEST(GeometryHelpers, HeadingsRunFromPlusXTowardsPlusY) {
  struct Case {
    OstVector_cl v;
    float heading;
  };
  const Case cases[] = {
      {{1, 0, 0}, 0.0f},         {{0, 1, 0}, kPi / 2},   {{-1, 0, 0}, kPi},
      {{0, -1, 0}, 3 * kPi / 2}, {{1, -1e-9f, 0}, 0.0f},  // never 2π itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    const float h = VectorToHeading(c.v);
    EXPECT_NEAR(h, c.heading, 1e-5f);
    EXPECT_GE(h, 0.0f);
    EXPECT_LT(h, kTwoPi);
  }
  const OstVector_cl v = HeadingToVector(kPi / 2);
  EXPECT_NEAR(v.x, 0.0f, 1e-6f);
  EXPECT_NEAR(v.y, 1.0f, 1e-6f);
  EXPECT_EQ(v.z, 0.0f);
}

TEST(GeometryHelpers, MatrixHeadingComesFromTheFirstColumn) {
  EXPECT_EQ(MatrixToHeading(OstMatrix3x3_cl(0, 0, 0, 0, 0, 0, 1, 0, 0)), 0.0f);  // (0, 0, 1)
  EXPECT_NEAR(MatrixToHeading(OstMatrix3x3_cl(0, 0, 0, 1, 0, 0, 0, 0, 0)), kPi / 2, 1e-6f);
  EXPECT_NEAR(MatrixToHeading(OstMatrix3x3_cl(0, 0, 0, -2, 0, 0, 0, 0, 0)), kTwoPi - kPi / 2,
              1e-6f);
  EXPECT_NEAR(MatrixToHeading(OstMatrix3x3_cl(-1, 0, 0, 0, 0, 0, 0, 0, 0)), kPi, 1e-6f);
}

TEST(GeometryHelpers, CrossIsPositiveToTheLeft) {
  const OstVector_cl a(0, 0, 0);
  const OstVector_cl b(10, 0, 0);
  EXPECT_GT(Cross2D(a, b, OstVector_cl(5, 1, 0)), 0.0f);
  EXPECT_LT(Cross2D(a, b, OstVector_cl(5, -1, 0)), 0.0f);
  EXPECT_EQ(Cross2D(a, b, OstVector_cl(5, 0, 9)), 0.0f);
}

TEST(GeometryHelpers, ClosestPointOnSegment) {
  const OstVector_cl a(0, 0, 0);
  const OstVector_cl b(10, 0, 20);
  OstVector_cl out;
  EXPECT_EQ(ClosestPointOnSegment(out, a, b, OstVector_cl(-5, 3, 0)).x, 0.0f);
  ClosestPointOnSegment(out, a, b, OstVector_cl(15, 3, 0));
  EXPECT_EQ(out.x, 10.0f);
  EXPECT_EQ(out.z, 20.0f);
  ClosestPointOnSegment(out, a, b, OstVector_cl(2.5f, 7, 100));
  EXPECT_FLOAT_EQ(out.x, 2.5f);
  EXPECT_EQ(out.y, 0.0f);
  EXPECT_FLOAT_EQ(out.z, 5.0f);  // z follows the segment, not the point
  const OstVector_cl same(3, 4, 5);
  ClosestPointOnSegment(out, same, same, OstVector_cl(9, 9, 9));
  EXPECT_EQ(out.x, 3.0f);
  EXPECT_EQ(out.z, 5.0f);
}

}  // namespace
