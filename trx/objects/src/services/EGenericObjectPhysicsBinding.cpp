// The game object's physics binding: switching between a collision object
// (a shape that follows the object) and a simulated body (one rigid body,
// or a person's ragdoll, that moves the object), the per-step bookkeeping
// of a simulated body (rest and moving counters, re-registration with the
// route finder, drowning of a ragdoll in water) and handing a body over to
// another object.
#include "objects/core/EGenericObject.h"

#include "baselib/console/BLConsole.h"
#include "objects/core/EObjectFireServices.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectPhysicsServices.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/core/EObjectSoundServices.h"
#include "objects/core/EObjectVars.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "physics/PHPhysicsObject.h"
#include "world/actors/EActorServices.h"
#include "world/actors/EditorMode.h"
#include "world/grid/EGrid.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPhysicsObject.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"

#include <cmath>
#include <vector>

namespace {

// The prototype kind of persons and the gender of a child.
constexpr int kRagdollPersonPrototypeKind = 1;
constexpr int kRagdollChildGender = 2;
// A child's ragdoll is made smaller.
constexpr float kChildRagdollSize = 0.7f;
// A commandable vehicle's collision object keeps this margin.
constexpr float kVehicleCollisionMargin = 5.0f;
// The editor lifts a new body off what it stands on by this much.
constexpr float kEditorPositionOffset = 0.0001f;
// A resting body is tested for re-registration with the route finder every
// so many steps, a moving one in water every so many.
constexpr int kRestRegistrationSteps = 20;
constexpr int kWaterTestSteps = 5;
// The editor's asleep bodies: woken every 40 resting steps, settled at the
// other multiples of 41.
constexpr int kEditorWakeSteps = 40;
constexpr int kEditorSettleSteps = 41;
// A drowning ragdoll is put back at a free place this near, and splashes.
constexpr float kDrowningSearchRadius = 200.0f;
constexpr float kDrowningMargin = 0.5f;
constexpr int kDrowningSearchFlags = 8;
constexpr const char* kDrowningSplash = "mod:/Audio/FX/vehicles/watersplash01.wav";

// True only while the editor is on and no game runs, so a game started from the editor behaves
// like the normal game everywhere this is asked.
bool BindingInEditor() {
  return tx_ineditor.m_boolValue && !EObjectGameServices::Get()->IsGameRunning();
}

// Guards the cast to EPersonPrototype in EnablePhysicsSimulation: the gender may be read only
// after this has answered true.
bool IsPersonPrototype(const EPrototype* prototype) {
  return prototype != nullptr && prototype->type == kRagdollPersonPrototypeKind;
}

}  // namespace

// --- Activation ---

void EGenericObject::EnablePhysics() {
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  if (m_physicsObject != nullptr) {
    // The kind decides which switch applies: a simulated body is enabled or disabled as a whole,
    // while a collision object only has its collision turned on or off.
    const int kind = physics->GetKind(m_physicsObject);
    const bool gameRunning = EObjectGameServices::Get()->IsGameRunning();
    // A simulated body starts only while the game runs, or in the editor for an object placed by
    // physics. In other cases it stays as it is, and only the children below are switched.
    if (kind == EObjectPhysicsServices::kRigidBodies &&
        (gameRunning || (tx_ineditor.m_boolValue && m_placement == PLACEMENT_PHYSICS))) {
      physics->Enable(m_physicsObject);
      // With the moving counter at zero, the next moving step counts as the first one again, so
      // UpdateMovingBody repeats its change of obstacle state and route registration.
      m_physicsMovingSteps = 0;
      m_physicsRestSteps = 0;
      SyncPhysicsTransform(false);
    } else if (kind == EObjectPhysicsServices::kCollisionObject) {
      physics->SetCollisionActive(m_physicsObject, true);
      SyncPhysicsTransform(false);
    }
  }
  // A child record may hold either, both or none of the two objects. Both are switched by
  // collision alone, whatever the kind of the parent's own object.
  for (auto* node = m_children.GetFirst(); node != nullptr; node = m_children.GetNext(node)) {
    ChildRecord& record = node->GetValue();
    if (record.collisionObject != nullptr)
      physics->SetCollisionActive(record.collisionObject, true);
    if (record.physicsObject != nullptr) physics->SetCollisionActive(record.physicsObject, true);
  }
}

