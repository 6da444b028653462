// Traffic lights: the binding by map name with its stop area and group, the
// phase cycle on the engine's random ring, the stop area's vehicles, the
// group's turn and the group switch.
#include "objects/core/EGenericObject.h"

#include "baselib_test/RecordingConsole.h"
#include "objects/children/ELight.h"
#include "objects_test/FakeObjectGameServices.h"
#include "ostra71/game/OstGame.h"
#include "world/actors/EActorServices.h"
#include "world/geometry/EPolygon.h"
#include "world/grid/EGridActor.h"
#include "world/mapactors/EVirtualObject.h"
#include "world/prototypes/EFireChildInfo.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using objects_test::FakeObjectGameServices;

// Drives lights step by step and checks their state, lamps, timer and stop area after each step.
// AddArea puts an area in the scene and AddLight makes a light and binds it by name, so the area
// has to come first for the light to find it. RunOut ends a phase in one step, and a chain of
// calls walks a light through green (0), yellow (1) and red (2); state 3 is blinking. The lights
// of a group share a record in the scene whose state is the index of the member whose turn it is.
// This fake records the areas passed to the route finder.
class RouterFake : public ERouteFinderServices {
 public:
  RouterFake() { ERouteFinderServices::Set(this); }
  ~RouterFake() override { ERouteFinderServices::Set(nullptr); }
  void UpdateVirtualObject(EActor* area) override { updated.push_back(area); }
  std::vector<EActor*> updated;
};

// A vehicle's box standing in the grid.
class Vehicle : public EGridActor {
 public:
  // The box is 100 units on each side, centred on (x, y) and standing at height 0: a vehicle at
  // (500, 500) covers 450 to 550 on both axes.
  Vehicle(float x, float y) : EGridActor(ACTOR_VEHICLE) {
    ResetBounds();
    AddPointToBounds(x - 50.0f, y - 50.0f, 0.0f);
    AddPointToBounds(x + 50.0f, y + 50.0f, 100.0f);
  }
};

class TrafficLightTest : public testing::Test {
 protected:
  void SetUp() override {
    previousConsole = BLGetConsole();
    BLSetConsole(&console);
    // The fixture never adds its lights to the scene, yet binding has to find the areas and groups
    // of this one, so it is made current before a light is bound.
    EScene::SetInstance(&scene);
    game.Install();
    game.gameRunning = true;
    // A fixed seed gives the same timers on every run.
    Ostra::Game.SetRandSeed(5);
    // Gives the prototype one lamp for each kind from green to red, which relies on the constants
    // being consecutive. Lamps needs at least one.
    for (int kind = LIGHT_TRAFFIC_GREEN; kind <= LIGHT_TRAFFIC_RED; ++kind) {
      prototype.AddLight(nullptr)->lightType = kind;
    }
  }
  void TearDown() override {
    // The lights go before the scene is cleared, because a light that is destroyed takes itself
    // out of its group there.
    lights.clear();
    scene.Clear();
    EScene::SetInstance(nullptr);
    BLSetConsole(previousConsole);
  }

  // A stop area: a square of 1000 units with its corner at (x, y).
  EVirtualObject* AddArea(const char* name, float x = 0.0f, float y = 0.0f) {
    auto* area = new EVirtualObject();
    area->SetName(name);
    EPolygon square;
    square.SetRecordUndo(false);
    // Without coordinates the areas lie on top of each other at the origin, which does not matter
    // to tests that put no vehicle in the grid.
    square.AddPoint(x, y, 0.0f);
    square.AddPoint(x + 1000.0f, y, 0.0f);
    square.AddPoint(x + 1000.0f, y + 1000.0f, 0.0f);
    square.AddPoint(x, y + 1000.0f, 0.0f);
    area->SetPolygon(square);
    scene.AddActor(area, false);
    area->Refresh();
    return area;
  }
  // The name is set before the binding, which reads group, index and base time from it. The vector
  // owns the light; the returned pointer stays valid while the vector grows and ends when the
  // light is removed from it.
  EGenericObject* AddLight(const char* name) {
    lights.push_back(std::make_unique<EGenericObject>(ACTOR_OBJECT, &prototype));
    lights.back()->SetName(name);
    lights.back()->BindTrafficLight();
    return lights.back().get();
  }
  // The colour every lamp of the light shows (they always agree).
  static int Lamps(const EGenericObject* light) {
    const int colour = light->GetLights()[0]->GetSwitches().trafficColour;
    for (int i = 1; i < light->GetLights().GetSize(); ++i) {
      EXPECT_EQ(light->GetLights()[i]->GetSwitches().trafficColour, colour);
    }
    return colour;
  }
  static std::string Terrain(const EVirtualObject* area) {
    return area->GetTerrain().name.GetText();
  }
  // One step after which every timer has run out.
  void RunOut(EGenericObject* light) {
    // The step length stays at 1000 s after the call, so a test that needs short steps has to set
    // it again.
    game.stepSeconds = 1000.0f;
    light->UpdateTrafficLight();
  }

