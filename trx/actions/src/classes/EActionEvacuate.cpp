/*
 * Empties an open house of its free civilians at the request of a vehicle. Init checks the pair
 * and keeps just the house's ID, so Update looks the building up again and copes with one that has
 * since gone. Update does all its work in a single step: it announces the evacuation, then sends
 * each suitable person to a random spot outside the door. The walking itself is left to the move
 * actions pushed on those persons.
 */
#include "actions/classes/EActionEvacuate.h"

#include "actions/base/ActionRegistry.h"
#include "actions/classes/EPersonActionServices.h"
#include "baselib/console/BLConsole.h"
#include "baselib/math/BLRand.h"
#include "classes/FindPathSupport.h"
#include "classes/HouseActionSupport.h"
#include "objects/core/EObjectSoundServices.h"
#include "objects/core/ObjectEnums.h"
#include "objects/houses/EOpenHouse.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "ostra71/math/OstMath.h"
#include "world/geometry/GroundHeight.h"
#include "world/serializer/ESerializer.h"

using house_actions::OpenHouseById;

namespace {

const ActionClassRegistration<EActionEvacuate> kEvacuateRegistration("EActionEvacuate");

constexpr const char* kEvacuateText = "ID_EVACUATE";
constexpr const char* kEvacuateSample = "mod:Audio/FX/Voices/Hints/id_evacuate.wav";

EActionEvacuate::RandFunction g_rand = &BLRand;

}  // namespace

void EActionEvacuate::SetRandFunction(RandFunction rand) {
  // Null brings BLRand back, so Update can call g_rand without a check. The pointer is shared by
  // all evacuations.
  g_rand = rand != nullptr ? rand : &BLRand;
}

bool EActionEvacuate::Init(EGenericObject* owner, EGenericObject* house) {
  if (!SetOwner(owner)) return false;
  if (house == nullptr) {
    // No house is a valid request: -1 marks it, and Update then finishes at once without an
    // announcement.
    m_houseId = -1;
    return true;
  }
  if (owner == nullptr || owner->GetType() != ACTOR_VEHICLE) return false;
  if (house->GetType() != ACTOR_OPEN_HOUSE) return false;
  m_houseId = house->GetID();
  return true;
}

int EActionEvacuate::Update() {
  if (m_houseId == -1) return kFinished;
  EOpenHouse* house = OpenHouseById(m_houseId);
  if (house == nullptr) return kAbandonQueue;
  if (!house->HasGroundEntrance()) return kFinished;

  EPersonActionServices* services = EPersonActionServices::Get();
  if (services->HasMessageTicker()) services->AddLocalizedTickerMessage(kEvacuateText);
  EObjectSoundServices::Get()->PlaySample(kEvacuateSample, false);

  const OstVector_cl door = house->GetEntrancePosition(true);
  // Points from the house's position out through the door, so the random turn below spreads people
  // on the outer side.
  const OstVector_cl away = find_path::Normalised(door - house->GetPosition());
  // The list changes when a person leaves the building on the way.
  const std::vector<EGenericObject*> inside = house->GetNonSquadPersonsInside();
  for (EGenericObject* person : inside) {
    if (!house_actions::IsFreeCivilian(person) || (person->GetObjectFlags() & OF_BLOCKED) != 0) {
      BLGetConsole()->PrintLog("Evacuate: Person not civilian");
      continue;
    }
    if (static_cast<EPerson*>(person)->GetBehaviour() == BEHAVIOUR_CIVILIAN_HOSTAGE) continue;
    // Whole degrees from -90 to 89 for a non-negative draw: 135 gives 45. The distance below runs
    // from 200 to 399, so a draw of 250 gives 250.
    const float angle = static_cast<float>(g_rand() % 180 - 90);
    OstMatrix3x3_cl turn;
    Ostra::Math.EulerToMatrix(angle, 0.0f, 0.0f, turn);
    const OstVector_cl direction = turn * away;
    const float distance = 200.0f + static_cast<float>(g_rand() % 200);
    OstVector_cl target = door + direction * distance;
    target.z = ::GetGroundHeight(target.x, target.y);
    person->PushActionMoveToPosition(ACTION_NEWLIST, target, false);
    // Tested after each person sent out, so a house where nobody qualified is not closed here.
    if (!house->HasSquadInside()) house->Close();
  }
  return kFinished;
}

void EActionEvacuate::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_houseId;
}

bool EActionEvacuate::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_houseId);
  return !serializer.Failed();
}

bool EActionEvacuate::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  // Read into a local first, so a failed read leaves m_houseId as it was.
  int32_t houseId = -1;
  serializer.ReadInt(&houseId);
  if (serializer.Failed()) return false;
  m_houseId = houseId;
  return true;
}
