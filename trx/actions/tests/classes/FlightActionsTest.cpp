// The helicopter flight: the formation of several selected helicopters,
// the landing heading sweep, the retry after a failed route search, the
// speed limit behind a slower aircraft, and the saved flight.
#include "actions/classes/EActionFlyTo.h"
#include "actions/classes/EVehicleActionServices.h"
#include "classes/CrewTest.h"
#include "world/geometry/GeometryHelpers.h"
#include "world/geometry/GroundHeight.h"
#include "world/grid/EGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace actions_test {
namespace {

// Each test places a helicopter, pushes an action, sets what the faked route finder answers and
// then steps the action list, checking state, searches and position after chosen steps. A search
// is only recorded; its result is picked up by polling on a later step, so the tests step once to
// ask and again to receive. In the flight action, state 1 waits for a route, 4 flies along it and
// 6 turns for landing. In the following action, 1 waits for a route, 2 flies it and 3 steers
// directly near the target.
constexpr float kPi = 3.14159265f;

// The route finder's helicopter side: every search recorded, the state the
// test sets answered with the route it sets, and the landing column test
// answered by heading (degrees, rounded).
class FlightRoute : public objects_test::FakeObjectRouteServices {
 public:
  struct Search {
    EActor* actor;
    int flags;
    OstVector_cl target;
  };
  // Only records the request. The answer comes from GetPathState, so a test may set state and
  // route before or after the search.
  void FindHeliPath(EActor* actor, const ERoutePlacement&, const ETarget& target, int flags,
                    float) override {
    searches.push_back({actor, flags, target.GetPoint(0)});
  }
  // The path is filled only on success; in the other states the caller's path stays as it was.
  int GetPathState(EActor*, ERouterPath& path) override {
    if (state == ROUTE_SUCCESS) path = route;
    return state;
  }
  bool HasCollisionForColumn(EActor*, const OstVector_cl&, const OstMatrix3x3_cl& rotation, float,
                             int) override {
    // Rounding matters because the heading comes back from a matrix: 44.9999 degrees must count as
    // 45, where a plain cast would give 44.
    const int degrees = static_cast<int>(std::lround(MatrixToHeading(rotation) * 180.0f / kPi));
    return blockedHeadings(degrees);
  }

  std::vector<Search> searches;
  // Until a test changes this, every poll says the search is still running, which holds an action
  // in its waiting state.
  int state = ROUTE_COMPUTING;
  ERouterPath route;
  std::function<bool(int degrees)> blockedHeadings = [](int) { return false; };
};

// Takes chance out of the flight, so that expected positions and step counts repeat from run to
// run.
int ZeroRand() {
  return 0;
}

class FlightActionsTest : public CrewTest {
 protected:
  void SetUp() override {
    CrewTest::SetUp();
    EActionFlyTo::SetRandFunction(&ZeroRand);
  }
  void TearDown() override {
    // The random function is set on the class, not on one action, so it would otherwise stay in
    // place for later tests.
    EActionFlyTo::SetRandFunction(nullptr);
    CrewTest::TearDown();
  }
  // Also selects the helicopter, because the formation places are worked out from the selection.
  // Tests of a lone flight use AddVehicle instead.
  TestVehicle* AddHeli(const OstVector_cl& at, VehicleType type = VT_POLICE_PHC) {
    TestVehicle* heli = AddVehicle(type, at);
    scene.Select(heli);
    return heli;
  }
  // The final -1 is the requested landing heading in degrees; it comes back as -pi/180 when no
  // free heading is found. A refused push gives nullptr, which the tests check for.
  EActionFlyTo* FlyTo(EGenericObject* heli, const OstVector_cl& to, bool land) {
    return static_cast<EActionFlyTo*>(
        heli->PushActionFlyTo(ACTION_APPEND, to.x, to.y, to.z, land, -1.0f));
  }

