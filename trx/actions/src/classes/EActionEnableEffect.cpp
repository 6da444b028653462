/*
 * Switches a vehicle's water cloud on or off in one step, with the flag given to Init and kept in
 * save games.
 */
#include "actions/classes/EActionEnableEffect.h"

#include "actions/base/ActionRegistry.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVehicleServices.h"
#include "world/serializer/ESerializer.h"

namespace {

const ActionClassRegistration<EActionEnableEffect> kEnableEffectRegistration("EActionEnableEffect");

}  // namespace

EActionEnableEffect::~EActionEnableEffect() = default;

bool EActionEnableEffect::Init(EGenericObject* owner, bool enable) {
  if (!SetOwner(owner)) return false;
  m_enable = enable;
  return true;
}

int EActionEnableEffect::Update() {
  EGenericObject* owner = GetOwner();
  // Init does not check the owner's type, so it is checked here; for anything but a vehicle the
  // action finishes without effect.
  if (owner != nullptr && owner->GetType() == ACTOR_VEHICLE)
    EObjectVehicleServices::Get()->SetWaterCloud(owner, m_enable);
  return kFinished;
}

void EActionEnableEffect::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].bValue = m_enable;
}

bool EActionEnableEffect::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteBool(m_enable);
  return !serializer.Failed();
}

bool EActionEnableEffect::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  // Must read the same single value, after the base class's data, that SerializeTo writes.
  serializer.ReadBool(&m_enable);
  return !serializer.Failed();
}
