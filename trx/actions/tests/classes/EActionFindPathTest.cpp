// Route following: the group formation, when a street route is asked for,
// the squad vehicle's first-request flag, giving up after the third failed
// request, the target-point special cases, driving a found path, the pushes
// and the saved state with its damaged records.
#include "actions/base/ActionPush.h"
#include "actions/base/ActionRegistry.h"
#include "actions/base/ActionVars.h"
#include "actions/classes/EActionFindPath.h"
#include "base/ActionsTest.h"
#include "baselib_test/ConsoleVarScope.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/ERouteRequests.h"
#include "objects_test/FakeObjectGameServices.h"
#include "objects_test/FakeObjectSoundServices.h"
#include "objects_test/FakeObjectVehicleServices.h"
#include "objects_test/FakeRouteFinder.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace actions_test {
namespace {

using objects_test::FakeObjectGameServices;
using objects_test::FakeObjectSoundServices;
using objects_test::FakeObjectVehicleServices;
using objects_test::FakeRouteFinder;

using VarScope = baselib_test::ConsoleVarScope;

// An object whose held equipment a test sets.
class EquippedObject : public EGenericObject {
 public:
  using EGenericObject::EGenericObject;
  // Overrides the virtual query, so a route that asks its owner for equipment gets whatever number
  // the test last stored in the field. It stays 0 unless a test changes it.
  uint32_t GetHeldEquipment() const override { return equipment; }
  // Writes the bounding radius directly. The street tests need a known value, because half of it
  // is the tolerance for meeting the first street point.
  void SetRadius2D(float radius) { m_boundingRadius2D = radius; }
  uint32_t equipment = 0;
};

// With a unit vector as b this gives the signed length of a along b, which is how the formation
// test splits an offset into depth and sideways shift. Height is ignored.
float Dot2D(const OstVector_cl& a, const OstVector_cl& b) {
  return a.x * b.x + a.y * b.y;
}

// The fakes are members, so a test starts with an empty request list and no queued answers. They
// are also destroyed after the locals of the test body, which lets owners and actions go away
// while the services still exist.
class FindPathTest : public ActionFileTest {
 protected:
  void SetUp() override {
    ActionFileTest::SetUp();
    game_.Install();
    // Distances driven per step depend on this value, and several tests count steps or check
    // positions after a fixed number of them. Changing it shifts their expected numbers.
    game_.stepSeconds = 0.05f;
  }

  // An object of the type at the position, facing +x, with the speed.
  std::unique_ptr<EGenericObject> Make(ActorType type, const OstVector_cl& at, float speed = 4.0f) {
    // Built as the derived type but handed out as the base, so equipment and radius can no longer
    // be set through the result. Tests that need them build the object themselves.
    auto object = std::make_unique<EquippedObject>(type);
    object->SetPositionAndRotation(at, OstMatrix3x3_cl());
    object->SetSpeed(speed);
    return object;
  }
  // A route of its own (outside a queue) to the point.
  std::unique_ptr<EActionFindPath> Route(EGenericObject& owner, const OstVector_cl& to) {
    auto action = std::make_unique<EActionFindPath>();
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so cannot
    // be used in a function that returns the action. After a failed Init the caller still receives
    // the object.
    EXPECT_TRUE(action->Init(&owner, to.x, to.y, to.z));
    return action;
  }
  // The results of n steps.
  static std::vector<int> Steps(EActionFindPath& action, int n) {
    // Steps on even after a result other than running, so n must not exceed the number of steps
    // the test means to take.
    std::vector<int> results;
    for (int i = 0; i < n; ++i) results.push_back(action.Update());
    return results;
  }

  FakeObjectGameServices game_;
  FakeRouteFinder route_;
  FakeObjectVehicleServices vehicles_;
  FakeObjectSoundServices sounds_;
};

// --- The formation ---

TEST_F(FindPathTest, ThreePersonsStandInFrontAndTwoVehiclesBehind) {
  // The expected offsets below are worked out from these four spacings, so the test sets them
  // itself instead of relying on the console defaults.
  VarScope pof(tx_rf_pof, 80.0f), pos(tx_rf_pos, 90.0f);
  VarScope vof(tx_rf_vof, 350.0f), vos(tx_rf_vos, 250.0f);
  std::vector<std::unique_ptr<EGenericObject>> units;
  // Mixed in selection order: the index within each kind counts.
  units.push_back(Make(ACTOR_PERSON, OstVector_cl(0.0f, -100.0f, 0.0f)));
  // The vehicles' x of -400 pulls the centre of the five units to -800 / 5 = -160, while the y
  // values cancel out to 0.
  units.push_back(Make(ACTOR_VEHICLE, OstVector_cl(-400.0f, -200.0f, 0.0f)));
  units.push_back(Make(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, 0.0f)));
  units.push_back(Make(ACTOR_VEHICLE, OstVector_cl(-400.0f, 200.0f, 0.0f)));
  units.push_back(Make(ACTOR_PERSON, OstVector_cl(0.0f, 100.0f, 0.0f)));
  // Plain pointers in selection order; the units vector keeps ownership and has to outlive this
  // list.
  std::vector<EGenericObject*> selection;
  for (auto& unit : units) selection.push_back(unit.get());

  // The centre lies on the x axis at -160: the group faces +y towards the
  // destination above it, its right-hand side then is -x.
  const OstVector_cl destination(-160.0f, 3000.0f, 0.0f);
  // Unit vectors, so the dot products further down give distances directly.
  const OstVector_cl forward(0.0f, 1.0f, 0.0f);
  const OstVector_cl side(-1.0f, 0.0f, 0.0f);
  struct Case {
    int unit;
    float ahead;
    float lateral;
  };
  // Depth 0.8 x 350 = 280: the person row stands 140 ahead of the
  // destination, the vehicle row 140 behind it.
  const Case kCases[] = {
      {0, 140.0f, -90.0f},   {2, 140.0f, 0.0f},    {4, 140.0f, 90.0f},
      {1, -140.0f, -125.0f}, {3, -140.0f, 125.0f},
  };
  // For unit 0 the place is (-70, 3140): the offset (90, 140) gives 140 along forward and -90
  // along side, since side points to -x.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.unit);
    const OstVector_cl place = EActionFindPath::ComputeFormationPlace(
        selection, units[static_cast<size_t>(c.unit)].get(), destination);
    const OstVector_cl offset = place - destination;
    EXPECT_NEAR(Dot2D(offset, forward), c.ahead, 1e-3f);
    EXPECT_NEAR(Dot2D(offset, side), c.lateral, 1e-3f);
  }
}

