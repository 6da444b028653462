// Driving a found path: following slower traffic, waiting for oncoming
// units and planning again, arriving when blocked near the target, new
// standing obstacles, the standstill where the driving direction changes,
// the hose's reach, following a moving object, giving way and smoothing.
#include "actions/base/ActionVars.h"
#include "actions/classes/EActionFindPath.h"
#include "actions/classes/EActionWait.h"
#include "base/ActionsTest.h"
#include "baselib_test/ConsoleVarScope.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVars.h"
#include "objects/core/ERouteRequests.h"
#include "objects/movement/ObjectRoute.h"
#include "objects/persons/EPerson.h"
#include "objects_test/FakeObjectGameServices.h"
#include "objects_test/FakeObjectSoundServices.h"
#include "objects_test/FakeObjectVehicleServices.h"
#include "objects_test/FakeRouteFinder.h"
#include "ostra71/math/OstMath.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"

#include <cmath>
#include <memory>
#include <vector>

namespace actions_test {
namespace {

using objects_test::FakeObjectGameServices;
using objects_test::FakeObjectSoundServices;
using objects_test::FakeObjectVehicleServices;
using objects_test::FakeRouteFinder;

using VarScope = baselib_test::ConsoleVarScope;

// A game object without a model: its bounds centre is its position.
class Unit : public EGenericObject {
 public:
  using EGenericObject::EGenericObject;
  // Writes the protected radius directly, since there is no model to derive one from. The tests
  // that reason in radii, such as the three radii around the target, depend on this value.
  void SetRadius2D(float radius) { m_boundingRadius2D = radius; }
  OstVector_cl GetPosition() const override { return GetObjectPosition(); }
};

// A person that records the energy it receives.
class PushedPerson : public EPerson {
 public:
  // Only records the call and does not pass it on to EPerson, so the person shows no reaction and
  // a test can read the type, amount and source in order of arrival.
  void ReceiveEnergy(EnergyType type, float amount, EActor* source) override {
    received.push_back({type, amount, source});
  }
  struct Energy {
    EnergyType type;
    float amount;
    EActor* source;
  };
  std::vector<Energy> received;
};

// Hoses that reach from one point for one object.
class FakeHoses : public EHoseReachServices {
 public:
  // Registers itself as the one global hose service for its own lifetime; the destructor sets it
  // back to null. Keep instances local to a test, so that the next test starts without hoses, and
  // do not nest two, because the inner one would leave null behind.
  FakeHoses() { EHoseReachServices::Set(this); }
  ~FakeHoses() override { EHoseReachServices::Set(nullptr); }
  // Answers for the dragger alone. For another object it returns false and leaves the point
  // untouched, so a null dragger means that no real object is held by a hose.
  bool GetReachPoint(const EGenericObject* object, OstVector_cl& point) const override {
    if (object != dragger) return false;
    point = reachPoint;
    return true;
  }
  const EGenericObject* dragger = nullptr;
  OstVector_cl reachPoint{0.0f, 0.0f, 0.0f};
};

// Rotation by an angle in degrees from the unrotated pose, which faces +x. Facing(180) therefore
// gives a unit that looks back along -x, towards an owner that starts at the origin.
OstMatrix3x3_cl Facing(float degrees) {
  OstMatrix3x3_cl rotation;
  Ostra::Math.EulerToMatrix(degrees, 0.0f, 0.0f, rotation);
  return rotation;
}

// Common ground for the driving tests: fake services, a fixed time step and helpers that bring an
// action to the point where it follows a path. The fakes live as long as the fixture, so a test
// that loops over cases has to reset whatever an earlier case left in them.
class FindPathDriveTest : public ActionFileTest {
 protected:
  void SetUp() override {
    ActionFileTest::SetUp();
    game_.Install();
    // Distances in these tests follow from this step: a unit moves 0.05 x speed x 50, or 2.5 times
    // its speed, per update. Speed 40 gives 100 a step and speed 4 gives 10. Changing it shifts
    // the expected numbers throughout.
    game_.stepSeconds = 0.05f;
  }

