// The move decision the unit commands share: how the caller reaches the
// target (or, without one, the command position), as a MoveResult.
//
// Main thread only.
#pragma once

#include "Scripting/handles/OpenHouse.h"

namespace Commands {

// MOVE_ABORT with every other field zero for a null or invalid caller;
// otherwise the command position as target point and the mode, way points
// and houses the caller's situation allows.
TRXSCRIPT_API MoveResult CheckMoveConditions(GameObject* Caller, Actor* Target, int ChildID);

}  // namespace Commands
