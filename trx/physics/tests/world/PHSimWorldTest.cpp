// The simulation world on ODE: its step, rest rules, deletion queue, the
// rigid-body operations and the joints. Small scenes, few steps.
#include <gtest/gtest.h>

#include <ode/ode.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "baselib/core/BLError.h"
#include "physics/PHGeom.h"
#include "physics/PHJoint.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "physics/world/PHSimWorld.h"

namespace {

// Counts its destructions in a counter the test owns.
class CountedObject : public PHPhysicsObject {
 public:
  // The counter is held by reference, so a test must declare it before the world: locals are
  // destroyed in reverse order, and a world that still destroys objects at its own end then finds
  // the counter alive.
  explicit CountedObject(int& destroyed) : m_destroyed(destroyed) { SetType(1); }
  ~CountedObject() override { ++m_destroyed; }

 private:
  int& m_destroyed;
};

// Builds a cube of the given edge with mass 100. The geometry goes to the body, but nobody owns
// the body yet: the caller hands it to an object through AddBody or deletes it.
PHRigidBody* BoxBody(PHSimWorld& world, const OstVector_cl& position, float size = 2.0f,
                     const OstVector_cl& local = OstVector_cl()) {
  PHRigidBody* body = world.CreateRigidBody();
  PHGeomBox* box = world.CreateGeomBox();
  box->SetSize(size, size, size);
  box->SetMass(100.0f);
  box->SetLocalPosition(local);
  box->SetFriction(30.0f);
  body->AddGeom(box);
  body->SetPosition(position);
  return body;
}

// A caller can pass in its own object, such as one that counts its destruction; otherwise the
// world creates one. The object is not added to the world here, so a test can still set it static
// or request enabling first.
PHPhysicsObject* BoxObject(PHSimWorld& world, const OstVector_cl& position,
                           PHPhysicsObject* object = nullptr) {
  if (object == nullptr) object = world.CreatePhysicsObject();
  object->AddBody(BoxBody(world, position));
  return object;
}

// A world without gravity, for the rules that read velocities.
struct StillWorld {
  StillWorld() { world.SetGravity(OstVector_cl(0.0f, 0.0f, 0.0f)); }
  PHSimWorld world;
};

// The nearest float to 0.03 is slightly smaller. Times 1000 it is 29.9999993 in double precision,
// which truncates to 29, while the product in single precision rounds to 30. The rate 1 / 0.03 =
// 33.3 is cut to 33.
TEST(PHSimWorld, StepLengthInSinglePrecision) {
  PHSimWorld world;
  world.SetStepSize(0.03f);
  EXPECT_EQ(world.GetStepMilliseconds(), 30);
  EXPECT_EQ(world.GetStepsPerSecond(), 33);
  EXPECT_EQ(world.GetMaxSteps(), 30);
}

// A gravity of -20 is handed to ODE as -20 * 20 = -400. The up direction is the unit vector
// against gravity, so it is unaffected by that factor.
TEST(PHSimWorld, GravityReachesTheSimulationTwentyTimes) {
  PHSimWorld world;
  world.SetGravity(OstVector_cl(0.0f, 0.0f, -20.0f));
  dVector3 g;
  dWorldGetGravity(world.GetSimulationWorld(), g);
  EXPECT_DOUBLE_EQ(g[2], -400.0);
  EXPECT_FLOAT_EQ(world.GetUp().z, 1.0f);
}

// Two sub-steps run even with no objects. The second counter is a snapshot taken before the
// sub-steps, so it trails by one step: 0 after the first, 2 after the second.
TEST(PHSimWorld, AnEmptyStepRunsTwoSubSteps) {
  PHSimWorld world;
  world.Step();
  EXPECT_EQ(world.GetSubStepCounter(), 2u);
  EXPECT_EQ(world.GetSubStepCounterAtStepStart(), 0u);
  world.Step();
  EXPECT_EQ(world.GetSubStepCounterAtStepStart(), 2u);
}

// The pairs sit on both sides of each threshold, and the threshold itself belongs to the band with
// fewer iterations: 29 contacts still get 20, 30 get 15.
TEST(PHSimWorld, SolverIterationsFollowTheContactCount) {
  const struct {
    int contacts, iterations;
  } cases[] = {{0, 20},  {29, 20}, {30, 15}, {49, 15}, {50, 10},
               {99, 10}, {100, 5}, {149, 5}, {150, 2}, {600, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contacts);
    EXPECT_EQ(PHSimWorld::SolverIterationsFor(c.contacts), c.iterations);
  }
}

// The empty name takes 0 and uses up no number, so the first real name gets 1. The last lookup
// must find the entry of "Wheel" and not add a third name.
TEST(PHSimWorld, NamesAreNumberedFromOneWithoutRegardToCase) {
  PHSimWorld world;
  EXPECT_EQ(world.FindOrAddName(BLString("")), 0);
  EXPECT_EQ(world.FindOrAddName(BLString("Wheel")), 1);
  EXPECT_EQ(world.FindOrAddName(BLString("door")), 2);
  EXPECT_EQ(world.FindOrAddName(BLString("WHEEL")), 1);
}

// Deleting disables the object at once but leaves it in the world's list until the step ends, so
// the count is still 1 before the step.
TEST(PHSimWorld, ADeletedObjectIsDestroyedOnceAtTheEndOfTheNextStep) {
  int destroyed = 0;
  PHSimWorld world;
  PHPhysicsObject* object = BoxObject(world, OstVector_cl(), new CountedObject(destroyed));
  world.AddPhysicsObject(object);
  world.DeleteObject(object);
  world.DeleteObject(object);  // queued once
  EXPECT_EQ(world.GetObjectCount(), 1);
  EXPECT_FALSE(object->IsEnabled());
  EXPECT_EQ(destroyed, 0);
  world.Step();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(world.GetObjectCount(), 0);
  // A second step shows that the queue was emptied. The object pointer is dangling from here on,
  // so only the counter and the world are read.
  world.Step();
  EXPECT_EQ(destroyed, 1);
}

// The first object is both in the world's list and in the queue, the second in the queue alone.
// Clear has to cover both places and still destroy each object once: 2 in all, not 1 and not 3.
TEST(PHSimWorld, ClearBeforeTheStepDestroysAQueuedObjectOnce) {
  int destroyed = 0;
  PHSimWorld world;
  PHPhysicsObject* object = BoxObject(world, OstVector_cl(), new CountedObject(destroyed));
  world.AddPhysicsObject(object);
  world.DeleteObject(object);
  // One that never entered the world is deleted too, once.
  world.DeleteObject(BoxObject(world, OstVector_cl(), new CountedObject(destroyed)));
  world.Clear();
  EXPECT_EQ(destroyed, 2);
  world.Step();
  EXPECT_EQ(destroyed, 2);
}

// The limit is exclusive: 2.9 counts as quiet and 3.0 does not. The counter rises by one for the
// whole step, although a step runs two sub-steps.
TEST(PHSimWorld, OneBodyQuietBelowSpeedThree) {
  const struct {
    float speed;
    uint32_t quiet;
  } cases[] = {{2.9f, 1}, {3.0f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    StillWorld w;
    PHPhysicsObject* object = BoxObject(w.world, OstVector_cl());
    object->RequestEnable();
    w.world.AddPhysicsObject(object);
    PHRigidBody* body = object->GetBody(0);
    body->SetLinearVelocity(OstVector_cl(c.speed, 0.0f, 0.0f));
    body->SetAngularVelocity(OstVector_cl(0.0f, 0.0f, 0.1f));
    // Cleared last, after the velocities are set, so that the value read below comes from this one
    // step.
    object->SetRestCounter(0, 0);
    w.world.Step();
    EXPECT_EQ(object->GetRestCounter(0), c.quiet);
  }
}

// The limit is again exclusive: -10000 stays and -10001 is disabled. Gravity has to be off, or the
// first body would sink past the limit during the step.
TEST(PHSimWorld, ABodyFarBelowTheWorldFallsOut) {
  const struct {
    float z;
    bool enabled;
  } cases[] = {{-10000.0f, true}, {-10001.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.z);
    StillWorld w;
    w.world.SetBounds(OstVector_cl(0.0f, 0.0f, 0.0f), OstVector_cl(100.0f, 100.0f, 100.0f));
    PHPhysicsObject* object = BoxObject(w.world, OstVector_cl(0.0f, 0.0f, c.z));
    object->RequestEnable();
    w.world.AddPhysicsObject(object);
    w.world.Step();
    EXPECT_EQ(object->IsEnabled(), c.enabled);
  }
}

// Both velocities start well above their limits and come back as 900 and 10 along the same axes.
// Without gravity nothing else adds to the speed being compared.
TEST(PHSimWorld, SpeedAndSpinAreCut) {
  StillWorld w;
  PHPhysicsObject* object = BoxObject(w.world, OstVector_cl());
  object->RequestEnable();
  w.world.AddPhysicsObject(object);
  PHRigidBody* body = object->GetBody(0);
  body->SetLinearVelocity(OstVector_cl(3000.0f, 0.0f, 0.0f));
  body->SetAngularVelocity(OstVector_cl(0.0f, 0.0f, 50.0f));
  w.world.Step();
  EXPECT_NEAR(body->GetLinearVelocity().x, 900.0f, 0.01f);
  EXPECT_NEAR(body->GetAngularVelocity().z, 10.0f, 0.001f);
}

// A body that was never put into the simulation reports itself as disabled. One without geometries
// has no mass to average over, and its centre is expected at zero.
TEST(PHSimWorld, BodyOperationsOutsideTheSimulation) {
  PHSimWorld world;
  PHRigidBody* body = BoxBody(world, OstVector_cl());
  EXPECT_TRUE(world.IsBodyDisabled(body));
  PHRigidBody empty;
  EXPECT_EQ(world.GetBodyCenterOfMass(&empty).x, 0.0f);
  delete body;
}

// The masses are equal, so the centre lies halfway between the boxes: (100 * 0 + 100 * 2) / 200 =
// 1.
TEST(PHSimWorld, CentreOfMassOfTwoEqualBoxes) {
  PHSimWorld world;
  PHRigidBody* body = BoxBody(world, OstVector_cl());
  PHGeomBox* second = world.CreateGeomBox();
  second->SetSize(2.0f, 2.0f, 2.0f);
  second->SetMass(100.0f);
  second->SetLocalPosition(OstVector_cl(2.0f, 0.0f, 0.0f));
  body->AddGeom(second);
  const OstVector_cl c = world.GetBodyCenterOfMass(body);
  EXPECT_NEAR(c.x, 1.0f, 1e-6f);
  EXPECT_NEAR(c.y, 0.0f, 1e-6f);
  EXPECT_NEAR(c.z, 0.0f, 1e-6f);
  delete body;
}

// Applying a force has to wake the resting object first and then leave the force on its body,
// where it reads 100. For a static object the force is dropped: the object stays at rest and the
// body's force stays 0.
TEST(PHSimWorld, ForceWakesARestingObjectAndNotAStaticOne) {
  PHSimWorld world;
  PHPhysicsObject* object = BoxObject(world, OstVector_cl());
  object->RequestEnable();
  world.AddPhysicsObject(object);
  object->Freeze(true);
  ASSERT_TRUE(object->IsResting());
  PHRigidBody* body = object->GetBody(0);
  world.ApplyForce(body, body->GetPosition(), OstVector_cl(100.0f, 0.0f, 0.0f));
  EXPECT_FALSE(world.IsBodyDisabled(body));
  EXPECT_FLOAT_EQ(world.GetBodyForce(body).x, 100.0f);

  PHPhysicsObject* still = BoxObject(world, OstVector_cl(10.0f, 0.0f, 0.0f));
  still->SetStatic(true);
  world.AddPhysicsObject(still);
  ASSERT_TRUE(still->IsResting());
  world.ApplyForce(still->GetBody(0), OstVector_cl(), OstVector_cl(100.0f, 0.0f, 0.0f));
  EXPECT_TRUE(still->IsResting());
  EXPECT_FLOAT_EQ(world.GetBodyForce(still->GetBody(0)).x, 0.0f);
}

// While the object is enabled, the force is both remembered as the last field force and passed on
// to the body. Once it is disabled, the same call leaves the remembered force at 0, not at the
// earlier 40.
TEST(PHSimWorld, AnObjectsForceReachesItsBodiesOnlyWhileEnabled) {
  StillWorld w;
  PHPhysicsObject* object = BoxObject(w.world, OstVector_cl());
  object->RequestEnable();
  w.world.AddPhysicsObject(object);
  object->AddForce(OstVector_cl(0.0f, 40.0f, 0.0f));
  EXPECT_FLOAT_EQ(object->GetLastFieldForce().y, 40.0f);
  EXPECT_FLOAT_EQ(w.world.GetBodyForce(object->GetBody(0)).y, 40.0f);
  object->Disable(false);
  object->AddForce(OstVector_cl(0.0f, 40.0f, 0.0f));
  EXPECT_FLOAT_EQ(object->GetLastFieldForce().y, 0.0f);
}

// Two bodies of one object, 4 apart, both in the simulation.
struct TwoBodies {
  // Enabling is requested before the object enters the world, so both bodies are simulated when
  // the constructor returns and a joint between them can be attached at once.
  explicit TwoBodies(PHSimWorld& world) {
    object = world.CreatePhysicsObject();
    first = BoxBody(world, OstVector_cl());
    second = BoxBody(world, OstVector_cl(4.0f, 0.0f, 0.0f));
    object->AddBody(first);
    object->AddBody(second);
    object->RequestEnable();
    world.AddPhysicsObject(object);
  }
  PHPhysicsObject* object;
  PHRigidBody* first;
  PHRigidBody* second;
};

TEST(PHSimWorld, ASecondJointBetweenTwoBodiesReplacesTheFirst) {
  PHSimWorld world;
  TwoBodies bodies(world);
  // The second pass joins the same pair again. The first ball has to leave the simulation and the
  // lists of both bodies, or the counts below would be 2.
  for (int i = 0; i < 2; ++i) {
    PHJointBall* ball = world.CreateJointBall();
    ball->Attach(bodies.first, bodies.second);
    ball->SetAnchor(OstVector_cl(2.0f, 0.0f, 0.0f));
    bodies.object->AdoptJoint(ball);
    EXPECT_TRUE(world.AttachJoint(ball));
  }
  EXPECT_EQ(PHSimWorld::GetSimulationJointCount(bodies.first), 1);
  EXPECT_EQ(bodies.first->GetJointCount(), 1);
  EXPECT_EQ(bodies.second->GetJointCount(), 1);
}

TEST(PHSimWorld, AHinge2ToTheWorldHasAOneAxisMotor) {
  PHSimWorld world;
  PHPhysicsObject* object = BoxObject(world, OstVector_cl());
  object->RequestEnable();
  world.AddPhysicsObject(object);
  PHRigidBody* body = object->GetBody(0);
  PHJointUniversal* hinge = world.CreateJointHinge2();
  hinge->SetAxis1(OstVector_cl(0.0f, 0.0f, 1.0f));
  hinge->SetAxis2(OstVector_cl(0.0f, 1.0f, 0.0f));
  hinge->SetStops2(-0.5f, 0.5f);
  // A null second body ties the hinge to the world.
  hinge->Attach(body, nullptr);
  world.AddJoint(hinge);
  ASSERT_NE(hinge->GetSimulationJoint(), nullptr);
  dBodyID b = body->GetSimulationBody();
  int motors = 0;
  // The motor is a separate ODE joint on the same body, so it is searched for among the body's
  // joints. Its single axis must be the hinge's second axis, and its high stop the 0.5 given to
  // SetStops2.
  for (int i = 0; i < dBodyGetNumJoints(b); ++i) {
    dJointID joint = dBodyGetJoint(b, i);
    if (dJointGetType(joint) != dJointTypeAMotor) continue;
    ++motors;
    EXPECT_EQ(dJointGetAMotorNumAxes(joint), 1);
    dVector3 axis;
    dJointGetAMotorAxis(joint, 0, axis);
    EXPECT_NEAR(axis[1], 1.0, 1e-9);
    EXPECT_NEAR(dJointGetAMotorParam(joint, dParamHiStop), 0.5, 1e-6);
  }
  EXPECT_EQ(motors, 1);
}

// A joint class the simulation has no joint for.
class OddJoint : public PHJoint {
 public:
  OddJoint() : PHJoint(3) {}
  PHJoint* Clone() const override { return new OddJoint(); }
};

// The second body moves from 4 to 6 after the joint recorded the poses. Attaching may put the
// bodies back at the recorded poses for a moment, so a final 6 shows that the current pose was
// restored even though no simulation joint came of it.
TEST(PHSimWorld, AJointOfAnUnknownKindRestoresThePosesAndSucceeds) {
  PHSimWorld world;
  TwoBodies bodies(world);
  OddJoint* joint = new OddJoint();
  joint->Attach(bodies.first, bodies.second);
  bodies.object->AdoptJoint(joint);
  bodies.second->SetPosition(OstVector_cl(6.0f, 0.0f, 0.0f));
  EXPECT_TRUE(world.AttachJoint(joint));
  EXPECT_EQ(joint->GetSimulationJoint(), nullptr);
  EXPECT_FLOAT_EQ(world.GetBodyPosition(bodies.second).x, 6.0f);
}

TEST(PHSimWorld, AJointWithoutBodiesIsRefused) {
  PHSimWorld world;
  PHJointBall ball;
  // Caught by hand because both the message and the code are checked. Reaching FAIL means that no
  // error was thrown.
  try {
    world.AttachJoint(&ball);
    FAIL() << "no error";
  } catch (const BLError& error) {
    EXPECT_STREQ(error.GetMessage(),
                 "The bodies have to be set in the joint first. Only parameter 2 can be NULL");
    EXPECT_EQ(error.GetCode(), 2);
  }
}

TEST(PHSimWorld, AJointOfABodyNotSimulatedWaitsForItsObject) {
  PHSimWorld world;
  PHPhysicsObject* object = world.CreatePhysicsObject();
  PHRigidBody* first = BoxBody(world, OstVector_cl());
  PHRigidBody* second = BoxBody(world, OstVector_cl(4.0f, 0.0f, 0.0f));
  object->AddBody(first);
  object->AddBody(second);
  PHJointFixed* fixed = world.CreateJointFixed();
  fixed->Attach(first, second);
  object->AdoptJoint(fixed);
  // Not being simulated yet is no error: the call returns false and creates nothing. Adding the
  // object to the world then creates the joint without another AttachJoint.
  EXPECT_FALSE(world.AttachJoint(fixed));
  EXPECT_EQ(fixed->GetSimulationJoint(), nullptr);
  world.AddPhysicsObject(object);
  EXPECT_NE(fixed->GetSimulationJoint(), nullptr);
}

// A box of 2 dropped from 5 onto the plane z = 0.
struct Drop {
  // With an edge of 2 the box lies on the plane when its centre is at z = 1, so it falls 4 before
  // it touches.
  Drop() {
    world.CreatePlane(OstVector_cl(0.0f, 0.0f, 1.0f), 0.0f);
    object = BoxObject(world, OstVector_cl(0.0f, 0.0f, 5.0f));
    object->RequestEnable();
    world.AddPhysicsObject(object);
  }
  PHSimWorld world;
  PHPhysicsObject* object;
};

TEST(PHSimWorld, ADroppedBoxComesToRestOnThePlane) {
  Drop drop;
  int steps = 0;
  // The cap ends the loop if the box never settles. The lower bound on the steps, checked below,
  // rules out an object that counted as resting before it had fallen.
  while (!drop.object->IsResting() && steps < 200) {
    drop.world.Step();
    ++steps;
  }
  EXPECT_TRUE(drop.object->IsResting());
  EXPECT_NEAR(drop.object->GetBody(0)->GetPosition().z, 1.0f, 0.05f);
  EXPECT_GT(steps, 5);
}

int g_forceCalls = 0;
TEST(PHSimWorld, ARemovedGeometryLeavesTheSimulation) {
  Drop drop;
  for (int i = 0; i < 30; ++i) drop.world.Step();
  PHRigidBody* body = drop.object->GetBody(0);
  ASSERT_NEAR(body->GetPosition().z, 1.0f, 0.05f);
  // After 30 steps the box may already be at rest, and a resting body would not fall. Enabling it
  // makes the result depend on the removed geometry alone.
  drop.object->Enable();
  EXPECT_TRUE(body->RemoveGeom(body->GetGeom(0)));
  EXPECT_EQ(body->GetGeomCount(), 0);
  for (int i = 0; i < 5; ++i) drop.world.Step();
  EXPECT_LT(body->GetPosition().z, 0.5f);  // nothing holds it on the plane
}

void CountForce(void*, PHGeom*, const PHContact&, const OstVector_cl&) {
  ++g_forceCalls;
}

TEST(PHSimWorld, ContactForcesOnlyOnceFeedbackIsOn) {
  Drop drop;
  // The counter is global and outlives a test, so it is reset here.
  g_forceCalls = 0;
  drop.object->SetContactForceHandler(CountForce, nullptr);
  for (int i = 0; i < 12; ++i) drop.world.Step();
  EXPECT_EQ(g_forceCalls, 0);
  // Without this check the zero above would prove little: it shows that the box does touch the
  // plane, and that the handler was silent because feedback was off.
  EXPECT_GT(drop.world.GetBodyContactCount(), 0);
  drop.world.SetFeedbackEnabled(true);
  drop.world.Step();
  EXPECT_GT(g_forceCalls, 0);
}

// Each pass builds a new world, so state that outlives a world, such as ODE's global random seed,
// would show up as a difference. The second box lands off centre on the first, which brings
// tilting contacts into play.
TEST(PHSimWorld, SteppingRepeats) {
  // The same scene stepped twice gives the same bits.
  float z[2];
  for (float& result : z) {
    Drop drop;
    PHPhysicsObject* second = BoxObject(drop.world, OstVector_cl(0.5f, 0.3f, 9.0f));
    second->RequestEnable();
    drop.world.AddPhysicsObject(second);
    for (int i = 0; i < 40; ++i) drop.world.Step();
    result = second->GetBody(0)->GetPosition().z + second->GetBody(0)->GetPosition().x;
  }
  EXPECT_EQ(z[0], z[1]);
}

// FNV-1a over the bits of the bodies' positions and velocities.
uint64_t HashBodies(const PHSimWorld& world) {
  // Objects are taken in the world's order, so a changed order changes the result too. Each object
  // needs at least one body, and only its first is hashed.
  uint64_t hash = 1469598103934665603ull;
  for (int i = 0; i < world.GetObjectCount(); ++i) {
    const PHRigidBody* body = world.GetObject(i)->GetBody(0);
    const OstVector_cl values[2] = {body->GetPosition(), body->GetLinearVelocity()};
    for (const OstVector_cl& v : values) {
      for (float f : {v.x, v.y, v.z}) {
        uint32_t bits;
        // Copying the bits avoids reading a float through an integer pointer. The shifts take the
        // lowest byte first, whatever the byte order of the machine.
        std::memcpy(&bits, &f, sizeof bits);
        for (int b = 0; b < 4; ++b) hash = (hash ^ ((bits >> (8 * b)) & 0xffu)) * 1099511628211ull;
      }
    }
  }
  return hash;
}

// The repeat test compares two runs of one build; this one also notices a change between builds.
// Any difference in the last bit of a position or velocity gives another hash, so a deliberate
// change to the stepping needs a new stored value.
TEST(PHSimWorld, AFixedSceneStepsToAStoredState) {
  Drop drop;
  PHPhysicsObject* second = BoxObject(drop.world, OstVector_cl(0.5f, 0.3f, 9.0f));
  second->RequestEnable();
  drop.world.AddPhysicsObject(second);
  for (int i = 0; i < 40; ++i) drop.world.Step();
  EXPECT_EQ(HashBodies(drop.world), 17564522130097162066ull);
}

}  // namespace
