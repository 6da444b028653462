// The frames of a screen mask: one texture rectangle each, placed on the
// screen (one per glyph or sub-image). The program clips them itself.
#pragma once

#include <cstdint>

struct OstMaskFrame_t {
  int texX, texY, texW1, texH1;  // texels: x, y, width + 1, height + 1
  float screenX, screenY;        // pixels: the rotated top-left corner
  float screenW, screenH;        // pixels
  uint32_t argb;                 // 0xAARRGGBB, read as a value
  uint8_t flag0, flag1;          // 1 and 1
  float rotation;                // degrees
  int zero0, zero1;
};

// One entry of the list the program hands to SetFrames: used is 1 for a
// frame to draw.
struct OstMaskFrameList_t {
  int used;
  OstMaskFrame_t* frame;
};
