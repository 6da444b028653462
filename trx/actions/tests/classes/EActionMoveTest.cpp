// The straight move: obstacles and the mission's collision answers, the
// turn at the corner between two moves, the smoothing distance, resuming
// after a blocker left, footprints and skid marks, the siren by vehicle
// type, and the saved state.
#include "actions/base/ActionPush.h"
#include "actions/base/ActionRegistry.h"
#include "actions/base/ActionVars.h"
#include "actions/classes/EActionMove.h"
#include "base/ActionsTest.h"
#include "baselib_test/ConsoleVarScope.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectMarkServices.h"
#include "objects/core/EObjectVars.h"
#include "objects/persons/EPerson.h"
#include "objects_test/FakeObjectGameServices.h"
#include "objects_test/FakeObjectRouteServices.h"
#include "objects_test/FakeObjectSoundServices.h"
#include "objects_test/FakeObjectVehicleServices.h"
#include "ostra71/math/OstMath.h"
#include "world/serializer/ESerializer.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace actions_test {
namespace {

using objects_test::FakeObjectGameServices;
using objects_test::FakeObjectRouteServices;
using objects_test::FakeObjectSoundServices;
using objects_test::FakeObjectVehicleServices;

using VarScope = baselib_test::ConsoleVarScope;

// Ground that takes marks everywhere (unless told otherwise), and every
// trail laid.
class FakeMarks : public EObjectMarkServices {
 public:
  FakeMarks() { EObjectMarkServices::Set(this); }
  ~FakeMarks() override { EObjectMarkServices::Set(nullptr); }
  FakeMarks(const FakeMarks&) = delete;
  FakeMarks& operator=(const FakeMarks&) = delete;
  bool TakesMarks(const OstVector_cl&) const override { return ground; }
  void AddTrail(const EObjectMarkTrail& trail) override {
    trails.push_back(trail);
    textures.push_back(trail.texture);
  }
  bool ground = true;
  std::vector<EObjectMarkTrail> trails;
  std::vector<std::string> textures;
};

// A person of the role (the persons' role numbers; 3 is a gangster).
class RolePerson : public EGenericObject {
 public:
  explicit RolePerson(int role) : EGenericObject(ACTOR_PERSON), m_role(role) {}
  int GetPersonRole() const override { return m_role; }

 private:
  int m_role;
};

// A person pulling the object of id 7.
class PullingPerson : public EGenericObject {
 public:
  PullingPerson() : EGenericObject(ACTOR_PERSON) { m_towedObjectId = 7; }
};

float Yaw(const OstMatrix3x3_cl& m) {
  float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
  Ostra::Math.MatrixToEuler(m, yaw, pitch, roll);
  return yaw > 180.0f ? yaw - 360.0f : yaw;
}

float Distance(const OstVector_cl& a, const OstVector_cl& b) {
  return (a - b).GetLength();
}

class MoveTest : public ActionFileTest {
 protected:
  void SetUp() override {
    ActionFileTest::SetUp();
    game_.Install();
    game_.stepSeconds = 0.05f;
  }

  // An object of the type at the origin, facing +x, with the speed (units
  // per step are speed x 2.5 at 20 steps per second and 0.05 s a step).
  std::unique_ptr<EGenericObject> Make(ActorType type, float speed) {
    auto object = std::make_unique<EGenericObject>(type);
    object->SetPositionAndRotation(OstVector_cl(0.0f, 0.0f, 0.0f), OstMatrix3x3_cl());
    object->SetSpeed(speed);
    return object;
  }
  // A move of its own (outside a queue), initialised to the target.
  std::unique_ptr<EActionMove> Move(EGenericObject& owner, float x, float y) {
    auto move = std::make_unique<EActionMove>();
    EXPECT_TRUE(move->Init(&owner, x, y, 0.0f));
    return move;
  }
  // Runs the queue until it is empty; false after limit steps.
  static bool RunQueue(EGenericObject& owner, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (owner.GetActionQueue().IsEmpty()) return true;
      owner.GetActionQueue().Update();
    }
    return owner.GetActionQueue().IsEmpty();
  }
  // Obstacles everywhere while blocked_ is set.
  void ObstacleWhileBlocked() {
    route_.findCollisions = [this](const OstVector_cl&) {
      return blocked_ ? std::vector<EActor*>{&obstacle_} : std::vector<EActor*>{};
    };
  }

