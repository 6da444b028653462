/*
 * Brings the audio singletons up and down in dependency order and updates them while they run.
 * Initialize adds Update to the UpdateChain once the four parts have started, and Destroy takes
 * them down in reverse. The mixer's device links them: the environment borrows it and the manager
 * makes its buffers on it, so it starts before both and goes after both.
 */
#include "audio/helper/Audio.h"

#include "audio/helper/AHelper.h"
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
  // Set before the first step, so that after a failed Initialize a call to Destroy still cleans up
  // the parts that did start.
  g_initialized = true;
  if (!AHelper::GetInstance()->InitSlots()) return false;
  if (!AMixer::GetInstance()->Initialize()) return false;
  if (!AManager::GetInstance()->Initialize()) return false;
  if (!AEnvironment::GetInstance()->Initialize()) return false;
  UpdateChain::GetInstance()->Add(Update);
  return true;
}

int Update() {
  if (AManager* manager = AManager::Existing()) manager->Update();
  if (AEnvironment* environment = AEnvironment::Existing()) environment->Update();
  if (AHelper* helper = AHelper::Existing()) helper->Update();
  return 0;
}

void Destroy() {
  if (!g_initialized) return;
  BLGetConsole()->PrintLog("Destroy Audio...");
  // Update leaves the chain first, so no tick can reach a half-destroyed singleton.
  UpdateChain::GetInstance()->Remove(Update);
  if (AEnvironment* environment = AEnvironment::Existing()) environment->Release();
  AEnvironment::DestroyInstance();
  if (AManager* manager = AManager::Existing()) manager->Shutdown();
  AManager::DestroyInstance();
  if (AMixer* mixer = AMixer::Existing()) mixer->Release();
  AMixer::DestroyInstance();
  // The manager has released every sample, the slots' included.
  if (AHelper* helper = AHelper::Existing()) helper->FreeSlots();
  AHelper::DestroyInstance();
  g_initialized = false;
}

bool IsInitialized() {
  return g_initialized;
}

}  // namespace Audio