  test_support::RecordingConsole console;
  BLConsole* previousConsole = nullptr;
  FakeObjectGameServices game;
  RouterFake router;
  EPrototype prototype{0, "Objects", "traffic light", "mod:Prototypes/Objects/tl.txp"};
  EScene scene;
  // Declared last so that the lights are destroyed before the scene and the prototype.
  std::vector<std::unique_ptr<EGenericObject>> lights;
};

TEST_F(TrafficLightTest, CapitalNameBindsGreenWithItsStopAreaAndGroup) {
  // The area of the other index is added first, so taking the first area found would fail the
  // test.
  AddArea("traffic_3_2");
  EVirtualObject* area = AddArea("Traffic_3_1");
  // Made by hand and not by AddLight, because the ring has to be read after the construction and
  // before the binding.
  lights.push_back(std::make_unique<EGenericObject>(ACTOR_OBJECT, &prototype));
  EGenericObject* light = lights.back().get();
  light->SetName("TRAFFIC_3_1_20");
  // The binding's one draw is the ring's next value.
  const int index = Ostra::Game.GetRandIndex();
  const int r = Ostra::Game.GetRand();
  Ostra::Game.SetRandIndex(index);
  light->BindTrafficLight();

  EXPECT_EQ(light->GetTrafficLightState(), 0);
  EXPECT_EQ(Lamps(light), TLT_GREEN);
  EXPECT_EQ(light->GetTrafficLightGroup(), 3);
  EXPECT_EQ(light->GetTrafficLightIndex(), 1);
  EXPECT_EQ(light->GetTrafficLightArea(), area);
  EXPECT_EQ(Terrain(area), "Road");
  EXPECT_EQ(router.updated, (std::vector<EActor*>{area}));
  // The base time plus 0 to 4 seconds: a draw of 13 gives 3 + 20 = 23.
  EXPECT_FLOAT_EQ(light->GetTrafficLightTimer(), static_cast<float>(r % 5) + 20.0f);
  const ETrafficLightGroup* group = scene.FindTrafficLightGroup(3);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->state, 1);
  EXPECT_EQ(group->lights.at(1), light);

  // This has to be the area traffic_3_2: the light bound next starts red and sets its area to
  // TLRed.
  EVirtualObject* second = static_cast<EVirtualObject*>(scene.GetVirtualObject(1));
  EGenericObject* other = AddLight("traffic_3_2_20");
  EXPECT_EQ(other->GetTrafficLightState(), 2);
  EXPECT_EQ(Lamps(other), TLT_RED);
  EXPECT_EQ(Terrain(second), "TLRed");
  EXPECT_EQ(scene.FindTrafficLightGroup(3)->lights.size(), 2u);
}

TEST_F(TrafficLightTest, GroupZeroBlinksYellowForHalfOfEveryOnePointSevenSeconds) {
  EGenericObject* light = AddLight("traffic_0_4_10");
  EXPECT_EQ(light->GetTrafficLightState(), 3);
  EXPECT_EQ(Lamps(light), TLT_YELLOW);
  EXPECT_EQ(light->GetTrafficLightArea(), nullptr);
  EXPECT_TRUE(scene.GetTrafficLightGroups().empty());
  EXPECT_TRUE(console.lines.empty());  // a lone light looks for no area

  // Steps of 0.25 s: the lamp changes on the step that takes 0.85 s below 0.
  game.stepSeconds = 0.25f;
  // The timer runs 0.60, 0.35, 0.10, -0.15, so the fourth step switches the lamp off. Each change
  // starts a full 0.85 s again: if the 0.15 s overshoot were carried over, yellow would return on
  // the seventh step and not on the eighth.
  const int expected[] = {TLT_YELLOW, TLT_YELLOW, TLT_YELLOW, TLT_NONE,  TLT_NONE,
                          TLT_NONE,   TLT_NONE,   TLT_YELLOW, TLT_YELLOW};
  for (int colour : expected) {
    light->UpdateTrafficLight();
    EXPECT_EQ(Lamps(light), colour);
  }
  // The object's own step runs a lone blinking light: the third step from
  // here takes its timer below 0.
  light->Update();
  light->Update();
  EXPECT_EQ(Lamps(light), TLT_YELLOW);
  light->Update();
  EXPECT_EQ(Lamps(light), TLT_NONE);
}

