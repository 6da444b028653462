// Repairing a vehicle, returning to base and the light mast.
#include "actions/classes/EActionLightOn.h"
#include "actions/classes/EActionRepair.h"
#include "actions/classes/EActionFlyTo.h"
#include "objects/core/EObjectVars.h"
#include "actions/classes/EActionReturnToBase.h"
#include "classes/BookkeepingFixture.h"
#include "objects/persons/PersonEnums.h"
#include "objects_test/FakeObjectVehicleServices.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/ESceneRegistries.h"

#include <gtest/gtest.h>

namespace {

using actions_test::BookkeepingTest;
using actions_test::RecordingObject;
using actions_test::RecordingPerson;

// A recording object whose bounds centre and 2D radius the test sets, as
// the placement would cache them.
template <class Base>
class Placed : public actions_test::Recording<Base> {
 public:
  using actions_test::Recording<Base>::Recording;
  // Centre and radius are written after SetPosition, so they hold whatever that call may have
  // cached.
  void Place(const OstVector_cl& at, float radius2D) {
    this->SetPosition(at);
    this->m_boundsCentre = at;
    this->m_boundingRadius2D = radius2D;
  }
};

class RepairTest : public BookkeepingTest {
 protected:
  void TearDown() override {
    // Objects go first: a tool bag is made from a prototype the manager holds, so the manager may
    // only be destroyed once the scene is empty.
    scene.Clear();
    EPrototypeManager::DestroyInstance();
    BookkeepingTest::TearDown();
  }
  static int Step(EGenericObject* object) {
    // The flag is static and outlasts any one list, so it is reset before each update to keep an
    // earlier step from influencing this one. The result is that of the update, such as kRunning
    // or kAbandonQueue.
    EActionList::ResetListCleared();
    return ListOf(*object).Update();
  }
  static EActionList& ListOf(EGenericObject& object) {
    return static_cast<EActionList&>(object.GetActionQueue());
  }
  // A worker and a vehicle 100 short of its maximum energy, gap apart
  // edge to edge.
  void MakeRepair(float gap) {
    // The worker has radius 10 and the vehicle 50, so the centres lie 60 + gap apart: a gap of 50
    // puts the vehicle at x = 110, one of 100.5 at x = 160.5.
    auto* person = new Placed<EPerson>(&prototype);
    scene.AddActor(person, false);
    person->Place(OstVector_cl(0.0f, 0.0f, 0.0f), 10.0f);
    // Drops whatever was played while the person was being set up, so the tests see only the
    // animations of the repair.
    person->played.clear();
    worker = person;
    auto* car = new Placed<EGenericObject>(ACTOR_VEHICLE, &prototype);
    scene.AddActor(car, false);
    car->Place(OstVector_cl(10.0f + gap + 50.0f, 0.0f, 0.0f), 50.0f);
    vehicle = car;
    auto& record = vehicles.AddVehicle(vehicle, VT_THW_FGRI_EKW);
    record.maxEnergy = 300.0f;
    record.energy = 200.0f;
    // Set explicitly, so that a test can see the repair take the command away and give it back.
    vehicle->SetCommandable(true);
  }