  FlightRoute flight;
};

// The start places average to the origin, so the flight direction is exactly +x. The first three
// get the middle, +400 and -400 to the side; the fourth begins a new row 500 further back, at x =
// 1000 - 500 = 500.
TEST_F(FlightActionsTest, SelectedHelicoptersFlyInRowsOfThree) {
  // Centred on the origin, sent along +x: the side is +y.
  TestVehicle* helis[4] = {AddHeli(OstVector_cl(0, 0, 0)), AddHeli(OstVector_cl(0, 10, 0)),
                           AddHeli(OstVector_cl(0, -10, 0)), AddHeli(OstVector_cl(0, 0, 0))};
  // A selected car must not take a place in the formation: the expected points are those of the
  // four helicopters alone.
  scene.Select(AddVehicle(VT_POLICE_STW));
  const OstVector_cl target(1000.0f, 0.0f, 50.0f);
  const OstVector_cl expected[4] = {{1000.0f, 0.0f, 50.0f},
                                    {1000.0f, 400.0f, 50.0f},
                                    {1000.0f, -400.0f, 50.0f},
                                    {500.0f, 0.0f, 50.0f}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EActionFlyTo* action = FlyTo(helis[i], target, false);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(Step(helis[i]), EAction::kRunning);
    EXPECT_EQ(action->GetState(), 1);
    EXPECT_NEAR(action->GetTargetPoint().x, expected[i].x, 0.01f);
    EXPECT_NEAR(action->GetTargetPoint().y, expected[i].y, 0.01f);
    EXPECT_EQ(action->GetTargetPoint().z, 50.0f);
    // Each helicopter asks for its route once, on its first step, and with its own formation place
    // as the target, not the point that was ordered.
    ASSERT_EQ(flight.searches.size(), static_cast<size_t>(i + 1));
    EXPECT_NEAR(flight.searches.back().target.y, expected[i].y, 0.01f);
  }
}

// The sweep goes up from 0 in steps of 45 degrees. With 0 and 45 blocked it settles on 90, with 90
// blocked too on 135, and with nothing blocked it stays at 0.
TEST_F(FlightActionsTest, TheLandingSweepTakesTheFirstFreeHeading) {
  struct Case {
    std::vector<int> blocked;
    float headingDeg;
  };
  const Case kCases[] = {{{0, 45}, 90.0f}, {{0, 45, 90}, 135.0f}, {{}, 0.0f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.headingDeg);
    // The helicopters of the previous case are still in the scene; left selected, they would count
    // towards this case's group.
    scene.ClearSelection();
    AddHeli(OstVector_cl(0, 0, 0));
    TestVehicle* second = AddHeli(OstVector_cl(0, 100, 0));
    // Holds a reference to the current case, so it is only valid within this pass; each pass sets
    // a new one before stepping.
    flight.blockedHeadings = [&c](int degrees) {
      for (int b : c.blocked) {
        if (b == degrees) return true;
      }
      return false;
    };
    EActionFlyTo* action = FlyTo(second, OstVector_cl(1000.0f, 0.0f, 0.0f), true);
    ASSERT_NE(action, nullptr);
    // One step is enough, since the landing heading is chosen when the flight starts and not on
    // arrival.
    Step(second);
    EXPECT_NEAR(action->GetLandingHeading(), c.headingDeg * kPi / 180.0f, 1e-4f);
  }
}

TEST_F(FlightActionsTest, AllLandingHeadingsBlockedKeepTheRequestedOne) {
  AddHeli(OstVector_cl(0, 0, 0));
  TestVehicle* second = AddHeli(OstVector_cl(0, 100, 0));
  flight.blockedHeadings = [](int) { return true; };
  EActionFlyTo* action = FlyTo(second, OstVector_cl(1000.0f, 0.0f, 0.0f), true);
  ASSERT_NE(action, nullptr);
  Step(second);
  // The requested heading of -1 degree is kept, about -0.01745 in radians; the sweep must not
  // leave its last attempt behind.
  EXPECT_NEAR(action->GetLandingHeading(), -kPi / 180.0f, 1e-6f);
}

// The route finder fails throughout. After the first failure the helicopter climbs and searches
// again with flags 128 instead of 0; the second failure finishes the action rather than starting a
// third search.
TEST_F(FlightActionsTest, ASecondFailedRouteSearchEndsTheFlight) {
  TestVehicle* heli = AddVehicle(VT_AMBULANCE_RHC);
  flight.state = ROUTE_FAILED;
  ASSERT_NE(FlyTo(heli, OstVector_cl(3000.0f, 0.0f, 0.0f), false), nullptr);
  int result = EAction::kRunning;
  // The climb between the two searches takes many steps. The limit of 200 turns a flight that
  // never ends into a failed test instead of a hang.
  for (int i = 0; i < 200 && result == EAction::kRunning; ++i) result = Step(heli);
  EXPECT_EQ(result, EAction::kFinished);
  ASSERT_EQ(flight.searches.size(), 2u);
  EXPECT_EQ(flight.searches[0].flags, 0);
  EXPECT_EQ(flight.searches[1].flags, 128);
  // It climbed to 1300 above the top height before searching again.
  EXPECT_FLOAT_EQ(heli->GetObjectPosition().z,
                  scene.GetGrid().GetTopHeight(heli->GetObjectPosition()) + 1300.0f);
  EXPECT_FALSE(heli->IsMovingObstacle());
}

// The push itself is accepted for a car; the refusal comes on the first step, which abandons the
// queue before a route is asked for.
TEST_F(FlightActionsTest, OnlyAircraftFly) {
  TestVehicle* car = AddVehicle(VT_POLICE_STW);
  ASSERT_NE(FlyTo(car, OstVector_cl(3000.0f, 0.0f, 0.0f), false), nullptr);
  EXPECT_EQ(Step(car), EAction::kAbandonQueue);
  EXPECT_TRUE(flight.searches.empty());
}

class FlightAlongRouteTest : public FlightActionsTest {
 protected:
  // A straight route along +x, 1000 above the ground, and the helicopter in
  // the air at its start.
  TestVehicle* Airborne() {
    TestVehicle* heli = AddVehicle(VT_POLICE_PHC, OstVector_cl(0.0f, 0.0f, 1000.0f));
    // Being in the air is entered separately from the height: the position alone does not tell the
    // fake vehicle services that it flies.
    vehicles.airborne.insert(heli);
    flight.route.AddWaypoint(OstVector_cl(0.0f, 0.0f, 1000.0f), 0.0f, 0);
    flight.route.AddWaypoint(OstVector_cl(5000.0f, 0.0f, 1000.0f), 0.0f, 0);
    // The route is ready from the start, so the first step asks for it and the second already
    // finds it.
    flight.state = ROUTE_SUCCESS;
    return heli;
  }
};

// The slower aircraft covers 5 x 20 x 0.02 = 2 units per step, so the limit becomes 0.98 x 2 =
// 1.96. Staying just below its speed lets the gap grow without a halt.
TEST_F(FlightAlongRouteTest, BehindASlowerAircraftTheSpeedDropsTo98PercentWithoutStopping) {
  TestVehicle* heli = Airborne();
  // Another helicopter flying the same way (20 degrees off) at 2 units per
  // step (5 x 20 ticks x 0.02), seen only far ahead.
  TestVehicle* slow = AddVehicle(VT_POLICE_PHC, OstVector_cl(90.0f, 0.0f, 1000.0f));
  // A turn by 20 degrees, with cosine 0.9396926 and sine 0.3420201: close enough to the same
  // direction to be followed, though not parallel.
  slow->SetRotation(
      OstMatrix3x3_cl(0.9396926f, -0.3420201f, 0, 0.3420201f, 0.9396926f, 0, 0, 0, 1));
  slow->SetMovingObstacle(true);
  slow->SetVelocity(OstVector_cl(5.0f, 0.0f, 0.0f));
  // Reports the other aircraft only for points beyond x = 50, so it is met ahead and not at the
  // helicopter's own place at x = 0.
  flight.findCollisions = [slow](const OstVector_cl& p) {
    return p.x > 50.0f ? std::vector<EActor*>{slow} : std::vector<EActor*>{};
  };
  EActionFlyTo* action = FlyTo(heli, OstVector_cl(5000.0f, 0.0f, 1000.0f), false);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(Step(heli), EAction::kRunning);  // route asked
  EXPECT_EQ(Step(heli), EAction::kRunning);  // route found, in the air
  EXPECT_EQ(action->GetState(), 4);
  const float before = heli->GetObjectPosition().x;
  EXPECT_EQ(Step(heli), EAction::kRunning);
  EXPECT_NEAR(action->GetSpeedLimit(), 0.98f * 2.0f, 1e-4f);
  // Slowing down and waiting are separate outcomes: the limit applies while the helicopter still
  // gains distance in the same step.
  EXPECT_FALSE(action->IsWaiting());
  EXPECT_GT(heli->GetObjectPosition().x, before);
}

// The parked car is not marked as a moving obstacle and has no speed to adapt to, so the flight
// goes from state 4 back to 1 and asks for a second route.
TEST_F(FlightAlongRouteTest, AStandingObstacleAheadMakesItSearchAgain) {
  TestVehicle* heli = Airborne();
  TestVehicle* parked = AddVehicle(VT_POLICE_STW, OstVector_cl(90.0f, 0.0f, 1000.0f));
  // Reports the car at every point asked, so the outcome does not depend on how far ahead the
  // flight looks.
  flight.findCollisions = [parked](const OstVector_cl&) { return std::vector<EActor*>{parked}; };
  EActionFlyTo* action = FlyTo(heli, OstVector_cl(5000.0f, 0.0f, 1000.0f), false);
  ASSERT_NE(action, nullptr);
  Step(heli);
  Step(heli);
  // Makes sure the flight is under way first; otherwise state 1 below could simply be the first
  // search still waiting.
  ASSERT_EQ(action->GetState(), 4);
  Step(heli);
  EXPECT_EQ(action->GetState(), 1);
  EXPECT_EQ(flight.searches.size(), 2u);
}

TEST_F(FlightAlongRouteTest, AFlightArrivesAndASavedFlightReadsBackTheSame) {
  TestVehicle* heli = Airborne();
  EActionFlyTo* action = FlyTo(heli, OstVector_cl(5000.0f, 0.0f, 1000.0f), false);
  ASSERT_NE(action, nullptr);
  // Five steps bring the flight past the route search, so the saved record holds a flight in
  // progress and not a fresh one.
  for (int i = 0; i < 5; ++i) Step(heli);
  EActionList loaded;
  SaveAndLoad(ListOf(heli), loaded);
  // The cast gives null if the loaded action is of another class, so the next check also covers
  // the saved type.
  auto* back = dynamic_cast<EActionFlyTo*>(loaded.GetFirstAction());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetState(), action->GetState());
  ASSERT_NE(back->GetRouteTarget(), nullptr);
  EXPECT_EQ(back->GetRouteTarget()->GetPoint(0).x, 5000.0f);

