// Forces, energy and the physics coupling of the game object: forces and
// force fields on its rigid bodies, the explosion blast it leaves behind,
// the transform exchange with its physics object, and the energy that
// shots and water bring to the plain object and its fire objects.
#include "objects/core/EGenericObject.h"

#include "baselib/console/BLConsole.h"
#include "objects/core/EObjectFireServices.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectPhysicsServices.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/core/EObjectVars.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "physics/PHPhysicsObject.h"
#include "world/actors/EditorMode.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/EForceField.h"
#include "world/prototypes/EMaterial.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"

namespace {

// A default fire material's maximum temperature per unit of Explode's
// strength.
constexpr float kExplosionTemperaturePerStrength = 33.333336f;
// The prototype kind of persons.
constexpr int kForcedPersonPrototypeKind = 1;

// Null counts as no rigid bodies, so the callers below need no null test of their own before they
// ask for body counts or positions.
bool HasRigidBodies(const PHPhysicsObject* object) {
  return object != nullptr &&
         EObjectPhysicsServices::Get()->GetKind(object) == EObjectPhysicsServices::kRigidBodies;
}

bool IsCollisionObject(const PHPhysicsObject* object) {
  return object != nullptr &&
         EObjectPhysicsServices::Get()->GetKind(object) == EObjectPhysicsServices::kCollisionObject;
}

// Besides choosing what a blast moves, this test is what makes the downcast to EGenericObject in
// AddExplosionForceField valid.
bool IsPushedByBlast(ActorType type) {
  return type == ACTOR_OBJECT || type == ACTOR_VEHICLE || type == ACTOR_PERSON;
}

}  // namespace

// --- Forces ---

void EGenericObject::AddForce(const OstVector_cl& force) {
  // Each body receives the whole force at its own position; it isn't divided. An object of three
  // bodies given a force of 10 is pushed with 30 in total.
  if (!HasRigidBodies(m_physicsObject)) return;
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  const int count = physics->GetBodyCount(m_physicsObject);
  for (int body = 0; body < count; ++body)
    physics->ApplyForce(m_physicsObject, body, physics->GetBodyPosition(m_physicsObject, body),
                        force);
}

void EGenericObject::ApplyForce(int body, const OstVector_cl& position, const OstVector_cl& force) {
  if (!HasRigidBodies(m_physicsObject)) return;
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  // A negative number is as far out of range as one past the last body.
  if (body < 0 || body >= physics->GetBodyCount(m_physicsObject)) {
    // A bad body number is logged and the force dropped; it is not clamped to a neighbouring body.
    BLGetConsole()->PrintLog("?EGenericObject::ApplyForce: Parameter bodyNum out of range.");
    return;
  }
  physics->ApplyForce(m_physicsObject, body, position, force);
}

// The push is worked out per body from that body's own position, so the parts of one object can be
// pushed differently by the same field.
void EGenericObject::ApplyForceField(EForceField* field) {
  if (field == nullptr || !HasRigidBodies(m_physicsObject)) return;
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  const EForceFieldValues& values = field->GetValues();
  const int count = physics->GetBodyCount(m_physicsObject);
  for (int body = 0; body < count; ++body) {
    const OstVector_cl centre = physics->GetBodyPosition(m_physicsObject, body);
    const OstVector_cl push = EObjectPhysicsServices::ComputeFieldForce(
        values.position, centre, values.radius, values.force, values.forceType, values.forceFactor,
        nullptr);
    physics->ApplyForce(m_physicsObject, body, centre, push);
  }
}

void EGenericObject::SetPhysicsVelocity(const OstVector_cl& velocity) {
  if (!HasRigidBodies(m_physicsObject)) return;
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  if (physics->GetBodyCount(m_physicsObject) == 0) return;
  // The velocity comes in per tick and is scaled to per second: at 20 ticks per second, 0.5
  // becomes 10. Only body 0 is set, hence the test for an empty body list above.
  physics->SetLinearVelocity(m_physicsObject, 0,
                             velocity * static_cast<float>(tx_tickspersecond.m_intValue));
}

void EGenericObject::StartPhysicsEvent(int durationSteps) {
  // Stored as an absolute step number, not a countdown: started at step 100 for 25 steps, the
  // event ends at 125. A later call replaces the end, even with an earlier one.
  m_physicsEventEnd =
      static_cast<uint32_t>(EObjectPhysicsServices::Get()->GetCurrentStep() + durationSteps);
}

