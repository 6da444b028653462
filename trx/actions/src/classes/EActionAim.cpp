/*
 * Implements arresting a person and the stages of aiming a rifle. Each action is a small state
 * machine that the action queue steps through Update, and its state is saved so that a loaded game
 * resumes in the same stage. Targets are kept as ids and looked up again at each step, since they
 * may disappear in between. The arrest delegates walking, fighting and linking to actions inserted
 * ahead of it. An aim that loses a valid shot appends the action that ends the aiming pose.
 */
#include "actions/classes/EActionAim.h"

#include "actions/base/ActionPush.h"
#include "actions/base/ActionRegistry.h"
#include "actions/classes/EActionFight.h"
#include "actions/classes/EActionFindPath.h"
#include "actions/classes/EPersonActionServices.h"
#include "baselib/console/BLConsole.h"
#include "classes/PersonActionSupport.h"
#include "classes/PoliceMedicSupport.h"
#include "classes/VehicleActionSupport.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/core/ObjectEnums.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "world/serializer/ESerializer.h"
#include "world/view/ECrossMarker.h"

#include <cmath>

using vehicle_actions::GameObject;
using vehicle_actions::IsPerson;
using vehicle_actions::IsVehicle;

namespace {

// Saved queues store class names and recreate the actions from them, so changing one of these
// strings would make existing saves fail to load.
const ActionClassRegistration<EActionArrestPerson> kArrestRegistration("EActionArrestPerson");
const ActionClassRegistration<EActionPrepareAim> kPrepareAimRegistration("EActionPrepareAim");
const ActionClassRegistration<EActionAim> kAimRegistration("EActionAim");
const ActionClassRegistration<EActionAimEnd> kAimEndRegistration("EActionAimEnd");

// The route-following approach of an arrest: follow the target, stop
// within 10, wait beyond 100.
constexpr float kFollowStopDistance = 10.0f;
constexpr float kFollowWaitDistance = 100.0f;
// Shorter offsets than these do not turn the owner.
constexpr float kArrestMinTurn = 0.1f;
constexpr float kAimMinTurn = 0.01f;

// A person standing normally (not injured, dead or seated in a vehicle).
bool IsStandingPerson(const EGenericObject* object) {
  // The cast gives null for a null object as well, so callers need no test of their own. The state
  // test relies on the enum order: PERSONSTATE_INJURED and everything above it count as not
  // standing.
  const EPerson* person = dynamic_cast<const EPerson*>(object);
  return person != nullptr && person->GetPersonState() < PERSONSTATE_INJURED &&
         person->GetVehicle() == nullptr;
}

}  // namespace

// --- EActionArrestPerson ---

EActionArrestPerson::~EActionArrestPerson() = default;

// Fails for a refused owner or a null target; the action should not be queued then.
bool EActionArrestPerson::Init(EGenericObject* owner, EActor* target, bool fight) {
  if (!SetOwner(owner) || target == nullptr) return false;
  m_targetId = target->GetID();
  m_fight = fight;
  m_state = kApproach;
  return true;
}

