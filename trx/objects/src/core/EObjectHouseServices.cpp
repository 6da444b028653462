/*
 * Recognises open houses by actor type, finds them in the scene by id and says where their
 * entrance is. The current instance is reached through Get and replaced through Set, where null
 * restores the built-in one.
 */
#include "objects/core/EObjectHouseServices.h"

#include "objects/core/EGenericObject.h"
#include "world/actors/ActorType.h"
#include "world/scene/EScene.h"

namespace {

EObjectHouseServices g_defaultHouses;
EObjectHouseServices* g_houses = &g_defaultHouses;

}  // namespace

bool EObjectHouseServices::IsOpenHouse(const EActor* actor) const {
  return actor != nullptr && actor->GetType() == ACTOR_OPEN_HOUSE;
}

OstVector_cl EObjectHouseServices::GetEntrancePosition(const EGenericObject& house,
                                                       EntranceSide side) const {
  (void)side;
  // The side makes no difference here.
  return house.GetObjectPosition();
}

EGenericObject* EObjectHouseServices::GetOpenHouse(int houseId) const {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || houseId == -1) return nullptr;
  ESceneObject* house = scene->GetOpenHouse(houseId);
  // The type test comes before the static_cast, so an id that leads to another type of actor gives
  // null.
  return house != nullptr && IsOpenHouse(house) ? static_cast<EGenericObject*>(house) : nullptr;
}

EObjectHouseServices* EObjectHouseServices::Get() {
  return g_houses;
}
void EObjectHouseServices::Set(EObjectHouseServices* services) {
  g_houses = services != nullptr ? services : &g_defaultHouses;
}
