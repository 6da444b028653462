// The game objects reach the unit commands by name through two hooks, so
// that the objects need not know the actions: the name of an assigned
// command and the command of a name. Installed from static initialisation
// (the program links the actions whole, so this file is always in).
#include "actions/commands/ECommandManager.h"
#include "actions/commands/ECommandScript.h"
#include "objects/core/EGenericObject.h"

namespace {

const char* CommandName(const ECommandScript* command) {
  return command->GetName().GetText();
}

ECommandScript* FindCommandByName(const char* name) {
  return GetCommandRegistry()->FindCommand(name);
}

struct CommandHookRegistration {
  CommandHookRegistration() {
    EGenericObject::SetCommandNameSource(&CommandName);
    EGenericObject::SetCommandLookup(&FindCommandByName);
  }
};
const CommandHookRegistration g_commandHookRegistration;

}  // namespace
