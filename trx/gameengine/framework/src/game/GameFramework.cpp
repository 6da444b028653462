/*
 * Connects the engine's load events, the frame loop and the framework's singletons. Init sets up
 * the timer before it adds OnFrame, which advances that timer every frame. Load events arrive
 * separately through OnLoadEvent and drive the shared load task.
 */
#include "framework/game/GameFramework.h"

#include "baselib/console/BLConsole.h"
#include "baselib/load/LoadManager.h"
#include "baselib/system/BLTimer.h"
#include "baselib/system/BLTimerManager.h"
#include "baselib/system/UpdateChain.h"
#include "baselib/xml/StringTableManager.h"
#include "framework/actions/ActionDispatcher.h"
#include "framework/lightgrid/EMapGrid.h"
#include "gfx/draw/Bitmap.h"
#include "gfx/draw/LoadProgressNotifier.h"

namespace {

// Made once and kept for the program's life, like the task below.
BLTimer* g_timer = nullptr;

}  // namespace

LoadTask& GameFramework::GetLoadMapTask() {
  static LoadTask task(u"ID_LOAD_MAP");
  return task;
}

BLTimer* GameFramework::GetTimer() {
  return g_timer;
}

bool GameFramework::Init() {
  BLGetConsole()->PrintLog("Init GameFramework...");
  LoadProgressNotifier::GetInstance()->Add(&GameFramework::OnLoadEvent, kLoadEventMask);
  StringTableManager::GetInstance();
  // The timer outlives Destroy, so a second Init keeps the existing one.
  if (g_timer == nullptr)
    g_timer = BLTimerManager::GetInstance()->CreateTimer(kTimerTicksPerSecond);
  GetLoadMapTask();
  EMapGrid::GetInstance()->Init();
  ActionDispatcher::GetInstance();
  UpdateChain::GetInstance()->Add(&GameFramework::OnFrame);
  return true;
}

void GameFramework::Destroy() {
  BLGetConsole()->PrintLog("Destroy GameFramework...");
  UpdateChain::GetInstance()->Remove(&GameFramework::OnFrame);
  // Existing is used so that shutting down does not create a grid just to empty it.
  if (EMapGrid* grid = EMapGrid::Existing()) grid->FreeCells();
  StringTableManager::DestroyInstance();
}

int GameFramework::OnFrame() {
  if (g_timer != nullptr) g_timer->UpdateDelta();
  return 0;
}

void GameFramework::OnLoadEvent(int event, void* data) {
  LoadTask& task = GetLoadMapTask();
  // Separate tests instead of else branches let one combined event begin, advance and end the
  // task.
  if (event & LoadProgressNotifier::kLoadStarted) {
    if (BitmapManager* bitmaps = BitmapManager::Existing()) bitmaps->ReloadAll();
    task.Begin();
  }
  // A percentage of 50 becomes 0.5; a null data pointer leaves the progress as it was.
  if ((event & LoadProgressNotifier::kLoadProgress) && data != nullptr)
    task.SetProgress(*static_cast<const float*>(data) * 0.01f);
  if (event & LoadProgressNotifier::kLoadFinished) task.End();
}
