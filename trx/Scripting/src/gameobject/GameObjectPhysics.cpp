// GameObject's paths and trains, physics body, collision and sight tests,
// children and their trace accuracy, and triggers. The physics object is
// reached through the objects' physics binding (EObjectPhysicsServices).
#include "Scripting/handles/GameObject.h"
#include "baselib/console/BLConsole.h"
#include "gameobject/GameObjectTargets.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectPhysicsServices.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "physics/PHPhysicsObject.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/ETrigger.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/scene/EScene.h"

#include <cmath>

namespace {

// The binding has to be installed before the first call, as its pointer is used directly.
EObjectPhysicsServices& Physics() {
  return *EObjectPhysicsServices::Get();
}

// The object's physics object when it is of the kind; null otherwise.
PHPhysicsObject* PhysicsOfKind(const EGenericObject* object, int kind) {
  PHPhysicsObject* physics = object != nullptr ? object->GetPhysicsObject() : nullptr;
  return physics != nullptr && Physics().GetKind(physics) == kind ? physics : nullptr;
}

// A physics object of the rigid-body kind is what this code takes for a running simulation:
// IsPhysicsSimulationEnabled is this very test, and the freeze, position, floating and event
// methods return false without it.
PHPhysicsObject* RigidBodies(const EGenericObject* object) {
  return PhysicsOfKind(object, EObjectPhysicsServices::kRigidBodies);
}

// Null stands for no name, no scene, an unknown name or an object that isn't an EPath.
// SetObjectPath and StartTrainMove hand it on, while HasArrived stops at it.
EPath* FindPath(const char* name) {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr && name != nullptr ? dynamic_cast<EPath*>(scene->FindPath(name))
                                             : nullptr;
}

// The first point of a polygon; false when it has none.
bool FirstPoint(const EPolygon& polygon, OstVector_cl& out) {
  // out is written on success only, so HasArrived recognises a path without points by the result.
  const auto* head = polygon.GetPoints().GetHead();
  if (head == nullptr || head->GetValue() == nullptr) return false;
  out = OstVector_cl(head->GetValue()->x, head->GetValue()->y, head->GetValue()->z);
  return true;
}

}  // namespace

// --- Paths and trains ---

void GameObject::SetObjectPath(const char* pathname, float speed, bool forward) {
  EGenericObject* object = GetObject();
  if (object == nullptr) return;
  EPath* path = FindPath(pathname);
  // A null name is replaced for the log because %s needs a text.
  BLGetConsole()->PrintLog("setpath %s (%p) %s", pathname != nullptr ? pathname : "(none)",
                           static_cast<void*>(path), forward ? "forward" : "backward");
  // The arguments change places: the script gives speed before forward, the object takes forward
  // before speed. An unknown path name arrives as null, the same path value that RemoveObjectPath
  // passes.
  object->SetObjectPath(path, forward, speed, false);
}

void GameObject::RemoveObjectPath() {
  if (EGenericObject* object = GetObject())
    object->SetObjectPath(static_cast<EPath*>(nullptr), true, 0.0f, false);
}

// Null as the name asks for a path of whatever name; otherwise the names must match.
bool GameObject::HasObjectPath(const char* pathname) {
  const EGenericObject* object = GetObject();
  const EPath* path = object != nullptr ? object->GetObjectPath() : nullptr;
  if (path == nullptr) return false;
  return pathname == nullptr || path->GetName() == pathname;
}

// A handle without an object counts as forward, unlike the other path queries, which answer false
// or 0 then.
bool GameObject::IsForwardOnPath() const {
  const EGenericObject* object = GetObject();
  return object == nullptr || object->IsObjectPathForward();
}

bool GameObject::IsPathPaused() const {
  const EGenericObject* object = GetObject();
  return object != nullptr && object->IsObjectPathPaused();
}

void GameObject::SetPausePath(bool enable_) {
  if (EGenericObject* object = GetObject()) object->SetPausePath(enable_);
}

void GameObject::SetCurrentPathSpeed(float speed, float acceleration) {
  if (EGenericObject* object = GetObject()) object->SetCurrentPathSpeed(speed, acceleration);
}

float GameObject::GetCurrentPathSpeed() const {
  const EGenericObject* object = GetObject();
  return object != nullptr ? object->GetObjectPathSpeed() : 0.0f;
}