void EGenericObject::SetCollisionResponseByForces(float force) {
  if (IsCollisionObject(m_physicsObject))
    EObjectPhysicsServices::Get()->SetResponseByForces(m_physicsObject, force);
}

bool EGenericObject::IsPhysicsSimulationEnabled() const {
  return HasRigidBodies(m_physicsObject) &&
         EObjectPhysicsServices::Get()->IsSimulationEnabled(m_physicsObject);
}

// --- The transform exchange ---

void EGenericObject::SyncPhysicsTransform(bool fromEntity) {
  // Pushes the object's transform into its physics object; ReadTransformFromPhysics goes the other
  // way. Without a physics object the route finder isn't told either.
  if (m_physicsObject == nullptr) return;
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  const int kind = physics->GetKind(m_physicsObject);
  if (kind == EObjectPhysicsServices::kRigidBodies) {
    // While the placement state is non-zero, rigid bodies keep their transform, and the route
    // finder update at the end is skipped too.
    if (m_placementState != 0) return;
    physics->BindToEntity(m_physicsObject, m_entity);
    // The entity's transform is used only when asked for and present; otherwise the object's own
    // members supply both position and rotation, never a mix.
    const bool useEntity = fromEntity && m_entity != nullptr;
    const OstMatrix3x3_cl rotation = useEntity ? m_entity->GetRotationMatrix() : m_rotation;
    const OstVector_cl origin = useEntity ? m_entity->GetPosition() : m_position;
    // The model offset is in the object's own axes, so it is rotated before it is added. With
    // origin (100, 0, 0), offset (0, 10, 0) and a quarter turn about z that takes y to -x, the
    // body goes to (90, 0, 0).
    physics->SetPosition(m_physicsObject,
                         origin + rotation * physics->GetModelOffset(m_physicsObject));
    // With several bodies the rotation is left alone, since this call carries just one for the
    // whole object.
    if (physics->GetBodyCount(m_physicsObject) == 1)
      physics->SetRotation(m_physicsObject, rotation);
    UpdateMovement(0.0f);
  } else if (kind == EObjectPhysicsServices::kCollisionObject) {
    // The collision offset is subtracted unrotated here and added back unrotated in
    // ReadTransformFromPhysics; the two must stay mirrored or the object drifts with every round
    // trip.
    physics->SetPosition(m_physicsObject,
                         m_position - physics->GetCollisionOffset(m_physicsObject));
    physics->SetRotation(m_physicsObject, m_rotation);
    if (tx_ineditor.m_boolValue) physics->ClearMovedMark(m_physicsObject);
  }
  EObjectRouteServices::Get()->UpdateObject(this);
}

// Only the position is read back. m_rotation keeps its value, even though the physics rotation is
// used to turn the model offset.
void EGenericObject::ReadTransformFromPhysics() {
  if (m_physicsObject == nullptr) return;
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  const int kind = physics->GetKind(m_physicsObject);
  if (kind == EObjectPhysicsServices::kRigidBodies) {
    const OstVector_cl bodyPosition = physics->GetPosition(m_physicsObject);
    // For this prototype kind the body position is taken directly as the object's position, with
    // no offset removed.
    if (m_prototype != nullptr && m_prototype->type == kForcedPersonPrototypeKind) {
      m_position = bodyPosition;
    } else {
      m_position = bodyPosition -
                   physics->GetRotation(m_physicsObject) * physics->GetModelOffset(m_physicsObject);
    }
  } else if (kind == EObjectPhysicsServices::kCollisionObject) {
    m_position =
        physics->GetPosition(m_physicsObject) + physics->GetCollisionOffset(m_physicsObject);
  }
}

void EGenericObject::SetMovingObstacle(bool moving) {
  // An unchanged flag returns early, which spares the route finder a needless update.
  if (moving == m_movingObstacle) return;
  m_movingObstacle = moving;
  EObjectRouteServices::Get()->UpdateObject(this);
}

// --- The explosion blast ---

void EGenericObject::AddExplosionForceField(const EMaterial& material) {
  // One temperature sets both force and reach: a maxTemp of 1000 gives force 30 and radius 10.
  const float strength = material.maxTemp;
  auto* field = new EForceField();
  field->SetForce(0.03f * strength);
  field->SetDuration(1);
  field->SetForceFactor(1.0f);
  field->SetForceType(2);
  field->SetRadius(0.01f * strength);
  field->SetType(1);
  field->SetPosition(m_position);
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) {
    // Until AddActor the field belongs to this function, so without a scene it must be deleted
    // here.
    delete field;
    return;
  }
  scene->AddActor(field, true);
  // Fills the list walked below, so the position and radius have to be set by now.
  field->CollectObjects();
  for (auto* node = field->GetReachedObjects().GetHead(); node != nullptr; node = node->GetNext()) {
    EActor* reached = node->GetValue();
    if (reached == nullptr || !IsPushedByBlast(reached->GetType())) continue;
    auto* object = static_cast<EGenericObject*>(reached);
    if (object->m_physicsObject != nullptr) object->ApplyForceField(field);
  }
  // A blast acts once: the scene deletes the field as it removes it.
  scene->RemoveActor(field);
}

