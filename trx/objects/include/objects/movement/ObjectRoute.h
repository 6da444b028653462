// ObjectRoute: a short route of points, each with the heading the object
// should have on arriving there, as an object following its path hands it
// to the route-following action (EGenericObject::PushActionFollowRoute).
// The action takes a copy; the route finder's own multi-point target is
// made from it there.
#pragma once

#include "ostra71/math/OstVector.h"

#include <vector>

struct ObjectRoutePoint {
  OstVector_cl point{0.0f, 0.0f, 0.0f};
  // Radians in [0, 2 pi), as VectorToHeading gives it; used only while
  // hasHeading is set.
  float heading = 0.0f;
  bool hasHeading = false;
};

struct ObjectRoute {
  std::vector<ObjectRoutePoint> points;
};