// Goes from kApproach to kCloseIn, kLink and kDone, one state per step, and falls back to
// kApproach when the target has moved away. Abandoning empties the owner's whole queue, not just
// this action.
int EActionArrestPerson::Update() {
  EGenericObject* owner = GetOwner();
  EGenericObject* target = GameObject(m_targetId);
  if (target == nullptr) {
    BLGetConsole()->PrintLog("?target to arrest not found.");
    return kAbandonQueue;
  }
  // Tested at every step, so a target that is injured or enters a vehicle midway ends the arrest.
  // It also makes the static_cast below valid.
  if (owner == nullptr || !IsStandingPerson(target)) return kAbandonQueue;
  EPerson* person = static_cast<EPerson*>(target);
  switch (m_state) {
    case kApproach:
      if (owner->GetDistanceTo(*target) > kCloseDistance) {
        // The path action goes in front, so this action is not stepped again until the walk is
        // over, and then continues in kCloseIn.
        PushActionInit<EActionFindPath>(owner, ACTION_INSERT, target, int{TARGET_FOLLOW}, 0.0f,
                                        kFollowStopDistance, kFollowWaitDistance);
      }
      m_state = kCloseIn;
      return kRunning;
    case kCloseIn: {
      const OstBoundingBox_cl& box = owner->GetBounds();
      const float heightDifference = std::fabs(target->GetPosition().z - owner->GetPosition().z);
      // The height test rejects a target that is near but on another level. An owner 1.8 tall
      // accepts a difference below 3.6.
      const bool close = owner->GetDistanceTo(*target) < kCloseDistance &&
                         2.0f * (box.maxZ - box.minZ) > heightDifference;
      if (!close) {
        m_state = kApproach;
        return kRunning;
      }
      const OstVector_cl d = target->GetPosition() - owner->GetPosition();
      // A failed turn is only logged, and the arrest goes on with the old rotation.
      if (d.GetLength() > kArrestMinTurn && !TurnTowardsPoint(*owner, target->GetPosition())) {
        BLGetConsole()->PrintLog("?TurnTo collision and no free position for new rotation found!");
      }
      // Someone else may have made the arrest while the owner was walking.
      if (person->IsArrested()) return kAbandonQueue;
      const bool fistFighter = person->GetRole() == ROLE_GANGSTER &&
                               person->GetBehaviour() == BEHAVIOUR_GANGSTER_FISTFIGHT;
      // Another person who is currently in a fist fight animation is not arrested; only a fist
      // fighting gangster may be.
      if (!fistFighter && (CurrentAnimationIs(*person, "fistfight02") ||
                           CurrentAnimationIs(*person, "fistfightend02"))) {
        return kAbandonQueue;
      }
      // Inserted ahead, so the fight is over before kLink runs.
      if (m_fight) PushActionInit<EActionFistFight>(owner, ACTION_INSERT, person);
      m_state = kLink;
      return kRunning;
    }
    case kLink:
      // The arrest state is tested again because other actions may have run since kCloseIn.
      if (!person->IsArrested()) owner->PushActionLinkPerson(ACTION_INSERT, person);
      m_state = kDone;
      return kRunning;
    default:
      // The idle animation is set only when the owner leads nobody, so that it does not replace
      // the pose used for leading.
      if (IsPerson(owner) && owner->GetLedPersonId() == -1) SetIdleAnimationOf(owner);
      return kFinished;
  }
}

void EActionArrestPerson::GetCallbackData(ActionCallback& callback) {
  // Must come first, because the base version zeroes the parameters.
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_targetId;
}

bool EActionArrestPerson::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_targetId);
  serializer.WriteBool(m_fight);
  serializer.WriteInt(m_state);
  return !serializer.Failed();
}

// Reads into locals and commits them together, so a failed stream leaves these three members
// unchanged. The order must match SerializeTo.
bool EActionArrestPerson::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int targetId = -1;
  bool fight = false;
  int state = kApproach;
  serializer.ReadInt(&targetId);
  serializer.ReadBool(&fight);
  serializer.ReadInt(&state);
  if (serializer.Failed()) return false;
  m_targetId = targetId;
  m_fight = fight;
  m_state = state;
  return true;
}

// --- EActionPrepareAim ---

EActionPrepareAim::~EActionPrepareAim() = default;

// The owner is stored even when it is refused, so callers must heed the result.
bool EActionPrepareAim::SetOwner(EGenericObject* owner) {
  EAction::SetOwner(owner);
  return IsPerson(owner);
}

