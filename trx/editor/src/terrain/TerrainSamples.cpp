/*
 * Converts between world positions and heightmap samples, and moves the scene camera to a world
 * point. World x and y are centred on the map, while samples count from a corner and their rows
 * run against world y, so each conversion flips y.
 */
#include "editor/terrain/TerrainSamples.h"

#include <algorithm>
#include <cmath>

#include "world/scene/EScene.h"
#include "world/view/ECamera.h"

namespace terrain_samples {

bool WorldToSample(float wx, float wy, int width, int height, int& x, int& y) {
  if (width <= 0 || height <= 0 || !std::isfinite(wx) || !std::isfinite(wy)) return false;
  // In double and held to the map before the conversion, so that a point
  // far outside converts defined.
  const double u = std::clamp((static_cast<double>(wx) + kHalfMap) / kMapSize, 0.0, 1.0);
  // The flip puts the greatest world y in row 0.
  const double v = std::clamp(1.0 - (static_cast<double>(wy) + kHalfMap) / kMapSize, 0.0, 1.0);
  // A point on the far edge gives u = 1.0, which with width 256 would be sample 256; the minimum
  // holds it to 255.
  x = std::min(static_cast<int>(u * width), width - 1);
  y = std::min(static_cast<int>(v * height), height - 1);
  return true;
}

OstVector_cl SampleRectCentre(int x, int y, int w, int h, int width, int height) {
  if (width <= 0 || height <= 0) return OstVector_cl();
  // Half the size is added before scaling: x = 10, w = 4 and width = 256 lie 12/256 of the map
  // from its low x edge.
  const float cx = -kHalfMap + (static_cast<float>(x) + static_cast<float>(w) / 2.0f) /
                                   static_cast<float>(width) * kMapSize;
  const float cy = -kHalfMap + (1.0f - (static_cast<float>(y) + static_cast<float>(h) / 2.0f) /
                                           static_cast<float>(height)) *
                                   kMapSize;
  return OstVector_cl(cx, cy, 0.0f);
}

// Unlike WorldToSample, this neither clamps nor rounds: p.x = 0 with width 256 gives 128.0, and
// points off the map give values outside it. z passes through.
OstVector_cl WorldToSampleSpace(const OstVector_cl& p, int width, int height) {
  return OstVector_cl((p.x / kMapSize + 0.5f) * static_cast<float>(width),
                      (1.0f - (p.y / kMapSize + 0.5f)) * static_cast<float>(height), p.z);
}

void MoveSceneCameraTo(float wx, float wy) {
  EScene* scene = EScene::GetInstance();
  ESceneCamera* camera = scene != nullptr ? scene->GetSceneCamera() : nullptr;
  if (camera == nullptr) return;
  if (auto* game = dynamic_cast<ECamera*>(camera)) {
    // Just x and y change; the height is the camera's own stored one.
    game->SetPosition(wx, wy, game->GetStoredPosition().z);
    return;
  }
  const OstVector_cl stored = camera->GetSceneCameraPosition();
  camera->MoveSceneCameraDirect(OstVector_cl(wx, wy, stored.z),
                                camera->GetSceneCameraOrientation());
}

}  // namespace terrain_samples
