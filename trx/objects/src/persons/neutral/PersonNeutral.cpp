// The person's animation and equipment operations that the person's own code
// calls, as neutral bodies until the animations and equipment define them
// (each area deletes its bodies here as it defines them).
#include "objects/persons/EPerson.h"

void EPerson::SetWalkAnimation(bool) {}

void EPerson::SetIdleAnimation() {}

void EPerson::SetInjuredAnimation() {}

void EPerson::UpdateEquipmentTransform() {}

void EPerson::UpdateRightHandObject() {}

void EPerson::RemoveRightHandObject() {}