  objects_test::FakeObjectVehicleServices vehicles;
  RecordingPerson* worker = nullptr;
  RecordingObject* vehicle = nullptr;
};

// --- Repairing ---

TEST_F(RepairTest, ARepairOfOneHundredTakesFortyOneStepsOfTwoPointFive) {
  MakeRepair(50.0f);
  auto* repair = static_cast<EActionRepair*>(worker->PushActionRepair(ACTION_APPEND, vehicle));
  ASSERT_NE(repair, nullptr);
  // The vehicle's own update follows every step of the worker.
  int repairedSteps = 0;
  // State 4 comes after the repairing itself. The limit of 1000 only keeps a repair that never
  // gets there from hanging the test.
  while (repair->GetState() != 4 && repairedSteps < 1000) {
    ASSERT_EQ(Step(worker), EAction::kRunning);
    if (repair->GetState() == 4) break;
    EXPECT_FALSE(vehicle->IsCommandable());
    EXPECT_TRUE(vehicles.Find(vehicle)->beingRepaired);
    // Each call adds 2.5 energy while the vehicle is marked as being repaired. The break above
    // keeps the step that enters state 4 from adding more.
    vehicles.StepRepairs();
    ++repairedSteps;
  }
  // 40 steps reach the maximum, the 41st exceeds it.
  EXPECT_EQ(repairedSteps, 41);
  // 200 + 41 * 2.5 = 302.5: the energy is not cut back to the maximum of 300.
  EXPECT_FLOAT_EQ(vehicles.Find(vehicle)->energy, 302.5f);
  EXPECT_EQ(worker->played.back().name, "putobj");
}

TEST_F(RepairTest, ARepairWithoutTheToolBagPrototypeCompletesWithoutABag) {
  MakeRepair(50.0f);
  // Already above the maximum of 300, so the work is over as soon as it is checked and only the
  // sequence of animations is left to see.
  vehicles.Find(vehicle)->energy = 301.0f;
  auto* repair = static_cast<EActionRepair*>(worker->PushActionRepair(ACTION_APPEND, vehicle));
  ASSERT_NE(repair, nullptr);
  int result = EAction::kRunning;
  for (int i = 0; i < 20 && result == EAction::kRunning; ++i) {
    // (the action is deleted with the step that finishes it)
    EXPECT_EQ(repair->GetToolBag(), nullptr);
    // The loop ends with the first result other than kRunning, so the deleted action is not asked
    // for its bag again.
    result = Step(worker);
  }
  EXPECT_EQ(result, EAction::kFinished);
  std::vector<std::string> names;
  for (const auto& played : worker->played) names.push_back(played.name);
  // The first putobj pair lays the case down, the loop is the work, and the second pair picks the
  // case up again.
  EXPECT_EQ(names, (std::vector<std::string>{"putobj", "putobj_b", "useobjmidloop", "putobj",
                                             "putobj_b"}));
  // MakeRepair gives him no case; the repair leaves him with one all the same.
  EXPECT_EQ(worker->GetEquipment(), EQUIP_THW_CASE);
  // The list finished the action: the vehicle is commandable again.
  EXPECT_TRUE(vehicle->IsCommandable());
  EXPECT_FALSE(vehicles.Find(vehicle)->beingRepaired);
}

TEST_F(RepairTest, TheToolBagStandsBesideTheWorkerWhileHeWorks) {
  // The bag is found by its path, so the prototype must be in the folder under that key before the
  // repair is stepped. Without it GetToolBag stays null, as in the test above.
  EPrototypeManager::GetInstance()->GetFolder(
      0, "Objects")[BLString(EActionRepair::kToolBagPrototype)] =
      new EPrototype(0, "Objects", "thwbag", EActionRepair::kToolBagPrototype);
  MakeRepair(50.0f);
  worker->SetEquipment(EQUIP_THW_CASE);
  auto* repair = static_cast<EActionRepair*>(worker->PushActionRepair(ACTION_APPEND, vehicle));
  ASSERT_NE(repair, nullptr);
  ASSERT_EQ(Step(worker), EAction::kRunning);
  ASSERT_EQ(Step(worker), EAction::kRunning);
  // Two steps reach state 2, in which the bag is on the ground and the worker's hands are free.
  ASSERT_EQ(repair->GetState(), 2);
  EGenericObject* bag = repair->GetToolBag();
  ASSERT_NE(bag, nullptr);
  // The bag stands in the way of others while it is out.
  EXPECT_NE(bag->GetObjectFlags() & OF_BLOCKED, 0u);
  // (8, -30, 35) from the worker, who has put his case away.
  EXPECT_FLOAT_EQ(bag->GetObjectPosition().x, 8.0f);
  // The worker stands at the origin, so the bag's position is the offset itself.
  EXPECT_FLOAT_EQ(bag->GetObjectPosition().y, -30.0f);
  EXPECT_FLOAT_EQ(bag->GetObjectPosition().z, 35.0f);
  EXPECT_EQ(worker->GetEquipment(), EQUIP_NONE);
  // A loaded repair has its bag again.
  EActionList loaded;
  SaveAndLoad(ListOf(*worker), loaded);
  auto* repair2 = dynamic_cast<EActionRepair*>(loaded.GetFirstAction());
  ASSERT_NE(repair2, nullptr);
  EXPECT_NE(repair2->GetToolBag(), nullptr);
  // The loaded repair makes a bag of its own and does not share the one of the running repair.
  EXPECT_NE(repair2->GetToolBag(), bag);
  // Both repairs name the same worker and vehicle, so the loaded one is ended before the first
  // goes on.
  loaded.Clear();
  // Once the vehicle is whole the bag is picked up.
  vehicles.Find(vehicle)->energy = 301.0f;
  // Three steps lead from state 2 to state 5: the energy is seen to be above the maximum, the
  // worker bends down, and the bag gives way to the case in his hand.
  ASSERT_EQ(Step(worker), EAction::kRunning);
  ASSERT_EQ(Step(worker), EAction::kRunning);
  ASSERT_EQ(Step(worker), EAction::kRunning);
  EXPECT_EQ(repair->GetState(), 5);
  EXPECT_EQ(repair->GetToolBag(), nullptr);
  EXPECT_EQ(worker->GetEquipment(), EQUIP_THW_CASE);
}

TEST_F(RepairTest, AVehicleOutOfReachEndsTheQueue) {
  MakeRepair(100.5f);
  ASSERT_NE(worker->PushActionRepair(ACTION_APPEND, vehicle), nullptr);
  // The gap counts from edge to edge: 50 is within reach in the other tests, 100.5 is not. The
  // whole queue is given up, and the vehicle was never marked as being repaired.
  EXPECT_EQ(Step(worker), EAction::kAbandonQueue);
  EXPECT_FALSE(vehicles.Find(vehicle)->beingRepaired);
}

TEST_F(RepairTest, ARepairNeedsAVehicle) {
  MakeRepair(50.0f);
  EXPECT_EQ(worker->PushActionRepair(ACTION_APPEND, nullptr), nullptr);
  RecordingObject* crate = Add(ACTOR_OBJECT);
  // A missing target is refused when pushed, but an object that is no vehicle gets into the queue
  // and fails only at the first step.
  ASSERT_NE(worker->PushActionRepair(ACTION_APPEND, crate), nullptr);
  EXPECT_EQ(Step(worker), EAction::kAbandonQueue);
}

TEST_F(RepairTest, AnAbortedRepairLeavesTheVehicleCommandableAndTheWorkerWithHisCase) {
  MakeRepair(50.0f);
  ASSERT_NE(worker->PushActionRepair(ACTION_APPEND, vehicle), nullptr);
  ASSERT_EQ(Step(worker), EAction::kRunning);
  ASSERT_FALSE(vehicle->IsCommandable());
  // The repair is cut off halfway, so what the first step changed must be undone by the abort and
  // not by the normal end.
  ListOf(*worker).AbortAll(true);
  EXPECT_TRUE(vehicle->IsCommandable());
  EXPECT_FALSE(vehicles.Find(vehicle)->beingRepaired);
  EXPECT_EQ(worker->GetEquipment(), EQUIP_THW_CASE);
}

TEST_F(RepairTest, AWreckIsNotMadeCommandableAgain) {
  MakeRepair(50.0f);
  ASSERT_NE(worker->PushActionRepair(ACTION_APPEND, vehicle), nullptr);
  ASSERT_EQ(Step(worker), EAction::kRunning);
  // Wrecked only after the first step, when the repair has already taken the command away. The
  // abort then has to look at the vehicle's present condition before giving it back.
  vehicles.Find(vehicle)->wrecked = true;
  ListOf(*worker).AbortAll(true);
  EXPECT_FALSE(vehicle->IsCommandable());
}

// --- Returning to base ---

TEST_F(RepairTest, ReturnToBaseIsForVehiclesOnly) {
  RecordingObject* crate = Add(ACTOR_OBJECT);
  // Refused at the push itself, unlike a repair of a crate, which fails only when stepped.
  EXPECT_EQ(crate->PushActionReturnToBase(ACTION_APPEND), nullptr);
}

TEST_F(RepairTest, AFireEngineOfTypeLfLeavesAtOnce) {
  RecordingObject* engine = Add(ACTOR_VEHICLE);
  vehicles.AddVehicle(engine, VT_FIREFIGHTERS_LF);
  scene.Select(engine);
  ASSERT_NE(engine->PushActionReturnToBase(ACTION_APPEND), nullptr);
  // The scene has no exit point, yet the first step already ends with the result that hides the
  // vehicle: this type does not drive off first.
  EXPECT_EQ(Step(engine), EAction::kFinishedHide);
  EXPECT_FALSE(engine->IsSelected());
}

TEST_F(RepairTest, AVehicleMovesToItsExitPointAndLeavesThere) {
  EEntryExitPoint boatExit;
  boatExit.kind = EEntryExitPoint::kExit;
  boatExit.vehicleClass = 1;
  boatExit.position = OstVector_cl(-500.0f, 0.0f, 0.0f);
  // The boat exit is added first and lies nearer, 500 against 1000, so neither order nor distance
  // can explain the choice of the other; only the vehicle class can.
  scene.AddEntryExitPoint(boatExit);
  EEntryExitPoint groundExit = boatExit;
  groundExit.vehicleClass = 0;
  groundExit.position = OstVector_cl(1000.0f, 0.0f, 0.0f);
  scene.AddEntryExitPoint(groundExit);
  RecordingObject* car = Add(ACTOR_VEHICLE);
  vehicles.AddVehicle(car, VT_POLICE_STW);
  auto* back = static_cast<EActionReturnToBase*>(car->PushActionReturnToBase(ACTION_APPEND));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Step(car), EAction::kRunning);
  // The exit is chosen in the first step, so it can be read only after it.
  EXPECT_EQ(back->GetExitPoint().x, 1000.0f);
  // The move stands before the action now.
  EXPECT_EQ(ListOf(*car).GetCount(), 2);
  EXPECT_STREQ(ListOf(*car).GetFirstClassName(), "EActionMove");
  EXPECT_EQ(ListOf(*car).GetAction(1), back);
  // Had it got there, it leaves.
  ListOf(*car).RemoveAction(ListOf(*car).GetFirstAction());
  car->SetPosition(OstVector_cl(1000.0f, 0.0f, 0.0f));
  EXPECT_EQ(Step(car), EAction::kFinishedHide);
}

