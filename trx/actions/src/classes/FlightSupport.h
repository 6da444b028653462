// What the helicopter flight actions share: heights, headings and Euler
// rotations, the speed of another aircraft, starting and stopping as a
// moving obstacle, and taking over the drawn entity's smooth placement.
#pragma once

#include "actions/base/ActionVars.h"
#include "classes/VehicleActionSupport.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/core/EObjectVars.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/math/OstMath.h"
#include "world/geometry/GeometryHelpers.h"
#include "world/grid/EGrid.h"

#include <cmath>

namespace flight_actions {

constexpr float kPi = 3.14159265f;
constexpr float kRadToDeg = 57.295776f;
// The largest tilt of a flying helicopter, in degrees.
constexpr float kMaxTilt = 15.0f;

// The top height of the scene's grid at the point; 0 without a scene.
inline float TopHeight(const OstVector_cl& p) {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr ? scene->GetGrid().GetTopHeight(p) : 0.0f;
}

inline float Distance2D(const OstVector_cl& a, const OstVector_cl& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// The rotation of the yaw and pitch in degrees, no roll.
inline OstMatrix3x3_cl Euler(float yawDeg, float pitchDeg) {
  OstMatrix3x3_cl m;
  Ostra::Math.EulerToMatrix(yawDeg, pitchDeg, 0.0f, m);
  return m;
}

inline bool IsHelicopter(VehicleType type) {
  return type == VT_POLICE_PHC || type == VT_AMBULANCE_RHC;
}

// The difference of two headings (radians) folded into 0 .. pi.
inline float HeadingDifference(float a, float b) {
  const float d = std::fmod(std::fabs(a - b), 2.0f * kPi);
  return d > kPi ? 2.0f * kPi - d : d;
}

// The speed another moving vehicle flies or drives at: its path speed, or
// its velocity per step in path-speed units.
inline float SpeedOf(const EGenericObject* other) {
  if (other->GetObjectPath() != nullptr) return other->GetObjectPathSpeed();
  return other->GetVelocity().GetLength() * static_cast<float>(tx_tickspersecond.m_intValue) *
         0.02f;
}

// Whether the other vehicle moves within 45 degrees of the heading
// (radians); then a slower one lowers the speed limit to 98% of its speed.
inline bool GoesTheSameWay(const EGenericObject* other, float heading, float& speedLimit) {
  if (HeadingDifference(MatrixToHeading(other->GetObjectRotation()), heading) >= kPi / 4.0f)
    return false;
  const float speed = SpeedOf(other);
  if (speed < speedLimit) speedLimit = 0.98f * speed;
  return true;
}

// The aircraft starts moving as a moving obstacle, from standstill.
inline void ResumeMoving(EGenericObject* owner) {
  owner->SetVelocity(OstVector_cl(0.0f, 0.0f, 0.0f));
  owner->SetMovingObstacle(true);
  owner->SetReverse(false);
  owner->StartMoving();
}

// It stops and is no moving obstacle any more.
inline void StopAsObstacle(EGenericObject* owner) {
  owner->SetMovingObstacle(false);
  owner->SetReverse(false);
  owner->StopMoving();
}

// The drawn entity has moved on smoothly: the object takes its placement
// unless that collides, when the object's own is set again.
inline void TakeEntityPlacement(EGenericObject* owner) {
  OstBaseEntity_cl* entity = owner->GetEntity();
  OstVector_cl position = entity != nullptr ? entity->GetPosition() : owner->GetObjectPosition();
  OstMatrix3x3_cl rotation =
      entity != nullptr ? entity->GetRotationMatrix() : owner->GetObjectRotation();
  owner->ComputePlacement(position, rotation);
  if (EObjectRouteServices::Get()->HasCollision(owner, position, rotation, 0,
                                                tx_rf_hsd.m_floatValue)) {
    position = owner->GetObjectPosition();
    rotation = owner->GetObjectRotation();
  }
  owner->SetPosition(position);
  owner->SetRotation(rotation);
}

}  // namespace flight_actions
