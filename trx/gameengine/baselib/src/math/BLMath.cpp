/*
 * Geometry helpers for line and plane intersections, angle wrapping, 3x3 rotation matrices and
 * tangent frames. They keep no state of their own; only RandomTangentFrame depends on more than
 * its arguments, since it advances the calling thread's BLRand sequence. Matrices are stored row
 * by row.
 */
#include "baselib/math/BLMath.h"

#include "baselib/math/BLRand.h"

#include <cmath>

namespace {

// Beyond this many degrees (or the same number of turns in radians) whole
// turns are first taken off at once: stepping by one turn would take forever,
// or never end where a turn is below the float's resolution.
constexpr float kStepTurns = 100.0f;

float Normalize(float angle, float half, float turn) {
  // Taking a turn off an infinite angle leaves it infinite, so the loops below would never end.
  if (!std::isfinite(angle)) return angle;
  // The remainder is shorter than one turn and keeps its sign, so one step at most is left. Both
  // ends of the range are kept: 540 degrees gives 180 and -540 gives -180.
  if (std::fabs(angle) > kStepTurns * turn) angle = std::fmod(angle, turn);
  while (angle > half) angle -= turn;
  while (angle < -half) angle += turn;
  return angle;
}

void Cross(const float a[3], const float b[3], float out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

void LineIntersection2D(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                        double y4, double& outX, double& outY) {
  // A vertical line gets a very steep slope instead of a division by zero, so its result is
  // approximate. The lines are unbounded, and they must not be parallel, since the difference of
  // the slopes is the divisor below.
  const double slope1 = x2 == x1 ? 1e10 : (y2 - y1) / (x2 - x1);
  const double slope2 = x4 == x3 ? 1e10 : (y4 - y3) / (x4 - x3);
  const double offset1 = y1 - slope1 * x1;
  const double offset2 = y3 - slope2 * x3;
  outX = (offset2 - offset1) / (slope1 - slope2);
  outY = slope1 * outX + offset1;
}

bool RayPlaneIntersection(const double plane[4], const double origin[3], const double direction[3],
                          double point[3]) {
  // The plane's normal need not have unit length, because its scale cancels in t. With plane (0,
  // 0, 1, -5), origin 0 and direction (0, 0, 1), t is -5 and the point lies at z = 5. Hits behind
  // the origin count too.
  const double distance =
      plane[0] * origin[0] + plane[1] * origin[1] + plane[2] * origin[2] + plane[3];
  const double denominator =
      plane[0] * direction[0] + plane[1] * direction[1] + plane[2] * direction[2];
  for (int i = 0; i < 3; ++i) point[i] = origin[i];
  // A direction parallel to the plane fails even when the origin lies in it; point then holds the
  // origin.
  if (denominator == 0.0) return false;
  if (distance != 0.0) {
    const double t = distance / denominator;
    for (int i = 0; i < 3; ++i) point[i] = origin[i] - direction[i] * t;
  }
  return true;
}

float NormalizeAngle180(float degrees) {
  return Normalize(degrees, 180.0f, 360.0f);
}

float NormalizeAnglePi(float radians) {
  return Normalize(radians, 3.1415927f, 6.2831855f);
}

void MatrixFromAxisAngle(float m[9], float x, float y, float z, float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const float t = 1.0f - c;
  // The axis must have unit length, or the matrix also scales. A quarter turn about z gives m[1] =
  // -1 and m[3] = 1, taking column vector (1, 0, 0) to (0, 1, 0).
  m[0] = c + x * x * t;
  m[1] = x * y * t - z * s;
  m[2] = x * z * t + y * s;
  m[3] = x * y * t + z * s;
  m[4] = c + y * y * t;
  m[5] = y * z * t - x * s;
  m[6] = x * z * t - y * s;
  m[7] = y * z * t + x * s;
  m[8] = c + z * z * t;
}

void SetRotationFromEuler(float m[9], float a, float b, float c) {
  const float ca = std::cos(a), sa = std::sin(a);
  const float cb = std::cos(b), sb = std::sin(b);
  const float cc = std::cos(c), sc = std::sin(c);
  // In the convention of MatrixFromAxisAngle this is the product of a turn by a about x, by -b
  // about y and by c about z, so column vectors meet the c turn first.
  m[0] = cc * cb;
  m[1] = -sc * cb;
  m[2] = -sb;
  m[3] = ca * sc - cc * sa * sb;
  m[4] = sc * sa * sb + ca * cc;
  m[5] = -sa * cb;
  m[6] = cc * ca * sb + sa * sc;
  m[7] = sa * cc - sc * ca * sb;
  m[8] = ca * cb;
}

void RandomTangentFrame(const float n[3], float u[3], float v[3]) {
  constexpr float kAxisLimit = 0.57735f;  // 1 / sqrt(3): n leans most towards another axis
  float auxiliary[3] = {1.0f, 0.0f, 0.0f};
  // For a unit n, the axis chosen here is never parallel to it, which keeps the cross product's
  // length well above zero for the division below.
  if (std::fabs(n[0]) > kAxisLimit) {
    auxiliary[0] = 0.0f;
    auxiliary[1] = 1.0f;
  } else if (std::fabs(n[1]) > kAxisLimit) {
    auxiliary[0] = 0.0f;
    auxiliary[2] = 1.0f;
  }
  float r[3];
  Cross(n, auxiliary, r);
  const float length = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
  for (float& component : r) component /= length;
  float s[3];
  Cross(r, n, s);

  const float angle = static_cast<float>(BLRand()) * 6.2831855f / static_cast<float>(BL_RAND_MAX);
  const float c = std::cos(angle);
  const float sine = std::sin(angle);
  for (int i = 0; i < 3; ++i) {
    // Turning r and s by one angle within the plane perpendicular to n keeps u and v perpendicular
    // to each other.
    u[i] = r[i] * c - s[i] * sine;
    v[i] = s[i] * c + r[i] * sine;
  }
}