  FakeObjectGameServices game_;
  FakeObjectRouteServices route_;
  FakeObjectVehicleServices vehicles_;
  FakeObjectSoundServices sounds_;
  FakeMarks marks_;
  EGenericObject obstacle_{ACTOR_OBJECT};
  bool blocked_ = true;
};

TEST_F(MoveTest, RegistersAndPushesUnderItsClassName) {
  std::unique_ptr<EAction> made(CreateAction("EActionMove"));
  ASSERT_NE(dynamic_cast<EActionMove*>(made.get()), nullptr);
  EXPECT_STREQ(made->GetClassName(), "EActionMove");

  auto owner = Make(ACTOR_PERSON, 4.0f);
  EAction* pushed = owner->PushActionMove(ACTION_APPEND, 30.0f, 40.0f, 7.0f);
  auto* move = dynamic_cast<EActionMove*>(pushed);
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(owner->GetActionQueue().GetFirstAction(), pushed);
  EXPECT_EQ(move->GetTargetX(), 30.0f);
  EXPECT_EQ(move->GetTargetY(), 40.0f);
  EXPECT_EQ(move->GetSpeedValue(), 4.0f);
  EXPECT_TRUE(move->IsStartPending());

  // The protocol's first step: no new list over a first action that cannot
  // be interrupted.
  move->SetInterruptible(false);
  EXPECT_EQ(owner->PushActionMove(ACTION_NEWLIST, 1.0f, 1.0f, 0.0f), nullptr);
  EXPECT_EQ(owner->GetActionQueue().GetCount(), 1);
}

TEST_F(MoveTest, CallbackCarriesTargetAndCurrentSpeed) {
  auto owner = Make(ACTOR_PERSON, 4.0f);
  auto move = Move(*owner, 30.0f, 40.0f);
  owner->SetSpeed(6.0f);  // a person's speed change counts at once
  ActionCallback callback;
  move->GetCallbackData(callback);
  EXPECT_EQ(callback.Owner, owner.get());
  EXPECT_EQ(callback.Parameters[0].fValue, 30.0f);
  EXPECT_EQ(callback.Parameters[1].fValue, 40.0f);
  EXPECT_EQ(callback.Parameters[2].fValue, 6.0f);
  for (int i = 3; i < 8; ++i) EXPECT_EQ(callback.Parameters[i].pValue, nullptr);
}

TEST_F(MoveTest, ATargetWithinThreeUnitsEndsAtOnceWithoutMoving) {
  auto owner = Make(ACTOR_VEHICLE, 4.0f);
  auto move = Move(*owner, 2.0f, 2.0f);
  EXPECT_EQ(move->Update(), EAction::kFinished);
  EXPECT_FALSE(owner->IsMoving());
  EXPECT_EQ(owner->GetObjectPosition().x, 0.0f);
}

// With tx_rf_use off the obstacles are not even looked for; with it on the
// mission is asked, and its answer 1 lets the owner drive on.
TEST_F(MoveTest, RouteUseDecidesWhetherObstaclesCount) {
  struct Case {
    bool routeUse;
    bool hookAsked;
  };
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.routeUse);
    VarScope rfUse(tx_rf_use, c.routeUse ? 1.0f : 0.0f);
    mission_.collisions.clear();
    route_.findQueries.clear();
    mission_.collisionAnswer = 1;
    ObstacleWhileBlocked();
    auto owner = Make(ACTOR_VEHICLE, 4.0f);
    owner->PushActionMove(ACTION_APPEND, 200.0f, 0.0f, 0.0f);
    ASSERT_TRUE(RunQueue(*owner, 100));
    EXPECT_GT(owner->GetObjectPosition().x, 190.0f);
    EXPECT_EQ(!mission_.collisions.empty(), c.hookAsked);
    EXPECT_EQ(!route_.findQueries.empty(), c.routeUse);
    if (c.hookAsked) {
      EXPECT_EQ(mission_.collisions.front().obstacle, &obstacle_);
    }
  }
}

