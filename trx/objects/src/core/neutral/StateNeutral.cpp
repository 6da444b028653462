// The game object's movement and object paths, commands, physics binding, carrying, towing, leading
// and explosions as they stand until their areas define them: the actor's own record, no path, no
// commands, no physics body, nothing carried along. Each area removes the bodies here that it
// defines.
#include "objects/core/EGenericObject.h"

// --- Physics binding ---
void EGenericObject::EnablePhysics() {}

void EGenericObject::DisablePhysics() {}

int EGenericObject::GetChildIdByPhysicsObject(OstBaseEntity_cl* childEntity) {
  (void)childEntity;
  return -1;
}

void EGenericObject::EnablePhysicsSimulation(bool keepSpeed, bool clearActions) {
  (void)keepSpeed;
  (void)clearActions;
}

void EGenericObject::DisablePhysicsSimulation(bool keepSpeed) {
  (void)keepSpeed;
}

void EGenericObject::UnbindPhysicsObject() {}

void EGenericObject::RemovePhysicsObject() {}

// --- Carrying, towing, leading and explosions ---

void EGenericObject::RemoveCarriedObject(int id) {
  m_carriedObjects.Remove(id);
}

void EGenericObject::UpdateCarriedPerson(EGenericObject& person) {
  (void)person;
}

void EGenericObject::UpdateTowedObject(EGenericObject& towed) {
  (void)towed;
}

void EGenericObject::UpdateLedPerson(EGenericObject& person) {
  (void)person;
}
