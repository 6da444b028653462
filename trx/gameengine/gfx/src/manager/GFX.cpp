#include "gfx/manager/GFX.h"

#include "baselib/app/BLApp.h"
#include "baselib/console/BLConsole.h"
#include "baselib/load/LoadManager.h"
#include "baselib/system/BLTimer.h"
#include "baselib/system/BLTimerManager.h"
#include "gfx/draw/Bitmap.h"
#include "gfx/draw/GFX2D.h"
#include "gfx/draw/GFXUtil.h"
#include "gfx/draw/LoadProgressNotifier.h"
#include "gfx/draw/VTexture.h"
#include "gfx/engine/EngineEvents.h"
#include "gfx/engine/QuenvikWrapper.h"
#include "gfx/engine/ShaderCallbacks.h"
#include "gfx/particles/ParticleManager.h"
#include "gfx/post/PostProcessorManager.h"
#include "gfx/text/TextManager.h"
#include "gfx/world/VCameraManager.h"
#include "gfx/world/VWorld.h"
#include "gfx/world/WorldApplication.h"
#include "gfx/video/VVideoPlayer.h"
#include "manager/GFXSteps.h"
#include "ostra71/game/Ostra.h"

namespace {

BLTimer* s_timer = nullptr;
BLApplication* s_application = nullptr;
GFXStepObserver s_observer = nullptr;

void Step(const char* name) {
  if (s_observer) s_observer(name);
}

// The wrapper's reports: the screen size for the 2D context, the loading
// events for the notifier (the progress as a percentage for event 4).
class GFXEngineEvents final : public EngineEventListener {
 public:
  void OnScreenSize(int width, int height) override {
    GFX2D::GetInstance()->SetScreenSize(width, height);
  }
  void OnLoadEvent(int event, int progress) override {
    float percent = static_cast<float>(progress);
    LoadProgressNotifier::GetInstance()->Notify(
        event, event == LoadProgressNotifier::kLoadProgress ? &percent : nullptr);
  }
};

GFXEngineEvents s_engineEvents;

// One frame of the loading screen while the main loop waits for the load:
// the texts drawn so far, the screen masks, the present.
void RedrawLoadScreen() {
  TextManager::GetInstance()->ClearAll();
  Ostra::RenderScreenMasks();
  QuenvikWrapper::GetInstance()->UpdateScreen();
}

}  // namespace

void SetGFXStepObserver(GFXStepObserver observer) {
  s_observer = observer;
}

bool InitGFX(BLApplication* application) {
  BLGetConsole()->PrintLog("Init GFX...");
  s_timer = BLTimerManager::GetInstance()->CreateTimer(1000);
  // Leftover time is carried into the next tick rather than dropped.
  if (s_timer) s_timer->SetDropRemainder(false);
  Step("timer");
  // The engine's start-up result is not looked at here: Start reports a
  // failed video and the program stops there.
  QuenvikWrapper::GetInstance()->Init();
  Step("wrapper");
  LoadProgressNotifier::CreateInstance();
  Step("notifier");
  // The world, with the application object it tells about map loads (the
  // application implements the world's interface when it listens at all).
  VWorld::GetInstance()->SetApplication(dynamic_cast<WorldApplication*>(application));
  GFXUtil::CreateInstance();
  Step("GFXUtil");
  ETextureCache::CreateInstance();
  Step("texture cache");
  BitmapManager::GetInstance();
  Step("bitmap manager");
  TextManager::GetInstance();
  Step("text manager");
  PostProcessorManager::CreateInstance();
  Step("post-processing manager");
  ParticleManager::GetInstance();
  Step("particle manager");
  VVideoPlayer::CreateInstance();
  Step("video player");
  GFX2D::CreateInstance();
  Step("GFX2D");
  s_application = application;
  Step("application");

  SetEngineEventListener(&s_engineEvents);
  LoadManager::SetRedrawHook(RedrawLoadScreen);

  const bool callbacksRegistered = RegisterShaderCallbacks();
  Step("shader callbacks");
  return callbacksRegistered;
}

void DestroyGFX() {
  BLGetConsole()->PrintLog("Destroy GFX...");
  // Nothing reaches the managers from the engine or a load from here on.
  LoadManager::SetRedrawHook(nullptr);
  SetEngineEventListener(nullptr);

  VVideoPlayer::DestroyInstance();
  Step("video player");
  if (ParticleManager* particles = BLSingletonOf<ParticleManager>::Peek()) particles->DestroyAll();
  Step("particle effects");
  VCameraManager::Destroy();
  VWorld::Destroy();
  GFX2D::DestroyInstance();
  Step("GFX2D");
  PostProcessorManager::DestroyInstance();
  Step("post-processing manager");
  GFXUtil::DestroyInstance();
  Step("GFXUtil");
  ETextureCache::DestroyInstance();
  Step("texture cache");
  if (TextManager* text = BLSingletonOf<TextManager>::Peek()) text->DeleteAllFonts();
  Step("fonts");
  if (BitmapManager* bitmaps = BitmapManager::Existing()) bitmaps->ReleaseAll();
  Step("bitmaps");
  LoadProgressNotifier::DestroyInstance();
  Step("notifier");
  BLSingletonOf<QuenvikWrapper>::Destroy();
  Step("wrapper");
  if (s_timer) BLTimerManager::GetInstance()->DestroyTimer(s_timer);
  s_timer = nullptr;
  s_application = nullptr;
  Step("timer");
}

BLTimer* GetGFXTimer() {
  return s_timer;
}

BLApplication* GetGFXApplication() {
  return s_application;
}
