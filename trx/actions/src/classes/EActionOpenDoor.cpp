/*
 * Opens one door of a house for an owner standing close enough. Init stores the house by id, and
 * Update looks it up, checks the distance and then the lock, and opens the door, all in a single
 * step.
 */
#include "actions/classes/EActionOpenDoor.h"

#include "actions/base/ActionRegistry.h"
#include "baselib/console/BLConsole.h"
#include "classes/HouseActionSupport.h"
#include "objects/core/EGenericObject.h"
#include "objects/houses/EOpenHouse.h"
#include "world/serializer/ESerializer.h"

namespace {

const ActionClassRegistration<EActionOpenDoor> kOpenDoorRegistration("EActionOpenDoor");

}  // namespace

bool EActionOpenDoor::Init(EGenericObject* owner, EGenericObject* house, int doorId) {
  if (!SetOwner(owner) || house == nullptr) return false;
  // An id rather than a pointer, so a house that disappears while the action waits in the queue is
  // noticed by the lookup in Update.
  m_houseId = house->GetID();
  m_doorId = doorId;
  return true;
}

int EActionOpenDoor::Update() {
  EOpenHouse* house = house_actions::OpenHouseById(m_houseId);
  EGenericObject* owner = GetOwner();
  // Without the house or the owner, the rest of the queue is given up as well.
  if (house == nullptr || owner == nullptr) return kAbandonQueue;
  OstVector_cl door;
  house->GetChildPosition(door, m_doorId);
  const float distance = owner->GetDistanceToPoint(door);
  // A door out of reach or locked is only reported on the console; the action still finishes
  // normally and the queue goes on.
  if (distance > kReach) {
    BLGetConsole()->Print("?door is too far away (%.2f)!", distance);
  } else if (house->IsDoorLocked(m_doorId)) {
    BLGetConsole()->Print("door is locked!");
  } else {
    house->OpenDoor(m_doorId);
  }
  return kFinished;
}

void EActionOpenDoor::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_houseId;
  callback.Parameters[1].iValue = m_doorId;
}

bool EActionOpenDoor::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_houseId);
  serializer.WriteInt(m_doorId);
  return !serializer.Failed();
}

bool EActionOpenDoor::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int32_t houseId = -1;
  int32_t doorId = -1;
  serializer.ReadInt(&houseId);
  serializer.ReadInt(&doorId);
  if (serializer.Failed()) return false;
  m_houseId = houseId;
  m_doorId = doorId;
  return true;
}
