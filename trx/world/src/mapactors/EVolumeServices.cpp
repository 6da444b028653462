/*
 * Provides the replaceable services through which volume actors reach the scene's grid, the shader
 * cache, drawing and the editor. Each service has a static default object and a current pointer
 * that starts at it; Get returns the pointer and Set swaps it. The geometry tools simply pass
 * their work on to free functions.
 */
#include "world/mapactors/EVolumeServices.h"

#include "ostra71/game/OstGame.h"
#include "world/scene/EScene.h"
#include "world/scene/EShaderCache.h"
#include "world/geometry/GeometryHelpers.h"
#include "world/geometry/GroundHeight.h"
#include "world/view/ScreenGeometry.h"

namespace {

EVolumeWorld g_defaultWorld;
EVolumeWorld* g_world = &g_defaultWorld;
EForceFieldTargets g_defaultTargets;
EForceFieldTargets* g_targets = &g_defaultTargets;
EEditorVolumeLists g_defaultLists;
EEditorVolumeLists* g_lists = &g_defaultLists;
EEditorVolumeTools g_defaultVolumeTools;
EEditorVolumeTools* g_volumeTools = &g_defaultVolumeTools;

}  // namespace

EGrid* EVolumeWorld::GetGrid() {
  EScene* scene = EScene::GetInstance();
  // Without a scene there is no grid, so callers must be ready for null.
  return scene != nullptr ? &scene->GetGrid() : nullptr;
}

int EVolumeWorld::GetPrismEffect() {
  return EShaderCache::GetInstance()->GetEffect(17, 0);
}

void EVolumeWorld::DrawBoundingBox(const OstBoundingBox_cl& box, uint8_t r, uint8_t g, uint8_t b,
                                   float width) {
  Ostra::Game.DrawBoundingBox(box, r, g, b, width);
}

EVolumeWorld* EVolumeWorld::Get() {
  return g_world;
}
// Null brings back the default, so Get does not return null. The pointer is stored without taking
// ownership: a replacement must live until it is replaced in turn. The other Set functions work
// alike.
void EVolumeWorld::Set(EVolumeWorld* world) {
  g_world = world != nullptr ? world : &g_defaultWorld;
}

EForceFieldTargets* EForceFieldTargets::Get() {
  return g_targets;
}
void EForceFieldTargets::Set(EForceFieldTargets* targets) {
  g_targets = targets != nullptr ? targets : &g_defaultTargets;
}

EEditorVolumeLists* EEditorVolumeLists::Get() {
  return g_lists;
}
void EEditorVolumeLists::Set(EEditorVolumeLists* lists) {
  g_lists = lists != nullptr ? lists : &g_defaultLists;
}

EEditorVolumeTools* EEditorVolumeTools::Get() {
  return g_volumeTools;
}
void EEditorVolumeTools::Set(EEditorVolumeTools* tools) {
  g_volumeTools = tools != nullptr ? tools : &g_defaultVolumeTools;
}

void EEditorGeometryTools::BuildConeVertices(const OstVector_cl& direction, float length,
                                             int segments, BLArray<OstVector_cl>& corners) {
  if (segments <= 0) return;
  // The cone is appended behind existing corners, with six vertices per segment: 10 corners and 12
  // segments give 82 entries, written from index 10.
  const int first = corners.GetSize();
  if (!corners.SetSize(first + 6 * segments)) return;
  ::BuildConeVertices(direction, length, segments, &corners[first]);
}

void EEditorGeometryTools::DrawGroundCircle(const OstVector_cl& centre, float radius, int segments,
                                            uint8_t r, uint8_t g, uint8_t b, float width) {
  ::DrawGroundCircle(centre, radius, segments, r, g, b, width);
}

float EEditorGeometryTools::GetGroundHeight(float x, float y) {
  // The leading :: picks the free function; without it the method would call itself.
  return ::GetGroundHeight(x, y);
}
