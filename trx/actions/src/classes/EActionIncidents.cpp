/*
 * Runs five actions on people: linking a person to a leader, sending a dog handler to a point,
 * negotiating, pickpocketing and a temporary stun. Init or SetOwner stores the starting values,
 * and Update calls then move the action forward until a finish or abandon code is returned.
 * Targets are held as IDs and looked up anew in Update, so their disappearance is handled there.
 * Timed steps count StepSeconds, and the save records of the stepped actions hold their progress
 * so that a loaded one can carry on; the read order has to match the write order.
 */
#include "actions/classes/EActionIncidents.h"

#include "actions/base/ActionRegistry.h"
#include "actions/base/ActionTypes.h"
#include "baselib/console/BLConsole.h"
#include "classes/CarryActionSupport.h"
#include "objects/core/EObjectSoundServices.h"
#include "objects/persons/RoleInfo.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/OstraBase.h"
#include "world/mapactors/EPath.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

#include <strings.h>

#include <cmath>

using namespace carry_actions;
using vehicle_actions::GameObject;
using vehicle_actions::IsPerson;
using vehicle_actions::StepSeconds;

namespace {

const ActionClassRegistration<EActionLinkPerson> kLinkPerson("EActionLinkPerson");
const ActionClassRegistration<EActionMoveWithDog> kMoveWithDog("EActionMoveWithDog");
const ActionClassRegistration<EActionNegotiate> kNegotiate("EActionNegotiate");
const ActionClassRegistration<EActionPickpocketing> kPickpocketing("EActionPickpocketing");
const ActionClassRegistration<EActionSetStunned> kSetStunned("EActionSetStunned");

constexpr const char* kWomanFleeSound = "mod:Audio/FX/voices/woman/0/flee01.wav";
constexpr const char* kManFleeSound = "mod:Audio/FX/voices/man/0/flee01.wav";

float Distance3D(const OstVector_cl& a, const OstVector_cl& b) {
  const OstVector_cl d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

}  // namespace

// ===== EActionLinkPerson =====

EActionLinkPerson::EActionLinkPerson() {
  SetInterruptible(false);
}

bool EActionLinkPerson::Init(EGenericObject* owner, EGenericObject* person) {
  if (!SetOwner(owner) || person == nullptr) return false;
  m_personId = person->GetID();
  return true;
}

int EActionLinkPerson::Update() {
  EGenericObject* owner = GetOwner();
  EPerson* person = PersonById(m_personId);
  if (owner == nullptr || person == nullptr || person->GetState() != PERSONSTATE_NORMAL ||
      person->GetVehicle() != nullptr)
    return kAbandonQueue;
  const float distance = owner->GetDistanceTo(*person);

  // An owner with a bark animation is treated as a dog, and it must also be a person in the squad
  // role. This branch does not set the link itself: it gives the person a new link action with the
  // dog as the target, so the person, as owner, does the linking further down.
  if (owner->HasAnimation("bark")) {
    EPerson* dog = AsPerson(owner);
    if (dog == nullptr || dog->GetRole() != ROLE_SQUAD) return kAbandonQueue;
    if (distance > kMaxDistance) {
      // Out of reach, the dog's squad role is put in state 3 before the action gives up; a role
      // info of another type is left alone.
      if (auto* squad = dynamic_cast<SquadRoleInfo*>(dog->GetRoleInfo())) squad->SetDogState(3);
      return kAbandonQueue;
    }
    person->PushActionLinkPerson(ACTION_NEWLIST, owner);
    return kFinished;
  }

  if (distance > kMaxDistance) return kAbandonQueue;
  // An already arrested person counts as done: link, animation and position stay as they are.
  if (person->IsArrested()) return kFinished;
  owner->SetLinkedPerson(person->GetID());
  const bool inWater = owner->IsInsideWater();
  if (!owner->HasCommand("CallDog")) {
    owner->SetAnimation(inWater ? "swimidle" : "arrestidle", true, false);
  }
  if (!inWater) person->SetIdleAnimation();
  person->SetArrested(true, owner);
  person->SetRotation(owner->GetObjectRotation());
  OstVector_cl offset;
  person->GetLinkOffset(offset);
  // The offset is in the owner's local axes, so it is turned by the owner's rotation before it is
  // added. With no rotation, an offset of (0, 50, 0) from an owner at (100, 100, 0) gives (100,
  // 150, 0).
  person->SetPosition(owner->GetObjectPosition() + owner->GetObjectRotation() * offset);
  RefreshInfobar(owner, nullptr);
  return kFinished;
}

void EActionLinkPerson::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_personId;
}

bool EActionLinkPerson::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_personId);
  return !serializer.Failed();
}

bool EActionLinkPerson::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  serializer.ReadInt(&m_personId);
  return !serializer.Failed();
}