void EGenericObject::AddExplosionForceField(float strength) {
  EMaterial material;
  // The material is just a carrier for maxTemp. Strength 30 becomes about 1000, so the blast's
  // force roughly equals the strength (30) and its radius a third of it (10).
  material.maxTemp = strength * kExplosionTemperaturePerStrength;
  AddExplosionForceField(material);
}

// --- Explosions ---

void EGenericObject::Explode() {
  EObjectGameServices* game = EObjectGameServices::Get();
  // A false answer from the game cancels the explosion before anything on the object has changed.
  if (!game->OnExplode(this)) return;
  if (IsSelected()) {
    if (EScene* scene = EScene::GetInstance()) scene->Deselect(this);
  }
  // Null means burning out without a blast; the overload with a strength adds the force field.
  BurnOutInExplosion(nullptr);
}

void EGenericObject::Explode(float strength) {
  EObjectGameServices* game = EObjectGameServices::Get();
  if (!game->OnExplode(this)) return;
  BurnOutInExplosion(&strength);
}

void EGenericObject::BurnOutInExplosion(const float* blastStrength) {
  ReleaseLights();
  for (auto* node = m_lightStates.GetFirst(); node != nullptr; node = m_lightStates.GetNext(node))
    node->GetValue() = false;
  EObjectFireServices* fires = EObjectFireServices::Get();
  for (int i = 0; i < m_fireObjects.GetSize(); ++i) {
    // Fire objects that explode when burnt keep their combustibility; the rest are set to zero
    // before the burn status changes below.
    if (!fires->ExplodesWhenBurnt(m_fireObjects[i])) fires->SetCombustible(m_fireObjects[i], 0.0f);
  }
  if (blastStrength != nullptr) AddExplosionForceField(*blastStrength);
  SetBurnStatus(OBS_FULLBURNED, false);
  EObjectGameServices* game = EObjectGameServices::Get();
  if (game->IsFreeplay()) game->OnObjectBurnedDown(this);
}

// --- Energy ---

void EGenericObject::ReceiveEnergy(EnergyType type, float amount, EActor* source) {
  (void)source;
  // Outside the map nothing is received, not even the shot flag.
  if (!IsInsideMap()) return;
  EObjectFireServices* fires = EObjectFireServices::Get();
  const int count = m_fireObjects.GetSize();
  const float factor = EObjectGameServices::Get()->GetStepSeconds();
  switch (type) {
    case ENERGYTYPE_SHOT:
    case ENERGYTYPE_FLIGHTSHOT:
      // Shots only leave this mark; their amount never reaches the fire objects.
      m_shotFlag = true;
      break;
    case ENERGYTYPE_WATER:
      // A burning fire gets its share; the others get the whole amount
      // (which cools them before they catch fire).
      for (int i = 0; i < count; ++i) {
        EFireObject* fire = m_fireObjects[i];
        // The divisor is the number of all fire objects, not of the burning ones. With an amount
        // of 90 and three fires of which one burns, that one gets 30 and the other two 90 each.
        // With no fires the loop doesn't run, so nothing is divided by zero.
        const float share = fires->IsBurning(fire) ? amount / static_cast<float>(count) : amount;
        fires->ApplyEnergy(fire, share, factor, nullptr);
      }
      break;
    case ENERGYTYPE_WATER_FROM_OUSIDE:
      for (int i = 0; i < count; ++i) {
        // Water from one side skips the fires of the other side, and each fire it does reach gets
        // the undivided amount, burning or not.
        if (!fires->IsInsideFire(m_fireObjects[i]))
          fires->ApplyEnergy(m_fireObjects[i], amount, factor, nullptr);
      }
      break;
    case ENERGYTYPE_WATER_FROM_INSIDE:
      for (int i = 0; i < count; ++i) {
        if (fires->IsInsideFire(m_fireObjects[i]))
          fires->ApplyEnergy(m_fireObjects[i], amount, factor, nullptr);
      }
      break;
    default:
      break;
  }
}
