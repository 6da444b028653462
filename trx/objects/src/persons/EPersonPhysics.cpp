// The person's part of the physics binding: what changes for a person when
// its body becomes a ragdoll and when that ragdoll drowns.
#include "objects/persons/EPerson.h"

void EPerson::PrepareRagdoll() {
  RemoveEquipment();
}

void EPerson::TakeDrowningRole() {
  SetRole(ROLE_DROWNING, false);
}

void EPerson::StandIdleAfterDrowning() {
  SetIdleAnimation();
}
