/*
 * Checks the free math functions against hand-worked values and against properties a correct
 * result must have, such as unit length and right angles. Matrices are nine floats with the rows
 * first, and they turn column vectors. BLRand draws from one shared state, so tests that use it
 * seed it first and repeat the same numbers on each run.
 */
#include "baselib/math/BLMath.h"
#include "baselib/math/BLRand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(BLRand, MatchesTheWindowsRuntimeSequence) {
  BLSrand(1);
  // The runtime's generator steps its state by state * 214013 + 2531011 and returns the 15 bits
  // above the low 16. Seed 1 gives 2745024, and 2745024 / 65536 cut is 41.
  EXPECT_EQ(BLRand(), 41);
  EXPECT_EQ(BLRand(), 18467);
  EXPECT_EQ(BLRand(), 6334);
  EXPECT_EQ(BLRand(), 26500);
  BLSrand(1);
  EXPECT_EQ(BLRand(), 41);
}

TEST(LineIntersection2D, MeetingPoints) {
  double x = 0;
  double y = 0;
  LineIntersection2D(0, 0, 2, 2, 0, 2, 2, 0, x, y);
  EXPECT_DOUBLE_EQ(x, 1.0);
  EXPECT_DOUBLE_EQ(y, 1.0);
  // A vertical line counts with a slope of 1e10: close to, not exactly, x = 3.
  LineIntersection2D(3, -5, 3, 5, 0, 1, 10, 1, x, y);
  EXPECT_NEAR(x, 3.0, 1e-6);
  EXPECT_NEAR(y, 1.0, 1e-4);
  // Both lines have slope 1 and never meet. The sign of that is an x that is not finite, so
  // callers have to test for it.
  LineIntersection2D(0, 0, 1, 1, 0, 1, 1, 2, x, y);
  EXPECT_FALSE(std::isfinite(x));
}

TEST(RayPlaneIntersection, HitsParallelAndOnThePlane) {
  const double ground[4] = {0, 0, 1, -2};  // z = 2
  const double origin[3] = {1, 2, 10};
  double point[3];
  const double down[3] = {0, 0, -4};
  // The direction need not have unit length: (2 - 10) / -4 = 2 steps lead from z = 10 to z = 2.
  EXPECT_TRUE(RayPlaneIntersection(ground, origin, down, point));
  EXPECT_DOUBLE_EQ(point[0], 1);
  EXPECT_DOUBLE_EQ(point[1], 2);
  EXPECT_DOUBLE_EQ(point[2], 2);

  const double slanted[3] = {1, 0, -1};
  EXPECT_TRUE(RayPlaneIntersection(ground, origin, slanted, point));
  // Eight steps down to z = 2 also move x by 8, from 1 to 9.
  EXPECT_DOUBLE_EQ(point[0], 9);
  EXPECT_DOUBLE_EQ(point[2], 2);

  const double sideways[3] = {1, 1, 0};
  EXPECT_FALSE(RayPlaneIntersection(ground, origin, sideways, point));
  // On a miss the point still gets written: z is the origin's 10, not the 2 left from the hit
  // before.
  EXPECT_DOUBLE_EQ(point[2], 10);

  const double onPlane[3] = {5, 5, 2};
  EXPECT_TRUE(RayPlaneIntersection(ground, onPlane, down, point));
  EXPECT_DOUBLE_EQ(point[0], 5);
  EXPECT_DOUBLE_EQ(point[2], 2);
}

TEST(NormalizeAngle, IntoTheHalfTurns) {
  struct Case {
    float in;
    float degrees;
  };
  // 540 - 360 = 180, -190 + 360 = 170 and 725 - 2 * 360 = 5. Both ends belong to the range: 180
  // and -180 stay as they are, although they are the same direction.
  const Case kCases[] = {{540, 180}, {-190, 170}, {180, 180}, {-180, -180}, {725, 5}, {0, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    EXPECT_FLOAT_EQ(NormalizeAngle180(c.in), c.degrees);
  }
  EXPECT_NEAR(NormalizeAnglePi(7.0f), 7.0f - 6.2831855f, 1e-6);
  EXPECT_NEAR(NormalizeAnglePi(-3.5f), -3.5f + 6.2831855f, 1e-6);
  EXPECT_FLOAT_EQ(NormalizeAnglePi(3.1415927f), 3.1415927f);
}

// An angle far beyond a turn used to be stepped one turn at a time: 1e30
// never gets smaller that way.
TEST(NormalizeAngle, HugeAndEndlessAnglesReturn) {
  // Only the range is checked. Near 1e30 neighbouring floats lie far more than a turn apart, so no
  // particular angle could be expected.
  const float degrees = NormalizeAngle180(1e30f);
  EXPECT_GE(degrees, -180.0f);
  EXPECT_LE(degrees, 180.0f);
  const float radians = NormalizeAnglePi(-3e12f);
  EXPECT_GE(radians, -3.1415927f);
  EXPECT_LE(radians, 3.1415927f);
  // Infinity and NaN have no equivalent within a turn and come back as they are, so callers can
  // still meet them.
  EXPECT_TRUE(std::isinf(NormalizeAngle180(std::numeric_limits<float>::infinity())));
  EXPECT_TRUE(std::isnan(NormalizeAnglePi(std::numeric_limits<float>::quiet_NaN())));
}

TEST(MatrixFromAxisAngle, QuarterTurnAboutZ) {
  float m[9];
  MatrixFromAxisAngle(m, 0, 0, 1, 1.5707964f);
  const float kExpected[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  // Rows first: applied to x (the first column) it gives y.
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], kExpected[i], 1e-6) << i;
}