// A row holds three persons, so the fourth is the smallest group that shows both the second row
// and how a short row is centred.
TEST_F(FindPathTest, AFourthPersonStartsASecondRowBehindTheFirst) {
  VarScope pof(tx_rf_pof, 80.0f), pos(tx_rf_pos, 90.0f);
  std::vector<std::unique_ptr<EGenericObject>> units;
  for (int i = 0; i < 4; ++i) {
    units.push_back(Make(ACTOR_PERSON, OstVector_cl(0.0f, static_cast<float>(i) * 10.0f, 0.0f)));
  }
  std::vector<EGenericObject*> selection;
  for (auto& unit : units) selection.push_back(unit.get());
  // The centre of the four is (0, 15), level with the destination, so the group faces +x. The x
  // difference alone is then the depth and the y difference alone the sideways shift.
  const OstVector_cl destination(1000.0f, 15.0f, 0.0f);
  // Two rows: depth 80, the first 40 ahead, the lone fourth 40 behind in
  // the middle.
  const OstVector_cl first =
      EActionFindPath::ComputeFormationPlace(selection, units[0].get(), destination);
  const OstVector_cl fourth =
      EActionFindPath::ComputeFormationPlace(selection, units[3].get(), destination);
  EXPECT_NEAR(first.x - destination.x, 40.0f, 1e-3f);
  EXPECT_NEAR(fourth.x - destination.x, -40.0f, 1e-3f);
  // Alone in its row it gets no sideways shift, although it is the last of the four in selection
  // order.
  EXPECT_NEAR(fourth.y, destination.y, 1e-3f);
}

// The owner has no index in the list, so there is no row or column to give it. The coordinates are
// compared exactly because the destination must come back unaltered.
TEST_F(FindPathTest, AnOwnerOutsideTheSelectionKeepsTheDestination) {
  auto a = Make(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, 0.0f));
  auto b = Make(ACTOR_PERSON, OstVector_cl(0.0f, 50.0f, 0.0f));
  auto stranger = Make(ACTOR_PERSON, OstVector_cl(0.0f, 90.0f, 0.0f));
  const OstVector_cl destination(500.0f, 0.0f, 0.0f);
  const OstVector_cl place =
      EActionFindPath::ComputeFormationPlace({a.get(), b.get()}, stranger.get(), destination);
  EXPECT_EQ(place.x, destination.x);
  EXPECT_EQ(place.y, destination.y);
}

// --- Requests ---

TEST_F(FindPathTest, AStreetRouteIsAskedOnlyFromTheMinimumStreetDistance) {
  VarScope streets(tx_rf_usestreets, 1.0f);
  // Fixed here because the cases probe both sides of this limit: 2499 stays local and 2500 already
  // takes the street, so the limit itself is included.
  VarScope minimum(tx_rf_minstreetdist, 2500.0f);
  struct Case {
    ActorType type;
    float distance;
    bool useStreets;
    bool street;
  };
  // The fourth and fifth cases are well beyond the distance and still get a local route, one
  // because streets are switched off, the other because the owner is a person.
  const Case kCases[] = {
      {ACTOR_VEHICLE, 2499.0f, true, false}, {ACTOR_VEHICLE, 2500.0f, true, true},
      {ACTOR_VEHICLE, 6000.0f, true, true},  {ACTOR_VEHICLE, 6000.0f, false, false},
      {ACTOR_PERSON, 6000.0f, true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.distance << " " << c.useStreets);
    // Replaces the value set at the top of the test for this case; the scope object above stays
    // responsible for the variable.
    tx_rf_usestreets.SetRawBool(c.useStreets);
    // The fake lives through the whole loop, so without this the requests of earlier cases would
    // be counted too.
    route_.requests.clear();
    auto owner = Make(c.type, OstVector_cl(0.0f, 0.0f, 0.0f));
    auto action = Route(*owner, OstVector_cl(c.distance, 0.0f, 0.0f));
    EXPECT_EQ(action->Update(), EAction::kRunning);
    ASSERT_EQ(route_.requests.size(), 1u);
    EXPECT_EQ(route_.requests[0].street, c.street);
    EXPECT_EQ(action->IsStreetMode(), c.street);
    // State 1 is the wait for an answer to the first request, and it is the same for local and
    // street routes. The street flag alone tells them apart.
    EXPECT_EQ(action->GetState(), 1);
  }
}

// The flag is the bit 0x10 on top of the usual 0x02, giving 0x12. It is used up by the first
// request, so the retries go out with 0x02 again.
TEST_F(FindPathTest, OnlyASquadVehiclesFirstRequestCarriesTheFirstSquadFlag) {
  struct Case {
    VehicleType type;
    std::vector<int> flags;
  };
  // The last three types show that being a vehicle is not enough: they start with 0x02 straight
  // away.
  const Case kCases[] = {
      {VT_FIREFIGHTERS_TLF, {0x12, 0x02, 0x02}},
      {VT_AMBULANCE_RTW, {0x12, 0x02, 0x02}},
      {VT_TAXI, {0x02, 0x02, 0x02}},
      {VT_NOSQUAD, {0x02, 0x02, 0x02}},
      {VT_GANGSTER_GETAWAY, {0x02, 0x02, 0x02}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.type);
    route_.requests.clear();
    auto owner = Make(ACTOR_VEHICLE, OstVector_cl(0.0f, 0.0f, 0.0f));
    vehicles_.AddVehicle(owner.get(), c.type);
    auto action = Route(*owner, OstVector_cl(1000.0f, 0.0f, 0.0f));
    // No answers are queued, so the requests fail. Step 1 asks, and steps 2 and 3 each take a
    // failure and ask again, which gives three requests in three steps.
    Steps(*action, 3);
    std::vector<int> flags;
    for (const auto& request : route_.requests) flags.push_back(request.flags);
    EXPECT_EQ(flags, c.flags);
  }
}