// Turns off what EnablePhysics turns on, but without its conditions on game and placement. The
// physics objects stay owned and the counters keep their values, so EnablePhysics can switch the
// same objects on again.
void EGenericObject::DisablePhysics() {
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  if (m_physicsObject != nullptr) {
    const int kind = physics->GetKind(m_physicsObject);
    if (kind == EObjectPhysicsServices::kRigidBodies) {
      physics->Disable(m_physicsObject);
    } else if (kind == EObjectPhysicsServices::kCollisionObject) {
      physics->SetCollisionActive(m_physicsObject, false);
    }
  }
  for (auto* node = m_children.GetFirst(); node != nullptr; node = m_children.GetNext(node)) {
    ChildRecord& record = node->GetValue();
    if (record.collisionObject != nullptr)
      physics->SetCollisionActive(record.collisionObject, false);
    if (record.physicsObject != nullptr) physics->SetCollisionActive(record.physicsObject, false);
  }
}

// Compares the child's entity, not its physics objects, and returns the child's key in the list.
// The answer 0 stands for a null entity as well as for one that no child has.
int EGenericObject::GetChildIdByPhysicsObject(OstBaseEntity_cl* childEntity) {
  if (childEntity == nullptr) return 0;
  for (auto* node = m_children.GetFirst(); node != nullptr; node = m_children.GetNext(node)) {
    if (node->GetValue().entity == childEntity) return node->GetKey();
  }
  return 0;
}

// --- Collision object and simulated body ---

