// Files named by script text (a tutorial voice, a dialog layout): taken only
// as virtual paths of the game's data, never as host paths or addresses.
#pragma once

#include "baselib/text/BLString.h"

// "mod:" or "base:" followed by a path inside the device (a path without a
// device is the modification's; no ".." step, no other device or drive
// letter) into path; true when the file exists there (path mappings
// followed). False, path untouched, otherwise.
bool ResolveScriptDataFile(const char* name, BLString& path);
