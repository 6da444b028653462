/*
 * Records that a person has entered or left a building, provided it stands near enough to a given
 * point. Init stores the building's id if there is one, and Update does the whole job in one step:
 * it checks the distance, sets the building on the owner and on the persons it leads and carries,
 * then attaches a towed object to the building or detaches it. After an entry, the building is
 * opened or closed depending on whether a squad is inside. The building is held as an id and
 * looked up in the scene during Update, so a loaded action needs no pointer restored.
 */
#include "actions/classes/EActionUpdateEnteredHouse.h"

#include "actions/base/ActionRegistry.h"
#include "baselib/console/BLConsole.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectHouseServices.h"
#include "objects/persons/EPerson.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

namespace {

const ActionClassRegistration<EActionUpdateEnteredHouse> kUpdateEnteredHouseRegistration(
    "EActionUpdateEnteredHouse");

EGenericObject* GameObjectOf(ESceneObject* object) {
  return static_cast<EGenericObject*>(object);
}

// The person of that id when it is not -1 and the scene holds it.
EPerson* PersonOf(const EScene& scene, int id) {
  if (id == -1) return nullptr;
  return static_cast<EPerson*>(GameObjectOf(scene.GetPerson(id)));
}

}  // namespace

EActionUpdateEnteredHouse::EActionUpdateEnteredHouse() {
  // A new command must not replace it before the building is recorded.
  SetInterruptible(false);
}

EActionUpdateEnteredHouse::~EActionUpdateEnteredHouse() = default;

bool EActionUpdateEnteredHouse::Init(EGenericObject* owner, const OstVector_cl& position,
                                     EGenericObject* house) {
  if (!SetOwner(owner)) return false;
  if (owner == nullptr || owner->GetType() != ACTOR_PERSON) return false;
  if (house != nullptr) m_houseId = house->GetID();
  m_position = position;
  return true;
}

int EActionUpdateEnteredHouse::Update() {
  EGenericObject* owner = GetOwner();
  EScene* scene = EScene::GetInstance();
  if (owner == nullptr || scene == nullptr) return kFinished;
  // Ids below 1 stand for no building, which the rest of the method treats as leaving: with -1 or
  // 0 the persons get a null entered house.
  EGenericObject* house = m_houseId >= 1 ? GameObjectOf(scene->GetOpenHouse(m_houseId)) : nullptr;

  // Tested before anything is written, so an owner that is too far away leaves persons, towed
  // object and building as they were.
  if (owner->GetDistanceToPoint(m_position) > kMaxDistance) {
    BLGetConsole()->PrintLog(
        "?ActionUpdateEnteredHouse: Owner is to far away from desired position.");
    return kAbandonQueue;
  }

  // The owner, the person it leads and the person it carries.
  static_cast<EPerson*>(owner)->SetEnteredHouse(house);
  if (EPerson* led = PersonOf(*scene, owner->GetLedPersonId())) led->SetEnteredHouse(house);
  if (EPerson* carried = PersonOf(*scene, owner->GetCarriedPersonId())) {
    carried->SetEnteredHouse(house);
  }

  // A pulled object becomes part of the building or leaves it.
  const int towedId = owner->GetTowedObjectId();
  EGenericObject* towed = towedId != -1 ? GameObjectOf(scene->GetGameObject(towedId)) : nullptr;
  if (towed != nullptr) {
    if (house == nullptr) {
      // The old parent has to be looked up before its id is overwritten with -1, or the building
      // would keep the object in its attached list.
      if (EGenericObject* left = GameObjectOf(scene->GetOpenHouse(towed->GetParentHouseId()))) {
        left->RemoveAttachedObject(towed->GetID());
      }
      towed->SetParentHouseId(-1);
      // Leaving with an object in tow does not close the building.
      return kFinished;
    }
    towed->SetParentHouseId(house->GetID());
    house->AddAttachedObject(towed->GetID());
  }
  if (house == nullptr) return kFinished;

  EObjectHouseServices* houses = EObjectHouseServices::Get();
  // Both answers are taken after the owner has been recorded as inside. Closed with a squad is
  // opened, open without one is closed, and the other two combinations need no change.
  const bool open = houses->IsOpen(*house);
  const bool squadInside = houses->HasSquadInside(*house);
  if (!open && squadInside) {
    houses->Open(*house);
  } else if (open && !squadInside) {
    houses->Close(*house);
  }
  return kFinished;
}

void EActionUpdateEnteredHouse::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_houseId;
  callback.Parameters[1].fValue = m_position.x;
  callback.Parameters[2].fValue = m_position.y;
}

bool EActionUpdateEnteredHouse::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_houseId);
  serializer.WriteVector(m_position);
  return !serializer.Failed();
}

bool EActionUpdateEnteredHouse::SerializeFrom(ESerializer& serializer) {
  // The order of reads must match SerializeTo: base record, id, position.
  if (!EAction::SerializeFrom(serializer)) return false;
  int32_t houseId = 0;
  OstVector_cl position = m_position;
  serializer.ReadInt(&houseId);
  serializer.ReadVector(&position);
  // A record that ends early changes nothing.
  if (serializer.Failed()) return false;
  m_houseId = houseId;
  m_position = position;
  return true;
}
