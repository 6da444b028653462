// Whether the program runs as the map editor. The world model reads it
// (prototypes create no hidden entity, the scene leaves removed actors to the
// editor); the program's mode switch sets it.
#pragma once

#include "baselib/console/BLConsoleVar.h"

// True while the map editor exists (bool, 0, read-only): the console's "set"
// is refused, and any other change that disagrees with the installed editor
// query is vetoed.
extern BLConsoleVar tx_ineditor;

// The program's answer to "does the editor exist"; without one (the default)
// the variable follows whatever the program sets.
using EditorExistsQuery = bool (*)();
void SetEditorExistsQuery(EditorExistsQuery query);
