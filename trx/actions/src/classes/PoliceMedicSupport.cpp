/*
 * Helpers for units that aim at, turn to or treat someone: an animation test, a turn that is
 * undone when no free spot is found, and a switch for player commands.
 */
#include "classes/PoliceMedicSupport.h"

#include "baselib/text/BLString.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectRouteServices.h"
#include "ostra71/math/OstMath.h"
#include "world/prototypes/EAnimationInfo.h"

#include <cmath>

namespace {

constexpr float kTurnDegreesPerRadian = 57.295776f;
constexpr float kTurnFreeSearchRadius = 10.0f;
constexpr float kTurnFreeSearchMargin = 0.5f;

}  // namespace

bool CurrentAnimationIs(const EGenericObject& object, const char* name) {
  EAnimationInfo* current = object.GetCurrentAnimation();
  if (current == nullptr) return false;
  EAnimationInfo* resolved = current->Resolve();
  return resolved != nullptr && resolved->name == name;
}

bool TurnTowardsPoint(EGenericObject& object, const OstVector_cl& point) {
  const OstVector_cl d = point - object.GetPosition();
  const OstMatrix3x3_cl before = object.GetRotation();
  // Straight above or below the heading is atan2(0, 0) = 0.
  OstMatrix3x3_cl turned;
  // With the point due along +y, atan2 gives about 1.5708, which becomes a yaw of 90 degrees.
  Ostra::Math.EulerToMatrix(std::atan2(d.y, d.x) * kTurnDegreesPerRadian, 0.0f, 0.0f, turned);
  // The new rotation goes on before the search, because the route finder is handed the object
  // itself.
  object.SetRotation(turned);
  OstVector_cl position = object.GetPosition();
  if (EObjectRouteServices::Get()->FindFreePosition(&object, position, kTurnFreeSearchRadius,
                                                    kTurnFreeSearchMargin, 0)) {
    object.SetPosition(position);
    return true;
  }
  // The position was only changed in a local copy, so the rotation is all that needs restoring.
  object.SetRotation(before);
  return false;
}

// OpenDoor is left as it was without withOpenDoor, so disabling and enabling calls should pass the
// same value.
void EnableAimCommands(EGenericObject& object, bool enabled, bool withOpenDoor) {
  object.EnableCommand("MoveTo", enabled);
  object.EnableCommand("EnterCar", enabled);
  object.EnableCommand("EnterHouse", enabled);
  if (withOpenDoor) object.EnableCommand("OpenDoor", enabled);
}
