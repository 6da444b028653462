// The game objects' two command hooks as the unit commands install them
// (the command of a name from the registry, an assigned command's name), for
// the screen tests that assign commands; installing them again is harmless.
#pragma once

#include "actions/commands/ECommandManager.h"
#include "actions/commands/ECommandScript.h"
#include "objects/core/EGenericObject.h"

namespace screens_test {

inline const char* RegistryCommandName(const ECommandScript* command) {
  return command->GetName().GetText();
}
inline ECommandScript* RegistryFindCommand(const char* name) {
  return GetCommandRegistry()->FindCommand(name);
}
inline void InstallRegistryCommandHooks() {
  EGenericObject::SetCommandNameSource(&RegistryCommandName);
  EGenericObject::SetCommandLookup(&RegistryFindCommand);
}

}  // namespace screens_test
