// Rotations and near-equality checks the collision tests share.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace router_test {

inline const OstMatrix3x3_cl kIdentity;

// The turn by the angle about the vertical axis.
inline OstMatrix3x3_cl TurnZ(float degrees) {
  const float a = degrees * 3.14159265f / 180.0f;
  return OstMatrix3x3_cl(std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1);
}

inline void ExpectNear(const OstVector_cl& actual, const OstVector_cl& expected,
                       float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void ExpectNear(const OstMatrix3x3_cl& actual, const OstMatrix3x3_cl& expected) {
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], 1e-5f) << "entry " << i;
}

}  // namespace router_test
