// The route-following pushes, beside their class.
#include "actions/base/ActionPush.h"
#include "actions/classes/EActionFindPath.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/ERouteRequests.h"
#include "objects/movement/ObjectRoute.h"

#include <vector>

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

EAction* EGenericObject::PushActionFollowRoute(ActionInsertMode mode, const ObjectRoute& route) {
  // The route becomes the action's own multi-point target, headings handed
  // on as given.
  std::vector<OstVector_cl> points;
  std::vector<bool> headingFlags;
  std::vector<float> headings;
  for (const ObjectRoutePoint& point : route.points) {
    points.push_back(point.point);
    headingFlags.push_back(point.hasHeading);
    headings.push_back(point.heading);
  }
  const EMultiPointTarget target(points, headingFlags, headings);
  return PushActionInit<EActionFindPath>(this, mode, static_cast<const ETarget&>(target));
}
