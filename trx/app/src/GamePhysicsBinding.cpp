// The seams of the lower layers answered by the physics control and its
// world.
#include "GamePhysicsBinding.h"

#include "Game/game/GameServices.h"
#include "baselib/console/BLConsole.h"
#include "baselib/core/BLError.h"
#include "gfx/entities/GameEntity.h"
#include "gfx/entities/GameEntityTemplate.h"
#include "gfx/entities/GamePhysics.h"
#include "gfx/world/VSurfaceManager.h"
#include "gfx/world/VWorld.h"
#include "objects/core/EObjectPhysicsServices.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "physics/PHGeom.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "physics/collision/PHCollisionManager.h"
#include "objects/core/EGenericObject.h"
#include "physics/PHCollisionObject.h"
#include "physics/control/PHControl.h"
#include "physics/entity/PHEntityCollision.h"
#include "physics/entity/PHEntityRagdoll.h"
#include "physics/xml/PHXmlSerializer.h"
#include "ostra71/math/OstBoundingBox.h"
#include "physics/trace/PHTraceResult.h"
#include "physics/world/PHSimWorld.h"
#include "world/mapactors/EMapActorServices.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneUpdateServices.h"

#include <algorithm>
#include <cfloat>
#include <set>

namespace {

PHSimWorld* World() {
  return GetPhysicsControl()->GetWorld();
}

PHPhysicsObject* AsPhysics(PHObject* object) {
  return dynamic_cast<PHPhysicsObject*>(object);
}
const PHPhysicsObject* AsPhysics(const PHObject* object) {
  return dynamic_cast<const PHPhysicsObject*>(object);
}
// A rigid-body object (kind 1), else null.
PHPhysicsObject* RigidBodies(PHObject* object) {
  PHPhysicsObject* physics = AsPhysics(object);
  return physics != nullptr && physics->GetType() == PHObject::kPhysicsKind ? physics : nullptr;
}
const PHPhysicsObject* RigidBodies(const PHObject* object) {
  const PHPhysicsObject* physics = AsPhysics(object);
  return physics != nullptr && physics->GetType() == PHObject::kPhysicsKind ? physics : nullptr;
}

// A game object keeps its physics as a physics object: a collision object
// made for it is handed out in this holder, which stands for it at the
// seams. The world owns the collision object once it is added; the holder
// is the game object's.
class CollisionHolder final : public PHPhysicsObject {
 public:
  explicit CollisionHolder(PHCollisionObject* collision) : m_collision(collision) {
    SetType(PHObject::kCollisionKind);
    Live().insert(this);
  }
  ~CollisionHolder() override {
    Live().erase(this);
    // One never handed to the world is still the holder's.
    if (m_collision != nullptr && m_collision->GetWorld() == nullptr) delete m_collision;
  }
  PHCollisionObject* Get() const { return m_collision; }
  // The world is emptied: the objects it held are gone.
  static void ForgetAll() {
    for (CollisionHolder* holder : Live())
      if (holder->m_collision != nullptr && holder->m_collision->GetWorld() != nullptr)
        holder->m_collision = nullptr;
  }
  PHCollisionObject* Release() {
    PHCollisionObject* collision = m_collision;
    m_collision = nullptr;
    return collision;
  }