  // A unit of the type at the position facing +x.
  std::unique_ptr<Unit> Make(ActorType type, const OstVector_cl& at, float speed, float radius) {
    auto unit = std::make_unique<Unit>(type);
    unit->SetPositionAndRotation(at, OstMatrix3x3_cl());
    unit->SetSpeed(speed);
    unit->SetRadius2D(radius);
    return unit;
  }
  // The owner's route to the end of the straight path through the points,
  // found at the first state read, after the request and the first
  // following step.
  std::unique_ptr<EActionFindPath> Drive(EGenericObject& owner,
                                         const std::vector<OstVector_cl>& points,
                                         const std::vector<uint8_t>& flags = {}) {
    // The answer is queued before the action runs, because the first Update sends the request and
    // the second one reads the result and already takes a step. Callers thus get an action that
    // has moved once or has met its first obstacle.
    FakeRouteFinder::Answer found;
    found.state = ROUTE_SUCCESS;
    found.path = FakeRouteFinder::PathAlong(points, flags);
    route_.answers.push_back(found);
    auto action = std::make_unique<EActionFindPath>();
    // The last path point doubles as the target, so the path must hold at least one point; back()
    // on an empty vector is undefined.
    const OstVector_cl& end = points.back();
    // EXPECT is used here because gtest's ASSERT macros return without a value and do not compile
    // in a function that returns something.
    EXPECT_TRUE(action->Init(&owner, end.x, end.y, end.z));
    EXPECT_EQ(action->Update(), EAction::kRunning);
    EXPECT_EQ(action->Update(), EAction::kRunning);
    return action;
  }
  // A vehicle driving along +x from the origin to 20000, base speed 40.
  std::unique_ptr<Unit> MakeCar(float speed = 40.0f) {
    // The default base speed 40 gives an acceleration of 5 % of it, which is 2 per step. The
    // radius of 100 sets the distances at which a blocked car counts as arrived.
    return Make(ACTOR_VEHICLE, OstVector_cl(0.0f, 0.0f, 0.0f), speed, 100.0f);
  }
  static std::vector<OstVector_cl> LongRoad() {
    return {OstVector_cl(0.0f, 0.0f, 0.0f), OstVector_cl(20000.0f, 0.0f, 0.0f)};
  }

