// Free play's railway on a fixture map built here: the path and two
// vehicles "train", crossing 0 with its gates, areas, lights and
// pedestrian triggers, and a traffic light with its trigger. What stands
// in an area or trigger is set by the test; no incident is drawn.
#include "Game/freeplay/EFreeplay.h"

#include "Game/game/GameVars.h"
#include "actions/base/ActionTypes.h"
#include "baselib_test/RecordingConsole.h"
#include "objects/core/EActionQueue.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/ObjectEnums.h"
#include "objects/persons/EPerson.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/ETrigger.h"
#include "world/mapactors/EVirtualObject.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char kCrossingSample[] = "mod:/Audio/FX/misc/railcrossing01.wav";

// Replaces only what the railway asks of its surroundings: who stands in an area or trigger, and
// the samples played. The rest is the behaviour of the base class.
class RailwayServices : public EFreeplayServices {
 public:
  void CollectInside(EActor* area, uint32_t, std::vector<EActor*>& out) const override {
    // The caller may pass a list it has used before, so it is emptied even when nothing is found.
    out.clear();
    // No area is looked up as -1, which no test enters, so the answer is an empty list.
    auto it = inside.find(area != nullptr ? area->GetID() : -1);
    if (it != inside.end()) out = it->second;
  }
  void PlaySample3D(const char* file, const OstVector_cl&) override { samples.push_back(file); }
  int Count(const char* file) const {
    int n = 0;
    for (const std::string& sample : samples) n += sample == file ? 1 : 0;
    return n;
  }
  // Actors by the id of the area or trigger they stand in. The positions of the actors play no
  // part.
  std::map<int, std::vector<EActor*>> inside;
  std::vector<std::string> samples;
};

