// EObjectPhysicsServices: what game objects ask of the physics world for
// the physics object they hold: its kind, its rigid bodies (forces,
// velocity, centres), its pose and its binding to the object's entity, a
// collision object's offset and flags, the physics control's step counter,
// segment tests against it and its removal. The object keeps its physics
// object as an opaque PHObject pointer and passes it in; null always means
// "no physics object". Traces through the whole world are the world
// model's EPhysicsTraceServices (world/mapactors/EMapActorServices.h).
//
// The physics control installs itself; until then the default answers as
// if there were no physics: every object is of no kind, has no bodies,
// tests hit nothing, and setters do nothing. Main thread only.
#pragma once

#include "ostra71/math/OstBoundingBox.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

class EActor;
class OstBaseEntity_cl;
class PHObject;
class PHPhysicsObject;

class EObjectPhysicsServices {
 public:
  // The kinds of a physics object.
  static constexpr int kNoPhysics = -1;
  static constexpr int kCollisionObject = 0;
  static constexpr int kRigidBodies = 1;

  virtual ~EObjectPhysicsServices() = default;

  // kRigidBodies, kCollisionObject, or kNoPhysics for null and for an
  // object the physics world does not know.
  virtual int GetKind(const PHObject* object) const {
    (void)object;
    return kNoPhysics;
  }
  // A rigid-body object whose simulation is on.
  virtual bool IsSimulationEnabled(const PHObject* object) const {
    (void)object;
    return false;
  }

  // Rigid bodies, numbered 0 .. count - 1. Out-of-range numbers are the
  // caller's to refuse; the physics world ignores them.
  virtual int GetBodyCount(const PHObject* object) const {
    (void)object;
    return 0;
  }
  virtual OstVector_cl GetBodyPosition(const PHObject* object, int body) const {
    (void)object, (void)body;
    return OstVector_cl();
  }
  // Adds the force at the world point to the body, waking its object when
  // it rests; ignored for static objects.
  virtual void ApplyForce(PHObject* object, int body, const OstVector_cl& point,
                          const OstVector_cl& force) {
    (void)object, (void)body, (void)point, (void)force;
  }
  // The body's linear velocity in units per second.
  virtual void SetLinearVelocity(PHObject* object, int body, const OstVector_cl& velocity) {
    (void)object, (void)body, (void)velocity;
  }

  // The physics control's current step.
  virtual int GetCurrentStep() const { return 0; }

  // Pose. A rigid-body object is bound to the entity it drives and placed
  // by its reference body (the rotation is taken only by one-body objects,
  // which the caller decides); a collision object is placed as it is.
  virtual void BindToEntity(PHObject* object, OstBaseEntity_cl* entity) {
    (void)object, (void)entity;
  }
  virtual void SetPosition(PHObject* object, const OstVector_cl& position) {
    (void)object, (void)position;
  }
  virtual void SetRotation(PHObject* object, const OstMatrix3x3_cl& rotation) {
    (void)object, (void)rotation;
  }
  virtual OstVector_cl GetPosition(const PHObject* object) const {
    (void)object;
    return OstVector_cl();
  }
  virtual OstMatrix3x3_cl GetRotation(const PHObject* object) const {
    (void)object;
    return OstMatrix3x3_cl();
  }
  // Where the model sits relative to a rigid-body object's bodies.
  virtual OstVector_cl GetModelOffset(const PHObject* object) const {
    (void)object;
    return OstVector_cl();
  }

  // Collision objects: their offset from the object's position, the mark
  // the editor reads to see that one moved, the force with which they
  // answer collisions, and the value that a vehicle becoming commandable
  // writes (5.0).
  virtual OstVector_cl GetCollisionOffset(const PHObject* object) const {
    (void)object;
    return OstVector_cl();
  }
  virtual void ClearMovedMark(PHObject* object) { (void)object; }
  virtual void SetResponseByForces(PHObject* object, float force) { (void)object, (void)force; }
  virtual void SetCommandableValue(PHObject* object, float value) { (void)object, (void)value; }