  FakeObjectGameServices game_;
  FakeRouteFinder route_;
  FakeObjectVehicleServices vehicles_;
  FakeObjectSoundServices sounds_;
  VarScope smooth_{tx_smoothmovement, 1.0f};
};

// --- Speed control ---

TEST_F(FindPathDriveTest, AVehicleAcceleratesByTheFractionOfItsBaseSpeedUpToIt) {
  auto car = MakeCar();
  auto action = Drive(*car, LongRoad());
  // The first step started from a standstill.
  EXPECT_FLOAT_EQ(action->GetCurrentSpeed(), 2.0f);
  std::vector<float> speeds;
  for (int i = 0; i < 22; ++i) {
    action->Update();
    speeds.push_back(action->GetCurrentSpeed());
  }
  // The values run 4, 6, 8 and so on; the nineteenth is 4 + 2 x 18 = 40. The last three of the 22
  // steps then show that the speed does not climb past the base speed.
  for (int i = 0; i < 19; ++i) EXPECT_FLOAT_EQ(speeds[static_cast<size_t>(i)], 4.0f + 2.0f * i);
  EXPECT_FLOAT_EQ(speeds.back(), 40.0f);
  // 0.05 s x speed x 50 per step: at full speed 100.
  const float before = car->GetObjectPosition().x;
  action->Update();
  EXPECT_NEAR(car->GetObjectPosition().x - before, 100.0f, 1e-2f);
}

TEST_F(FindPathDriveTest, ASlowerVehicleAheadIsFollowedAtItsSpeedThenTheBaseSpeedReturns) {
  auto car = MakeCar();
  // The slower one drives +x at 20 (a velocity of 50 a step), 1500 ahead;
  // its body covers 400 behind its position.
  auto slow = Make(ACTOR_VEHICLE, OstVector_cl(1500.0f, 0.0f, 0.0f), 20.0f, 100.0f);
  slow->SetMovingObstacle(true);
  slow->SetVelocity(OstVector_cl(50.0f, 0.0f, 0.0f));
  float slowX = 1500.0f;
  bool present = true;
  // The lambda captures slowX and present by reference, so changes made later in the test show up
  // at the next query. Only this reported span moves; the slow unit's own position stays at 1500.
  route_.findCollisions = [&](const OstVector_cl& at) {
    std::vector<EActor*> hits;
    if (present && at.x >= slowX - 400.0f && at.x <= slowX) hits.push_back(slow.get());
    return hits;
  };
  auto action = Drive(*car, LongRoad());
  std::vector<float> speeds;
  for (int i = 0; i < 80; ++i) {
    // The slow vehicle advances before the owner's update, so the owner is checked against where
    // the other one is in this same step.
    slowX += 50.0f;
    ASSERT_EQ(action->Update(), EAction::kRunning);
    ASSERT_FALSE(action->IsWaiting()) << i;
    speeds.push_back(action->GetCurrentSpeed());
  }
  // Caught up, it keeps the slower one's speed and its distance.
  for (size_t i = 60; i < speeds.size(); ++i) EXPECT_FLOAT_EQ(speeds[i], 20.0f) << i;
  // Staying behind the rear end of the span shows that matching the speed also keeps the two
  // apart, and the car does not creep into the other one.
  EXPECT_LT(car->GetObjectPosition().x, slowX - 400.0f);
  // The way is clear: the limit is the base speed again, reached by 5 %
  // of it per step.
  present = false;
  // The limit is lifted in this update, but the speed is still the old 20. The gain of 2 shows
  // only in the next one, which gives 22.
  action->Update();
  EXPECT_FLOAT_EQ(action->GetSpeedLimit(), 40.0f);
  EXPECT_FLOAT_EQ(action->GetCurrentSpeed(), 20.0f);
  action->Update();
  EXPECT_FLOAT_EQ(action->GetCurrentSpeed(), 22.0f);
  // Nine more steps of 2 lead from 22 to 40; the tenth must leave it there.
  for (int i = 0; i < 10; ++i) action->Update();
  EXPECT_FLOAT_EQ(action->GetCurrentSpeed(), 40.0f);
}

TEST_F(FindPathDriveTest, ASameWayVehicleTouchingTheOwnerMakesItWait) {
  auto car = MakeCar();
  // The centres are 30 apart while both radii are 100, so the bodies overlap from the start. A
  // vehicle going the same way would otherwise be followed at its speed.
  auto other = Make(ACTOR_VEHICLE, OstVector_cl(30.0f, 0.0f, 0.0f), 20.0f, 100.0f);
  other->SetMovingObstacle(true);
  other->SetVelocity(OstVector_cl(50.0f, 0.0f, 0.0f));
  route_.findCollisions = [&](const OstVector_cl&) { return std::vector<EActor*>{other.get()}; };
  auto action = Drive(*car, LongRoad());
  EXPECT_TRUE(action->IsWaiting());
  // An exact comparison, because the step is refused as a whole: the car must not have moved even
  // by the first acceleration step of 5.
  EXPECT_EQ(car->GetObjectPosition().x, 0.0f);
}

// --- Waiting and planning again ---

TEST_F(FindPathDriveTest, AnOncomingVehicleMakesTheOwnerWaitThenPlanAgain) {
  struct Case {
    VehicleType type;
    float patience;
  };
  // The patience before planning again depends on the vehicle type. At 0.05 s per update, 0.7 s is
  // 14 waiting steps and 2.0 s is 40.
  const Case kCases[] = {{VT_NOSQUAD, 0.7f}, {VT_POLICE_STW, 2.0f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.type);
    // The request list outlives a case, and the loop below recognises the new plan by the count
    // rising from 1 to 2, so it has to start empty.
    route_.requests.clear();
    auto car = MakeCar();
    vehicles_.AddVehicle(car.get(), c.type);
    auto oncoming = Make(ACTOR_VEHICLE, OstVector_cl(800.0f, 0.0f, 0.0f), 30.0f, 100.0f);
    oncoming->SetPositionAndRotation(OstVector_cl(800.0f, 0.0f, 0.0f), Facing(180.0f));
    oncoming->SetMovingObstacle(true);
    oncoming->SetVelocity(OstVector_cl(-50.0f, 0.0f, 0.0f));
    route_.findCollisions = [&](const OstVector_cl& at) {
      std::vector<EActor*> hits;
      // The span begins at 400, well away from the start, so the car first gains speed. The later
      // check for speed 0 therefore covers a real stop.
      if (at.x >= 400.0f) hits.push_back(oncoming.get());
      return hits;
    };
    auto action = Drive(*car, LongRoad());
    int steps = 0;
    // The limit of 100 steps turns a car that does not wait into a failed assertion instead of an
    // endless loop.
    while (!action->IsWaiting() && steps < 100) {
      action->Update();
      ++steps;
    }
    ASSERT_TRUE(action->IsWaiting());
    // While it waits for an oncoming unit the owner no longer counts as a moving obstacle. This
    // differs from waiting for a standing unit that has its collision check on, where the flag
    // stays set.
    EXPECT_FALSE(car->IsMovingObstacle());
    EXPECT_EQ(action->GetCurrentSpeed(), 0.0f);
    const float stoppedAt = car->GetObjectPosition().x;
    int waited = 0;
    while (route_.requests.size() == 1u && waited < 100) {
      action->Update();
      ++waited;
    }
    ASSERT_EQ(route_.requests.size(), 2u);
    // Each waiting step is 0.05 s of game time.
    EXPECT_GE(static_cast<float>(waited) * 0.05f, c.patience - 1e-3f);
    // The wait can only end on a whole step, so up to one step more than the patience is accepted,
    // with a small margin for rounding.
    EXPECT_LE(static_cast<float>(waited) * 0.05f, c.patience + 0.05f + 1e-3f);
    EXPECT_EQ(car->GetObjectPosition().x, stoppedAt);
    // State 1 is the state right after a request was sent. The follow tests see the other values:
    // 0 when a new plan is due but not yet asked for, and 4 while driving along the path.
    EXPECT_EQ(action->GetState(), 1);
    // The new route must begin where the car came to a stop and not at the start of the old path.
    EXPECT_NEAR(route_.requests[1].start.position.x, stoppedAt, 1e-3f);
  }
}

TEST_F(FindPathDriveTest, BlockedWithinThreeRadiiOfTheTargetCountsAsArrived) {
  struct Case {
    float targetX;
    bool arrived;
  };
  // Radius 100: blocked closer than 300 to the target is there.
  const Case kCases[] = {{280.0f, true}, {700.0f, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.targetX);
    auto car = MakeCar();
    auto oncoming = Make(ACTOR_VEHICLE, OstVector_cl(300.0f, 0.0f, 0.0f), 30.0f, 100.0f);
    oncoming->SetPositionAndRotation(OstVector_cl(300.0f, 0.0f, 0.0f), Facing(180.0f));
    oncoming->SetMovingObstacle(true);
    route_.findCollisions = [&](const OstVector_cl&) {
      return std::vector<EActor*>{oncoming.get()};
    };
    FakeRouteFinder::Answer found;
    found.state = ROUTE_SUCCESS;
    found.path = FakeRouteFinder::PathAlong(
        {OstVector_cl(0.0f, 0.0f, 0.0f), OstVector_cl(c.targetX, 0.0f, 0.0f)});
    // Assigning replaces the whole queue, so an answer left by the previous case cannot be taken
    // for this one, whose path has a different end.
    route_.answers = {found};
    EPointTarget target(OstVector_cl(c.targetX, 0.0f, 0.0f));
    // With a radius of 10 the car at 0 is far from an ordinary arrival at 280. Finishing can then
    // only come from being blocked inside 3 x 100 = 300.
    target.SetRadius(10.0f);
    EActionFindPath action;
    ASSERT_TRUE(action.Init(car.get(), target));
    action.Update();
    EXPECT_EQ(action.Update(), c.arrived ? EAction::kFinished : EAction::kRunning);
    EXPECT_EQ(action.IsWaiting(), !c.arrived);
    EXPECT_FALSE(car->IsMovingObstacle());
  }
}

TEST_F(FindPathDriveTest, ANewStandingObstacleMakesTheOwnerPlanAgainAtOnce) {
  struct Case {
    int knownSince;  // -1: not registered with the route finder
    bool collisionCheck;
    bool replans;
    bool waits;
  };
  // The request is made at tick 5.
  const Case kCases[] = {
      {7, false, true, false},  // placed after the request
      {-1, false, true, false},
      {2, false, false, false},  // the route already avoids it
      {7, true, false, true},    // following a route itself: waited for
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.knownSince << " " << c.collisionCheck);
    route_.requests.clear();
    // The map is keyed by address, and a unit of a later case may be allocated where an earlier
    // one was. Without clearing, the case with -1 could find a stale entry.
    route_.knownSince.clear();
    // The tick at which the route is requested. An obstacle known since 7 came later than the plan
    // and is new to it, while one known since 2 was already there when the path was searched.
    route_.stepCounter = 5;
    auto car = MakeCar();
    auto standing = Make(ACTOR_VEHICLE, OstVector_cl(600.0f, 0.0f, 0.0f), 0.0f, 100.0f);
    standing->SetCollisionCheck(c.collisionCheck);
    if (c.knownSince >= 0) route_.knownSince[standing.get()] = c.knownSince;
    route_.findCollisions = [&](const OstVector_cl& at) {
      std::vector<EActor*> hits;
      if (at.x >= 500.0f) hits.push_back(standing.get());
      return hits;
    };
    auto action = Drive(*car, LongRoad());
    // Thirty steps are enough to meet the obstacle. With 5 more per step the car has covered 5 x
    // 14 x 15 / 2 = 525 after 14 steps, past the 500 where it begins. The case that neither plans
    // nor waits runs all of them.
    for (int i = 0; i < 30 && route_.requests.size() == 1u && !action->IsWaiting(); ++i) {
      action->Update();
    }
    EXPECT_EQ(route_.requests.size(), c.replans ? 2u : 1u);
    EXPECT_EQ(action->IsWaiting(), c.waits);
    if (c.waits) {
      EXPECT_TRUE(car->IsMovingObstacle());
    }
  }
}

TEST_F(FindPathDriveTest, WaitingForAStandingUnitGivesUpNearTheTarget) {
  auto car = MakeCar();
  auto standing = Make(ACTOR_VEHICLE, OstVector_cl(600.0f, 0.0f, 0.0f), 0.0f, 100.0f);
  // The collision check marks the standing unit as one that follows a route itself, so the owner
  // waits for it instead of planning again at once.
  standing->SetCollisionCheck(true);
  route_.findCollisions = [&](const OstVector_cl&) { return std::vector<EActor*>{standing.get()}; };
  FakeRouteFinder::Answer found;
  found.state = ROUTE_SUCCESS;
  found.path = FakeRouteFinder::PathAlong(
      {OstVector_cl(0.0f, 0.0f, 0.0f), OstVector_cl(900.0f, 0.0f, 0.0f)});
  route_.answers = {found};
  EPointTarget target(OstVector_cl(900.0f, 0.0f, 0.0f));
  target.SetRadius(10.0f);
  EActionFindPath action;
  ASSERT_TRUE(action.Init(car.get(), target));
  action.Update();
  EXPECT_EQ(action.Update(), EAction::kRunning);
  ASSERT_TRUE(action.IsWaiting());
  // Within the give-up distance (now 10 radii) while it waits: after the
  // waiting time it gives up as arrived instead of planning again.
  VarScope giveUp(tx_rf_hrrdf, 10.0f);
  int result = EAction::kRunning;
  for (int i = 0; i < 30 && result == EAction::kRunning; ++i) result = action.Update();
  EXPECT_EQ(result, EAction::kFinished);
  // Still one request: the wait ended by giving up and not by a second plan.
  EXPECT_EQ(route_.requests.size(), 1u);
}

// --- Direction changes ---

TEST_F(FindPathDriveTest, ADirectionChangeComesToAStandstillThenGainsFivePercentPerStep) {
  auto car = MakeCar();
  // Forward to 1000, then backward (direction changed, bit 1 set).
  auto action = Drive(*car,
                      {OstVector_cl(0.0f, 0.0f, 0.0f), OstVector_cl(1000.0f, 0.0f, 0.0f),
                       OstVector_cl(3000.0f, 0.0f, 0.0f)},
                      {0, 3, 3});
  // The path position is the distance along the path, so it keeps growing while the car drives
  // backward. This lets one number mark the change at 1000 and measure the strides after it.
  float position = action->GetPathPosition();
  while (position < 1000.0f) {
    ASSERT_EQ(action->Update(), EAction::kRunning);
    position = action->GetPathPosition();
    // This also holds for the step that reaches 1000. The car turns to reverse only in the step
    // after it.
    EXPECT_FALSE(car->IsReverse());
  }
  const float before = action->GetCurrentSpeed();
  // Guards the next check: the car arrives with real speed, so a following value of 2 proves that
  // it fell to zero first and did not merely carry on slowly.
  EXPECT_GT(before, 20.0f);
  std::vector<float> speeds;
  std::vector<float> strides;
  for (int i = 0; i < 4; ++i) {
    const float from = action->GetPathPosition();
    action->Update();
    speeds.push_back(action->GetCurrentSpeed());
    strides.push_back(action->GetPathPosition() - from);
    EXPECT_TRUE(car->IsReverse());
  }
  EXPECT_EQ(speeds, (std::vector<float>{2.0f, 4.0f, 6.0f, 8.0f}));
  // Backward at half the stride of the speed.
  for (size_t i = 0; i < strides.size(); ++i) {
    // For the first step this is 0.5 x 0.05 x 2 x 50 = 2.5, then 5, 7.5 and 10.
    EXPECT_NEAR(strides[i], 0.5f * 0.05f * speeds[i] * 50.0f, 1e-3f);
  }
}

TEST_F(FindPathDriveTest, APersonKeepsItsPaceWhereTheDirectionChanges) {
  auto person = Make(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, 0.0f), 4.0f, 30.0f);
  // The change is marked with flag 1 alone, without the bit that made the car go backward. At 10 a
  // step, one of them taken in Drive, the person passes the change at 20 early in the loop.
  auto action = Drive(*person,
                      {OstVector_cl(0.0f, 0.0f, 0.0f), OstVector_cl(20.0f, 0.0f, 0.0f),
                       OstVector_cl(400.0f, 0.0f, 0.0f)},
                      {0, 1, 1});
  for (int i = 0; i < 5; ++i) {
    action->Update();
    EXPECT_FLOAT_EQ(action->GetCurrentSpeed(), 4.0f);
  }
}

