/*
 * Flies a camera through the world by steering a collision sphere. Callers set a target velocity
 * and turn the view; Update then eases the current velocity towards the target, rotates it by the
 * entity's matrix and hands it to the sphere. The position travels the other way, from the sphere
 * back to the camera and its entity, so the physics decides where the camera ends up. Without an
 * entity the setters still store their values, and Update does nothing.
 */
#include "gfx/entities/GamePhysics.h"
#include "gfx/world/CameraEntities.h"
#include "gfx/world/VCamera.h"
#include "gfx/world/VWorld.h"
#include "gfx/world/WorldVars.h"

#include "ostra71/render/OstRenderer.h"
#include "ostra71/system/OstTimer.h"

#include <algorithm>

VFreeCamera::~VFreeCamera() = default;

OstbaseCameraEntity* VFreeCamera::CreateEntity() {
  OstBaseEntity_cl* entity = VWorld::GetInstance()->CreateEntity(
      "VCamEntity", OstVector_cl(m_position[0], m_position[1], m_position[2]));
  // Null when the engine made no entity, or one of another class; the users of m_entity test for
  // that.
  return dynamic_cast<OstbaseCameraEntity*>(entity);
}

void VFreeCamera::ReInit() {
  VCamera::ReInit();
  // The new sphere starts in group 23; it takes the camera's own collisions
  // (not only when they are off), so a camera made while a world is loaded
  // collides as its switch says.
  if (m_entity) SetCollisions(m_collisions);
}

void VFreeCamera::SetPosition(const OstVector_cl& position) {
  SetPosition(position.x, position.y, position.z);
}

void VFreeCamera::SetPosition(float x, float y, float z) {
  // The base class stores the values first, because MovePhysics reads them back from m_position.
  VCamera::SetPosition(x, y, z);
  MovePhysics();
}

void VFreeCamera::SetOrientation(const OstVector_cl& angles) {
  SetOrientation(angles.x, angles.y, angles.z);
}

void VFreeCamera::SetOrientation(float yaw, float pitch, float roll) {
  VCamera::SetOrientation(yaw, pitch, roll);
  TurnPhysics();
}

namespace {

GameCollisionObject* SphereOf(OstbaseCameraEntity* entity) {
  return entity ? entity->GetCollisionObject() : nullptr;
}

}  // namespace

void VFreeCamera::SetCollisions(bool on) {
  // Stored even without a sphere, so that ReInit can apply it to the next one.
  m_collisions = on;
  if (GameCollisionObject* sphere = SphereOf(m_entity)) sphere->SetCollisionGroup(on ? 16 : 23);
}

void VFreeCamera::SetVelocity(const OstVector_cl& velocity) {
  SetVelocity(velocity.x, velocity.y, velocity.z);
}

void VFreeCamera::SetVelocity(float x, float y, float z) {
  m_targetVelocity[0] = x, m_targetVelocity[1] = y, m_targetVelocity[2] = z;
}

void VFreeCamera::Turn(const OstVector_cl& delta) {
  Turn(delta.x, delta.y, delta.z);
}

void VFreeCamera::Turn(float yaw, float pitch, float roll) {
  if (m_entity) {
    const float lens = Ostra::Renderer.GetPerspective();
    // Turning slows down as the view narrows: with a field of view of 45 and a perspective of 90
    // the factor is 0.5 * 45 / 90 = 0.25. A perspective of 0 would divide by zero, so it takes
    // 0.5.
    const float scale = lens != 0.0f ? 0.5f * m_fieldOfView / lens : 0.5f;
    yaw *= scale, pitch *= scale, roll *= scale;
  }
  m_orientation[0] += yaw;
  // Pitch alone is limited; yaw and roll add up without wrapping.
  m_orientation[1] = std::clamp(m_orientation[1] + pitch, -kMaxPitch, kMaxPitch);
  m_orientation[2] += roll;
}

OstVector_cl VFreeCamera::GetTargetVelocity() const {
  return OstVector_cl(m_targetVelocity[0], m_targetVelocity[1], m_targetVelocity[2]);
}

OstVector_cl VFreeCamera::GetCurrentVelocity() const {
  return OstVector_cl(m_currentVelocity[0], m_currentVelocity[1], m_currentVelocity[2]);
}

void VFreeCamera::Update() {
  if (!m_entity) return;
  const float t = Ostra::Timer.GetTimeDifference() * 100.0f;
  m_entity->SetOrientation(m_orientation[0], m_orientation[1], m_orientation[2]);
  const float step = t * kInertiaStep;
  for (int i = 0; i < 3; ++i) {
    if (!cam_inertia.m_boolValue) {
      m_currentVelocity[i] = m_targetVelocity[i];
    } else if (m_currentVelocity[i] < m_targetVelocity[i]) {
      // min and max stop the step at the target, so the velocity cannot overshoot and swing around
      // it: at 0.9 with a step of 0.3 and a target of 1 it becomes 1, not 1.2.
      m_currentVelocity[i] = std::min(m_currentVelocity[i] + step, m_targetVelocity[i]);
    } else if (m_currentVelocity[i] > m_targetVelocity[i]) {
      m_currentVelocity[i] = std::max(m_currentVelocity[i] - step, m_targetVelocity[i]);
    }
  }
  const OstMatrix3x3_cl& r = m_entity->GetRotationMatrix();
  const OstVector_cl d = r.GetColumn(1) * m_currentVelocity[0] +
                         r.GetColumn(0) * m_currentVelocity[1] +
                         r.GetColumn(2) * (t * m_currentVelocity[2]);
  GameCollisionObject* sphere = SphereOf(m_entity);
  if (!sphere) return;
  sphere->SetVelocity(d * kFlightSpeed);
  const OstVector_cl p = sphere->GetPosition();
  m_position[0] = p.x, m_position[1] = p.y, m_position[2] = p.z;
  m_entity->SetPosition(p);
  m_entity->UpdateEntityChangedStatus();
}

void VFreeCamera::MovePhysics() {
  // An inactive camera leaves its sphere where it is, although its stored position has changed.
  if (!m_active) return;
  if (GameCollisionObject* sphere = SphereOf(m_entity))
    sphere->SetPosition(OstVector_cl(m_position[0], m_position[1], m_position[2]));
}

void VFreeCamera::TurnPhysics() {
  if (!m_active) return;
  // The sphere is given the angles in reverse: roll, pitch, yaw.
  if (GameCollisionObject* sphere = SphereOf(m_entity))
    sphere->SetOrientation(OstVector_cl(m_orientation[2], m_orientation[1], m_orientation[0]));
}
