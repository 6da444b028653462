// The render's calls into Ostra::Shaders.
#pragma once

#include <set>

struct OstShadersAccess {
  // Once per frame, after the hook and before drawing: every effect starts
  // from its own values again, the fading effects take this frame's fade,
  // then the per-frame callback of each effect in use runs.
  static void RunPerFrame(const std::set<int>& effectsInUse, float frameTime);
  // As a primitive with the effect is submitted: its per-primitive callback,
  // again while it returns 8. The draws made (1 without a callback).
  static int RunPerPrimitive(int effectId, int primitive);
  // As terrain sector n (1-based) is submitted: the terrain's per-primitive
  // callbacks ("TextureLookup", then "DetailUpdate"), each with the
  // terrain's own record and the sector number.
  static void RunTerrainSector(int sector);
};
