/*
 * Turns mouse movement in a preview view into changes of a dragged part: a ground shift, a height
 * step or a turn about one axis. For a turn, PartTurnCrossing finds the point under the mouse on
 * the plane across the axis, and PartTurnStep gets the angle between two such points. The caller
 * holds the drag point and the matrices between steps.
 */
#include "editor/preview/EPartDrag.h"

#include <algorithm>
#include <cmath>

#include "editor/preview/EPreviewView.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/math/OstMath.h"

namespace {

constexpr float kPartTurnParallel = 0.001f;
constexpr float kPartTurnSmallest = 0.01f;
constexpr float kPartTurnDegrees = 57.295776f;
constexpr float kPartTurnSnapStep = 45.0f;

// A zero vector comes back as zero, so a look straight down gives no ground shift.
OstVector_cl PartDragNormalised(OstVector_cl v) {
  if (v.GetLength() > 0.0f) v.Normalize();
  return v;
}

float RoundToPartTurnSnap(float degrees) {
  return std::round(degrees / kPartTurnSnapStep) * kPartTurnSnapStep;
}

OstVector_cl PartTurnAxisVector(int axis) {
  return OstVector_cl(axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f);
}

OstVector_cl PartDragRay(const EPreviewView& view, float x, float y) {
  return view.GetViewRay(x + static_cast<float>(view.GetX()), y + static_cast<float>(view.GetY()));
}

}  // namespace

OstVector_cl PartDragChange(const EPreviewView& view, const OstVector_cl& delta, float factor) {
  const OstVector_cl v = view.GetLookAt() - view.GetCameraPosition();
  const OstVector_cl side = PartDragNormalised(OstVector_cl(v.y, -v.x, 0.0f));
  const OstVector_cl forward = PartDragNormalised(OstVector_cl(v.x, v.y, 0.0f));
  OstVector_cl up = PartDragNormalised(v.Cross(side));
  // Flipped for a downward look so that the horizontal part of up still points away from the
  // camera.
  if (v.z < 0.0f) up = up * -1.0f;
  OstVector_cl change = side * (factor * side.Dot(delta)) + forward * (factor * up.Dot(delta));
  change.z = 0.0f;
  return change;
}

float PartDragHeightStep(const EPreviewView& view, float x, float y, OstVector_cl& dragPoint) {
  const OstVector_cl r = PartDragRay(view, x, y);
  const OstVector_cl& camera = view.GetCameraPosition();
  // Follows the ray as far as the drag point is away and takes only the height: camera z 100,
  // distance 200, r.z -0.25 and old height 40 give a step of 10.
  const float dz = camera.z + (dragPoint - camera).GetLength() * r.z - dragPoint.z;
  dragPoint.z += dz;
  return dz;
}

bool PartTurnCrossing(const EPreviewView& view, float x, float y, const OstVector_cl& centre,
                      int axis, OstVector_cl& out) {
  const OstVector_cl n = PartTurnAxisVector(axis);
  const OstVector_cl r = PartDragRay(view, x, y);
  const float rn = r.Dot(n);
  if (std::fabs(rn) < kPartTurnParallel) return false;
  const OstVector_cl& camera = view.GetCameraPosition();
  out = camera + r * ((centre - camera).Dot(n) / rn);
  return true;
}

bool PartTurnStep(const OstVector_cl& centre, int axis, const OstVector_cl& from,
                  const OstVector_cl& to, bool angleSnap, OstMatrix3x3_cl& saved,
                  OstMatrix3x3_cl& rotation) {
  const OstVector_cl a = PartDragNormalised(from - centre);
  const OstVector_cl b = PartDragNormalised(to - centre);
  // Rounding can push the dot product past 1, where acos yields NaN.
  float angle = std::acos(std::clamp(a.Dot(b), -1.0f, 1.0f));
  if (angle < kPartTurnSmallest) return false;
  if (a.Cross(b).Dot(PartTurnAxisVector(axis)) < 0.0f) angle = -angle;
  float euler[3] = {0.0f, 0.0f, 0.0f};
  euler[2 - axis] = angle * kPartTurnDegrees;
  OstMatrix3x3_cl turn;
  Ostra::Math.EulerToMatrix(euler[0], euler[1], euler[2], turn);
  if (!angleSnap) {
    rotation = turn * rotation;
    return true;
  }
  // The unrounded turn gathers in saved, since steps too small to reach the next 45 degrees would
  // otherwise be lost; 50 degrees rounds to 45, 70 to 90.
  saved = turn * saved;
  float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
  Ostra::Math.MatrixToEuler(saved, yaw, pitch, roll);
  Ostra::Math.EulerToMatrix(RoundToPartTurnSnap(yaw), RoundToPartTurnSnap(pitch),
                            RoundToPartTurnSnap(roll), rotation);
  return true;
}
