// A recording physics world for object tests. The test makes physics
// objects through it (rigid-body objects with a number of bodies, or
// collision objects, both as the PHPhysicsObject holder an object keeps,
// typed 1 and 0), which it owns until RemoveObject deletes one; it
// records every force, velocity, pose, flag and removal, and gives the
// answers the test sets. It installs itself for its lifetime.
#pragma once

#include "objects/core/EObjectPhysicsServices.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "physics/PHCollisionObject.h"
#include "physics/PHPhysicsObject.h"

#include <functional>
#include <map>
#include <utility>
#include <memory>
#include <vector>

namespace objects_test {

class FakeObjectPhysicsServices : public EObjectPhysicsServices {
 public:
  struct Entry {
    int kind = kNoPhysics;
    bool simulationEnabled = true;
    std::vector<OstVector_cl> bodyCentres;
    OstVector_cl position;
    OstMatrix3x3_cl rotation;
    OstVector_cl modelOffset;
    OstVector_cl collisionOffset;
    OstBaseEntity_cl* boundEntity = nullptr;
    int positionSets = 0;
    int rotationSets = 0;
    int movedMarksCleared = 0;
    std::vector<float> responseForces;
    std::vector<float> commandableValues;
    bool segmentHits = false;
    // The editor's settling of a body.
    bool resting = false;
    int wakeUps = 0;
    OstVector_cl linearVelocity;
    OstBoundingBox_cl box;
    float contactDepth = 0.0f;
    int freezes = 0;
    // --- The physics binding ---
    // What the object was made from (simulated objects: the description,
    // collision objects: the shape, null for the model), its frozen flag,
    // owner, world membership, mesh collision, enable/disable and
    // activation counts, the body filters, and the scripted movement and
    // water test.
    const PHPhysicsObject* madeFrom = nullptr;
    bool frozen = false;
    EActor* owner = nullptr;
    bool inWorld = false;
    bool meshCollision = false;
    int enables = 0;
    int disables = 0;
    bool active = false;
    int activations = 0;
    int deactivations = 0;
    std::map<int, std::pair<int, int>> bodyFilters;
    OstVector_cl lastMovement;
    bool inWater = false;
    // --- The route finder's obstacle boxes ---
    // A collision object's mesh bounds in its own axes.
    OstBoundingBox_cl meshBounds;
  };
  struct Force {
    PHObject* object;
    int body;
    OstVector_cl point;
    OstVector_cl force;
  };
  struct Velocity {
    PHObject* object;
    int body;
    OstVector_cl velocity;
  };

  FakeObjectPhysicsServices() { Set(this); }
  ~FakeObjectPhysicsServices() override { Set(nullptr); }
  FakeObjectPhysicsServices(const FakeObjectPhysicsServices&) = delete;
  FakeObjectPhysicsServices& operator=(const FakeObjectPhysicsServices&) = delete;

  // A rigid-body object of that many bodies, centred at the given points
  // (at the origin when fewer are given).
  PHPhysicsObject* AddRigidBodies(int bodyCount, std::vector<OstVector_cl> centres = {}) {
    auto holder = std::make_unique<PHPhysicsObject>();
    holder->SetType(kRigidBodies);
    PHPhysicsObject* object = holder.get();
    Entry& entry = entries[object];
    entry.kind = kRigidBodies;
    centres.resize(static_cast<size_t>(bodyCount > 0 ? bodyCount : 0));
    entry.bodyCentres = centres;
    owned.push_back(std::move(holder));
    return object;
  }
  PHPhysicsObject* AddCollisionObject() {
    auto holder = std::make_unique<PHPhysicsObject>();
    holder->SetType(kCollisionObject);
    PHPhysicsObject* object = holder.get();
    entries[object].kind = kCollisionObject;
    owned.push_back(std::move(holder));
    return object;
  }
  // The record of an object made here; null for any other.
  Entry* Find(const PHObject* object) {
    auto it = entries.find(object);
    return it == entries.end() ? nullptr : &it->second;
  }
  const Entry* Find(const PHObject* object) const {
    auto it = entries.find(object);
    return it == entries.end() ? nullptr : &it->second;
  }

  int GetKind(const PHObject* object) const override {
    const Entry* entry = Find(object);
    return entry != nullptr ? entry->kind : kNoPhysics;
  }
  bool IsSimulationEnabled(const PHObject* object) const override {
    const Entry* entry = Find(object);
    return entry != nullptr && entry->kind == kRigidBodies && entry->simulationEnabled;
  }
  int GetBodyCount(const PHObject* object) const override {
    const Entry* entry = Find(object);
    return entry != nullptr ? static_cast<int>(entry->bodyCentres.size()) : 0;
  }
  OstVector_cl GetBodyPosition(const PHObject* object, int body) const override {
    const Entry* entry = Find(object);
    if (entry == nullptr || body < 0 || body >= static_cast<int>(entry->bodyCentres.size())) {
      return OstVector_cl();
    }
    return entry->bodyCentres[static_cast<size_t>(body)];
  }
  void ApplyForce(PHObject* object, int body, const OstVector_cl& point,
                  const OstVector_cl& force) override {
    forces.push_back({object, body, point, force});
  }
  void SetLinearVelocity(PHObject* object, int body, const OstVector_cl& velocity) override {
    velocities.push_back({object, body, velocity});
  }
  int GetCurrentStep() const override { return currentStep; }

