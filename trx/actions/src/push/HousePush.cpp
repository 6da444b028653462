// The push methods of the action base whose classes come with the building
// actions: until then they refuse as the protocol says and make nothing.
#include "actions/base/ActionPush.h"
#include "objects/core/EGenericObject.h"

EAction* EGenericObject::PushActionEnterHouse(ActionInsertMode mode, EGenericObject* house) {
  (void)house;
  return PushActionPlaceholder(this, mode);
}

EAction* EGenericObject::PushActionLeaveHouse(ActionInsertMode mode, EGenericObject* house) {
  (void)house;
  return PushActionPlaceholder(this, mode);
}
