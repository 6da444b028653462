/*
 * Converts between Euler angles in degrees, rotation matrices and directions, and between lens
 * values and fields of view. Matrices hold nine floats by row, with the forward, left and up axes
 * in their columns, so EulerToMatrix, MatrixToEuler and MatrixLookAt share one layout. The angle
 * conversions compute in double and narrow to float at the end.
 */
#include "ostra71/math/OstMath.h"

#include <algorithm>
#include <cmath>

namespace Ostra {
OstMath_cl Math;
}

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

// Maps an angle into [0, 360); the second test catches values just below 0
// that round to 360 in float.
float Wrap360(double degrees) {
  // fmod keeps the sign of its input: -30 stays -30 here and becomes 330 on the next line.
  double a = std::fmod(degrees, 360.0);
  if (a < 0.0) a += 360.0;
  float f = static_cast<float>(a);
  if (f >= 360.0f) f = 0.0f;
  return f;
}

}  // namespace

void OstMath_cl::EulerToMatrix(float yaw, float pitch, float roll, float* out9) const {
  // Computed in double so that MatrixToEuler round trips hold to 1e-5.
  const double y = yaw * kDegToRad, p = pitch * kDegToRad, r = roll * kDegToRad;
  const double cy = std::cos(y), sy = std::sin(y);
  const double cp = std::cos(p), sp = std::sin(p);
  const double cr = std::cos(r), sr = std::sin(r);
  const double m[9] = {
      cy * cp,
      -sy * cr + cy * sp * sr,
      sy * sr + cy * sp * cr,
      sy * cp,
      cy * cr + sy * sp * sr,
      -cy * sr + sy * sp * cr,
      -sp,
      cp * sr,
      cp * cr,
  };
  for (int i = 0; i < 9; ++i) out9[i] = static_cast<float>(m[i]);
}

void OstMath_cl::EulerToMatrix(float yaw, float pitch, float roll, OstMatrix3x3_cl& out) const {
  EulerToMatrix(yaw, pitch, roll, out.m);
}

void OstMath_cl::MatrixToEuler(const float* m, float& yaw, float& pitch, float& roll) const {
  // Rounding can push the element slightly past 1, where asin would give NaN.
  const double sp = std::clamp(-static_cast<double>(m[6]), -1.0, 1.0);
  const double p = std::asin(sp);
  double y, r;
  // With pitch at 90 or -90 degrees, yaw and roll turn about the same axis and only their
  // combination can be recovered. Roll is set to 0 and yaw takes it all: yaw 90, pitch 90, roll 30
  // comes back as yaw 60, roll 0.
  if (std::cos(p) < 1e-6) {
    r = 0.0;
    y = std::atan2(-static_cast<double>(m[1]), static_cast<double>(m[4]));
  } else {
    y = std::atan2(static_cast<double>(m[3]), static_cast<double>(m[0]));
    r = std::atan2(static_cast<double>(m[7]), static_cast<double>(m[8]));
  }
  yaw = Wrap360(y * kRadToDeg);
  pitch = static_cast<float>(p * kRadToDeg);
  roll = Wrap360(r * kRadToDeg);
}

void OstMath_cl::MatrixToEuler(const OstMatrix3x3_cl& m, float& yaw, float& pitch,
                               float& roll) const {
  MatrixToEuler(m.m, yaw, pitch, roll);
}

void OstMath_cl::MatrixLookAt(const OstVector_cl& from, const OstVector_cl& to,
                              OstMatrix3x3_cl& out, const OstVector_cl& up) const {
  OstVector_cl forward = to - from;
  if (forward.GetLength() == 0.0f) {
    out = OstMatrix3x3_cl();
    return;
  }
  forward.Normalize();
  OstVector_cl left = up.Cross(forward);
  // Looking straight along up leaves no sideways direction to derive, so +Y stands in as the left
  // axis.
  if (left.GetLength() < 1e-6f) {
    left = OstVector_cl(0.0f, 1.0f, 0.0f);
  } else {
    left.Normalize();
  }
  out.SetColumn(0, forward);
  out.SetColumn(1, left);
  out.SetColumn(2, forward.Cross(left));
}

void OstMath_cl::CalcVectorAngles(const OstVector_cl& d, float& heading, float& pitch) const {
  const double dx = d.x, dy = d.y, dz = d.z;
  const double h = Wrap360(std::atan2(dy, dx) * kRadToDeg);
  const double p = -std::atan2(dz, std::sqrt(dx * dx + dy * dy)) * kRadToDeg;
  // Both angles are cut to whole degrees towards zero: 359.7 gives 359 and -10.6 gives -10.
  heading = static_cast<float>(std::trunc(h));
  pitch = static_cast<float>(std::trunc(p));
}

float OstMath_cl::CalcAngleDifference(float from, float to) const {
  double d = std::fmod(static_cast<double>(to) - static_cast<double>(from), 360.0);
  // The result lies in (-180, 180], the shorter way round: from 350 to 10 the raw -340 becomes 20,
  // and an exact half turn is reported as 180.
  if (d <= -180.0) d += 360.0;
  if (d > 180.0) d -= 360.0;
  return static_cast<float>(d);
}

float OstMath_cl::AngleBetweenVectors(const OstVector_cl& a, const OstVector_cl& b) const {
  const double la = a.GetLength(), lb = b.GetLength();
  if (la == 0.0 || lb == 0.0) return 0.0f;
  const double c = std::clamp(static_cast<double>(a.Dot(b)) / (la * lb), -1.0, 1.0);
  return static_cast<float>(std::acos(c) * kRadToDeg);
}

float OstMath_cl::AngleXToPerspective(float hfovDegrees) const {
  // The lens value is the distance at which a half width of 160 fills half the angle, so 90
  // degrees gives 160.
  return static_cast<float>(160.0 / std::tan(hfovDegrees * kDegToRad * 0.5));
}

void OstMath_cl::PerspectiveToAngles(float lens, float aspect, float& hfovDegrees,
                                     float& vfovDegrees) const {
  hfovDegrees = static_cast<float>(2.0 * std::atan(160.0 / lens) * kRadToDeg);
  // The vertical half extent is 160 / aspect: lens 160 with aspect 4/3 gives 90 degrees across and
  // about 73.7 down.
  vfovDegrees =
      static_cast<float>(2.0 * std::atan(160.0 / (static_cast<double>(lens) * aspect)) * kRadToDeg);
}