// The siren belongs to the request and not to driving: one step is enough to start it, before any
// path has come back.
TEST_F(FindPathTest, AVehicleWithBlueLightsStartsItsSirenWhenItAsksForARoute) {
  auto owner = Make(ACTOR_VEHICLE, OstVector_cl(30.0f, 40.0f, 0.0f));
  auto& vehicle = vehicles_.AddVehicle(owner.get(), VT_POLICE_STW);
  vehicle.blueLights = true;
  auto action = Route(*owner, OstVector_cl(1000.0f, 0.0f, 0.0f));
  action->Update();
  ASSERT_EQ(sounds_.samples.size(), 1u);
  // The samples are keyed by their sound handle, so the first entry's key can be compared with the
  // handle kept by the vehicle.
  const auto& sample = sounds_.samples.begin()->second;
  EXPECT_EQ(sample.path, "mod:Audio/FX/Sqsiren02.wav");
  EXPECT_EQ(sample.position.x, 30.0f);
  EXPECT_EQ(sample.position.y, 40.0f);
  // The vehicle has to remember the handle; that is how the later requests can tell that a siren
  // is already playing.
  EXPECT_EQ(vehicle.sirenSound, sounds_.samples.begin()->first);
  // No second siren while the first still plays.
  Steps(*action, 3);
  EXPECT_EQ(sounds_.samples.size(), 1u);
}

TEST_F(FindPathTest, TheThirdFailedRequestEndsTheActionWithOne) {
  // Two computing steps before an answer separate waiting from failing, so the expected list shows
  // that waiting does not use up an attempt.
  route_.stepsToAnswer = 2;
  auto owner = Make(ACTOR_VEHICLE, OstVector_cl(0.0f, 0.0f, 0.0f));
  vehicles_.AddVehicle(owner.get(), VT_POLICE_STW);
  auto action = Route(*owner, OstVector_cl(1000.0f, 0.0f, 0.0f));
  // Request; two steps computing and a failure with the next request, three
  // times; the last failure ends the action.
  const std::vector<int> kExpected = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  // Requests go out in steps 1, 4 and 7. The failure in step 10 is the third, so no fourth request
  // follows and the step returns 1.
  EXPECT_EQ(Steps(*action, 10), kExpected);
  EXPECT_EQ(route_.requests.size(), 3u);
  // State 5 is where the action rests after giving up, different from the state 4 it has while
  // driving.
  EXPECT_EQ(action->GetState(), 5);
  EXPECT_FALSE(route_.HasPending(owner.get()));
}

TEST_F(FindPathTest, ASuccessAfterAFailureCountsTheRequestsAgain) {
  auto owner = Make(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, 0.0f));
  // A default answer stands for a failed search; only found is given a success state and a path.
  FakeRouteFinder::Answer failed, found;
  found.state = ROUTE_SUCCESS;
  found.path = FakeRouteFinder::PathThrough(
      {OstVector_cl(0.0f, 0.0f, 0.0f), OstVector_cl(10.0f, 0.0f, 0.0f)});
  route_.answers = {failed, failed, found};
  auto action = Route(*owner, OstVector_cl(10.0f, 0.0f, 0.0f));
  // Step 1 asks, steps 2 and 3 each take a failure and ask again, step 4 takes the success. Two
  // failures stay just below the limit of three, so the count is not yet fatal when it is reset.
  Steps(*action, 4);
  EXPECT_EQ(route_.requests.size(), 3u);
  EXPECT_EQ(action->GetAttempts(), 0);
  EXPECT_EQ(action->GetState(), 4);
}

TEST_F(FindPathTest, AFoundPathIsDrivenToItsEnd) {
  auto owner = Make(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, 0.0f), 4.0f);
  FakeRouteFinder::Answer found;
  found.state = ROUTE_SUCCESS;
  found.path =
      FakeRouteFinder::PathThrough({OstVector_cl(0.0f, 0.0f, 0.0f), OstVector_cl(30.0f, 0.0f, 0.0f),
                                    OstVector_cl(30.0f, 40.0f, 0.0f)});
  route_.answers = {found};
  // One step of computing, so the test also passes through a step in which nothing is driven.
  route_.stepsToAnswer = 1;
  auto action = Route(*owner, OstVector_cl(30.0f, 40.0f, 0.0f));
  int result = EAction::kRunning;
  int steps = 0;
  // The bound of 100 keeps a route that never finishes from hanging the test; the result check
  // after the loop then fails instead.
  while (result == EAction::kRunning && steps < 100) {
    result = action->Update();
    ++steps;
  }
  EXPECT_EQ(result, EAction::kFinished);
  EXPECT_NEAR(owner->GetObjectPosition().x, 30.0f, 1e-3f);
  EXPECT_NEAR(owner->GetObjectPosition().y, 40.0f, 1e-3f);
  // The queue ends the action; with nothing following, the owner stops.
  action->Finish(false);
  EXPECT_FALSE(owner->IsMovingObstacle());
  // 70 units at 10 units a step (speed 4 at 20 steps a second, 0.05 s).
  EXPECT_GT(steps, 7);
}

TEST_F(FindPathTest, APartialRouteIsDrivenThenPlannedAgain) {
  auto owner = Make(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, 0.0f), 4.0f);
  FakeRouteFinder::Answer partial;
  partial.state = ROUTE_SUCCESS_LIMITED;
  partial.path = FakeRouteFinder::PathThrough(
      {OstVector_cl(0.0f, 0.0f, 0.0f), OstVector_cl(15.0f, 0.0f, 0.0f)});
  // A limited success leads only part of the way: the path ends at x 15 while the target is at
  // 500.
  route_.answers = {partial};
  auto action = Route(*owner, OstVector_cl(500.0f, 0.0f, 0.0f));
  // Request, found and the first 10 units, the last 5 reaching the end of
  // the stretch: plan again.
  EXPECT_EQ(Steps(*action, 3), (std::vector<int>{0, 0, 0}));
  // Back in state 0, the action plans anew in its next step. The end of a partial path must not be
  // reported as the end of the route, hence the three running results.
  EXPECT_EQ(action->GetState(), 0);
  EXPECT_NEAR(owner->GetObjectPosition().x, 15.0f, 1e-3f);
  action->Update();
  EXPECT_EQ(route_.requests.size(), 2u);
  // The new search has to start where the owner now stands; starting from the old origin would
  // send it back over the stretch already driven.
  EXPECT_NEAR(route_.requests[1].start.position.x, 15.0f, 1e-3f);
}

TEST_F(FindPathTest, AbortingCancelsThePendingSearch) {
  // Long enough that the search is still unanswered when the action is aborted after its first
  // step.
  route_.stepsToAnswer = 5;
  auto owner = Make(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, 0.0f));
  auto action = Route(*owner, OstVector_cl(500.0f, 0.0f, 0.0f));
  action->Update();
  ASSERT_TRUE(route_.HasPending(owner.get()));
  // Aborting has to withdraw the search as well, or it would stay pending for an owner whose
  // action has ended.
  action->Finish(true);
  EXPECT_FALSE(route_.HasPending(owner.get()));
  EXPECT_FALSE(owner->IsMovingObstacle());
}

