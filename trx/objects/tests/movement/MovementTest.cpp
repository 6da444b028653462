// The drawn movement between game steps: the frame step's cap, the speed
// and action gate, steering with reverse, and following a physics body.
#include "movement/MovementFixture.h"

#include "objects/core/EObjectVars.h"
#include "objects_test/FakeActionQueue.h"
#include "objects_test/FakeObjectPhysicsServices.h"
#include "ostra71/math/OstMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace movement_test {

// Drives UpdateMovement on a mover with set fields and compares how far its entity shifts from
// (100, 200, 0). Most cases go through Drive, which sets velocity, speed and a faked current
// action; the physics cases add a body from a fake, which can take the place of the velocity. Game
// speed and tick rate are program-wide variables, so SetUp and TearDown both put them back to 1
// and 20. The game speed variable is built at the first call of GameSpeedVar, which SetUp makes
// before it creates the mover.
BLConsoleVar& GameSpeedVar() {
  static BLConsoleVar gameSpeed("tx_gamespeed", 1.0f, 0, nullptr);
  return gameSpeed;
}

namespace {

using objects_test::FakeActionQueue;
using objects_test::FakeObjectPhysicsServices;
using objects_test::ScopedFakeActionQueues;

// Absolute tolerance. Near 200 neighbouring floats lie about 0.000015 apart, so a few roundings in
// the position still fit.
constexpr float kEps = 1e-4f;

class MovementTest : public testing::Test {
 protected:
  void SetUp() override {
    GameSpeedVar().SetFloat(1.0f);
    tx_tickspersecond.SetInt(20);
    mover = std::make_unique<TestMover>(ACTOR_VEHICLE);
    entity = mover->GiveEntity(OstVector_cl(100.0f, 200.0f, 0.0f));
  }
  void TearDown() override {
    // The mover goes first, while the fake queues still exist. It owns the entity, so the entity
    // pointer dangles from here on.
    mover.reset();
    GameSpeedVar().SetFloat(1.0f);
    tx_tickspersecond.SetInt(20);
  }

  // Moving at the velocity (units per game step) under the current action.
  void Drive(const OstVector_cl& velocity, const char* action) {
    mover->m_velocity = velocity;
    // The speed is kept equal to the velocity's length, since the movement reads both: the gate
    // and the steering use the speed, straight movement the velocity.
    mover->m_speed = velocity.GetLength();
    mover->m_moving = true;
    FakeActionQueue& queue = FakeActionQueue::Of(mover->GetActionQueue());
    // A null action stands for an empty queue. The class name is cleared too, so no name from an
    // earlier case remains.
    queue.count = action != nullptr ? 1 : 0;
    queue.firstClassName = action != nullptr ? action : "";
  }

  // Measured from the place SetUp gives the entity, so a test that loops must put the entity back
  // there before each round.
  OstVector_cl Moved() const { return entity->GetPosition() - OstVector_cl(100.0f, 200.0f, 0.0f); }

