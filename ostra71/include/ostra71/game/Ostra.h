// The engine's entry points (namespace Ostra) and its global objects.
#pragma once

#include "ostra71/camera/OstCamera.h"
#include "ostra71/collision/OstCollisionToolkit.h"
#include "ostra71/game/OstPlugin.h"
#include "ostra71/game/OstraApp.h"
#include "ostra71/OstraBase.h"
#include "ostra71/render/OstraConfig.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/render/OstShaders.h"
#include "ostra71/system/OstError.h"
#include "ostra71/system/OstFile.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/system/OstMessage.h"
#include "ostra71/game/OstPhysics.h"
#include "ostra71/game/OstVideo.h"
#include "ostra71/render/OstScreenMask.h"
#include "ostra71/system/OstProfiling.h"
#include "ostra71/system/OstTimer.h"
#include "ostra71/texture/OstTextureManager.h"
#include "ostra71/world/OstWorld.h"

// Every call comes from the main thread. Setters may be called before Init:
// they store their value and it applies from Init on; none fails.
namespace Ostra {

// Remembers a folder to search for plug-ins; call before Init. The engine
// loads no plug-in libraries: plug-ins register themselves statically.
OSTRA_API void AddPluginDirectory(const char* folder);

// Starts the engine with the start-up record (null: OstraConfig_Default()):
// the back end, the random table from its seed, the timer (slow motion on at
// scale 1.0) and a counted reference to the current stream manager. The
// display is started separately. False when the engine is already running or
// the back end fails; nothing changes then.
OSTRA_API bool Init(const OstraConfig_t* config);
// Stops the engine: releases what Init took, removes the report callbacks and
// closes the report file, forgets the plug-in folders. Init may follow again.
// Nothing when the engine is not running.
OSTRA_API void DeInit();
// True between a successful Init and DeInit.
OSTRA_API bool IsRunning();

// Loads "<baseName>.o3d" through the current stream manager (README
// "Worlds"). The whole file is read first; then every entity of the table
// gets OnDeInit and is removed, the old world goes, and the new one's
// entities are created by class with their pose, key and variables, each
// InitFunction running in file order. The status callback and the
// application's OnLoadWorldStatus see it start, progress and finish. A file
// that is missing or cannot be used is reported in one line and leaves the
// loaded world and its entities untouched: false then, and before Init.
OSTRA_API bool LoadWorld(const char* baseName);
// Renders the entities, the queued debug primitives and texts, then the
// visible screen masks, into the current frame without presenting it. The
// first outermost render after each present (Ostra::Video.UpdateScreen) or
// after SetApplication first calls the application's OnRunGameLoop, or
// without an application runs the engine's base step; nested and later
// renders skip it. The outermost render clears the debug queue and the
// texts when it is done. The headless back end records each render.
OSTRA_API void RenderScene();
// Renders only the visible screen masks (and the queued texts), for screens
// without a world: never the hook, never the entities. Without a loaded
// world, outside any scene render, it clears the debug queue and the texts
// when it is done.
OSTRA_API void RenderScreenMasks();
// The application whose hook RenderScene calls; it is never destroyed.
OSTRA_API void SetApplication(OstraApp* app);

}  // namespace Ostra