 private:
  static std::set<CollisionHolder*>& Live() {
    static std::set<CollisionHolder*> live;
    return live;
  }
  PHCollisionObject* m_collision;
};

// The collision object a holder holds; null for anything else.
PHCollisionObject* Held(PHObject* object) {
  auto* holder = dynamic_cast<CollisionHolder*>(object);
  return holder ? holder->Get() : nullptr;
}

PHCollisionObject* AsCollision(PHObject* object) {
  if (auto* holder = dynamic_cast<CollisionHolder*>(object)) return holder->Get();
  return dynamic_cast<PHCollisionObject*>(object);
}
const PHCollisionObject* AsCollision(const PHObject* object) {
  if (auto* holder = dynamic_cast<const CollisionHolder*>(object)) return holder->Get();
  return dynamic_cast<const PHCollisionObject*>(object);
}

// Empties the world for a map: the game objects' collision objects go (their
// holders forget them), the engine entities' stay valid (held outside the
// world) as the engine world they belong to stays.
void ClearWorld(bool buildMesh, const OstBoundingBox_cl* bounds) {
  CollisionHolder::ForgetAll();
  World()->BuildCollisionMesh(buildMesh, bounds);
}

constexpr float kDegrees = 3.14159265358979f / 180.0f;

// A collision object as the engine layer shapes and moves it. The world
// owns it once added; the engine entity that holds it keeps using it until
// the engine world is unloaded (ResetWorld), so the world's rebuilds for a
// map keep it.
class EngineCollisionObject final : public PHCollisionObject, public GameCollisionObject {
 public:
  EngineCollisionObject() { SetHeldOutside(true); }
  // Static (its corners placed again) or moved; the switch before it lets
  // gravity move it.
  void SetPlacementSwitch(bool on) override { SetStatic(on); }
  void SetLeadingSwitch(bool on) override { SetFalls(on); }
  void SetCollisionMode(int mode) override { PHObject::SetCollisionMode(mode); }
  // An entity without model data keeps its collision as it was.
  void SetMeshCollision(bool on) override {
    try {
      PHCollisionObject::SetMeshCollision(on);
    } catch (const BLError& error) {
      BLGetConsole()->PrintLog("?%s", error.GetMessage());
    }
  }
  // The free camera's sphere: it moves freely, gravity aside.
  void SetSphere(float size) override {
    SetSphereShape(0, size, size, 2);
    const PHCollisionShape& shape = *GetShape(0);
    SetBoxSize(shape.size[0], shape.size[1], shape.size[2]);
    SetStatic(false);
    SetFalls(false);
    SetMoveMode(1);
  }
  // The group is the collision mode: 16 meets the world (and no trace), 23
  // meets nothing.
  void SetCollisionGroup(int group) override { PHObject::SetCollisionMode(group); }
  void SetVelocity(const OstVector_cl& velocity) override {
    PHCollisionObject::SetVelocity(velocity);
  }
  void SetPosition(const OstVector_cl& position) override {
    PHCollisionObject::SetPosition(position, false);
  }
  OstVector_cl GetPosition() const override { return PHCollisionObject::GetPosition(); }
  void SetOrientation(const OstVector_cl& rollPitchYaw) override {
    SetAngles(rollPitchYaw.z * kDegrees, rollPitchYaw.y * kDegrees, rollPitchYaw.x * kDegrees);
  }
};

// The physics or collision object a trace hit, null for the static world.
PHObject* HitObject(const PHTraceResult& result) {
  if (result.collisionObject != nullptr) return result.collisionObject;
  if (result.geom != nullptr && result.geom->GetBody() != nullptr)
    return result.geom->GetBody()->GetOwner();
  return nullptr;
}

EActor* HitOwner(const PHTraceResult& result) {
  PHObject* object = HitObject(result);
  return object != nullptr ? object->GetOwnerActor() : nullptr;
}

// A trace through the objects and the static mesh that passes through the
// given object (a physics object, or a collision object).
bool TraceIgnoring(const PHObject* ignored, const OstVector_cl& from, const OstVector_cl& to,
                   PHTraceResult& result, int interpolated = 0) {
  PHObject* object = const_cast<PHObject*>(ignored);
  return World()->TraceLine(from, to, 0, &result, AsCollision(object), RigidBodies(object),
                            PHSimWorld::kTraceObjects | PHSimWorld::kTraceStaticMesh, false, true,
                            false, interpolated);
}

// The engine entities hear of their contacts as the engine layer's contact
// message.
void SendGameContact(OstObject3D_cl* entity, const PHContactEvent* event) {
  PHObject* other =
      event->otherPhysicsObject ? event->otherPhysicsObject : event->otherCollisionObject;
  GameContact contact;
  contact.flags = event->kind == PHContactEvent::kBegin ? 1u : 0u;
  contact.partnerEntity =
      other != nullptr ? dynamic_cast<OstBaseEntity_cl*>(other->GetEntity()) : nullptr;
  OstBase_cl::SendMsg(entity, kGameContactMessage, reinterpret_cast<intptr_t>(&contact), 0);
}

class ScenePhysics final : public EScenePhysicsServices {
 public:
  void SetStepCallback(StepCallback callback) override {
    s_callback = callback;
    GetPhysicsControl()->SetStepHandler(callback ? &ScenePhysics::OnStep : nullptr, nullptr);
  }
  void CreateTerrainObject() override { World()->CreateTerrainMesh(); }
  void DeleteTerrainObject() override { World()->DropTerrainMesh(); }
  // The occlusion test's trace, passing through the tested actor's own
  // physics object; the hit's body is the object hit, which
  // TestObjectCollision tests again over the same segment.
  bool TraceLine(const OstVector_cl& from, const OstVector_cl& to, const EActor* ignore,
                 EScenePhysicsHit& hit) override {
    const auto* object = dynamic_cast<const EGenericObject*>(ignore);
    PHTraceResult result;
    if (!TraceIgnoring(object ? object->GetPhysicsObject() : nullptr, from, to, result))
      return false;
    m_from = from;
    m_to = to;
    hit.body = HitObject(result);
    hit.actor = HitOwner(result);
    return true;
  }
  bool TestObjectCollision(const EScenePhysicsHit& hit) override {
    return hit.body != nullptr &&
           World()->TestObjectCollision(m_from, m_to, static_cast<PHObject*>(hit.body), nullptr);
  }
  // The world's grid cells, bounds (the map's box) and the default contact
  // material; the world is emptied, and the static mesh built later.
  void SetupWorld(float cellSize, const OstVector_cl& min, const OstVector_cl& max, float friction,
                  float bounce, float bounceVelocity) override {
    World()->SetGridCellSize(cellSize);
    const OstBoundingBox_cl bounds(min.x, min.y, min.z, max.x, max.y, max.z);
    ClearWorld(false, &bounds);
    World()->SetDefaultContactMaterial(friction, bounce, bounceVelocity);
  }