// Does not finish by itself: it returns kRunning in each state and lasts until something else
// removes it from the queue.
int EActionPrepareAim::Update() {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return kRunning;
  switch (m_state) {
    case kKneel:
      owner->SetAnimation("kneelrifle", true, false);
      EnableAimCommands(*owner, false, false);
      m_state = kWaitForKneel;
      break;
    case kWaitForKneel:
      // Waits for the kneeling animation to end before the rifle is raised.
      if (!owner->IsAnimationFinished()) break;
      owner->SetAnimation("targetrifle", true, false);
      m_state = kAiming;
      break;
    case kAiming:
      // Only a selected owner follows the cursor. Otherwise the rifle is lowered, and raised again
      // once the owner is selected.
      if (owner->IsSelected()) {
        if (CurrentAnimationIs(*owner, "kneelrifleidle")) {
          owner->SetAnimation("targetrifle", true, false);
        }
        OstVector_cl point;
        if (EPersonActionServices::Get()->GetCursorWorldPoint(point)) {
          OstVector_cl flat = point - owner->GetPosition();
          // The distance is measured on the ground plane: a point 4 away and 3 higher counts as 4,
          // not 5. Points that are too close are ignored, as they give no useful direction.
          flat.z = 0.0f;
          if (flat.GetLength() >= kMinTurnDistance) TurnTowardsPoint(*owner, point);
        }
      } else if (CurrentAnimationIs(*owner, "targetrifle") ||
                 CurrentAnimationIs(*owner, "shootrifle")) {
        owner->SetAnimation("kneelrifleidle", true, false);
      }
      break;
    default:
      break;
  }
  return kRunning;
}

void EActionPrepareAim::Finish(bool aborted) {
  (void)aborted;
  // Undoes the EnableAimCommands call made in kKneel, whether the action ended normally or was
  // aborted; the last argument has to match that call.
  if (EGenericObject* owner = GetOwner()) EnableAimCommands(*owner, true, false);
}

bool EActionPrepareAim::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_state);
  return !serializer.Failed();
}

bool EActionPrepareAim::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int state = kKneel;
  serializer.ReadInt(&state);
  if (serializer.Failed()) return false;
  m_state = state;
  return true;
}

// --- EActionAim ---

EActionAim::EActionAim() = default;
EActionAim::~EActionAim() = default;

bool EActionAim::Init(EGenericObject* owner, EActor* target, float range) {
  if (!SetOwner(owner) || target == nullptr) return false;
  m_targetId = target->GetID();
  m_range = range;
  return true;
}

// A target exactly at m_range still counts. Persons must be standing and outside houses, vehicles
// must not be wrecked, and other objects need only be visible and in range.
bool EActionAim::IsAimable(const EGenericObject& target) const {
  const EGenericObject* owner = GetOwner();
  if (owner == nullptr || target.IsHidden()) return false;
  if ((target.GetPosition() - owner->GetPosition()).GetLength() > m_range) return false;
  if (IsPerson(&target)) {
    return IsStandingPerson(&target) && target.GetEnteredHouse() == nullptr;
  }
  if (IsVehicle(&target)) return !EObjectVehicleServices::Get()->IsWrecked(&target);
  return true;
}

// The marker is created on first use and then moved. The action owns it, so it disappears with the
// action.
void EActionAim::PlaceCrosshair(const OstVector_cl& at) {
  if (m_crosshair == nullptr) {
    m_crosshair = std::make_unique<ECrossMarker>(at);
  } else {
    m_crosshair->SetPosition(at);
  }
}