bool EGenericObject::EnablePhysicsSimulation(bool keepSpeed, bool clearActions) {
  // Without a physics description in the prototype there is nothing to simulate; the object keeps
  // what it has.
  if (m_prototype == nullptr || m_prototype->physicsObject == nullptr) return false;
  // A body that is already simulated counts as success, and then neither keepSpeed nor
  // clearActions has an effect.
  if (HasSimulatedPhysicsBody()) return true;
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();

  if (m_physicsObject != nullptr) {
    if (keepSpeed) {
      // Turns the old object's last movement into a velocity, which must be read before that
      // object is removed. With 50 ticks per second and a time step of 0.02, steps is 1; a last
      // movement of 0.5 at path speed 300 then gives 150. A product of zero gives no velocity
      // instead of a division by zero.
      const float steps = static_cast<float>(tx_tickspersecond.m_intValue) * physics->GetTimeStep();
      m_storedVelocity = steps != 0.0f
                             ? physics->GetLastMovement(m_physicsObject) * (m_pathSpeed / steps)
                             : OstVector_cl(0.0f, 0.0f, 0.0f);
    }
    physics->RemoveObject(m_physicsObject);
    // From here until the new body is stored the object has no physics object, and if the creation
    // fails it returns false in that state.
    m_physicsObject = nullptr;
  }

  PHPhysicsObject* body =
      physics->CreateSimulatedObject(m_prototype->physicsObject.get(), m_physicsFrozen);
  if (body == nullptr) return false;
  physics->BindToEntity(body, m_entity);

  const bool person = GetType() == ACTOR_PERSON;
  // More than one body means a ragdoll, which has to be fitted to the skeleton; a single rigid
  // body skips all of this.
  if (physics->GetBodyCount(body) > 1) {
    float size = 1.0f;
    if (person) {
      // Both the actor type and the prototype kind must say person before the gender is read.
      // Anything else keeps the full size of 1.
      if (IsPersonPrototype(m_prototype) &&
          static_cast<const EPersonPrototype*>(m_prototype)->gender == kRagdollChildGender)
        size = kChildRagdollSize;
      // A person that turns into a ragdoll in the running game loses the hose. The scene removes
      // it by its ID, so the pointer is cleared right after.
      if (EObjectGameServices::Get()->IsGameRunning() && m_hose != nullptr) {
        if (EScene* scene = EScene::GetInstance()) scene->RemoveFireHose(m_hose->GetID());
        m_hose = nullptr;
      }
      PrepareRagdoll();
    }
    // The bodies are fitted to the skeleton as it stands at the origin.
    if (m_entity != nullptr) {
      // The standing position is saved because the entity is moved to the origin just for the
      // fitting and has to be put back afterwards.
      const OstVector_cl standing = m_entity->GetPosition();
      m_entity->SetPosition(OstVector_cl(0.0f, 0.0f, 0.0f));
      physics->FitRagdoll(body, m_entity, size);
      m_entity->SetPosition(standing);
    } else {
      physics->FitRagdoll(body, m_entity, size);
    }
    if (person) {
      // Arms and legs of one person do not collide with each other.
      body->SetCollisionMode(PHYSIC_COLLISION_USECATEGORIES);
      for (int index : {2, 3}) physics->SetBodyCollisionFilter(body, index, 1, 2);
      for (int index : {7, 8, 11, 12}) physics->SetBodyCollisionFilter(body, index, 2, 1);
    }
  }

  if (BindingInEditor()) m_positionOffset = kEditorPositionOffset;

  physics->SetOwner(body, this);
  physics->AddToWorld(body);
  // Stored before the calls below, since DisablePhysics works on m_physicsObject and would
  // otherwise find no body to switch off.
  m_physicsObject = body;
  m_physicsAsleep = false;
  m_physicsMovingSteps = 0;
  m_physicsRestSteps = 0;

  // The simulation moves the object from now on, so its path is dropped; direction and path speed
  // are passed back in unchanged.
  SetObjectPath(static_cast<EPath*>(nullptr), m_pathForward, m_pathSpeed, false);
  Deselect();
  if (clearActions) ClearActions();

  // Comes after the ragdoll's category mode on purpose: for a prototype without collision this
  // mode replaces it.
  if (!m_prototype->collision) body->SetCollisionMode(PHYSIC_COLLISION_NORESPONSE);
  if (person) SetCurrentAnimation(nullptr);
  m_placementState = 0;

  // Without keepSpeed the new body is in the world but switched off, and it stays so until
  // EnablePhysics is called.
  if (!keepSpeed) DisablePhysics();

  ApplyTransform();
  if (m_entity != nullptr) {
    m_entity->SetPosition(m_position);
    m_entity->SetRotationMatrix(m_rotation);
  }
  // The speed is given last, once the body stands at the object's place. The stored value is
  // refreshed above only if there was an earlier physics object to measure.
  if (keepSpeed) SetPhysicsVelocity(m_storedVelocity);
  return true;
}