// ===== EActionMoveWithDog =====

bool EActionMoveWithDog::Init(EGenericObject* owner, float x, float y, float z) {
  if (!SetOwner(owner)) return false;
  m_target = OstVector_cl(x, y, z);
  m_state = 0;
  m_dogPoint = OstVector_cl(0.0f, 0.0f, 0.0f);
  return true;
}

int EActionMoveWithDog::Update() {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return kAbandonQueue;
  EPerson* dog = PersonById(owner->GetLedPersonId());
  if (dog == nullptr || !dog->HasAnimation("bark")) return kAbandonQueue;
  if (m_state == 0) {
    const OstVector_cl& p = owner->GetObjectPosition();
    const float dx = m_target.x - p.x;
    const float dy = m_target.y - p.y;
    // Within 0.01 units of the target in the plane there is no useful direction to turn to, so the
    // move ends before the dog is sent.
    if (std::sqrt(dx * dx + dy * dy) < 0.01f) return kFinished;
    OstMatrix3x3_cl rotation;
    // atan2 gives radians and the matrix call is fed degrees: dx = 0 and dy = 10 give pi/2, which
    // becomes 90.
    Ostra::Math.EulerToMatrix(std::atan2(dy, dx) * 180.0f / 3.14159265358979f, 0.0f, 0.0f,
                              rotation);
    owner->SetRotation(rotation);
    // The dog's point lies 35 units along the negative y axis of the new rotation, so the owner's
    // turn has to be worked out first. It is kept in a field because the next state measures the
    // dog's arrival against it.
    m_dogPoint = owner->GetObjectPosition() + rotation * OstVector_cl(0.0f, -35.0f, 0.0f);
    dog->PushActionMove(ACTION_NEWLIST, m_dogPoint.x, m_dogPoint.y, m_dogPoint.z);
    m_state = 1;
    return kRunning;
  }
  if (m_state == 1) {
    if (dog->IsMoving()) return kRunning;
    // A dog that stopped short of its point leaves the owner where it is: the action finishes
    // without queuing the owner's move.
    if (Distance3D(dog->GetObjectPosition(), m_dogPoint) <= kHeelDistance) {
      owner->PushActionMove(ACTION_APPEND, m_target.x, m_target.y, m_target.z);
    }
  }
  return kFinished;
}

void EActionMoveWithDog::Finish(bool aborted) {
  (void)aborted;
}

void EActionMoveWithDog::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].fValue = m_target.x;
  callback.Parameters[1].fValue = m_target.y;
  callback.Parameters[2].fValue = m_target.z;
}

bool EActionMoveWithDog::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteFloat(m_target.x);
  serializer.WriteFloat(m_target.y);
  serializer.WriteFloat(m_target.z);
  serializer.WriteInt(m_state);
  serializer.WriteVector(m_dogPoint);
  return !serializer.Failed();
}

bool EActionMoveWithDog::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  serializer.ReadFloat(&m_target.x);
  serializer.ReadFloat(&m_target.y);
  serializer.ReadFloat(&m_target.z);
  serializer.ReadInt(&m_state);
  serializer.ReadVector(&m_dogPoint);
  return !serializer.Failed();
}

// ===== EActionNegotiate =====

bool EActionNegotiate::Init(EGenericObject* owner, EGenericObject* target) {
  if (!SetOwner(owner) || target == nullptr) return false;
  m_targetId = target->GetID();
  m_remaining = 0.0f;
  return true;
}

int EActionNegotiate::Update() {
  EGenericObject* owner = GetOwner();
  EGenericObject* target = GameObject(m_targetId);
  if (target == nullptr) return kAbandonQueue;
  // Range is checked once, on the first step; a target that walks off later doesn't end the talk.
  // m_firstStep is in the save record, so a loaded talk neither repeats the check nor restarts its
  // time.
  if (m_firstStep) {
    EPerson* person = AsPerson(owner);
    if (person == nullptr) return kAbandonQueue;
    const float range = target->GetType() == ACTOR_OPEN_HOUSE ? kOpenHouseRange : kRange;
    if (person->GetDistanceTo(*target) > range) return kAbandonQueue;
    m_firstStep = false;
    if (IsPerson(target)) {
      person->RemoveEquipment();
      person->SetAnimation("talkto", true, false);
      m_remaining = kTalkSeconds;
    } else {
      person->SetEquipment(EQUIP_MEGAPHONE);
      person->SetAnimation("talkmegaphone", true, false);
      m_remaining = kMegaphoneSeconds;
    }
  }
  // The first update falls through to here, so its step already counts against the full time: 3
  // seconds with steps of 0.1 last about 30 updates.
  m_remaining -= StepSeconds();
  if (m_remaining > 0.0f) return kRunning;
  SetIdle(owner);
  return kFinished;
}

