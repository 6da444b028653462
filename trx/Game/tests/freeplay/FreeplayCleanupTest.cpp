// Free play's clean-up queue on a fixture scene with the parameter
// defaults (wait min 300 s, wait max 480 s), an injected interface timer
// and injected view, unit and fire tests.
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/EFreeplayCleanup.h"

#include "FreeplayTestPrototypes.h"
#include "Game/freeplay/GameFreeplay.h"
#include "baselib_test/RecordingConsole.h"
#include "objects/core/EActionQueue.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "router/collision/ECollisionBox.h"
#include "router/service/ERouteFinder.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Replaces the clock, the view, the surroundings and the collision lookup, so that a test moves
// time and the world by setting fields. The query methods are const, which is why the two that
// record a call are mutable. IsAnybodyNear is not overridden and keeps the base class's answer.
class CleanupServices : public EFreeplayServices {
 public:
  double GetInterfaceTime() const override { return now; }
  bool IsOnScreen(const OstVector_cl&) const override { return onScreen; }
  // Keeps the radius so that a test can tell which clean-up parameter the task asked with, and
  // counts the calls so that a test can see when the queue did not ask at all.
  bool IsUnitNear(const OstVector_cl&, float radius) const override {
    lastRadius = radius;
    ++unitChecks;
    return unitNear;
  }
  bool IsFireNear(const OstVector_cl&, float, bool) const override { return fireNear; }
  // A copy stands in for every actor; what it hits is set by the test.
  EFreeplayCollisionCopies CopyCollisionObjects(EActor*, const OstVector_cl& position,
                                                const OstMatrix3x3_cl& rotation) const override {
    // One box at the requested place is enough, since FindCollisions below ignores the copies. It
    // has no owner, so it stands for no actor of the scene.
    EFreeplayCollisionCopies copies;
    copies.push_back(std::make_unique<ECollisionBox>(OstVector_cl(10, 10, 10), position, rotation,
                                                     OstVector_cl(0, 0, 0), OstMatrix3x3_cl(),
                                                     nullptr, false));
    return copies;
  }
  void FindCollisions(const EFreeplayCollisionCopies&,
                      std::vector<EActor*>& owners) const override {
    // Replaces whatever the caller's list held, so an empty hits means that the place is free.
    owners = hits;
  }
  std::vector<EActor*> hits;
  // Starts at 0, so in tests that leave it alone until the first step, the time passed to StepAt
  // is also the time the task has waited.
  double now = 0.0;
  bool onScreen = false;
  bool unitNear = false;
  bool fireNear = false;
  mutable float lastRadius = 0.0f;
  mutable int unitChecks = 0;
};

// The prototypes the tasks build from, by file.
using freeplay_test::Prototypes;

