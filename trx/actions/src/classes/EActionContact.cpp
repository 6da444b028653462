/*
 * Lets an owner question a person, let go of a person being led, or put down a towed object.
 * Asking and putting down need several updates, as they start an animation and then wait for it,
 * while unlinking is done in one. Targets are kept as ids and looked up again on each Update, so
 * one that has gone ends the action early. The fields that tell the first update from the waiting
 * ones are serialized, so a loaded game does not repeat the first step.
 */
#include "actions/classes/EActionContact.h"

#include "actions/base/ActionRegistry.h"
#include "actions/classes/EPersonActionServices.h"
#include "actions/classes/EVehicleActionServices.h"
#include "baselib/console/BLConsole.h"
#include "baselib/xml/StringTableManager.h"
#include "classes/PersonActionSupport.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "objects/persons/RoleInfo.h"
#include "ostra71/math/OstMath.h"
#include "world/serializer/ESerializer.h"

namespace {

const ActionClassRegistration<EActionAskPerson> kAskPersonRegistration("EActionAskPerson");
const ActionClassRegistration<EActionUnlinkPerson> kUnlinkPersonRegistration("EActionUnlinkPerson");
const ActionClassRegistration<EActionStopPulling> kStopPullingRegistration("EActionStopPulling");

constexpr float kAnswerWaitSec = 5.0f;
// The released person's free-place searches: radius 100, 200, 300.
constexpr int kReleaseSearches = 3;
constexpr float kReleaseSearchStep = 100.0f;
constexpr float kReleaseMargin = 0.5f;

}  // namespace

// --- EActionAskPerson ---

EActionAskPerson::~EActionAskPerson() = default;

bool EActionAskPerson::Init(EGenericObject* owner, EActor* target) {
  if (!SetOwner(owner) || target == nullptr) return false;
  m_targetId = target->GetID();
  m_waitCounter = 0;
  return true;
}

int EActionAskPerson::Update() {
  EPerson* target = ScenePerson(m_targetId);
  EGenericObject* owner = GetOwner();
  if (target == nullptr || owner == nullptr) return kAbandonQueue;

  if (!m_asking) {
    // Ends with the animation, or after kWaitSteps if that takes too long. The counter starts at
    // 1, so with a limit of 3 it goes to 2, then 3, and the third waiting update finishes.
    if (!owner->IsAnimationFinished() && m_waitCounter < kWaitSteps) {
      ++m_waitCounter;
      return kRunning;
    }
    SetIdleAnimationOf(owner);
    return kFinished;
  }

  // Checked only at the moment of asking; a target that walks off during the talk no longer
  // matters.
  if (!target->CanBeAsked() || owner->GetDistanceTo(*target) > kAskReach) return kAbandonQueue;
  // Gangsters give no answer. Their role decides how to react, and the asker's queue is abandoned.
  if (target->GetRole() == ROLE_GANGSTER) {
    if (RoleInfo* role = target->GetRoleInfo()) role->OnAsked(AsPerson(owner));
    return kAbandonQueue;
  }
  // The new list replaces what the target was doing, so it turns to the asker and stands still for
  // 5 seconds while the answer is shown.
  target->PushActionTurnTo(ACTION_NEWLIST, owner);
  target->PushActionWait(ACTION_APPEND, kAnswerWaitSec);
  // The message is a key into the string table, not the text to display.
  const BLWString& answer = target->GetRandomMessage();
  EPersonActionServices::Get()->AddTickerMessage(
      StringTableManager::GetInstance().GetString(answer.GetText()));
  if (EPerson* asker = AsPerson(owner)) {
    // Equipment is a set of bits, hence the mask. The megaphone is put away before the talking
    // animation starts.
    if ((static_cast<uint32_t>(asker->GetEquipment()) & EQUIP_MEGAPHONE) != 0) {
      asker->RemoveEquipment();
    }
  }
  owner->SetAnimation(BLString("talkto"), true, false);
  m_waitCounter = 1;
  m_asking = false;
  return kRunning;
}

void EActionAskPerson::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_targetId;
}

bool EActionAskPerson::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_targetId);
  serializer.WriteBool(m_asking);
  serializer.WriteInt(m_waitCounter);
  return !serializer.Failed();
}

bool EActionAskPerson::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  serializer.ReadInt(&m_targetId);
  serializer.ReadBool(&m_asking);
  serializer.ReadInt(&m_waitCounter);
  return !serializer.Failed();
}

// --- EActionUnlinkPerson ---

EActionUnlinkPerson::~EActionUnlinkPerson() = default;

bool EActionUnlinkPerson::SetOwner(EGenericObject* owner) {
  return EAction::SetOwner(owner);
}

