#include "world/prototypes/ETerrainSpecs.h"

namespace {
ETerrainSpecs* g_terrainSpecs = nullptr;
}

ETerrainSpecs* ETerrainSpecs::GetInstance() {
  return g_terrainSpecs;
}

void ETerrainSpecs::SetInstance(ETerrainSpecs* table) {
  g_terrainSpecs = table;
}
