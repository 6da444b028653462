// The game object's move pushes as they stand until the move planning is
// built: a move to a position is a plan of that one point.
#include "actions/base/ActionPush.h"
#include "objects/core/EGenericObject.h"
#include "objects/services/MoveStep.h"

void EGenericObject::PushActionMoveToPosition(ActionInsertMode mode, const OstVector_cl& point,
                                              bool forceDirect) {
  MovePlan plan(1);
  plan[0].point = point;
  PushMovePlan(plan, mode, forceDirect);
}