// x, y and z are written only when true is returned, so the caller's values survive a missing
// destination.
bool GameObject::GetDestination(float& x, float& y, float& z) const {
  const EGenericObject* object = GetObject();
  OstVector_cl at;
  if (object == nullptr || !object->GetPathDestination(at)) return false;
  x = at.x;
  y = at.y;
  z = at.z;
  return true;
}

// Tests against the path named by the caller, which need not be the one the object is on; only the
// position and the direction come from the object.
bool GameObject::HasArrived(const char* pathname, const float accuracy) {
  EGenericObject* object = GetObject();
  EPath* path = FindPath(pathname);
  if (object == nullptr || path == nullptr) return false;
  const bool forward = object->IsObjectPathForward();
  const int type = path->GetPathType();
  // Forward on a forward path or backward on a backward one arrives at the
  // far end; every other case at the start.
  const bool farEnd = (forward && type == PATH_FORWARD) || (!forward && type == PATH_BACKWARD);
  OstVector_cl arrival;
  bool found = false;
  if (farEnd) {
    const auto* tail = path->GetPolygon().GetPoints().GetTail();
    if (tail != nullptr && tail->GetValue() != nullptr) {
      arrival = OstVector_cl(tail->GetValue()->x, tail->GetValue()->y, tail->GetValue()->z);
      found = true;
    }
  } else {
    found = FirstPoint(path->GetPolygon(), arrival);
  }
  if (!found) return false;
  float x = 0.0f, y = 0.0f, z = 0.0f;
  GetPosition(x, y, z);
  // Height is left out: the distance is taken in x and y. With dx 3 and dy 4 it is 5, which
  // arrives at an accuracy of 5 but not of 4.5.
  const float dx = x - arrival.x, dy = y - arrival.y;
  return std::sqrt(dx * dx + dy * dy) <= accuracy;
}

// Each other game object named train_ becomes a waggon of this one, which is then set on its path.
// With a null train_ the search is skipped and the path is still set.
void GameObject::StartTrainMove(const char* train_, const char* path_) {
  EGenericObject* locomotive = GetObject();
  EScene* scene = EScene::GetInstance();
  if (locomotive == nullptr || scene == nullptr) return;
  // True for the first waggon found and false for the rest, so which waggon is first depends on
  // the order of the scene's object map.
  bool first = true;
  if (train_ != nullptr) {
    const EScene::ActorMap& objects = scene->GetGameObjects();
    for (auto* n = objects.GetFirst(); n != nullptr; n = objects.GetNext(n)) {
      auto* waggon = dynamic_cast<EGenericObject*>(n->GetValue());
      // The locomotive may bear the train's name too and must not become its own waggon.
      if (waggon == nullptr || waggon == locomotive || !(waggon->GetName() == train_)) continue;
      BLGetConsole()->PrintLog("!TrainMove: Found waggon.");
      waggon->PushActionTrainMove(ACTION_NEWLIST, locomotive, first);
      first = false;
    }
  }
  // Runs after the waggons have their actions, and also when none was found. The speed passed is
  // 0, and an unknown path name passes null.
  locomotive->SetObjectPath(FindPath(path_), true, 0.0f, false);
}

// Attaches a single waggon by handle; here the caller says which one is first, where
// StartTrainMove works it out itself.
void GameObject::StartTrainWaggon(GameObject* object, bool first) {
  EGenericObject* locomotive = GetObject();
  EGenericObject* waggon = object != nullptr ? object->GetObject() : nullptr;
  if (locomotive != nullptr && waggon != nullptr)
    waggon->PushActionTrainMove(ACTION_NEWLIST, locomotive, first);
}

// --- Physics ---

void GameObject::EnablePhysics() {
  if (EGenericObject* object = GetObject()) object->EnablePhysics();
}

void GameObject::DisablePhysics() {
  if (EGenericObject* object = GetObject()) object->DisablePhysics();
}

bool GameObject::EnablePhysicsSimulation(bool keepSpeed_, bool freeze_, bool clearActions_) {
  EGenericObject* object = GetObject();
  if (object == nullptr || !object->EnablePhysicsSimulation(keepSpeed_, clearActions_))
    return false;
  // Freezing comes after the simulation has been enabled, because it needs the rigid body. If
  // there is none, the step is skipped and the result is still true.
  if (freeze_) {
    if (PHPhysicsObject* body = RigidBodies(object)) Physics().Freeze(body, true);
  }
  return true;
}