// Both are sent to the same point from the same place, so the difference in radius comes from the
// owner's type alone.
TEST_F(FindPathTest, ThePointTargetOfAVehicleHasRadius2500) {
  auto person = Make(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, 0.0f));
  auto vehicle = Make(ACTOR_VEHICLE, OstVector_cl(0.0f, 0.0f, 0.0f));
  auto a = Route(*person, OstVector_cl(500.0f, 0.0f, 0.0f));
  auto b = Route(*vehicle, OstVector_cl(500.0f, 0.0f, 0.0f));
  a->Update();
  b->Update();
  ASSERT_EQ(route_.requests.size(), 2u);
  EXPECT_EQ(route_.requests[0].target->GetRadius(), 25.0f);
  EXPECT_EQ(route_.requests[1].target->GetRadius(), 2500.0f);
}

// A person of the role (the persons' role numbers; 4 is drowning).
class RolePerson : public EGenericObject {
 public:
  // The role is fixed at construction because the route reads it through the virtual getter when
  // it asks.
  explicit RolePerson(int role) : EGenericObject(ACTOR_PERSON), m_role(role) {}
  int GetPersonRole() const override { return m_role; }

 private:
  int m_role;
};

TEST_F(FindPathTest, ADrowningPersonAsksAsADiver) {
  for (int role : {0, 4}) {
    SCOPED_TRACE(role);
    route_.requests.clear();
    // Declared before the action, so it is destroyed after it; the action was given this object's
    // address as its owner.
    RolePerson person(role);
    auto action = Route(person, OstVector_cl(300.0f, 0.0f, 0.0f));
    action->Update();
    ASSERT_EQ(route_.requests.size(), 1u);
    // Drowning adds the bit 0x08 to the usual 0x02, which makes 0x0a. Role 0 is the counterpart
    // that must not get it.
    EXPECT_EQ(route_.requests[0].flags, role == 4 ? 0x0a : 0x02);
  }
}

// A vehicle at the origin sent 5000 along x in street mode, the street
// route through the points.
class FindPathStreetTest : public FindPathTest {
 protected:
  void SetUp() override {
    FindPathTest::SetUp();
    // Kept as the derived type until the radius is set, because owner_ only gives access to the
    // base class.
    auto owner = std::make_unique<EquippedObject>(ACTOR_VEHICLE);
    owner->SetPositionAndRotation(OstVector_cl(0.0f, 0.0f, 0.0f), OstMatrix3x3_cl());
    owner->SetSpeed(40.0f);
    owner->SetRadius2D(100.0f);
    owner_ = std::move(owner);
  }
  // Queues the street route as the next answer and takes two steps. The first asks for the street,
  // the second receives it and sends the follow-up request, so callers find two requests on
  // record.
  std::unique_ptr<EActionFindPath> StartStreet(const std::vector<OstVector_cl>& street) {
    FakeRouteFinder::Answer answer;
    answer.state = ROUTE_SUCCESS;
    answer.path = FakeRouteFinder::PathThrough(street);
    // Appended rather than assigned: answers left over from an earlier call would be used first,
    // so a test that calls this in a loop has to clear the list.
    route_.answers.push_back(answer);
    auto action = Route(*owner_, OstVector_cl(5000.0f, 0.0f, 0.0f));
    Steps(*action, 2);
    return action;
  }
  static FakeRouteFinder::Answer Found(const std::vector<OstVector_cl>& points) {
    FakeRouteFinder::Answer answer;
    answer.state = ROUTE_SUCCESS;
    answer.path = FakeRouteFinder::PathThrough(points);
    return answer;
  }

  // As a member it keeps streets switched on for the whole test. The minimum distance is left as
  // it is, so the 5000 to the target has to reach it.
  VarScope streets_{tx_rf_usestreets, 1.0f};
  std::unique_ptr<EGenericObject> owner_;
};

TEST_F(FindPathStreetTest, AStreetWithoutAFreeEntryFallsBackToALocalRoute) {
  // Makes the collision checks report an obstacle, so that no entry point of the street can be
  // used although the street route itself was found.
  route_.collides = true;
  auto action = StartStreet({OstVector_cl(100.0f, 0.0f, 0.0f), OstVector_cl(4000.0f, 0.0f, 0.0f)});
  ASSERT_EQ(route_.requests.size(), 2u);
  EXPECT_TRUE(route_.requests[0].street);
  EXPECT_FALSE(route_.requests[1].street);
  // The second request aims at the plain destination instead of a choice of entries, and leaving
  // street mode keeps the later steps from expecting a street path.
  EXPECT_EQ(route_.requests[1].target->GetKind(), ETarget::kPoint);
  EXPECT_FALSE(action->IsStreetMode());
  EXPECT_EQ(action->GetState(), 1);
  // The fallback is not counted as a request.
  EXPECT_EQ(action->GetAttempts(), 0);
}

TEST_F(FindPathStreetTest, EntriesThatWouldBeADetourAreDropped) {
  struct Case {
    std::vector<OstVector_cl> street;
    int entries;  // -1: the local route instead
  };
  // The direct way is 5000. In the last case 3000 to the street and about 3905 from its end to the
  // target make some 6905, so the street is given up.
  const Case kCases[] = {
      // Every entry on the way.
      {{{100.0f, 0.0f, 0.0f}, {1000.0f, 0.0f, 0.0f}, {2000.0f, 0.0f, 0.0f}, {4000.0f, 0.0f, 0.0f}},
       3},
      // The third entry lies 4000 away.
      {{{100.0f, 0.0f, 0.0f}, {1000.0f, 0.0f, 0.0f}, {4000.0f, 0.0f, 0.0f}, {4500.0f, 0.0f, 0.0f}},
       2},
      // The street ends 4000 from the target: no entry is worth it.
      {{{100.0f, 0.0f, 0.0f}, {1000.0f, 0.0f, 0.0f}, {1000.0f, 0.0f, 0.0f}}, -1},
      // Off to the side: way to the street plus the street's end to the
      // target is longer than the direct way.
      {{{0.0f, 3000.0f, 0.0f}, {2500.0f, 3000.0f, 0.0f}}, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.entries);
    // Both lists must be emptied for each case. The checks index the requests from 0, and the
    // street just queued has to be the next answer.
    route_.requests.clear();
    route_.answers.clear();
    auto action = StartStreet(c.street);
    ASSERT_EQ(route_.requests.size(), 2u);
    if (c.entries < 0) {
      EXPECT_FALSE(action->IsStreetMode());
      EXPECT_EQ(action->GetState(), 1);
      EXPECT_EQ(route_.requests[1].target->GetKind(), ETarget::kPoint);
    } else {
      // State 2 waits for the way to one of the entries, unlike state 1 of the fallback, where the
      // local route was asked.
      EXPECT_EQ(action->GetState(), 2);
      EXPECT_EQ(action->GetEntryCount(), c.entries);
      // The entries and, last, the destination.
      EXPECT_EQ(route_.requests[1].target->GetPointCount(), c.entries + 1);
      EXPECT_EQ(route_.requests[1].target->GetPoint(c.entries).x, 5000.0f);
    }
  }
}

