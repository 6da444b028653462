// The scene the behaviour tests play on: persons and vehicles made by the
// test at the positions it gives, entered into the scene's spatial grid
// with a small box around their position; the recording game, person,
// vehicle and sound services, fake action queues and the recorded
// behaviour pushes; the engine's random table and the C library's rand
// seeded.
#pragma once

#include "baselib/math/BLRand.h"
#include "objects/core/EGenericObject.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"
#include "objects_test/FakeActionQueue.h"
#include "objects_test/FakeBehaviourActions.h"
#include "objects_test/FakeObjectGameServices.h"
#include "objects_test/FakeObjectSoundServices.h"
#include "objects_test/FakeObjectVehicleServices.h"
#include "objects_test/FakePersonServices.h"
#include "ostra71/game/OstGame.h"
#include "world/grid/EGrid.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace behaviour_test {

// Half the side of the box a test actor stands in.
constexpr float kActorHalfSize = 10.0f;

class BehaviourFixture : public testing::Test {
 protected:
  void SetUp() override {
    m_previousActor = EScene::RegisterActorCreator(ACTOR_PERSON, nullptr);
    m_previousObject = EScene::RegisterObjectCreator(1, nullptr);
    EPerson::RegisterPersonCreators();
    EScene::SetInstance(&scene);
    game.Install();
    personServices.Install();
    Ostra::Game.SetRandSeed(1234);
    BLSrand(1234);
  }
  void TearDown() override {
    scene.Clear();
    EScene::SetInstance(nullptr);
    EScene::RegisterActorCreator(ACTOR_PERSON, m_previousActor);
    EScene::RegisterObjectCreator(1, m_previousObject);
  }

  // A person of the role at the position, in the scene and its grid.
  EPerson* MakePerson(PersonRole role, const OstVector_cl& position) {
    auto prototype = std::make_unique<EPersonPrototype>("Persons", "person", "person.xml");
    prototype->role = role;
    ESceneObject* object = scene.CreateObject(prototype.get());
    m_prototypes.push_back(std::move(prototype));
    EXPECT_NE(object, nullptr);
    auto* person = static_cast<EPerson*>(object);
    if (person != nullptr) {
      if (person->GetRole() != role) person->SetRole(role, false);
      Place(*person, position);
    }
    return person;
  }

  // A vehicle of the type at the position, in the scene and its grid.
  EGenericObject* MakeVehicle(VehicleType type, const OstVector_cl& position) {
    auto* vehicle = new EGenericObject(ACTOR_VEHICLE);
    scene.AddActor(vehicle, false);
    vehicles.vehicles[vehicle].type = type;
    Place(*vehicle, position);
    return vehicle;
  }

  // Moves the object and files it in the grid by a box around the position.
  void Place(EGenericObject& object, const OstVector_cl& position) {
    EGrid& grid = scene.GetGrid();
    grid.RemoveActor(&object, true);
    object.SetPosition(position);
    object.ResetBounds();
    object.AddPointToBounds(position.x - kActorHalfSize, position.y - kActorHalfSize,
                            position.z - kActorHalfSize);
    object.AddPointToBounds(position.x + kActorHalfSize, position.y + kActorHalfSize,
                            position.z + kActorHalfSize);
    grid.AddActor(&object);
  }

  static objects_test::FakeActionQueue& Queue(EGenericObject* object) {
    return objects_test::FakeActionQueue::Of(object->GetActionQueue());
  }
  // The person busy with an action of the class.
  static void SetCurrent(EGenericObject* object, const char* className) {
    Queue(object).count = 1;
    Queue(object).firstClassName = className;
  }

  objects_test::ScopedFakeActionQueues queues;
  objects_test::FakeObjectGameServices game;
  objects_test::FakePersonServices personServices;
  objects_test::FakeObjectVehicleServices vehicles;
  objects_test::FakeObjectSoundServices sounds;
  objects_test::FakeBehaviourActions actions;
  EScene scene;

 private:
  EActorCreator m_previousActor;
  EObjectCreator m_previousObject;
  std::vector<std::unique_ptr<EPersonPrototype>> m_prototypes;
};

}  // namespace behaviour_test
