// Small helpers the role classes share: the insert modes of the push
// methods, the engine's random fraction and vector arithmetic.
#pragma once

#include "objects/core/EGenericObject.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/math/OstVector.h"

#include <cmath>

class EPerson;
class ESceneObject;

namespace role_info {

// The push methods' insert modes (the actions' ActionInsertMode values).
inline ActionInsertMode Append() {
  return static_cast<ActionInsertMode>(0);
}
inline ActionInsertMode Insert() {
  return static_cast<ActionInsertMode>(1);
}
inline ActionInsertMode NewList() {
  return static_cast<ActionInsertMode>(4);
}

// A random fraction of the engine's table (0 to below 1).
inline float RandomFraction() {
  return static_cast<float>(Ostra::Game.GetRand()) / 32768.0f;
}

inline float Distance3D(const OstVector_cl& a, const OstVector_cl& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

inline OstVector_cl Along(const OstVector_cl& from, const OstVector_cl& direction, float length) {
  return OstVector_cl(from.x + direction.x * length, from.y + direction.y * length,
                      from.z + direction.z * length);
}

// The person of a scene object; null for anything else.
EPerson* AsPerson(ESceneObject* object);

// Injured or worse, arrested, carried or seated in a vehicle.
bool IsUnavailable(const EPerson& person);

}  // namespace role_info