// What each answer of the collision hook does in the step that meets the
// obstacle.
TEST_F(MoveTest, CollisionAnswersStopEndOrAbandon) {
  VarScope rfUse(tx_rf_use, 1.0f);
  struct Case {
    int code;
    int result;
    bool blocked;  // blocked, stopped and the brake lights on
  };
  const Case cases[] = {{0, 0, true}, {1, 0, false}, {2, 1, true},  {3, 1, false},
                        {4, 2, true}, {5, 2, false}, {6, 0, false}, {-1, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    mission_.collisionAnswer = c.code;
    ObstacleWhileBlocked();
    auto owner = Make(ACTOR_VEHICLE, 4.0f);
    auto& vehicle = vehicles_.AddVehicle(owner.get(), VT_NOSQUAD);
    auto move = Move(*owner, 200.0f, 0.0f);
    ASSERT_EQ(move->Update(), EAction::kRunning);  // the start
    EXPECT_EQ(move->Update(), c.result);
    EXPECT_EQ(move->IsBlocked(), c.blocked);
    EXPECT_EQ(owner->IsMoving(), !c.blocked);
    EXPECT_EQ(vehicle.brakeLights, c.blocked);
    move->Finish(false);
    EXPECT_FALSE(vehicle.brakeLights);
  }
}

TEST_F(MoveTest, ABlockedMoveAsksTheMissionOnceAndStandsStill) {
  VarScope rfUse(tx_rf_use, 1.0f);
  mission_.collisionAnswer = 0;
  ObstacleWhileBlocked();
  auto owner = Make(ACTOR_VEHICLE, 4.0f);
  auto move = Move(*owner, 200.0f, 0.0f);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(move->Update(), EAction::kRunning);
  EXPECT_EQ(mission_.collisions.size(), 1u);
  EXPECT_EQ(owner->GetObjectPosition().x, 0.0f);
}

// Blocked until the obstacle goes; then 0.6 s of game time without a
// collision (five steps of 0.125 s; four are not enough) before it drives
// on with the brake lights off.
TEST_F(MoveTest, ABlockedVehicleResumesAfterTheBlockerLeft) {
  VarScope rfUse(tx_rf_use, 1.0f);
  game_.stepSeconds = 0.125f;
  mission_.collisionAnswer = 0;
  ObstacleWhileBlocked();
  auto owner = Make(ACTOR_VEHICLE, 1.0f);
  auto& vehicle = vehicles_.AddVehicle(owner.get(), VT_POLICE_SW);
  vehicle.speed = 1.0f;
  auto move = Move(*owner, 500.0f, 0.0f);
  move->Update();
  move->Update();
  ASSERT_TRUE(move->IsBlocked());
  ASSERT_TRUE(vehicle.brakeLights);
  blocked_ = false;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(move->Update(), EAction::kRunning);
    EXPECT_TRUE(move->IsBlocked());
    EXPECT_TRUE(vehicle.brakeLights);
    EXPECT_EQ(owner->GetObjectPosition().x, 0.0f);
  }
  EXPECT_EQ(move->Update(), EAction::kRunning);
  EXPECT_FALSE(move->IsBlocked());
  EXPECT_FALSE(vehicle.brakeLights);
  EXPECT_TRUE(owner->IsMoving());
  EXPECT_GT(owner->GetObjectPosition().x, 0.0f);
}

// An obstacle that comes back while the move waits resets the wait.
TEST_F(MoveTest, AnotherCollisionWhileBlockedRestartsTheWait) {
  VarScope rfUse(tx_rf_use, 1.0f);
  game_.stepSeconds = 0.125f;
  ObstacleWhileBlocked();
  auto owner = Make(ACTOR_VEHICLE, 1.0f);
  auto move = Move(*owner, 500.0f, 0.0f);
  move->Update();
  move->Update();
  blocked_ = false;
  for (int i = 0; i < 4; ++i) move->Update();
  blocked_ = true;
  move->Update();
  EXPECT_EQ(move->GetBlockedTime(), 0.0f);
  blocked_ = false;
  for (int i = 0; i < 4; ++i) move->Update();
  EXPECT_TRUE(move->IsBlocked());
  move->Update();
  EXPECT_FALSE(move->IsBlocked());
  EXPECT_EQ(mission_.collisions.size(), 1u);
}

