// What Ostra::Init set up, for the engine's own parts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/OstBackend.h"
#include "ostra71/core/OstraConfig.h"

class IVFileStreamManager;
class OstraApp;

struct OstraState_t {
  bool initialized = false;
  OstraConfig_t config{};
  std::unique_ptr<OstBackend_i> backend;
  // The manager current at Init, held with a counted reference until DeInit.
  IVFileStreamManager* engineManager = nullptr;
  std::vector<std::string> pluginDirectories;
  OstraApp* application = nullptr;
};

OstraState_t& OstraGetState();
