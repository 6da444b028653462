// The push methods of the game object whose action classes are not built
// yet: until each class exists its push refuses as the push protocol's
// first step says and makes nothing.
#include "actions/base/ActionPush.h"
#include "objects/core/EGenericObject.h"

EAction* EGenericObject::PushActionFindPath(ActionInsertMode mode, float x, float y, float z) {
  (void)x, (void)y, (void)z;
  return PushActionPlaceholder(this, mode);
}

EAction* EGenericObject::PushActionFindPath(ActionInsertMode mode, float x, float y, float z,
                                            float heading) {
  (void)x, (void)y, (void)z, (void)heading;
  return PushActionPlaceholder(this, mode);
}

EAction* EGenericObject::PushActionLeaveHouseByJumppad(ActionInsertMode mode, EGenericObject* house,
                                                       int jumpPadId) {
  (void)house, (void)jumpPadId;
  return PushActionPlaceholder(this, mode);
}

EAction* EGenericObject::PushActionFindPathToTarget(ActionInsertMode mode, EGenericObject* target,
                                                    int targetPointKind, float distance) {
  (void)target, (void)targetPointKind, (void)distance;
  return PushActionPlaceholder(this, mode);
}
