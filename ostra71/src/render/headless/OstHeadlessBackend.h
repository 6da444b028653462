// The back end without a display: it records instead of drawing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "render/backend/OstBackend.h"

std::unique_ptr<OstBackend_i> OstCreateHeadlessBackend();

// One texturing call of the program's own drawing, as recorded.
struct OstTexturingCall_t {
  enum Kind { ENABLE, ACTIVE_UNIT, BIND } kind;
  int unit;
  bool on;              // ENABLE
  std::string texture;  // BIND: the texture's name ("" for none)
};

// The renders the headless back end recorded since Init, oldest first (at
// most the last 256); null for any other back end. For the engine's tests.
const std::vector<OstFrameRecord_t>* OstGetHeadlessFrameRecords(const OstBackend_i* backend);
// The presents since Init, and the texturing calls (at most the last 256).
int OstGetHeadlessPresents(const OstBackend_i* backend);
const std::vector<OstTexturingCall_t>* OstGetHeadlessTexturing(const OstBackend_i* backend);
