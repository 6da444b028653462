// The program's type module: the record under which the game's engine
// entity classes register (V_REGISTER_CLASS) and which the engine wrapper
// adds to the engine's type manager while the engine runs.
#pragma once

#include "ostbase71/core/VType.h"

extern VModule g_FerrowynGameModule;