TEST_F(RepairTest, AHelicopterFliesToItsExitOnlyWithTheRouteFinderOn) {
  EEntryExitPoint heliExit;
  heliExit.kind = EEntryExitPoint::kExit;
  heliExit.vehicleClass = 2;
  heliExit.position = OstVector_cl(0.0f, 2000.0f, 300.0f);
  scene.AddEntryExitPoint(heliExit);
  // The switch is global and would carry over into other tests, so its value is kept and put back
  // at the end.
  const bool wasOn = tx_rf_use.m_boolValue;
  struct Case {
    bool routeFinder;
    const char* move;
  };
  for (const Case& c : {Case{false, "EActionMove"}, Case{true, "EActionFlyTo"}}) {
    SCOPED_TRACE(c.move);
    tx_rf_use.m_boolValue = c.routeFinder;
    RecordingObject* heli = Add(ACTOR_VEHICLE);
    vehicles.AddVehicle(heli, VT_POLICE_PHC);
    auto* back = static_cast<EActionReturnToBase*>(heli->PushActionReturnToBase(ACTION_APPEND));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Step(heli), EAction::kRunning);
    ASSERT_EQ(ListOf(*heli).GetCount(), 2);
    EXPECT_STREQ(ListOf(*heli).GetFirstClassName(), c.move);
    EXPECT_EQ(ListOf(*heli).GetAction(1), back);
    // Only the case with the route finder on yields a flight; for the plain move the cast gives
    // null and the block is skipped.
    if (auto* flight = dynamic_cast<EActionFlyTo*>(ListOf(*heli).GetFirstAction())) {
      EXPECT_EQ(flight->GetTargetPoint().y, 2000.0f);
      // -1 degree in radians, about -0.01745.
      EXPECT_FLOAT_EQ(flight->GetLandingHeading(), -1.0f * 3.14159265f / 180.0f);
    }
  }
  tx_rf_use.m_boolValue = wasOn;
}