void EActionNegotiate::Finish(bool aborted) {
  (void)aborted;
  // Sets idle for aborted and normal endings alike, so a talk that is cut short doesn't leave the
  // owner in the talking pose.
  SetIdle(GetOwner());
}

void EActionNegotiate::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_targetId;
}

bool EActionNegotiate::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_targetId);
  serializer.WriteBool(m_firstStep);
  serializer.WriteFloat(m_remaining);
  return !serializer.Failed();
}

bool EActionNegotiate::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  serializer.ReadInt(&m_targetId);
  serializer.ReadBool(&m_firstStep);
  serializer.ReadFloat(&m_remaining);
  return !serializer.Failed();
}

// ===== EActionPickpocketing =====

bool EActionPickpocketing::Init(EGenericObject* owner, EGenericObject* victim,
                                const char* escapePathPrefix, bool armed) {
  if (!SetOwner(owner) || victim == nullptr || !IsPerson(owner) || !IsPerson(victim)) return false;
  SetInterruptible(false);
  m_victimId = victim->GetID();
  m_startPosition = owner->GetObjectPosition();
  m_victimStartPosition = victim->GetObjectPosition();
  m_prefix = escapePathPrefix != nullptr ? escapePathPrefix : "";
  m_armed = armed;
  return true;
}

int EActionPickpocketing::Update() {
  EGenericObject* owner = GetOwner();
  EGenericObject* victim = GameObject(m_victimId);
  if (victim == nullptr) {
    ScriptLog("EActionPickpocketing - no target");
    return kFinished;
  }
  EPerson* thief = AsPerson(owner);
  if (thief == nullptr) return kFinished;
  // The steps run 0, 1, 2, 5: follow the victim, head for its position once close, then call
  // UpdateTheft within kTheftDistance. The path in step 1 leads to where the victim stood at that
  // moment, while step 2 measures against its current position.
  switch (m_state) {
    case 0:
      thief->SetCurrentPathSpeed(4.0f, 0.0f);
      thief->PushActionMoveToTarget(ACTION_INSERT, victim, TARGET_FOLLOW, 0.0f);
      thief->GetRoleInfo()->SetFleeing(true);
      thief->SetWalkAnimation(false);
      m_state = 1;
      return kRunning;
    case 1:
      if (Distance3D(victim->GetObjectPosition(), thief->GetObjectPosition()) < kCloseInDistance) {
        const OstVector_cl& p = victim->GetObjectPosition();
        thief->PushActionFindPath(ACTION_INSERT, p.x, p.y, p.z);
        m_state = 2;
      }
      return kRunning;
    case 2:
      if (Distance3D(victim->GetObjectPosition(), thief->GetObjectPosition()) >= kTheftDistance)
        return kRunning;
      return UpdateTheft(thief, victim);
    case 5:
      return kFinished;
    default:
      return kRunning;
  }
}

int EActionPickpocketing::UpdateTheft(EGenericObject* owner, EGenericObject* victim) {
  EPerson* thief = AsPerson(owner);
  // The role, weapon and behaviour are changed before the path search, so they stay in force even
  // if no path is found and the action ends early.
  thief->SetRole(ROLE_GANGSTER, false);
  if (m_armed) {
    thief->SetEquipment(EQUIP_PISTOL);
    thief->SetBehaviour(BEHAVIOUR_GANGSTER_ATTACKSQUAD);
  } else {
    thief->SetBehaviour(BEHAVIOUR_GANGSTER_CIVILUNARMED);
  }
  EActor* nearest = nullptr;
  float nearestDistance = 0.0f;
  const size_t prefixLength = static_cast<size_t>(m_prefix.Length());
  EScene* scene = EScene::GetInstance();
  const EScene::ActorMap* paths = scene != nullptr ? scene->GetActorMap(ACTOR_PATH) : nullptr;
  if (paths != nullptr) {
    for (auto* node = paths->GetFirst(); node != nullptr; node = paths->GetNext(node)) {
      auto* path = dynamic_cast<EPath*>(node->GetValue());
      // The comparison covers just the prefix length and ignores case, so a prefix of "flee"
      // accepts both "Flee_01" and "FLEE02"; actors that aren't paths are passed over.
      if (path == nullptr ||
          strncasecmp(path->GetName().GetText(), m_prefix.GetText(), prefixLength) != 0)
        continue;
      const float distance = path->GetDistance(thief->GetObjectPosition());
      // The first match is taken whatever its distance; a later one replaces it only when strictly
      // nearer, so a tie keeps the earlier. Distances of 40, 25 and 25 pick the second.
      if (nearest == nullptr || distance < nearestDistance) {
        nearest = path;
        nearestDistance = distance;
      }
    }
  }
  if (nearest == nullptr) {
    BLGetConsole()->PrintLog("?Action Pickpocketing: No nearest path found.");
    return kFinished;
  }
  thief->SetEscapePathName(nearest->GetName().GetText());
  thief->GetRoleInfo()->SetFleeing(false);
  thief->SetFleeing(true);
  if (EPerson* person = AsPerson(victim)) {
    if (person->GetState() == PERSONSTATE_NORMAL) {
      person->SetAnimation("demonstrate", true, false);
      person->PushActionWait(ACTION_INSERT, kDemonstrateSeconds);
    }
    const auto* prototype = dynamic_cast<const EPersonPrototype*>(person->GetPrototype());
    // Gender 1 picks the woman's sound and 0 the man's; a missing prototype becomes -1 and plays
    // nothing.
    const int voiceName = prototype != nullptr ? prototype->gender : -1;
    const char* sound = voiceName == 1 ? kWomanFleeSound : voiceName == 0 ? kManFleeSound : nullptr;
    if (sound != nullptr) {
      EObjectSoundServices::Get()->PlaySample3D(sound, person->GetObjectPosition(), false);
    }
  }
  m_state = 5;
  return kFinished;
}