bool GameObject::DisablePhysicsSimulation(bool forceUseOfPhysicsGeometry_) {
  EGenericObject* object = GetObject();
  return object != nullptr && object->DisablePhysicsSimulation(forceUseOfPhysicsGeometry_);
}

bool GameObject::IsPhysicsSimulationEnabled() {
  return RigidBodies(GetObject()) != nullptr;
}

bool GameObject::IsPhysicsFreezed() const {
  // False means either that the body isn't resting or that no simulation runs.
  const PHPhysicsObject* body = RigidBodies(GetObject());
  return body != nullptr && Physics().IsResting(body);
}

bool GameObject::FreezePhysics() const {
  PHPhysicsObject* body = RigidBodies(GetObject());
  if (body == nullptr) return false;
  Physics().Freeze(body, true);
  return true;
}

void GameObject::SetPhysicsVelocity(float speedX_, float speedY_, float speedZ_) {
  if (EGenericObject* object = GetObject())
    object->SetPhysicsVelocity(OstVector_cl(speedX_, speedY_, speedZ_));
}

bool GameObject::GetPhysicsPosition(float& x_, float& y_, float& z_) {
  const PHPhysicsObject* body = RigidBodies(GetObject());
  if (body == nullptr) return false;
  const OstVector_cl at = Physics().GetPosition(body);
  x_ = at.x;
  y_ = at.y;
  z_ = at.z;
  return true;
}

bool GameObject::SetPhysicsPosition(float x, float y, float z) {
  PHPhysicsObject* body = RigidBodies(GetObject());
  if (body == nullptr) return false;
  // The new place is set first; then the body is disabled and asked to be enabled again. The
  // request has to come last, or the disabling would follow it.
  Physics().SetPosition(body, OstVector_cl(x, y, z));
  body->Disable(true);
  body->RequestEnable();
  return true;
}

void GameObject::ApplyForce(int bodyNum, float posX, float posY, float posZ, float forceX,
                            float forceY, float forceZ) {
  if (EGenericObject* object = GetObject())
    object->ApplyForce(bodyNum, OstVector_cl(posX, posY, posZ),
                       OstVector_cl(forceX, forceY, forceZ));
}

bool GameObject::StartPhysicsEvent(int steps_) {
  EGenericObject* object = GetObject();
  // A null object fails this test too, so object can be used after it without a further one.
  if (RigidBodies(object) == nullptr) return false;
  object->StartPhysicsEvent(steps_);
  return true;
}

void GameObject::SetFloatage(float densityFactor_) {
  // The physics binding offers no geometry densities: nothing changes.
  (void)densityFactor_;
}

bool GameObject::IsPhysicsObjectFloating() {
  const PHPhysicsObject* body = RigidBodies(GetObject());
  return body != nullptr && Physics().IsInWater(body);
}

bool GameObject::ReplacePhysicsObject(const GameObject* obj_) {
  EGenericObject* object = GetObject();
  EGenericObject* other = obj_ != nullptr ? obj_->GetObject() : nullptr;
  return object != nullptr && other != nullptr && object->ReplacePhysicsObject(other);
}

// Works on a physics object of whatever kind, not just on rigid bodies.
void GameObject::SetCollisionMode(PhysicCollisionMode mode_) {
  EGenericObject* object = GetObject();
  PHPhysicsObject* physics = object != nullptr ? object->GetPhysicsObject() : nullptr;
  if (physics != nullptr) Physics().SetCollisionMode(physics, mode_);
}

void GameObject::DisableCollisionResponse() {
  EGenericObject* object = GetObject();
  PHPhysicsObject* physics = object != nullptr ? object->GetPhysicsObject() : nullptr;
  // The flag is added to the present mode with |, so the other mode bits stay set; passing the
  // flag alone would drop them.
  if (physics != nullptr)
    Physics().SetCollisionMode(physics, physics->GetCollisionMode() | PHYSIC_COLLISION_NORESPONSE);
}

bool GameObject::SetCollisionResponseByForces(float force_) {
  EGenericObject* object = GetObject();
  // The reverse of the rigid-body methods: this one needs a physics object of the collision kind,
  // so it returns false while the simulation runs.
  if (PhysicsOfKind(object, EObjectPhysicsServices::kCollisionObject) == nullptr) return false;
  object->SetCollisionResponseByForces(force_);
  return true;
}

bool GameObject::ActivateOBBCollision() {
  // The collision objects keep no oriented-box mode: nothing takes it.
  return false;
}

