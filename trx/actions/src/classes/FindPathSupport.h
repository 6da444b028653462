// Small geometry questions the actions ask: the route-following action
// while it plans and drives, and the other actions that turn, aim or head
// away from a point.
#pragma once

#include "ostra71/math/OstMath.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "world/actors/EActor.h"

#include <cmath>

namespace find_path {

// Objects, houses, vehicles, persons and open houses.
inline bool IsGameObject(const EActor* actor) {
  const ActorType type = actor->GetType();
  return type == ACTOR_OBJECT || type == ACTOR_HOUSE || type == ACTOR_VEHICLE ||
         type == ACTOR_PERSON || type == ACTOR_OPEN_HOUSE;
}

inline float Distance2D(const OstVector_cl& a, const OstVector_cl& b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}

// The vector scaled to length 1; a zero vector gives itself.
inline OstVector_cl Normalised(OstVector_cl v) {
  v.Normalize();
  return v;
}

// The rotation of a yaw heading in degrees.
inline OstMatrix3x3_cl HeadingRotation(float heading) {
  OstMatrix3x3_cl rotation;
  Ostra::Math.EulerToMatrix(heading, 0.0f, 0.0f, rotation);
  return rotation;
}

// A yaw heading in degrees (a waypoint's) as a route target takes it:
// radians in [0, 2 pi).
inline float HeadingRadians(float degrees) {
  float turned = std::fmod(degrees, 360.0f);
  if (turned < 0.0f) turned += 360.0f;
  return turned * 0.017453292f;
}

}  // namespace find_path
