// The height of the world under a point, for game code that needs the
// ground without asking the map editor.
//
// Main thread only (it traces through the engine's collision toolkit).
#pragma once

// The world height at (x, y): a line traced through the engine's collision
// geometry from z 32000 down to z -32000, entities ignored; 0 when nothing
// is hit.
float GetGroundHeight(float x, float y);
