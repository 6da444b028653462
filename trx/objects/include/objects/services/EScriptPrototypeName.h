// The prototype names that mission and command scripts hand to
// EGenericObject::ChangePrototype come from mod data and are not trusted:
// they must stay inside the active modification or the base data.
#pragma once

#include "baselib/text/BLString.h"

// A script's prototype name as a virtual path: "mod:" or "base:" followed
// by a path is kept as it is, a path without a device gets "mod:" (a
// leading separator is that device's root). False, with path untouched,
// for a null or empty name or path, any other device prefix (a drive
// letter included) and any ".." segment ('/' and '\' both separate).
bool ResolveScriptPrototypeName(const char* name, BLString& path);