// Walking to +y: a person faces +y, one pulling an object faces -y and
// still goes to +y.
TEST_F(MoveTest, APersonPullingAnObjectWalksBackwards) {
  for (bool pulling : {false, true}) {
    SCOPED_TRACE(pulling);
    std::unique_ptr<EGenericObject> owner =
        pulling ? std::make_unique<PullingPerson>() : Make(ACTOR_PERSON, 4.0f);
    owner->SetSpeed(4.0f);
    auto move = Move(*owner, 0.0f, 300.0f);
    move->Update();
    move->Update();
    EXPECT_NEAR(Yaw(owner->GetHeading()), pulling ? -90.0f : 90.0f, 0.01f);
    EXPECT_GT(owner->GetObjectPosition().y, 0.0f);
  }
}

// A step covers speed x (1000 / ticks) x step seconds x the ground's speed
// factor: 4 x 50 x 0.05 = 10 units, 5 on ground that halves the speed.
TEST_F(MoveTest, TheStepFollowsSpeedStepTimeAndGround) {
  for (float factor : {1.0f, 0.5f}) {
    SCOPED_TRACE(factor);
    route_.speedFactor = factor;
    auto owner = Make(ACTOR_VEHICLE, 4.0f);
    auto move = Move(*owner, 500.0f, 0.0f);
    move->Update();
    move->Update();
    EXPECT_FLOAT_EQ(owner->GetObjectPosition().x, 10.0f * factor);
    EXPECT_FLOAT_EQ(owner->GetVelocity().x, 10.0f * factor);
  }
}

// While the owner's object path is paused the move stops the owner and
// waits; it goes on when the pause ends.
TEST_F(MoveTest, APausedPathHoldsTheMove) {
  auto owner = Make(ACTOR_VEHICLE, 4.0f);
  auto move = Move(*owner, 500.0f, 0.0f);
  move->Update();
  move->Update();
  owner->SetPausePath(true);
  EXPECT_EQ(move->Update(), EAction::kRunning);
  EXPECT_FALSE(owner->IsMoving());
  EXPECT_FLOAT_EQ(owner->GetObjectPosition().x, 10.0f);
  owner->SetPausePath(false);
  move->Update();
  EXPECT_FLOAT_EQ(owner->GetObjectPosition().x, 20.0f);
}

// A person of the person class walks (without a siren) to its target and
// stands when it arrives.
TEST_F(MoveTest, APersonWalksToItsTarget) {
  EPerson person;
  person.SetPositionAndRotation(OstVector_cl(0.0f, 0.0f, 0.0f), OstMatrix3x3_cl());
  ASSERT_GT(person.GetSpeed(), 0.0f);
  vehicles_.AddVehicle(&person, VT_POLICE_SW).blueLights = true;
  person.PushActionMove(ACTION_APPEND, 0.0f, 200.0f, 0.0f);
  ASSERT_TRUE(RunQueue(person, 1000));
  EXPECT_GT(person.GetObjectPosition().y, 197.0f);
  EXPECT_FALSE(person.IsMoving());
  EXPECT_TRUE(sounds_.samples.empty());
}

TEST_F(MoveTest, SmoothingIsHalfTheSegmentAtMostTheConsoleValue) {
  VarScope smoothing(tx_smoothdistance, 150.0f);
  struct Case {
    float length;
    float smoothing;
  };
  for (const Case c : {Case{200.0f, 100.0f}, Case{300.0f, 150.0f}, Case{1000.0f, 150.0f}}) {
    SCOPED_TRACE(c.length);
    auto owner = Make(ACTOR_VEHICLE, 4.0f);
    auto move = Move(*owner, 0.0f, c.length);
    move->Update();
    EXPECT_FLOAT_EQ(move->GetTotalDistance(), c.length);
    EXPECT_FLOAT_EQ(move->GetSmoothingDistance(), c.smoothing);
    EXPECT_FLOAT_EQ(owner->GetTurnRadius(), c.smoothing);
  }
}

