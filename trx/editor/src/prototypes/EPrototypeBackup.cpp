/*
 * Copies prototypes together with what belongs to their kind, and puts such a copy back while
 * objects in the scene are using the prototype. CopyPrototypeOfKind makes the backup and
 * AssignPrototypeOfKind writes one back; both fall back to the plain EPrototype when no special
 * kind fits. RestorePrototypeInScene wraps that assignment: it stops the animations of the
 * affected objects first and starts them again afterwards.
 */
#include "editor/prototypes/EPrototypeBackup.h"

#include <map>
#include <vector>

#include "baselib/text/BLString.h"
#include "objects/core/EGenericObject.h"
#include "world/actors/ActorType.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "world/scene/EScene.h"

// Class and type number have to agree. An EPersonPrototype whose type is not 1 falls through to
// the last line and is copied as a plain EPrototype, without its person fields.
std::unique_ptr<EPrototype> CopyPrototypeOfKind(const EPrototype& p) {
  if (const auto* person = dynamic_cast<const EPersonPrototype*>(&p); person && p.type == 1)
    return std::make_unique<EPersonPrototype>(*person);
  if (const auto* vehicle = dynamic_cast<const EVehiclePrototype*>(&p); vehicle && p.type == 3)
    return std::make_unique<EVehiclePrototype>(*vehicle);
  if (const auto* house = dynamic_cast<const EHousePrototype*>(&p); house && p.type == 5)
    return std::make_unique<EHousePrototype>(*house);
  return std::make_unique<EPrototype>(p);
}

// A kind's own assignment runs only if both sides are of that class. A person with a vehicle
// backup matches no pair and gets just the general Assign.
void AssignPrototypeOfKind(EPrototype& p, const EPrototype& backup) {
  auto* person = dynamic_cast<EPersonPrototype*>(&p);
  const auto* personBackup = dynamic_cast<const EPersonPrototype*>(&backup);
  if (person != nullptr && personBackup != nullptr) {
    *person = *personBackup;
    return;
  }
  auto* vehicle = dynamic_cast<EVehiclePrototype*>(&p);
  const auto* vehicleBackup = dynamic_cast<const EVehiclePrototype*>(&backup);
  if (vehicle != nullptr && vehicleBackup != nullptr) {
    *vehicle = *vehicleBackup;
    return;
  }
  auto* house = dynamic_cast<EHousePrototype*>(&p);
  const auto* houseBackup = dynamic_cast<const EHousePrototype*>(&backup);
  if (house != nullptr && houseBackup != nullptr) {
    *house = *houseBackup;
    return;
  }
  p.Assign(backup);
}

void RestorePrototypeInScene(EPrototype& p, const EPrototype& backup) {
  // 1. What the prototype's objects play, and "none" meanwhile.
  EScene* scene = EScene::GetInstance();
  std::map<int, BLString> playing;
  std::vector<EGenericObject*> objects;
  if (scene != nullptr) {
    const EScene::ActorMap& actors = scene->GetGameObjects();
    for (auto* node = actors.GetFirst(); node != nullptr; node = actors.GetNext(node)) {
      EActor* actor = node->GetValue();
      if (actor == nullptr || !IsGameObjectType(actor->GetType())) continue;
      auto* object = static_cast<EGenericObject*>(actor);
      if (object->GetPrototype() != &p) continue;
      EAnimationInfo* current = object->GetCurrentAnimation();
      const EAnimationInfo* resolved = current != nullptr ? current->Resolve() : nullptr;
      // The name is kept rather than the EAnimationInfo, since the assignment below may replace
      // the prototype's animations.
      playing[object->GetID()] = resolved != nullptr ? resolved->name : BLString("none");
      objects.push_back(object);
      object->SetAnimation(BLString("none"), true, false);
    }
  }
  // 2. The backup into the prototype.
  AssignPrototypeOfKind(p, backup);
  // 3. The objects play on and get their lights anew.
  for (EGenericObject* object : objects) {
    const BLString& name = playing[object->GetID()];
    // An animation the restored prototype lacks is not started, so that object stays on "none".
    if (p.animations.count(name) != 0) object->SetAnimation(name, true, false);
    object->CreateLights();
  }
}
