/*
 * Switches the light mast of one vehicle type on or off by playing the matching animation on the
 * mast object. The first Update starts the animation and later ones wait for its end.
 * m_startedMast is saved, which keeps a loaded action from starting the animation again.
 */
#include "actions/classes/EActionLightOn.h"

#include "actions/base/ActionRegistry.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVehicleServices.h"
#include "world/serializer/ESerializer.h"

namespace {

const ActionClassRegistration<EActionLightOn> kLightOnRegistration("EActionLightOn");

}  // namespace

EActionLightOn::EActionLightOn() {
  SetInterruptible(false);
}

EActionLightOn::~EActionLightOn() = default;

bool EActionLightOn::Init(EGenericObject* owner, bool on) {
  if (!SetOwner(owner) || owner == nullptr || owner->GetType() != ACTOR_VEHICLE) return false;
  m_on = on;
  m_startedMast = false;
  return true;
}

int EActionLightOn::Update() {
  EGenericObject* owner = GetOwner();
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  if (owner == nullptr || vehicles->GetVehicleType(owner) != VT_FIREFIGHTERS_RW) return kFinished;
  EGenericObject* mast = vehicles->GetLightMast(owner);
  if (mast == nullptr) return kFinished;
  if (!m_startedMast) {
    if (m_on == vehicles->IsLightMastOn(owner)) return kFinished;
    if (m_on) {
      // Switching on is refused while the vehicle moves; switching off is not.
      if (owner->IsMoving()) return kFinished;
      mast->SetAnimation("Light_on", true, false);
    } else {
      mast->SetAnimation("Light_off", true, false);
      // The mast counts as off from the start of its animation, but as on only after the animation
      // has ended, so both flag changes must stay where they are.
      vehicles->SetLightMastOn(owner, false);
    }
    m_startedMast = true;
    return kRunning;
  }
  if (!mast->IsAnimationFinished()) return kRunning;
  if (m_on) vehicles->SetLightMastOn(owner, true);
  return kFinished;
}

bool EActionLightOn::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteBool(m_on);
  serializer.WriteBool(m_startedMast);
  return !serializer.Failed();
}

bool EActionLightOn::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  serializer.ReadBool(&m_on);
  serializer.ReadBool(&m_startedMast);
  return !serializer.Failed();
}
