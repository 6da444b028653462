// The push of the route-following action for a short route with arrival
// headings, and the pushes that an object following its path reaches
// through EObjectPathPushes (installed here from static initialisation: the
// program links the actions whole, so this file is always in).
//
// Until the route-following action is built its push refuses as the push
// protocol's first step says and makes nothing.
#include "actions/base/ActionPush.h"
#include "objects/core/EGenericObject.h"
#include "objects/movement/EObjectPathPushes.h"
#include "objects/movement/ObjectRoute.h"

EAction* EGenericObject::PushActionFollowRoute(ActionInsertMode mode, const ObjectRoute& route) {
  (void)route;
  return PushActionPlaceholder(this, mode);
}

namespace {

class ObjectPathPushes final : public EObjectPathPushes {
 public:
  void PushMoveToPosition(EGenericObject& object, ActionInsertMode mode, const OstVector_cl& point,
                          bool forceDirect) override {
    object.PushActionMoveToPosition(mode, point, forceDirect);
  }
  void PushFollowRoute(EGenericObject& object, ActionInsertMode mode,
                       const ObjectRoute& route) override {
    object.PushActionFollowRoute(mode, route);
  }
  void PushFindPath(EGenericObject& object, ActionInsertMode mode, const OstVector_cl& point,
                    float heading) override {
    object.PushActionFindPath(mode, point.x, point.y, point.z, heading);
  }
  void PushWait(EGenericObject& object, ActionInsertMode mode, float timeSec) override {
    object.PushActionWait(mode, timeSec);
  }
};

struct PathPushesRegistration {
  PathPushesRegistration() { EObjectPathPushes::Set(&pushes); }
  ObjectPathPushes pushes;
};
PathPushesRegistration g_registration;

}  // namespace
