/*
 * Saves and restores a plain house on top of the generic object's data, picks an extinguishing
 * point among a house's fire objects, and registers the creators of both house kinds. The house's
 * own block is just a version number behind the base data; reading checks it, then adds the object
 * to the scene and sets the stored pose. The point search is shared with the open house: both try
 * it first for their extinguishing target and fall back to the base class when it finds nothing.
 */
#include "objects/houses/EHouse.h"

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFile.h"
#include "baselib/text/BLString.h"
#include "objects/core/EObjectFireServices.h"
#include "objects/core/ObjectEnums.h"
#include "objects/houses/EOpenHouse.h"
#include "world/scene/EScene.h"
#include "world/serializer/MapFileIO.h"

#include <cmath>

EHouse::EHouse() : EGenericObject(ACTOR_HOUSE) {}

EHouse::EHouse(EPrototype* prototype) : EGenericObject(ACTOR_HOUSE, prototype) {}

EHouse::~EHouse() = default;

// The refusal text is logged only for a version above kBlockVersion; a null file or a short read
// returns false silently.
bool ReadHouseVersion(BLFile* file, bool oldStringBelow, const char* refusal) {
  if (file == nullptr) return false;
  uint32_t version = 0;
  if (file->Read(&version, sizeof(version)) != static_cast<int>(sizeof(version))) return false;
  if (version > EHouse::kBlockVersion) {
    BLGetConsole()->PrintLog("%s", refusal);
    return false;
  }
  // The string has to be read even though it is dropped, otherwise whatever follows in the file
  // would be read from the wrong place.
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

// Writes point only when it returns true. Askers other than objects, vehicles and persons get
// false.
bool DlkExtinguishPoint(const EGenericObject& house, const EActor* asker, OstVector_cl& point) {
  constexpr float kReach = 1400.0f;
  if (asker == nullptr) return false;
  const ActorType type = asker->GetType();
  if (type != ACTOR_OBJECT && type != ACTOR_VEHICLE && type != ACTOR_PERSON) return false;
  const EObjectFireServices* fires = EObjectFireServices::Get();
  const OstVector_cl from = asker->GetPosition();
  const EFireObject* nearest[2] = {nullptr, nullptr};  // not burning, burning
  float distances[2] = {0.0f, 0.0f};
  for (int i = 0; i < house.GetFireObjects().GetSize(); ++i) {
    const EFireObject* fire = house.GetFireObjects()[i];
    if (fire == nullptr || fires->IsInsideFire(fire)) continue;
    const OstVector_cl at = fires->GetPosition(fire);
    const float dx = at.x - from.x, dy = at.y - from.y, dz = at.z - from.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    const int burning = fires->IsBurning(fire) ? 1 : 0;
    if (nearest[burning] == nullptr || distance < distances[burning]) {
      nearest[burning] = fire;
      distances[burning] = distance;
    }
  }
  // A burning fire object in reach wins over a nearer one that is not burning: burning at 1300
  // beats not burning at 200. At 1400 or more the burning one is passed over and the other gets
  // its turn.
  for (int burning : {1, 0}) {
    if (nearest[burning] != nullptr && distances[burning] < kReach) {
      point = fires->GetPosition(nearest[burning]);
      return true;
    }
  }
  return false;
}

OstVector_cl EHouse::ComputeApproachPoint(EActor* asker, int targetPointKind,
                                          OstVector_cl* direction) {
  OstVector_cl point;
  if (targetPointKind == TARGET_DLK_EXTINGUISH && DlkExtinguishPoint(*this, asker, point))
    return point;
  return EGenericObject::ComputeApproachPoint(asker, targetPointKind, direction);
}

void EHouse::RegisterHouseCreators() {
  EScene::RegisterActorCreator(ACTOR_HOUSE, []() -> EActor* { return new EHouse(); });
  EScene::RegisterActorCreator(ACTOR_OPEN_HOUSE, []() -> EActor* { return new EOpenHouse(); });
  EScene::RegisterObjectCreator(
      2, [](EPrototype* prototype) -> ESceneObject* { return new EHouse(prototype); });
  EScene::RegisterObjectCreator(
      5, [](EPrototype* prototype) -> ESceneObject* { return new EOpenHouse(prototype); });
}
