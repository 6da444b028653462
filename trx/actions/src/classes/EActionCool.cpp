/*
 * Cools an object flagged OF_COOLABLE by feeding it negative water energy on each Update, either
 * from a person with an extinguisher, a hose or neither, or from a vehicle with a cannon role. The
 * first Update prepares a person's animation, spray or hose jet and sound, and later ones go to
 * UpdatePerson or UpdateCannon. Leaving the range, losing the target or the target losing its flag
 * ends the action. The target is kept by id and looked up again on each step, while the spray, the
 * jet and the sound handle belong to the action.
 */
#include "actions/classes/EActionCool.h"

#include "actions/base/ActionRegistry.h"
#include "actions/classes/EWaterJet.h"
#include "classes/ActionParticleEffects.h"
#include "classes/ExtinguishSupport.h"
#include "classes/VehicleActionSupport.h"
#include "gfx/particles/ParticleEffect.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectFireServices.h"
#include "objects/persons/EPerson.h"
#include "world/serializer/ESerializer.h"

#include <cmath>

using namespace extinguish_actions;
using vehicle_actions::GameObject;

namespace {

const ActionClassRegistration<EActionCool> kCoolRegistration("EActionCool");

constexpr float kExtinguisherStrength = 15.0f;
constexpr float kHoseStrength = 40.0f;
constexpr float kOtherStrength = 15.0f;
// Strength becomes energy per second taken out of the heat.
constexpr float kEnergyPerStrength = -10.0f;

bool IsCoolable(const EGenericObject* object) {
  return object != nullptr && (object->GetObjectFlags() & OF_COOLABLE) != 0;
}

}  // namespace

// Spray, jet and looping sound are given up here and not by name in Finish, so they can last as
// long as the action object does.
EActionCool::~EActionCool() {
  DestroyActionEffect(m_spray);
  delete m_jet;
  m_jet = nullptr;
  StopSound(m_sound);
}

bool EActionCool::Init(EGenericObject* owner, EActor* target) {
  if (!SetOwner(owner) || target == nullptr) return false;
  // The cast gives null for an actor that is no EGenericObject, and IsCoolable turns null down, so
  // one test covers both refusals.
  if (!IsCoolable(dynamic_cast<EGenericObject*>(target))) return false;
  m_targetId = target->GetID();
  m_started = false;
  return true;
}

// Runs once per action: Update sets m_started afterwards even if this returns early, so a missing
// target or effect is not tried again.
void EActionCool::StartUp() {
  EPerson* person = extinguish_actions::AsPerson(GetOwner());
  if (person == nullptr) return;
  const bool extinguisher = HoldsExtinguisher(person);
  if (extinguisher) person->SetAnimation("useextinguis", true, false);
  EGenericObject* target = GameObject(m_targetId);
  if (target == nullptr) return;
  if (extinguisher) {
    DestroyActionEffect(m_spray);
    m_spray = CreateActionEffect(kExtinguisherEffect);
  }
  const OstVector_cl aim = target->GetApproachPoint(
      person, target->GetType() == ACTOR_VEHICLE ? kTargetEngine : kTargetAny, 0, 0);
  const OstVector_cl& at = person->GetObjectPosition();
  // The angle comes in radians and the spray takes degrees: an aim point 10 further along both x
  // and y gives 0.785, or 45 degrees.
  const float yaw = std::atan2(aim.y - at.y, aim.x - at.x);
  if (extinguisher && m_spray != nullptr) {
    m_spray->SetOrientation(OstVector_cl(yaw * kRadToDeg, 0.0f, 0.0f));
    m_spray->SetPosition(person->GetRightHandPosition());
  }
  if (HoldsHose(person)) {
    // Not aimed again later.
    delete m_jet;
    m_jet = MakeHoseJet(*person, aim, kHoseElevation);
  }
}

// The cannon is aimed again on each call, before the check that it points at the target. Until it
// does, the action keeps running without sound or energy.
int EActionCool::UpdateCannon(EGenericObject& owner, EGenericObject& target) {
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  if (owner.GetDistanceTo(target) > vehicles->GetCannonRange(&owner)) return kFinished;
  EObjectVehicleServices::CannonTarget aim;
  aim.object = &target;
  AimCannon(owner, aim);
  // The role turns its cannon first; no water meanwhile.
  if (!vehicles->IsCannonOnTarget(&owner)) return kRunning;
  // A handle below 1 means no loop is playing, so the sound starts with the first water and is not
  // stacked on later steps.
  if (m_sound < 1) m_sound = PlayLooping(kCannonSound, owner.GetObjectPosition());
  target.ReceiveEnergy(ENERGYTYPE_WATER_FROM_OUSIDE,
                       vehicles->GetCannonStrength(&owner) * kEnergyPerStrength, nullptr);
  return kRunning;
}