// Goes back from a simulated body to a collision object, or makes one where there is none. True
// also covers a prototype without collision, which ends with no physics object; false means that
// the shape could not be made.
bool EGenericObject::DisablePhysicsSimulation(bool force) {
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  // A collision object that is already there is kept unless force is set; then only its transform
  // and its active state are renewed at the end.
  if (m_physicsObject == nullptr || HasSimulatedPhysicsBody() || force) {
    bool removed = false;
    if (m_physicsObject != nullptr) {
      physics->RemoveObject(m_physicsObject);
      m_physicsObject = nullptr;
      removed = true;
    }
    if (m_prototype == nullptr || !m_prototype->collision) return true;

    PHPhysicsObject* shape = nullptr;
    if (GetType() == ACTOR_PERSON) {
      // Only a person that had a physics object is set up again. One that had none just gets its
      // collision shape.
      if (removed) {
        // The person stands up where the ragdoll lay, facing its way (a
        // person whose entity was released gets none back here).
        if (m_entity != nullptr) RecreateModel();
        m_rotation = GetUprightRotation();
        if (m_entity != nullptr) m_entity->SetRotationMatrix(m_rotation);
        SetAnimation(m_deferredAnimation, true, false);
      }
      shape = physics->CreateCollisionObject(m_entity, nullptr);
      // A person never pushes bodies away.
      if (shape != nullptr) shape->SetCollisionMode(PHYSIC_COLLISION_NORESPONSE);
    } else {
      const EPhysicsObject* description = m_prototype->physicsObject.get();
      // The description's own geometry is used if it asks for that or if the call is forced.
      // Otherwise a null description is passed and the entity alone is given for the shape.
      const bool byDescription =
          description != nullptr && (description->useAlwaysPhysicsGeometry || force);
      shape = physics->CreateCollisionObject(m_entity, byDescription ? description : nullptr);
    }
    // The old object is already gone at this point, so a failure leaves the object without any
    // physics object.
    if (shape == nullptr) return false;
    physics->SetOwner(shape, this);
    if (GetType() == ACTOR_VEHICLE && m_commandable)
      physics->SetCommandableValue(shape, kVehicleCollisionMargin);
    physics->SetMeshCollision(shape, true);
    physics->AddToWorld(shape);
    m_physicsObject = shape;
    m_physicsAsleep = false;
  }
  ApplyTransform();
  // m_physicsObject cannot be null here: either the former one was kept or the new shape has just
  // been stored.
  if (physics->GetKind(m_physicsObject) == EObjectPhysicsServices::kCollisionObject)
    physics->SetCollisionActive(m_physicsObject, true);
  return true;
}

// Stops a simulated body and cuts its tie to the entity, but the object keeps the physics object
// itself; RemovePhysicsObject is what gives it up.
void EGenericObject::UnbindPhysicsObject() {
  if (m_physicsObject == nullptr) return;
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  if (physics->GetKind(m_physicsObject) == EObjectPhysicsServices::kRigidBodies)
    physics->Disable(m_physicsObject);
  physics->BindToEntity(m_physicsObject, nullptr);
}

void EGenericObject::RemovePhysicsObject() {
  if (m_physicsObject == nullptr) return;
  EObjectPhysicsServices::Get()->RemoveObject(m_physicsObject);
  m_physicsObject = nullptr;
}

void EGenericObject::ReleasePhysicsBody() {
  RemovePhysicsObject();
}

// A collision object is never reported as moving, even while it follows an object that moves.
bool EGenericObject::IsPhysicsMoving() const {
  return HasSimulatedPhysicsBody() && !EObjectPhysicsServices::Get()->IsResting(m_physicsObject);
}

// Keeps only the heading of the rotation. A forward axis of (0.6, 0, 0.8) is flattened to (0.6, 0,
// 0) and becomes (1, 0, 0); the side axis is then (0, 1, 0) and up is (0, 0, 1).
OstMatrix3x3_cl EGenericObject::GetUprightRotation() const {
  OstVector_cl forward = m_rotation.GetColumn(0);
  forward.z = 0.0f;
  // An object whose forward axis points straight up or down has no heading left after flattening.
  // It gets the x axis, because a vector of almost no length cannot be normalised.
  if (forward.GetLength() < 1e-6f) forward = OstVector_cl(1.0f, 0.0f, 0.0f);
  forward.Normalize();
  const OstVector_cl up(0.0f, 0.0f, 1.0f);
  OstMatrix3x3_cl upright;
  upright.SetColumn(0, forward);
  // The order of the cross product matters: forward crossed with up would point to the other side
  // and give a mirrored matrix.
  upright.SetColumn(1, up.Cross(forward));
  upright.SetColumn(2, up);
  return upright;
}

// --- The per-step bookkeeping ---