// Two moves joined at a right angle: the heading turns by half the angle
// over the last smoothing distance of the first and by the other half over
// the first smoothing distance of the second, and the owner never stops.
TEST_F(MoveTest, AChainedRightAngleTurnsHalfBeforeAndHalfAfterTheCorner) {
  VarScope smoothing(tx_smoothdistance, 150.0f);
  auto owner = Make(ACTOR_VEHICLE, 0.4f);  // one unit per step
  EAction* first = owner->PushActionMove(ACTION_APPEND, 400.0f, 0.0f, 0.0f);
  EAction* second = owner->PushActionMove(ACTION_APPEND, 400.0f, 400.0f, 0.0f);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  std::vector<float> firstYaws, secondYaws;
  bool firstStarted = false, secondStarted = false;
  float lastFirstX = 0.0f;
  for (int i = 0; i < 2000 && !owner->GetActionQueue().IsEmpty(); ++i) {
    EAction* current = owner->GetActionQueue().GetFirstAction();
    owner->GetActionQueue().Update();
    const float yaw = Yaw(owner->GetHeading());
    if (current == first) {
      if (firstStarted) firstYaws.push_back(yaw);
      firstStarted = true;
      lastFirstX = owner->GetObjectPosition().x;
      // Straight until the last smoothing distance.
      if (lastFirstX < 400.0f - 151.0f) {
        EXPECT_NEAR(yaw, 0.0f, 0.01f);
      }
    } else {
      if (secondStarted) secondYaws.push_back(yaw);
      secondStarted = true;
      if (!owner->GetActionQueue().IsEmpty()) {
        EXPECT_TRUE(owner->IsMoving());
      }
    }
    if (current == first) {
      EXPECT_TRUE(owner->IsMoving());
    }
  }
  ASSERT_TRUE(owner->GetActionQueue().IsEmpty());
  ASSERT_FALSE(firstYaws.empty());
  ASSERT_FALSE(secondYaws.empty());
  EXPECT_GT(lastFirstX, 398.0f);
  for (size_t i = 1; i < firstYaws.size(); ++i) EXPECT_GE(firstYaws[i], firstYaws[i - 1] - 0.01f);
  for (size_t i = 1; i < secondYaws.size(); ++i)
    EXPECT_GE(secondYaws[i], secondYaws[i - 1] - 0.01f);
  EXPECT_NEAR(firstYaws.back(), 45.0f, 1.0f);
  EXPECT_NEAR(secondYaws.front(), 45.0f, 1.5f);
  EXPECT_NEAR(secondYaws.back(), 90.0f, 0.5f);
  EXPECT_FALSE(owner->IsMoving());
}

// A step that lands exactly on the target (25 units a step, 400 units
// long) ends the move, alone and before a corner.
TEST_F(MoveTest, AStepLandingOnTheTargetArrives) {
  for (bool chained : {false, true}) {
    SCOPED_TRACE(chained);
    auto owner = Make(ACTOR_VEHICLE, 10.0f);
    owner->PushActionMove(ACTION_APPEND, 400.0f, 0.0f, 0.0f);
    if (chained) owner->PushActionMove(ACTION_APPEND, 400.0f, 400.0f, 0.0f);
    EXPECT_TRUE(RunQueue(*owner, 100));
  }
}

// A getaway car is blocked by vehicles (and shoots at a sound one while
// escaping) and by objects (ending the escape), not by civilians.
TEST_F(MoveTest, GetawayRulesJudgeEachObstacle) {
  VarScope rfUse(tx_rf_use, 1.0f);
  mission_.collisionAnswer = 0;
  struct Case {
    ActorType obstacleType;
    int personRole;
    bool wrecked;
    bool blocks;
    const char* call;  // the role call made, or ""
  };
  const Case cases[] = {{ACTOR_VEHICLE, 0, false, true, "shoot"},
                        {ACTOR_VEHICLE, 0, true, true, "endEscape"},
                        {ACTOR_OBJECT, 0, false, true, "endEscape"},
                        {ACTOR_PERSON, 0, false, false, ""},
                        {ACTOR_PERSON, 3, false, true, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.obstacleType << " " << c.personRole);
    mission_.collisions.clear();
    vehicles_.calls.clear();
    std::unique_ptr<EGenericObject> made = c.obstacleType == ACTOR_PERSON
                                               ? std::make_unique<RolePerson>(c.personRole)
                                               : std::make_unique<EGenericObject>(c.obstacleType);
    EGenericObject& obstacle = *made;
    auto& hit = vehicles_.AddVehicle(&obstacle, VT_NOSQUAD);
    hit.wrecked = c.wrecked;
    hit.energy = 50.0f;
    route_.findCollisions = [&obstacle](const OstVector_cl&) {
      return std::vector<EActor*>{&obstacle};
    };
    auto owner = Make(ACTOR_VEHICLE, 4.0f);
    vehicles_.AddVehicle(owner.get(), VT_GANGSTER_GETAWAY).escaping = true;
    auto move = Move(*owner, 500.0f, 0.0f);
    ASSERT_TRUE(move->IsGetaway());
    move->Update();
    move->Update();
    EXPECT_EQ(move->IsBlocked(), c.blocks);
    EXPECT_EQ(mission_.collisions.empty(), !c.blocks);
    if (*c.call == '\0') {
      EXPECT_TRUE(vehicles_.calls.empty());
      continue;
    }
    ASSERT_FALSE(vehicles_.calls.empty());
    EXPECT_EQ(vehicles_.calls.front().name, c.call);
    if (std::string(c.call) == "shoot") {
      EXPECT_EQ(vehicles_.calls.front().other, &obstacle);
      EXPECT_FLOAT_EQ(vehicles_.calls.front().seconds, 10.0f);
    }
  }
}