// Builds the whole map before Begin, which collects the train, the crossing and the traffic lights
// by name. Actions are not run here: the tests call free play's callbacks by hand where a move or
// a use would end.
class FreeplayRailwayTest : public testing::Test {
 protected:
  void SetUp() override {
    previousConsole = BLGetConsole();
    BLSetConsole(&console);
    EFreeplayServices::Set(&services);
    EScene::SetInstance(&scene);
    auto* path = new EPath();
    // The names are written in mixed case on purpose, here and below, since free play must find
    // them regardless of case.
    path->SetName("Train");
    path->GetPolygon().SetRecordUndo(false);
    path->GetPolygon().AddPoint(1000.0f, 5000.0f, 0.0f);
    path->GetPolygon().AddPoint(9000.0f, 5000.0f, 0.0f);
    scene.AddActor(path, false);
    for (int i = 0; i < 2; ++i) {
      auto* vehicle = new EVehicle(0, 0);
      vehicle->SetName("train");
      scene.AddActor(vehicle, false);
      vehicle->SetPosition(OstVector_cl(1000.0f + 100.0f * static_cast<float>(i), 5000.0f, 0.0f));
      // Kept in the order of creation: the first is the locomotive, which gets the path, and the
      // second follows it.
      trains.push_back(vehicle);
    }
    // The final 0 is the number of the crossing, and a or b is its side.
    gateA = Object("RailGate_a_0");
    gateB = Object("railgate_b_0");
    lightA = Object("railgatelight_a_0");
    lightB = Object("railgatelight_b_0");
    areaA = Object("railgatearea_a_0", ACTOR_VIRTUAL);
    areaB = Object("railgatearea_b_0", ACTOR_VIRTUAL);
    for (int i = 0; i < 2; ++i) {
      auto* trigger = new ETrigger();
      trigger->SetName("railtrigger_0");
      scene.AddActor(trigger, false);
      triggers.push_back(trigger);
    }
    trafficLight = Object("trafficlA");
    trafficTrigger = new ETrigger();
    trafficTrigger->SetName("Traffica");
    // Switched on so that the first test can see Begin switch it off.
    trafficTrigger->SetActive(true);
    scene.AddActor(trafficTrigger, false);
    freeplay = std::make_unique<EFreeplay>();
    freeplay->Begin(false);
    // Set after Begin, which reads the parameters anew and would overwrite it. With a factor of 0
    // no random incident breaks a light or gate during a test.
    freeplay->GetParameters().globalEventFrequencyFactor = 0.0f;
    // The parameter is in seconds; the tests count in ticks.
    cycle = static_cast<int>(freeplay->GetParameters().trainCycle *
                             static_cast<float>(tx_tickspersecond.GetInt()));
  }
  void TearDown() override {
    // Free play ends while the actors it refers to still exist; only then is the scene cleared.
    freeplay.reset();
    scene.Clear();
    EFreeplayServices::Set(nullptr);
    EScene::SetInstance(nullptr);
    BLSetConsole(previousConsole);
  }
  // Only ACTOR_VIRTUAL makes a different class; with another type the result is still a plain
  // ACTOR_OBJECT.
  EActor* Object(const char* name, ActorType type = ACTOR_OBJECT) {
    EActor* actor = type == ACTOR_VIRTUAL ? static_cast<EActor*>(new EVirtualObject())
                                          : new EGenericObject(ACTOR_OBJECT);
    actor->SetName(name);
    scene.AddActor(actor, false);
    return actor;
  }
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) freeplay->Update();
  }
  // Up to the tick on which the next train starts, and then to the first
  // closing step (a multiple of ten ticks).
  void RunToTrain() {
    while (!freeplay->IsTrainRunning()) Ticks(1);
    while (freeplay->GetTickCount() % 10 != 0) Ticks(1);
  }
  // The locomotive reaches its path's end, runs off and its move ends.
  void EndTrain() {
    EGenericObject* locomotive = freeplay->GetLocomotive();
    // Reaching the end does not yet end the train: free play gives the locomotive a last move off
    // the map. The run is over only when the end of that EActionMove is reported with the
    // locomotive as its owner.
    EXPECT_EQ(freeplay->OnPathFinished(scene.FindPath("train"), locomotive), 3);
    EXPECT_STREQ(locomotive->GetActionQueue().GetFirstClassName(), "EActionMove");
    locomotive->SetObjectPath(static_cast<EPath*>(nullptr), true, 0.0f, false);
    ActionCallback callback{};
    callback.Owner = locomotive;
    freeplay->OnPostAction("EActionMove", &callback);
  }
  void Use(EActor* target) {
    ActionCallback callback{};
    // For a use action the first parameter carries the id of the object used.
    callback.Parameters[0].iValue = target->GetID();
    freeplay->OnPostAction("EActionUse", &callback);
  }
  const EFreeplayCrossing& Crossing() const { return freeplay->GetCrossing(0); }

  test_support::RecordingConsole console;
  BLConsole* previousConsole = nullptr;
  RailwayServices services;
  EScene scene;
  std::vector<EVehicle*> trains;
  // Filled in SetUp and valid until TearDown clears the scene.
  EActor *gateA, *gateB, *lightA, *lightB, *areaA, *areaB, *trafficLight;
  std::vector<ETrigger*> triggers;
  ETrigger* trafficTrigger = nullptr;
  std::unique_ptr<EFreeplay> freeplay;
  int cycle = 0;
};

TEST_F(FreeplayRailwayTest, TheFirstTrainStartsTheTrainCycleAfterBegin) {
  ASSERT_EQ(freeplay->GetTrainVehicles().size(), 2u);
  EXPECT_EQ(freeplay->GetCrossingCount(), 1);
  EXPECT_EQ(Crossing().areaA, areaA->GetID());
  EXPECT_EQ(Crossing().triggers[1], triggers[1]->GetID());
  EXPECT_FALSE(triggers[0]->IsActive());
  EXPECT_FALSE(trafficTrigger->IsActive());
  // Placed 8000 units back along the track (its first node minus its
  // second).
  EXPECT_FLOAT_EQ(trains[0]->GetPosition().x, -7000.0f);
  // After exactly one cycle there is still no train; it starts on the tick after that.
  Ticks(cycle);
  EXPECT_FALSE(freeplay->IsTrainRunning());
  EXPECT_EQ(trains[0]->GetObjectPath(), nullptr);
  Ticks(1);
  ASSERT_TRUE(freeplay->IsTrainRunning());
  EXPECT_EQ(trains[0]->GetObjectPath(), scene.FindPath("train"));
  EXPECT_STREQ(trains[1]->GetActionQueue().GetFirstClassName(), "EActionTrainMove");
  EXPECT_FLOAT_EQ(trains[1]->GetEnergy(), 10000000.0f);
  EXPECT_TRUE(freeplay->IsCrossingClosing());
  EXPECT_TRUE(triggers[0]->IsActive() && triggers[1]->IsActive());
  // The next train comes a cycle after this one ended.
  RunToTrain();
  EndTrain();
  EXPECT_FALSE(freeplay->IsTrainRunning());
  // The last move is still in the queue, since nothing carries it out here, so it is removed by
  // hand before the next start.
  trains[0]->ClearActions();
  Ticks(cycle);
  EXPECT_FALSE(freeplay->IsTrainRunning());
  Ticks(1);
  EXPECT_TRUE(freeplay->IsTrainRunning());
}

