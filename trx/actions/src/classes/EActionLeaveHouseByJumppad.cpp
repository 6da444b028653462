/*
 * Brings a person out of a house by way of a jump pad: to the entrance, out, and onto the pad.
 * Update goes through the states in order and hands each leg to an inserted action. The pad is
 * shared between people, so its action queue serves as the lock: an entry in it marks the pad as
 * taken, and clearing the queue frees it. If leaving the house does not work out, the pad is freed
 * and the action goes back to its start after a wait.
 */
#include "actions/classes/EActionLeaveHouseByJumppad.h"

#include "actions/base/ActionRegistry.h"
#include "classes/HouseActionSupport.h"
#include "classes/PersonActionSupport.h"
#include "objects/core/EActionQueue.h"
#include "objects/houses/EOpenHouse.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/serializer/ESerializer.h"

#include <strings.h>

using house_actions::OpenHouseById;
using house_actions::ScriptLogf;

namespace {

const ActionClassRegistration<EActionLeaveHouseByJumppad> kLeaveHouseByJumppadRegistration(
    "EActionLeaveHouseByJumppad");

// Indexed by m_state, so the order must follow the state values from kStart to kFinish; the range
// check in Update keeps the index inside.
const char* const kStateNames[] = {"TEST: ALHBJ_START", "TEST: ALHBJ_MOVINGTODOOR",
                                   "TEST: ALHBJ_LEAVINGHOUSE", "TEST: ALHBJ_JUMPING",
                                   "TEST: ALHBJ_FINISH"};

const char* NameOf(const EGenericObject* object) {
  return object != nullptr ? object->GetName().GetText() : "";
}

}  // namespace

EActionLeaveHouseByJumppad::~EActionLeaveHouseByJumppad() {
  ScriptLogLine("~EActionLeaveHouseByJumppad()");
}

EPerson* EActionLeaveHouseByJumppad::PersonOwner() const {
  EGenericObject* owner = GetOwner();
  return owner != nullptr && owner->GetType() == ACTOR_PERSON ? dynamic_cast<EPerson*>(owner)
                                                              : nullptr;
}

bool EActionLeaveHouseByJumppad::Init(EGenericObject* owner, EGenericObject* house,
                                      EGenericObject* jumpPad) {
  ScriptLogf("leavebyjp init: %s", NameOf(owner));
  if (!SetOwner(owner)) return false;
  if (house == nullptr || jumpPad == nullptr || PersonOwner() == nullptr ||
      house->GetType() != ACTOR_OPEN_HOUSE)
    return false;
  ScriptLogf("leavebyjp init 2: %s", NameOf(owner));
  if (!CanLeaveHouse()) return false;
  // Raised only after every check that can refuse, because Finish lowers it again.
  PersonOwner()->RaiseEnergyJumpCounter();
  ScriptLogf("leavebyjp init 3: %s", NameOf(owner));
  SetInterruptible(false);
  m_houseId = house->GetID();
  m_jumpPadId = jumpPad->GetID();
  return true;
}

bool EActionLeaveHouseByJumppad::CanLeaveHouse() const {
  return house_actions::IsFreeCivilian(GetOwner());
}

// No animation, "blownup" and "none" count as at rest, in upper or lower case. Another name, such
// as the "fall" that EActionJumpOnPad sets, makes the pad busy, and the start then gives up.
bool EActionLeaveHouseByJumppad::IsPadBusyAnimating(const EGenericObject& jumpPad) {
  EAnimationInfo* animation = jumpPad.GetCurrentAnimation();
  if (animation == nullptr) return false;
  const char* name = animation->Resolve()->name.GetText();
  return strcasecmp(name, "blownup") != 0 && strcasecmp(name, "none") != 0;
}

