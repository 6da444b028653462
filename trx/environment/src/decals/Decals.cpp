/*
 * Creates ground decals and hands them to the current scene. Each placing function does nothing
 * without a scene; otherwise it makes the decal, sets it up through Place or Build, and only then
 * adds it, keeping no pointer itself. The factory at the end instead returns a decal that is
 * constructed but not yet placed.
 */
#include "environment/decals/Decals.h"

#include "environment/decals/EBloodSpot.h"
#include "environment/decals/EDirtSpot.h"
#include "environment/decals/EFootprintTrail.h"
#include "objects/core/EObjectMarkServices.h"
#include "world/scene/EScene.h"

namespace decals {

void PlaceBloodSpot(EGenericObject& person, const OstVector_cl& position, float fullSize,
                    float lifetimeSec, bool atFullSize) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  auto* spot = new EBloodSpot();
  spot->Place(&person, position, fullSize, lifetimeSec, atFullSize);
  scene->AddBloodSpot(spot);
}

void PlaceDirtSpot(EGenericObject& owner, const OstVector_cl& position, float size, float delaySec,
                   const char* textureName) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  auto* spot = new EDirtSpot();
  spot->Place(&owner, position, size, delaySec, textureName);
  scene->AddDirtSpot(spot);
}

void AddTrail(const EObjectMarkTrail& trail) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  EFootprintTrail::Description description;
  description.start = trail.start;
  description.end = trail.end;
  description.halfWidth = trail.halfWidth;
  description.texture = trail.texture;
  description.lifetimeSec = trail.lifetimeSec;
  // The foot flag becomes the choice of texture half, so prints of the two feet differ only by
  // their texture row.
  description.firstHalf = trail.foot;
  auto* print = new EFootprintTrail();
  print->Build(description);
  scene->AddFootprintTrail(print);
}

// The result has no position or texture yet and is not in a scene. A kind without a case gives
// null.
ESceneEffect* CreateEmpty(ESceneStreamServices::Effect kind) {
  switch (kind) {
    case ESceneStreamServices::kFootprintTrail:
      return new EFootprintTrail();
    case ESceneStreamServices::kBloodSpot:
      return new EBloodSpot();
    case ESceneStreamServices::kDirtSpot:
      return new EDirtSpot();
  }
  return nullptr;
}

}  // namespace decals