// The three paths are the way to the entry, the street itself and the way from the street's end to
// the target. Each one has to begin where the one before ends.
TEST_F(FindPathStreetTest, TheThreePathsAreDrivenInTurn) {
  auto action = StartStreet({OstVector_cl(100.0f, 0.0f, 0.0f), OstVector_cl(1000.0f, 0.0f, 0.0f),
                             OstVector_cl(4000.0f, 0.0f, 0.0f)});
  ASSERT_EQ(action->GetState(), 2);
  // Queued only after the street has been received; the two answers are taken in this order, first
  // the way to the entry, then the way from the street's end.
  route_.answers.push_back(
      Found({OstVector_cl(0.0f, 0.0f, 0.0f), OstVector_cl(100.0f, 0.0f, 0.0f)}));
  route_.answers.push_back(
      Found({OstVector_cl(4000.0f, 0.0f, 0.0f), OstVector_cl(5000.0f, 0.0f, 0.0f)}));
  // The way to the entry came, ending on the first street point (within
  // half the owner's 2D radius).
  action->Update();
  // State 3 means the entry is settled and the last stretch has been asked for.
  ASSERT_EQ(action->GetState(), 3);
  ASSERT_EQ(route_.requests.size(), 3u);
  // The last search starts at the end of the street, not at the owner, who has not driven there
  // yet.
  EXPECT_EQ(route_.requests[2].start.position.x, 4000.0f);
  EXPECT_EQ(route_.requests[2].target.get()->GetKind(), ETarget::kPoint);
  int result = EAction::kRunning;
  float lastX = owner_->GetObjectPosition().x;
  bool forward = true;
  for (int i = 0; i < 200 && result == EAction::kRunning; ++i) {
    result = action->Update();
    // All points lie on the x axis, so a drop in x would mean the owner turned back, most likely
    // where two paths join at 100 or 4000.
    forward = forward && owner_->GetObjectPosition().x >= lastX;
    lastX = owner_->GetObjectPosition().x;
  }
  EXPECT_EQ(result, EAction::kFinished);
  EXPECT_TRUE(forward);
  EXPECT_NEAR(owner_->GetObjectPosition().x, 5000.0f, 1e-2f);
}

// --- Object targets ---

class FindPathSceneTest : public FindPathTest {
 protected:
  void SetUp() override {
    FindPathTest::SetUp();
    // Object targets are found through the global scene instance, so it must be set before a test
    // creates an action with one.
    EScene::SetInstance(&scene_);
  }
  void TearDown() override {
    // The actors are removed while the scene is still the global instance and the fakes are still
    // in place; only then is the instance taken away.
    scene_.Clear();
    EScene::SetInstance(nullptr);
    FindPathTest::TearDown();
  }
  // A burning object registered with the scene (the scene owns it).
  EGenericObject* AddTarget(const OstVector_cl& at) {
    // A bare new, because the scene takes ownership in the next step. Callers must not delete the
    // result.
    auto* object = new EGenericObject(ACTOR_HOUSE, &prototype_);
    scene_.AddActor(object, false);
    object->SetPosition(at);
    return object;
  }

  // Declared before the scene, so it is destroyed after it and outlives the actors that point to
  // it.
  EPrototype prototype_{0, "Objects", "house", "mod:Prototypes/Objects/house.txp"};
  EScene scene_;
};

TEST_F(FindPathSceneTest, ASelectedGroupSentToOnePointAsksForItsFormationPlaces) {
  VarScope pof(tx_rf_pof, 80.0f), pos(tx_rf_pos, 90.0f);
  VarScope vof(tx_rf_vof, 350.0f), vos(tx_rf_vos, 250.0f);
  VarScope streets(tx_rf_usestreets, 1.0f);
  // Both vehicles are beyond this distance from their places, at about 3080 and 2660, so their
  // requests also cover the case of a long way.
  VarScope minimum(tx_rf_minstreetdist, 2500.0f);
  const ActorType kTypes[] = {ACTOR_PERSON, ACTOR_PERSON, ACTOR_PERSON, ACTOR_VEHICLE,
                              ACTOR_VEHICLE};
  const OstVector_cl kAt[] = {{0.0f, -100.0f, 0.0f},
                              {0.0f, 0.0f, 0.0f},
                              {0.0f, 100.0f, 0.0f},
                              {-400.0f, -200.0f, 0.0f},
                              {-400.0f, 200.0f, 0.0f}};
  std::vector<EGenericObject*> units;
  for (int i = 0; i < 5; ++i) {
    auto* unit = new EGenericObject(kTypes[i], &prototype_);
    scene_.AddActor(unit, false);
    unit->SetPositionAndRotation(kAt[i], OstMatrix3x3_cl());
    // The order of selecting fixes the index within persons and vehicles, and with it the place in
    // the row.
    scene_.Select(unit);
    units.push_back(unit);
  }
  ASSERT_EQ(scene_.GetSelection().size(), 5u);
  // The centre is (-160, 0); the destination lies 3000 ahead in +y.
  const OstVector_cl destination(-160.0f, 3000.0f, 0.0f);
  const float kAhead[] = {140.0f, 140.0f, 140.0f, -140.0f, -140.0f};
  // The same places as when the formation is computed directly; here they have to arrive through
  // the scene's selection and the request's target.
  const float kLateral[] = {-90.0f, 0.0f, 90.0f, -125.0f, 125.0f};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    route_.requests.clear();
    EActionFindPath action;
    ASSERT_TRUE(action.Init(units[static_cast<size_t>(i)], destination.x, destination.y, 0.0f));
    action.Update();
    ASSERT_EQ(route_.requests.size(), 1u);
    const OstVector_cl asked = route_.requests[0].target->GetPoint(0);
    EXPECT_NEAR(asked.y - destination.y, kAhead[i], 1e-2f);
    // Subtracted the other way round than the depth, because the group's positive side points to
    // -x.
    EXPECT_NEAR(destination.x - asked.x, kLateral[i], 1e-2f);
    // Vehicles that far off keep a target near the group's destination.
    const bool vehicle = kTypes[i] == ACTOR_VEHICLE;
    ASSERT_EQ(action.GetGroupTarget() != nullptr, vehicle);
    if (vehicle) {
      EXPECT_EQ(action.GetGroupTarget()->GetRadius(), 400.0f);
    }
  }
}

