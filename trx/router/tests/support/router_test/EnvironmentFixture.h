// What the router environment's tests share: physics descriptions made of
// the geometries a test lists, prototypes of a terrain with such a
// description, objects whose physics object a test sets, and a fixture
// that holds an environment over the scene of RouterObjectsTest and
// captures the console.
#pragma once

#include "baselib/console/BLConsole.h"
#include "baselib_test/RecordingConsole.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "physics/PHGeom.h"
#include "physics/PHRigidBody.h"
#include "router/environment/ERouterEnvironment.h"
#include "router_test/CollisionMath.h"
#include "router_test/RouterTestObjects.h"
#include "world/prototypes/EPhysicsObject.h"
#include "world/prototypes/EPrototype.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace router_test {

// One geometry of a test description: its class (PHGeom::GeomClass), its
// size (box: width, height, length; sphere: radius; cylinder and capsule:
// radius, length), its place on the body and whether the router sees it.
struct GeomShape {
  int geomClass = PHGeom::kBox;
  float size[3] = {0.0f, 0.0f, 0.0f};
  OstVector_cl position{0.0f, 0.0f, 0.0f};
  bool routed = true;
};

// A description of one body at the origin holding the geometries in order.
inline std::unique_ptr<EPhysicsObject> MakeDescription(std::initializer_list<GeomShape> geoms) {
  auto description = std::make_unique<EPhysicsObject>();
  auto* body = new PHRigidBody();
  int index = 0;
  for (const GeomShape& shape : geoms) {
    PHGeom* geom = nullptr;
    switch (shape.geomClass) {
      case PHGeom::kBox: {
        auto* box = new PHGeomBox();
        box->SetSize(shape.size[0], shape.size[1], shape.size[2]);
        geom = box;
        break;
      }
      case PHGeom::kSphere: {
        auto* sphere = new PHGeomSphere();
        sphere->SetRadius(shape.size[0]);
        geom = sphere;
        break;
      }
      case PHGeom::kCylinder: {
        auto* cylinder = new PHGeomCylinder();
        cylinder->SetSize(shape.size[0], shape.size[1]);
        geom = cylinder;
        break;
      }
      default: {
        auto* capsule = new PHGeomCapsule();
        capsule->SetSize(shape.size[0], shape.size[1]);
        geom = capsule;
        break;
      }
    }
    geom->SetLocalPosition(shape.position);
    body->AddGeom(geom);
    if (!shape.routed) description->SetRouterCollision(0, index, false);
    ++index;
  }
  description->AddBody(body);
  return description;
}

// A box geometry of the full size (width, height, length) at the place.
inline GeomShape BoxGeom(float width, float height, float length,
                         const OstVector_cl& position = OstVector_cl(0.0f, 0.0f, 0.0f)) {
  GeomShape shape;
  shape.size[0] = width;
  shape.size[1] = height;
  shape.size[2] = length;
  shape.position = position;
  return shape;
}

// A test object whose physics-world object a test sets.
class PhysicsTestObject : public TestObject {
 public:
  using EGenericObject::m_physicsObject;
  using TestObject::TestObject;
};

// An environment over the fixture's scene, emptied before the scene deletes
// its actors, and the console's lines.
class EnvironmentTest : public RouterObjectsTest {
 protected:
  void SetUp() override {
    RouterObjectsTest::SetUp();
    m_previousConsole = BLGetConsole();
    BLSetConsole(&console);
  }
  void TearDown() override {
    environment.Clear();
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
  // The actor's collision object as a box; null when it is none.
  const ECollisionBox* BoxOf(const EActor* actor, int index = 0) const {
    return dynamic_cast<const ECollisionBox*>(environment.GetCollisionObjectByIndex(actor, index));
  }

  ERouterEnvironment environment;
  test_support::RecordingConsole console;
  std::vector<std::unique_ptr<EPrototype>> prototypes;

 private:
  BLConsole* m_previousConsole = nullptr;
};

}  // namespace router_test