// --- The hose ---

TEST_F(FindPathDriveTest, AHoseDraggingFirefighterStops500FromTheConnection) {
  FakeHoses hoses;
  struct Case {
    bool drags;
    float endX;
  };
  for (const Case& c : {Case{true, 500.0f}, Case{false, 2000.0f}}) {
    SCOPED_TRACE(c.drags);
    auto person = Make(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, 0.0f), 4.0f, 30.0f);
    // Set before Drive, which already takes the first step. In the second case the null dragger
    // lets the same walk run its full length.
    hoses.dragger = c.drags ? person.get() : nullptr;
    auto action =
        Drive(*person, {OstVector_cl(0.0f, 0.0f, 0.0f), OstVector_cl(2000.0f, 0.0f, 0.0f)});
    int result = EAction::kRunning;
    float farthest = 0.0f;
    // The free walk of 2000 takes about 200 steps of 10, so 400 leaves a wide margin and still
    // ends if the action does not finish.
    for (int i = 0; i < 400 && result == EAction::kRunning; ++i) {
      result = action->Update();
      farthest = std::max(farthest, person->GetObjectPosition().x);
    }
    EXPECT_EQ(result, EAction::kFinished);
    // 10 a step: it stops where the next step would leave the reach.
    EXPECT_LE(farthest, c.endX + 1e-3f);
    // The lower bound allows two strides and a little more short of the end. It shows that the
    // person uses the reach of 500 and does not stop much earlier.
    EXPECT_GT(farthest, c.endX - 21.0f);
  }
}

