/*
 * Gives the scene its engine, environment, physics, audio and editor services through replaceable
 * objects. Each service class has a default object and a pointer to the one in use; Get returns
 * that pointer and Set exchanges it. The engine service passes its calls on to the global engine
 * objects and the world. The renderer's floor texture callback asks for the environment service at
 * each call, so a service set later takes effect without registering the callback again.
 */
#include "world/scene/ESceneUpdateServices.h"

#include "gfx/world/VCamera.h"
#include "gfx/world/VWorld.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/system/OstProfiling.h"
#include "ostra71/system/OstTimer.h"

namespace {

ESceneEngineServices g_defaultEngine;
ESceneEnvironmentServices g_defaultEnvironment;
EScenePhysicsServices g_defaultPhysics;
ESceneAudioServices g_defaultAudio;
ESceneEditorServices g_defaultEditor;

// The addresses are constants, so these pointers are set before any static initialiser runs and
// Get does not return null even then.
ESceneEngineServices* g_engine = &g_defaultEngine;
ESceneEnvironmentServices* g_environment = &g_defaultEnvironment;
EScenePhysicsServices* g_physics = &g_defaultPhysics;
ESceneAudioServices* g_audio = &g_defaultAudio;
ESceneEditorServices* g_editor = &g_defaultEditor;

OstTextureObject_cl* FloorTile(int sector) {
  return ESceneEnvironmentServices::Get()->GetFloorTile(sector);
}

}  // namespace

void ESceneEngineServices::ApplyRendererSettings() {
  OstRenderer_cl& r = Ostra::Renderer;
  // Read first so that the detail and collision accuracy go back unchanged; only the two flags are
  // set anew.
  const OstHeightfieldSettings_t& hf = r.GetHeightfields();
  r.SetHeightfields(true, false, hf.detail, hf.collisionAccuracy);
  r.SetUseCollapsedGLLighting(false);
  r.SetHardwareLightingFallback(false);
  r.SetInaccurateLighting(true);
  r.SetShadows(false, false);
  r.SetUseHardwareOcclusion(false);
  r.SetInternalTextureColorBits(32);
  r.SetGlobalMaximumSizes(1, 1, 512, 16, 2048, 2048);
  r.SetPrimitiveBaseTextureCallback(&FloorTile);
}

bool ESceneEngineServices::LoadWorld(const char* mapName) {
  return VWorld::GetInstance()->LoadMap(mapName);
}

void ESceneEngineServices::AddProfilingGroup(const char* name) {
  Ostra::Profiling.AddGroup(name);
}

void ESceneEngineServices::AddProfilingElement(int id, const char* name) {
  Ostra::Profiling.AddElement(id, name, 1);
}

double ESceneEngineServices::GetTime() {
  return Ostra::Timer.GetTime();
}

float ESceneEngineServices::GetFrameTime() {
  return Ostra::Timer.GetTimeDifference();
}

VCamera* ESceneEngineServices::CreateSceneCamera(const char* name) {
  return new VCamera(name);
}

// Set does not take ownership, so a replacement must live as long as it is in use. Passing null
// brings back the default object.
#define TARVEX_SCENE_SERVICE(Class, global, fallback)    \
  Class* Class::Get() {                                  \
    return global;                                       \
  }                                                      \
  void Class::Set(Class* services) {                     \
    global = services != nullptr ? services : &fallback; \
  }

TARVEX_SCENE_SERVICE(ESceneEngineServices, g_engine, g_defaultEngine)
TARVEX_SCENE_SERVICE(ESceneEnvironmentServices, g_environment, g_defaultEnvironment)
TARVEX_SCENE_SERVICE(EScenePhysicsServices, g_physics, g_defaultPhysics)
TARVEX_SCENE_SERVICE(ESceneAudioServices, g_audio, g_defaultAudio)
TARVEX_SCENE_SERVICE(ESceneEditorServices, g_editor, g_defaultEditor)

#undef TARVEX_SCENE_SERVICE
