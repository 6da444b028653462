#include "core/OstbaseStartup.h"

#include "ostbase71/core/Ostbase.h"
#include "ostbase71/core/VType.h"

namespace {

struct StartupStep {
  int order;
  void (*init)();
  void (*deinit)();
};

// Zero-initialised static data, so registrations from static objects of any
// translation unit find it ready whatever the order of construction.
constexpr int kMaxSteps = 8;
StartupStep g_steps[kMaxSteps];
int g_numSteps = 0;
int g_startCount = 0;

}  // namespace

void VRegisterStartupStep(int order, void (*init)(), void (*deinit)()) {
  if (g_numSteps >= kMaxSteps || !init || !deinit) return;
  int at = g_numSteps;
  while (at > 0 && g_steps[at - 1].order > order) {
    g_steps[at] = g_steps[at - 1];
    --at;
  }
  g_steps[at] = {order, init, deinit};
  ++g_numSteps;
}

extern "C" {

VModule* OstbaseInit() {
  if (g_startCount == 0) {
    for (int i = 0; i < g_numSteps; ++i) g_steps[i].init();
  }
  ++g_startCount;
  return &g_OstbaseModule;
}

VModule* OstbaseDeInit() {
  --g_startCount;
  if (g_startCount > 0) return &g_OstbaseModule;
  for (int i = 0; i < g_numSteps; ++i) g_steps[i].deinit();
  return nullptr;
}

}  // extern "C"
