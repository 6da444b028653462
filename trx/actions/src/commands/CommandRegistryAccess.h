// The command manager as the commands themselves reach it, without making
// one: a command that outlives the manager has nothing to unregister from.
#pragma once

class ECommandManager;

// The manager while one exists; null before the first GetCommandRegistry
// and after DestroyCommandRegistry.
ECommandManager* FindCommandRegistry();

// Whether a file name would lead out of the folder it is put in: a parent
// step (".."), a device or drive prefix (':'), or an absolute path.
bool LeavesCommandFolder(const char* name);
