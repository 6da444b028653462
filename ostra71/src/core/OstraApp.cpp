#include "ostra71/core/OstraApp.h"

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

// The base step runs the entities' pre-think and think calls, the animation
// clocks and the emitters; there are none yet.
void OstraApp::OnRunGameLoop() {}

void OstraApp::SetUseNewGameLoop(bool use) { m_bUseNewGameLoop = use; }