  void BindToEntity(PHObject* object, OstBaseEntity_cl* entity) override {
    if (Entry* entry = Find(object)) entry->boundEntity = entity;
  }
  void SetPosition(PHObject* object, const OstVector_cl& position) override {
    if (Entry* entry = Find(object)) {
      entry->position = position;
      ++entry->positionSets;
    }
  }
  void SetRotation(PHObject* object, const OstMatrix3x3_cl& rotation) override {
    if (Entry* entry = Find(object)) {
      entry->rotation = rotation;
      ++entry->rotationSets;
    }
  }
  OstVector_cl GetPosition(const PHObject* object) const override {
    const Entry* entry = Find(object);
    return entry != nullptr ? entry->position : OstVector_cl();
  }
  OstMatrix3x3_cl GetRotation(const PHObject* object) const override {
    const Entry* entry = Find(object);
    return entry != nullptr ? entry->rotation : OstMatrix3x3_cl();
  }
  OstVector_cl GetModelOffset(const PHObject* object) const override {
    const Entry* entry = Find(object);
    return entry != nullptr ? entry->modelOffset : OstVector_cl();
  }
  OstVector_cl GetCollisionOffset(const PHObject* object) const override {
    const Entry* entry = Find(object);
    return entry != nullptr ? entry->collisionOffset : OstVector_cl();
  }
  void ClearMovedMark(PHObject* object) override {
    if (Entry* entry = Find(object)) ++entry->movedMarksCleared;
  }
  void SetResponseByForces(PHObject* object, float force) override {
    if (Entry* entry = Find(object)) entry->responseForces.push_back(force);
  }
  void SetCommandableValue(PHObject* object, float value) override {
    if (Entry* entry = Find(object)) entry->commandableValues.push_back(value);
  }
  bool TestObjectCollision(const PHObject* object, const OstVector_cl& start,
                           const OstVector_cl& end) override {
    segmentTests.push_back({object, start, end});
    const Entry* entry = Find(object);
    return entry != nullptr && entry->segmentHits;
  }
  void RemoveObject(PHObject* object) override {
    removedObjects.push_back(object);
    entries.erase(object);
    for (auto it = owned.begin(); it != owned.end(); ++it) {
      if (it->get() == object) {
        owned.erase(it);
        break;
      }
    }
  }

  // --- Child collision objects (the children area) ---
  // Each one is a collision object of this world; entityCollisions keeps
  // the entity and owner it was made for (removed ones stay listed there:
  // compare with removedObjects). A removed object's memory can come back
  // for a later one, so entityCollisionsMade counts what was made.
  struct EntityCollision {
    OstBaseEntity_cl* entity;
    EActor* owner;
  };
  PHObject* CreateEntityCollisionObject(OstBaseEntity_cl* entity, EActor* owner) override {
    PHObject* object = AddCollisionObject();
    entries[object].position = entity != nullptr ? entity->GetPosition() : OstVector_cl();
    entityCollisions[object] = {entity, owner};
    ++entityCollisionsMade;
    return object;
  }
  std::map<const PHObject*, EntityCollision> entityCollisions;
  int entityCollisionsMade = 0;

  // --- The editor's settling of a body (the placement area) ---
  bool IsResting(const PHObject* object) const override {
    const Entry* entry = Find(object);
    return entry == nullptr || entry->resting;
  }
  void WakeUp(PHObject* object) override {
    if (Entry* entry = Find(object)) ++entry->wakeUps;
  }
  OstVector_cl GetLinearVelocity(const PHObject* object, int body) const override {
    (void)body;
    const Entry* entry = Find(object);
    return entry != nullptr ? entry->linearVelocity : OstVector_cl();
  }
  OstBoundingBox_cl GetBoundingBox(const PHObject* object) const override {
    const Entry* entry = Find(object);
    return entry != nullptr ? entry->box : OstBoundingBox_cl();
  }
  float GetContactDepth(const PHObject* object) const override {
    const Entry* entry = Find(object);
    return entry != nullptr ? entry->contactDepth : 0.0f;
  }
  // Every trace is recorded; it hits when traceHits is set, at the point
  // and with the normal given.
  bool TraceLineIgnoring(const PHObject* ignored, const OstVector_cl& start,
                         const OstVector_cl& end, OstVector_cl& hitPoint,
                         OstVector_cl& hitNormal) override {
    traces.push_back({ignored, start, end});
    if (!traceHits) return false;
    hitPoint = traceHitPoint;
    hitNormal = traceHitNormal;
    return true;
  }
  void FreezeAsleep(PHObject* object) override {
    if (Entry* entry = Find(object)) ++entry->freezes;
  }
  struct Segment {
    const PHObject* object;
    OstVector_cl start;
    OstVector_cl end;
  };
  // The traces (object: the one ignored) and the segment tests (object:
  // the one tested), in order.
  std::vector<Segment> traces;
  std::vector<Segment> segmentTests;
  bool traceHits = false;
  OstVector_cl traceHitPoint;
  OstVector_cl traceHitNormal{0.0f, 0.0f, -1.0f};
  // --- Entity binding across a model change (the models area) ---
  // The entity of the last BindToEntity; each question first runs the
  // test's hook (which may look at what the asking object holds then).
  const OstBaseEntity_cl* GetBoundEntity(const PHObject* object) const override {
    if (onBoundEntityAsked) onBoundEntityAsked();
    const Entry* entry = Find(object);
    return entry != nullptr ? entry->boundEntity : nullptr;
  }
  std::function<void()> onBoundEntityAsked;