void EGenericObject::UpdatePhysics() {
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  EObjectGameServices* game = EObjectGameServices::Get();
  // Remembered before the updates, because a drowning ragdoll is turned into a collision object
  // within UpdateMovingBody. The editor check below therefore asks again, while the transform is
  // still read for that step.
  const bool simulated = HasSimulatedPhysicsBody();
  if (simulated) {
    // The event is reported only in the very step it was set for and while the game runs; setting
    // it to 0 afterwards keeps it from being reported twice.
    if (static_cast<uint32_t>(physics->GetCurrentStep()) == m_physicsEventEnd &&
        game->IsGameRunning()) {
      game->OnPhysicsEvent(this);
      m_physicsEventEnd = 0;
    }
    if (physics->IsResting(m_physicsObject)) {
      UpdateRestingBody();
    } else {
      UpdateMovingBody();
    }
    if (BindingInEditor() && HasSimulatedPhysicsBody()) CheckPhysicsRest(true);
  }

  // UpdateRestingBody has already counted this step, so the first resting step arrives here with 1
  // and still has its final transform read. The second arrives with 2, and from then on a resting
  // body costs no update.
  if (m_physicsObject != nullptr && simulated && m_physicsRestSteps < 2) {
    ReadTransformFromPhysics();
    UpdateBounds();
    EScene* scene = EScene::GetInstance();
    // The actor is taken out and put in again so that the grid files it under its new bounds; it
    // is added only if the removal says that it was there.
    if (scene != nullptr && m_inGrid && scene->GetGrid().RemoveActor(this, false))
      scene->GetGrid().AddActor(this);
    m_physicsMoved = true;
  } else {
    m_physicsMoved = false;
  }
  // The list holds for a single step, so a force field that goes on acting has to be entered again
  // for the next one.
  m_actingForceFields.Clear();
}

void EGenericObject::UpdateRestingBody() {
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  const bool person = GetType() == ACTOR_PERSON;
  // The counter is still 0 in the first resting step, so the test runs at once and then at 20, 40
  // and so on until the object is registered.
  if (m_physicsRestSteps % kRestRegistrationSteps == 0 &&
      !EObjectRouteServices::Get()->HasCollisionObject(this)) {
    SetMovingObstacle(false);
    // A lying person is tested in the upright pose and is turned to it only if that pose is free;
    // otherwise it stays as it lies and is tested again later.
    const OstMatrix3x3_cl test = person ? GetUprightRotation() : m_rotation;
    if (IsTransformFree(m_position, test)) {
      ERouteFinderServices::Get()->AddObject(this);
      if (person) SetRotation(test);
    }
  }
  if (BindingInEditor() && m_physicsAsleep && m_physicsRestSteps > 0) {
    // Waking is asked first, so it wins where both fit: step 40 wakes, step 41 settles, and step
    // 1640, a multiple of both, wakes.
    if (m_physicsRestSteps % kEditorWakeSteps == 0) {
      physics->Disable(m_physicsObject);
      physics->Enable(m_physicsObject);
    } else if (m_physicsRestSteps % kEditorSettleSteps == 0) {
      CheckPhysicsRest(false);
    }
  }
  // Each kind of step clears the other's counter, so both counters always give the length of the
  // current unbroken phase.
  m_physicsMovingSteps = 0;
  ++m_physicsRestSteps;
}

void EGenericObject::UpdateMovingBody() {
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  EObjectRouteServices* routes = EObjectRouteServices::Get();
  ERouteFinderServices* router = ERouteFinderServices::Get();
  const bool inWater = physics->IsInWater(m_physicsObject);
  // Done once at the start of each movement. A body on land leaves the route finder here, while
  // one in water is left to the water test below.
  if (m_physicsMovingSteps == 0) {
    SetMovingObstacle(true);
    if (!inWater) router->RemoveObject(this);
    EObjectGameServices* game = EObjectGameServices::Get();
    if (game->IsFreeplay()) game->OnObjectMovedByPhysics(this);
  }
  if (m_physicsMovingSteps % kWaterTestSteps == 0 && inWater) {
    // A single floating body is treated as a standing obstacle wherever it blocks no unit: its
    // entry is updated, or added if there is none. Where it would block one, the entry is taken
    // out.
    if (physics->GetBodyCount(m_physicsObject) == 1) {
      if (IsTransformFree(m_position, m_rotation)) {
        SetMovingObstacle(false);
        if (routes->HasCollisionObject(this)) {
          routes->UpdateObject(this);
        } else {
          router->AddObject(this);
        }
      } else {
        router->RemoveObject(this);
      }
    } else if (GetType() == ACTOR_PERSON) {
      DrownRagdoll();
    }
  }
  m_physicsRestSteps = 0;
  ++m_physicsMovingSteps;
  // The fires are carried along only in moving steps; UpdateRestingBody does not touch them.
  EObjectFireServices* fires = EObjectFireServices::Get();
  for (int i = 0; i < m_fireObjects.GetSize(); ++i)
    fires->SetPosition(m_fireObjects[i], m_modelPosition, m_modelRotation);
}

