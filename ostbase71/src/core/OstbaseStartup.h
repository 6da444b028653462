// How the areas above core take part in the library's counted start-up:
// core keeps the counter and a short list of steps, and an area registers its
// step from a static object while the library loads. Core so never includes
// the areas it starts.
#pragma once

// Steps run in ascending order on start-up and on shut-down alike (the shader
// tables go first in both directions). init and deinit may not be null.
void VRegisterStartupStep(int order, void (*init)(), void (*deinit)());
