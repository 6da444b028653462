// The values the floor placement and the bounds of the game objects are
// built on, and the seam through which an object's lights follow its
// transform until the lights subsystem takes them over.
//
// Main thread only.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

namespace object_placement {

// Ground whose normal has a z of this or less is too steep to tilt an
// object onto; the object keeps its rotation there.
constexpr float kSteepNormalZ = 0.71f;
// An object turns this part of the angle between its resting face and the
// ground.
constexpr float kTiltFactor = 0.9f;
// Turns below this (radians) are not made.
constexpr float kMinTilt = 0.001f;
// The grid spacing of the sampled placement.
constexpr float kSampleSpacing = 64.0f;
// A model box that is a single point is widened by this on every side.
constexpr float kPointBoxHalfSize = 64.0f;
// In the editor persons and vehicles stand on an object top that lies less
// than this above the terrain.
constexpr float kLowObjectTop = 30.0f;
// An open house's box is shrunk by this in x and y before it is asked
// whether it holds an object.
constexpr float kHouseWallMargin = 15.0f;
// Houses whose bounds centre lies farther than this factor times the sum of
// the two ground-plane radii from the object's are not asked.
constexpr float kHouseSearchFactor = 1.2f;
// The fake shadow fades by this per unit of height above the ground.
constexpr float kShadowFadePerUnit = 0.0078125f;

}  // namespace object_placement