// --- Giving way ---

TEST_F(FindPathDriveTest, ASquadVehicleOnItsFirstRequestPushesCiviliansAside) {
  struct Case {
    VehicleType type;
    PersonRole role;
    bool pushed;
  };
  // Both conditions are needed for a push: the vehicle must be of the squad and the person a
  // civilian. The second and third cases each break one of them.
  const Case kCases[] = {
      {VT_POLICE_STW, ROLE_CIVILIAN, true},
      {VT_POLICE_STW, ROLE_SQUAD, false},
      {VT_TAXI, ROLE_CIVILIAN, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.role);
    auto car = MakeCar();
    vehicles_.AddVehicle(car.get(), c.type);
    PushedPerson walker;
    walker.SetRole(c.role, false);
    walker.SetPositionAndRotation(OstVector_cl(700.0f, 0.0f, 0.0f), OstMatrix3x3_cl());
    route_.findCollisions = [&](const OstVector_cl& at) {
      std::vector<EActor*> hits;
      if (at.x >= 600.0f) hits.push_back(&walker);
      return hits;
    };
    auto action = Drive(*car, LongRoad());
    // After 15 steps the car would have covered 5 x 15 x 16 / 2 = 600, where the walker is first
    // reported, so these steps bring it there in each case.
    for (int i = 0; i < 20; ++i) action->Update();
    if (c.pushed) {
      ASSERT_FALSE(walker.received.empty());
      EXPECT_EQ(walker.received[0].type, ENERGYTYPE_CARPUSH);
      EXPECT_EQ(walker.received[0].amount, 200.0f);
      EXPECT_EQ(walker.received[0].source, car.get());
    } else {
      EXPECT_TRUE(walker.received.empty());
    }
    // The lambda holds a reference to the walker, a local of this case, and the route finder
    // outlives it. It is dropped here before the walker is destroyed.
    route_.findCollisions = nullptr;
  }
}

