// The physics console variables, all persistent. Their change handlers
// apply them to the physics control's world; ph_defaultfriction is read
// when a geometry or the world is made, ph_defaultrollingfriction by none.
#pragma once

#include "baselib/console/BLConsoleVar.h"

// Gravity along z, units per second squared (-9.81).
extern BLConsoleVar ph_gravity;
// Seconds per step (0.03); values outside 0.001 .. 1 are refused.
extern BLConsoleVar ph_stepsize;
// The draw flag of every object.
extern BLConsoleVar ph_drawbbs;
// 0 off, 1 the control's overlay, 2 also the world's own drawing.
extern BLConsoleVar ph_debug;
// Most steps one frame may run (30).
extern BLConsoleVar ph_maxsteps;
// A geometry's friction is a tenth of it (300).
extern BLConsoleVar ph_defaultfriction;
extern BLConsoleVar ph_defaultrollingfriction;
