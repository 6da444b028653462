/*
 * Starts and stops the audio singletons as a unit and hooks the environment's update into the
 * UpdateChain. Start order is mixer, manager, environment, and Destroy() runs it backwards.
 */
#include "audio/samples/Audio.h"

#include "audio/mixer/AEnvironment.h"
#include "audio/mixer/AMixer.h"
#include "audio/samples/AManager.h"
#include "baselib/console/BLConsole.h"
#include "baselib/system/UpdateChain.h"

namespace {

bool g_initialized = false;

}  // namespace

namespace Audio {

bool Initialize() {
  BLGetConsole()->PrintLog("Init Audio...");
  // Set before the steps that can fail, so that Destroy() still cleans up after a partial start.
  // IsInitialized() is therefore true even then.
  g_initialized = true;
  if (!AMixer::GetInstance()->Initialize()) return false;
  if (!AManager::GetInstance()->Initialize()) return false;
  if (!AEnvironment::GetInstance()->Initialize()) return false;
  UpdateChain::GetInstance()->Add(Update);
  return true;
}

int Update() {
  if (AEnvironment* environment = AEnvironment::Existing()) environment->Update();
  return 0;
}

void Destroy() {
  if (!g_initialized) return;
  BLGetConsole()->PrintLog("Destroy Audio...");
  UpdateChain::GetInstance()->Remove(Update);
  if (AEnvironment* environment = AEnvironment::Existing()) environment->Release();
  AEnvironment::DestroyInstance();
  // Existing() can give null here, when Initialize() stopped early.
  if (AManager* manager = AManager::Existing()) manager->Shutdown();
  AManager::DestroyInstance();
  if (AMixer* mixer = AMixer::Existing()) mixer->Release();
  AMixer::DestroyInstance();
  g_initialized = false;
}

bool IsInitialized() {
  return g_initialized;
}

}  // namespace Audio