// --- Following ---

class FindPathFollowTest : public FindPathDriveTest {
 protected:
  void SetUp() override {
    FindPathDriveTest::SetUp();
    EScene::SetInstance(&scene_);
    followed_ = new Unit(ACTOR_OBJECT, &prototype_);
    scene_.AddActor(followed_, false);
    followed_->SetPosition(OstVector_cl(1000.0f, 0.0f, 0.0f));
    owner_ = Make(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, 0.0f), 4.0f, 30.0f);
  }
  // Takes things down in the reverse order of SetUp: the follower, the scene's contents, the
  // global scene pointer and last the base fixture's services.
  void TearDown() override {
    owner_.reset();
    scene_.Clear();
    EScene::SetInstance(nullptr);
    FindPathDriveTest::TearDown();
  }
  // Following with stop distance 50 and wait distance 300 along +x.
  std::unique_ptr<EActionFindPath> Follow() {
    FakeRouteFinder::Answer found;
    found.state = ROUTE_SUCCESS;
    found.path = FakeRouteFinder::PathAlong(
        {OstVector_cl(0.0f, 0.0f, 0.0f), OstVector_cl(1000.0f, 0.0f, 0.0f)});
    route_.answers.push_back(found);
    auto action = std::make_unique<EActionFindPath>();
    EXPECT_TRUE(action->Init(owner_.get(), followed_, TARGET_FOLLOW, 0.0f, 50.0f, 300.0f));
    // One update only, which sends the request. Unlike after Drive, the path is not taken up yet,
    // so the first step along it belongs to the caller.
    action->Update();
    return action;
  }

  // Declared before the scene and so destroyed after it, because the followed object is built with
  // a pointer to this prototype.
  EPrototype prototype_{0, "Objects", "box", "mod:Prototypes/Objects/box.txp"};
  EScene scene_;
  EGenericObject* followed_ = nullptr;
  std::unique_ptr<Unit> owner_;
};

TEST_F(FindPathFollowTest, TheFollowedWaitsTenSecondsInsideTheWaitDistanceAndTheFollowerStops) {
  auto action = Follow();
  int result = EAction::kRunning;
  bool waitSeen = false;
  for (int i = 0; i < 200 && result == EAction::kRunning; ++i) {
    result = action->Update();
    const float distance = owner_->GetDistanceTo(*followed_);
    const auto* wait =
        dynamic_cast<const EActionWait*>(followed_->GetActionQueue().GetFirstAction());
    // The follower comes 10 closer per step. At 300 and beyond the followed object must still be
    // free; the wait has to be there as soon as the distance is below that.
    if (distance >= 300.0f) {
      EXPECT_EQ(wait, nullptr) << i;
    } else if (result == EAction::kRunning) {
      ASSERT_NE(wait, nullptr) << i;
      EXPECT_EQ(wait->GetDuration(), 10.0f);
      waitSeen = true;
    }
  }
  EXPECT_TRUE(waitSeen);
  EXPECT_EQ(result, EAction::kFinished);
  EXPECT_LT(owner_->GetDistanceTo(*followed_), 50.0f);
  // With steps of 10 from 1000 away, a distance of 50 is not yet below the stop distance and 40
  // is, so the follower ends at about 40, between the two bounds.
  EXPECT_GT(owner_->GetDistanceTo(*followed_), 35.0f);
  EXPECT_EQ(route_.requests.size(), 1u);
  // Removes the wait that following put into the other object's queue before the fixture takes the
  // scene down.
  followed_->GetActionQueue().Clear();
}