 private:
  static void OnStep(void*) {
    if (s_callback) s_callback();
  }
  static StepCallback s_callback;
  // The segment of the last trace.
  OstVector_cl m_from, m_to;
};
EScenePhysicsServices::StepCallback ScenePhysics::s_callback = nullptr;

// The world layer's surface table by primitive, for the mesh triangles'
// material ids; 0 for everything while the world has no surfaces.
class WorldSurfaces final : public PHSurfaceSource {
 public:
  float GetSurfaceFriction(int material) const override {
    return Surfaces() ? VWorld::GetInstance()->GetSurfaceFriction(material) : 0.0f;
  }
  float GetSurfaceBounce(int material) const override {
    return Surfaces() ? VWorld::GetInstance()->GetSurfaceBounce(material) : 0.0f;
  }
  float GetSurfaceBounceVelocity(int material) const override {
    return Surfaces() ? VWorld::GetInstance()->GetSurfaceBounceVelocity(material) : 0.0f;
  }
  int GetSurfaceClass(int material) const override {
    const VSurfaceManager* surfaces = Surfaces();
    const VSurfaceData* data = surfaces ? surfaces->GetSurfaceByPrimitive(material) : nullptr;
    return data ? data->collisionMode : 0;
  }

 private:
  static const VSurfaceManager* Surfaces() { return VWorld::GetInstance()->GetSurfaceManager(); }
};

class TracePhysics final : public EPhysicsTraceServices {
 public:
  EActor* TraceLineOwner(const OstVector_cl& from, const OstVector_cl& to) override {
    PHTraceResult result;
    return TraceIgnoring(nullptr, from, to, result) ? HitOwner(result) : nullptr;
  }
};

class ObjectPhysics final : public EObjectPhysicsServices {
 public:
  int GetKind(const PHObject* object) const override {
    if (AsCollision(object) != nullptr) return kCollisionObject;
    const PHPhysicsObject* physics = AsPhysics(object);
    if (physics == nullptr) return kNoPhysics;
    return physics->GetType() == PHObject::kPhysicsKind ? kRigidBodies : kCollisionObject;
  }
  bool IsSimulationEnabled(const PHObject* object) const override {
    const PHPhysicsObject* physics = RigidBodies(object);
    return physics != nullptr && physics->GetWorld() != nullptr && physics->IsEnabled();
  }
  int GetBodyCount(const PHObject* object) const override {
    const PHPhysicsObject* physics = RigidBodies(object);
    return physics ? physics->GetBodyCount() : 0;
  }
  OstVector_cl GetBodyPosition(const PHObject* object, int body) const override {
    const PHPhysicsObject* physics = RigidBodies(object);
    const PHRigidBody* b = physics ? physics->GetBody(body) : nullptr;
    return b ? b->GetPosition() : OstVector_cl();
  }
  void ApplyForce(PHObject* object, int body, const OstVector_cl& point,
                  const OstVector_cl& force) override {
    PHPhysicsObject* physics = RigidBodies(object);
    PHRigidBody* b = physics ? physics->GetBody(body) : nullptr;
    if (b != nullptr) World()->ApplyForce(b, point, force);
  }
  void SetLinearVelocity(PHObject* object, int body, const OstVector_cl& velocity) override {
    PHPhysicsObject* physics = RigidBodies(object);
    PHRigidBody* b = physics ? physics->GetBody(body) : nullptr;
    if (b != nullptr) b->SetLinearVelocity(velocity);
  }
  OstVector_cl GetLinearVelocity(const PHObject* object, int body) const override {
    const PHPhysicsObject* physics = RigidBodies(object);
    const PHRigidBody* b = physics ? physics->GetBody(body) : nullptr;
    return b ? b->GetLinearVelocity() : OstVector_cl();
  }
  int GetCurrentStep() const override { return GetPhysicsControl()->GetStepCounter(); }
  float GetTimeStep() const override { return World()->GetStepSeconds(); }

