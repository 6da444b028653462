// The person's role operations: the role object it owns and the behaviour
// number of that role.
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"

bool EPerson::SetBehaviour(int behaviour) {
  if (behaviour < 0 || m_roleInfo == nullptr) return false;
  return m_roleInfo->SetBehaviour(behaviour);
}

int EPerson::GetBehaviour() const {
  return m_roleInfo != nullptr ? m_roleInfo->GetBehaviour() : 0;
}

bool EPerson::IsHostage() const {
  if (GetRole() != ROLE_CIVILIAN) return false;
  return static_cast<const CivilianRoleInfo*>(m_roleInfo.get())->IsHostage();
}

bool EPerson::IsGazing() const {
  if (GetRole() != ROLE_CIVILIAN) return false;
  return static_cast<const CivilianRoleInfo*>(m_roleInfo.get())->IsGazing();
}
