// The steps of InitGFX and DestroyGFX as they happen, for tests: each step
// names itself to the observer right after it is done.
//
// InitGFX: "timer", "wrapper", "notifier", "GFXUtil", "texture cache",
// "bitmap manager", "text manager", "post-processing manager",
// "particle manager", "video player", "GFX2D", "application",
// "shader callbacks". DestroyGFX: "video player", "particle effects",
// "GFX2D", "post-processing manager", "GFXUtil", "texture cache", "fonts",
// "bitmaps", "notifier", "wrapper", "timer". The world and the camera
// manager add their steps in their places.
#pragma once

using GFXStepObserver = void (*)(const char* step);

// Null: no observer.
void SetGFXStepObserver(GFXStepObserver observer);
