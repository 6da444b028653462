// The owners the router's tests give their volumes: a terrain table whose
// entries fill all 16 mover columns, plain game objects whose state a test
// sets directly, animals made from an in-memory person prototype, virtual
// objects with a polygon, a tick counter, and a fixture with a scene that
// holds them.
#pragma once

#include "objects/core/EGenericObject.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "objects_test/FakeObjectFireServices.h"
#include "objects_test/FakeObjectGameServices.h"
#include "router/collision/ECollisionObject.h"
#include "router_test/TestTerrain.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/EVirtualObject.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/ETerrainSpecs.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneGameServices.h"

#include <gtest/gtest.h>
#include <strings.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace router_test {

// A game object of any type bit whose moving flag, burn state, physics
// flag, building, position (the bounds centre) and rotation a test sets
// directly.
class TestObject : public EGenericObject {
 public:
  using EGenericObject::EGenericObject;
  using EGenericObject::m_boundsCentre;
  using EGenericObject::m_burnStatus;
  using EGenericObject::m_fireObjects;
  using EGenericObject::m_moving;
  using EGenericObject::m_parentHouseId;
  using EGenericObject::m_physicsOnLoad;
  using EGenericObject::m_rotation;
};

// The game's tick counter, installed for its lifetime.
class TestTicks : public ESceneGameServices {
 public:
  TestTicks() { ESceneGameServices::Set(this); }
  ~TestTicks() override { ESceneGameServices::Set(nullptr); }
  TestTicks(const TestTicks&) = delete;
  TestTicks& operator=(const TestTicks&) = delete;
  int GetTickCount() const override { return ticks; }
  int ticks = 0;
};

struct PlanPoint {
  float x;
  float y;
  float z;
};

// A scene holding the owners, the fakes the objects ask, the terrain table
// and the tick counter; the collision ids start at 1 in every test. The
// object prototype names "Meadow" for every burn state.
class RouterObjectsTest : public testing::Test {
 protected:
  void SetUp() override {
    ECollisionObject::ResetIdCounter();
    EScene::SetInstance(&scene);
    game.Install();
    fire.Install();
    for (int i = 0; i < 3; ++i) prototype.terrain[i] = terrain.FindSpec("Meadow");
    animalPrototype.role = ROLE_ANIMAL;
  }
  void TearDown() override {
    scene.Clear();
    EScene::SetInstance(nullptr);
  }

  // A new object of the type from the object prototype, registered with the
  // scene (which owns it) under the name.
  TestObject* Add(ActorType type, const char* name = "crate") {
    auto* object = new TestObject(type, &prototype);
    object->SetName(name);
    scene.AddActor(object, false);
    return object;
  }
  // An animal of the person prototype (its role gives it mover class 13);
  // the test owns it.
  std::unique_ptr<EPerson> MakeAnimal() { return std::make_unique<EPerson>(&animalPrototype); }
  // A virtual object of the height and terrain whose polygon has the
  // points in order; the fixture owns it (it is not drawn, so it stays out
  // of the scene).
  EVirtualObject* AddArea(std::initializer_list<PlanPoint> points, float height,
                          const char* terrainName) {
    auto area = std::make_unique<EVirtualObject>();
    // The height first: with no points yet it builds no prism.
    area->SetHeight(height);
    area->SetTerrain(terrainName);
    EPolygon* polygon = area->GetPolygon();
    polygon->SetRecordUndo(false);
    for (const PlanPoint& p : points) polygon->AddPoint(p.x, p.y, p.z);
    areas.push_back(std::move(area));
    return areas.back().get();
  }

  objects_test::FakeObjectGameServices game;
  objects_test::FakeObjectFireServices fire;
  TestTerrainTable terrain;
  TestTicks ticks;
  EPrototype prototype{0, "Objects", "crate", "mod:Prototypes/Objects/crate.txp"};
  EPersonPrototype animalPrototype{"Animals", "deer", "mod:Prototypes/Persons/Animals/deer.xml"};
  EScene scene;
  std::vector<std::unique_ptr<EVirtualObject>> areas;
};

}  // namespace router_test
