/*
 * Helpers shared by actions that put out fires with an extinguisher, a hose or a vehicle's cannon.
 * They tell which of these a unit uses, aim and release the cannon, create the hose jet, choose
 * the spray sounds and pass the water's effect on to the fire. They hold no state of their own:
 * sound handles and jets go back to the caller, who has to stop or delete them.
 */
#include "classes/ExtinguishSupport.h"

#include "actions/classes/EWaterJet.h"
#include "ostra71/math/OstMath.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectFireServices.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectSoundServices.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "ostra71/entity/OstBaseEntity.h"

namespace extinguish_actions {

// Null for a null object and for anything that is not a person, so callers can pass any owner.
EPerson* AsPerson(EGenericObject* object) {
  if (object == nullptr || object->GetType() != ACTOR_PERSON) return nullptr;
  return dynamic_cast<EPerson*>(object);
}

bool IsCannonRole(VehicleType type) {
  return type == VT_FIREFIGHTERS_TLF || type == VT_FIREFIGHTERS_FLB || type == VT_FIREFIGHTERS_LPF;
}

// The actor type is checked before the vehicle type is asked for, so the vehicle services are
// queried only about vehicles.
bool HasCannonRole(const EGenericObject* owner) {
  return owner != nullptr && owner->GetType() == ACTOR_VEHICLE &&
         IsCannonRole(EObjectVehicleServices::Get()->GetVehicleType(owner));
}

// A new target first clears the on-target state, which belonged to the old one. Aiming at the same
// target again leaves that state alone, so this can be called repeatedly.
void AimCannon(EGenericObject& vehicle, const EObjectVehicleServices::CannonTarget& target) {
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  if (vehicles->GetCannonTarget(&vehicle) != target) vehicles->SetCannonOnTarget(&vehicle, false);
  vehicles->SetCannonTarget(&vehicle, target);
}

// The result says whether the owner has a cannon, not whether it was aimed. The on-target state is
// cleared only if a target was set, but the target is emptied either way.
bool ReleaseCannon(EGenericObject* owner) {
  if (!HasCannonRole(owner)) return false;
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  if (vehicles->GetCannonTarget(owner).IsSet()) vehicles->SetCannonOnTarget(owner, false);
  vehicles->SetCannonTarget(owner, EObjectVehicleServices::CannonTarget());
  return true;
}

namespace {
EquipmentType EquipmentOf(const EGenericObject* owner) {
  const auto* person = owner != nullptr && owner->GetType() == ACTOR_PERSON
                           ? dynamic_cast<const EPerson*>(owner)
                           : nullptr;
  return person != nullptr ? person->GetEquipment() : EQUIP_NONE;
}
}  // namespace

bool HoldsExtinguisher(const EGenericObject* owner) {
  return EquipmentOf(owner) == EQUIP_FIRE_EXTINGUISHER;
}
bool HoldsHose(const EGenericObject* owner) {
  return EquipmentOf(owner) == EQUIP_FIREHOSE;
}

// With a model in the right hand, the point lies 15 units along the model's own x axis and turns
// with it; otherwise the hand position has to do.
OstVector_cl NozzlePosition(const EPerson& person) {
  if (const OstBaseEntity_cl* model = person.GetRightHandObjectModel()) {
    return model->GetPosition() + model->GetRotationMatrix() * OstVector_cl(15.0f, 0.0f, 0.0f);
  }
  return person.GetRightHandPosition();
}

// An extinguisher opens with a start sound that gives way to its running sound, while a hose goes
// straight to its loop. The caller keeps the handle for StopSound.
int StartSpraySound(EGenericObject& person) {
  EObjectSoundServices* sounds = EObjectSoundServices::Get();
  if (HoldsExtinguisher(&person)) {
    return sounds->PlaySample3DAndReplace(kExtinguisherStartSound, kExtinguisherSound,
                                          person.GetObjectPosition());
  }
  return sounds->PlaySample3D(kHoseSound, person.GetObjectPosition(), true);
}

// Picks up a spray already in progress, so the extinguisher's start sound is left out. An owner
// that is not a person gets the cannon sound, and a null owner gets it at a default position.
int RestartSpraySound(EGenericObject* owner) {
  const OstVector_cl at = owner != nullptr ? owner->GetObjectPosition() : OstVector_cl();
  EObjectSoundServices* sounds = EObjectSoundServices::Get();
  if (extinguish_actions::AsPerson(owner) == nullptr)
    return sounds->PlaySample3D(kCannonSound, at, true);
  if (HoldsExtinguisher(owner)) return sounds->PlaySample3D(kExtinguisherSound, at, false);
  return sounds->PlaySample3D(kHoseSound, at, true);
}

// The caller owns the returned jet. It is active from here on, but has no mesh until its first
// Update.
EWaterJet* MakeHoseJet(EPerson& person, const OstVector_cl& aim, float elevation) {
  auto* jet = new EWaterJet(&person);
  const OstVector_cl nozzle = NozzlePosition(person);
  OstMatrix3x3_cl look;
  Ostra::Math.MatrixLookAt(nozzle, aim, look);
  jet->origin = nozzle;
  jet->SetOrientation(look);
  jet->target = aim;
  jet->elevation = elevation;
  jet->SetActive(true);
  return jet;
}

int PlayLooping(const char* path, const OstVector_cl& position) {
  return EObjectSoundServices::Get()->PlaySample3D(path, position, true);
}

// A handle of 0 means no sound. Resetting it makes a second call harmless and keeps an old handle
// from being stopped again.
void StopSound(int& handle) {
  if (handle != 0) EObjectSoundServices::Get()->StopSample(handle);
  handle = 0;
}

float Distance3D(const EGenericObject& owner, const OstVector_cl& point) {
  return (point - owner.GetObjectPosition()).GetLength();
}

// The fire's own position goes in first, so it remains the answer if no extinguish point is
// written over it.
OstVector_cl FlamePoint(const EFireObject* fire, const EActor* unit) {
  EObjectFireServices* fires = EObjectFireServices::Get();
  OstVector_cl point = fires->GetPosition(fire);
  fires->GetExtinguishPoint(fire, unit, kTargetFlameEffect, point);
  return point;
}

// Water counts as negative energy: a strength of 5 arrives as -5. A fire with a game object passes
// it through that object along with the energy type; a fire without one takes it directly,
// together with the step time.
void ApplyWater(EFireObject* fire, EnergyType type, float strength) {
  EObjectFireServices* fires = EObjectFireServices::Get();
  if (EGenericObject* object = fires->GetGameObject(fire)) {
    object->ReceiveEnergy(type, -strength, nullptr);
  } else {
    fires->ApplyEnergy(fire, -strength, EObjectGameServices::Get()->GetStepSeconds(), nullptr);
  }
}

}  // namespace extinguish_actions
