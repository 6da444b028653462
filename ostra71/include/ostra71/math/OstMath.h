// OstMath_cl (Ostra::Math): Euler angles, look-at matrices, angle helpers and
// lens conversions, all in degrees and in the conventions of OstMatrix3x3_cl.
#pragma once

#include "ostra71/OstraBase.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

// Euler angles are (yaw, pitch, roll) in degrees and build
// R = Rz(yaw) * Ry(pitch) * Rx(roll), each turn by the right-hand rule: yaw
// turns x towards y, a positive pitch tilts the forward axis down, roll turns
// about the forward axis. Column 0 is (cos y cos p, sin y cos p, -sin p).
class OSTRA_API OstMath_cl {
 public:
  void EulerToMatrix(float yaw, float pitch, float roll, OstMatrix3x3_cl& out) const;
  // The same into nine floats in the matrix's memory order (scripts pass float[9]).
  void EulerToMatrix(float yaw, float pitch, float roll, float* out9) const;

  // The inverse of EulerToMatrix for rotations: yaw and roll in [0, 360),
  // pitch in [-90, 90]. At the poles (cos pitch < 1e-6) roll is 0 and the
  // whole turn about z goes into yaw. A round trip reproduces the matrix to
  // 1e-5 per element.
  void MatrixToEuler(const OstMatrix3x3_cl& m, float& yaw, float& pitch, float& roll) const;
  void MatrixToEuler(const float* m9, float& yaw, float& pitch, float& roll) const;

  // Column 0 = normalise(to - from), column 1 = normalise(up x column 0)
  // (pointing left), column 2 = column 0 x column 1. Equal points give the
  // identity; a direction parallel to up takes world y as left.
  void MatrixLookAt(const OstVector_cl& from, const OstVector_cl& to, OstMatrix3x3_cl& out,
                    const OstVector_cl& up = OstVector_cl(0.0f, 0.0f, 1.0f)) const;

  // Heading atan2(dy, dx) in [0, 360) and pitch -atan2(dz, |dxy|) (negative
  // upwards), both truncated to whole degrees. A zero direction gives (0, 0).
  void CalcVectorAngles(const OstVector_cl& direction, float& heading, float& pitch) const;
  // The signed shortest turn from one angle to another in (-180, 180];
  // positive is counter-clockwise.
  float CalcAngleDifference(float from, float to) const;
  // The angle between two directions in [0, 180]; 0 when either is zero.
  float AngleBetweenVectors(const OstVector_cl& a, const OstVector_cl& b) const;

  // The lens (perspective value) F of a horizontal field of view:
  // F = 160 / tan(hfov / 2). hfov in (0, 180) degrees.
  float AngleXToPerspective(float hfovDegrees) const;
  // The fields of view of a lens F on a screen of aspect width / height:
  // tan(hfov / 2) = 160 / F and tan(vfov / 2) = 160 / (F * aspect).
  void PerspectiveToAngles(float lens, float aspect, float& hfovDegrees, float& vfovDegrees) const;
  // The same on the screen of the current video mode: the aspect is
  // Ostra::Renderer's screen width / height (800 x 600 until a mode sets
  // it). Defined with the renderer, which owns the screen size.
  void PerspectiveToAngles(float lens, float& hfovDegrees, float& vfovDegrees) const;
};

namespace Ostra {
OSTRA_API extern OstMath_cl Math;
}
