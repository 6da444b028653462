// What an object's surface is to the movers on it (the terrain the
// prototype names for its burn state, read in the mover's column of the
// terrain table) and whether the object stands between the game camera and
// another object.
#include "objects/core/EGenericObject.h"

#include "objects/core/EObjectPhysicsServices.h"
#include "physics/PHPhysicsObject.h"
#include "world/grid/EGridActor.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/ETerrainSpecs.h"
#include "world/scene/EScene.h"
#include "world/view/ECamera.h"

namespace {

// The prototype's terrain entries are kept in the order normal, half
// burned, full burned.
int SurfaceIndex(ObjectBurnStatus status) {
  switch (status) {
    case OBS_HALFBURNED:
      return 1;
    case OBS_FULLBURNED:
      return 2;
    default:
      return 0;
  }
}

}  // namespace

// --- The surface terrain ---

const ETerrainSpec* EGenericObject::GetSurfaceTerrain() const {
  if (m_prototype == nullptr) return nullptr;
  return m_prototype->terrain[SurfaceIndex(m_burnStatus)];
}

const EGridTerrain* EGenericObject::GetGridTerrain() const {
  const ETerrainSpec* surface = GetSurfaceTerrain();
  if (surface == nullptr) return nullptr;
  m_gridTerrain = surface->GetValues();
  return &m_gridTerrain;
}

float EGenericObject::GetTerrainColumnValue(const ETerrainSpec* terrain, int column) {
  return terrain != nullptr ? terrain->GetValue(column) : 0.0f;
}

bool EGenericObject::IsWaterTerrainSpec(const ETerrainSpec* terrain) {
  return terrain != nullptr && terrain->IsWater();
}

float EGenericObject::GetTerrainSpeed(const EGenericObject& other) const {
  return GetTerrainColumnValue(GetSurfaceTerrain(), other.GetMoverTerrainClass());
}

float EGenericObject::GetSurfaceTerrainValue(int column) const {
  return GetTerrainColumnValue(GetSurfaceTerrain(), column);
}

// --- The sight line ---

bool EGenericObject::OccludesSightLine(const EGenericObject* other) const {
  if (other == nullptr || m_physicsObject == nullptr) return false;
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return false;
  // The game camera is the scene camera that the scene's registries move.
  const auto* camera = dynamic_cast<const ECamera*>(scene->GetSceneCamera());
  if (camera == nullptr) return false;
  return EObjectPhysicsServices::Get()->TestObjectCollision(m_physicsObject, camera->GetPosition(),
                                                            other->GetObjectPosition());
}