int EActionLeaveHouseByJumppad::Update() {
  EGenericObject* pad = SceneGameObject(m_jumpPadId);
  if (pad == nullptr) {
    ScriptLogLine("EActionLeaveHouseByJumppad::Update() missing jumppad");
    return kAbandonQueue;
  }
  EOpenHouse* house = OpenHouseById(m_houseId);
  if (house == nullptr) {
    ScriptLogLine("EActionLeaveHouseByJumppad::Update() missing house");
    return kAbandonQueue;
  }
  EGenericObject* owner = GetOwner();
  ScriptLogf("leavebyjp: %s state %d", NameOf(owner), m_state);
  if (!CanLeaveHouse()) {
    // In kStart the queue may hold another person's entry, so it is cleared only after this action
    // has added its own.
    if (m_state != kStart) pad->ClearActions();
    ScriptLogLine("CanLeaveHouse: Can't leave house");
    return kAbandonQueue;
  }
  // The start logs its name once the pad is free.
  if (m_state > kStart && m_state <= kFinish) ScriptLogLine(kStateNames[m_state]);
  switch (m_state) {
    case kStart: {
      if (!pad->GetActionQueue().IsEmpty()) return kRunning;
      ScriptLogLine(kStateNames[kStart]);
      if (IsPadBusyAnimating(*pad)) {
        ScriptLogLine("EActionLeaveHouseByJumppad::Update() jumpad in invalid state");
        return kAbandonQueue;
      }
      // Takes the pad: the next person finds the queue not empty and waits in kStart.
      pad->PushActionNOP(ACTION_APPEND);
      const OstVector_cl inside = house->GetEntrancePosition(false);
      ScriptLogf("entrancePos %d %d %d", static_cast<int>(inside.x), static_cast<int>(inside.y),
                 static_cast<int>(inside.z));
      owner->PushActionMoveToPosition(ACTION_INSERT, inside, false);
      m_state = kMovingToDoor;
      return kRunning;
    }
    case kMovingToDoor:
      // The leave action is pushed only when the person is near enough, as && stops at the first
      // failed test. If either part fails, the pad is freed during the wait so that others can
      // take it, and the door is tried anew from kStart.
      if (owner->GetDistanceToPoint(house->GetEntrancePosition(false)) <= kDoorReach &&
          owner->PushActionLeaveHouse(ACTION_INSERT, house) != nullptr) {
        m_state = kLeavingHouse;
      } else {
        pad->ClearActions();
        owner->PushActionWait(ACTION_INSERT, kRetryWaitSec);
        m_state = kStart;
      }
      return kRunning;
    case kLeavingHouse:
      owner->PushActionJumpOnPad(ACTION_INSERT, pad);
      m_state = kJumping;
      return kRunning;
    case kJumping:
      m_state = kFinish;
      return kRunning;
    case kFinish:
      pad->ClearActions();
      return kFinished;
    default:
      return kRunning;
  }
}

// After a normal end only the counter is left to lower, as kFinish has freed the pad already. An
// abort past kStart frees it here.
void EActionLeaveHouseByJumppad::Finish(bool aborted) {
  if (EPerson* person = PersonOwner()) person->LowerEnergyJumpCounter();
  if (!aborted) return;
  ScriptLogLine("abort EActionLeaveHouseByJumppad");
  if (m_state == kStart) return;
  if (EGenericObject* pad = SceneGameObject(m_jumpPadId)) {
    ScriptLogLine("jumppad->ClearActions");
    pad->ClearActions();
  }
}

bool EActionLeaveHouseByJumppad::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_houseId);
  serializer.WriteInt(m_jumpPadId);
  return !serializer.Failed();
}

bool EActionLeaveHouseByJumppad::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int32_t houseId = -1;
  int32_t padId = -1;
  serializer.ReadInt(&houseId);
  serializer.ReadInt(&padId);
  if (serializer.Failed()) return false;
  m_houseId = houseId;
  m_jumpPadId = padId;
  // The state is not saved: a loaded action takes the pad and walks to the door anew.
  m_state = kStart;
  return true;
}
