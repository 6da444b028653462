// One step of a move plan: how a unit gets to a point or to another object
// (walk, enter or leave a building, cross a bridge). The move planning
// writes plans; EGenericObject::PushMovePlan turns one into actions. The
// steps run in order.
#pragma once

#include "ostra71/math/OstVector.h"

#include <vector>

class EActor;

struct MoveStep {
  // The step kinds.
  static constexpr int kPoint = 1;        // move to the point
  static constexpr int kTarget = 2;       // move to the target object
  static constexpr int kEnterHouse = 3;   // enter the house
  static constexpr int kLeaveHouse = 4;   // leave the house
  static constexpr int kCrossBridge = 5;  // cross the bridge

  int kind = kPoint;
  // The point of the step (for entering, leaving and bridges the point in
  // front of or behind the entrance, or the bridge end).
  OstVector_cl point{0.0f, 0.0f, 0.0f};
  // The house (enter, leave), the bridge install point (bridge) or the
  // target; null for a point. Not owned.
  EActor* object = nullptr;
  // Target steps only: the TargetPoint and the route-following action's
  // shooting distance.
  int targetPoint = 0;
  float distance = 0.0f;
};

using MovePlan = std::vector<MoveStep>;