int EActionCool::UpdatePerson(EGenericObject& owner, EGenericObject& target) {
  if (m_jet != nullptr) m_jet->Update();
  float strength = kOtherStrength;
  // A negative reach means no distance limit, which holds for a person with neither tool. The
  // extinguisher is asked first and wins if both are held.
  float reach = -1.0f;
  if (HoldsExtinguisher(&owner)) {
    strength = kExtinguisherStrength;
    reach = kExtinguisherReach;
  } else if (HoldsHose(&owner)) {
    strength = kHoseStrength;
    reach = kHoseReach;
  }
  if (reach >= 0.0f && owner.GetDistanceTo(target) > reach) return kFinished;
  // The energy type depends on where the person stands: in an entered house the water counts as
  // coming from inside.
  const bool inside = owner.GetEnteredHouse() != nullptr;
  target.ReceiveEnergy(inside ? ENERGYTYPE_WATER_FROM_INSIDE : ENERGYTYPE_WATER_FROM_OUSIDE,
                       strength * kEnergyPerStrength, nullptr);
  return kRunning;
}

int EActionCool::Update() {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return kFinished;
  if (!m_started) {
    if (extinguish_actions::AsPerson(owner) != nullptr) {
      StartUp();
      StopSound(m_sound);
      m_sound = StartSpraySound(*owner);
    }
    m_started = true;
  }
  EGenericObject* target = GameObject(m_targetId);
  // Checked on each step and not just in Init, since the target may vanish or lose its flag while
  // being cooled.
  if (!IsCoolable(target)) return kFinished;
  if (owner->GetType() == ACTOR_VEHICLE) {
    return HasCannonRole(owner) ? UpdateCannon(*owner, *target) : kFinished;
  }
  if (extinguish_actions::AsPerson(owner) != nullptr) return UpdatePerson(*owner, *target);
  return kFinished;
}

void EActionCool::Finish(bool aborted) {
  (void)aborted;
  EGenericObject* owner = GetOwner();
  // If a cannon was released there is no person's animation to reset, so the rest is skipped.
  if (ReleaseCannon(owner)) return;
  if (HoldsExtinguisher(owner)) owner->SetAnimation("idleequipped", true, false);
}

void EActionCool::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_targetId;
}

bool EActionCool::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_targetId);
  serializer.WriteBool(m_started);
  serializer.WriteInt(EObjectFireServices::Get()->GetSceneId(m_fire));
  serializer.WriteInt(m_sound);
  // The flag tells the reader whether the jet's three values follow. SerializeFrom must branch in
  // the same way, or all later reads would shift.
  serializer.WriteBool(m_jet != nullptr);
  if (m_jet != nullptr) {
    serializer.WriteVector(m_jet->origin);
    serializer.WriteMatrix3(m_jet->GetOrientation());
    serializer.WriteVector(m_jet->target);
  }
  WriteActionEffect(serializer, m_spray);
  return !serializer.Failed();
}

bool EActionCool::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  // Values go into locals first, so a failed read returns before the target, the jet, the spray or
  // the sound of this action is touched.
  int targetId = -1;
  bool started = false;
  int fireId = -1;
  int sound = 0;
  bool jet = false;
  OstVector_cl origin;
  OstMatrix3x3_cl orientation;
  OstVector_cl target;
  serializer.ReadInt(&targetId);
  serializer.ReadBool(&started);
  serializer.ReadInt(&fireId);
  serializer.ReadInt(&sound);
  serializer.ReadBool(&jet);
  if (jet) {
    serializer.ReadVector(&origin);
    serializer.ReadMatrix3(&orientation);
    serializer.ReadVector(&target);
  }
  if (serializer.Failed()) return false;
  // Read into its own pointer so that the present m_spray is replaced after the read has
  // succeeded.
  ParticleEffect* spray = nullptr;
  if (!ReadActionEffect(serializer, spray, kExtinguisherEffect)) return false;
  m_targetId = targetId;
  m_started = started;
  m_fire = EObjectFireServices::Get()->FindBySceneId(fireId);
  delete m_jet;
  m_jet = nullptr;
  if (jet) {
    m_jet = new EWaterJet(GetOwner());
    m_jet->origin = origin;
    m_jet->SetOrientation(orientation);
    m_jet->target = target;
    // The elevation is not in the saved data; it is the same constant that StartUp hands to
    // MakeHoseJet.
    m_jet->elevation = kHoseElevation;
    m_jet->SetActive(true);
  }
  DestroyActionEffect(m_spray);
  m_spray = spray;
  // The saved handle names a sound of the earlier session: spraying goes on
  // under a new one (as the extinguishing does), and the stale handle is
  // never stopped.
  StopSound(m_sound);
  m_sound = sound > 0 ? RestartSpraySound(GetOwner()) : 0;
  return true;
}
