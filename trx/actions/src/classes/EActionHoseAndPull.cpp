/*
 * Runs three actions: routing an owner who trails a hose to a point, taking hold of an object to
 * drag it, and shoving an object with a physics force. Init records the owner and the target;
 * Update then does the hose and push work in one call, while the pull keeps running until its grab
 * animation ends. Object targets are kept as IDs and looked up again in Update, so one that has
 * gone is noticed there. Saved fields must be read back in the order they were written.
 */
#include "actions/classes/EActionHoseAndPull.h"

#include "actions/base/ActionRegistry.h"
#include "actions/base/ActionTypes.h"
#include "classes/CarryActionSupport.h"
#include "objects/core/EObjectPhysicsServices.h"
#include "objects/core/EObjectRouteServices.h"
#include "physics/PHPhysicsObject.h"
#include "ostra71/math/OstMath.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EPrototype.h"
#include "world/serializer/ESerializer.h"

#include <cmath>

using namespace carry_actions;
using vehicle_actions::GameObject;
using vehicle_actions::IsPerson;

namespace {

const ActionClassRegistration<EActionMoveWithHose> kMoveWithHose("EActionMoveWithHose");
const ActionClassRegistration<EActionPull> kPull("EActionPull");
const ActionClassRegistration<EActionPush> kPush("EActionPush");

}  // namespace

// ===== EActionMoveWithHose =====

bool EActionMoveWithHose::Init(EGenericObject* owner, float x, float y, float z) {
  if (!SetOwner(owner)) return false;
  m_target = OstVector_cl(x, y, z);
  return true;
}

int EActionMoveWithHose::Update() {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return kFinished;
  ECarryActionServices* hose = ECarryActionServices::Get();
  const int segment = hose->GetHoseSegmentOfPoint(owner, m_target);
  owner->PushActionFindPath(ACTION_INSERTAFTERFIRST, m_target.x, m_target.y, m_target.z);
  // Each insertion runs before the earlier ones.
  const auto routeToCorners = [&](int bend) {
    OstVector_cl first;
    OstVector_cl second;
    // A bend without corner points adds no moves; the target move queued before it still stands.
    if (!hose->GetHoseCornerPoints(owner, bend, first, second)) return;
    owner->PushActionFindPath(ACTION_INSERTAFTERFIRST, first.x, first.y, first.z);
    owner->PushActionFindPath(ACTION_INSERTAFTERFIRST, second.x, second.y, second.z);
  };
  // For segment 1 the pushes are target, bend 1, bend 2, so the owner walks second and first of
  // bend 2, then second and first of bend 1, then the target. Segment 2 needs bend 2 alone, and
  // other values go straight to the target. Swapping the two calls would reverse the order of the
  // bends.
  if (segment == 1) {
    routeToCorners(1);
    routeToCorners(2);
  } else if (segment == 2) {
    routeToCorners(2);
  }
  return kFinished;
}

void EActionMoveWithHose::Finish(bool aborted) {
  (void)aborted;
}

void EActionMoveWithHose::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].fValue = m_target.x;
  callback.Parameters[1].fValue = m_target.y;
  callback.Parameters[2].fValue = m_target.z;
}

bool EActionMoveWithHose::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteFloat(m_target.x);
  serializer.WriteFloat(m_target.y);
  serializer.WriteFloat(m_target.z);
  return !serializer.Failed();
}

bool EActionMoveWithHose::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  serializer.ReadFloat(&m_target.x);
  serializer.ReadFloat(&m_target.y);
  serializer.ReadFloat(&m_target.z);
  return !serializer.Failed();
}

// ===== EActionPull =====

EActionPull::EActionPull() {
  SetInterruptible(false);
}

bool EActionPull::Init(EGenericObject* owner, EGenericObject* target) {
  if (!SetOwner(owner) || target == nullptr) return false;
  m_targetId = target->GetID();
  m_state = 0;
  return true;
}