TEST_F(FreeplayRailwayTest, ACarOnTheCrossingKeepsItsSideOpenWhileTheOtherCloses) {
  auto* car = new EGenericObject(ACTOR_VEHICLE);
  scene.AddActor(car, false);
  // The car counts as standing on side A because of this entry, not because of its position.
  services.inside[areaA->GetID()] = {car};
  RunToTrain();
  EXPECT_FALSE(Crossing().closedA);
  EXPECT_TRUE(Crossing().closedB);
  EXPECT_EQ(services.Count(kCrossingSample), 0);  // side B closes without the samples
  // RunToTrain stopped on a closing step, and the steps come every ten ticks. Nine ticks therefore
  // change nothing, and the tenth, with the area now empty, closes side A.
  Ticks(9);
  EXPECT_FALSE(Crossing().closedA);
  services.inside.clear();
  Ticks(1);
  EXPECT_TRUE(Crossing().closedA);
  EXPECT_EQ(services.Count(kCrossingSample), 1);
  // No break while a gate is down.
  EXPECT_EQ(freeplay->BreakCrossing(), nullptr);
  EXPECT_FALSE(Crossing().defectiveA);
}

TEST_F(FreeplayRailwayTest, ABrokenCrossingStaysOpenWithItsLightsOffThroughTheNextTrain) {
  // Opposite positions let the marks show which light each of them came from.
  static_cast<EGenericObject*>(lightA)->SetPosition(OstVector_cl(-120.0f, 0.0f, 0.0f));
  static_cast<EGenericObject*>(lightB)->SetPosition(OstVector_cl(120.0f, 0.0f, 0.0f));
  std::vector<OstVector_cl> marks;
  freeplay->GetDefectiveCrossingLights(marks);
  EXPECT_TRUE(marks.empty());
  // The gate of side A is returned, but both sides become defective together.
  EXPECT_EQ(freeplay->BreakCrossing(), gateA);
  EXPECT_TRUE(Crossing().defectiveA && Crossing().defectiveB);
  // The radar marks both lights.
  freeplay->GetDefectiveCrossingLights(marks);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_FLOAT_EQ(marks[0].x, -120.0f);
  EXPECT_FLOAT_EQ(marks[1].x, 120.0f);
  // A broken gate can be used, which is how a unit repairs it; the repair below takes the flag
  // away again.
  EXPECT_NE(static_cast<EGenericObject*>(gateB)->GetObjectFlags() & OF_USABLE, 0u);
  RunToTrain();
  // Three more closing steps, each of which must leave the defective gates up.
  Ticks(30);
  EXPECT_FALSE(Crossing().closedA || Crossing().closedB);
  EXPECT_TRUE(triggers[0]->IsActive());           // pedestrians are still stopped
  EXPECT_EQ(freeplay->BreakCrossing(), nullptr);  // a train is announced
  EndTrain();
  // Using a gate repairs the whole crossing.
  Use(gateB);
  EXPECT_FALSE(Crossing().defectiveA || Crossing().defectiveB);
  EXPECT_EQ(static_cast<EGenericObject*>(gateA)->GetObjectFlags() & OF_USABLE, 0u);
  // The list still holds the two marks from before, so it is empty afterwards only because the
  // call clears it first.
  freeplay->GetDefectiveCrossingLights(marks);
  EXPECT_TRUE(marks.empty());
}