int EActionAim::Update() {
  EGenericObject* owner = GetOwner();
  EPerson* shooter = AsPerson(owner);
  EGenericObject* target = GameObject(m_targetId);
  if (target == nullptr || owner == nullptr) {
    // The queue is about to be emptied, so an appended EActionAimEnd would not survive; the pose
    // is reset directly instead.
    if (shooter != nullptr) {
      shooter->SetAimTarget(nullptr);
      shooter->SetIdleAnimation();
    }
    return kAbandonQueue;
  }
  if ((target->GetPosition() - owner->GetPosition()).GetLength() > kAimMinTurn) {
    TurnTowardsPoint(*owner, target->GetPosition());
  }
  // An aim target that is already set means the person is still aiming from before, so kResume
  // checks the pose instead of kneeling down a second time.
  if (m_state == kKneel && shooter != nullptr && shooter->GetAimTarget() != -1) {
    m_state = kResume;
  }
  const bool aimable = IsAimable(*target);
  // The offset is rotated with the target, so it follows the target's own up axis: on a tilted
  // target the point leans with it.
  const OstVector_cl aimPoint =
      target->GetPosition() + target->GetRotation() * OstVector_cl(0.0f, 0.0f, kAimHeight);
  switch (m_state) {
    case kKneel:
      owner->SetAnimation("kneelrifle", true, false);
      if (shooter != nullptr) shooter->SetAimTarget(target);
      m_state = kWaitForKneel;
      EnableAimCommands(*owner, false, true);
      return kRunning;
    case kWaitForKneel:
      if (!owner->IsAnimationFinished()) return kRunning;
      // The target may have left the range or hidden during the kneeling, so it is judged again
      // before the rifle is raised.
      if (!aimable) {
        owner->PushActionAimEnd(ACTION_APPEND);
        return kFinished;
      }
      owner->SetAnimation("targetrifle", true, false);
      // The marker is not saved. After loading in kAiming, the next step there creates it anew.
      PlaceCrosshair(aimPoint);
      m_state = kAiming;
      return kRunning;
    case kAiming:
      if (!aimable) {
        owner->PushActionAimEnd(ACTION_APPEND);
        return kFinished;
      }
      PlaceCrosshair(aimPoint);
      return kRunning;
    // Picks up at the stage the current animation shows: rifle raised goes to kAiming, still
    // kneeling down goes to kWaitForKneel.
    case kResume:
      if (CurrentAnimationIs(*owner, "targetrifle")) {
        if (shooter != nullptr) shooter->SetAimTarget(target);
        EnableAimCommands(*owner, false, true);
        PlaceCrosshair(aimPoint);
        m_state = kAiming;
      } else if (CurrentAnimationIs(*owner, "kneelrifle")) {
        if (shooter != nullptr) shooter->SetAimTarget(target);
        EnableAimCommands(*owner, false, true);
        m_state = kWaitForKneel;
      } else {
        // The aim target has to be cleared before returning to kKneel; otherwise the test above
        // the switch would send the next step straight back here.
        if (shooter != nullptr) shooter->SetAimTarget(nullptr);
        m_state = kKneel;
      }
      return kRunning;
    default:
      return kRunning;
  }
}

void EActionAim::Finish(bool aborted) {
  (void)aborted;
  // Gives back the commands disabled in kKneel or kResume, with the same last argument.
  if (EGenericObject* owner = GetOwner()) EnableAimCommands(*owner, true, true);
}

// Parameter 2 is written as a float and the other two as ints, so a hook must read them through
// the matching member.
void EActionAim::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_targetId;
  callback.Parameters[1].iValue = m_state;
  callback.Parameters[2].fValue = m_range;
}

bool EActionAim::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_targetId);
  serializer.WriteInt(m_state);
  serializer.WriteFloat(m_range);
  return !serializer.Failed();
}

bool EActionAim::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int targetId = -1;
  int state = kKneel;
  float range = kDefaultRange;
  serializer.ReadInt(&targetId);
  serializer.ReadInt(&state);
  serializer.ReadFloat(&range);
  if (serializer.Failed()) return false;
  m_targetId = targetId;
  m_state = state;
  m_range = range;
  return true;
}

// --- EActionAimEnd ---

EActionAimEnd::EActionAimEnd() {
  // While this action is at the head, the queue reports itself as not interruptible, so that the
  // pose can be ended properly.
  SetInterruptible(false);
}

EActionAimEnd::~EActionAimEnd() = default;

bool EActionAimEnd::SetOwner(EGenericObject* owner) {
  EAction::SetOwner(owner);
  return IsPerson(owner);
}

// Completes in a single step. A nonzero m_done, as a save may contain, skips the work.
int EActionAimEnd::Update() {
  if (m_done == 0) {
    // If the target stayed set, the next EActionAim would start in kResume instead of kneeling.
    if (EPerson* person = AsPerson(GetOwner())) person->SetAimTarget(nullptr);
    if (EGenericObject* owner = GetOwner()) owner->SetAnimation("standrifle", true, false);
  }
  return kFinished;
}

void EActionAimEnd::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_done;
}

bool EActionAimEnd::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_done);
  return !serializer.Failed();
}

bool EActionAimEnd::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int done = 0;
  serializer.ReadInt(&done);
  if (serializer.Failed()) return false;
  m_done = done;
  return true;
}
