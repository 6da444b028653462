#include "objects/core/EObjectPhysicsServices.h"

namespace {

EObjectPhysicsServices g_defaultPhysics;
EObjectPhysicsServices* g_physics = &g_defaultPhysics;

}  // namespace

EObjectPhysicsServices* EObjectPhysicsServices::Get() {
  return g_physics;
}
void EObjectPhysicsServices::Set(EObjectPhysicsServices* services) {
  g_physics = services != nullptr ? services : &g_defaultPhysics;
}

OstVector_cl EObjectPhysicsServices::ComputeFieldForce(const OstVector_cl& centre,
                                                       const OstVector_cl& point, float radiusUnits,
                                                       float strength, int falloffKind,
                                                       float edgeFactor,
                                                       const OstVector_cl* direction) {
  OstVector_cl away = point - centre;
  float distance = away.GetLength();
  if (!(radiusUnits > 0.0f) || distance > radiusUnits) return OstVector_cl();
  float q = distance / radiusUnits;
  float edge = 1.0f - q * (1.0f - edgeFactor);
  float scale = strength;
  if (falloffKind == 1) {
    scale *= (1.0f - q) * edge;
  } else if (falloffKind == 2) {
    scale *= (1.0f - q) * (1.0f - q) * edge;
  }
  OstVector_cl along = direction != nullptr ? *direction : away;
  along.Normalize();
  return along * scale;
}
