// The shader callbacks the game gives the engine, by the names its shader
// effects refer to: "CopseCallback" (per primitive) draws a small group of
// tree instances with random variation; "BreezeForTrees" (per frame) sways
// trees with eight damped oscillators per shader record; "GrassLayerDistFade"
// (per frame) fades grass layers with their distance from the camera. Each
// changes values in the engine's shader record and sets its changed flag.
//
// Called by the engine from the main thread's render pass.
#pragma once

struct OstShaderInstance_t;

// Per primitive: the record's instanceCount rounded to the nearest integer
// is the number of instances N. Each call draws the next instance and
// returns 8 (call again); the call after the N-th resets the program-wide
// instance counter and returns 4. Instance k always gets the same scale,
// second vector and random parameters: they come from a generator of its
// own, seeded with k, so other users of the runtime's generator keep their
// sequences.
int CopseCallback(OstShaderInstance_t* shader);
// Per frame: steps the record's eight oscillators (made on its first call)
// by min(frameTimeSec, 0.2) seconds and writes them into registers 0 and 1
// (interleaved) and the first component of registers 2 to 7. Gusts draw
// from the shared runtime generator (BLRand).
void BreezeForTrees(OstShaderInstance_t* shader, float frameTimeSec);
// Per frame: the record's fadeValue becomes 0.1 at or below nearDistance
// from the engine camera, 1.0 at or beyond farDistance, linear between;
// written and flagged changed only when it differs.
void GrassLayerDistFade(OstShaderInstance_t* shader, float frameTimeSec);

// Registers the three with the engine's shaders, "CopseCallback" first; a
// failed registration skips the rest. True only when all three succeed.
bool RegisterShaderCallbacks();

// Forgets the instance counter and every record's oscillators (tests; the
// records the engine hands out live until its shaders shut down).
void ResetShaderCallbacks();
