/*
 * Breaks one door of an open house, with a splinter effect and a sound at the door, and then stays
 * alive for kDurationSec so that the effect can be seen. The action owns the effect, and its
 * destructor removes it. An elapsed time of exactly 0 stands for "not yet started".
 */
#include "actions/classes/EActionDoorSplinter.h"

#include "actions/base/ActionRegistry.h"
#include "baselib/console/BLConsole.h"
#include "classes/ActionParticleEffects.h"
#include "classes/HouseActionSupport.h"
#include "gfx/particles/ParticleEffect.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectSoundServices.h"
#include "objects/houses/EOpenHouse.h"
#include "world/serializer/ESerializer.h"

namespace {

const ActionClassRegistration<EActionDoorSplinter> kDoorSplinterRegistration("EActionDoorSplinter");

}  // namespace

EActionDoorSplinter::~EActionDoorSplinter() {
  DestroyActionEffect(m_effect);
}

bool EActionDoorSplinter::Init(EGenericObject* owner, int doorId) {
  if (!SetOwner(owner)) return false;
  m_doorId = doorId;
  m_elapsed = 0.0f;
  return true;
}

int EActionDoorSplinter::Update() {
  if (m_elapsed == 0.0f) {
    // The owner is checked here and not in Init, so a wrong kind of object is only noticed, and
    // logged, in the first update.
    EOpenHouse* house = house_actions::AsOpenHouse(GetOwner());
    if (house == nullptr) {
      BLGetConsole()->PrintLog("?door splinter action on object that is no open house!");
      return kFinished;
    }
    OstVector_cl door;
    house->GetChildPosition(door, m_doorId);
    // A step of no game time comes here again: one effect, not one per step.
    DestroyActionEffect(m_effect);
    m_effect = CreateActionEffect(kEffectName);
    if (m_effect != nullptr) m_effect->SetPosition(door);
    house->BreakDoor(m_doorId);
    EObjectSoundServices::Get()->PlaySample3D(kSample, door, false);
  } else if (m_elapsed > kDurationSec) {
    return kFinished;
  }
  m_elapsed += EObjectGameServices::Get()->GetStepSeconds();
  return kRunning;
}

void EActionDoorSplinter::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_doorId;
}

bool EActionDoorSplinter::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_doorId);
  serializer.WriteFloat(m_elapsed);
  WriteActionEffect(serializer, m_effect);
  return !serializer.Failed();
}

// The effect comes last in the stream, after the two numbers have been read without failure. A
// stored time above 0 means that the next update does not break the door again.
bool EActionDoorSplinter::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int32_t doorId = 0;
  float elapsed = 0.0f;
  serializer.ReadInt(&doorId);
  serializer.ReadFloat(&elapsed);
  if (serializer.Failed()) return false;
  if (!ReadActionEffect(serializer, m_effect, kEffectName)) return false;
  m_doorId = doorId;
  m_elapsed = elapsed;
  return true;
}
