#include "ostra71/game/Ostra.h"

#include "camera/OstCameraAccess.h"
#include "collision/OstCollisionAccess.h"
#include "game/OstraCoreAccess.h"
#include "game/OstraState.h"
#include "render/headless/OstHeadlessBackend.h"
#include "entity/OstEntityTable.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "system/OstDebugQueue.h"
#include "world/OstWorldState.h"
#include "ostbase71/messaging/VTypeManager.h"

OstraState_t& OstraGetState() {
  static OstraState_t state;
  return state;
}

namespace {

// The application answers for classes the engine does not know.
OstBaseEntity_cl* CreateByApplication(const char* className) {
  OstraApp* app = OstraGetState().application;
  return app ? app->OnCreateEntity(className) : nullptr;
}

void MirrorLoadStatus(int status, float progressPercent, const char* baseName) {
  if (OstraApp* app = OstraGetState().application)
    app->OnLoadWorldStatus(status, progressPercent, baseName);
}

}  // namespace

namespace Ostra {

void AddPluginDirectory(const char* folder) {
  if (folder) OstraGetState().pluginDirectories.emplace_back(folder);
}

bool Init(const OstraConfig_t* config) {
  OstraState_t& state = OstraGetState();
  if (state.initialized) return false;
  const OstraConfig_t chosen = config ? *config : OstraConfig_Default();
  std::unique_ptr<OstBackend_i> backend = OstCreateHeadlessBackend();
  if (!backend->Init(chosen)) return false;

  state.config = chosen;
  state.backend = std::move(backend);
  state.engineManager = Ostbase_GetFileStreamManager();
  if (state.engineManager) state.engineManager->AddRef();
  OstraCoreAccess::FillRandTable(Game);
  OstEntityTableAccess::SetClassFallback(&CreateByApplication);
  OstEntityTableAccess::SetEnabled(true);
  OstWorldAccess::SetStatusListener(&MirrorLoadStatus);
  OstWorldAccess::Start();
  OstCameraAccess::Reset(Camera);
  Renderer.SetPerspective(chosen.fFov);
  Renderer.SetFarPlane(static_cast<float>(chosen.iClipFar));
  OstEntityTableAccess::AddRemovalListener(&OstCameraAccess::OnEntityRemoved);
  OstEntityTableAccess::AddRemovalListener(&OstCollisionAccess::OnEntityRemoved);
  OstraCoreAccess::StartTimer(Timer);
  Timer.SetSlowMotion(true);
  Timer.SetSlowMotionTimeScale(1.0f);
  state.initialized = true;
  return true;
}

void DeInit() {
  OstraState_t& state = OstraGetState();
  if (!state.initialized) return;
  OstWorldAccess::Stop();
  OstEntityTableAccess::RemoveAll();
  OstEntityTableAccess::SetEnabled(false);
  OstCameraAccess::Reset(Camera);
  OstGetDebugQueue() = OstDebugQueue_t();
  state.hookDone = false;
  state.backend->DeInit();
  state.backend.reset();
  if (state.engineManager) state.engineManager->Release();
  state.engineManager = nullptr;
  OstraCoreAccess::StopTimer(Timer);
  OstraCoreAccess::ResetProfiling(Profiling);
  OstraCoreAccess::ResetError(Error);
  Message.ClearTexts();
  state.pluginDirectories.clear();
  state.application = nullptr;
  state.initialized = false;
}

bool LoadWorld(const char* baseName) {
  return OstWorldAccess::Load(baseName);
}

void RenderScene() {
  OstraState_t& state = OstraGetState();
  if (!state.initialized) return;
  OstFrameRecord_t record;
  record.depth = ++state.renderDepth;
  const uint64_t presents = OstraCoreAccess::NumPresents(Timer);
  if (record.depth == 1 && (!state.hookDone || state.hookPresents != presents)) {
    state.hookDone = true;
    state.hookPresents = presents;
    record.hookRan = true;
    if (state.application) {
      state.application->OnRunGameLoop();
    } else {
      OstEntityTableAccess::RunBaseStep(Timer.GetTimeDifference());
    }
  }
  // The draw list is built after the hook, which may create, move and
  // remove entities.
  const std::vector<OstBaseEntity_cl*>& table = OstEntityTableAccess::Entities();
  for (size_t i = 0; i < table.size(); ++i) {
    const OstBaseEntity_cl* e = table[i];
    if (!e || e->IsInvisibleInWorld()) continue;
    OstDrawnEntity_t drawn;
    drawn.tableIndex = static_cast<int>(i);
    drawn.position = e->GetPosition();
    drawn.rotation = e->GetRotationMatrix();
    record.entities.push_back(drawn);
  }
  record.lines = OstGetDebugQueue().lines;
  record.lines2D = OstGetDebugQueue().lines2D;
  state.backend->RenderScene(record);
  if (--state.renderDepth == 0) {
    OstEntityTableAccess::MarkDrawn();
    OstGetDebugQueue() = OstDebugQueue_t();
  }
}

void SetApplication(OstraApp* app) {
  OstraGetState().application = app;
  OstraGetState().hookDone = false;
}

}  // namespace Ostra
