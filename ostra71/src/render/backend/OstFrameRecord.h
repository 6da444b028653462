// What one render drew: the headless back end keeps these so tests can
// assert on them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "ostra71/render/OstMaskFrame.h"
#include "system/OstDebugQueue.h"

// One entity as the render saw it. A record holds copies, never the entity
// itself, so records kept after the entity is removed stay valid.
struct OstDrawnEntity_t {
  int tableIndex = -1;  // the entity's slot in the entity table
  OstVector_cl position;
  OstMatrix3x3_cl rotation;
};

// One screen mask as drawn, copied.
struct OstDrawnMask_t {
  int order = 0;
  std::string texture;  // the texture's name ("" for a mask's own texture)
  int textureWidth = 0, textureHeight = 0;
  float targetWidth = 0, targetHeight = 0;
  float range[4] = {0, 0, 0, 0};  // x1, y1, x2, y2 texels
  float x = 0, y = 0, z = 0;
  float rotation = 0;  // degrees about the top-left corner
  int transparency = 2;
  float alpha = 1;
  uint8_t modulation[3] = {255, 255, 255};
  bool filtering = true;
  bool wrapU = false, wrapV = false;
  int phase = 0;  // the texture animation's frame
  std::vector<OstMaskFrame_t> frames;
};

// One text as drawn: a 2D text at its pixel, or a 3D text at the pixel its
// point projects to (3D texts behind the camera are not drawn).
struct OstDrawnText_t {
  bool is3D = false;
  float x = 0, y = 0;
  OstVector_cl point;
  std::string text;
};

struct OstFrameRecord_t {
  int depth = 1;                           // 1 for the outermost render, 2 and more for nested ones
  bool masksOnly = false;                  // a Ostra::RenderScreenMasks render
  bool hookRan = false;                    // the frame hook (or the base step) ran in this render
  std::vector<OstDrawnEntity_t> entities;  // drawn, in table order
  std::vector<OstDebugLine_t> lines;
  std::vector<OstDebugLine_t> lines2D;
  std::vector<OstDrawnText_t> texts;  // in queue order
  std::vector<OstDrawnMask_t> masks;  // in draw order, after the world
};
