/*
 * Puts out the fires of a target with a hand-held extinguisher, a hose or a vehicle's cannon. On
 * its first step Update starts a person's animation, effects and sound; on every step CheckTarget
 * then picks or keeps the fire in m_fire, the tool is aimed at it and water is applied. m_inside,
 * set at the start, decides which fires of a building count as directly reachable and which kind
 * of water energy they get. The action owns the spray, the jet and the sound, while the fire is
 * only borrowed.
 */
#include "actions/classes/EActionExtinguish.h"

#include "actions/base/ActionRegistry.h"
#include "actions/classes/EWaterJet.h"
#include "classes/ActionParticleEffects.h"
#include "classes/ExtinguishSupport.h"
#include "classes/VehicleActionSupport.h"
#include "gfx/particles/ParticleEffect.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectFireServices.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/persons/EPerson.h"
#include "ostra71/math/OstMath.h"
#include "world/serializer/ESerializer.h"

#include <cmath>

using namespace extinguish_actions;
using vehicle_actions::GameObject;

namespace {

const ActionClassRegistration<EActionExtinguish> kExtinguishRegistration("EActionExtinguish");

// The range of an owner that is neither a hand-held unit nor a cannon.
constexpr float kOtherRange = 1500.0f;
constexpr float kFarStart = 1e30f;

}  // namespace

// Effects and sound are released here and not in Finish, which deals only with the cannon and the
// person's animation. m_fire is cleared but not deleted, because it belongs to the burning object.
EActionExtinguish::~EActionExtinguish() {
  DestroyActionEffect(m_spray);
  delete m_jet;
  m_jet = nullptr;
  m_fire = nullptr;
  StopSound(m_sound);
}

bool EActionExtinguish::Init(EGenericObject* owner, EActor* target, float strength) {
  if (!SetOwner(owner) || target == nullptr) return false;
  m_targetId = target->GetID();
  m_strength = strength;
  m_inside = false;
  return true;
}

// The first match wins, so what a person holds is asked before any cannon role. CheckTarget calls
// this on each step, so a change of equipment changes the reach at once.
float EActionExtinguish::Range(const EGenericObject& owner) const {
  if (HoldsExtinguisher(&owner)) return kExtinguisherReach;
  if (HoldsHose(&owner)) return kHoseReach;
  if (HasCannonRole(&owner)) return EObjectVehicleServices::Get()->GetCannonRange(&owner);
  return kOtherRange;
}

// Must run before the first CheckTarget, which compares each fire's side of the wall with the
// m_inside set here. Owners that are not persons skip it and keep the false from Init.
void EActionExtinguish::StartEffects() {
  EPerson* person = extinguish_actions::AsPerson(GetOwner());
  if (person == nullptr) return;
  const bool extinguisher = HoldsExtinguisher(person);
  const bool hose = HoldsHose(person);
  if (extinguisher) person->SetAnimation("useextinguis", true, false);
  if (hose) person->SetAnimation("usehose", true, false);
  EGenericObject* target = GameObject(m_targetId);
  if (target == nullptr) return;
  if (extinguisher) {
    DestroyActionEffect(m_spray);
    m_spray = CreateActionEffect(kExtinguisherEffect);
  }
  // True only if the person has entered this very house; standing in another building counts as
  // outside.
  m_inside = target->GetType() == ACTOR_OPEN_HOUSE && person->GetEnteredHouse() == target;
  const OstVector_cl aim = target->GetApproachPoint(
      person, target->GetType() == ACTOR_VEHICLE ? kTargetEngine : kTargetAny, 0, 0);
  const OstVector_cl& at = person->GetObjectPosition();
  const float yaw = std::atan2(aim.y - at.y, aim.x - at.x);
  const OstVector_cl hand = person->GetRightHandPosition();
  if (extinguisher) {
    if (m_spray != nullptr) {
      m_spray->SetOrientation(OstVector_cl(yaw * kRadToDeg, 0.0f, 0.0f));
      m_spray->SetPosition(hand);
    }
    return;
  }
  if (!hose) return;
  // The old jet goes first, since m_jet holds the only reference this action keeps to it.
  delete m_jet;
  // The elevation stays the jet's initial one until the first aim.
  m_jet = MakeHoseJet(*person, aim, EWaterJet::kInitialElevation);
}

