/*
 * Resolves a script's file name into a local string and hands it out only once the file is found.
 */
#include "services/ScriptFiles.h"

#include "baselib/files/BLFileSystem.h"
#include "objects/services/EScriptPrototypeName.h"

bool ResolveScriptDataFile(const char* name, BLString& path) {
  BLString resolved;
  if (!ResolveScriptPrototypeName(name, resolved) ||
      !BLFileSystem::GetInstance()->Exists(resolved.GetText(), true))
    return false;
  path = resolved;
  return true;
}
