#include "ostra71/game/Ostra.h"

#include "camera/OstCameraAccess.h"
#include "collision/OstCollisionAccess.h"
#include "game/OstraCoreAccess.h"
#include "game/OstraState.h"
#include "render/OstProjection.h"
#include "render/OstScreenMaskAccess.h"
#include "render/headless/OstHeadlessBackend.h"
#include "texture/OstTextureAccess.h"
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

// The queued texts as drawn: 3D texts at their pixel, none behind the camera.
std::vector<OstDrawnText_t> DrawnTexts() {
  std::vector<OstDrawnText_t> out;
  for (int i = 0; i < Ostra::Message.GetNumTexts(); ++i) {
    const OstMessageText_t* t = Ostra::Message.GetText(i);
    OstDrawnText_t d;
    d.is3D = t->is3D;
    d.point = t->point;
    d.text = t->text;
    if (t->is3D) {
      if (!OstProjectToScreen(t->point, d.x, d.y)) continue;
    } else {
      d.x = static_cast<float>(t->x), d.y = static_cast<float>(t->y);
    }
    out.push_back(std::move(d));
  }
  return out;
}

// The end of the outermost render: what was queued for the frame is done.
void ClearFrameQueue() {
  OstGetDebugQueue() = OstDebugQueue_t();
  Ostra::Message.ClearTexts();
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
  OstSetCurrentBackend(state.backend.get());
  OstTextureAccess::SetRunning(true);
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
  OstTextureAccess::Shutdown();
  OstTextureAccess::SetRunning(false);
  OstSetCurrentBackend(nullptr);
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
  if (record.depth == 1 && !state.hookDone) {
    state.hookDone = true;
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
  record.texts = DrawnTexts();
  record.masks = OstScreenMaskAccess::DrawList();
  state.backend->RenderScene(record);
  if (--state.renderDepth == 0) {
    OstEntityTableAccess::MarkDrawn();
    ClearFrameQueue();
  }
}

void RenderScreenMasks() {
  OstraState_t& state = OstraGetState();
  if (!state.initialized) return;
  OstFrameRecord_t record;
  record.depth = state.renderDepth + 1;
  record.masksOnly = true;
  record.lines2D = OstGetDebugQueue().lines2D;
  record.texts = DrawnTexts();
  record.masks = OstScreenMaskAccess::DrawList();
  state.backend->RenderScreenMasks(record);
  if (state.renderDepth == 0 && !OstGetWorldState().loaded) ClearFrameQueue();
}

void SetApplication(OstraApp* app) {
  OstraGetState().application = app;
  OstraGetState().hookDone = false;
}

}  // namespace Ostra