// Keeps the present fire while it is usable, otherwise chooses a new one. kRunning means m_fire is
// set; an unusable owner or target, or one without fire objects, gives kAbandonQueue; a wrecked
// vehicle, a target out of range or one no longer burning goes through End().
int EActionExtinguish::CheckTarget() {
  EGenericObject* owner = GetOwner();
  EGenericObject* target = GameObject(m_targetId);
  if (owner == nullptr || target == nullptr || target->GetContainer() != nullptr)
    return kAbandonQueue;
  EObjectFireServices* fires = EObjectFireServices::Get();
  const float range = Range(*owner);
  const float distance = owner->GetDistanceTo(*target);
  if (target->GetType() == ACTOR_VEHICLE) {
    EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
    if (vehicles->IsWrecked(target)) return End();
    EFireObject* own = vehicles->GetVehicleFireObject(target);
    // With no fire chosen yet, a vehicle's own fire object takes precedence over the search
    // through its list below.
    if (m_fire == nullptr && own != nullptr && fires->IsBurning(own) && distance < range) {
      m_fire = own;
      return kRunning;
    }
  }
  // Exactly the range is still in reach.
  if (distance > range) return End();
  // A fire that has stopped burning is kept while particles of it are still alive, so the owner
  // does not swing away from visible flames.
  if (m_fire != nullptr && (fires->IsBurning(m_fire) || fires->GetLiveParticleCount(m_fire) > 0) &&
      Distance3D(*owner, FlamePoint(m_fire, owner)) <= range) {
    return kRunning;
  }
  const BLArray<EFireObject*>& list = target->GetFireObjects();
  if (list.GetSize() == 0) return kAbandonQueue;
  if (!target->IsBurning()) return End();
  EFireObject* nearChoice = nullptr;
  EFireObject* farChoice = nullptr;
  // Starting at the range makes a near choice possible only within reach. With a range of 1500 and
  // burning fires on the right side at 1200, 900 and 1700, the near choice moves from 1200 to 900,
  // the far choice becomes 1700, and 900 wins.
  float nearBest = range;
  float farBest = kFarStart;
  for (int i = 0; i < list.GetSize(); ++i) {
    EFireObject* fire = list[i];
    if (fire == nullptr) continue;
    if (fires->IsBurning(fire) && fires->IsInsideFire(fire) == m_inside) {
      const float d = Distance3D(*owner, FlamePoint(fire, owner));
      if (d <= nearBest) {
        nearBest = d;
        nearChoice = fire;
      } else if (d < farBest) {
        farBest = d;
        farChoice = fire;
      }
    } else {
      // Fires that are out or on the other side of the wall are measured to their own position and
      // can only become the far choice, used when nothing is within reach.
      const float d = Distance3D(*owner, fires->GetPosition(fire));
      if (d <= farBest) {
        farBest = d;
        farChoice = fire;
      }
    }
  }
  m_fire = nearChoice != nullptr ? nearChoice : farChoice;
  if (m_fire != nullptr) return kRunning;
  DestroyActionEffect(m_spray);
  return End();
}

void EActionExtinguish::AimPerson(EGenericObject& owner) {
  EPerson* person = extinguish_actions::AsPerson(&owner);
  if (person == nullptr) return;
  EObjectFireServices* fires = EObjectFireServices::Get();
  const OstVector_cl hand = person->GetRightHandPosition();
  // The far choice may be a fire that is not burning, so its plain position is the aim then.
  const OstVector_cl aim =
      fires->IsBurning(m_fire) ? FlamePoint(m_fire, person) : fires->GetPosition(m_fire);
  if (HoldsHose(person)) {
    // The jet is not saved, and after loading m_started keeps StartEffects from running again, so
    // it is made here on demand.
    if (m_jet == nullptr) m_jet = new EWaterJet(person);
    const OstVector_cl nozzle = NozzlePosition(*person);
    OstMatrix3x3_cl towards;
    OstMatrix3x3_cl flat;
    Ostra::Math.MatrixLookAt(nozzle, aim, towards);
    // The jet uses the full direction, while the person gets one with both heights set to zero and
    // so stays upright when aiming up or down.
    Ostra::Math.MatrixLookAt(OstVector_cl(nozzle.x, nozzle.y, 0.0f),
                             OstVector_cl(aim.x, aim.y, 0.0f), flat);
    person->SetRotation(flat);
    m_jet->origin = nozzle;
    m_jet->SetOrientation(towards);
    m_jet->target = aim;
    m_jet->elevation = kHoseElevation;
    m_jet->SetActive(true);
    m_jet->Update();
    return;
  }
  if (!HoldsExtinguisher(person)) return;
  const OstVector_cl v = aim - person->GetObjectPosition();
  // Too close to give a usable direction, so the person keeps the present rotation.
  if (v.GetLength() <= 0.01f) return;
  const OstMatrix3x3_cl before = person->GetObjectRotation();
  const float yaw = std::atan2(v.y, v.x);
  OstMatrix3x3_cl turned;
  Ostra::Math.EulerToMatrix(yaw * kRadToDeg, 0.0f, 0.0f, turned);
  person->SetRotation(turned);
  if (m_spray != nullptr) {
    m_spray->SetOrientation(OstVector_cl(yaw * kRadToDeg, 0.0f, 0.0f));
    m_spray->SetPosition(hand);
  }
  OstVector_cl free = person->GetObjectPosition();
  // The turned person may not fit where he stands. If a free position is found he moves there,
  // otherwise his former rotation comes back.
  if (EObjectRouteServices::Get()->FindFreePosition(person, free, 10.0f, 0.5f, 0)) {
    person->SetPosition(free);
  } else {
    person->SetRotation(before);
  }
}

