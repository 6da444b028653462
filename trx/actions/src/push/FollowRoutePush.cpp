// The pushes that an object following its path reaches through
// EObjectPathPushes (installed here from static initialisation: the
// program links the actions whole, so this file is always in). The
// route-following push itself stands beside its class in FindPathPush.cpp.
#include "objects/core/EGenericObject.h"
#include "objects/movement/EObjectPathPushes.h"
#include "objects/movement/ObjectRoute.h"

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
PathPushesRegistration g_pathPushesRegistration;

}  // namespace
