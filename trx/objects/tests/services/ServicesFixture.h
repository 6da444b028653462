// The smallest world the object services need: a scene, the game, fire,
// route-finder and physics fakes, and queues that record their calls; and
// an object whose fields a test sets directly.
#pragma once

#include "objects/core/EGenericObject.h"

#include "objects_test/FakeActionQueue.h"
#include "objects_test/FakeObjectFireServices.h"
#include "objects_test/FakeObjectGameServices.h"
#include "objects_test/FakeObjectPhysicsServices.h"
#include "objects_test/FakeObjectRouteServices.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <memory>

namespace services_test {

class TestObject : public EGenericObject {
 public:
  using EGenericObject::EGenericObject;
  using EGenericObject::m_attachedObjects;
  using EGenericObject::m_boundingRadius2D;
  using EGenericObject::m_boundsCentre;
  using EGenericObject::m_bridgeInstallPoint;
  using EGenericObject::m_commands;
  using EGenericObject::m_fireObjects;
  using EGenericObject::m_fireObjectStates;
  using EGenericObject::m_physicsEventEnd;
  using EGenericObject::m_physicsObject;
  using EGenericObject::m_placementState;
  using EGenericObject::m_rotation;
  using EGenericObject::m_shotFlag;

  ~TestObject() override {
    // The test's own entity is not in the engine's table: the test frees it.
    if (m_entity == m_ownEntity.get()) m_entity = nullptr;
    m_physicsObject = nullptr;  // owned by the physics fake
  }

  // A stand-in entity, so that the object counts as shown in the world.
  OstBaseEntity_cl* GiveEntity() {
    m_ownEntity = std::make_unique<OstBaseEntity_cl>();
    m_entity = m_ownEntity.get();
    return m_entity;
  }
  // Bounds centre and 2D radius as the placement would cache them.
  void SetBounds(const OstVector_cl& centre, float radius2D) {
    m_boundsCentre = centre;
    m_boundingRadius2D = radius2D;
  }

  // Person answers for the approach points.
  int GetPersonState() const override { return personState; }
  uint32_t GetHeldEquipment() const override { return equipment; }
  int GetVehicleType() const override { return vehicleType; }
  int personState = 0;
  uint32_t equipment = 0;
  int vehicleType = 0;

 private:
  std::unique_ptr<OstBaseEntity_cl> m_ownEntity;
};

class ServicesTest : public testing::Test {
 protected:
  void SetUp() override {
    EScene::SetInstance(&scene);
    game.Install();
    fire.Install();
  }
  void TearDown() override {
    scene.Clear();
    EScene::SetInstance(nullptr);
  }

  // A new object of the type, registered with the scene (not owned here).
  TestObject* Add(ActorType type, const OstVector_cl& at = OstVector_cl(100.0f, 200.0f, 0.0f)) {
    auto* object = new TestObject(type, &prototype);
    scene.AddActor(object, false);
    object->SetPosition(at);
    object->SetBounds(at, 50.0f);
    // The collision object the scene gave it re-reads it with the route
    // finder as it is placed here; the tests count only their own calls.
    route.updated.clear();
    return object;
  }
  objects_test::FakeActionQueue& QueueOf(EGenericObject* object) {
    return objects_test::FakeActionQueue::Of(object->GetActionQueue());
  }

  objects_test::ScopedFakeActionQueues queues;
  objects_test::FakeObjectGameServices game;
  objects_test::FakeObjectFireServices fire;
  objects_test::FakeObjectRouteServices route;
  objects_test::FakeObjectPhysicsServices physics;
  EPrototype prototype{0, "Objects", "crate", "mod:Prototypes/Objects/crate.txp"};
  EScene scene;
};

}  // namespace services_test
