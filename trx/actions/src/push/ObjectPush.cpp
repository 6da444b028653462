// The push methods of the game object whose action classes are not built
// yet: until each class exists its push refuses as the push protocol's
// first step says and makes nothing.
#include "actions/base/ActionPush.h"
#include "objects/core/EGenericObject.h"

EAction* EGenericObject::PushActionLeaveHouseByJumppad(ActionInsertMode mode, EGenericObject* house,
                                                       int jumpPadId) {
  (void)house, (void)jumpPadId;
  return PushActionPlaceholder(this, mode);
}
