/*
 * Turns a person into a gangster with a given behaviour and fleeing state. Init stores both
 * values, one Update applies them and finishes, and both go through the save so that a queued
 * change survives loading.
 */
#include "actions/classes/EActionBecomeGangster.h"

#include "actions/base/ActionRegistry.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"
#include "world/serializer/ESerializer.h"

namespace {

const ActionClassRegistration<EActionBecomeGangster> kBecomeGangsterRegistration(
    "EActionBecomeGangster");

}  // namespace

EActionBecomeGangster::~EActionBecomeGangster() = default;

bool EActionBecomeGangster::Init(EGenericObject* owner, int behaviour, bool fleeing) {
  if (!SetOwner(owner)) return false;
  m_behaviour = behaviour;
  m_fleeing = fleeing;
  return true;
}

int EActionBecomeGangster::Update() {
  auto* person = dynamic_cast<EPerson*>(GetOwner());
  // An owner that is no person is left alone, and the action still finishes.
  if (person != nullptr) {
    person->SetRole(ROLE_GANGSTER, false);
    // The role info is fetched after SetRole, so the behaviour goes to the info the person has as
    // a gangster; a null info skips only this step.
    if (RoleInfo* role = person->GetRoleInfo()) role->SetBehaviour(m_behaviour);
    person->SetFleeing(m_fleeing);
  }
  return kFinished;
}

void EActionBecomeGangster::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_behaviour;
  callback.Parameters[1].bValue = m_fleeing;
}

bool EActionBecomeGangster::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_behaviour);
  serializer.WriteBool(m_fleeing);
  return !serializer.Failed();
}

bool EActionBecomeGangster::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  serializer.ReadInt(&m_behaviour);
  serializer.ReadBool(&m_fleeing);
  return !serializer.Failed();
}
