// The map editor's physics placement: a simulated body that the editor
// drops is watched until it settles; one that sinks into the ground or ends
// up under something is put back onto the floor by its corners, and one
// buried deep is frozen where it is.
#include "objects/core/EGenericObject.h"

#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectPhysicsServices.h"
#include "ostra71/math/OstBoundingBox.h"
#include "physics/PHPhysicsObject.h"
#include "world/actors/EditorMode.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"

namespace {

// A settling body moves no faster than this (units per second).
constexpr float kMaxSettleSpeed = 500.0f;
// How far the test ray looks up for something lying on top of the body.
constexpr float kCoverRayLength = 10000.0f;
// Contact depths: sunk in (the body is put back onto the floor) and buried
// (frozen as well).
constexpr float kSunkDepth = 5.0f;
constexpr float kBuriedDepth = 8.0f;

EGenericObject::EditorCurrentObjectQuery g_editorCurrentObject = nullptr;

bool PlacementInEditor() {
  return tx_ineditor.m_boolValue && !EObjectGameServices::Get()->IsGameRunning();
}

}  // namespace

void EGenericObject::SetEditorCurrentObjectQuery(EditorCurrentObjectQuery query) {
  g_editorCurrentObject = query;
}

bool EGenericObject::IsEditorCurrentObject(const EGenericObject* object) {
  return object != nullptr && g_editorCurrentObject != nullptr && g_editorCurrentObject() == object;
}

void EGenericObject::LeaveGridWhileSettling() {
  if (!IsCollidingPrototype() || GetType() == ACTOR_DETAILPOLYGON) return;
  if (EScene* scene = EScene::GetInstance()) scene->GetGrid().RemoveActor(this, true);
}

void EGenericObject::CheckPhysicsRest(bool placeOnFloor) {
  if (!PlacementInEditor() || m_physicsObject == nullptr) return;
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  if (physics->GetKind(m_physicsObject) != EObjectPhysicsServices::kRigidBodies) return;
  if (physics->IsResting(m_physicsObject)) return;
  physics->WakeUp(m_physicsObject);
  m_physicsAsleep = false;
  // A ragdoll settles by itself.
  if (physics->GetBodyCount(m_physicsObject) > 1) return;

  const OstVector_cl velocity = physics->GetLinearVelocity(m_physicsObject, 0);
  const float speed = velocity.GetLength();
  if (speed > kMaxSettleSpeed)
    physics->SetLinearVelocity(m_physicsObject, 0, velocity * (kMaxSettleSpeed / speed));

  // Is anything lying on the body? The ray starts in its middle, at the top
  // of its box while it is simulated, else just above the box's bottom.
  const OstBoundingBox_cl box = physics->GetBoundingBox(m_physicsObject);
  const bool enabled = physics->IsSimulationEnabled(m_physicsObject);
  const OstVector_cl start(0.5f * (box.minX + box.maxX), 0.5f * (box.minY + box.maxY),
                           enabled ? box.maxZ : box.minZ + 1.0f);
  const OstVector_cl end = start + OstVector_cl(0.0f, 0.0f, kCoverRayLength);
  OstVector_cl hitPoint;
  OstVector_cl hitNormal;
  const bool hit = physics->TraceLineIgnoring(m_physicsObject, start, end, hitPoint, hitNormal);
  const bool covered = hit && (start - hitPoint).Dot(hitNormal) > 0.0f;
  const float depth = physics->GetContactDepth(m_physicsObject);
  const bool deep = depth > kSunkDepth;
  if (m_placement != PLACEMENT_PHYSICS || !(covered || deep)) return;

  if (placeOnFloor && (depth > kBuriedDepth || hit)) {
    m_placement = PLACEMENT_ALIGNED_CORNERS;
    m_placementDirty = true;
    UpdatePlacement();
    m_settleTime = 0.0f;
  }
  if (deep) {
    physics->FreezeAsleep(m_physicsObject);
    m_physicsAsleep = true;
  }
  m_placement = PLACEMENT_PHYSICS;
  SyncPhysicsTransform(false);
}
