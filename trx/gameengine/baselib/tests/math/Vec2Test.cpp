// The two-component vector against values worked out by hand.
#include "baselib/math/Vec2.h"

#include <gtest/gtest.h>

namespace {

// The inputs and results are exact in binary, so plain equality is enough: 3 * -1 + 4 * 2.5 = 7,
// and 3, 4, 5 is a right triangle.
TEST(Vec2Test, OperatorsAgainstHandValues) {
  const Vec2 a(3.0f, 4.0f);
  const Vec2 b(-1.0f, 2.5f);
  EXPECT_EQ(a + b, Vec2(2.0f, 6.5f));
  EXPECT_EQ(a - b, Vec2(4.0f, 1.5f));
  EXPECT_EQ(a * -2.0f, Vec2(-6.0f, -8.0f));
  EXPECT_EQ(a.Dot(b), 7.0f);
  EXPECT_EQ(a.LengthSquared(), 25.0f);
  EXPECT_EQ(a.Length(), 5.0f);
  Vec2 c = a;
  c += b;
  EXPECT_EQ(c, Vec2(2.0f, 6.5f));
  c.Set(0.5f, -0.25f);
  EXPECT_EQ(c.x, 0.5f);
  EXPECT_EQ(c.y, -0.25f);
}

// There is no tolerance, and -0 equals 0.
TEST(Vec2Test, OnlyTheOriginIsNotSet) {
  EXPECT_FALSE(Vec2().IsSet());
  EXPECT_FALSE(Vec2(0.0f, -0.0f).IsSet());
  EXPECT_TRUE(Vec2(0.0f, 1e-3f).IsSet());
  EXPECT_TRUE(Vec2(-7.0f, 0.0f).IsSet());
}

}  // namespace