TEST(MatrixFromAxisAngle, KeepsTheAxisAndIsOrthonormal) {
  const float k = 1.0f / std::sqrt(3.0f);
  float m[9];
  MatrixFromAxisAngle(m, k, k, k, 2.0f);
  for (int row = 0; row < 3; ++row) {
    // A rotation leaves its own axis in place, so each row times the axis (k, k, k) must give k
    // again.
    EXPECT_NEAR(m[row * 3] * k + m[row * 3 + 1] * k + m[row * 3 + 2] * k, k, 1e-6);
    for (int other = 0; other < 3; ++other) {
      float dot = 0;
      for (int i = 0; i < 3; ++i) dot += m[row * 3 + i] * m[other * 3 + i];
      // A row times itself is 1 and times another row 0, which holds exactly when the rows are
      // orthonormal.
      EXPECT_NEAR(dot, row == other ? 1.0f : 0.0f, 1e-6);
    }
  }
}

float Dot(const float a[3], const float b[3]) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

TEST(RandomTangentFrame, UnitAndPerpendicularForEveryAxisChoice) {
  const float k = 1.0f / std::sqrt(3.0f);
  // Axis-aligned normals, one of them negative, one with three equal components and one with a
  // zero component, so that the choice of the auxiliary axis meets ties and zeros. They are all
  // unit length.
  const float kNormals[][3] = {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {k, k, k}, {0.6f, 0.8f, 0}};
  BLSrand(7);
  for (const auto& n : kNormals) {
    float u[3];
    float v[3];
    RandomTangentFrame(n, u, v);
    EXPECT_NEAR(Dot(u, u), 1.0f, 1e-5);
    EXPECT_NEAR(Dot(v, v), 1.0f, 1e-5);
    EXPECT_NEAR(Dot(u, n), 0.0f, 1e-5);
    EXPECT_NEAR(Dot(v, n), 0.0f, 1e-5);
    EXPECT_NEAR(Dot(u, v), 0.0f, 1e-5);
  }
}

// A seed whose first draw is 0 gives the frame unturned: for n = z the
// auxiliary axis is x, r = n x x = y and s = r x n = x.
TEST(RandomTangentFrame, SeededDrawIsRepeatable) {
  const float n[3] = {0, 0, 1};
  float u[3];
  float v[3];
  BLSrand(2708534849u);
  RandomTangentFrame(n, u, v);
  EXPECT_FLOAT_EQ(u[0], 0);
  EXPECT_FLOAT_EQ(u[1], 1);
  EXPECT_FLOAT_EQ(v[0], 1);
  EXPECT_FLOAT_EQ(v[1], 0);

  float again[3];
  float againV[3];
  BLSrand(99);
  RandomTangentFrame(n, u, v);
  // Seeded again before the second call because the first one has moved the shared state on. Equal
  // draws must give equal frames to the last bit.
  BLSrand(99);
  RandomTangentFrame(n, again, againV);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(u[i], again[i]);
    EXPECT_EQ(v[i], againV[i]);
  }
}

TEST(SetRotationFromEuler, KnownAnglesGiveTheirMatrices) {
  constexpr float kHalfPi = 1.5707964f;
  struct Case {
    const char* name;
    float a, b, c;
    float rows[9];
  };
  const Case kCases[] = {
      {"all angles 0: the identity", 0, 0, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"c alone turns x to +y", 0, 0, kHalfPi, {0, -1, 0, 1, 0, 0, 0, 0, 1}},
      // The first column is where x goes: b alone takes it up to +z.
      {"b alone turns x to +z", 0, kHalfPi, 0, {0, 0, -1, 0, 1, 0, 1, 0, 0}},
      {"a alone keeps x", kHalfPi, 0, 0, {1, 0, 0, 0, 0, -1, 0, 1, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    float m[9];
    SetRotationFromEuler(m, c.a, c.b, c.c);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], c.rows[i], 1e-6f) << i;
  }
}

TEST(SetRotationFromEuler, RowsStayOrthonormalForRandomAngles) {
  BLSrand(3);
  for (int n = 0; n < 50; ++n) {
    // Draws run from 0 to 32767, so the angles run from -3 to about 3.55 radians, a little more
    // than a full turn.
    const float a = static_cast<float>(BLRand()) * 0.0002f - 3.0f;
    const float b = static_cast<float>(BLRand()) * 0.0002f - 3.0f;
    const float c = static_cast<float>(BLRand()) * 0.0002f - 3.0f;
    SCOPED_TRACE(testing::Message() << a << " " << b << " " << c);
    float m[9];
    SetRotationFromEuler(m, a, b, c);
    for (int row = 0; row < 3; ++row) {
      for (int other = 0; other < 3; ++other) {
        float dot = 0;
        for (int i = 0; i < 3; ++i) dot += m[row * 3 + i] * m[other * 3 + i];
        EXPECT_NEAR(dot, row == other ? 1.0f : 0.0f, 1e-5f);
      }
    }
  }
}

}  // namespace
