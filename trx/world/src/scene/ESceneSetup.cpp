// The scene's set-up and tear-down beside its actor table: the engine's
// renderer settings, the physics world, the sun and the lens, the empty
// engine world, the profiling elements, the scene camera, the floor and
// shader textures, the weather, the time of day, the animation information,
// the materials and the ambient sounds.
#include "baselib/system/ProfilingIds.h"
#include "gfx/world/VCamera.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneVars.h"
#include "scene/ESceneProfiling.h"

namespace {

constexpr const char* kEmptyWorld = "mod:/Maps/empty";
constexpr const char* kShaderTextureFolder = "Textures/Timegradients/";
constexpr const char* kShaderTextureFile = "timegradient.tga";

// The physics world's space: cells of 512 over the map square, ±8192 in z.
constexpr float kPhysicsCellSize = 512.0f;
constexpr float kPhysicsHalfMap = 16384.0f;
constexpr float kPhysicsHalfHeight = 8192.0f;

// The six profiling elements, with their ids from the program-wide counter
// (taken once: the engine keeps an element for the life of the program).
constexpr const char* kProfilingNames[] = {
    "Weather effects",        "Lightsource updates",  "ZBuffer readbacks",
    "Grid visibility update", "Ambient sound update", "Update scene effects",
};
constexpr int kNumProfilingElements = 6;
int g_profilingIds[kNumProfilingElements] = {};

}  // namespace

// ESceneCommands.cpp's commands, kept by this reference.
void LinkSceneCommands();

void EScene::SetUp() {
  LinkSceneCommands();
  ESceneEngineServices* engine = ESceneEngineServices::Get();
  ESceneEnvironmentServices* environment = ESceneEnvironmentServices::Get();
  engine->ApplyRendererSettings();

  EScenePhysicsServices* physics = EScenePhysicsServices::Get();
  physics->SetupWorld(
      kPhysicsCellSize, OstVector_cl(-kPhysicsHalfMap, -kPhysicsHalfMap, -kPhysicsHalfHeight),
      OstVector_cl(kPhysicsHalfMap, kPhysicsHalfMap, kPhysicsHalfHeight), 1000.0f, 0.2f, 0.1f);
  physics->SetStepCallback(&EScene::UpdatePhysicsObjects);
  physics->CreateTerrainObject();

  environment->CreateSun();
  m_lens = engine->CreateLens();

  engine->LoadWorld(kEmptyWorld);

  if (g_profilingIds[0] == 0) {
    for (int& id : g_profilingIds) id = BLNextProfilingId();
  }
  engine->AddProfilingGroup("Tarvex");
  for (int i = 0; i < kNumProfilingElements; ++i)
    engine->AddProfilingElement(g_profilingIds[i], kProfilingNames[i]);

  m_viewCamera = engine->CreateSceneCamera("SceneCamera");
  if (m_viewCamera != nullptr) {
    m_viewCamera->SetPosition(0.0f, 0.0f, 1800.0f);
    m_viewCamera->SetOrientation(0.0f, 50.0f, 0.0f);
  }
  // The game camera is also the camera the registries move.
  SetSceneCamera(dynamic_cast<ESceneCamera*>(m_viewCamera));

  environment->CreateFloorTexture();
  if (tx_shadow.m_boolValue) environment->SetupShadowMap();
  m_timeOfDay = ESceneTimeOfDay();
  m_specs.LoadAdultAnimationSet();
  environment->CreateWeather();
  environment->CreateShaderTexture(kShaderTextureFolder, kShaderTextureFile);
  m_specs.LoadMaterials();
  ESceneAudioServices::Get()->CreateAmbientSoundManager();
  // The map screen's base position starts at the program's default, whose
  // variables belong to the map screen and are looked up by name.
  BLConsoleVarRegistry* vars = BLConsoleVarRegistry::GetInstance();
  const BLConsoleVar* baseX = vars->Find("tx_defaultbasepos_x");
  const BLConsoleVar* baseY = vars->Find("tx_defaultbasepos_y");
  if (baseX != nullptr && baseY != nullptr) {
    GetMapScreenData().basePosition.x = baseX->m_floatValue;
    GetMapScreenData().basePosition.y = baseY->m_floatValue;
  }
}

void EScene::TearDown() {
  ESceneEnvironmentServices* environment = ESceneEnvironmentServices::Get();
  environment->DeleteWeather();
  environment->DeleteShaderTexture();
  delete m_lens;
  m_lens = nullptr;
  environment->DeleteSun();
  ESceneAudioServices* audio = ESceneAudioServices::Get();
  audio->StopAmbientSounds();
  audio->DeleteAmbientSoundManager();
  // The destructor clears the world next; the camera, the floor texture and
  // the physics terrain go with the remaining members after it.
}

void EScene::ReleaseMembers() {
  if (GetSceneCamera() == dynamic_cast<ESceneCamera*>(m_viewCamera)) SetSceneCamera(nullptr);
  delete m_viewCamera;
  m_viewCamera = nullptr;
  ESceneEnvironmentServices::Get()->DeleteFloorTexture();
  EScenePhysicsServices::Get()->DeleteTerrainObject();
}

int SceneProfilingId(SceneProfilingElement element) {
  const int i = static_cast<int>(element);
  return i >= 0 && i < kNumProfilingElements ? g_profilingIds[i] : 0;
}