// Agrees with ActivateOBBCollision, which never turns the mode on.
bool GameObject::GetOBBCollision() {
  return false;
}

void GameObject::EnableOnContactCallback(bool enable_) {
  if (EGenericObject* object = GetObject()) object->EnableOnContactCallback(enable_);
}

// --- Collision, sight and terrain ---

bool GameObject::CheckCollision(float x_, float y_, float z_) {
  EGenericObject* object = GetObject();
  // No object counts as a collision, so a script that looks for a free place doesn't get one from
  // an empty handle.
  return object == nullptr || object->CheckCollision(OstVector_cl(x_, y_, z_));
}

bool GameObject::OccludesSightLine(GameObject& Obj_) {
  const EGenericObject* object = GetObject();
  const EGenericObject* other = Obj_.GetObject();
  return object != nullptr && other != nullptr && object->OccludesSightLine(other);
}

float GameObject::GetSpeedFactor(float x_, float y_, float z_) {
  EGenericObject* object = GetObject();
  return object != nullptr ? object->GetSpeedFactor(OstVector_cl(x_, y_, z_)) : 0.0f;
}

float GameObject::GetTerrainSpeed(GameObject* object_) {
  const EGenericObject* object = GetObject();
  const EGenericObject* other = object_ != nullptr ? object_->GetObject() : nullptr;
  return object != nullptr && other != nullptr ? object->GetTerrainSpeed(*other) : 0.0f;
}

// --- Children ---

namespace {

// The first prototype child of that name; null when none.
const EPrototypeChild* FirstChildNamed(const EGenericObject* object, const char* name) {
  // A child found proves that the object isn't null, which is why the callers use the object
  // without another test.
  const EPrototype* prototype = object != nullptr ? object->GetPrototype() : nullptr;
  if (prototype == nullptr || name == nullptr) return nullptr;
  for (const auto& child : prototype->children)
    if (child != nullptr && child->name == name) return child.get();
  return nullptr;
}

}  // namespace

bool GameObject::HasChild(const char* name_) const {
  const EGenericObject* object = GetObject();
  const EPrototype* prototype = object != nullptr ? object->GetPrototype() : nullptr;
  if (prototype == nullptr || name_ == nullptr) return false;
  // One enabled child of the name is enough, while IsChildEnabled by name looks at the first
  // alone. With two children of one name, the first off and the second on, this gives true and
  // IsChildEnabled false.
  for (const auto& child : prototype->children)
    if (child != nullptr && child->name == name_ && object->IsChildEnabled(*child)) return true;
  return false;
}

void GameObject::SetChildEnabled(const char* name_, bool enabled_) {
  EGenericObject* object = GetObject();
  // Later children of the same name keep their state.
  if (const EPrototypeChild* child = FirstChildNamed(object, name_))
    object->SetChildEnabled(child->id, enabled_);
}

bool GameObject::IsChildEnabled(const char* name_) {
  const EGenericObject* object = GetObject();
  const EPrototypeChild* child = FirstChildNamed(object, name_);
  return child != nullptr && object->IsChildEnabled(*child);
}

bool GameObject::IsChildEnabled(int ChildID_) {
  const EGenericObject* object = GetObject();
  const EPrototypeChild* child = object != nullptr ? object->FindPrototypeChild(ChildID_) : nullptr;
  return child != nullptr && object->IsChildEnabled(*child);
}

const char* GameObject::GetChildName(int ChildID_) {
  const EGenericObject* object = GetObject();
  const EPrototypeChild* child = object != nullptr ? object->FindPrototypeChild(ChildID_) : nullptr;
  // Null for an unknown id or a handle without an object, so test the result before using it as
  // text.
  return child != nullptr ? child->name.GetText() : nullptr;
}

void GameObject::GetChildPosition(int childID_, float& x_, float& y_, float& z_) {
  EGenericObject* object = GetObject();
  if (object == nullptr) return;
  // The caller's coordinates are the starting value, so they come back unchanged if
  // GetChildPosition doesn't write to at.
  OstVector_cl at(x_, y_, z_);
  object->GetChildPosition(at, childID_);
  x_ = at.x;
  y_ = at.y;
  z_ = at.z;
}

