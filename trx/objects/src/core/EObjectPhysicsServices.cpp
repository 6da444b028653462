/*
 * Hands field force computations on to PHObject and holds the current physics services. Get
 * returns the built-in instance until Set installs another.
 */
#include "objects/core/EObjectPhysicsServices.h"

#include "physics/PHObject.h"

namespace {

EObjectPhysicsServices g_defaultPhysics;
EObjectPhysicsServices* g_physics = &g_defaultPhysics;

}  // namespace

EObjectPhysicsServices* EObjectPhysicsServices::Get() {
  return g_physics;
}
void EObjectPhysicsServices::Set(EObjectPhysicsServices* services) {
  // The pointer is stored without ownership, so an installed object must stay alive until it is
  // replaced.
  g_physics = services != nullptr ? services : &g_defaultPhysics;
}

OstVector_cl EObjectPhysicsServices::ComputeFieldForce(const OstVector_cl& centre,
                                                       const OstVector_cl& point, float radiusUnits,
                                                       float strength, int falloffKind,
                                                       float edgeFactor,
                                                       const OstVector_cl* direction) {
  // The units and the handling of direction are those of PHObject.
  return PHObject::ComputeFieldForce(centre, point, radiusUnits, strength, falloffKind, edgeFactor,
                                     direction);
}
