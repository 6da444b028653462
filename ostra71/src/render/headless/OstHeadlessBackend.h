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

// One CopyToTexture as it reached the back end: the texture's name and the
// rectangle on the screen (lower-left corner, size) after the cut at the
// borders, with the texel it went to.
struct OstTextureCopy_t {
  std::string texture;
  int x, y, w, h;
  int toX, toY;
};

// The renders the headless back end recorded since Init, oldest first (at
// most the last 256); null for any other back end. For the engine's tests.
const std::vector<OstFrameRecord_t>* OstGetHeadlessFrameRecords(const OstBackend_i* backend);
// The presents since Init, and the texturing calls (at most the last 256).
int OstGetHeadlessPresents(const OstBackend_i* backend);
const std::vector<OstTexturingCall_t>* OstGetHeadlessTexturing(const OstBackend_i* backend);
// The texture copies (at most the last 256).
const std::vector<OstTextureCopy_t>* OstGetHeadlessTextureCopies(const OstBackend_i* backend);