// The distance handed to Init is 0 in all cases, so the values above 0 come from the owner: its
// vehicle type, or for a person whether equipment is held.
TEST_F(FindPathSceneTest, TheExtinguishingDistanceFollowsTheAsker) {
  struct Case {
    ActorType type;
    VehicleType vehicleType;
    uint32_t equipment;
    float distance;
  };
  const Case kCases[] = {
      {ACTOR_VEHICLE, VT_FIREFIGHTERS_FLB, 0, 2000.0f},
      {ACTOR_VEHICLE, VT_FIREFIGHTERS_TLF, 0, 650.0f},
      {ACTOR_VEHICLE, VT_FIREFIGHTERS_LPF, 0, 400.0f},
      {ACTOR_VEHICLE, VT_POLICE_STW, 0, 0.0f},
      {ACTOR_PERSON, VT_NOSQUAD, 1, 140.0f},
      {ACTOR_PERSON, VT_NOSQUAD, 0, 400.0f},
  };
  EGenericObject* fire = AddTarget(OstVector_cl(6000.0f, 0.0f, 0.0f));
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.vehicleType << " " << c.equipment);
    route_.requests.clear();
    auto owner = std::make_unique<EquippedObject>(c.type);
    owner->equipment = c.equipment;
    // Persons are not registered as vehicles; their VT_NOSQUAD merely fills the field and shows up
    // in the trace.
    if (c.type == ACTOR_VEHICLE) vehicles_.AddVehicle(owner.get(), c.vehicleType);
    EActionFindPath action;
    ASSERT_TRUE(action.Init(owner.get(), fire, TARGET_EXTINGUISH, 0.0f, 50.0f, 200.0f));
    EXPECT_EQ(action.GetTargetObjectId(), fire->GetID());
    action.Update();
    ASSERT_EQ(route_.requests.size(), 1u);
    // The request holds its target as the base class. The cast proves that an object target was
    // asked for and gives access to its distance.
    const auto* target = dynamic_cast<const EObjectTarget*>(route_.requests[0].target.get());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetObjectId(), fire->GetID());
    EXPECT_EQ(target->GetTargetDistance(), c.distance);
  }
}

TEST_F(FindPathSceneTest, AFireLadderVehicleStops2000FromTheFire) {
  EGenericObject* fire = AddTarget(OstVector_cl(6000.0f, 0.0f, 0.0f));
  auto owner = Make(ACTOR_VEHICLE, OstVector_cl(0.0f, 0.0f, 0.0f), 40.0f);
  vehicles_.AddVehicle(owner.get(), VT_FIREFIGHTERS_FLB);
  EActionFindPath action;
  ASSERT_TRUE(action.Init(owner.get(), fire, TARGET_EXTINGUISH, 0.0f, 50.0f, 200.0f));
  action.Update();
  ASSERT_EQ(route_.requests.size(), 1u);
  const ETarget& target = *route_.requests[0].target;
  // From 3999 the fire at 6000 is still 2001 away, from 4000 exactly 2000. The distance itself
  // therefore counts as reached.
  EXPECT_FALSE(
      target.IsReached(owner.get(), {OstVector_cl(3999.0f, 0.0f, 0.0f), OstMatrix3x3_cl(), 0.0f}));
  EXPECT_TRUE(
      target.IsReached(owner.get(), {OstVector_cl(4000.0f, 0.0f, 0.0f), OstMatrix3x3_cl(), 0.0f}));
}

TEST_F(FindPathSceneTest, AGoneTargetEndsTheAction) {
  EGenericObject* gone = AddTarget(OstVector_cl(600.0f, 0.0f, 0.0f));
  auto owner = Make(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, 0.0f));
  EActionFindPath action;
  ASSERT_TRUE(action.Init(owner.get(), gone, TARGET_AXE, 0.0f, 50.0f, 200.0f));
  // Removed between Init and the first step. From here on the pointer must not be used, and the
  // action has to notice the loss through the scene before asking for a route.
  scene_.RemoveActor(gone);
  EXPECT_EQ(action.Update(), EAction::kFinished);
  EXPECT_TRUE(route_.requests.empty());
}

TEST_F(FindPathTest, ANullTargetIsRefused) {
  auto owner = Make(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, 0.0f));
  EActionFindPath action;
  // Refusing in Init lets the caller drop the action before it is ever stepped; the pushes rely on
  // this to return null.
  EXPECT_FALSE(action.Init(owner.get(), nullptr, TARGET_AXE, 0.0f, 50.0f, 200.0f));
}

// --- Pushes and callback data ---

TEST_F(FindPathTest, PushesMakeRoutesWhoseCallbackDataIsTheTargetPoint) {
  auto owner = Make(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, 0.0f));
  // The actions belong to the owner's queue. These pointers are only borrowed and end with the
  // Clear at the bottom.
  EAction* a = owner->PushActionFindPath(ACTION_APPEND, 1.0f, 2.0f, 3.0f);
  EAction* b = owner->PushActionFindPath(ACTION_APPEND, 4.0f, 5.0f, 6.0f, 90.0f);
  auto target = Make(ACTOR_OBJECT, OstVector_cl(300.0f, 0.0f, 0.0f));
  EAction* c = owner->PushActionFindPathToTarget(ACTION_APPEND, target.get(), TARGET_AXE, 0.0f);
  // A refused push must leave nothing behind, which the count of three below confirms.
  EXPECT_EQ(owner->PushActionFindPathToTarget(ACTION_APPEND, nullptr, TARGET_AXE, 0.0f), nullptr);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(owner->GetActionQueue().GetCount(), 3);
  EXPECT_STREQ(owner->GetActionQueue().GetFirstClassName(), "EActionFindPath");
  ActionCallback callback;
  b->GetCallbackData(callback);
  EXPECT_EQ(callback.Owner, owner.get());
  EXPECT_EQ(callback.Parameters[0].fValue, 4.0f);
  EXPECT_EQ(callback.Parameters[1].fValue, 5.0f);
  EXPECT_EQ(callback.Parameters[2].fValue, 6.0f);
  // The expected point comes from the target object itself, asked with the same owner and target
  // type as the push, so no coordinates have to be fixed here.
  const OstVector_cl approach = target->GetApproachPoint(owner.get(), TARGET_AXE, 0, 0);
  c->GetCallbackData(callback);
  EXPECT_EQ(callback.Parameters[0].fValue, approach.x);
  EXPECT_EQ(callback.Parameters[1].fValue, approach.y);
  // Empties the queue while the target is still alive; as a later local it would otherwise be
  // destroyed before the owner and its queued route.
  owner->GetActionQueue().Clear();
}