TEST_F(FindPathFollowTest, TheFollowerPlansAgainOnceTheFollowedMovedOnPast250) {
  struct Case {
    float moveTo;
    bool replans;
  };
  for (const Case& c : {Case{1240.0f, false}, Case{1260.0f, true}}) {
    SCOPED_TRACE(c.moveTo);
    route_.requests.clear();
    // Both cases share one owner and one followed object, so their positions are set back before a
    // new action starts.
    owner_->SetPositionAndRotation(OstVector_cl(0.0f, 0.0f, 0.0f), OstMatrix3x3_cl());
    followed_->SetPosition(OstVector_cl(1000.0f, 0.0f, 0.0f));
    auto action = Follow();
    action->Update();
    followed_->SetPosition(OstVector_cl(c.moveTo, 0.0f, 0.0f));
    EXPECT_EQ(action->Update(), EAction::kRunning);
    // Moves of 240 and 260 lie on either side of the limit of 250. The step that notices the
    // larger one only goes back to state 0; the request itself follows in the next update.
    EXPECT_EQ(action->GetState(), c.replans ? 0 : 4);
    action->Update();
    EXPECT_EQ(route_.requests.size(), c.replans ? 2u : 1u);
    if (c.replans) {
      EXPECT_NEAR(route_.requests[1].target->GetPoint(0).x, c.moveTo, 1e-3f);
    }
  }
}

TEST_F(FindPathFollowTest, AFollowedObjectThatIsGoneEndsFollowing) {
  auto action = Follow();
  scene_.RemoveActor(followed_);
  // The fixture's pointer is dropped along with the object, so nothing uses it after the removal.
  followed_ = nullptr;
  // Losing the followed object counts as a normal end and not as an error, even though the path
  // has not been driven yet.
  EXPECT_EQ(action->Update(), EAction::kFinished);
}

// --- Smoothing ---

TEST_F(FindPathDriveTest, SmoothingJoinsARunOfWaypointsByADirectConnection) {
  struct Case {
    bool sameContainer;
    int answerPoints;
    int waypointsAfter;
  };
  const Case kCases[] = {
      {true, 2, 2},   // 0 and 4 joined directly
      {false, 2, 5},  // different containers: never tried
      {true, 3, 5},   // a connection with a bend does not count
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.sameContainer << " " << c.answerPoints);
    route_.localRequests.clear();
    route_.containerAt = [&](const OstVector_cl& at) {
      // The || binds tighter than the conditional, so this reads as (same or x below 2000) ? 0 :
      // 1. In the second case the waypoints at 0 and 1000 lie in container 0 and the other three
      // in container 1.
      return c.sameContainer || at.x < 2000.0f ? 0 : 1;
    };
    route_.localPasses = 2;
    route_.localAnswer = [&](const ETarget& target) {
      FakeRouteFinder::Answer answer;
      answer.state = ROUTE_SUCCESS;
      std::vector<OstVector_cl> points{OstVector_cl(0.0f, 0.0f, 0.0f)};
      // One extra point near the start gives the answer a bend. The search still succeeds, so what
      // rules out the shortcut is its number of points.
      if (c.answerPoints == 3) points.push_back(OstVector_cl(1.0f, 1.0f, 0.0f));
      points.push_back(target.GetPoint(0));
      answer.path = FakeRouteFinder::PathAlong(points, {0, 0, 0});
      return answer;
    };
    auto car = MakeCar();
    auto action =
        Drive(*car, {OstVector_cl(0.0f, 0.0f, 0.0f), OstVector_cl(1000.0f, 10.0f, 0.0f),
                     OstVector_cl(2000.0f, 0.0f, 0.0f), OstVector_cl(3000.0f, 10.0f, 0.0f),
                     OstVector_cl(4000.0f, 0.0f, 0.0f)});
    // Read directly after Drive, since smoothing has already happened by the first following step.
    EXPECT_EQ(action->GetPath(1).GetCount(), c.waypointsAfter);
    if (!c.sameContainer) {
      // Only the pairs within one container were asked for.
      for (const auto& request : route_.localRequests) {
        EXPECT_LT(request.target->GetPoint(0).x, 2000.0f);
      }
    } else {
      ASSERT_FALSE(route_.localRequests.empty());
      EXPECT_EQ(route_.localRequests[0].flags & 0x200, 0x200);
      // The first attempt goes from the first waypoint to the last, so the longest shortcut is
      // tried first. If it works, as in the first case, only the two ends remain.
      EXPECT_EQ(route_.localRequests[0].target->GetPoint(0).x, 4000.0f);
      for (float budget : route_.localBudgets) EXPECT_FLOAT_EQ(budget, 0.1f);
    }
  }
}