namespace {

// The trace accuracies of the engine entities.
constexpr int kTraceNoCollision = 0;
constexpr int kTraceAABox = 1;
constexpr int kTraceOBox = 2;
constexpr int kTracePolygons = 7;

void SetTraceAccuracy(EGenericObject* object, int accuracy) {
  OstBaseEntity_cl* entity = object != nullptr ? object->GetEntity() : nullptr;
  // Sets the object's own entity; the entities of its children are reached through
  // SetChildTraceAccuracy.
  if (entity != nullptr) entity->SetTraceAccuracy(accuracy);
}

// Every enabled child of that name whose entry has an entity.
void SetChildTraceAccuracy(EGenericObject* object, const char* name, int accuracy) {
  const EPrototype* prototype = object != nullptr ? object->GetPrototype() : nullptr;
  if (prototype == nullptr || name == nullptr) return;
  // The names are in the prototype, the enabled state and the entity in the object's records, so
  // the two are joined by child id.
  const BLMapTree<int, ChildRecord>& records = object->GetChildren();
  for (const auto& child : prototype->children) {
    if (child == nullptr || !(child->name == name)) continue;
    const auto* node = records.Find(child->id);
    // A child that is disabled now is passed over, and nothing is noted for the time when it is
    // enabled.
    if (node != nullptr && node->GetValue().enabled && node->GetValue().entity != nullptr)
      node->GetValue().entity->SetTraceAccuracy(accuracy);
  }
}

}  // namespace

void GameObject::SetTraceAccuracy_NoCollision() {
  SetTraceAccuracy(GetObject(), kTraceNoCollision);
}
void GameObject::SetTraceAccuracy_AABox() {
  SetTraceAccuracy(GetObject(), kTraceAABox);
}
void GameObject::SetTraceAccuracy_OBox() {
  SetTraceAccuracy(GetObject(), kTraceOBox);
}
void GameObject::SetTraceAccuracy_Polygons() {
  SetTraceAccuracy(GetObject(), kTracePolygons);
}

void GameObject::SetChildTraceAccuracy_NoCollision(const char* name_) {
  SetChildTraceAccuracy(GetObject(), name_, kTraceNoCollision);
}
void GameObject::SetChildTraceAccuracy_AABox(const char* name_) {
  SetChildTraceAccuracy(GetObject(), name_, kTraceAABox);
}
void GameObject::SetChildTraceAccuracy_OBox(const char* name_) {
  SetChildTraceAccuracy(GetObject(), name_, kTraceOBox);
}
void GameObject::SetChildTraceAccuracy_Polygons(const char* name_) {
  SetChildTraceAccuracy(GetObject(), name_, kTracePolygons);
}

// --- Triggers ---

namespace {

constexpr uint32_t kTriggerKinds = ACTOR_OBJECT | ACTOR_VEHICLE | ACTOR_PERSON;

}  // namespace

bool GameObject::IsCollidingWithTrigger(const char* triggerName) {
  const EGenericObject* object = GetObject();
  EScene* scene = EScene::GetInstance();
  const EScene::ActorMap* triggers = scene != nullptr ? scene->GetActorMap(ACTOR_TRIGGER) : nullptr;
  if (object == nullptr || triggers == nullptr || triggerName == nullptr) return false;
  for (auto* n = triggers->GetFirst(); n != nullptr; n = triggers->GetNext(n)) {
    auto* trigger = dynamic_cast<ETrigger*>(n->GetValue());
    if (trigger == nullptr || !(trigger->GetName() == triggerName)) continue;
    // The trigger's objects are collected anew before the test, so the answer doesn't rest on an
    // older collection.
    trigger->CollectObjects(kTriggerKinds);
    // A miss goes on to the next trigger of the same name.
    if (object->IsInTrigger(trigger)) return true;
  }
  return false;
}

bool GameObject::IsTriggering(const char* Trigger_) {
  const EGenericObject* object = GetObject();
  EScene* scene = EScene::GetInstance();
  const EScene::ActorMap* triggers = scene != nullptr ? scene->GetActorMap(ACTOR_TRIGGER) : nullptr;
  if (object == nullptr || triggers == nullptr || Trigger_ == nullptr) return false;
  for (auto* n = triggers->GetFirst(); n != nullptr; n = triggers->GetNext(n)) {
    auto* trigger = dynamic_cast<ETrigger*>(n->GetValue());
    // Decides on the first trigger of the name and collects nothing, so it can differ from
    // IsCollidingWithTrigger: with two triggers of one name and the object in the second alone,
    // that one gives true and this one false.
    if (trigger != nullptr && trigger->GetName() == Trigger_) return object->IsInTrigger(trigger);
  }
  return false;
}