  int result = EAction::kRunning;
  // The original flies on after being saved, which shows that saving did not disturb it. About
  // 5000 units in at most 2000 steps needs an average of roughly 2.5 per step.
  for (int i = 0; i < 2000 && result == EAction::kRunning; ++i) result = Step(heli);
  EXPECT_EQ(result, EAction::kFinished);
  EXPECT_NEAR(heli->GetObjectPosition().x, 5000.0f, 0.01f);
  EXPECT_FALSE(heli->IsMovingObstacle());
}

// The route runs along heading 0, which is blocked, while the order asks for 90 degrees. The
// helicopter therefore has to turn over the landing place, and it must end at pi/2, on the ground,
// with its moving mark cleared.
TEST_F(FlightAlongRouteTest, ALandingTurnsToAFreeHeadingDescendsAndStops) {
  TestVehicle* heli = AddVehicle(VT_POLICE_PHC, OstVector_cl(0.0f, 0.0f, 100.0f));
  vehicles.airborne.insert(heli);
  flight.route.AddWaypoint(OstVector_cl(0.0f, 0.0f, 100.0f), 0.0f, 0);
  flight.route.AddWaypoint(OstVector_cl(60.0f, 0.0f, 100.0f), 0.0f, 0);
  flight.state = ROUTE_SUCCESS;
  // Facing along the route (0 degrees) the landing place is taken.
  flight.blockedHeadings = [](int degrees) { return degrees == 0; };
  auto* action = static_cast<EActionFlyTo*>(
      heli->PushActionFlyTo(ACTION_APPEND, 60.0f, 0.0f, 0.0f, true, 90.0f));
  ASSERT_NE(action, nullptr);
  int result = EAction::kRunning;
  // The turn is over before the flight ends, so it has to be remembered along the way; the final
  // state would not show it.
  bool turned = false;
  for (int i = 0; i < 400 && result == EAction::kRunning; ++i) {
    result = Step(heli);
    turned = turned || action->GetState() == 6;
  }
  EXPECT_EQ(result, EAction::kFinished);
  EXPECT_TRUE(turned);
  EXPECT_NEAR(MatrixToHeading(heli->GetObjectRotation()), kPi / 2.0f, 1e-4f);
  EXPECT_NEAR(heli->GetObjectPosition().x, 60.0f, 0.01f);
  // Down on the ground.
  EXPECT_EQ(heli->GetObjectPosition().z, GetGroundHeight(60.0f, 0.0f));
  EXPECT_FALSE(heli->IsMovingObstacle());
  ASSERT_FALSE(vehicles.rotorSounds.empty());
  EXPECT_EQ(vehicles.rotorSounds.back(), "mod:Audio/FX/Vehicles/Rotor03.wav");
  // Guards the index below, which reads the last but one entry: "stop" has to come directly before
  // "stand".
  ASSERT_GE(heli->played.size(), 2u);
  EXPECT_EQ(heli->played[heli->played.size() - 2].name, "stop");
  EXPECT_EQ(heli->played.back().name, "stand");
}

