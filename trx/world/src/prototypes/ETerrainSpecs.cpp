/*
 * Picks a terrain's value by mover number and derives from such values whether the terrain is
 * water. The shared table is a single pointer, null until SetInstance is called.
 */
#include "world/prototypes/ETerrainSpecs.h"

namespace {
ETerrainSpecs* g_terrainSpecs = nullptr;
}

float ETerrainSpec::GetValue(int mover) const {
  const EGridTerrain values = GetValues();
  switch (mover) {
    case 1:
      return values.value;
    case 2:
      return values.truck;
    case 3:
      return values.offroad;
    case 5:
      return values.boat;
    case 6:
      return values.ship;
    case 7:
      return values.diver;
    case 9:
      return values.civilian;
    case 10:
      return values.squad;
    case 14:
      return values.virtualFloor;
    // Numbers without a case count as 0, the same as a terrain with no value for that mover.
    default:
      return 0.0f;
  }
}

// Values of 0 for mover 1 and 0.5 for mover 5 make water; with 0.2 for mover 1 the result is
// false, whatever the others are.
bool ETerrainSpec::IsWater() const {
  return GetValue(1) <= 0.0f && (GetValue(5) > 0.0f || GetValue(6) > 0.0f || GetValue(7) > 0.0f);
}

ETerrainSpecs* ETerrainSpecs::GetInstance() {
  return g_terrainSpecs;
}

void ETerrainSpecs::SetInstance(ETerrainSpecs* table) {
  g_terrainSpecs = table;
}
