// The children's operations of the game object (child objects, child
// entities, lights, traffic lights) as they stand until the children area
// defines them: there are no children and no lights; releasing the children
// lets the fire objects leave the scene. The children area removes each body
// here when it defines it.
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectFireServices.h"

void EGenericObject::UpdateChildren() {}

void EGenericObject::RebuildChildren() {}

void EGenericObject::UpdateChildTransforms(const OstVector_cl& movement) {
  (void)movement;
}

void EGenericObject::CreateLights() {}

void EGenericObject::ReleaseLights() {}

void EGenericObject::SwitchLightsOff() {}

void EGenericObject::RestoreLightStates() {}

void EGenericObject::SetChildEntitiesVisible(bool visible) {
  (void)visible;
}

void EGenericObject::SetChildEnabled(int childId, bool enabled) {
  (void)childId;
  (void)enabled;
}

void EGenericObject::ReleaseChildren() {
  EObjectFireServices* fire = EObjectFireServices::Get();
  for (int i = 0; i < m_fireObjects.GetSize(); ++i) fire->ReleaseFireObject(m_fireObjects[i]);
  m_fireObjects.Clear();
}

void EGenericObject::UpdateTrafficLight() {}
