// The object services' operations of the game object (flags, selection,
// markers, approach points, forces, energy, waiting point and route-finder
// registration) as they stand until the services area defines them: plain
// field reads and writes, and nothing for what reaches other subsystems. The
// services area removes each body here when it defines it.
#include "objects/core/EGenericObject.h"

void EGenericObject::Cleanup() {
  m_ringEffectBusy = false;
}

float EGenericObject::GetRadius() const {
  return m_boundingRadius;
}

float EGenericObject::GetRadius2D() const {
  return m_boundingRadius2D;
}

OstVector_cl EGenericObject::GetPosition() const {
  return m_boundsCentre;
}

OstVector_cl EGenericObject::GetApproachPoint(EActor* initiator, int targetPointKind, int a,
                                              int b) {
  return EActor::GetApproachPoint(initiator, targetPointKind, a, b);
}

void EGenericObject::SetBurningFlag(bool burning) {
  EActor::SetBurningFlag(burning);
}

void EGenericObject::UpdateBurningFlag() {}

void EGenericObject::UpdateMarkerPosition() {}

void EGenericObject::SetInsideWater(bool inside) {
  m_insideWater = inside;
}

void EGenericObject::GetLinkOffset(OstVector_cl& out) {
  out = OstVector_cl(0.0f, 0.0f, 0.0f);
}

void EGenericObject::GetChildPosition(OstVector_cl& out, int childId) {
  (void)childId;
  out = m_position;
}

bool EGenericObject::Select() {
  return ESceneObject::Select();
}

bool EGenericObject::Deselect() {
  return ESceneObject::Deselect();
}

void EGenericObject::ShowMarker(EPrototype* marker) {
  (void)marker;
}

void EGenericObject::HideMarker() {}

bool EGenericObject::HasFireChilds() const {
  return m_fireObjects.GetSize() > 0;
}

void EGenericObject::ReceiveEnergy(EnergyType type, float amount, EActor* source) {
  (void)type;
  (void)amount;
  (void)source;
}

void EGenericObject::StartMoving() {
  m_moving = true;
}

void EGenericObject::StopMoving() {
  m_moving = false;
}

void EGenericObject::ApplyForceField(EForceField* field) {
  (void)field;
}

void EGenericObject::ApplyForce(int body, const OstVector_cl& position, const OstVector_cl& force) {
  (void)body;
  (void)position;
  (void)force;
}

void EGenericObject::AddForce(const OstVector_cl& force) {
  (void)force;
}

void EGenericObject::SetInGrid(bool inGrid) {
  m_inGrid = inGrid;
}

void EGenericObject::SetCommandable(bool commandable) {
  m_commandable = commandable;
}

void EGenericObject::SetFlags(uint32_t flags) {
  m_flags = flags;
}

void EGenericObject::SyncPhysicsTransform(bool keepSpeed) {
  (void)keepSpeed;
}

void EGenericObject::SetWaitingPointActive(bool active) {
  (void)active;
}

void EGenericObject::RemoveWaitingPoint() {}

void EGenericObject::AddRouteObstacle() {}

void EGenericObject::RemoveRouteObstacle() {}

void EGenericObject::StoreParticleParameters() {}
