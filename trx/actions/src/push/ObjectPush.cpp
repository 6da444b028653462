// The push methods of the game object whose action classes are not built
// yet: until each class exists its push refuses as the push protocol's
// first step says and makes nothing.
#include "actions/base/ActionPush.h"
#include "objects/core/EGenericObject.h"

EAction* EGenericObject::PushActionJumpOnPad(ActionInsertMode mode, EGenericObject* jumpPad) {
  (void)jumpPad;
  return PushActionPlaceholder(this, mode);
}