TEST_F(FlightAlongRouteTest, ASavedQueueCutShortIsRefusedWhole) {
  // Every class of this area in one queue, each with its record.
  TestVehicle* heli = Airborne();
  TestVehicle* car = AddVehicle(VT_POLICE_STW, OstVector_cl(40.0f, 0.0f, 0.0f));
  ASSERT_NE(FlyTo(heli, OstVector_cl(5000.0f, 0.0f, 1000.0f), false), nullptr);
  // One step takes the flight past its start, so its record is saved with a search under way; the
  // actions behind it are saved as not yet begun.
  Step(heli);
  ASSERT_NE(heli->PushActionHeliFollow(ACTION_APPEND, car), nullptr);
  ASSERT_NE(heli->PushActionInstall(ACTION_APPEND, car), nullptr);
  RecordingPerson* person = AddPerson();
  ASSERT_NE(person->PushActionLeaveCar(ACTION_APPEND, car), nullptr);
  ASSERT_NE(person->PushActionGetDog(ACTION_APPEND, car), nullptr);
  ASSERT_NE(person->PushActionGetEquipment(ACTION_APPEND, car, EQUIP_FIREAXE), nullptr);
  ASSERT_NE(person->PushActionExamineVehicle(ACTION_APPEND, car), nullptr);
  ASSERT_NE(person->PushActionRedirect(ACTION_APPEND), nullptr);
  // Two queues are needed because the helicopter and the person hold different kinds of action.
  for (EGenericObject* owner :
       {static_cast<EGenericObject*>(heli), static_cast<EGenericObject*>(person)}) {
    Save(ListOf(owner), "whole.bin");
    const std::string whole = Bytes("whole.bin");
    ASSERT_GT(whole.size(), 8u);
    // Bytes are cut from the end: a file of 100 is tried with 99, 96, 93 and so on down to 3.
    // Since 3 and 4 share no factor, the cuts fall at every offset within a four-byte value.
    for (size_t cut = 1; cut < whole.size(); cut += 3) {
      SCOPED_TRACE(cut);
      {
        // The same file is reused, so it is truncated each time. The block around the stream
        // closes it, and so writes it out, before it is opened for reading.
        std::ofstream out(root_ + "/cut.bin", std::ios::binary | std::ios::trunc);
        out.write(whole.data(), static_cast<std::streamsize>(whole.size() - cut));
      }
      EActionList loaded;
      ESerializer in;
      // A file cut so short that it cannot even be opened counts as refused too.
      if (!in.OpenRead(Url("cut.bin").c_str(), nullptr, nullptr)) continue;
      EXPECT_FALSE(loaded.SerializeFrom(in));
      // A failed load must leave nothing behind, not even the actions that were read completely
      // before the cut.
      EXPECT_TRUE(loaded.IsEmpty());
    }
  }
}