TEST_F(FindPathTest, PushesKeepTheProtocolWhileTheFirstMayNotBeInterrupted) {
  auto owner = Make(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, 0.0f));
  EAction* first = owner->PushActionFindPath(ACTION_APPEND, 1.0f, 2.0f, 3.0f);
  ASSERT_NE(first, nullptr);
  // Two of the pushes below would remove this first action, by starting a new list or by replacing
  // it, so they are refused. Appending leaves it alone and stays allowed.
  first->SetInterruptible(false);
  EXPECT_EQ(owner->PushActionFindPath(ACTION_NEWLIST, 1.0f, 2.0f, 3.0f), nullptr);
  EXPECT_EQ(owner->PushActionFindPath(ACTION_REPLACEFIRST, 1.0f, 2.0f, 3.0f, 0.0f), nullptr);
  EXPECT_NE(owner->PushActionFindPath(ACTION_APPEND, 1.0f, 2.0f, 3.0f), nullptr);
  EXPECT_EQ(owner->GetActionQueue().GetCount(), 2);
  owner->GetActionQueue().Clear();
}

// --- The saved state ---

TEST_F(FindPathTest, TheSavedStateRoundTripsInStreetMode) {
  VarScope streets(tx_rf_usestreets, 1.0f);
  auto owner = Make(ACTOR_VEHICLE, OstVector_cl(0.0f, 0.0f, 0.0f));
  vehicles_.AddVehicle(owner.get(), VT_FIREFIGHTERS_TLF);
  FakeRouteFinder::Answer street;
  street.state = ROUTE_SUCCESS;
  street.path = FakeRouteFinder::PathThrough(
      {OstVector_cl(100.0f, 0.0f, 0.0f), OstVector_cl(1000.0f, 0.0f, 0.0f),
       OstVector_cl(2000.0f, 0.0f, 0.0f), OstVector_cl(4000.0f, 0.0f, 0.0f)});
  route_.answers = {street};
  auto saved = Route(*owner, OstVector_cl(5000.0f, 0.0f, 0.0f));
  // Stopping here catches the action in the middle of its work, with the street path stored and
  // the entry request still open, so many fields differ from a fresh action.
  Steps(*saved, 2);
  // The street route came; the way to one of its three entries is asked.
  ASSERT_EQ(saved->GetState(), 2);
  ASSERT_EQ(saved->GetEntryCount(), 3);
  ASSERT_NE(saved->GetStreetEntryTarget(), nullptr);
  EXPECT_EQ(saved->GetStreetEntryTarget()->GetPointCount(), 4);
  ASSERT_EQ(route_.requests.size(), 2u);
  EXPECT_EQ(route_.requests[1].target->GetKind(), ETarget::kMultiPoint);
  {
    ESerializer out;
    // The inner block ends the writer before the same file is opened for reading.
    ASSERT_TRUE(out.OpenWrite(Url("route.bin").c_str(), nullptr, 0));
    EXPECT_TRUE(saved->SerializeTo(out));
  }
  // Created by class name through the registry, the way a loader that knows only the stored name
  // would get it.
  std::unique_ptr<EAction> made(CreateAction("EActionFindPath"));
  auto* loaded = dynamic_cast<EActionFindPath*>(made.get());
  ASSERT_NE(loaded, nullptr);
  {
    ESerializer in;
    ASSERT_TRUE(in.OpenRead(Url("route.bin").c_str(), nullptr, nullptr));
    EXPECT_TRUE(loaded->SerializeFrom(in));
    // Reading must use up exactly what was written. Bytes left over, or taken too many, would
    // shift whatever follows the action in a larger save.
    EXPECT_EQ(in.GetBytesLeft(), 0);
  }
  EXPECT_EQ(loaded->GetState(), saved->GetState());
  EXPECT_EQ(loaded->IsStreetMode(), saved->IsStreetMode());
  EXPECT_EQ(loaded->IsFirstSquadAttempt(), saved->IsFirstSquadAttempt());
  EXPECT_EQ(loaded->GetRequestFlags(), saved->GetRequestFlags());
  EXPECT_EQ(loaded->GetAttempts(), saved->GetAttempts());
  EXPECT_EQ(loaded->GetBaseSpeed(), saved->GetBaseSpeed());
  EXPECT_EQ(loaded->GetEntryCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(loaded->GetEntryIndex(i), saved->GetEntryIndex(i));
  EXPECT_EQ(loaded->GetTargetPoint().x, saved->GetTargetPoint().x);
  ASSERT_NE(loaded->GetRouteTarget(), nullptr);
  EXPECT_EQ(loaded->GetRouteTarget()->GetKind(), ETarget::kPoint);
  EXPECT_EQ(loaded->GetRouteTarget()->GetRadius(), 2500.0f);
  ASSERT_NE(loaded->GetStreetEntryTarget(), nullptr);
  EXPECT_EQ(loaded->GetStreetEntryTarget()->GetPointCount(), 4);
  // Points 0 to 2 are the entries and point 3 is the destination, so index 2 is the third entry at
  // 2000.
  EXPECT_EQ(loaded->GetStreetEntryTarget()->GetPoint(2).x, 2000.0f);
  // Nothing was selected, so there is no group target; an absent target must come back as null
  // too.
  EXPECT_EQ(loaded->GetGroupTarget(), nullptr);
  // Path 1 is the street, still holding its four waypoints.
  EXPECT_EQ(loaded->GetPath(1).GetCount(), 4);
  EXPECT_EQ(loaded->GetPath(1).GetLength(), saved->GetPath(1).GetLength());
}

// A record written field by field, with the entry count and indices given.
class FindPathRecordTest : public FindPathTest {
 protected:
  // Writes the route's record with its fields up to the group target, then
  // count and the indices, then the rest; pathCount is path 0's stored
  // waypoint count.
  void WriteRecord(const std::string& name, int count, const std::vector<int>& indices,
                   int pathCount = 0) {
    auto owner = Make(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, 0.0f));
    auto action = Route(*owner, OstVector_cl(100.0f, 0.0f, 0.0f));
    ESerializer out;
    // A fatal assertion in this helper leaves the helper only. The test goes on and then fails at
    // reading.
    ASSERT_TRUE(out.OpenWrite(Url(name).c_str(), nullptr, 0));
    // The qualified call writes the base class part alone; a virtual call would write the whole
    // route and leave no room for hand-made fields.
    ASSERT_TRUE(static_cast<EAction*>(action.get())->EAction::SerializeTo(out));
    // From here the order and types of the writes must match what the route's SerializeFrom reads.
    // A field added there needs its counterpart here, or the valid records are refused as well.
    out.WriteLong(7);
    for (int i = 0; i < 4; ++i) out.WriteBool(false);
    out.WriteVector(OstVector_cl(100.0f, 0.0f, 0.0f));
    out.WriteInt(-1);
    out.WriteBool(false);
    out.WriteFloat(0.0f);
    out.WriteInt(0);
    out.WriteFloat(0.0f);
    ASSERT_TRUE(ETarget::Write(out, nullptr));
    ASSERT_TRUE(ETarget::Write(out, nullptr));
    out.WriteBool(false);
    ASSERT_TRUE(ETarget::Write(out, nullptr));
    // Written as given, without checking it against the number of indices, so that a test can make
    // the two disagree.
    out.WriteInt(count);
    for (int index : indices) out.WriteInt(index);
    out.WriteInt(-1);                                  // chosen entry
    for (int i = 0; i < 4; ++i) out.WriteFloat(1.0f);  // speeds, position
    for (int i = 0; i < 2; ++i) out.WriteVector(OstVector_cl(0.0f, 0.0f, 0.0f));
    out.WriteInt(0);  // state
    out.WriteBool(false);
    out.WriteBool(false);
    out.WriteInt(0);  // path 0: kind, waypoint count, no curves
    // No waypoints are ever written after this, so only 0 describes the record truthfully.
    out.WriteInt(pathCount);
    out.WriteInt(0);
    // Three numbers for each of the two paths, laid out as for path 0.
    for (int i = 0; i < 6; ++i) out.WriteInt(0);  // paths 1 and 2, empty
    out.WriteInt(0);
    out.WriteBool(false);
    out.WriteChar(0);
    out.WriteBool(false);
    out.WriteFloat(0.0f);
    out.WriteBool(false);
    out.WriteInt(2);
    out.WriteInt(0);
    out.WriteBool(false);
    out.WriteFloat(50.0f);
    out.WriteFloat(200.0f);
    out.WriteBool(false);
    for (int i = 0; i < 3; ++i) out.WriteInt(0);
    out.WriteBool(false);
  }
  bool ReadRecord(const std::string& name, EActionFindPath& into) {
    ESerializer in;
    EXPECT_TRUE(in.OpenRead(Url(name).c_str(), nullptr, nullptr));
    return into.SerializeFrom(in);
  }
};

