// What moving objects ask of the footprint and skid-mark trails: whether
// the ground at a point takes marks, and laying one trail (a decal between
// two points that the scene draws and that fades after its lifetime).
//
// One class with a static Get/Set. The default answers the ground from the
// current scene's grid (bit 0 of the cell's flags; no scene or a point
// outside the grid takes none) and lays no trail until the trails are
// built. Main thread only.
#pragma once

#include "ostra71/math/OstVector.h"

// One trail: from start to end, halfWidth to each side, with the texture
// ("footsteps.tga", "skidmarks.tga"), lasting lifetimeSec seconds; the foot
// flag picks the left or right footprint.
struct EObjectMarkTrail {
  OstVector_cl start{0.0f, 0.0f, 0.0f};
  OstVector_cl end{0.0f, 0.0f, 0.0f};
  float halfWidth = 0.0f;
  const char* texture = "";
  float lifetimeSec = 0.0f;
  bool foot = false;
};

class EObjectMarkServices {
 public:
  virtual ~EObjectMarkServices() = default;

  // Whether the ground at the point takes footprints and skid marks.
  virtual bool TakesMarks(const OstVector_cl& point) const;
  // Makes the trail and adds it to the scene's footprint trails.
  virtual void AddTrail(const EObjectMarkTrail& trail) { (void)trail; }

  // Never null; Set(nullptr) installs the default again.
  static EObjectMarkServices* Get();
  static void Set(EObjectMarkServices* services);
};