  // Declared before the mover, so the fakes are in place when SetUp creates it. Drive relies on
  // this when it looks up the fake behind the mover's queue.
  ScopedFakeActionQueues queues;
  std::unique_ptr<TestMover> mover;
  OstBaseEntity_cl* entity = nullptr;
};

void ExpectNear(const OstVector_cl& actual, const OstVector_cl& expected) {
  EXPECT_NEAR(actual.x, expected.x, kEps);
  EXPECT_NEAR(actual.y, expected.y, kEps);
  EXPECT_NEAR(actual.z, expected.z, kEps);
}

struct StepCase {
  const char* name;
  float gameSpeed;
  int ticks;
  float stepSec;
  // Of the velocity (units per game step).
  float expectedFraction;
};
constexpr StepCase kStepCases[] = {
    {"a frame of one game step", 1.0f, 20, 0.05f, 1.0f},
    {"half a game step", 1.0f, 20, 0.025f, 0.5f},
    {"a whole second is capped at one step", 1.0f, 20, 1.0f, 1.0f},
    {"double speed caps at half the real time", 2.0f, 20, 1.0f, 1.0f},
    {"double speed, a short frame", 2.0f, 20, 0.01f, 0.4f},
    {"ten ticks, a long frame", 1.0f, 10, 0.5f, 1.0f},
};

TEST_F(MovementTest, AFrameNeverMovesFurtherThanOneGameStep) {
  for (const StepCase& c : kStepCases) {
    SCOPED_TRACE(c.name);
    GameSpeedVar().SetFloat(c.gameSpeed);
    tx_tickspersecond.SetInt(c.ticks);
    entity->SetPosition(OstVector_cl(100.0f, 200.0f, 0.0f));
    Drive(OstVector_cl(3.0f, -4.0f, 0.0f), "EActionMove");
    mover->UpdateMovement(c.stepSec);
    ExpectNear(Moved(), OstVector_cl(3.0f, -4.0f, 0.0f) * c.expectedFraction);
  }
}

// The cases show two gates: a speed threshold above 0.05 that 0.1 passes, and a moving flag
// together with a move, route or bridge action. Always moving passes both, even with an empty
// queue.
struct GateCase {
  const char* name;
  float speed;
  bool moving;
  bool alwaysMove;
  const char* action;
  bool moves;
};
constexpr GateCase kGateCases[] = {
    {"speed 0.05 under a move", 0.05f, true, false, "EActionMove", false},
    {"speed 0.05 always moving", 0.05f, false, true, nullptr, true},
    {"speed 0.1 under a move", 0.1f, true, false, "EActionMove", true},
    {"a route", 1.0f, true, false, "EActionFindPath", true},
    {"a bridge crossing", 1.0f, true, false, "EActionCrossBridge", true},
    {"another action", 1.0f, true, false, "EActionWait", false},
    {"no action", 1.0f, true, false, nullptr, false},
    {"not moving", 1.0f, false, false, "EActionMove", false},
    {"always moving without an action", 1.0f, false, true, nullptr, true},
};

TEST_F(MovementTest, MovesOnlyFastEnoughUnderAMoveOrWhenAlwaysMoving) {
  for (const GateCase& c : kGateCases) {
    SCOPED_TRACE(c.name);
    entity->SetPosition(OstVector_cl(100.0f, 200.0f, 0.0f));
    Drive(OstVector_cl(c.speed, 0.0f, 0.0f), c.action);
    // Must follow Drive, which sets the moving flag to true.
    mover->m_moving = c.moving;
    mover->m_alwaysMove = c.alwaysMove;
    // At 20 ticks and speed 1 this is exactly one game step, so a mover that passes the gate
    // covers its full velocity.
    mover->UpdateMovement(0.05f);
    ExpectNear(Moved(), c.moves ? OstVector_cl(c.speed, 0.0f, 0.0f) : OstVector_cl());
  }
}

TEST_F(MovementTest, SteeringTurnsTheHeadingAndMovesAlongIt) {
  // Heading 90 degrees: forward is +y. The angle per frame is game speed /
  // turn radius x ticks x step x speed x turn rate x 0.5 degrees.
  for (const bool reverse : {false, true}) {
    SCOPED_TRACE(reverse ? "reverse" : "forward");
    entity->SetPosition(OstVector_cl(100.0f, 200.0f, 0.0f));
    OstMatrix3x3_cl heading;
    Ostra::Math.EulerToMatrix(90.0f, 0.0f, 0.0f, heading);
    mover->SetHeading(heading);
    // The velocity points along +x while the heading points along +y, so a move along the velocity
    // would fail the test: with a turn rate set, only its length counts.
    Drive(OstVector_cl(2.0f, 0.0f, 0.0f), "EActionMove");
    mover->m_turnRate = 10.0f;
    mover->m_turnRadius = 100.0f;
    mover->m_reverse = reverse;
    mover->UpdateMovement(0.05f);

    // Works out to 0.1 degrees, so the yaw becomes 90.1. Reverse turns the same way and changes
    // only the sign of the move.
    const float angle = 1.0f / 100.0f * 20.0f * 0.05f * 2.0f * 10.0f * 0.5f;
    float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
    Ostra::Math.MatrixToEuler(mover->GetHeading(), yaw, pitch, roll);
    EXPECT_NEAR(yaw, 90.0f + angle, 1e-3f);
    // The entity takes the heading as its rotation; the move is one game
    // step's worth at the speed along the heading's x axis.
    Ostra::Math.MatrixToEuler(entity->GetRotationMatrix(), yaw, pitch, roll);
    EXPECT_NEAR(yaw, 90.0f + angle, 1e-3f);
    const float rad = (90.0f + angle) * static_cast<float>(M_PI) / 180.0f;
    const float sign = reverse ? -1.0f : 1.0f;
    // The move follows the heading after the turn: x is 2 x cos(90.1 degrees), about -0.0035. That
    // is well above the tolerance, so moving before turning would be noticed.
    ExpectNear(Moved(), OstVector_cl(std::cos(rad), std::sin(rad), 0.0f) * (2.0f * sign));
  }
}

TEST_F(MovementTest, ATurnRadiusOfZeroDrivesStraightAlongTheHeading) {
  Drive(OstVector_cl(2.0f, 0.0f, 0.0f), "EActionMove");
  mover->m_turnRate = 10.0f;
  mover->m_turnRadius = 0.0f;
  mover->UpdateMovement(0.05f);
  ExpectNear(Moved(), OstVector_cl(2.0f, 0.0f, 0.0f));
  // Dividing by a radius of zero gives an infinite angle, whose sine and cosine are NaN and would
  // spoil the heading for later frames.
  EXPECT_FALSE(std::isnan(mover->GetHeading().m[0]));
}

TEST_F(MovementTest, ASimulatingBodyPlacesTheDrawnModel) {
  // A local fake, gone before TearDown frees the mover. TestMover's destructor therefore only
  // clears the pointer to the body.
  FakeObjectPhysicsServices physics;
  PHPhysicsObject* body = physics.AddRigidBodies(1);
  FakeObjectPhysicsServices::Entry& entry = *physics.Find(body);
  entry.position = OstVector_cl(10.0f, 20.0f, 30.0f);
  Ostra::Math.EulerToMatrix(90.0f, 0.0f, 0.0f, entry.rotation);
  entry.modelOffset = OstVector_cl(5.0f, 0.0f, 0.0f);
  entry.resting = false;
  mover->m_physicsObject = body;
  Drive(OstVector_cl(2.0f, 0.0f, 0.0f), "EActionMove");
  mover->UpdateMovement(0.05f);

  // The body's position less its rotated model offset (turned onto +y).
  ExpectNear(mover->m_modelPosition, OstVector_cl(10.0f, 15.0f, 30.0f));
  ExpectNear(mover->m_modelRotation.GetColumn(0), OstVector_cl(0.0f, 1.0f, 0.0f));
  // The velocity does not move the entity while the body drives it.
  ExpectNear(Moved(), OstVector_cl());
}

TEST_F(MovementTest, ARestingBodyKeepsTheEntityWhereItLies) {
  FakeObjectPhysicsServices physics;
  PHPhysicsObject* body = physics.AddRigidBodies(1);
  physics.Find(body)->resting = true;
  physics.Find(body)->position = OstVector_cl(10.0f, 20.0f, 30.0f);
  mover->m_physicsObject = body;
  Drive(OstVector_cl(2.0f, 0.0f, 0.0f), "EActionMove");
  // Opens the movement gate whatever the action, so only the resting body can be what holds the
  // entity still.
  mover->m_alwaysMove = true;
  mover->UpdateMovement(0.05f);
  ExpectNear(Moved(), OstVector_cl());
  ExpectNear(mover->m_modelPosition, OstVector_cl());
}

TEST_F(MovementTest, ACollisionObjectMovesWithTheEntity) {
  FakeObjectPhysicsServices physics;
  // Unlike a rigid body, a collision object does not drive the entity, so the velocity applies in
  // full.
  mover->m_physicsObject = physics.AddCollisionObject();
  Drive(OstVector_cl(2.0f, 0.0f, 0.0f), "EActionMove");
  mover->UpdateMovement(0.05f);
  ExpectNear(Moved(), OstVector_cl(2.0f, 0.0f, 0.0f));
}

TEST_F(MovementTest, WithoutAnEntityNothingMoves) {
  TestMover bare(ACTOR_PERSON);
  bare.m_velocity = OstVector_cl(2.0f, 0.0f, 0.0f);
  bare.m_speed = 2.0f;
  // With the gate open and a speed set, the missing entity is the only reason left for the
  // position to stay at zero.
  bare.m_alwaysMove = true;
  bare.UpdateMovement(0.05f);
  ExpectNear(bare.GetObjectPosition(), OstVector_cl());
}

}  // namespace
}  // namespace movement_test