void EGenericObject::DrownRagdoll() {
  TakeDrowningRole();
  // Must come before the search: it removes the ragdoll and sets the person upright with a
  // collision object, and the free place is wanted for that person.
  DisablePhysicsSimulation(false);
  OstVector_cl place = m_position;
  if (!EObjectRouteServices::Get()->FindFreePosition(this, place, kDrowningSearchRadius,
                                                     kDrowningMargin, kDrowningSearchFlags)) {
    BLGetConsole()->PrintLog(
        "EGenericObject::UpdatePhysics: No free position for drowning ragdoll found.");
    // The search gets place by reference and may have changed it, so the person's own position is
    // set again as the fallback.
    place = m_position;
  }
  SetPosition(place);
  StandIdleAfterDrowning();
  SetPlacement(PLACEMENT_CUSTOM_PLACEMENT);
  EObjectSoundServices::Get()->PlaySample3D(kDrowningSplash, place, false);
}

// --- Queries and hand-over ---

bool EGenericObject::IsTransformFree(const OstVector_cl& position,
                                     const OstMatrix3x3_cl& rotation) {
  std::vector<EActor*> hits;
  EObjectRouteServices::Get()->FindCollisions(this, position, rotation, 0.0f, hits, 0, 0.0f);
  for (EActor* hit : hits) {
    // Only vehicles and persons can block, and only if they are not simulated themselves and can
    // be commanded or follow a path. Walls, parked cars without commands and lying ragdolls leave
    // the transform free.
    if (hit == nullptr || hit == this) continue;
    const ActorType type = hit->GetType();
    if (type != ACTOR_VEHICLE && type != ACTOR_PERSON) continue;
    auto* unit = static_cast<EGenericObject*>(hit);
    if (unit->HasSimulatedPhysicsBody()) continue;
    if (unit->m_commandable || unit->m_objectPath != nullptr) return false;
  }
  return true;
}

// Takes over the other object's physics object along with its place. Both objects must have one,
// otherwise nothing changes and the answer is false.
bool EGenericObject::ReplacePhysicsObject(EGenericObject* other) {
  if (other == nullptr || other == this || m_physicsObject == nullptr ||
      other->m_physicsObject == nullptr)
    return false;
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  physics->RemoveObject(m_physicsObject);
  m_physicsObject = nullptr;
  ERouteFinderServices::Get()->RemoveObject(this);

  m_physicsObject = other->m_physicsObject;
  physics->SetOwner(m_physicsObject, this);
  // Cleared before the next call, which would otherwise remove the body that was just handed over.
  // Finding none, it makes the other object a new collision object if its prototype has collision.
  other->m_physicsObject = nullptr;
  other->DisablePhysicsSimulation(false);

  if (physics->GetKind(m_physicsObject) == EObjectPhysicsServices::kRigidBodies)
    physics->BindToEntity(m_physicsObject, m_entity);
  // The body keeps its place and this object moves to it, so the transform is read from the body
  // and not written to it.
  ReadTransformFromPhysics();
  if (m_entity != nullptr) {
    m_entity->SetPosition(m_position);
    m_entity->SetRotationMatrix(m_rotation);
  }
  return true;
}