  // Whether the segment from start to end collides with the object.
  virtual bool TestObjectCollision(const PHObject* object, const OstVector_cl& start,
                                   const OstVector_cl& end) {
    (void)object, (void)start, (void)end;
    return false;
  }
  // Takes the object out of the physics world and deletes it; the caller
  // forgets its pointer.
  virtual void RemoveObject(PHObject* object) { (void)object; }

  // The push of a force field at a point: zero farther than the radius from
  // the centre; otherwise, with q = distance / radius, the strength times
  // (1 - q)(1 - q(1 - edgeFactor)) for fall-off kind 1, times
  // (1 - q)^2 (1 - q(1 - edgeFactor)) for kind 2, unchanged for kind 0 (and
  // any other kind); along direction when given, else away from the centre
  // (zero at the centre itself).
  static OstVector_cl ComputeFieldForce(const OstVector_cl& centre, const OstVector_cl& point,
                                        float radiusUnits, float strength, int falloffKind,
                                        float edgeFactor, const OstVector_cl* direction);

  // --- Child collision objects (the children area) ---
  // A collision object built from the entity's model triangles at the
  // entity's position and rotation, owned by owner, switched to mesh
  // collision, bound to the entity and added to the physics world; null
  // when none is made. RemoveObject takes it out again.
  virtual PHObject* CreateEntityCollisionObject(OstBaseEntity_cl* entity, EActor* owner) {
    (void)entity, (void)owner;
    return nullptr;
  }

  // --- The editor's settling of a simulated body (the placement area) ---
  // Whether the rigid-body object rests; waking it up.
  virtual bool IsResting(const PHObject* object) const {
    (void)object;
    return true;
  }
  virtual void WakeUp(PHObject* object) { (void)object; }
  // The body's linear velocity in units per second.
  virtual OstVector_cl GetLinearVelocity(const PHObject* object, int body) const {
    (void)object, (void)body;
    return OstVector_cl();
  }
  // The object's box in the world: the union of its bodies' geometries.
  virtual OstBoundingBox_cl GetBoundingBox(const PHObject* object) const {
    (void)object;
    return OstBoundingBox_cl();
  }
  // How deep the object's bodies sink into what they touch.
  virtual float GetContactDepth(const PHObject* object) const {
    (void)object;
    return 0.0f;
  }
  // A segment through the physics world that passes through ignored; true
  // on a hit, with the hit point and the normal of the hit plane.
  virtual bool TraceLineIgnoring(const PHObject* ignored, const OstVector_cl& start,
                                 const OstVector_cl& end, OstVector_cl& hitPoint,
                                 OstVector_cl& hitNormal) {
    (void)ignored, (void)start, (void)end, (void)hitPoint, (void)hitNormal;
    return false;
  }
  // Freezes the object and puts it to sleep.
  virtual void FreezeAsleep(PHObject* object) { (void)object; }
  // --- Entity binding across a model change (the models area) ---
  // The entity the object is bound to (BindToEntity); null when it is bound
  // to none. The pointer is only compared: the entity may be gone already.
  virtual const OstBaseEntity_cl* GetBoundEntity(const PHObject* object) const {
    (void)object;
    return nullptr;
  }

  // --- Freezing (the children area) ---
  // Freezes a rigid-body object in place (true) or lets it simulate again
  // (false).
  virtual void Freeze(PHObject* object, bool freeze) { (void)object, (void)freeze; }

