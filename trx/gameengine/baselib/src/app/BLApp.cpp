#include "baselib/app/BLApp.h"

#include "app/AppRunning.h"
#include "baselib/system/UpdateChain.h"

#include "platform/Events.h"

namespace {

bool g_running = false;

}  // namespace

namespace bl_app {

bool IsRunning() { return g_running; }

void SetRunning(bool running) { g_running = running; }

}  // namespace bl_app

bool BLUpdate() {
  platform::WindowMessage message;
  while (platform::PeekWindowMessage(nullptr, &message)) {
    if (message.message == platform::kMessageQuit) {
      g_running = false;
      return false;
    }
    platform::DispatchWindowMessage(message);
  }
  if (UpdateChain::GetInstance()->Run() == 1) g_running = false;
  return g_running;
}

void BLQuit() { g_running = false; }
