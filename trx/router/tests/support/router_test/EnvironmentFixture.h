// What the router environment's tests share: physics descriptions made of
// the geometries a test lists, prototypes of a terrain with such a
// description, objects whose physics object a test sets, and a fixture
// that holds an environment over the scene of RouterObjectsTest and
// captures the console (ObstacleSceneTest the same without an environment
// of its own, for tests that use the route finder's).
#pragma once

#include "baselib/console/BLConsole.h"
#include "baselib_test/RecordingConsole.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "router/environment/ERouterEnvironment.h"
#include "router_test/CollisionMath.h"
#include "router_test/PhysicsShapes.h"
#include "router_test/RouterTestObjects.h"
#include "world/prototypes/EPhysicsObject.h"
#include "world/prototypes/EPrototype.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace router_test {

// A test object whose physics-world object a test sets.
class PhysicsTestObject : public TestObject {
 public:
  using EGenericObject::m_physicsObject;
  using TestObject::TestObject;
};

// The fixture's scene with obstacles made from test prototypes, and the
// console's lines.
class ObstacleSceneTest : public RouterObjectsTest {
 protected:
  void SetUp() override {
    RouterObjectsTest::SetUp();
    m_previousConsole = BLGetConsole();
    BLSetConsole(&console);
  }
  void TearDown() override {
    RouterObjectsTest::TearDown();
    BLSetConsole(m_previousConsole);
  }

  // A prototype of the object kind whose burn states all take the terrain
  // and whose physics description is the one given (none for null); the
  // fixture owns it.
  EPrototype* MakePrototype(const char* terrainName,
                            std::unique_ptr<EPhysicsObject> description = nullptr) {
    prototypes.push_back(
        std::make_unique<EPrototype>(0, "Objects", "part", "mod:Prototypes/Objects/part.txp"));
    EPrototype* made = prototypes.back().get();
    for (int i = 0; i < 3; ++i) made->terrain[i] = terrain.FindSpec(terrainName);
    made->physicsObject = std::move(description);
    return made;
  }
  // An object of the type from the prototype, registered with the scene
  // (which owns it), standing at the position turned by the rotation.
  PhysicsTestObject* AddObject(ActorType type, EPrototype* from, const OstVector_cl& position,
                               const OstMatrix3x3_cl& rotation = OstMatrix3x3_cl()) {
    auto* object = new PhysicsTestObject(type, from);
    scene.AddActor(object, false);
    object->SetPosition(position);
    object->m_boundsCentre = position;
    object->m_rotation = rotation;
    return object;
  }

  test_support::RecordingConsole console;
  std::vector<std::unique_ptr<EPrototype>> prototypes;

 private:
  BLConsole* m_previousConsole = nullptr;
};

// An environment over the fixture's scene, emptied before the scene deletes
// its actors.
class EnvironmentTest : public ObstacleSceneTest {
 protected:
  void TearDown() override {
    environment.Clear();
    ObstacleSceneTest::TearDown();
  }

  // The actor's collision object as a box; null when it is none.
  const ECollisionBox* BoxOf(const EActor* actor, int index = 0) const {
    return dynamic_cast<const ECollisionBox*>(environment.GetCollisionObjectByIndex(actor, index));
  }

  ERouterEnvironment environment;
};

}  // namespace router_test