int EActionPull::Update() {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return kFinished;
  if (m_state == 0) {
    if (EGenericObject* target = GameObject(m_targetId)) {
      OstVector_cl excess;
      float distance = 0.0f;
      const bool boxed = EObjectRouteServices::Get()->GetDistanceToObject(
          target, owner->GetObjectPosition(), excess, distance, 0);
      const float length =
          std::sqrt(excess.x * excess.x + excess.y * excess.y + excess.z * excess.z);
      // The reach is judged by the length of the excess vector, not by the returned distance. An
      // excess of (3, 4, 0) gives a length of 5, which is compared with kMaxDistance; a failed
      // query counts as too far.
      if (!boxed || length > kMaxDistance) {
        ScriptLog("PULL: too far away: %d.", static_cast<int>(length));
        return kFinished;
      }
      OstVector_cl from = target->GetObjectPosition();
      OstVector_cl to = owner->GetObjectPosition();
      // Using the target's height for both points keeps the look direction level, so the owner
      // turns without tilting.
      to.z = from.z;
      OstMatrix3x3_cl rotation;
      Ostra::Math.MatrixLookAt(from, to, rotation);
      owner->SetRotation(rotation);
      if (EPrototype* prototype = owner->GetPrototypeForWrite()) {
        auto found = prototype->animations.find(BLString("dragheavyobj"));
        if (found != prototype->animations.end() && found->second != nullptr) {
          found->second->mode = 1;
        }
      }
      owner->SetAnimation("getheavyobj", false, true);
      owner->SetTowedObject(target->GetID());
      // Simulation is turned off and the collision mode changed before the carrier is set; a
      // target with no physics object skips both and is still attached.
      if (PHPhysicsObject* physics = target->GetPhysicsObject()) {
        target->DisablePhysicsSimulation(false);
        EObjectPhysicsServices::Get()->SetCollisionMode(physics, 3);
      }
      target->SetCarrier(owner, false);
      if (IsFreeplay()) ECarryActionServices::Get()->OnObjectMoved(target);
      PlayPushVoice(owner);
    }
    // Reached as well when the target no longer exists: nothing is attached then, and the action
    // ends once the owner's current animation is finished.
    m_state = 1;
    return kRunning;
  }
  return owner->IsAnimationFinished() ? kFinished : kRunning;
}

void EActionPull::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_targetId;
}

bool EActionPull::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_targetId);
  return !serializer.Failed();
}

bool EActionPull::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  serializer.ReadInt(&m_targetId);
  // The state isn't in the record, so a loaded pull repeats the whole first step, including the
  // reach check.
  m_state = 0;
  return !serializer.Failed();
}

// ===== EActionPush =====

bool EActionPush::Init(EGenericObject* owner, EGenericObject* target, float power) {
  if (!SetOwner(owner) || target == nullptr || !IsPerson(owner)) return false;
  m_targetId = target->GetID();
  m_power = power;
  return true;
}

int EActionPush::Update() {
  EGenericObject* owner = GetOwner();
  EGenericObject* target = GameObject(m_targetId);
  if (owner == nullptr || target == nullptr || owner->GetDistanceTo(*target) >= kMaxDistance)
    return kAbandonQueue;
  OstVector_cl d = owner->GetObjectPosition() - target->GetObjectPosition();
  d.z = 0.0f;
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  // The guard avoids a division by zero when both stand at the same x and y; the direction stays
  // zero, and so does the force.
  if (length > 0.0f) {
    d.x /= length;
    d.y /= length;
  }
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  PHPhysicsObject* body = target->GetPhysicsObject();
  if (body == nullptr || physics->GetKind(body) != EObjectPhysicsServices::kRigidBodies)
    return kFinished;
  physics->Enable(body);
  // The direction runs from target to owner, so it is negated to push away. With the owner at (0,
  // 0), the target at (3, 4) and a power of 10, d is (-0.6, -0.8) and the force (6, 8, 0).
  const OstVector_cl force(-d.x * m_power, -d.y * m_power, 0.0f);
  physics->ApplyForce(body, 0, physics->GetPosition(body), force);
  return kFinished;
}

void EActionPush::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_targetId;
}

bool EActionPush::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_targetId);
  serializer.WriteFloat(m_power);
  return !serializer.Failed();
}

bool EActionPush::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  serializer.ReadInt(&m_targetId);
  // Records older than kPowerVersion hold no power, so the default stands; reading a float there
  // would take data that was never written for it.
  m_power = kDefaultPower;
  if (serializer.GetVersion() >= kPowerVersion) serializer.ReadFloat(&m_power);
  return !serializer.Failed();
}
