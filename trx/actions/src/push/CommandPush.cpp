// The game object's command pushes, beside the action they create.
#include "actions/base/ActionPush.h"
#include "actions/classes/EActionExecuteCommand.h"
#include "objects/core/EGenericObject.h"

// The command travels by name and is not looked up here, so an unknown name is not noticed at this
// point. The check flag goes on to the action too.
EAction* EGenericObject::PushActionExecuteCommand(ActionInsertMode mode, const char* command,
                                                  EActor* target, int childId, bool checkTarget) {
  return PushActionInit<EActionExecuteCommand>(this, mode, command, target, childId, checkTarget);
}

// The form for a position takes no target, child or check flag.
EAction* EGenericObject::PushActionExecuteCommand(ActionInsertMode mode, const char* command,
                                                  const OstVector_cl& position) {
  return PushActionInit<EActionExecuteCommand>(this, mode, command, position);
}
