// The world and camera layer's console variables (bool, persistent, on).
#pragma once

#include "baselib/console/BLConsoleVar.h"

// The smoothed frame rate overlay ("FPS: %.2f").
extern BLConsoleVar p_showfps;
// The triangle count and rate overlay ("Tris: %i", "%.f ktris/s").
extern BLConsoleVar p_showtricount;
// Whether the free camera collides with the world; a change applies to every
// camera (VCameraManager::SetCollisionsAll).
extern BLConsoleVar cam_collisions;
// Whether the free camera eases toward its target velocity.
extern BLConsoleVar cam_inertia;