  // --- Freezing (the children area) ---
  // Every Freeze call on an object of this world, in order.
  void Freeze(PHObject* object, bool freeze) override {
    if (Find(object) != nullptr) freezes[object].push_back(freeze);
  }
  std::map<const PHObject*, std::vector<bool>> freezes;

  // --- The physics binding ---
  // Simulated objects get simulatedBodyCount bodies (a ragdoll above 1);
  // failSimulated / failCollision make the creations answer null.
  PHPhysicsObject* CreateSimulatedObject(const PHPhysicsObject* description, bool frozen) override {
    if (failSimulated) return nullptr;
    PHPhysicsObject* object = AddRigidBodies(simulatedBodyCount);
    Entry& entry = entries[object];
    entry.madeFrom = description;
    entry.frozen = frozen;
    return object;
  }
  PHPhysicsObject* CreateCollisionObject(OstBaseEntity_cl* entity,
                                         const PHPhysicsObject* shape) override {
    if (failCollision) return nullptr;
    PHPhysicsObject* object = AddCollisionObject();
    Entry& entry = entries[object];
    entry.madeFrom = shape;
    entry.position = entity != nullptr ? entity->GetPosition() : OstVector_cl();
    return object;
  }
  struct RagdollFit {
    const PHObject* object;
    OstBaseEntity_cl* entity;
    float sizeFactor;
    // Where the entity stood while the ragdoll was fitted.
    OstVector_cl entityPosition;
  };
  void FitRagdoll(PHObject* object, OstBaseEntity_cl* entity, float sizeFactor) override {
    ragdollFits.push_back(
        {object, entity, sizeFactor, entity != nullptr ? entity->GetPosition() : OstVector_cl()});
  }
  void SetBodyCollisionFilter(PHObject* object, int body, int category, int mask) override {
    if (Entry* entry = Find(object)) entry->bodyFilters[body] = {category, mask};
  }
  void SetOwner(PHObject* object, EActor* owner) override {
    if (Entry* entry = Find(object)) entry->owner = owner;
  }
  void AddToWorld(PHObject* object) override {
    if (Entry* entry = Find(object)) entry->inWorld = true;
  }
  void SetMeshCollision(PHObject* object, bool on) override {
    if (Entry* entry = Find(object)) entry->meshCollision = on;
  }
  void Enable(PHObject* object) override {
    if (Entry* entry = Find(object)) {
      ++entry->enables;
      entry->simulationEnabled = true;
    }
  }
  void Disable(PHObject* object) override {
    if (Entry* entry = Find(object)) {
      ++entry->disables;
      entry->simulationEnabled = false;
    }
  }
  void SetCollisionActive(PHObject* object, bool active) override {
    if (Entry* entry = Find(object)) {
      entry->active = active;
      ++(active ? entry->activations : entry->deactivations);
    }
  }
  OstVector_cl GetLastMovement(const PHObject* object) const override {
    const Entry* entry = Find(object);
    return entry != nullptr ? entry->lastMovement : OstVector_cl();
  }
  float GetTimeStep() const override { return timeStep; }
  bool IsInWater(const PHObject* object) const override {
    const Entry* entry = Find(object);
    return entry != nullptr && entry->inWater;
  }
  int simulatedBodyCount = 1;
  bool failSimulated = false;
  bool failCollision = false;
  float timeStep = 1.0f;
  std::vector<RagdollFit> ragdollFits;

  int currentStep = 0;
  std::vector<Force> forces;
  std::vector<Velocity> velocities;
  // Removed objects are deleted: compare, never dereference.
  std::vector<const PHObject*> removedObjects;

  // --- The route finder's obstacle boxes ---
  OstBoundingBox_cl GetMeshBounds(const PHObject* object) const override {
    const Entry* entry = Find(object);
    return entry != nullptr && entry->kind == kCollisionObject ? entry->meshBounds
                                                               : OstBoundingBox_cl();
  }

  // --- carrying, towing and pulling actions ---
  void SetCollisionMode(PHObject* object, int mode) override { collisionModes[object] = mode; }
  std::map<const PHObject*, int> collisionModes;

 private:
  std::map<const PHObject*, Entry> entries;
  std::vector<std::unique_ptr<PHPhysicsObject>> owned;
};

}  // namespace objects_test
