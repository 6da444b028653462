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

bool EGenericObject::EnablePhysicsSimulation(bool keepSpeed, bool clearActions) {
  (void)keepSpeed;
  (void)clearActions;
  return false;
}

bool EGenericObject::DisablePhysicsSimulation(bool force) {
  (void)force;
  return false;
}

void EGenericObject::ReleasePhysicsBody() {}

bool EGenericObject::IsPhysicsMoving() const {
  return false;
}

void EGenericObject::UpdatePhysics() {}

bool EGenericObject::IsTransformFree(const OstVector_cl& position,
                                     const OstMatrix3x3_cl& rotation) {
  (void)position;
  (void)rotation;
  return true;
}

bool EGenericObject::ReplacePhysicsObject(EGenericObject* other) {
  (void)other;
  return false;
}

OstMatrix3x3_cl EGenericObject::GetUprightRotation() const {
  return m_rotation;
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

void EGenericObject::RemoveCarriedObject(EGenericObject* object) {
  if (object != nullptr) RemoveCarriedObject(object->GetID());
}

bool EGenericObject::IsCarryingObject(int id) const {
  return m_carriedObjects.Find(id) != nullptr;
}

EGenericObject* EGenericObject::GetCarriedPerson() const {
  return nullptr;
}

EGenericObject* EGenericObject::GetTowedObject() const {
  return nullptr;
}

EGenericObject* EGenericObject::GetLedPerson() const {
  return nullptr;
}

void EGenericObject::SetTowedObject(int id) {
  m_towedObjectId = id;
}

bool EGenericObject::SetLinkedPerson(int id) {
  m_ledPersonId = id;
  return true;
}