bool EActionPickpocketing::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_state);
  serializer.WriteInt(m_victimId);
  serializer.WriteVector(m_startPosition);
  serializer.WriteVector(m_victimStartPosition);
  return !serializer.Failed();
}

bool EActionPickpocketing::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  serializer.ReadInt(&m_state);
  serializer.ReadInt(&m_victimId);
  serializer.ReadVector(&m_startPosition);
  serializer.ReadVector(&m_victimStartPosition);
  // Not in the record: the free play's prefix and an unarmed thief.
  m_prefix = kDefaultEscapePathPrefix;
  m_armed = false;
  return !serializer.Failed();
}

// ===== EActionSetStunned =====

bool EActionSetStunned::SetOwner(EGenericObject* owner) {
  // Resets the whole stun as well as setting the owner, so calling it again restarts the action.
  // The animation playing now is remembered for the end, with idle as the fallback when there is
  // none or its name is empty.
  EAction::SetOwner(owner);
  m_resumeAnimation = "idle";
  if (owner != nullptr) {
    if (EAnimationInfo* current = owner->GetCurrentAnimation()) {
      EAnimationInfo* resolved = current->Resolve();
      if (resolved != nullptr && resolved->name.Length() > 0) m_resumeAnimation = resolved->name;
    }
  }
  // A random value of 16384 becomes a delay of 0.5 seconds, so people stunned at the same moment
  // need not start the animation together.
  m_delay = static_cast<float>(Ostra::Game.GetRand()) / 32768.0f;
  m_timer = 0.0f;
  m_state = 0;
  return true;
}

int EActionSetStunned::Update() {
  EPerson* person = AsPerson(GetOwner());
  if (person == nullptr) return kAbandonQueue;
  m_timer += StepSeconds();
  switch (m_state) {
    case 0:
      // The end time passed here is absolute game time and includes the delay. At game time 100
      // with a delay of 0.5 it is 100.5 plus kStunEndSeconds; step 3 clears the stun itself.
      person->SetStunned(true,
                         EObjectGameServices::Get()->GetGameTime() + m_delay + kStunEndSeconds);
      m_timer = 0.0f;
      m_state = 1;
      return kRunning;
    case 1:
      if (m_timer < m_delay) return kRunning;
      person->SetAnimation("getblended", true, false);
      m_timer = 0.0f;
      m_state = 2;
      return kRunning;
    case 2:
      // Step 3 runs on the next update, not in this one. The timer was reset when the animation
      // began, so kStunnedSeconds counts from there and not from the start of the stun.
      if (m_timer >= kStunnedSeconds) m_state = 3;
      return kRunning;
    case 3:
      person->SetStunned(false, 0.0f);
      person->SetAnimation(m_resumeAnimation, true, false);
      return kFinished;
    default:
      return kRunning;
  }
}

bool EActionSetStunned::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteBLString(m_resumeAnimation);
  serializer.WriteFloat(m_delay);
  serializer.WriteFloat(m_timer);
  serializer.WriteInt(m_state);
  return !serializer.Failed();
}

bool EActionSetStunned::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  BLString animation;
  serializer.ReadBLString(&animation);
  serializer.ReadFloat(&m_delay);
  serializer.ReadFloat(&m_timer);
  serializer.ReadInt(&m_state);
  // The name is held in a local until all reads have succeeded, so a failed read keeps the old
  // resume animation; the numbers are read straight into their fields.
  if (serializer.Failed()) return false;
  m_resumeAnimation = animation;
  return true;
}