int EActionUnlinkPerson::Update() {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return kFinished;
  // The id must be read before the next line clears the link, or the led person could no longer be
  // found.
  EPerson* led = ScenePerson(owner->GetLedPersonId());
  owner->SetLinkedPerson(-1);

  if (led != nullptr) {
    led->SetArrested(false, nullptr);
    const OstVector_cl from = owner->GetPosition();
    // The person is moved on along the line from owner to person, at the owner's height. With the
    // owner at (0,0,0), the person at (3,4,0) and a release distance of 10, the direction is
    // (0.6,0.8) and the place (9,12,0).
    OstVector_cl away = led->GetPosition() - from;
    away.Normalize();
    const OstVector_cl at = led->GetPosition();
    OstVector_cl place(at.x + kReleaseDistance * away.x, at.y + kReleaseDistance * away.y, from.z);
    // A successful search moves the point to the free place it found.
    for (int i = 1; i <= kReleaseSearches; ++i) {
      if (EObjectRouteServices::Get()->FindFreePosition(led, place, i * kReleaseSearchStep,
                                                        kReleaseMargin, 0)) {
        break;
      }
      BLGetConsole()->PrintLog("EActionUnlinkPerson::Update - FindFreePosition failed %d", i);
    }
    // The person goes there whether a free place was found or not.
    led->SetPosition(place);
  }

  if (owner->HasCommand("SendDog")) {
    owner->SetAnimation(BLString("senddog"), true, false);
    // Only a led member of the squad is sent ahead, in the direction the owner faces. This comes
    // after SetPosition, so the run starts from the release place.
    if (led != nullptr && led->GetRole() == ROLE_SQUAD) SendDogAhead(*led, owner->GetRotation());
  } else {
    SetIdleAnimationOf(owner);
  }

  EPersonActionServices* services = EPersonActionServices::Get();
  if (services->IsInfobarSelected(owner)) services->UpdateInfobarSelection();
  return kFinished;
}

void EActionUnlinkPerson::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
}

// Update finishes in one call, so there is no progress of its own to save.
bool EActionUnlinkPerson::SerializeTo(ESerializer& serializer) {
  return EAction::SerializeTo(serializer);
}

bool EActionUnlinkPerson::SerializeFrom(ESerializer& serializer) {
  return EAction::SerializeFrom(serializer);
}

// --- EActionStopPulling ---

EActionStopPulling::~EActionStopPulling() = default;

bool EActionStopPulling::SetOwner(EGenericObject* owner) {
  EAction::SetOwner(owner);
  m_firstStep = true;
  // The id is kept here because the first update clears the owner's towed object, while the last
  // one still needs to find it.
  m_pulledId = owner != nullptr ? owner->GetTowedObjectId() : -1;
  return true;
}

int EActionStopPulling::Update() {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return kFinished;
  // The first update undoes the link on both sides, turns the owner away from the object and
  // starts the putting-down animation. Later updates wait for that to end, then turn the owner
  // back.
  if (m_firstStep) {
    EGenericObject* object = SceneGameObject(owner->GetTowedObjectId());
    if (object != nullptr) object->SetCarrier(nullptr, false);
    owner->SetTowedObject(-1);
    // An object that is gone leaves nothing to put down or turn from.
    if (object == nullptr) return kFinished;
    const OstVector_cl objectAt = object->GetPosition();
    OstVector_cl ownerAt = owner->GetPosition();
    // Levelling the heights keeps the look direction horizontal, so the owner does not tilt when
    // the object lies higher or lower.
    ownerAt.z = objectAt.z;
    OstMatrix3x3_cl away;
    Ostra::Math.MatrixLookAt(objectAt, ownerAt, away);
    SetRotationAndEntity(*owner, away);
    owner->SetAnimation(BLString("putheavyobj"), false, true);
    m_firstStep = false;
    return kRunning;
  }
  if (owner->GetTowedObjectId() != -1 || !owner->IsAnimationFinished()) return kRunning;
  EGenericObject* object = SceneGameObject(m_pulledId);
  if (object == nullptr) return kFinished;
  const OstVector_cl objectAt = object->GetPosition();
  OstVector_cl ownerAt = owner->GetPosition();
  ownerAt.z = objectAt.z;
  OstMatrix3x3_cl facing;
  // The arguments are swapped compared with the first step, so the owner now faces the object.
  Ostra::Math.MatrixLookAt(ownerAt, objectAt, facing);
  SetRotationAndEntity(*owner, facing);
  ScriptLogLine("STOPPULL: Set Animnation idle");
  owner->SetAnimation(BLString("idle"), false, true);
  return kFinished;
}

void EActionStopPulling::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_pulledId;
}

bool EActionStopPulling::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteBool(m_firstStep);
  serializer.WriteInt(m_pulledId);
  return !serializer.Failed();
}

bool EActionStopPulling::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  serializer.ReadBool(&m_firstStep);
  serializer.ReadInt(&m_pulledId);
  return !serializer.Failed();
}
