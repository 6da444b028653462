/*
 * Throws an object from the owner's hand at a target point, either a flash grenade with a fuse or
 * a brick with a lifetime. Both actions step through the same phases: wind-up, release, the throw
 * itself, then waiting for the release animation. They share ThrowObject, which creates and
 * launches the object, and ComputeThrowForce, which turns the distance into a force, while a
 * ThrowKind carries the numbers that differ. Phase and target are saved, so a loaded throw goes on
 * where it was.
 */
#include "actions/classes/EActionThrow.h"

#include "actions/base/ActionRegistry.h"
#include "baselib/console/BLConsole.h"
#include "classes/PersonActionSupport.h"
#include "classes/VehicleActionSupport.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectPhysicsServices.h"
#include "objects/core/ObjectEnums.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "physics/PHPhysicsObject.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

#include <algorithm>
#include <cmath>

using vehicle_actions::StepSeconds;

namespace {

const ActionClassRegistration<EActionThrow> kThrowRegistration("EActionThrow");
const ActionClassRegistration<EActionThrowStone> kThrowStoneRegistration("EActionThrowStone");

// The object leaves the hand this far off it, on every axis.
const OstVector_cl kHandOffset(10.0f, 10.0f, 10.0f);

// The object made from the kind's prototype beside the owner's right hand,
// in the scene and handed to the physics; null when the prototype is
// missing. forced tells whether it was a simulated body and got its force.
EGenericObject* ThrowObject(EGenericObject& owner, const OstVector_cl& target,
                            const ThrowKind& kind, bool& forced) {
  forced = false;
  EPrototype* prototype = EPrototypeManager::GetInstance()->FindPrototype(kind.prototype);
  if (prototype == nullptr) return nullptr;
  auto* thrown = new EGenericObject(ACTOR_OBJECT, prototype);
  // The object joins the scene before it is placed and simulated. The callers only queue actions
  // on the returned pointer and do not delete it.
  if (EScene* scene = EScene::GetInstance()) scene->AddActor(thrown, false);
  const EPerson* person = AsPerson(&owner);
  // The offset is added in world axes, so it does not turn with the owner.
  const OstVector_cl start =
      (person != nullptr ? person->GetRightHandPosition() : owner.GetPosition()) + kHandOffset;
  // The position is set before the simulation is enabled and synchronised, so that the body starts
  // at the hand.
  thrown->SetPosition(start);
  thrown->EnablePhysicsSimulation(false, true);
  thrown->SyncPhysicsTransform(false);
  thrown->SetPlacement(PLACEMENT_PHYSICS);

  PHPhysicsObject* body = thrown->GetPhysicsObject();
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  // Without a rigid body no force can be applied. The object stays where it was placed and is
  // returned with forced still false, and each caller decides what that means.
  if (body == nullptr || physics->GetKind(body) != EObjectPhysicsServices::kRigidBodies) {
    BLGetConsole()->PrintLog("%s", kind.noBodyMessage);
    return thrown;
  }
  physics->Enable(body);
  int referenceBody = 0;
  OstVector_cl referencePoint;
  body->GetReference(referenceBody, referencePoint);
  // The force is computed from the same start point at which the object was placed, so direction
  // and distance match its real path.
  physics->ApplyForce(body, 0, referencePoint, ComputeThrowForce(start, target, kind));
  forced = true;
  return thrown;
}

// Phase 1 of both: the wind-up over, the release.
void Release(EGenericObject& owner, int& phase) {
  // Nothing changes until the wind-up has ended, so the caller comes back here in each update.
  if (!owner.IsAnimationFinished()) return;
  owner.SetAnimation("throwgrenade02", true, false);
  // The object itself leaves in the next update, when the release animation has already begun.
  phase = 2;
}

}  // namespace

// The values are matched by position and must follow the member order of ThrowKind. With the flag
// false, ComputeThrowForce scales all three axes alike and ignores the vertical factor.
const ThrowKind EActionThrow::kGrenade = {"mod:Prototypes/Objects/Equipment/flashgrenade.txp",
                                          1.0f,
                                          1000.0f,
                                          6.6f,
                                          false,
                                          0.0f,
                                          "?grenade has no/wrong physics object"};

// With the flag true, the height gets the vertical factor of its own instead of the common one.
const ThrowKind EActionThrowStone::kBrick = {
    "mod:Prototypes/Objects/Equipment/demonstr_brick01.txp",
    0.2f,
    500.0f,
    200.0f,
    true,
    15.0f,
    "?stone has no/wrong physics object"};

// The force grows with the square root of the distance. Take a target 100 away along x, an upward
// part of 1, a factor of 2 and a cap above 100: the direction (1, 0, 0) becomes (1, 0, 1), the
// root is 10 and the force is (20, 0, 20). A vertical factor of 3 would make z 30 instead.
OstVector_cl ComputeThrowForce(const OstVector_cl& start, const OstVector_cl& target,
                               const ThrowKind& kind) {
  OstVector_cl v = target - start;
  float length = v.GetLength();
  // A target at the start has no direction: the object drops at the feet.
  if (length > 0.0f && std::isfinite(length)) {
    v = v * (1.0f / length);
  } else {
    // The length is cleared too, which makes the root below 0, so not even the upward part gives a
    // force.
    v = OstVector_cl(0.0f, 0.0f, 0.0f);
    length = 0.0f;
  }
  // Added after the direction has been brought to length 1, so the lift relative to it is the same
  // at every distance.
  v.z += kind.upward;
  // The cap applies before the root: with a cap of 400, targets at 400 and at 900 both give 20.
  const float s = std::sqrt(std::min(length, kind.distanceCap));
  OstVector_cl force = v * (s * kind.factor);
  if (kind.hasVerticalFactor) force.z = s * kind.verticalFactor * v.z;
  return force;
}