TEST_F(RepairTest, AVehicleStoppedFarFromItsExitInsideTheMapStays) {
  RecordingObject* car = Add(ACTOR_VEHICLE);
  vehicles.AddVehicle(car, VT_POLICE_STW);
  ASSERT_NE(car->PushActionReturnToBase(ACTION_APPEND), nullptr);
  // No exit point: it stays where it is (zero), far from here.
  EXPECT_EQ(Step(car), EAction::kRunning);
  car->SetPosition(OstVector_cl(900.0f, 0.0f, 0.0f));
  // 900 from its exit at zero, the car ends with kFinished and not kFinishedHide, so the action is
  // over but the car stays on the map.
  EXPECT_EQ(Step(car), EAction::kFinished);
}

// --- The light mast ---

class LightMastTest : public RepairTest {
 protected:
  void SetUp() override {
    RepairTest::SetUp();
    AddAnimation("Light_on", 0);
    truck = Add(ACTOR_VEHICLE);
    mast = Add(ACTOR_OBJECT);
    auto& record = vehicles.AddVehicle(truck, VT_FIREFIGHTERS_RW);
    // The mast is an object of its own, tied to the truck by this record: the action is queued on
    // the truck, but the animations are played by the mast.
    record.lightMast = mast;
  }
  RecordingObject* truck = nullptr;
  RecordingObject* mast = nullptr;
};