  PHPhysicsObject* CreateSimulatedObject(const PHPhysicsObject* description, bool frozen) override {
    if (description == nullptr || description->GetBodyCount() == 0) return nullptr;
    PHPhysicsObject* object = description->Clone(World()->CreatePhysicsObject(), false);
    object->SetType(PHObject::kPhysicsKind);
    object->SetFrozen(frozen);
    return object;
  }
  void SetOwner(PHObject* object, EActor* owner) override {
    if (object != nullptr) object->SetOwnerActor(owner);
    if (PHCollisionObject* collision = Held(object)) collision->SetOwnerActor(owner);
  }
  // A held collision object goes into the world with the holder's mode.
  void AddToWorld(PHObject* object) override {
    if (PHPhysicsObject* physics = RigidBodies(object)) {
      World()->AddPhysicsObject(physics);
    } else if (PHCollisionObject* collision = Held(object)) {
      if (collision->GetWorld() == nullptr) World()->AddCollisionObject(collision);
    }
  }
  void Enable(PHObject* object) override {
    if (PHPhysicsObject* physics = RigidBodies(object)) physics->Enable();
  }
  void Disable(PHObject* object) override {
    if (PHPhysicsObject* physics = RigidBodies(object)) physics->Disable(true);
  }
  void Freeze(PHObject* object, bool freeze) override {
    PHPhysicsObject* physics = RigidBodies(object);
    if (physics == nullptr) return;
    if (freeze)
      physics->Freeze(true);
    else
      physics->Enable();
  }
  void FreezeAsleep(PHObject* object) override {
    if (PHPhysicsObject* physics = RigidBodies(object)) physics->Freeze(true);
  }
  bool IsResting(const PHObject* object) const override {
    const PHPhysicsObject* physics = RigidBodies(object);
    return physics == nullptr || physics->IsResting();
  }
  void WakeUp(PHObject* object) override {
    PHPhysicsObject* physics = RigidBodies(object);
    if (physics == nullptr) return;
    physics->RequestEnable();
    for (int i = 0; i < physics->GetBodyCount(); ++i) physics->GetBody(i)->Enable();
  }
  // The union of the bodies' geometry boxes in the world.
  OstBoundingBox_cl GetBoundingBox(const PHObject* object) const override {
    const PHPhysicsObject* physics = RigidBodies(object);
    if (physics == nullptr || physics->GetBodyCount() == 0) return OstBoundingBox_cl();
    OstVector_cl lo(FLT_MAX, FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    bool any = false;
    for (int i = 0; i < physics->GetBodyCount(); ++i) {
      const PHRigidBody* body = physics->GetBody(i);
      if (body->GetGeomCount() == 0) continue;
      OstVector_cl bodyLo, bodyHi;
      body->UpdateBounds(bodyLo, bodyHi);
      lo = OstVector_cl(std::min(lo.x, bodyLo.x), std::min(lo.y, bodyLo.y),
                        std::min(lo.z, bodyLo.z));
      hi = OstVector_cl(std::max(hi.x, bodyHi.x), std::max(hi.y, bodyHi.y),
                        std::max(hi.z, bodyHi.z));
      any = true;
    }
    if (!any) return OstBoundingBox_cl();
    return OstBoundingBox_cl(lo.x, lo.y, lo.z, hi.x, hi.y, hi.z);
  }
  // Pose and entity of a rigid-body object.
  void BindToEntity(PHObject* object, OstBaseEntity_cl* entity) override {
    if (object != nullptr) object->SetEntity(entity);
    if (PHCollisionObject* collision = Held(object)) collision->SetEntity(entity);
  }
  const OstBaseEntity_cl* GetBoundEntity(const PHObject* object) const override {
    return object ? dynamic_cast<const OstBaseEntity_cl*>(object->GetEntity()) : nullptr;
  }
  // A collision object is placed as it is: its motion stops there.
  void SetPosition(PHObject* object, const OstVector_cl& position) override {
    if (PHCollisionObject* collision = AsCollision(object))
      collision->SetPosition(position, false);
    else if (PHPhysicsObject* physics = RigidBodies(object))
      physics->SetPosition(position);
  }
  void SetRotation(PHObject* object, const OstMatrix3x3_cl& rotation) override {
    if (PHCollisionObject* collision = AsCollision(object))
      collision->SetRotation(rotation);
    else if (PHPhysicsObject* physics = RigidBodies(object))
      physics->SetRotation(rotation);
  }
  OstVector_cl GetPosition(const PHObject* object) const override {
    if (const PHCollisionObject* collision = AsCollision(object)) return collision->GetPosition();
    const PHPhysicsObject* physics = RigidBodies(object);
    return physics ? physics->GetPosition() : OstVector_cl();
  }
  OstMatrix3x3_cl GetRotation(const PHObject* object) const override {
    if (const PHCollisionObject* collision = AsCollision(object)) return collision->GetRotation();
    const PHPhysicsObject* physics = RigidBodies(object);
    return physics ? physics->GetRotation() : OstMatrix3x3_cl();
  }
  // --- collision objects ---
  OstVector_cl GetCollisionOffset(const PHObject* object) const override {
    const PHCollisionObject* collision = AsCollision(object);
    return collision ? collision->GetEntityOffset() : OstVector_cl();
  }
  // The editor places the entity itself: the control need not.
  void ClearMovedMark(PHObject* object) override {
    if (PHCollisionObject* collision = AsCollision(object)) collision->ClearMovedCountdown();
  }
  void SetResponseByForces(PHObject* object, float force) override {
    if (PHCollisionObject* collision = AsCollision(object)) collision->SetPushStrength(force);
  }
  void SetCommandableValue(PHObject* object, float value) override {
    if (PHCollisionObject* collision = AsCollision(object)) collision->SetMarginValue(value);
  }
  void SetCollisionActive(PHObject* object, bool active) override {
    if (PHCollisionObject* collision = AsCollision(object)) collision->SetActive(active);
  }
  OstVector_cl GetLastMovement(const PHObject* object) const override {
    const PHCollisionObject* collision = AsCollision(object);
    return collision ? collision->GetLastMovement() : OstVector_cl();
  }
  // A model without triangles keeps the collision as it was ("?" line).
  void SetMeshCollision(PHObject* object, bool on) override {
    PHCollisionObject* collision = AsCollision(object);
    if (collision == nullptr) return;
    try {
      collision->SetMeshCollision(on);
    } catch (const BLError& error) {
      BLGetConsole()->PrintLog("?%s", error.GetMessage());
    }
  }
  OstVector_cl GetModelOffset(const PHObject* object) const override {
    const PHPhysicsObject* physics = RigidBodies(object);
    return physics ? physics->GetModelOffset() : OstVector_cl();
  }
  float GetContactDepth(const PHObject* object) const override {
    const PHPhysicsObject* physics = RigidBodies(object);
    float depth = 0.0f;
    for (int i = 0; physics != nullptr && i < physics->GetBodyCount(); ++i) {
      const PHRigidBody* body = physics->GetBody(i);
      for (int g = 0; g < body->GetGeomCount(); ++g)
        depth = std::max(depth, body->GetGeom(g)->GetPreviousDepth());
    }
    return depth;
  }
  void SetBodyCollisionFilter(PHObject* object, int body, int category, int mask) override {
    PHPhysicsObject* physics = RigidBodies(object);
    PHRigidBody* b = physics ? physics->GetBody(body) : nullptr;
    if (b == nullptr) return;
    b->SetCategoryBits(category);
    b->SetCollideBits(mask);
  }
  void SetCollisionMode(PHObject* object, int mode) override {
    if (object != nullptr) object->SetCollisionMode(mode);
    if (PHCollisionObject* collision = Held(object)) collision->SetCollisionMode(mode);
  }
  // A holder is tested as the collision object it holds.
  bool TestObjectCollision(const PHObject* object, const OstVector_cl& start,
                           const OstVector_cl& end) override {
    PHObject* tested = const_cast<PHObject*>(object);
    if (PHCollisionObject* collision = Held(tested)) tested = collision;
    return tested != nullptr && World()->TestObjectCollision(start, end, tested, nullptr);
  }
  // The entity's collision object, shaped by the description's geometry
  // boxes when it has bodies, else by the model; handed out in a holder.
  PHPhysicsObject* CreateCollisionObject(OstBaseEntity_cl* entity,
                                         const PHPhysicsObject* shape) override {
    if (entity == nullptr) return nullptr;
    const PHPhysicsObject* boxes = shape != nullptr && shape->GetBodyCount() > 0 ? shape : nullptr;
    PHCollisionObject* collision = CreateCollisionObjectForEntity(*World(), entity, true, boxes);
    if (collision == nullptr) return nullptr;
    auto* holder = new CollisionHolder(collision);
    holder->SetEntity(entity);
    holder->SetCollisionMode(collision->GetCollisionMode());
    return holder;
  }
  // A child's collision object of the model's triangles, in the world;
  // handed out in a holder, which forgets it when the map's world is
  // emptied.
  PHObject* CreateEntityCollisionObject(OstBaseEntity_cl* entity, EActor* owner) override {
    if (entity == nullptr) return nullptr;
    PHCollisionObject* collision = CreateCollisionObjectForEntity(*World(), entity, false);
    if (collision == nullptr) return nullptr;
    collision->SetOwnerActor(owner);
    collision->SetEntity(entity);
    try {
      collision->SetMeshCollision(true);
    } catch (const BLError& error) {
      BLGetConsole()->PrintLog("?%s", error.GetMessage());
    }
    World()->AddCollisionObject(collision);
    auto* holder = new CollisionHolder(collision);
    holder->SetOwnerActor(owner);
    holder->SetEntity(entity);
    return holder;
  }
  void FitRagdoll(PHObject* object, OstBaseEntity_cl* entity, float sizeFactor) override {
    PHPhysicsObject* physics = RigidBodies(object);
    if (physics != nullptr && entity != nullptr)
      FitRagdollToEntity(*World(), *physics, entity, sizeFactor);
  }
  // The hit's plane normal; a geometry hit without a triangle faces back
  // along the segment.
  bool TraceLineIgnoring(const PHObject* ignored, const OstVector_cl& start,
                         const OstVector_cl& end, OstVector_cl& hitPoint,
                         OstVector_cl& hitNormal) override {
    PHTraceResult result;
    if (!TraceIgnoring(ignored, start, end, result)) return false;
    hitPoint = result.hitPoint;
    hitNormal = result.triangle.plane.normal;
    if (hitNormal.Dot(hitNormal) == 0.0f) {
      const OstVector_cl back = start - end;
      const float length = back.GetLength();
      hitNormal = length > 0.0f ? back * (1.0f / length) : OstVector_cl();
    }
    return true;
  }
  // Every jet traces the objects and the static mesh with the objects at
  // their drawn poses.
  bool TraceJetSegment(const OstVector_cl& start, const OstVector_cl& end,
                       JetTraceHit& hit) override {
    PHTraceResult result;
    if (!TraceIgnoring(nullptr, start, end, result, 1)) return false;
    hit = JetTraceHit();
    hit.point = result.hitPoint;
    hit.collisionObject = result.collisionObject;
    if (result.geom != nullptr && result.geom->GetBody() != nullptr) {
      PHPhysicsObject* owner = result.geom->GetBody()->GetOwner();
      hit.bodyObject = owner;
      hit.body = owner ? owner->FindBody(result.geom->GetBody()) : 0;
      hit.contactPoint = result.secondPoint;
    }
    PHObject* object = HitObject(result);
    hit.owner = object ? object->GetOwnerActor() : nullptr;
    EScene* scene = EScene::GetInstance();
    if (object != nullptr && scene != nullptr)
      hit.entityOwner = scene->FindObjectByEntity(object->GetEntity());
    return true;
  }
  void RemoveObject(PHObject* object) override {
    if (object == nullptr) return;
    PHSimWorld* world = World();
    if (auto* holder = dynamic_cast<CollisionHolder*>(object)) {
      PHCollisionObject* collision = holder->Release();
      if (collision != nullptr && collision->GetWorld() == world)
        world->DeleteObject(collision);
      else
        delete collision;
      delete holder;
      return;
    }
    if (object->GetWorld() == world)
      world->DeleteObject(object);
    else
      delete object;
  }
};

class ControlPhysics final : public GamePhysicsServices {
 public:
  void Start() override { GetPhysicsControl()->Start(0); }
  uint32_t GetStepCounter() const override {
    return static_cast<uint32_t>(GetPhysicsControl()->GetStepCounter());
  }
  void SetStepCounter(uint32_t steps) override {
    GetPhysicsControl()->SetStepCounter(static_cast<int>(steps));
  }
  void SetTimeScale(float scale) override { GetPhysicsControl()->SetTimeScale(scale); }
  // The cursor's trace: the game object owning what is hit first.
  bool TraceLine(const OstVector_cl& from, const OstVector_cl& to, TraceHit& hit) override {
    PHTraceResult result;
    if (!TraceIgnoring(nullptr, from, to, result)) return false;
    hit.object = HitOwner(result);
    hit.point = result.hitPoint;
    return true;
  }
  void SetContactCallback(ContactCallback callback) override {
    s_callback = std::move(callback);
    GetPhysicsControl()->SetContactHandler(s_callback ? &ControlPhysics::OnContact : nullptr,
                                           nullptr);
  }

