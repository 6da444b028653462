#include "editor/prototypes/EPrototypeEditing.h"

#include <cstring>
#include <map>
#include <string>
#include <strings.h>
#include <vector>

#include "baselib/files/BLFileSystem.h"
#include "objects/core/EGenericObject.h"
#include "world/actors/ActorType.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "world/scene/EScene.h"
#include "xgui/controls/XDropList.h"

std::unique_ptr<EPrototype> CopyPrototypeOfKind(const EPrototype& p) {
  if (const auto* person = dynamic_cast<const EPersonPrototype*>(&p); person && p.type == 1)
    return std::make_unique<EPersonPrototype>(*person);
  if (const auto* vehicle = dynamic_cast<const EVehiclePrototype*>(&p); vehicle && p.type == 3)
    return std::make_unique<EVehiclePrototype>(*vehicle);
  if (const auto* house = dynamic_cast<const EHousePrototype*>(&p); house && p.type == 5)
    return std::make_unique<EHousePrototype>(*house);
  return std::make_unique<EPrototype>(p);
}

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

void RestorePrototypeFromBackup(EPrototype& p, const EPrototype& backup,
                                const std::function<void()>& beforeAssign) {
  // 1. What the prototype's objects play, and "none" meanwhile: the
  // assignment replaces the animation records they point to.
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
      playing[object->GetID()] = resolved != nullptr ? resolved->name : BLString("none");
      objects.push_back(object);
      object->SetAnimation(BLString("none"), true, false);
    }
  }
  if (beforeAssign) beforeAssign();
  // 2. The backup into the prototype.
  AssignPrototypeOfKind(p, backup);
  // 3. The objects play on and get their lights anew.
  for (EGenericObject* object : objects) {
    const BLString& name = playing[object->GetID()];
    if (p.animations.count(name) != 0) object->SetAnimation(name, true, false);
    object->CreateLights();
  }
}

BLString StripXmlExtension(const char* fileName) {
  if (fileName == nullptr) return BLString();
  const size_t length = std::strlen(fileName);
  if (length >= 4 && strcasecmp(fileName + length - 4, ".xml") == 0)
    return BLString(std::string(fileName, length - 4).c_str());
  return BLString(fileName);
}

void FillFileDropList(XDropList* list, const char* pattern, bool stripXml) {
  if (list == nullptr) return;
  list->Clear();
  BLFileSystem* files = BLFileSystem::GetInstance();
  if (files == nullptr) return;
  std::vector<BLString> names;
  if (BLFSFind* find = files->FindFirst(pattern)) {
    do {
      if (find->IsDirectory()) continue;
      names.push_back(stripXml ? StripXmlExtension(find->GetName().GetText()) : find->GetName());
    } while (files->FindNext(find));
    files->FindClose(find);
  }
  for (size_t i = 0; i < names.size(); ++i) list->AddItem(names[i], static_cast<int32_t>(i));
  list->Sort(1);
}
