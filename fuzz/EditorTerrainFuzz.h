// The terrain tool of the map editor without the editor around it, for the
// fuzz targets that drive it: the headless toolkit (ToolkitFuzz.h), a scene
// whose heightmap each input sets, the tool (no history, no polygon editor,
// no radar).
#pragma once

#include <cstdint>
#include <vector>

#include "ToolkitFuzz.h"
#include "editor/terrain/ETerrainTool.h"
#include "world/scene/EScene.h"

namespace terrain_fuzz {

struct Fixture {
  EScene* scene = nullptr;
  ETerrainTool* tool = nullptr;
};

inline Fixture& Get() {
  static Fixture fixture = [] {
    toolkit_fuzz::Start();
    Fixture f;
    f.scene = new EScene;
    EScene::SetInstance(f.scene);
    f.tool = new ETerrainTool(nullptr, nullptr, nullptr);
    return f;
  }();
  return fixture;
}

// A side x side heightmap whose samples follow from the seed.
inline void SetMap(Fixture& f, int side, uint32_t seed) {
  std::vector<uint16_t> samples(static_cast<size_t>(side) * side);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<uint16_t>((i * 2654435761u + seed) >> 7);
  f.scene->SetHeightmap(side, side, samples.data(), samples.size());
}

}  // namespace terrain_fuzz
