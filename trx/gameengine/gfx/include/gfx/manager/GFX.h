// GFX: the start-up and shut-down of the engine layer's managers, in their
// fixed order, and the two values GFX keeps: the GFX timer and the
// application object.
//
// InitGFX, after the base library is up and before the input manager:
// "Init GFX...", the GFX timer (1000 ticks a second, remainders carried
// over), the engine wrapper and its Init (which starts the engine core),
// the load-progress notifier, the world, GFXUtil, the texture cache, the
// bitmap manager, the text manager, the post-processing manager, the
// particle manager, the video player, GFX2D, the application object, then
// the shader callbacks, whose result it returns. It also reports the
// wrapper's screen-mode changes to GFX2D and the notifier (event 64), and
// the engine's world-load status to the notifier (events 2, 4 and 8), and
// installs the load manager's redraw (text frame, screen masks, present).
//
// DestroyGFX at shut-down: "Destroy GFX...", the video player, every
// particle effect and template, the camera manager and the world, GFX2D,
// the post-processing manager, GFXUtil, the texture cache, every font,
// every bitmap, the load-progress notifier, the engine wrapper (which shuts
// the engine core down), the GFX timer.
//
// Main thread only.
#pragma once

class BLApplication;
class BLTimer;

bool InitGFX(BLApplication* application);
void DestroyGFX();

// The GFX timer, for the animation times of objects, the user interface
// and the editor; null outside InitGFX .. DestroyGFX.
BLTimer* GetGFXTimer();
// The application object given to InitGFX (for the world layer); null
// outside InitGFX .. DestroyGFX.
BLApplication* GetGFXApplication();