TEST_F(MoveTest, AnAbortedMoveStopsAndForgetsTheTurn) {
  auto owner = Make(ACTOR_VEHICLE, 4.0f);
  owner->PushActionMove(ACTION_APPEND, 400.0f, 0.0f, 0.0f);
  owner->PushActionMove(ACTION_APPEND, 400.0f, 400.0f, 0.0f);
  for (int i = 0; i < 38; ++i) owner->GetActionQueue().Update();
  ASSERT_TRUE(owner->IsMoving());
  ASSERT_NE(owner->GetTurnRate(), 0.0f);
  owner->GetActionQueue().AbortAll(true);
  EXPECT_FALSE(owner->IsMoving());
  EXPECT_EQ(owner->GetTurnRate(), 0.0f);
}

// Persons lay a footprint every 128 units, the foot alternating; the first
// one at the start.
TEST_F(MoveTest, FootprintsAlternateEvery128Units) {
  VarScope footprints(tx_footprints, 1.0f);
  VarScope lifetime(tx_footprinttime, 10.0f);
  auto owner = Make(ACTOR_PERSON, 4.0f);  // 10 units a step
  owner->PushActionMove(ACTION_APPEND, 1000.0f, 0.0f, 0.0f);
  ASSERT_TRUE(RunQueue(*owner, 200));
  ASSERT_GE(marks_.trails.size(), 7u);
  for (size_t i = 0; i < marks_.trails.size(); ++i) {
    const EObjectMarkTrail& trail = marks_.trails[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(marks_.textures[i], "footsteps.tga");
    EXPECT_FLOAT_EQ(Distance(trail.start, trail.end), 128.0f);
    EXPECT_EQ(trail.lifetimeSec, 10.0f);
    if (i == 0) continue;
    const EObjectMarkTrail& before = marks_.trails[i - 1];
    const float spacing =
        Distance((trail.start + trail.end) * 0.5f, (before.start + before.end) * 0.5f);
    EXPECT_GE(spacing, 128.0f);
    EXPECT_LT(spacing, 128.0f + 10.0f);
    if (i > 1) {
      EXPECT_NE(trail.foot, before.foot);
    }
  }
}

TEST_F(MoveTest, NoFootprintsWhenOffInWaterOrOnHardGround) {
  struct Case {
    bool on;
    bool water;
    bool ground;
  };
  for (const Case c :
       {Case{false, false, true}, Case{true, true, true}, Case{true, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.on << c.water << c.ground);
    VarScope footprints(tx_footprints, c.on ? 1.0f : 0.0f);
    marks_.trails.clear();
    marks_.ground = c.ground;
    auto owner = Make(ACTOR_PERSON, 4.0f);
    owner->SetInsideWater(c.water);
    owner->PushActionMove(ACTION_APPEND, 500.0f, 0.0f, 0.0f);
    ASSERT_TRUE(RunQueue(*owner, 200));
    EXPECT_TRUE(marks_.trails.empty());
  }
}

// A vehicle's skid mark covers the whole stretch since its last mark.
TEST_F(MoveTest, SkidMarksCoverTheStretchSinceTheLastMark) {
  VarScope footprints(tx_footprints, 1.0f);
  auto owner = Make(ACTOR_VEHICLE, 20.0f);  // 50 units a step
  owner->PushActionMove(ACTION_APPEND, 1000.0f, 0.0f, 0.0f);
  ASSERT_TRUE(RunQueue(*owner, 100));
  ASSERT_GE(marks_.trails.size(), 3u);
  EXPECT_FLOAT_EQ(Distance(marks_.trails[0].start, marks_.trails[0].end), 128.0f);
  for (size_t i = 1; i < marks_.trails.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(marks_.textures[i], "skidmarks.tga");
    EXPECT_TRUE(marks_.trails[i].foot);
    // 150 units (three steps) since the last mark.
    EXPECT_FLOAT_EQ(Distance(marks_.trails[i].start, marks_.trails[i].end), 150.0f);
  }
}

TEST_F(MoveTest, TheSirenFollowsTheVehicleType) {
  struct Case {
    VehicleType type;
    bool blueLights;
    bool fileThere;
    const char* siren;  // null: none
  };
  const Case cases[] = {
      {VT_THW_FGRR_BKF, true, true, "mod:Audio/FX/Sqsiren03.wav"},
      {VT_THW_FGRI_EKW, true, true, "mod:Audio/FX/Sqsiren03.wav"},
      {VT_THW_FGRR_BKF, true, false, nullptr},
      {VT_FIREFIGHTERS_ASF, true, false, "mod:Audio/FX/Sqsiren01.wav"},
      {VT_FIREFIGHTERS_TLF, true, false, "mod:Audio/FX/Sqsiren01.wav"},
      {VT_FIREFIGHTERS_LPF, true, false, "mod:Audio/FX/Sqsiren01.wav"},
      {VT_FIREFIGHTERS_TFMB, true, false, "mod:Audio/FX/Sqsiren01.wav"},
      {VT_FIREFIGHTERS_FLB, true, true, nullptr},
      {VT_POLICE_SW, true, false, "mod:Audio/FX/Sqsiren02.wav"},
      {VT_POLICE_WAW, true, false, "mod:Audio/FX/Sqsiren02.wav"},
      {VT_POLICE_PHC, true, true, nullptr},
      {VT_AMBULANCE_ITW, true, false, "mod:Audio/FX/Sqsiren04.wav"},
      {VT_AMBULANCE_RTW, true, false, "mod:Audio/FX/Sqsiren04.wav"},
      {VT_AMBULANCE_RHC, true, true, nullptr},
      {VT_GANGSTER_GETAWAY, true, true, nullptr},
      {VT_POLICE_SW, false, false, nullptr},
      {VT_THW_FGRR_BKF, false, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.blueLights << c.fileThere);
    sounds_.samples.clear();
    sounds_.files.clear();
    if (c.fileThere) sounds_.files.insert("mod:Audio/FX/Sqsiren03.wav");
    auto owner = Make(ACTOR_VEHICLE, 4.0f);
    owner->SetPositionAndRotation(OstVector_cl(10.0f, 20.0f, 0.0f), OstMatrix3x3_cl());
    auto& vehicle = vehicles_.AddVehicle(owner.get(), c.type);
    vehicle.blueLights = c.blueLights;
    auto move = Move(*owner, 500.0f, 20.0f);
    move->Update();
    if (c.siren == nullptr) {
      EXPECT_TRUE(sounds_.samples.empty());
      EXPECT_EQ(vehicle.sirenSound, EObjectVehicleServices::kNoSound);
      continue;
    }
    ASSERT_EQ(sounds_.samples.size(), 1u);
    const auto& sample = sounds_.samples.begin()->second;
    EXPECT_EQ(sample.path, c.siren);
    EXPECT_FALSE(sample.looping);
    EXPECT_TRUE(sample.is3D);
    EXPECT_EQ(sample.position.x, 10.0f);
    EXPECT_EQ(sample.position.y, 20.0f);
    EXPECT_EQ(vehicle.sirenSound, sounds_.samples.begin()->first);
    // The sound goes along with the vehicle.
    move->Update();
    EXPECT_GT(sounds_.samples.begin()->second.positionUpdates, 0);
  }
}

TEST_F(MoveTest, NoNewSirenWhileTheLastStillPlays) {
  auto owner = Make(ACTOR_VEHICLE, 4.0f);
  auto& vehicle = vehicles_.AddVehicle(owner.get(), VT_POLICE_SW);
  vehicle.blueLights = true;
  auto first = Move(*owner, 500.0f, 0.0f);
  first->Update();
  ASSERT_EQ(sounds_.samples.size(), 1u);
  auto second = Move(*owner, 0.0f, 500.0f);
  second->Update();
  EXPECT_EQ(sounds_.samples.size(), 1u);
  sounds_.StopSample(vehicle.sirenSound);
  auto third = Move(*owner, 500.0f, 500.0f);
  third->Update();
  EXPECT_EQ(sounds_.samples.size(), 2u);
}

TEST_F(MoveTest, TheSavedStateRoundTrips) {
  VarScope smoothing(tx_smoothdistance, 150.0f);
  auto owner = Make(ACTOR_VEHICLE, 4.0f);
  owner->PushActionMove(ACTION_APPEND, 300.0f, 100.0f, 0.0f);
  owner->PushActionMove(ACTION_APPEND, 300.0f, 400.0f, 0.0f);
  for (int i = 0; i < 30; ++i) owner->GetActionQueue().Update();
  auto* saved = dynamic_cast<EActionMove*>(owner->GetActionQueue().GetFirstAction());
  ASSERT_NE(saved, nullptr);
  ASSERT_TRUE(saved->IsInEndZone());
  {
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(Url("move.bin").c_str(), nullptr, 0));
    EXPECT_TRUE(saved->SerializeTo(out));
  }
  std::unique_ptr<EAction> made(CreateAction("EActionMove"));
  auto* loaded = dynamic_cast<EActionMove*>(made.get());
  ASSERT_NE(loaded, nullptr);
  {
    ESerializer in;
    ASSERT_TRUE(in.OpenRead(Url("move.bin").c_str(), nullptr, nullptr));
    EXPECT_TRUE(loaded->SerializeFrom(in));
  }
  EXPECT_EQ(loaded->GetTargetX(), saved->GetTargetX());
  EXPECT_EQ(loaded->GetTargetY(), saved->GetTargetY());
  EXPECT_EQ(loaded->GetSpeedValue(), saved->GetSpeedValue());
  EXPECT_EQ(loaded->GetTurnAngle(), saved->GetTurnAngle());
  EXPECT_EQ(loaded->GetSmoothingDistance(), saved->GetSmoothingDistance());
  EXPECT_EQ(loaded->GetTotalDistance(), saved->GetTotalDistance());
  EXPECT_EQ(loaded->IsStartPending(), saved->IsStartPending());
  EXPECT_EQ(loaded->IsInEndZone(), saved->IsInEndZone());
  EXPECT_EQ(loaded->IsBlocked(), saved->IsBlocked());
  EXPECT_EQ(loaded->IsGetaway(), saved->IsGetaway());
  EXPECT_EQ(loaded->GetBlockedTime(), saved->GetBlockedTime());
  EXPECT_EQ(Distance(loaded->GetStartPosition(), saved->GetStartPosition()), 0.0f);
  EXPECT_EQ(Distance(loaded->GetDirection(), saved->GetDirection()), 0.0f);
  EXPECT_EQ(Distance(loaded->GetLastMarkPosition(), saved->GetLastMarkPosition()), 0.0f);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(loaded->GetBaseOrientation().m[i], saved->GetBaseOrientation().m[i]);
  }
}

TEST_F(MoveTest, AStreamCutShortIsRefused) {
  auto owner = Make(ACTOR_VEHICLE, 4.0f);
  auto move = Move(*owner, 300.0f, 100.0f);
  {
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(Url("short.bin").c_str(), nullptr, 0));
    ASSERT_TRUE(static_cast<EAction*>(move.get())->EAction::SerializeTo(out));
    out.WriteFloat(1.0f);
  }
  EActionMove loaded;
  ESerializer in;
  ASSERT_TRUE(in.OpenRead(Url("short.bin").c_str(), nullptr, nullptr));
  EXPECT_FALSE(loaded.SerializeFrom(in));
}

}  // namespace
}  // namespace actions_test