 private:
  // Begin events with their two owners, each from the side's physics
  // object when it has one, else from its collision object.
  static void OnContact(void*, const PHContactEvent* event) {
    if (!s_callback || event->kind != PHContactEvent::kBegin) return;
    PHObject* self = event->physicsObject ? event->physicsObject : event->collisionObject;
    PHObject* other =
        event->otherPhysicsObject ? event->otherPhysicsObject : event->otherCollisionObject;
    EActor* first = self ? self->GetOwnerActor() : nullptr;
    if (first == nullptr) return;
    s_callback(event->kind, first, other ? other->GetOwnerActor() : nullptr);
  }
  static ContactCallback s_callback;
};
GamePhysicsServices::ContactCallback ControlPhysics::s_callback;

// The game's engine entities carry their model description in their
// template; other entities have none.
bool ReadTemplateDescription(OstBaseEntity_cl* entity, PHEntityDescription& out) {
  const auto* gameEntity = dynamic_cast<const GameEntity_cl*>(entity);
  const GameEntityTemplate* entityTemplate = gameEntity ? gameEntity->GetTemplate() : nullptr;
  if (entityTemplate == nullptr) return false;
  const GameEntityPhysicsBlock& physics = entityTemplate->m_Physics;
  out.collisionMode = physics.m_iCollisionMode;
  out.friction = physics.m_fFriction;
  out.bounce = physics.m_fBounce;
  out.bounceVelocity = physics.m_fBounceVelocity;
  return true;
}

ScenePhysics g_scenePhysics;
WorldSurfaces g_worldSurfaces;
TracePhysics g_tracePhysics;
ObjectPhysics g_objectPhysics;
ControlPhysics g_controlPhysics;

}  // namespace

GamePhysicsBinding::~GamePhysicsBinding() {
  Shutdown();
}

void GamePhysicsBinding::Init() {
  if (m_installed) return;
  InitPhysics();
  PHControl* control = GetPhysicsControl();
  control->SetEntityContactSender(SendGameContact);
  PHWorld::SetCurrent(control->GetWorld());
  control->GetWorld()->SetSurfaceSource(&g_worldSurfaces);
  PHSerializer::SetCurrent(control->GetSerializer());
  PHSetEntityDescriptionReader(ReadTemplateDescription);
  SetGamePhysics(this);
  EScenePhysicsServices::Set(&g_scenePhysics);
  EPhysicsTraceServices::Set(&g_tracePhysics);
  EObjectPhysicsServices::Set(&g_objectPhysics);
  GamePhysicsServices::Set(&g_controlPhysics);
  m_installed = true;
}

void GamePhysicsBinding::Shutdown() {
  if (!m_installed) return;
  GamePhysicsServices::Set(nullptr);
  EObjectPhysicsServices::Set(nullptr);
  EPhysicsTraceServices::Set(nullptr);
  EScenePhysicsServices::Set(nullptr);
  SetGamePhysics(nullptr);
  PHSetEntityDescriptionReader(nullptr);
  PHSerializer::SetCurrent(nullptr);
  PHWorld::SetCurrent(nullptr);
  // The world goes with the objects in it.
  CollisionHolder::ForgetAll();
  ShutdownPhysics();
  m_installed = false;
}

GameCollisionObject* GamePhysicsBinding::CreateCollisionObjectForEntity(OstBaseEntity_cl* entity) {
  if (entity == nullptr) return nullptr;
  auto* object = new EngineCollisionObject();
  if (::CreateCollisionObjectForEntity(*World(), entity, false, nullptr, object) == nullptr) {
    delete object;
    return nullptr;
  }
  object->SetEntity(entity);
  return object;
}

void GamePhysicsBinding::BuildWorldCollisionMesh(const OstVector_cl& min, const OstVector_cl& max) {
  const OstBoundingBox_cl bounds(min.x, min.y, min.z, max.x, max.y, max.z);
  ClearWorld(true, &bounds);
}

GameCollisionObject* GamePhysicsBinding::CreateCollisionObject() {
  return new EngineCollisionObject();
}

void GamePhysicsBinding::AddCollisionObject(GameCollisionObject* object) {
  if (auto* collision = dynamic_cast<EngineCollisionObject*>(object))
    World()->AddCollisionObject(collision);
  else
    delete object;
}

int GamePhysicsBinding::SetObjectName(GameCollisionObject* object, const char* name) {
  const int id = World()->FindOrAddName(BLString(name ? name : ""));
  if (auto* collision = dynamic_cast<EngineCollisionObject*>(object)) collision->SetNameId(id);
  return id;
}

void GamePhysicsBinding::ResetWorld() {
  CollisionHolder::ForgetAll();
  World()->Clear();
}

void GamePhysicsBinding::SetupTrainCollision(PHObject* object) {
  PHCollisionObject* collision = AsCollision(object);
  if (collision == nullptr) return;
  // It moves (the world registers its contact pairs) but only where the
  // game puts it: no gravity, no push out of the ground.
  collision->SetStatic(false);
  collision->SetFalls(false);
  collision->SetCollisionMode(collision->GetCollisionMode() | PHCollision::kNoWorld);
  // Its box overlaps count as contacts, without the closer test.
  collision->SetBoxContact(true);
  collision->SetActive(true);
}

void GamePhysicsBinding::ResetStaticMesh() {
  if (!PhysicsControlExists()) return;
  ClearWorld(false, nullptr);
}