TEST_F(FindPathDriveTest, SmoothingACurvePathKeepsItsCurvesAndTakesTheShortcutsOwn) {
  // A kind-4 route of five waypoints along a gentle zigzag.
  FakeRouteFinder::Answer found;
  found.state = ROUTE_SUCCESS;
  found.path.SetKind(ERouterPath::kCurves);
  const std::vector<OstVector_cl> points{
      OstVector_cl(0.0f, 0.0f, 0.0f), OstVector_cl(1000.0f, 10.0f, 0.0f),
      OstVector_cl(2000.0f, 0.0f, 0.0f), OstVector_cl(3000.0f, 10.0f, 0.0f),
      OstVector_cl(4000.0f, 0.0f, 0.0f)};
  found.path.AddWaypoint(points[0], 0.0f, 0);
  for (size_t i = 1; i < points.size(); ++i) {
    // The middle control point lies halfway between the ends, which makes each of the original
    // curves a straight piece. A bend in the smoothed path can then only come from the shortcut.
    const OstVector_cl middle = (points[i - 1] + points[i]) * 0.5f;
    found.path.AddCurve(points[i], EBezierCurve(points[i - 1], middle, points[i]),
                        ERouterPath::kForward);
  }
  route_.answers.push_back(found);
  // The shortcut the local search finds bends out to y 300 on the way.
  const EBezierCurve bend(OstVector_cl(0.0f, 0.0f, 0.0f), OstVector_cl(2000.0f, 300.0f, 0.0f),
                          OstVector_cl(4000.0f, 0.0f, 0.0f));
  route_.localAnswer = [&](const ETarget& target) {
    FakeRouteFinder::Answer answer;
    answer.state = ROUTE_SUCCESS;
    answer.path.SetKind(ERouterPath::kCurves);
    answer.path.AddWaypoint(OstVector_cl(0.0f, 0.0f, 0.0f), 0.0f, 0);
    answer.path.AddCurve(target.GetPoint(0), bend, ERouterPath::kForward);
    return answer;
  };
  auto car = MakeCar();
  auto action = std::make_unique<EActionFindPath>();
  ASSERT_TRUE(action->Init(car.get(), 4000.0f, 0.0f, 0.0f));
  // The same two updates as in Drive, which is not used here because it builds its path from plain
  // points and not from curves.
  EXPECT_EQ(action->Update(), EAction::kRunning);
  EXPECT_EQ(action->Update(), EAction::kRunning);

  const ERouterPath& smoothed = action->GetPath(1);
  EXPECT_EQ(smoothed.GetKind(), ERouterPath::kCurves);
  ASSERT_EQ(smoothed.GetCount(), 2);
  // One curve per waypoint, counting the first, so curve 1 is the one that leads to waypoint 1.
  ASSERT_EQ(smoothed.GetCurveCount(), 2);
  // The curve itself, not a chord between its ends.
  EXPECT_FLOAT_EQ(smoothed.GetCurve(1).GetPoint(1).y, 300.0f);
  // The length must be measured along the bend. The straight line between its ends would give
  // exactly 4000.
  EXPECT_NEAR(smoothed.GetLength(), bend.GetTotalLength(), 1e-2f);
}

// --- The route push ---

TEST_F(FindPathDriveTest, AFollowedRouteIsAskedForAsItsOwnPointsAndDriven) {
  auto person = Make(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, 0.0f), 4.0f, 30.0f);
  ObjectRoute route;
  // The last field tells whether the heading counts. The second point's 0.0 is therefore not a
  // heading of zero but none at all, as the checks on the request show.
  route.points.push_back({OstVector_cl(100.0f, 0.0f, 0.0f), 1.5f, true});
  route.points.push_back({OstVector_cl(200.0f, 50.0f, 0.0f), 0.0f, false});
  EAction* action = person->PushActionFollowRoute(ACTION_APPEND, route);
  ASSERT_NE(action, nullptr);
  EXPECT_STREQ(person->GetActionQueue().GetFirstClassName(), "EActionFindPath");
  // The action keeps its own copy.
  route.points.clear();
  // The path found leads only to the first of the two points. Reaching its end at 100 finishes the
  // action, so one of the route's points is enough and the second is not visited.
  FakeRouteFinder::Answer found;
  found.state = ROUTE_SUCCESS;
  found.path = FakeRouteFinder::PathAlong(
      {OstVector_cl(0.0f, 0.0f, 0.0f), OstVector_cl(100.0f, 0.0f, 0.0f)});
  route_.answers = {found};
  ASSERT_EQ(action->Update(), EAction::kRunning);
  ASSERT_EQ(route_.requests.size(), 1u);
  const ETarget& asked = *route_.requests[0].target;
  ASSERT_EQ(asked.GetKind(), ETarget::kMultiPoint);
  ASSERT_EQ(asked.GetPointCount(), 2);
  EXPECT_EQ(asked.GetPoint(0).x, 100.0f);
  EXPECT_TRUE(asked.HasHeading(0));
  EXPECT_EQ(asked.GetHeading(0), 1.5f);
  EXPECT_EQ(asked.GetPoint(1).y, 50.0f);
  EXPECT_FALSE(asked.HasHeading(1));
  int result = EAction::kRunning;
  for (int i = 0; i < 50 && result == EAction::kRunning; ++i) result = action->Update();
  EXPECT_EQ(result, EAction::kFinished);
  EXPECT_NEAR(person->GetObjectPosition().x, 100.0f, 1e-3f);
  // The action was appended to the person's queue but stepped directly through the pointer, so it
  // is still queued after finishing and is cleared here.
  person->GetActionQueue().Clear();
}

TEST_F(FindPathDriveTest, AnEmptyRouteIsRefused) {
  auto person = Make(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, 0.0f), 4.0f, 30.0f);
  // An empty route has no point to ask for. The push returns null and must leave the queue as it
  // was, so callers have to check the result before using it.
  EXPECT_EQ(person->PushActionFollowRoute(ACTION_APPEND, ObjectRoute()), nullptr);
  EXPECT_TRUE(person->GetActionQueue().IsEmpty());
}

}  // namespace
}  // namespace actions_test