TEST_F(LightMastTest, LoweringSwitchesTheLightsOffBeforeTheAnimation) {
  vehicles.Find(truck)->lightMastOn = true;
  auto* light = truck->PushActionLightOn(ACTION_APPEND, false);
  ASSERT_NE(light, nullptr);
  // Neither of the modes that cut a running action short can stop the mast halfway.
  EXPECT_FALSE(light->IsInterruptible());
  EXPECT_EQ(Step(truck), EAction::kRunning);
  EXPECT_FALSE(vehicles.Find(truck)->lightMastOn);
  ASSERT_FALSE(mast->played.empty());
  EXPECT_EQ(mast->played.back().name, "Light_off");
  // The second step finishes although the test has done nothing to end the animation.
  EXPECT_EQ(Step(truck), EAction::kFinished);
}

TEST_F(LightMastTest, RaisingSwitchesTheLightsOnOnlyAfterTheAnimation) {
  ASSERT_NE(truck->PushActionLightOn(ACTION_APPEND, true), nullptr);
  EXPECT_EQ(Step(truck), EAction::kRunning);
  EXPECT_EQ(mast->played.back().name, "Light_on");
  // The animation has only begun, so the lights must still be off; lowering has the opposite order
  // and switches them off first.
  EXPECT_FALSE(vehicles.Find(truck)->lightMastOn);
  // The animation ends.
  mast->SetAnimation("done", true, false);
  EXPECT_EQ(Step(truck), EAction::kFinished);
  EXPECT_TRUE(vehicles.Find(truck)->lightMastOn);
}

TEST_F(LightMastTest, TheMastIsNotRaisedWhileTheVehicleMovesOrWhenAlreadyUp) {
  truck->StartMoving();
  ASSERT_TRUE(truck->IsMoving());
  ASSERT_NE(truck->PushActionLightOn(ACTION_APPEND, true), nullptr);
  // A moving truck does not fail the push: the action is queued and ends at its first step without
  // touching the mast.
  EXPECT_EQ(Step(truck), EAction::kFinished);
  truck->StopMoving();
  vehicles.Find(truck)->lightMastOn = true;
  ASSERT_NE(truck->PushActionLightOn(ACTION_APPEND, true), nullptr);
  EXPECT_EQ(Step(truck), EAction::kFinished);
  // Checked once for both attempts: neither the moving truck nor the raised mast led to an
  // animation.
  EXPECT_TRUE(mast->played.empty());
  EXPECT_EQ(Add(ACTOR_OBJECT)->PushActionLightOn(ACTION_APPEND, true), nullptr);
}

// --- Save state ---

TEST_F(RepairTest, RepairAndLightMastRoundTrip) {
  MakeRepair(50.0f);
  auto* repair = static_cast<EActionRepair*>(worker->PushActionRepair(ACTION_APPEND, vehicle));
  ASSERT_NE(repair, nullptr);
  ASSERT_EQ(Step(worker), EAction::kRunning);
  ASSERT_EQ(Step(worker), EAction::kRunning);
  ASSERT_EQ(repair->GetState(), 2);
  auto* light = new EActionLightOn;
  // The light and return actions join the worker's list only so that one save covers all three
  // classes. They are given the vehicle after the push, since the list they stand in belongs to
  // the worker.
  ASSERT_TRUE(ListOf(*worker).PushAction(ACTION_APPEND, light));
  ASSERT_TRUE(light->Init(vehicle, true));
  auto* back = new EActionReturnToBase;
  ASSERT_TRUE(ListOf(*worker).PushAction(ACTION_APPEND, back));
  ASSERT_TRUE(back->SetOwner(vehicle));

  EActionList loaded;
  SaveAndLoad(ListOf(*worker), loaded);
  ASSERT_EQ(loaded.GetCount(), 3);
  auto* repair2 = dynamic_cast<EActionRepair*>(loaded.GetAction(0));
  auto* light2 = dynamic_cast<EActionLightOn*>(loaded.GetAction(1));
  auto* back2 = dynamic_cast<EActionReturnToBase*>(loaded.GetAction(2));
  ASSERT_NE(repair2, nullptr);
  ASSERT_NE(light2, nullptr);
  ASSERT_NE(back2, nullptr);
  EXPECT_EQ(repair2->GetState(), 2);
  EXPECT_EQ(repair2->GetVehicleId(), vehicle->GetID());
  // No bag prototype is registered here, so the loaded repair keeps its state 2 without a bag.
  EXPECT_EQ(repair2->GetToolBag(), nullptr);
  EXPECT_TRUE(light2->IsOn());
  // The light action was never stepped: its target setting is saved, but the mast has not been
  // started.
  EXPECT_FALSE(light2->IsStartedMast());
  // The owner set by hand survives loading and is not replaced by the worker whose list was saved.
  EXPECT_EQ(back2->GetOwner(), vehicle);
}

}  // namespace
