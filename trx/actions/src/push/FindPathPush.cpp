// The route-following pushes, beside their class.
#include "actions/base/ActionPush.h"
#include "actions/classes/EActionFindPath.h"
#include "objects/core/EGenericObject.h"

namespace {

// The follow distances of a route to a target object pushed without them.
constexpr float kFollowStopDistance = 50.0f;
constexpr float kFollowWaitDistance = 200.0f;

}  // namespace

EAction* EGenericObject::PushActionFindPath(ActionInsertMode mode, float x, float y, float z) {
  return PushActionInit<EActionFindPath>(this, mode, x, y, z);
}

EAction* EGenericObject::PushActionFindPath(ActionInsertMode mode, float x, float y, float z,
                                            float heading) {
  return PushActionInit<EActionFindPath>(this, mode, x, y, z, heading);
}

EAction* EGenericObject::PushActionFindPathToTarget(ActionInsertMode mode, EGenericObject* target,
                                                    int targetPointKind, float distance) {
  return PushActionInit<EActionFindPath>(this, mode, target, targetPointKind, distance,
                                         kFollowStopDistance, kFollowWaitDistance);
}