int EActionExtinguish::Update() {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return kAbandonQueue;
  if (!m_started) {
    if (extinguish_actions::AsPerson(owner) != nullptr) {
      StartEffects();
      StopSound(m_sound);
      m_sound = StartSpraySound(*owner);
    }
    m_started = true;
  }
  const int result = CheckTarget();
  // A target that still exists outside a container, with a fire already chosen, keeps the action
  // alive. No aiming or water happens in such a step.
  if (result == kAbandonQueue) {
    EGenericObject* target = GameObject(m_targetId);
    return target != nullptr && target->GetContainer() == nullptr && m_fire != nullptr
               ? kRunning
               : kAbandonQueue;
  }
  if (HasCannonRole(owner)) {
    EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
    vehicles->SetCannonStrength(owner, m_strength);
    EObjectVehicleServices::CannonTarget aim;
    aim.fire = m_fire;
    AimCannon(*owner, aim);
    // Until the cannon has swung onto the target there is neither sound nor water.
    if (!vehicles->IsCannonOnTarget(owner)) return kRunning;
    // A value of zero or less means no sound is playing, so the loop starts once and not on each
    // step.
    if (m_sound <= 0) m_sound = PlayLooping(kCannonSound, owner->GetObjectPosition());
  } else if (extinguish_actions::AsPerson(owner) != nullptr) {
    if (m_fire != nullptr) {
      AimPerson(*owner);
    } else if (m_jet != nullptr && m_jet->IsActive()) {
      m_jet->SetActive(false);
    }
  }
  if (m_fire != nullptr) {
    ApplyWater(m_fire, m_inside ? ENERGYTYPE_WATER_FROM_INSIDE : ENERGYTYPE_WATER_FROM_OUSIDE,
               m_strength);
  }
  m_sprayed = true;
  return result;
}

void EActionExtinguish::Finish(bool aborted) {
  (void)aborted;
  EGenericObject* owner = GetOwner();
  // An owner whose cannon was released needs no idle animation, so the rest is skipped.
  if (ReleaseCannon(owner)) return;
  if (HoldsExtinguisher(owner) || HoldsHose(owner))
    extinguish_actions::AsPerson(owner)->SetIdleAnimation();
}

void EActionExtinguish::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_targetId;
  callback.Parameters[1].fValue = m_strength;
}

bool EActionExtinguish::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_targetId);
  serializer.WriteBool(m_sprayed);
  serializer.WriteBool(m_inside);
  serializer.WriteFloat(m_strength);
  serializer.WriteBool(m_started);
  // The fire is saved by its scene ID and looked up again on loading.
  serializer.WriteInt(EObjectFireServices::Get()->GetSceneId(m_fire));
  WriteActionEffect(serializer, m_spray);
  serializer.WriteInt(m_sound);
  return !serializer.Failed();
}

bool EActionExtinguish::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int targetId = -1;
  bool sprayed = false;
  bool inside = false;
  float strength = 0.0f;
  bool started = false;
  int fireId = -1;
  serializer.ReadInt(&targetId);
  serializer.ReadBool(&sprayed);
  serializer.ReadBool(&inside);
  serializer.ReadFloat(&strength);
  serializer.ReadBool(&started);
  serializer.ReadInt(&fireId);
  if (serializer.Failed()) return false;
  ParticleEffect* spray = nullptr;
  if (!ReadActionEffect(serializer, spray, kExtinguisherEffect)) return false;
  int sound = 0;
  serializer.ReadInt(&sound);
  if (serializer.Failed() || !std::isfinite(strength)) {
    // The effect just read belongs to nobody yet, so it must be destroyed before giving up. The
    // fields are still untouched at this point.
    DestroyActionEffect(spray);
    return false;
  }
  m_targetId = targetId;
  m_sprayed = sprayed;
  m_inside = inside;
  m_strength = strength;
  m_started = started;
  m_fire = EObjectFireServices::Get()->FindBySceneId(fireId);
  DestroyActionEffect(m_spray);
  m_spray = spray;
  StopSound(m_sound);
  m_sound = sound;
  // The saved handle means nothing in a new session. It only tells that a sound was playing, and a
  // fresh one replaces it.
  if (sound > 0) m_sound = RestartSpraySound(GetOwner());
  return true;
}
