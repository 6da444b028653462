/*
 * Starts the engine, draws its frames and shuts it down, all through the one state object that
 * OstraGetState returns. Init fills that state and DeInit empties it again, after which Init can
 * run anew. In between, RenderScene first lets the application or the base step advance the game,
 * then gathers the visible entities and the queued debug lines into a record and hands that to the
 * backend. Without a successful Init, RenderScene and DeInit return at once.
 */
#include "ostra71/core/Ostra.h"

#include "camera/OstCameraAccess.h"
#include "collision/OstCollisionAccess.h"
#include "core/OstraCoreAccess.h"
#include "core/OstraState.h"
#include "entity/OstEntityTable.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "system/OstDebugQueue.h"
#include "world/OstWorldState.h"
#include "ostbase71/messaging/VTypeManager.h"

OstraState_t& OstraGetState() {
  static OstraState_t state;
  return state;
}

namespace Ostra {

// The text is copied, so the caller keeps its own string. Init leaves the list alone, so folders
// may be added before it; DeInit empties the list.
void AddPluginDirectory(const char* folder) {
  if (folder) OstraGetState().pluginDirectories.emplace_back(folder);
}

bool Init(const OstraConfig_t* config) {
  OstraState_t& state = OstraGetState();
  if (state.initialized) return false;
  const OstraConfig_t chosen = config ? *config : OstraConfig_Default();
  std::unique_ptr<OstBackend_i> backend = OstCreateHeadlessBackend();
  // The state is still untouched here, so a backend that fails to start is freed by the local
  // pointer and Init can be tried again.
  if (!backend->Init(chosen)) return false;

  state.config = chosen;
  state.backend = std::move(backend);
  state.engineManager = Ostbase_GetFileStreamManager();
  // DeInit gives this reference back through the stored pointer, so the count balances even if
  // another manager has become current by then.
  if (state.engineManager) state.engineManager->AddRef();
  OstraCoreAccess::FillRandTable(Game);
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
  OstEntityTableAccess::RemoveAll(Game);
  OstCameraAccess::Reset(Camera);
  OstGetDebugQueue() = OstDebugQueue_t();
  // The first RenderScene after the next Init then runs the hook, whatever present count was
  // stored last.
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
  // The application is not deleted here. One set before DeInit has to be set again, while one set
  // before Init is kept.
  state.application = nullptr;
  state.initialized = false;
}

VTypeManager* GetTypeManager() {
  // Programs unregister their modules after DeInit, so the manager outlives it.
  static VTypeManager manager;
  // The engine's own classes, so archives can read them back by name.
  static const bool engineClasses = manager.RegisterModule(&g_OstraModule) == 1;
  (void)engineClasses;
  return &manager;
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
  // The hook runs once per present count and only for the outermost call. With the count at 7, the
  // first RenderScene runs it and a second one just draws; at 8 it runs again. A RenderScene
  // called from inside the hook has depth 2 and so cannot start the hook again.
  if (record.depth == 1 && (!state.hookDone || state.hookPresents != presents)) {
    state.hookDone = true;
    state.hookPresents = presents;
    record.hookRan = true;
    if (state.application) {
      state.application->OnRunGameLoop();
    } else {
      OstEntityTableAccess::RunBaseStep(Game, Timer.GetTimeDifference());
    }
  }
  // The draw list is built after the hook, which may create, move and
  // remove entities.
  for (const OstBaseEntity_cl* e : OstEntityTableAccess::Entities(Game))
    if (e && !e->IsInvisibleInWorld()) record.entities.push_back(e);
  record.lines = OstGetDebugQueue().lines;
  record.lines2D = OstGetDebugQueue().lines2D;
  state.backend->RenderScene(record);
  // Nested calls leave the debug lines queued, so the outer frame still gets them; only the
  // outermost call empties the queue.
  if (--state.renderDepth == 0) {
    OstEntityTableAccess::MarkDrawn(Game);
    OstGetDebugQueue() = OstDebugQueue_t();
  }
}

void SetApplication(OstraApp* app) {
  OstraGetState().application = app;
  // Makes the next outermost RenderScene call the new application even when nothing was presented
  // since the last hook.
  OstraGetState().hookDone = false;
}

}  // namespace Ostra