TEST_F(TrafficLightTest, GreenHoldsWhileAVehicleStandsInTheStopArea) {
  EVirtualObject* area = AddArea("traffic_2_1", 0.0f, 0.0f);
  EGenericObject* light = AddLight("traffic_2_1_5");
  Vehicle car(500.0f, 500.0f);
  scene.GetGrid().AddActor(&car);
  // Several expired timers in a row show that green is held for as long as the vehicle stands
  // there, not just put off once.
  for (int step = 0; step < 5; ++step) {
    RunOut(light);
    EXPECT_EQ(light->GetTrafficLightState(), 0);
    EXPECT_EQ(Lamps(light), TLT_GREEN);
    EXPECT_EQ(Terrain(area), "Road");
  }
  // The car is a local object, so it also has to leave the grid before it is destroyed.
  scene.GetGrid().RemoveActor(&car, true);
  RunOut(light);
  EXPECT_EQ(light->GetTrafficLightState(), 1);
  EXPECT_EQ(Lamps(light), TLT_YELLOW);
  // The area changes to TLRed with yellow already, not only with red.
  EXPECT_EQ(Terrain(area), "TLRed");
}

TEST_F(TrafficLightTest, PhaseLengthsComeFromTheRing) {
  AddArea("traffic_6_1");
  AddArea("traffic_6_2");
  for (uint32_t seed : {1u, 2u, 77u, 4096u, 123457u}) {
    SCOPED_TRACE(seed);
    Ostra::Game.SetRandSeed(seed);
    // The lights of the previous round leave the group before new ones with the same indices enter
    // it.
    lights.clear();
    EGenericObject* light = AddLight("traffic_6_1_30");
    EGenericObject* next = AddLight("traffic_6_2_30");
    // The group outlives the lights of the previous round: member 1's turn.
    scene.FindTrafficLightGroup(6)->state = 1;
    // Binding adds 0 to 4 seconds to the base time of 30; the later green and red phases add 0 to
    // 9.
    EXPECT_GE(light->GetTrafficLightTimer(), 30.0f);
    EXPECT_LE(light->GetTrafficLightTimer(), 34.0f);
    RunOut(light);  // yellow
    ASSERT_EQ(light->GetTrafficLightState(), 1);
    // Yellow does not depend on the base time: it lasts 1 to 5 seconds.
    EXPECT_GE(light->GetTrafficLightTimer(), 1.0f);
    EXPECT_LE(light->GetTrafficLightTimer(), 5.0f);
    RunOut(light);  // red, and the next member's green
    ASSERT_EQ(light->GetTrafficLightState(), 2);
    EXPECT_GE(light->GetTrafficLightTimer(), 30.0f);
    EXPECT_LE(light->GetTrafficLightTimer(), 39.0f);
    ASSERT_EQ(next->GetTrafficLightState(), 0);
    EXPECT_GE(next->GetTrafficLightTimer(), 30.0f);
    EXPECT_LE(next->GetTrafficLightTimer(), 39.0f);
    RunOut(light);  // a red light updated on its own turns green
    ASSERT_EQ(light->GetTrafficLightState(), 0);
    EXPECT_GE(light->GetTrafficLightTimer(), 30.0f);
    EXPECT_LE(light->GetTrafficLightTimer(), 39.0f);
  }
}

TEST_F(TrafficLightTest, InAGroupOfThreeTheMemberAfterIndexThreeIsOne) {
  for (const char* name : {"traffic_4_1", "traffic_4_2", "traffic_4_3"}) AddArea(name);
  EGenericObject* first = AddLight("traffic_4_1_10");
  // Not looked at again, but needed to make the group three members large.
  AddLight("traffic_4_2_10");
  EGenericObject* third = AddLight("traffic_4_3_10");
  ETrafficLightGroup* group = scene.FindTrafficLightGroup(4);
  ASSERT_NE(group, nullptr);

  // Sets up member 3's turn directly, without running the two turns before it. The lights and the
  // group's state have to be changed together to agree.
  first->SetTrafficLightRed();
  third->SetTrafficLightGreen();
  group->state = 3;
  RunOut(third);  // green to yellow
  ASSERT_EQ(third->GetTrafficLightState(), 1);
  RunOut(third);  // yellow to red: the turn goes on
  EXPECT_EQ(third->GetTrafficLightState(), 2);
  // After 3 the turn goes back to 1, not on to 4.
  EXPECT_EQ(group->state, 1);
  EXPECT_EQ(first->GetTrafficLightState(), 0);
  EXPECT_EQ(Lamps(first), TLT_GREEN);
}

