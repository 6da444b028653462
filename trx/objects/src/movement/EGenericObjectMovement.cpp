// The drawn movement between game steps: once per rendered frame the
// object's entity advances by its velocity or along its steering heading,
// or follows a simulating physics body. The logical position stays where
// the move actions put it each game step.
//
// This runs for every vehicle and person in every frame, so an object that
// does not move leaves after a few tests, and nothing here allocates.
#include "objects/core/EGenericObject.h"

#include "baselib/console/BLConsoleVar.h"
#include "objects/core/EObjectPhysicsServices.h"
#include "objects/core/EObjectVars.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/math/OstMath.h"
#include "physics/PHPhysicsObject.h"

#include <algorithm>

namespace {

// The drawn movement needs at least this speed (units per game step) while
// it follows a move action.
constexpr float kMinDrawnSpeed = 0.1f;

// The game speed belongs to the Game controller; it is read by name and is
// 1 while nothing registers it. The registry's lookup takes the name as it
// is, without making a string.
float GameSpeed() {
  BLConsoleVarRegistry* registry = BLConsoleVarRegistry::Existing();
  const BLConsoleVar* speed = registry != nullptr ? registry->Find("tx_gamespeed") : nullptr;
  return speed != nullptr ? speed->m_floatValue : 1.0f;
}

}  // namespace

void EGenericObject::UpdateMovement(float stepSec) {
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  const bool rigidBody = m_physicsObject != nullptr &&
                         physics->GetKind(m_physicsObject) == EObjectPhysicsServices::kRigidBodies;
  if (rigidBody && !physics->IsResting(m_physicsObject)) {
    // The drawn model is where the simulated body is; the logical position
    // is taken from the body by the physics coupling.
    m_modelRotation = physics->GetRotation(m_physicsObject);
    m_modelPosition = physics->GetPosition(m_physicsObject) -
                      m_modelRotation * physics->GetModelOffset(m_physicsObject);
    UpdateLightTransforms();
    UpdateChildTransforms(m_modelPosition);
    return;
  }

  if (!m_alwaysMove) {
    if (!m_moving || m_speed < kMinDrawnSpeed) return;
    if (!IsCurrentAction("EActionMove") && !IsCurrentAction("EActionFindPath") &&
        !IsCurrentAction("EActionCrossBridge"))
      return;
  }
  if (m_entity == nullptr) return;

  const float gameSpeed = GameSpeed();
  const float ticks = static_cast<float>(tx_tickspersecond.m_intValue);
  // One frame never moves the model further than one game step would; the
  // next move action's step puts the object where it belongs.
  const float stepLimit = 1.0f / (gameSpeed * ticks);
  const float step = std::min(stepSec, stepLimit);

  const OstVector_cl position = m_entity->GetPosition();
  OstVector_cl movement;
  if (m_turnRate == 0.0f) {
    movement = m_velocity * (ticks * gameSpeed * step);
  } else {
    // A turn radius of 0 would make the angle infinite and the heading
    // meaningless; such an object drives straight along its heading.
    const float angle = m_turnRadius != 0.0f
                            ? gameSpeed / m_turnRadius * ticks * step * m_speed * m_turnRate * 0.5f
                            : 0.0f;
    OstMatrix3x3_cl turn;
    Ostra::Math.EulerToMatrix(angle, 0.0f, 0.0f, turn);
    m_heading = m_heading * turn;
    const OstVector_cl forward(m_reverse ? -1.0f : 1.0f, 0.0f, 0.0f);
    movement = (m_heading * forward) * (gameSpeed * ticks * m_speed * step);
  }

  // A resting rigid body holds its entity where it lies.
  if (!rigidBody) {
    m_entity->SetPosition(position + movement);
    if (m_turnRate != 0.0f) m_entity->SetRotationMatrix(m_heading);
  }
  UpdateChildTransforms(movement);
}
