// The order in which a move plan's steps are pushed, apart from what each
// step pushes, so that the order can be checked with any action class.
#pragma once

#include "actions/base/ActionTypes.h"
#include "objects/services/MoveStep.h"

#include <functional>

class EAction;

// Pushes one step with the mode; null when refused.
using MoveStepPusher = std::function<EAction*(const MoveStep& step, ActionInsertMode mode)>;

// Pushes the plan's steps so that they stand in plan order where the mode
// puts them: ACTION_INSERT and ACTION_INSERTAFTERFIRST push from the last
// step to the first, each with the mode; ACTION_INSERTBEFORELAST from the
// first to the last, each with the mode; ACTION_APPEND and ACTION_NEWLIST
// push the first step with the mode and append the others, so a new list
// is cleared once; ACTION_REPLACEFIRST replaces the first action with the
// first step and puts the others right behind it, last to first. A refused
// step does not stop the others. Any other mode pushes each step with it.
void PushMovePlanSteps(const MovePlan& plan, ActionInsertMode mode, const MoveStepPusher& push);