// Holds a scene, prototypes, services and an EFreeplay that find each other through global
// instances. GameFreeplayServices::Get() reaches the same queue as the freeplay member, so tests
// may add a task through one and check it through the other.
class FreeplayCleanupTest : public testing::Test {
 protected:
  void SetUp() override {
    previousConsole = BLGetConsole();
    BLSetConsole(&console);
    EPrototypeLookup::SetInstance(&prototypes);
    EFreeplayServices::Set(&services);
    EScene::SetInstance(&scene);
    // Comes last, so that the console, prototypes, services and scene are already installed when
    // free play is constructed.
    freeplay = std::make_unique<EFreeplay>();
  }
  void TearDown() override {
    // Free play goes first and the scene is emptied next, both while the services and prototypes
    // are still installed. The global pointers are cleared after that, because they point at
    // members that die with the fixture.
    freeplay.reset();
    scene.Clear();
    EFreeplayServices::Set(nullptr);
    EScene::SetInstance(nullptr);
    EPrototypeLookup::SetInstance(nullptr);
    BLSetConsole(previousConsole);
  }
  // The parked flag decides which task a vehicle gets: an ordinary parked car is queued for
  // kRestorePosition, a car that is not parked for kDeleteWreck. The name matters too, since
  // accident cars and contaminated vehicles are recognised by it.
  EVehicle* Vehicle(const char* name, bool parked) {
    auto* vehicle = new EVehicle(0, 0);
    vehicle->SetName(name);
    vehicle->SetParking(parked);
    scene.AddActor(vehicle, false);
    return vehicle;
  }
  int CountKind(int kind) const {
    int count = 0;
    for (const auto& task : freeplay->GetCleanupTasks()) count += task->GetKind() == kind ? 1 : 0;
    return count;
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
  // Looks the actor up by id, because a pointer kept from before the step may be dangling once a
  // task has deleted its actor. Tests therefore take the id first.
  bool Exists(int id) const { return scene.GetActor(id) != nullptr; }

  test_support::RecordingConsole console;
  BLConsole* previousConsole = nullptr;
  Prototypes prototypes;
  CleanupServices services;
  EScene scene;
  std::unique_ptr<EFreeplay> freeplay;
};

// The wait is inclusive: queued at 0, the task is still held at 299.99 and runs at 300.0. The last
// radius asked for shows that an object is tested with the deleteObject distance and not with that
// of another task kind.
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

// The maximum is counted from the time of queueing, not from the step that first finds the body in
// view. Queued at 0 and seen at 300, it goes at 480, not at 780.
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

// The role decides the number of rounds. Both are queued at 0; the animal goes at 300, while the
// civilian's task starts over at 300, 600 and 900 and deletes him at 1200, after four waits of 300
// s.
TEST_F(FreeplayCleanupTest, ADeadCivilianStartsOverThreeTimesAndAnAnimalGoesAtOnce) {
  const int civilian = DeadPerson(ROLE_CIVILIAN)->GetID();
  const int animal = DeadPerson(ROLE_ANIMAL)->GetID();
  // The civilian is queued first, so the animal's removal at 300 also shows that a task starting
  // over at the front lets the next one run in the same step.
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

// Selection holds the body back however long it has waited: ten steps up to 3000 s leave it in
// place, though it is off screen and an animal would otherwise go at 300. Once deselected, it goes
// at the next step, 3300.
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

// The answer of a unit test holds for ten seconds. Asked at 300 with a unit near, the task is not
// asked again at 305, although the unit has left, and so stays; at 310 it asks again and runs.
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

// Tells two kinds of delay apart by the queued time. Starting over moves it to the current time
// and costs another full minimum wait; waiting leaves it alone, so the task can run as soon as the
// next test allows.
TEST_F(FreeplayCleanupTest, BurningAndFireStartOverWhileAUnitNearMakesTheUnburnWait) {
  EGenericObject* burning = Add(new EGenericObject(ACTOR_OBJECT));
  burning->SetBurningFlag(true);
  freeplay->AddCleanupForObject(burning);
  StepAt(300.0);
  ASSERT_EQ(freeplay->GetCleanupTasks().size(), 1u);
  EXPECT_DOUBLE_EQ(freeplay->GetCleanupTasks().front()->GetQueuedTime(), 300.0);
  // The second half needs an empty scene and a new queue, or the burning object's task would still
  // be counted in the size checks below.
  scene.Clear();
  freeplay = std::make_unique<EFreeplay>();

  EGenericObject* burnt = Add(new EGenericObject(ACTOR_OBJECT));
  burnt->SetBurnStatus(OBS_FULLBURNED, true);
  // Set before the call so that the task is queued at 1000 and its first minimum wait ends at
  // 1300.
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
  // Ten seconds after the unit test at 1600, the earliest time at which the units are asked about
  // again. No new 300 s wait is needed, since the queued time stayed at 1300.
  StepAt(1610.0);
  EXPECT_TRUE(freeplay->GetCleanupTasks().empty());
  EXPECT_EQ(burnt->GetBurnStatus(), OBS_NORMAL);
}

// The order of the two calls matters: the delete task is already queued for the object, so burning
// down adds nothing and the front task keeps its kind.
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

// Queued at 0 and 100, the two tasks come due at 300 and 400. At 300 the second has waited only
// 200 s and must stay. Debris is hidden when its task runs, so the check is on IsHidden and not on
// the actor's existence.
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

// Both the types and their order count: the follower must be the police helicopter and the
// followed vehicle the getaway car. The first two calls each break one half of that and must
// change nothing.
TEST_F(FreeplayCleanupTest, APoliceHelicopterNearTheGetawayCarEndsTheEscape) {
  class TypedVehicles : public EObjectVehicleServices {
   public:
    // Types are told by pointer, so the actors need no vehicle prototypes; anything but the two
    // registered ones is VT_NOSQUAD.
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
  // Gives the getaway car an action to lose, so that the empty queue at the end shows the call
  // cleared it.
  getaway->PushActionWait(ACTION_NEWLIST, 100.0f);
  GameFreeplayServices::Get()->OnHeliFollow(helicopter, other);
  GameFreeplayServices::Get()->OnHeliFollow(getaway, helicopter);
  EXPECT_TRUE(vehicles.ended.empty());
  EXPECT_TRUE(getaway->HasAnyAction());
  GameFreeplayServices::Get()->OnHeliFollow(helicopter, getaway);
  EXPECT_EQ(vehicles.ended, (std::vector<EGenericObject*>{getaway}));
  EXPECT_FALSE(getaway->HasAnyAction());
  // The services object is local to this test, so the global pointer must be cleared before it
  // goes out of scope. The checks above are EXPECTs, which do not return early, so a failed one
  // still gets here.
  EObjectVehicleServices::Set(nullptr);
}

// A task is refused when the same actor already has one for that purpose, whichever call asks for
// it. Three different callers ask to restore the parked car, yet one kRestorePosition task
// results.
TEST_F(FreeplayCleanupTest, ASecondDestructionAddsNoTaskAndARestoreIsNeverDoubled) {
  EVehicle* driving = Vehicle("car", false);
  GameFreeplayServices::Get()->AddCleanupForVehicle(driving);
  GameFreeplayServices::Get()->AddCleanupForVehicle(driving);
  EXPECT_EQ(CountKind(EFPCleanupTask::kDeleteWreck), 1);
  // A parked car is put back where it stood; towing it as well adds nothing.
  EVehicle* parked = Vehicle("parked", true);
  freeplay->AddVehicleTask(parked);
  freeplay->OnObjectTakenAway(parked);
  freeplay->OnObjectMoved(parked);
  EXPECT_EQ(CountKind(EFPCleanupTask::kRestorePosition), 1);
  // Accident cars and getaway cars are wrecks even when parked.
  freeplay->AddVehicleTask(Vehicle("CCar3", true));
  EXPECT_EQ(CountKind(EFPCleanupTask::kDeleteWreck), 2);
}

// Whether a restore is queued depends on the actor together with the caller. The accident car is
// refused when sunk or lifted but taken when pulled; the person is refused when sunk or towed but
// taken when lifted.
TEST_F(FreeplayCleanupTest, TheRestoreCallersTakeOnlyTheirActors) {
  auto* person = new EPerson();
  scene.AddActor(person, false);
  EVehicle* accident = Vehicle("ccar1", true);
  EVehicle* moving = Vehicle("car", false);
  struct Case {
    EGenericObject* actor;
    EFreeplay::RestoreCaller caller;
    bool queued;
  };
  const Case cases[] = {
      {person, EFreeplay::kRestoreSunk, false},   {person, EFreeplay::kRestoreTowed, false},
      {accident, EFreeplay::kRestoreSunk, false}, {accident, EFreeplay::kRestoreLifted, false},
      {moving, EFreeplay::kRestoreTowed, false},  {accident, EFreeplay::kRestorePulled, true},
      {person, EFreeplay::kRestoreLifted, true},
  };
  for (const Case& c : cases) {
    // Each case gets its own queue, as the actors are shared between cases and a task left from an
    // earlier one would upset the count.
    freeplay = std::make_unique<EFreeplay>();
    freeplay->AddRestorePositionTask(c.actor, c.caller);
    EXPECT_EQ(freeplay->GetCleanupTasks().size(), c.queued ? 1u : 0u)
        << c.actor->GetName().GetText() << " " << c.caller;
  }
}

// The vehicle's name leads to a cloud instead of a wreck task. The particle prototype has to be
// registered for the cloud to be built. With the vehicle at height 0, the cloud appears at 50 and
// already carries its contamination action.
TEST_F(FreeplayCleanupTest, AContaminatedVehicleReleasesACloudAndIsNeverCleaned) {
  prototypes.Add("mod:Prototypes/Objects/Particles/gas01.txp");
  EVehicle* vehicle = Vehicle("Vehicle_Contam", false);
  vehicle->SetPosition(OstVector_cl(100.0f, 200.0f, 0.0f));
  freeplay->AddVehicleTask(vehicle);
  EXPECT_TRUE(freeplay->GetCleanupTasks().empty());
  std::vector<EActor*> objects;
  // The vehicle is an ACTOR_VEHICLE, so the single ACTOR_OBJECT in the scene can only be the
  // cloud.
  scene.GetActors(ACTOR_OBJECT, objects);
  ASSERT_EQ(objects.size(), 1u);
  auto* cloud = static_cast<EGenericObject*>(objects[0]);
  EXPECT_FLOAT_EQ(cloud->GetPosition().z, 50.0f);
  ASSERT_TRUE(cloud->HasAnyAction());
  EXPECT_STREQ(cloud->GetActionQueue().GetFirstClassName(), "EActionContaminationByVehicle");
}

TEST_F(FreeplayCleanupTest, AWreckGoesWithWhatItCarries) {
  EVehicle* wreck = Vehicle("car", false);
  const int id = wreck->GetID();
  freeplay->AddVehicleTask(wreck);
  StepAt(300.0);
  EXPECT_FALSE(Exists(id));
  EXPECT_TRUE(freeplay->GetCleanupTasks().empty());
}

// The task must pass three hurdles in turn: its rounds, no standing actor of the car's name, and a
// free place. With a multiplier of 2, for example, the steps at 300 and 600 use up the rounds, 900
// finds the old car, 1200 finds the crate and 1210 rebuilds.
TEST_F(FreeplayCleanupTest, AnAccidentCarIsRebuiltAfterItsRoundsWhenNoActorOfItsNamesExists) {
  EPrototype* carPrototype = prototypes.Add("mod:Prototypes/Vehicles/car.txp");
  prototypes.Add("mod:Prototypes/Persons/driver.xml");
  auto* car = new EVehicle(carPrototype, 0, 0);
  car->SetName("ccar2");
  scene.AddActor(car, false);
  car->SetPosition(OstVector_cl(500.0f, 600.0f, 0.0f));
  freeplay->AddSliceableCarTask(car);
  freeplay->AddSliceableCarTask(Vehicle("stolencar", true));  // no accident car
  ASSERT_EQ(CountKind(EFPCleanupTask::kSliceableCar), 1);
  const int rounds = freeplay->GetParameters().cleanup.sliceableCarWaitMultiplier;
  double at = 0.0;
  for (int i = 0; i < rounds; ++i) {
    at += 300.0;
    StepAt(at);
  }
  // Its rounds are over, but the car of its name still stands.
  at += 300.0;
  StepAt(at);
  ASSERT_EQ(CountKind(EFPCleanupTask::kSliceableCar), 1);
  // The queued time equals the step's time, so finding the old car made the task start over; the
  // next try comes a full 300 s later.
  EXPECT_DOUBLE_EQ(freeplay->GetCleanupTasks().front()->GetQueuedTime(), at);
  scene.DeleteActor(car);
  // Something loose in its place holds it back.
  EGenericObject* crate = Add(new EGenericObject(ACTOR_OBJECT));
  crate->SetFlags(0x08);
  services.hits = {crate};
  at += 300.0;
  StepAt(at);
  ASSERT_EQ(CountKind(EFPCleanupTask::kSliceableCar), 1);
  services.hits.clear();
  // An occupied place only makes the task wait, so ten seconds are enough here where the standing
  // car cost a whole round.
  StepAt(at + 10.0);
  EXPECT_TRUE(freeplay->GetCleanupTasks().empty());
  ASSERT_EQ(freeplay->GetAccidentCars().size(), 1u);
  // The list holds actor ids, not pointers, so the car is looked up in the scene. It comes back
  // under its old name and at its old position, but hidden.
  auto* rebuilt = dynamic_cast<EVehicle*>(scene.GetActor(freeplay->GetAccidentCars()[0]));
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(rebuilt->GetName(), BLString("ccar2"));
  EXPECT_TRUE(rebuilt->IsHidden());
  EXPECT_FLOAT_EQ(rebuilt->GetPosition().x, 500.0f);
}

// The tree actor is deleted before the task runs, so the new tree can only come from what was kept
// at queueing, including the position passed in the call. The log blocks the place at 300; the
// retry at 310 finds it free.
TEST_F(FreeplayCleanupTest, ACutTreeGrowsAgainWhenNobodyIsNearAndItsPlaceIsFree) {
  prototypes.Add("mod:Prototypes/Objects/tree.txp");
  auto* tree = new EGenericObject(ACTOR_OBJECT, prototypes.prototypes.back().get());
  scene.AddActor(tree, false);
  OstMatrix3x3_cl rotation;
  GameFreeplayServices::Get()->AddCleanupForChoppedTree(tree, OstVector_cl(10, 20, 0), rotation);
  scene.DeleteActor(tree);
  ASSERT_EQ(CountKind(EFPCleanupTask::kChoppedTree), 1);
  EGenericObject* log = Add(new EGenericObject(ACTOR_OBJECT));
  services.hits = {log};
  StepAt(300.0);
  EXPECT_EQ(CountKind(EFPCleanupTask::kChoppedTree), 1);
  services.hits.clear();
  StepAt(310.0);
  EXPECT_TRUE(freeplay->GetCleanupTasks().empty());
  std::vector<EActor*> objects;
  scene.GetActors(ACTOR_OBJECT, objects);
  ASSERT_EQ(objects.size(), 2u);
  // The log and the new tree are the two objects left. The tree was added last and so stands
  // second; its y of 20 is the one given when the task was queued.
  EXPECT_FLOAT_EQ(objects[1]->GetPosition().y, 20.0f);
}

// Uses the real neighbourhood tests in place of the fixture's: clearing the services makes Get()
// return the default ones, which search the router's obstacle grid. The actors are placed 2000
// apart so that no query reaches two of them.
TEST_F(FreeplayCleanupTest, UnitsAndFireNearAreFoundInTheRouteFindersGrid) {
  EFreeplayServices::Set(nullptr);
  EGenericObject* unit = Add(new EGenericObject(ACTOR_VEHICLE));
  unit->SetCommandable(true);
  EGenericObject* fire = Add(new EGenericObject(ACTOR_HOUSE));
  EGenericObject* ruin =
      Add(new EGenericObject(ACTOR_OBJECT, prototypes.Add("mod:Prototypes/Objects/shed.txp")));
  ruin->SetBurnStatus(OBS_FULLBURNED, true);
  ASSERT_EQ(ruin->GetBurnStatus(), OBS_FULLBURNED);
  ECollisionGrid& grid = TRX::Router()->GetEnvironment().GetObstacleGrid();
  std::vector<std::unique_ptr<ECollisionBox>> boxes;
  // The grid gets a plain pointer while the vector owns the box. Growing the vector moves the
  // owning pointers but not the boxes, so the grid's pointers stay valid.
  auto place = [&](EGenericObject* owner, float x) {
    boxes.push_back(std::make_unique<ECollisionBox>(
        OstVector_cl(20, 20, 20), OstVector_cl(x, 0, 20), OstMatrix3x3_cl(), OstVector_cl(0, 0, 0),
        OstMatrix3x3_cl(), owner, false));
    grid.Add(boxes.back().get());
  };
  place(unit, 1000.0f);
  place(fire, 3000.0f);
  place(ruin, 5000.0f);
  const EFreeplayServices* near = EFreeplayServices::Get();
  // The square reaches the box's edge (20 from its centre).
  EXPECT_TRUE(near->IsUnitNear(OstVector_cl(900, 0, 0), 80.0f));
  EXPECT_FALSE(near->IsUnitNear(OstVector_cl(900, 0, 0), 79.0f));
  EXPECT_TRUE(near->IsAnybodyNear(OstVector_cl(1000, 0, 0), 1.0f));
  // Asked from the middle of the box, so distance cannot be the reason for the refusal: a vehicle
  // counts as a unit only while it is commandable.
  unit->SetCommandable(false);
  EXPECT_FALSE(near->IsUnitNear(OstVector_cl(1000, 0, 0), 1.0f));
  EXPECT_FALSE(near->IsFireNear(OstVector_cl(3000, 0, 0), 1.0f, false));
  fire->SetBurningFlag(true);
  EXPECT_TRUE(near->IsFireNear(OstVector_cl(3000, 0, 0), 1.0f, false));
  // A burnt-down object counts as fire only when the last argument is true; a burning one counts
  // without it.
  EXPECT_FALSE(near->IsFireNear(OstVector_cl(5000, 0, 0), 1.0f, false));
  EXPECT_TRUE(near->IsFireNear(OstVector_cl(5000, 0, 0), 1.0f, true));
  // The router's grid outlives this test, so the boxes must be taken out before the vector
  // destroys them.
  for (auto& box : boxes) grid.Remove(box.get());
}

}  // namespace