// --- Following an object ---

// The free play's side of the following: who came near whom.
class FollowFreeplay : public EVehicleActionServices {
 public:
  // Registers itself while it lives. As a member of the fixture it is in place before SetUp and
  // until after TearDown.
  FollowFreeplay() { EVehicleActionServices::Set(this); }
  ~FollowFreeplay() override { EVehicleActionServices::Set(nullptr); }
  void OnHeliFollow(EGenericObject* heli, EGenericObject* target) override {
    // Each call adds an entry, so a repeated report shows up as a larger count.
    told.emplace_back(heli, target);
  }
  std::vector<std::pair<EGenericObject*, EGenericObject*>> told;
};

class HeliFollowTest : public FlightActionsTest {
 protected:
  TestVehicle* Airborne(const OstVector_cl& at) {
    TestVehicle* heli = AddVehicle(VT_POLICE_PHC, at);
    vehicles.airborne.insert(heli);
    return heli;
  }
  // Starts a new list, where FlyTo appends, so following replaces whatever the helicopter was
  // doing.
  EActionHeliFollow* Follow(EGenericObject* heli, EGenericObject* target) {
    return static_cast<EActionHeliFollow*>(heli->PushActionHeliFollow(ACTION_NEWLIST, target));
  }
  FollowFreeplay freeplay;
};

