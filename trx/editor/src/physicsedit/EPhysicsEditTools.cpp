/*
 * Does the arithmetic of a mouse drag or turn on a physics geometry's record. For a drag,
 * DragRecord reads the size or position, lets DragStep change the parts the tool's mask names, and
 * writes the result back. For a turn, CrossAxisPlane finds the points hit and TurnAngle the
 * degrees between them. Nothing is kept between calls.
 */
#include "editor/physicsedit/EPhysicsEditTools.h"

#include "editor/physicsedit/EPhysicsGeomRecord.h"
#include "physics/PHGeom.h"

#include <algorithm>
#include <cmath>

// The first key that matches wins, so alt together with shift still gives kPositionZ.
EPhysicsEditTools::DragTool EPhysicsEditTools::ChooseDragTool(const Keys& keys) {
  if (keys.alt) return DragTool::kPositionZ;
  if (keys.space) return DragTool::kSizeThird;
  if (keys.shift) return DragTool::kSizeFirst;
  if (keys.leftCtrl) return DragTool::kSizeSecond;
  return DragTool::kPositionXY;
}

int EPhysicsEditTools::MaskOf(DragTool tool) {
  switch (tool) {
    case DragTool::kPositionXY:
      return kMaskX | kMaskY;
    case DragTool::kPositionZ:
    case DragTool::kSizeThird:
      return kMaskZ;
    case DragTool::kSizeFirst:
      return kMaskX;
    case DragTool::kSizeSecond:
      return kMaskY;
  }
  // Reached only by a value outside the cases above; with mask 0, DragStep changes nothing.
  return 0;
}

int EPhysicsEditTools::ChooseRotateAxis(const Keys& keys) {
  if (keys.shift) return 0;
  if (keys.ctrl) return 1;
  return 2;
}

OstVector_cl EPhysicsEditTools::AxisVector(int axis) {
  return OstVector_cl(axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f);
}

OstVector_cl EPhysicsEditTools::GetSize(const EPhysicsGeomRecord& record, int geomClass) {
  switch (geomClass) {
    case PHGeom::kBox:
      return OstVector_cl(record[EPhysicsGeomRecord::kWidth], record[EPhysicsGeomRecord::kHeight],
                          record[EPhysicsGeomRecord::kLength]);
    case PHGeom::kSphere: {
      const float r = record[EPhysicsGeomRecord::kRadius];
      return OstVector_cl(r, r, r);
    }
    default:
      return OstVector_cl(record[EPhysicsGeomRecord::kRadius], record[EPhysicsGeomRecord::kHeight],
                          record[EPhysicsGeomRecord::kLength]);
  }
}

void EPhysicsEditTools::SetSize(EPhysicsGeomRecord& record, int geomClass,
                                const OstVector_cl& size) {
  switch (geomClass) {
    case PHGeom::kBox:
      record[EPhysicsGeomRecord::kWidth] = size.x;
      record[EPhysicsGeomRecord::kHeight] = size.y;
      record[EPhysicsGeomRecord::kLength] = size.z;
      break;
    case PHGeom::kSphere:
      record[EPhysicsGeomRecord::kRadius] = size.x;
      break;
    // Length is not written here, so a kSizeThird drag leaves a capsule or cylinder as it was.
    default:
      record[EPhysicsGeomRecord::kRadius] = size.x;
      record[EPhysicsGeomRecord::kHeight] = size.y;
      break;
  }
}

OstVector_cl EPhysicsEditTools::GetPosition(const EPhysicsGeomRecord& record) {
  return OstVector_cl(record[EPhysicsGeomRecord::kPositionX],
                      record[EPhysicsGeomRecord::kPositionY],
                      record[EPhysicsGeomRecord::kPositionZ]);
}

void EPhysicsEditTools::SetPosition(EPhysicsGeomRecord& record, const OstVector_cl& position) {
  record[EPhysicsGeomRecord::kPositionX] = position.x;
  record[EPhysicsGeomRecord::kPositionY] = position.y;
  record[EPhysicsGeomRecord::kPositionZ] = position.z;
}

void EPhysicsEditTools::DragStep(const OstVector_cl& delta, const OstVector_cl& view, int mask,
                                 OstVector_cl& value) {
  OstVector_cl side(view.y, -view.x, 0.0f);
  side.Normalize();
  OstVector_cl forward(view.x, view.y, 0.0f);
  forward.Normalize();
  OstVector_cl up = view.Cross(side);
  // Before the flip, the horizontal part of up is view.z times that of view. Turning it for a
  // downward view keeps it along forward: view (0, 1, -1) gives (0, 1, 1) and not (0, -1, -1).
  if (view.z < 0.0f) up = up * -1.0f;
  up.Normalize();
  const float a = kDragFactor * side.Dot(delta);
  const float b = kDragFactor * up.Dot(delta);
  const OstVector_cl change = forward * b + side * a;
  // Delta is the old point minus the new one, hence the subtraction.
  if (mask & kMaskX) value.x -= change.x;
  if (mask & kMaskY) value.y -= change.y;
  if (mask & kMaskZ) value.z -= kDragFactor * delta.z;
}

bool EPhysicsEditTools::CrossAxisPlane(const OstVector_cl& camera, const OstVector_cl& direction,
                                       const OstVector_cl& axis, const OstVector_cl& centre,
                                       OstVector_cl& out) {
  // Near 0 the ray runs along the plane, and dividing by it would throw the hit far off.
  const float along = axis.Dot(direction);
  if (std::fabs(along) < kParallelLimit) return false;
  // With axis z, a camera at height 100, direction (0, 0, -1) and a centre at height 20 give (20 -
  // 100) / -1 = 80 along the ray, so the hit is at height 20.
  out = camera + direction * ((axis.Dot(centre) - axis.Dot(camera)) / along);
  return true;
}

float EPhysicsEditTools::TurnAngle(const OstVector_cl& start, const OstVector_cl& hit,
                                   const OstVector_cl& centre, const OstVector_cl& axis) {
  OstVector_cl a = start - centre;
  a.Normalize();
  OstVector_cl b = hit - centre;
  b.Normalize();
  // Rounding can push the dot product just past 1, where acos gives NaN.
  const float cosine = std::clamp(a.Dot(b), -1.0f, 1.0f);
  float angle = std::acos(cosine) * 57.295776f;
  // Acos gives 0 to 180 only, so the cross product supplies the sign: about z, from x to y is +90,
  // from y to x is -90.
  if (a.Cross(b).Dot(axis) < 0.0f) angle = -angle;
  return angle;
}

void EPhysicsEditTools::DragRecord(EPhysicsGeomRecord& record, int geomClass, DragTool tool,
                                   const OstVector_cl& delta, const OstVector_cl& view) {
  const int mask = MaskOf(tool);
  if (IsSizeTool(tool)) {
    OstVector_cl size = GetSize(record, geomClass);
    DragStep(delta, view, mask, size);
    SetSize(record, geomClass, size);
  } else {
    OstVector_cl position = GetPosition(record);
    DragStep(delta, view, mask, position);
    SetPosition(record, position);
  }
}
