#include "objects/houses/EHouse.h"

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFile.h"
#include "baselib/text/BLString.h"
#include "objects/houses/EOpenHouse.h"
#include "world/scene/EScene.h"
#include "world/serializer/MapFileIO.h"

EHouse::EHouse() : EGenericObject(ACTOR_HOUSE) {}

EHouse::EHouse(EPrototype* prototype) : EGenericObject(ACTOR_HOUSE, prototype) {}

EHouse::~EHouse() = default;

bool ReadHouseVersion(BLFile* file, bool oldStringBelow, const char* refusal) {
  if (file == nullptr) return false;
  uint32_t version = 0;
  if (file->Read(&version, sizeof(version)) != static_cast<int>(sizeof(version))) return false;
  if (version > EHouse::kBlockVersion) {
    BLGetConsole()->PrintLog("%s", refusal);
    return false;
  }
  if (oldStringBelow && version < EHouse::kBlockVersion) {
    // An old name that nothing uses any more.
    BLString dropped;
    if (!ReadString(file, dropped)) return false;
  }
  return true;
}

bool EHouse::Write(BLFile* file) {
  if (!EGenericObject::Write(file)) return false;
  const uint32_t version = kBlockVersion;
  return file->Write(&version, sizeof(version)) == static_cast<int>(sizeof(version));
}

bool EHouse::Read(BLFile* file) {
  if (!EGenericObject::Read(file)) return false;
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return false;
  if (!ReadHouseVersion(file, true, "?Invalid house version")) return false;
  SetModel(nullptr);
  scene->AddActor(this, false);
  SetPosition(GetStoredPosition());
  SetRotation(GetStoredRotation());
  return true;
}

void EHouse::RegisterHouseCreators() {
  EScene::RegisterActorCreator(ACTOR_HOUSE, []() -> EActor* { return new EHouse(); });
  EScene::RegisterActorCreator(ACTOR_OPEN_HOUSE, []() -> EActor* { return new EOpenHouse(); });
  EScene::RegisterObjectCreator(
      2, [](EPrototype* prototype) -> ESceneObject* { return new EHouse(prototype); });
  EScene::RegisterObjectCreator(
      5, [](EPrototype* prototype) -> ESceneObject* { return new EOpenHouse(prototype); });
}