TEST_F(TrafficLightTest, LightWithoutStopAreaStillChangesAndTakesItsTurn) {
  AddArea("traffic_5_1");
  EGenericObject* first = AddLight("traffic_5_1_8");
  EGenericObject* lone = AddLight("traffic_5_2_8");
  EXPECT_EQ(lone->GetTrafficLightArea(), nullptr);
  // The message names the area that was looked for, which is the light's name without the base
  // time.
  EXPECT_EQ(console.Count("No virtual object with name traffic_5_2 found for traffic light"), 1);
  // Its own cycle needs the area: a run-out timer changes nothing.
  RunOut(lone);
  EXPECT_EQ(lone->GetTrafficLightState(), 2);

  // The group's turn reaches it, and its lamps and timer change.
  RunOut(first);  // yellow
  RunOut(first);  // red, member 2's turn
  EXPECT_EQ(scene.FindTrafficLightGroup(5)->state, 2);
  EXPECT_EQ(lone->GetTrafficLightState(), 0);
  EXPECT_EQ(Lamps(lone), TLT_GREEN);
  EXPECT_GE(lone->GetTrafficLightTimer(), 8.0f);

  // Put out of order, it blinks.
  lone->EnableTrafficLightGroup(true);
  EXPECT_EQ(lone->GetTrafficLightState(), 3);
  // Blinking needs no stop area, unlike the red phase above, so one run-out switches the yellow
  // lamp off.
  RunOut(lone);
  EXPECT_EQ(Lamps(lone), TLT_NONE);
}

TEST_F(TrafficLightTest, BlinkingGroupRestartsWithMemberOneGreen) {
  for (const char* name : {"traffic_7_1", "traffic_7_2", "traffic_7_3"}) AddArea(name);
  // The elements of a braced list are evaluated from left to right, so the lights are bound in the
  // order of their indices.
  EGenericObject* members[] = {AddLight("traffic_7_1_10"), AddLight("traffic_7_2_10"),
                               AddLight("traffic_7_3_10")};
  // Moves the turn away from member 1, so that the return to 1 after the blinking can be seen.
  scene.FindTrafficLightGroup(7)->state = 2;
  // Called on one member, it makes the whole group blink. While blinking, the lights are usable
  // and their areas are Road.
  members[2]->EnableTrafficLightGroup(true);
  for (EGenericObject* light : members) {
    EXPECT_EQ(light->GetTrafficLightState(), 3);
    EXPECT_EQ(Lamps(light), TLT_YELLOW);
    EXPECT_NE(light->GetObjectFlags() & OF_USABLE, 0u);
    EXPECT_EQ(Terrain(static_cast<EVirtualObject*>(light->GetTrafficLightArea())), "Road");
  }
  // Asked through member 2, yet the restart gives green to member 1 and red to the others.
  members[1]->EnableTrafficLightGroup(false);
  EXPECT_EQ(scene.FindTrafficLightGroup(7)->state, 1);
  const int states[] = {0, 2, 2};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(members[i]->GetTrafficLightState(), states[i]);
    EXPECT_EQ(members[i]->GetObjectFlags() & OF_USABLE, 0u);
  }
  EXPECT_EQ(Terrain(static_cast<EVirtualObject*>(members[0]->GetTrafficLightArea())), "Road");
  EXPECT_EQ(Terrain(static_cast<EVirtualObject*>(members[1]->GetTrafficLightArea())), "TLRed");
}

TEST_F(TrafficLightTest, NamesThatAreNoTrafficLightLeaveTheObjectAlone) {
  AddArea("traffic_3_1");
  // The first name equals that of the existing area, but it lacks the third number and so binds
  // nothing.
  for (const char* name : {"traffic_3_1", "traffic_3", "traffic_-1_1_20", "traffic_3_-2_20",
                           "traffic_3_1_-5", "lamp_3_1_20", "traffic_a_b_c"}) {
    SCOPED_TRACE(name);
    EGenericObject* light = AddLight(name);
    EXPECT_EQ(light->GetTrafficLightGroup(), -1);
    // State 0 is also that of a green light, so it is the group of -1 and the dark lamps that tell
    // an unbound light apart.
    EXPECT_EQ(light->GetTrafficLightState(), 0);
    EXPECT_EQ(light->GetTrafficLightArea(), nullptr);
    EXPECT_EQ(Lamps(light), TLT_NONE);
  }
  EXPECT_TRUE(scene.GetTrafficLightGroups().empty());
  EXPECT_TRUE(router.updated.empty());
  // Outside a running game nothing is bound either.
  game.gameRunning = false;
  // This name would bind in a running game, and its area exists, so the game flag alone decides
  // here.
  EXPECT_EQ(AddLight("traffic_3_1_20")->GetTrafficLightGroup(), -1);
}

TEST_F(TrafficLightTest, LightThatGoesLeavesItsGroup) {
  AddArea("traffic_8_1");
  AddArea("traffic_8_2");
  AddLight("traffic_8_1_10");
  AddLight("traffic_8_2_10");
  // Destroys the light of index 2, the last one added.
  lights.pop_back();
  const ETrafficLightGroup* group = scene.FindTrafficLightGroup(8);
  // The group itself stays in the scene with its remaining member.
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->lights.size(), 1u);
  EXPECT_EQ(group->lights.count(2), 0u);
}

}  // namespace
