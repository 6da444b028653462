// The placement's operations of the game object as they stand until the
// placement area defines them: the pose is taken as given, nothing is put on
// the floor. The placement area removes each body here when it defines it.
#include "objects/core/EGenericObject.h"

void EGenericObject::UpdatePlacement() {
  m_placementDirty = false;
}

void EGenericObject::SetPosition(const OstVector_cl& position) {
  m_position = position;
}

void EGenericObject::SetRotation(const OstMatrix3x3_cl& rotation) {
  m_rotation = rotation;
}
