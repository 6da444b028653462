// The fixture of the role tests: a scene with the persons' creators, real
// action lists (the pushes queue the actions that exist), the recording game,
// sound and vehicle services, and persons made from prototypes the test
// describes.
#pragma once

#include "actions/base/EActionList.h"
#include "objects/core/EActionQueue.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"
#include "objects_test/FakeObjectGameServices.h"
#include "objects_test/FakeObjectSoundServices.h"
#include "objects_test/FakeObjectVehicleServices.h"
#include "objects_test/FakePersonServices.h"
#include "ostra71/game/OstGame.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/mapactors/MapActorCreators.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace role_test {

// Gives a test its own scene and points the engine's global hooks at it: the creators, the action
// queue, the scene instance and the role creator. MakePerson and MakeWaitingPoint then fill that
// scene, which owns what they return. A derived fixture runs this SetUp before its own and this
// TearDown after its own, because the hooks must be in place while its objects exist.
class RoleFixture : public testing::Test {
 protected:
  void SetUp() override {
    // Registering null hands back the creator it replaces, which TearDown registers again.
    m_previousActor = EScene::RegisterActorCreator(ACTOR_PERSON, nullptr);
    m_previousObject = EScene::RegisterObjectCreator(1, nullptr);
    EPerson::RegisterPersonCreators();
    RegisterMapActorCreators();
    EActionQueue::SetCreator([]() -> EActionQueue* { return new EActionList(); });
    EScene::SetInstance(&scene);
    game.Install();
    services.Install();
    RoleInfo::SetCreator(nullptr);
    // A fixed seed makes random choices repeat from run to run.
    Ostra::Game.SetRandSeed(7);
  }
  void TearDown() override {
    // Cleared first, while the scene is still the current instance and the services and prototypes
    // are alive.
    scene.Clear();
    EScene::SetInstance(nullptr);
    EActionQueue::SetCreator(nullptr);
    // SetUp does not set this; the reset covers tests that install their own random function.
    CivilianRoleInfo::SetRandFunction(nullptr);
    EScene::RegisterActorCreator(ACTOR_PERSON, m_previousActor);
    EScene::RegisterObjectCreator(1, m_previousObject);
  }

  // A person of the role made by the scene's factory, at the position, with
  // the prototype's animations.
  EPerson* MakePerson(PersonRole role, std::initializer_list<const char*> animations = {},
                      const OstVector_cl& position = OstVector_cl(0.0f, 0.0f, 0.0f)) {
    auto prototype = std::make_unique<EPersonPrototype>("Persons", "person", "person.xml");
    prototype->role = role;
    for (const char* name : animations)
      prototype->animations.emplace(name, std::make_unique<EAnimationInfo>());
    ESceneObject* object = scene.CreateObject(prototype.get());
    // Moving the pointer leaves the prototype at the same address, so the one given to the scene
    // stays valid until the fixture ends.
    m_prototypes.push_back(std::move(prototype));
    EXPECT_NE(object, nullptr);
    // The type is checked before the cast; a null result lets the caller's assertion stop the
    // test.
    if (object == nullptr || object->GetType() != ACTOR_PERSON) return nullptr;
    EPerson* person = static_cast<EPerson*>(object);
    person->SetPosition(position);
    return person;
  }

  EWaitingPoint* MakeWaitingPoint(int kind, const OstVector_cl& centre, float radius,
                                  float probability) {
    auto* point = static_cast<EWaitingPoint*>(scene.CreateWaitingPoint());
    EXPECT_NE(point, nullptr);
    if (point == nullptr) return nullptr;
    point->SetPosition(centre);
    point->SetRadius(radius);
    point->SetCatchmentRadius(radius);
    point->SetKind(kind);
    point->SetProbability(probability);
    return point;
  }

  objects_test::FakeObjectGameServices game;
  objects_test::FakePersonServices services;
  objects_test::FakeObjectSoundServices sounds;
  objects_test::FakeObjectVehicleServices vehicles;
  // Declared after the fake services, so it is destroyed before them.
  EScene scene;

 private:
  EActorCreator m_previousActor;
  EObjectCreator m_previousObject;
  std::vector<std::unique_ptr<EPersonPrototype>> m_prototypes;
};

}  // namespace role_test