// Both refusals happen on the push, which returns nullptr and so needs no step. The owner must be
// a vehicle, but the target may be a person.
TEST_F(HeliFollowTest, OnlyVehiclesFollowAndOnlySomething) {
  RecordingPerson* person = AddPerson();
  TestVehicle* heli = Airborne(OstVector_cl(0, 0, 500));
  EXPECT_EQ(person->PushActionHeliFollow(ACTION_NEWLIST, heli), nullptr);
  EXPECT_EQ(heli->PushActionHeliFollow(ACTION_NEWLIST, nullptr), nullptr);
  EXPECT_NE(Follow(heli, person), nullptr);
}

// The target is changed after the push, so it is the next step that has to notice. A hurt or
// wrecked target finishes the action, letting later ones run, while a hidden or removed one
// abandons the whole queue.
TEST_F(HeliFollowTest, ATargetThatIsHurtOrWreckedEndsItAndOneThatHidesAbandons) {
  struct Case {
    const char* name;
    int result;
  };
  const Case kCases[] = {{"hurt person", EAction::kFinished},
                         {"wrecked car", EAction::kFinished},
                         {"hidden car", EAction::kAbandonQueue},
                         {"car gone", EAction::kAbandonQueue}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TestVehicle* heli = Airborne(OstVector_cl(0, 0, 500));
    RecordingPerson* person = AddPerson(OstVector_cl(300, 0, 0));
    TestVehicle* car = AddVehicle(VT_GANGSTER_GETAWAY, OstVector_cl(300, 0, 0));
    const std::string name = c.name;
    // The cast gives both branches of the choice a common type, as person and car are of different
    // classes.
    EGenericObject* target = name == "hurt person" ? static_cast<EGenericObject*>(person) : car;
    ASSERT_NE(Follow(heli, target), nullptr);
    if (name == "hurt person") person->Hurt(INJUREREASON_ENERGY, 1000.0f);
    if (name == "wrecked car") vehicles.Find(car)->wrecked = true;
    if (name == "hidden car") car->Hide();
    if (name == "car gone") scene.RemoveActor(car);
    EXPECT_EQ(Step(heli), c.result);
  }
}

