// Free play's clean-up queue on a fixture scene with the parameter
// defaults (wait min 300 s, wait max 480 s), an injected interface timer
// and injected view, unit and fire tests.
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/EFreeplayCleanup.h"

#include "Game/freeplay/GameFreeplay.h"
#include "baselib_test/RecordingConsole.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class CleanupServices : public EFreeplayServices {
 public:
  double GetInterfaceTime() const override { return now; }
  bool IsOnScreen(const OstVector_cl&) const override { return onScreen; }
  bool IsUnitNear(const OstVector_cl&, float radius) const override {
    lastRadius = radius;
    ++unitChecks;
    return unitNear;
  }
  bool IsFireNear(const OstVector_cl&, float, bool) const override { return fireNear; }
  double now = 0.0;
  bool onScreen = false;
  bool unitNear = false;
  bool fireNear = false;
  mutable float lastRadius = 0.0f;
  mutable int unitChecks = 0;
};

class FreeplayCleanupTest : public testing::Test {
 protected:
  void SetUp() override {
    previousConsole = BLGetConsole();
    BLSetConsole(&console);
    EFreeplayServices::Set(&services);
    EScene::SetInstance(&scene);
    freeplay = std::make_unique<EFreeplay>();
  }
  void TearDown() override {
    freeplay.reset();
    scene.Clear();
    EFreeplayServices::Set(nullptr);
    EScene::SetInstance(nullptr);
    BLSetConsole(previousConsole);
  }
  // One queue step at the time.
  void StepAt(double now) {
    services.now = now;
    freeplay->UpdateCleanup();
  }
  EGenericObject* Add(EGenericObject* object) {
    scene.AddActor(object, false);
    return object;
  }
  EPerson* DeadPerson(PersonRole role) {
    auto* person = new EPerson();
    person->SetRole(role, false);
    person->SetState(PERSONSTATE_DEAD);
    scene.AddActor(person, false);
    return person;
  }
  bool Exists(int id) const { return scene.GetActor(id) != nullptr; }

  test_support::RecordingConsole console;
  BLConsole* previousConsole = nullptr;
  CleanupServices services;
  EScene scene;
  std::unique_ptr<EFreeplay> freeplay;
};

TEST_F(FreeplayCleanupTest, AnOffScreenTaskRunsAfterExactlyTheMinimumWait) {
  EGenericObject* object = Add(new EGenericObject(ACTOR_OBJECT));
  const int id = object->GetID();
  GameFreeplayServices::Get()->AddCleanupForObject(object);
  ASSERT_EQ(freeplay->GetCleanupTasks().size(), 1u);
  StepAt(299.99);
  EXPECT_TRUE(Exists(id));
  StepAt(300.0);
  EXPECT_FALSE(Exists(id));
  EXPECT_TRUE(freeplay->GetCleanupTasks().empty());
  EXPECT_FLOAT_EQ(services.lastRadius, freeplay->GetParameters().cleanup.deleteObject);
}

TEST_F(FreeplayCleanupTest, ADeadPersonInViewGoesAfterTheMaximumWaitOfContinuousView) {
  services.onScreen = true;
  const int id = DeadPerson(ROLE_ANIMAL)->GetID();
  freeplay->AddCleanupForPerson(static_cast<EGenericObject*>(scene.GetActor(id)));
  StepAt(300.0);
  StepAt(479.9);
  EXPECT_TRUE(Exists(id));
  StepAt(480.0);
  EXPECT_FALSE(Exists(id));
}

TEST_F(FreeplayCleanupTest, ADeadCivilianStartsOverThreeTimesAndAnAnimalGoesAtOnce) {
  const int civilian = DeadPerson(ROLE_CIVILIAN)->GetID();
  const int animal = DeadPerson(ROLE_ANIMAL)->GetID();
  for (int id : {civilian, animal})
    freeplay->AddCleanupForPerson(static_cast<EGenericObject*>(scene.GetActor(id)));
  StepAt(300.0);
  EXPECT_FALSE(Exists(animal));
  for (double at : {600.0, 900.0}) {
    StepAt(at - 0.01);  // each start-over waits the whole minimum again
    StepAt(at);
    EXPECT_TRUE(Exists(civilian)) << at;
  }
  StepAt(1200.0);
  EXPECT_FALSE(Exists(civilian));
}

TEST_F(FreeplayCleanupTest, ASelectedDeadPersonStays) {
  EPerson* person = DeadPerson(ROLE_ANIMAL);
  scene.Select(person);
  ASSERT_EQ(scene.GetSelection().size(), 1u);
  const int id = person->GetID();
  freeplay->AddCleanupForPerson(person);
  for (double at = 300.0; at <= 3000.0; at += 300.0) StepAt(at);
  EXPECT_TRUE(Exists(id));
  scene.Deselect(person);
  StepAt(3300.0);
  EXPECT_FALSE(Exists(id));
}

TEST_F(FreeplayCleanupTest, UnitsNearHoldATaskBackAndAreAskedAtMostEveryTenSeconds) {
  const int id = DeadPerson(ROLE_ANIMAL)->GetID();
  freeplay->AddCleanupForPerson(static_cast<EGenericObject*>(scene.GetActor(id)));
  services.unitNear = true;
  StepAt(300.0);
  EXPECT_EQ(services.unitChecks, 1);
  services.unitNear = false;
  StepAt(305.0);
  EXPECT_EQ(services.unitChecks, 1);
  EXPECT_TRUE(Exists(id));
  StepAt(310.0);
  EXPECT_FALSE(Exists(id));
  EXPECT_FLOAT_EQ(services.lastRadius, freeplay->GetParameters().cleanup.killedPerson);
}