TEST_F(FindPathRecordTest, AnEntryCountOutsideZeroToThreeIsRefused) {
  struct Case {
    int count;
    std::vector<int> indices;
    bool read;
  };
  // The record with four entries is complete and consistent, so it can be refused only for
  // exceeding the three slots. With -1 and 1000000 the count has to be checked before it controls
  // a loop.
  const Case kCases[] = {
      {0, {}, true},
      {3, {4, 5, 6}, true},
      {4, {4, 5, 6, 7}, false},
      {-1, {}, false},
      {1000000, {1, 2, 3, 4, 5}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.count);
    WriteRecord("record.bin", c.count, c.indices);
    // A fresh action for each case, so the zeros checked after a refusal show that nothing was
    // stored.
    EActionFindPath loaded;
    EXPECT_EQ(ReadRecord("record.bin", loaded), c.read);
    if (c.read) {
      EXPECT_EQ(loaded.GetEntryCount(), c.count);
      for (int i = 0; i < c.count; ++i) EXPECT_EQ(loaded.GetEntryIndex(i), c.indices[i]);
      EXPECT_EQ(loaded.GetState(), 0);
    } else {
      // Nothing read into the slots.
      EXPECT_EQ(loaded.GetEntryCount(), 0);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(loaded.GetEntryIndex(i), 0);
    }
  }
}

TEST_F(FindPathRecordTest, APathThatCannotBeReadRefusesTheRecord) {
  // Five would be a believable number of waypoints, but none follow, so the reader would take the
  // rest of the record for them. The entry count is 0, which leaves the path as the reason for
  // refusal.
  for (int count : {-1, 1000000, 5}) {
    SCOPED_TRACE(count);
    WriteRecord("path.bin", 0, {}, count);
    EActionFindPath loaded;
    EXPECT_FALSE(ReadRecord("path.bin", loaded));
  }
}

TEST_F(FindPathRecordTest, AnUnknownTargetKindRefusesTheRecord) {
  auto owner = Make(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, 0.0f));
  auto action = Route(*owner, OstVector_cl(100.0f, 0.0f, 0.0f));
  {
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(Url("kind.bin").c_str(), nullptr, 0));
    ASSERT_TRUE(static_cast<EAction*>(action.get())->EAction::SerializeTo(out));
    // The same fields in the same order as in WriteRecord, up to the point where the route target
    // begins.
    out.WriteLong(0);
    for (int i = 0; i < 4; ++i) out.WriteBool(false);
    out.WriteVector(OstVector_cl(0.0f, 0.0f, 0.0f));
    out.WriteInt(-1);
    out.WriteBool(false);
    out.WriteFloat(0.0f);
    out.WriteInt(0);
    out.WriteFloat(0.0f);
    out.WriteInt(9);  // route target of no known kind
    // Further data after the bad kind, so the record does not simply end there.
    for (int i = 0; i < 32; ++i) out.WriteInt(0);
  }
  EActionFindPath loaded;
  EXPECT_FALSE(ReadRecord("kind.bin", loaded));
}

}  // namespace
}  // namespace actions_test
