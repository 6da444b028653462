// EGenericObject::PushMovePlan: a move plan turned into moves, routes,
// building and bridge actions, in plan order.
#include "push/MovePlanPush.h"

#include "actions/base/ActionPush.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVars.h"

// Turns a planned route into queued actions: PushMovePlanSteps picks the order and mode for each
// step, and PushMovePlan supplies the lambda that picks the push for the step's kind. Each push
// places one action relative to the queue as it then stands, so the order of pushes decides the
// final order. Results are not looked at, so a refused step is simply left out.
void PushMovePlanSteps(const MovePlan& plan, ActionInsertMode mode, const MoveStepPusher& push) {
  const int count = static_cast<int>(plan.size());
  if (count == 0) return;
  switch (mode) {
    case ACTION_INSERT:
    case ACTION_INSERTAFTERFIRST:
      // Steps A, B, C with ACTION_INSERT build up as C, then B C, then A B C.
      for (int i = count - 1; i >= 0; --i) push(plan[static_cast<size_t>(i)], mode);
      break;
    case ACTION_APPEND:
    case ACTION_NEWLIST:
      push(plan[0], mode);
      for (int i = 1; i < count; ++i) push(plan[static_cast<size_t>(i)], ACTION_APPEND);
      break;
    case ACTION_REPLACEFIRST:
      // Appending the later steps would put the old queue between the first
      // step and the rest of the plan.
      push(plan[0], mode);
      // From queue X Y and steps A, B, C: A Y, then A C Y, then A B C Y.
      for (int i = count - 1; i >= 1; --i)
        push(plan[static_cast<size_t>(i)], ACTION_INSERTAFTERFIRST);
      break;
    case ACTION_INSERTBEFORELAST:
    default:
      for (const MoveStep& step : plan) push(step, mode);
      break;
  }
}

void EGenericObject::PushMovePlan(const std::vector<MoveStep>& plan, ActionInsertMode mode,
                                  bool forceDirect) {
  const bool direct = forceDirect || !tx_rf_use.m_boolValue;
  PushMovePlanSteps(plan, mode, [this, direct](const MoveStep& step, ActionInsertMode stepMode) {
    const OstVector_cl& p = step.point;
    EGenericObject* object = step.object != nullptr && IsGameObjectType(step.object->GetType())
                                 ? static_cast<EGenericObject*>(step.object)
                                 : nullptr;
    switch (step.kind) {
      case MoveStep::kPoint:
        return direct ? PushActionMove(stepMode, p.x, p.y, p.z)
                      : PushActionFindPath(stepMode, p.x, p.y, p.z);
      case MoveStep::kTarget: {
        if (object == nullptr) return static_cast<EAction*>(nullptr);
        if (!direct)
          return PushActionFindPathToTarget(stepMode, object, step.targetPoint, step.distance);
        // The point is worked out once, at push time, and step.distance plays no part in a direct
        // move.
        const OstVector_cl at = object->ComputeApproachPoint(this, step.targetPoint, nullptr);
        return PushActionMove(stepMode, at.x, at.y, at.z);
      }
      case MoveStep::kEnterHouse:
        return PushActionEnterHouse(stepMode, object);
      case MoveStep::kLeaveHouse:
        return PushActionLeaveHouse(stepMode, object);
      case MoveStep::kCrossBridge:
        return PushActionCrossBridge(stepMode, step.object);
      default:
        // The cast keeps the lambda's deduced return type at EAction* in every branch.
        return static_cast<EAction*>(nullptr);
    }
  });
}
