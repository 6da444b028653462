#include "ostra71/game/OstraApp.h"

#include "entity/OstEntityTable.h"
#include "ostra71/system/OstTimer.h"

OstraApp::OstraApp() : m_bUseNewGameLoop(false) {}

OstraApp::~OstraApp() {}

void OstraApp::OnLoadWorldStatus(int status, float progress, const char* text) {
  (void)status;
  (void)progress;
  (void)text;
}

OstBaseEntity_cl* OstraApp::OnCreateEntity(const char* className) {
  (void)className;
  return nullptr;
}

// The base step: the entities' pre-think calls, the animation clocks by the
// frame time, then the think calls.
void OstraApp::OnRunGameLoop() {
  OstEntityTableAccess::RunBaseStep(Ostra::Timer.GetTimeDifference());
}

void OstraApp::SetUseNewGameLoop(bool use) {
  m_bUseNewGameLoop = use;
}
