// What the tests of the building, door and diving actions share: the
// bookkeeping scene with an enterable building made from a house prototype
// (one entrance door, id 1, at (100, 0, doorZ) of the building, whose
// outside point is then (160, 0, 0) and inside point (40, 0, 0)), a route
// finder whose free-position answers a test can script call by call, the
// message ticker, the sounds and the vehicles.
#pragma once

#include "actions/base/EActionList.h"
#include "actions/classes/EPersonActionServices.h"
#include "classes/BookkeepingFixture.h"
#include "gfx/particles/ParticleManager.h"
#include "objects/houses/EOpenHouse.h"
#include "objects_test/FakeObjectRouteServices.h"
#include "objects_test/FakeObjectSoundServices.h"
#include "objects_test/FakeObjectVehicleServices.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71_test/ModelFixture.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPrototypeChild.h"

#include <deque>
#include <string>
#include <vector>

namespace actions_test {

// The route finder with scripted free-position answers: each search takes
// the next answer (false: none free), every position is free once the
// script is used up.
class ScriptedFreePositions : public objects_test::FakeObjectRouteServices {
 public:
  bool FindFreePosition(EActor* actor, OstVector_cl& position, float searchRadiusUnits,
                        float marginUnits, int flags) override {
    const bool scripted = FakeObjectRouteServices::FindFreePosition(
        actor, position, searchRadiusUnits, marginUnits, flags);
    if (answers.empty()) return scripted;
    const bool answer = answers.front();
    answers.pop_front();
    return answer && scripted;
  }
  std::deque<bool> answers;
};

// The message ticker's texts and the turntable ladder's basket.
class RecordingPersonActions : public EPersonActionServices {
 public:
  RecordingPersonActions() { EPersonActionServices::Set(this); }
  ~RecordingPersonActions() override { EPersonActionServices::Set(nullptr); }
  bool HasMessageTicker() const override { return ticker; }
  void AddLocalizedTickerMessage(const char* textId) override { shown.emplace_back(textId); }
  bool ticker = true;
  std::vector<std::string> shown;
};

class LadderVehicles : public objects_test::FakeObjectVehicleServices {
 public:
  bool IsLadderMoving(const EGenericObject* ladder) const override {
    (void)ladder;
    return moving;
  }
  void SetBasketPerson(EGenericObject* ladder, EGenericObject* person) override {
    if (person == nullptr) cleared.push_back(ladder);
  }
  bool moving = false;
  std::vector<EGenericObject*> cleared;
};

class BuildingTest : public BookkeepingTest {
 protected:
  // The points of the entrance door of a building at the origin.
  static OstVector_cl Outside() { return OstVector_cl(160.0f, 0.0f, 0.0f); }
  static OstVector_cl Inside() { return OstVector_cl(40.0f, 0.0f, 0.0f); }

  // The engine makes the doors' entities.
  void SetUp() override {
    BookkeepingTest::SetUp();
    ASSERT_TRUE(Ostra::Init(nullptr));
  }
  void TearDown() override {
    ParticleManager::DestroyInstance();
    BookkeepingTest::TearDown();
    Ostra::DeInit();
  }

  // An enterable building at the origin; its entrance door locked or
  // closed, doorZ above the building's ground.
  EOpenHouse* AddHouse(bool locked = false, float doorZ = 0.0f) {
    auto prototype = std::make_unique<EHousePrototype>("OpenHouses", "house",
                                                       "mod:Prototypes/OpenHouses/house.txp");
    // The door swings only with an entity: it is the test box model.
    if (m_doorModel.modelName.IsEmpty()) {
      m_doorModel.modelName = "mod:Models/box.o3o";
      m_models->files["mod:Models/box.o3o"] = ostra_test::ReadBuiltModel("box.o3o");
    }
    EPrototypeDoor* door = prototype->AddDoor(&m_doorModel);
    door->id = 1;
    door->position = OstVector_cl(100.0f, 0.0f, doorZ);
    door->entrance = true;
    door->actionType = locked ? 17 : 0;
    auto* house = new EOpenHouse(prototype.get());
    m_housePrototypes.push_back(std::move(prototype));
    scene.AddActor(house, false);
    house->SetPosition(OstVector_cl(0.0f, 0.0f, 0.0f));
    house->RebuildChildren();
    return house;
  }
  // A person at the point, commandable (a squad member) or not.
  RecordingPerson* AddPersonAt(const OstVector_cl& at, bool commandable = true) {
    RecordingPerson* person = AddPerson(at);
    person->SetCommandable(commandable);
    return person;
  }
  // One step of the object's queue and of the building (its doors move).
  static int StepBoth(EGenericObject* person, EOpenHouse* house) {
    EActionList::ResetListCleared();
    const int result = ListOf(person).Update();
    house->Update();
    return result;
  }
  // Steps until the first action is no longer the class (at most limit);
  // the last result.
  static int RunWhileFirst(EGenericObject* person, EOpenHouse* house, const char* className,
                           int limit = 400) {
    int result = EAction::kRunning;
    for (int i = 0; i < limit && person->IsCurrentAction(className); ++i) {
      result = StepBoth(person, house);
    }
    return result;
  }

  ScriptedFreePositions freePositions;
  RecordingPersonActions personActions;
  objects_test::FakeObjectSoundServices sounds;
  LadderVehicles vehicles;

 private:
  std::vector<std::unique_ptr<EHousePrototype>> m_housePrototypes;
  image_test::ScopedMemoryManager m_models;
  EPrototype m_doorModel{0, "Objects", "door", "mod:Prototypes/Objects/door.txp"};
};

inline void ExpectAt(const EGenericObject& object, const OstVector_cl& at) {
  EXPECT_NEAR(object.GetObjectPosition().x, at.x, 1e-3f);
  EXPECT_NEAR(object.GetObjectPosition().y, at.y, 1e-3f);
  EXPECT_NEAR(object.GetObjectPosition().z, at.z, 1e-3f);
}

}  // namespace actions_test