TEST_F(FreeplayCleanupTest, BurningAndFireStartOverWhileAUnitNearMakesTheUnburnWait) {
  EGenericObject* burning = Add(new EGenericObject(ACTOR_OBJECT));
  burning->SetBurningFlag(true);
  freeplay->AddCleanupForObject(burning);
  StepAt(300.0);
  ASSERT_EQ(freeplay->GetCleanupTasks().size(), 1u);
  EXPECT_DOUBLE_EQ(freeplay->GetCleanupTasks().front()->GetQueuedTime(), 300.0);
  scene.Clear();
  freeplay = std::make_unique<EFreeplay>();

  EGenericObject* burnt = Add(new EGenericObject(ACTOR_OBJECT));
  burnt->SetBurnStatus(OBS_FULLBURNED, true);
  services.now = 1000.0;
  freeplay->OnObjectBurnedDown(burnt);
  services.fireNear = true;
  StepAt(1300.0);
  ASSERT_EQ(freeplay->GetCleanupTasks().size(), 1u);
  EXPECT_DOUBLE_EQ(freeplay->GetCleanupTasks().front()->GetQueuedTime(), 1300.0);
  services.fireNear = false;
  services.unitNear = true;
  StepAt(1600.0);
  EXPECT_DOUBLE_EQ(freeplay->GetCleanupTasks().front()->GetQueuedTime(), 1300.0);  // waits
  services.unitNear = false;
  StepAt(1610.0);
  EXPECT_TRUE(freeplay->GetCleanupTasks().empty());
  EXPECT_EQ(burnt->GetBurnStatus(), OBS_NORMAL);
}

TEST_F(FreeplayCleanupTest, ATaskThatBlocksOthersKeepsTheUnburnTaskOut) {
  EGenericObject* object = Add(new EGenericObject(ACTOR_OBJECT));
  freeplay->AddCleanupForObject(object);
  freeplay->OnObjectBurnedDown(object);
  ASSERT_EQ(freeplay->GetCleanupTasks().size(), 1u);
  EXPECT_EQ(freeplay->GetCleanupTasks().front()->GetKind(), EFPCleanupTask::kDeleteObject);
  // A task whose actor is gone runs once its waits have passed, doing
  // nothing.
  EGenericObject* debris = Add(new EGenericObject(ACTOR_OBJECT));
  freeplay->AddDebrisTask(debris);
  scene.DeleteActor(debris);
  StepAt(300.0);
  EXPECT_TRUE(freeplay->GetCleanupTasks().empty());
}

TEST_F(FreeplayCleanupTest, TheQueueStopsAtTheFirstTaskThatHasNotWaitedItsMinimum) {
  services.now = 0.0;
  EGenericObject* first = Add(new EGenericObject(ACTOR_OBJECT));
  freeplay->AddDebrisTask(first);
  services.now = 100.0;
  EGenericObject* second = Add(new EGenericObject(ACTOR_OBJECT));
  freeplay->AddDebrisTask(second);
  StepAt(300.0);
  EXPECT_TRUE(first->IsHidden());
  EXPECT_FALSE(second->IsHidden());
  StepAt(400.0);
  EXPECT_TRUE(second->IsHidden());
}

TEST_F(FreeplayCleanupTest, APoliceHelicopterNearTheGetawayCarEndsTheEscape) {
  class TypedVehicles : public EObjectVehicleServices {
   public:
    VehicleType GetVehicleType(const EGenericObject* vehicle) const override {
      return vehicle == helicopter ? VT_POLICE_PHC
             : vehicle == getaway  ? VT_GANGSTER_GETAWAY
                                   : VT_NOSQUAD;
    }
    void EndGetawayEscape(EGenericObject* vehicle) override { ended.push_back(vehicle); }
    const EGenericObject* helicopter = nullptr;
    const EGenericObject* getaway = nullptr;
    std::vector<EGenericObject*> ended;
  } vehicles;
  EObjectVehicleServices::Set(&vehicles);
  EGenericObject* helicopter = Add(new EGenericObject(ACTOR_VEHICLE));
  EGenericObject* getaway = Add(new EGenericObject(ACTOR_VEHICLE));
  EGenericObject* other = Add(new EGenericObject(ACTOR_VEHICLE));
  vehicles.helicopter = helicopter;
  vehicles.getaway = getaway;
  getaway->PushActionWait(ACTION_NEWLIST, 100.0f);
  GameFreeplayServices::Get()->OnHeliFollow(helicopter, other);
  GameFreeplayServices::Get()->OnHeliFollow(getaway, helicopter);
  EXPECT_TRUE(vehicles.ended.empty());
  EXPECT_TRUE(getaway->HasAnyAction());
  GameFreeplayServices::Get()->OnHeliFollow(helicopter, getaway);
  EXPECT_EQ(vehicles.ended, (std::vector<EGenericObject*>{getaway}));
  EXPECT_FALSE(getaway->HasAnyAction());
  EObjectVehicleServices::Set(nullptr);
}

}  // namespace