// The hover point lies 1000 short of the car: 900 - 1000 = -100. The helicopter starts at 0, so it
// ends up behind its start while still facing +x. No route is searched at this distance.
TEST_F(HeliFollowTest, NearTheTargetItSteersToTheHoverPointAndTheFreePlayHears) {
  game.freeplay = true;
  TestVehicle* heli = Airborne(OstVector_cl(0, 0, 500));
  TestVehicle* car = AddVehicle(VT_GANGSTER_GETAWAY, OstVector_cl(900, 0, 0));
  EActionHeliFollow* action = Follow(heli, car);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(Step(heli), EAction::kRunning);
  EXPECT_EQ(action->GetState(), 3);
  // A single step has to report exactly once that the helicopter is near.
  ASSERT_EQ(freeplay.told.size(), 1u);
  EXPECT_EQ(freeplay.told[0].second, car);
  EXPECT_TRUE(flight.searches.empty());
  for (int i = 0; i < 400; ++i) Step(heli);
  // It hovers 1000 short of the target, at its own height, facing it.
  EXPECT_NEAR(heli->GetObjectPosition().x, -100.0f, 0.01f);
  EXPECT_NEAR(heli->GetObjectPosition().y, 0.0f, 0.01f);
  EXPECT_EQ(heli->GetObjectPosition().z, 500.0f);
  EXPECT_NEAR(MatrixToHeading(heli->GetObjectRotation()), 0.0f, 0.01f);
}

// At 5000 away the helicopter asks for a route instead of steering directly. It waits in state 1
// until the route is there, then changes to state 2 and moves within the same step.
TEST_F(HeliFollowTest, FarFromTheTargetItAsksForARouteShortOfIt) {
  TestVehicle* heli = Airborne(OstVector_cl(0, 0, 500));
  TestVehicle* car = AddVehicle(VT_GANGSTER_GETAWAY, OstVector_cl(5000, 0, 0));
  EActionHeliFollow* action = Follow(heli, car);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(Step(heli), EAction::kRunning);
  EXPECT_EQ(action->GetState(), 1);
  ASSERT_EQ(flight.searches.size(), 1u);
  EXPECT_EQ(flight.searches[0].flags, 0);
  // The route is supplied only now, after the first step, so that the waiting state could be seen
  // before it.
  flight.route.AddWaypoint(OstVector_cl(0.0f, 0.0f, 500.0f), 0.0f, 0);
  flight.route.AddWaypoint(OstVector_cl(4700.0f, 0.0f, 500.0f), 0.0f, 0);
  flight.state = ROUTE_SUCCESS;
  EXPECT_EQ(Step(heli), EAction::kRunning);
  EXPECT_EQ(action->GetState(), 2);
  EXPECT_GT(heli->GetObjectPosition().x, 0.0f);
  EXPECT_TRUE(heli->IsMovingObstacle());

  EActionList loaded;
  SaveAndLoad(ListOf(heli), loaded);
  auto* back = dynamic_cast<EActionHeliFollow*>(loaded.GetFirstAction());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetState(), 2);
  ActionCallback callback{};
  back->GetCallbackData(callback);
  // The target's id in the callback data shows that the loaded action still refers to the same
  // car.
  EXPECT_EQ(callback.Parameters[0].iValue, car->GetID());
}

// The type is changed after the helicopter was created, so the push still succeeds and the first
// step finishes the action. The car is as far away as in the route test, where a helicopter with a
// role keeps running.
TEST_F(HeliFollowTest, AHelicopterWithoutARoleStopsFollowing) {
  TestVehicle* heli = Airborne(OstVector_cl(0, 0, 500));
  vehicles.Find(heli)->type = VT_NOSQUAD;
  TestVehicle* car = AddVehicle(VT_GANGSTER_GETAWAY, OstVector_cl(5000, 0, 0));
  ASSERT_NE(Follow(heli, car), nullptr);
  EXPECT_EQ(Step(heli), EAction::kFinished);
  EXPECT_FALSE(heli->IsMovingObstacle());
}

}  // namespace
}  // namespace actions_test