// --- EActionThrow ---

EActionThrow::~EActionThrow() = default;

bool EActionThrow::Init(EGenericObject* owner, float x, float y, float z) {
  if (!SetOwner(owner)) return false;
  m_target = OstVector_cl(x, y, z);
  m_phase = 0;
  m_time = 0.0f;
  return true;
}

int EActionThrow::Update() {
  EPerson* person = AsPerson(GetOwner());
  if (person == nullptr) return kAbandonQueue;
  m_time += StepSeconds();
  switch (m_phase) {
    case 0:
      // The grenade is checked once, before the wind-up, and stays in the hand until phase 2
      // removes it.
      if (person->GetEquipment() != EQUIP_FLASHGRENADE) return kAbandonQueue;
      person->SetAnimation("throwgrenade01", true, false);
      m_time = 0.0f;
      m_phase = 1;
      return kRunning;
    case 1:
      Release(*person, m_phase);
      return kRunning;
    case 2: {
      person->RemoveEquipment();
      bool forced = false;
      EGenericObject* grenade = ThrowObject(*person, m_target, kGrenade, forced);
      if (grenade == nullptr) return kAbandonQueue;
      // A grenade without a body still goes off where it lies.
      grenade->PushActionFlashExplosion(ACTION_NEWLIST, kFuseSeconds);
      m_phase = 3;
      return kRunning;
    }
    case 3:
      return person->IsAnimationFinished() ? kFinished : kRunning;
    default:
      return kRunning;
  }
}

// Runs the same way for a completed and an aborted throw, so the owner does not stay in a throwing
// animation.
void EActionThrow::Finish(bool aborted) {
  (void)aborted;
  SetIdleAnimationOf(GetOwner());
}

void EActionThrow::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].fValue = m_target.x;
  callback.Parameters[1].fValue = m_target.y;
  callback.Parameters[2].fValue = m_target.z;
}

bool EActionThrow::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteVector(m_target);
  serializer.WriteInt(m_phase);
  serializer.WriteFloat(m_time);
  return !serializer.Failed();
}

bool EActionThrow::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  OstVector_cl target;
  int phase = 0;
  float time = 0.0f;
  serializer.ReadVector(&target);
  serializer.ReadInt(&phase);
  serializer.ReadFloat(&time);
  if (serializer.Failed()) return false;
  m_target = target;
  // The phase decides whether a loaded action still throws: saved at 2 it creates the grenade,
  // saved at 3 it only waits for the animation.
  m_phase = phase;
  m_time = time;
  return true;
}

// --- EActionThrowStone ---

EActionThrowStone::~EActionThrowStone() = default;

bool EActionThrowStone::Init(EGenericObject* owner, float x, float y, float z, float lifeSec) {
  if (!SetOwner(owner)) return false;
  m_phase = 0;
  m_target = OstVector_cl(x, y, z);
  m_lifetime = lifeSec;
  return true;
}

// Unlike the grenade, the brick needs neither a person nor equipment, and a brick that could not
// be made does not break off the action.
int EActionThrowStone::Update() {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return kFinished;
  switch (m_phase) {
    case 0:
      owner->SetAnimation("throwgrenade01", true, false);
      m_phase = 1;
      return kRunning;
    case 1:
      Release(*owner, m_phase);
      return kRunning;
    case 2: {
      bool forced = false;
      EGenericObject* brick = ThrowObject(*owner, m_target, kBrick, forced);
      // The lifetime counts only for a brick that was really launched. The wait starts a new
      // action list and the deletion is appended behind it, so the brick removes itself once the
      // wait is over.
      if (brick != nullptr && forced) {
        brick->PushActionWait(ACTION_NEWLIST, m_lifetime);
        brick->PushActionDeleteOwner(ACTION_APPEND);
      }
      m_phase = 3;
      return kRunning;
    }
    case 3:
      return owner->IsAnimationFinished() ? kFinished : kRunning;
    default:
      return kRunning;
  }
}

void EActionThrowStone::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].fValue = m_target.x;
  callback.Parameters[1].fValue = m_target.y;
  callback.Parameters[2].fValue = m_target.z;
}

bool EActionThrowStone::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteVector(m_target);
  serializer.WriteInt(m_phase);
  serializer.WriteFloat(m_lifetime);
  return !serializer.Failed();
}

bool EActionThrowStone::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  OstVector_cl target;
  int phase = 0;
  float lifetime = 0.0f;
  serializer.ReadVector(&target);
  serializer.ReadInt(&phase);
  serializer.ReadFloat(&lifetime);
  if (serializer.Failed()) return false;
  m_target = target;
  m_phase = phase;
  m_lifetime = lifetime;
  return true;
}