TEST_F(FreeplayRailwayTest, StoppedPedestriansWalkOnAfterTheGatesOpenButUnitsAreNeverStopped) {
  auto* walker = new EPerson();
  scene.AddActor(walker, false);
  walker->PushActionWait(ACTION_NEWLIST, 100.0f);
  freeplay->OnTrigger("RailTrigger_0", walker);
  EXPECT_STREQ(walker->GetActionQueue().GetFirstClassName(), "EActionNOP");
  freeplay->OnTrigger("railtrigger_0", walker);  // once only
  // The stop was put in front of the walker's own wait, which makes two actions. A second stop
  // would make three.
  EXPECT_EQ(walker->GetActionQueue().GetCount(), 2);
  auto* unit = new EPerson();
  scene.AddActor(unit, false);
  // Being commandable is what marks a unit and exempts it from the stop.
  unit->SetCommandable(true);
  unit->PushActionWait(ACTION_NEWLIST, 100.0f);
  freeplay->OnTrigger("railtrigger_0", unit);
  EXPECT_STREQ(unit->GetActionQueue().GetFirstClassName(), "EActionWait");

  RunToTrain();
  // When the gates open, free play finds the people to release by asking who stands in the
  // triggers, so the walker must be entered before the train ends.
  services.inside[triggers[0]->GetID()] = {walker};
  EndTrain();
  // The stop is replaced by a wait of a tenth of a second.
  EXPECT_STREQ(walker->GetActionQueue().GetFirstClassName(), "EActionWait");
  // The short wait has taken the place of the stop, and the walker's earlier action is still
  // behind it.
  EXPECT_EQ(walker->GetActionQueue().GetCount(), 2);
  EXPECT_FALSE(triggers[0]->IsActive());
  EXPECT_FALSE(freeplay->IsCrossingClosing());
}

TEST_F(FreeplayRailwayTest, UsingAWorkingTrafficLightChangesNothingAndABrokenOneIsRepaired) {
  auto* light = static_cast<EGenericObject*>(trafficLight);
  // Nothing is broken yet, so the repair answers false, and the use that follows leaves the
  // trigger off.
  EXPECT_FALSE(freeplay->RepairTrafficLight(light));
  Use(light);
  EXPECT_FALSE(trafficTrigger->IsActive());
  // The light and its trigger belong together by the last letter of their names. Breaking the
  // light switches the trigger on, and repairing it switches the trigger off and frees it for
  // another break.
  ASSERT_TRUE(freeplay->BreakTrafficLight(light));
  EXPECT_TRUE(trafficTrigger->IsActive());
  EXPECT_FALSE(freeplay->BreakTrafficLight(light));  // its trigger is taken
  Use(light);
  EXPECT_FALSE(trafficTrigger->IsActive());
  EXPECT_TRUE(freeplay->BreakTrafficLight(light));
}

TEST_F(FreeplayRailwayTest, TheTrainInjuresWhomItHitsAndIgnoresEveryObstacle) {
  auto* person = new EPerson();
  scene.AddActor(person, false);
  // The second vehicle is used, so the rule holds for the whole train and not just for the
  // locomotive.
  freeplay->OnCollision(trains[1], person);
  EXPECT_TRUE(person->IsInjured());
  EXPECT_FLOAT_EQ(person->GetLife(), EFreeplay::kHitLife);
  EXPECT_FLOAT_EQ(person->GetInjuredLifeDrain(), EFreeplay::kHitLifeLoss);
  // The vehicles of the train may touch each other without being destroyed.
  freeplay->OnCollision(trains[0], trains[1]);
  EXPECT_FALSE(trains[0]->IsDestroyed() || trains[1]->IsDestroyed());
  auto* bystander = new EPerson();
  scene.AddActor(bystander, false);
  // Neither of the two is part of the train, so a collision between people injures nobody.
  freeplay->OnCollision(bystander, person);
  EXPECT_FALSE(bystander->IsInjured());
  EXPECT_EQ(freeplay->OnCheckMoveCollision(trains[0], person), 1);
}

}  // namespace