  // --- Simulated bodies, ragdolls, rest and water (the physics binding) ---
  // Both kinds are handed out as the PHPhysicsObject holder an object keeps
  // (GetKind tells them apart).
  // A simulated object (rigid bodies, several for a ragdoll) made from a
  // prototype's physics description, with its frozen flag; null when none
  // is made. It is not in the world yet (AddToWorld); RemoveObject deletes it.
  virtual PHPhysicsObject* CreateSimulatedObject(const PHPhysicsObject* description, bool frozen) {
    (void)description, (void)frozen;
    return nullptr;
  }
  // A collision object made from the entity at its position and rotation,
  // shaped by the description when one is given, else by the model; null
  // when none is made. Not in the world yet.
  virtual PHPhysicsObject* CreateCollisionObject(OstBaseEntity_cl* entity,
                                                 const PHPhysicsObject* shape) {
    (void)entity, (void)shape;
    return nullptr;
  }
  // Fits a ragdoll's bodies to the entity's skeleton from its root bone (the
  // caller stands the entity at the origin meanwhile), scaled by sizeFactor.
  virtual void FitRagdoll(PHObject* object, OstBaseEntity_cl* entity, float sizeFactor) {
    (void)object, (void)entity, (void)sizeFactor;
  }
  // A body's collision category and the categories it collides with (read
  // under PHYSIC_COLLISION_USECATEGORIES).
  virtual void SetBodyCollisionFilter(PHObject* object, int body, int category, int mask) {
    (void)object, (void)body, (void)category, (void)mask;
  }
  // The actor the object belongs to; adding it to the physics world.
  virtual void SetOwner(PHObject* object, EActor* owner) { (void)object, (void)owner; }
  virtual void AddToWorld(PHObject* object) { (void)object; }
  // Collision objects: collision against the model's triangles.
  virtual void SetMeshCollision(PHObject* object, bool on) { (void)object, (void)on; }
  // Rigid-body objects: enabling (requested and done) and disabling.
  virtual void Enable(PHObject* object) { (void)object; }
  virtual void Disable(PHObject* object) { (void)object; }
  // Collision objects: activated (registered with the collision manager)
  // or deactivated.
  virtual void SetCollisionActive(PHObject* object, bool active) { (void)object, (void)active; }
  // A collision object's movement in the last physics step.
  virtual OstVector_cl GetLastMovement(const PHObject* object) const {
    (void)object;
    return OstVector_cl();
  }
  // The physics world's time-step value.
  virtual float GetTimeStep() const { return 1.0f; }
  // Some geometry of the object's bodies is under water.
  virtual bool IsInWater(const PHObject* object) const {
    (void)object;
    return false;
  }

  // Never null; Set(nullptr) installs the default again.
  static EObjectPhysicsServices* Get();
  static void Set(EObjectPhysicsServices* services);

  // --- carrying, towing and pulling actions ---
  // The object's collision mode (3 while a person drags it along).
  virtual void SetCollisionMode(PHObject* object, int mode) { (void)object, (void)mode; }

  // --- The route finder's obstacle boxes ---
  // A collision object's mesh bounds in its own axes, before its position
  // and rotation place it; empty for null and for every other object.
  virtual OstBoundingBox_cl GetMeshBounds(const PHObject* object) const {
    (void)object;
    return OstBoundingBox_cl();
  }

  // --- The water jet ---
  // What a water jet's segment trace reports on a hit: the hit point; the
  // collision object hit (null for the static world); the rigid-body
  // object and body hit (bodyObject null when no rigid body was hit) with
  // the contact point on that body; the actor the hit physics or collision
  // object belongs to, and the one the hit engine entity's user data names
  // (each null for none).
  struct JetTraceHit {
    OstVector_cl point;
    PHObject* collisionObject = nullptr;
    PHObject* bodyObject = nullptr;
    int body = 0;
    OstVector_cl contactPoint;
    EActor* owner = nullptr;
    EActor* entityOwner = nullptr;
  };
  // The segment from start to end through the physics world (world mesh
  // and objects) with the options every water jet traces with; true on a
  // hit, with hit filled.
  virtual bool TraceJetSegment(const OstVector_cl& start, const OstVector_cl& end,
                               JetTraceHit& hit) {
    (void)start, (void)end, (void)hit;
    return false;
  }
};
