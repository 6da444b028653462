// What Ostra::Init set up, for the engine's own parts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/backend/OstBackend.h"
#include "ostra71/render/OstraConfig.h"

class IVFileStreamManager;
class OstraApp;

struct OstraState_t {
  // At process exit without DeInit: the back end stops being the current
  // one before it goes, so what is released later (textures of bitmaps
  // outliving the engine) no longer calls into it.
  ~OstraState_t();
  bool initialized = false;
  OstraConfig_t config{};
  std::unique_ptr<OstBackend_i> backend;
  // The manager current at Init, held with a counted reference until DeInit.
  IVFileStreamManager* engineManager = nullptr;
  std::vector<std::string> pluginDirectories;
  OstraApp* application = nullptr;
  // The frame hook runs in the first outermost render after each present
  // (OstVideo_cl::UpdateScreen) or after SetApplication.
  bool hookDone = false;
  int renderDepth = 0;
  // Triangles the scene renders submitted since the last present.
  int frameTriangles = 0;
};

OstraState_t& OstraGetState();

// Puts the OpenGL back end in place of the headless one, for the context
// that is current; true when it runs (or Ostra::Init has not run yet, which
// then installs it). On failure the headless back end stays, with a report.
bool OstraUseGLBackend();
// Back to the headless back end (the OpenGL one is freed first, while its
// context is still current).
void OstraUseHeadlessBackend();
