/*
 * Checks how objects take in energy and forces: which of their fires receive water, which pushes
 * reach their physics bodies, how positions pass between object and body, and what an explosion
 * does to its surroundings. The fixture tests build objects with Add or WithFires, call one method
 * on them and read the outcome from the fixture's fire, physics, route and game members. Received
 * energy depends on the length of the game step, so a test that compares energies sets
 * game.stepSeconds before it sends any. The fall-off test at the end calls a static function and
 * needs no fixture.
 */
#include "ServicesFixture.h"

#include "baselib/console/BLConsole.h"
#include "objects/core/ObjectEnums.h"
#include "world/mapactors/EForceField.h"
#include "physics/PHPhysicsObject.h"
#include "world/prototypes/EMaterial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using services_test::ServicesTest;
using services_test::TestObject;

// An object that records the fields that push it.
class PushedObject : public TestObject {
 public:
  using TestObject::TestObject;
  // The values are recorded before the field is passed on, and the base class still does the real
  // push. That lets the blast test check both the field's values and the forces that arrive at the
  // body.
  void ApplyForceField(EForceField* field) override {
    const EForceFieldValues& v = field->GetValues();
    pushes.push_back({v.force, v.radius, v.duration, v.forceType, v.forceFactor, v.type});
    TestObject::ApplyForceField(field);
  }
  // A copy of the values rather than a pointer to the field, because the field has left the scene
  // by the time the test looks at it.
  struct Push {
    float force;
    float radius;
    uint32_t duration;
    int forceType;
    float forceFactor;
    int type;
  };
  std::vector<Push> pushes;
};

class ForcesTest : public ServicesTest {
 protected:
  // Each pair makes one fire, in list order, so the position in the list is the index that
  // EnergyOf takes. The array gets its full size first because the loop assigns by index.
  TestObject* WithFires(std::initializer_list<std::pair<bool, bool>> burningInside) {
    TestObject* object = Add(ACTOR_OBJECT);
    object->m_fireObjects.SetSize(static_cast<int>(burningInside.size()));
    int i = 0;
    for (auto [burning, inside] : burningInside)
      object->m_fireObjects[i++] = fire.Add(1.0f, burning, inside);
    return object;
  }
  // The index is not checked here and has to be below the number of pairs given to WithFires.
  float EnergyOf(TestObject* object, int i) { return fire.Of(object->m_fireObjects[i]).energy; }
};

// --- Energy ---

TEST_F(ForcesTest, WaterIsSharedOverTheFiresThatBurn) {
  // With a step of one second the energy that arrives is not scaled, so the numbers below show the
  // sharing alone.
  game.stepSeconds = 1.0f;
  TestObject* object = WithFires({{false, false}, {true, false}, {false, false}});
  object->ReceiveEnergy(ENERGYTYPE_WATER, 9.0f, nullptr);
  EXPECT_FLOAT_EQ(EnergyOf(object, 0), 9.0f);
  // Only the burning fire gets a share, 3 of the 9. The two that do not burn each take the full 9,
  // so the amounts add up to 21 and not to what was sent.
  EXPECT_FLOAT_EQ(EnergyOf(object, 1), 3.0f);
  EXPECT_FLOAT_EQ(EnergyOf(object, 2), 9.0f);
}

TEST_F(ForcesTest, EnergyIsScaledByTheGameStep) {
  // 10 units over a step of 0.05 seconds arrive as 10 x 0.05 = 0.5.
  game.stepSeconds = 0.05f;
  TestObject* object = WithFires({{false, false}});
  object->ReceiveEnergy(ENERGYTYPE_WATER, 10.0f, nullptr);
  EXPECT_FLOAT_EQ(EnergyOf(object, 0), 0.5f);
}

TEST_F(ForcesTest, WaterFromOutsideAndInsideReachesItsSideOnly) {
  game.stepSeconds = 1.0f;
  // One fire outside and one inside. The amounts sent differ, so water on the wrong side would
  // show: a fire reached by both calls would hold 6.
  TestObject* object = WithFires({{false, false}, {false, true}});
  object->ReceiveEnergy(ENERGYTYPE_WATER_FROM_OUSIDE, 4.0f, nullptr);
  object->ReceiveEnergy(ENERGYTYPE_WATER_FROM_INSIDE, 2.0f, nullptr);
  EXPECT_FLOAT_EQ(EnergyOf(object, 0), 4.0f);
  EXPECT_FLOAT_EQ(EnergyOf(object, 1), 2.0f);
}

TEST_F(ForcesTest, ShotsMarkTheObjectAndOtherTypesDoNothing) {
  game.stepSeconds = 1.0f;
  TestObject* object = WithFires({{false, false}});
  // All six types go to the same object without a reset in between, so a single one that acted
  // would leave energy or the shot flag behind. The flag is checked before the flight shot, which
  // is what sets it.
  for (EnergyType type : {ENERGYTYPE_UNKNOWN, ENERGYTYPE_FIRE, ENERGYTYPE_POLICEBLOCK,
                          ENERGYTYPE_CARPUSH, ENERGYTYPE_PHYSIC, ENERGYTYPE_SHOTSOUND})
    object->ReceiveEnergy(type, 5.0f, nullptr);
  EXPECT_FLOAT_EQ(EnergyOf(object, 0), 0.0f);
  EXPECT_FALSE(object->m_shotFlag);
  object->ReceiveEnergy(ENERGYTYPE_FLIGHTSHOT, 1.0f, nullptr);
  EXPECT_TRUE(object->m_shotFlag);
}

TEST_F(ForcesTest, EnergyOutsideTheMapBoundaryDoesNothing) {
  game.stepSeconds = 1.0f;
  // A square from (0, 0) to (500, 500).
  EPolygon& boundary = scene.GetBoundary();
  boundary.AddPoint(0.0f, 0.0f, 0.0f);
  boundary.AddPoint(500.0f, 0.0f, 0.0f);
  boundary.AddPoint(500.0f, 500.0f, 0.0f);
  boundary.AddPoint(0.0f, 500.0f, 0.0f);
  TestObject* inside = WithFires({{false, false}});
  TestObject* outside = WithFires({{false, false}});
  // Only x lies beyond the square; y = 200 is within its range. One coordinate outside is enough
  // to shut the energy out.
  outside->SetPosition(OstVector_cl(900.0f, 200.0f, 0.0f));
  inside->ReceiveEnergy(ENERGYTYPE_WATER, 5.0f, nullptr);
  outside->ReceiveEnergy(ENERGYTYPE_WATER, 5.0f, nullptr);
  // A shot leaves a flag and not energy, so it needs its own check that the boundary stops it too.
  outside->ReceiveEnergy(ENERGYTYPE_SHOT, 5.0f, nullptr);
  EXPECT_FLOAT_EQ(EnergyOf(inside, 0), 5.0f);
  EXPECT_FLOAT_EQ(EnergyOf(outside, 0), 0.0f);
  EXPECT_FALSE(outside->m_shotFlag);
}

TEST_F(ForcesTest, WithoutABoundaryEnergyAlwaysActs) {
  game.stepSeconds = 1.0f;
  TestObject* object = WithFires({{false, false}});
  // Far out on both axes while the boundary has no points. An empty boundary has to count as no
  // limit, not as a polygon that contains nothing.
  object->SetPosition(OstVector_cl(-60000.0f, 60000.0f, 0.0f));
  object->ReceiveEnergy(ENERGYTYPE_WATER, 5.0f, nullptr);
  EXPECT_FLOAT_EQ(EnergyOf(object, 0), 5.0f);
}

// --- Forces ---

std::vector<std::string> g_lines;

// Every line the console prints while it lives.
struct CapturedLines {
  // The list is at namespace level because a lambda without captures cannot reach a member. It
  // outlives each capture, so it is emptied before the callback is set.
  CapturedLines() {
    g_lines.clear();
    BLGetConsole()->SetOutputCallback(
        [](const BLString& line) { g_lines.emplace_back(line.GetText()); });
  }
  // Without this the console would go on adding lines to the list after the scope has ended.
  ~CapturedLines() { BLGetConsole()->SetOutputCallback(nullptr); }
  // Refers to the shared list, so two captures alive together would see the same lines, and the
  // first to end would stop the output for both.
  const std::vector<std::string>& lines = g_lines;
};

TEST_F(ForcesTest, ApplyForceOutsideTheBodiesLogsAndAppliesNothing) {
  TestObject* object = Add(ACTOR_OBJECT);
  object->m_physicsObject = physics.AddRigidBodies(2);
  CapturedLines captured;
  // Two bodies make 0 and 1 the valid numbers. 2 is the first one past the end, -1 lies below the
  // range and 7 well above it; each call logs one line, which gives the three lines expected.
  for (int body : {2, -1, 7}) object->ApplyForce(body, OstVector_cl(), OstVector_cl(1, 0, 0));
  EXPECT_TRUE(physics.forces.empty());
  ASSERT_EQ(captured.lines.size(), 3u);
  EXPECT_NE(captured.lines[0].find("?EGenericObject::ApplyForce: Parameter bodyNum out of range."),
            std::string::npos);
  // Body 1 is the last valid number, so this call shows that the range check does not refuse one
  // too many.
  object->ApplyForce(1, OstVector_cl(1, 2, 3), OstVector_cl(0, 0, 5));
  ASSERT_EQ(physics.forces.size(), 1u);
  EXPECT_EQ(physics.forces[0].body, 1);
  EXPECT_FLOAT_EQ(physics.forces[0].force.z, 5.0f);
}

TEST_F(ForcesTest, ForcesReachRigidBodiesOnly) {
  TestObject* object = Add(ACTOR_OBJECT);
  // A collision object is no rigid body: both ways of pushing are dropped, even for body number 0.
  object->m_physicsObject = physics.AddCollisionObject();
  object->AddForce(OstVector_cl(1, 0, 0));
  object->ApplyForce(0, OstVector_cl(), OstVector_cl(1, 0, 0));
  EXPECT_TRUE(physics.forces.empty());

  object->m_physicsObject =
      physics.AddRigidBodies(2, {OstVector_cl(1, 0, 0), OstVector_cl(2, 0, 0)});
  // AddForce names no body and pushes each of the two at its own point, so the second force acts
  // at x = 2.
  object->AddForce(OstVector_cl(0, 0, 9));
  ASSERT_EQ(physics.forces.size(), 2u);
  EXPECT_FLOAT_EQ(physics.forces[1].point.x, 2.0f);
}

TEST_F(ForcesTest, VelocityIsPerStepTimesTheStepsPerSecond) {
  TestObject* object = Add(ACTOR_OBJECT);
  object->m_physicsObject = physics.AddRigidBodies(1);
  object->SetPhysicsVelocity(OstVector_cl(1, 2, 0));
  ASSERT_EQ(physics.velocities.size(), 1u);
  // 2 units per step become 40 units per second, which means 20 physics steps per second.
  EXPECT_FLOAT_EQ(physics.velocities[0].velocity.y, 40.0f);
}

TEST_F(ForcesTest, PhysicsEventEndsAfterItsStepsAndResponseGoesToCollisionObjects) {
  TestObject* object = Add(ACTOR_OBJECT);
  physics.currentStep = 100;
  object->StartPhysicsEvent(25);
  // The end is kept as an absolute step number: current step 100 plus 25 steps gives 125.
  EXPECT_EQ(object->m_physicsEventEnd, 125u);
  object->m_physicsObject = physics.AddCollisionObject();
  object->SetCollisionResponseByForces(100.0f);
  EXPECT_EQ(physics.Find(object->m_physicsObject)->responseForces, std::vector<float>{100.0f});
}

// --- The transform exchange ---

TEST_F(ForcesTest, RigidBodiesFollowTheObjectWithTheModelOffset) {
  TestObject* object = Add(ACTOR_OBJECT, OstVector_cl(100.0f, 0.0f, 0.0f));
  object->GiveEntity();
  object->m_rotation = OstMatrix3x3_cl(0, -1, 0, 1, 0, 0, 0, 0, 1);  // forward is +y
  PHPhysicsObject* one = physics.AddRigidBodies(1);
  // The offset is in the model's own axes and turns with the object. Its 10 along forward points
  // to +y under this rotation, so the body belongs at (100, 0, 0) + (0, 10, 5) = (100, 10, 5).
  physics.Find(one)->modelOffset = OstVector_cl(10.0f, 0.0f, 5.0f);
  object->m_physicsObject = one;
  object->SyncPhysicsTransform(false);
  const auto* entry = physics.Find(one);
  EXPECT_NEAR(entry->position.x, 100.0f, 1e-4f);
  EXPECT_NEAR(entry->position.y, 10.0f, 1e-4f);
  EXPECT_NEAR(entry->position.z, 5.0f, 1e-4f);
  EXPECT_EQ(entry->rotationSets, 1);
  EXPECT_EQ(entry->boundEntity, object->GetEntity());
  EXPECT_EQ(route.updated, std::vector<EActor*>{object});

  // With more than one body only the position is set; while the placement
  // is at work nothing happens.
  PHPhysicsObject* two = physics.AddRigidBodies(2);
  object->m_physicsObject = two;
  object->SyncPhysicsTransform(false);
  EXPECT_EQ(physics.Find(two)->positionSets, 1);
  EXPECT_EQ(physics.Find(two)->rotationSets, 0);
  // The count staying at 1 after this shows that the placement state blocks the position as well,
  // not just the rotation.
  object->m_placementState = 1;
  object->SyncPhysicsTransform(false);
  EXPECT_EQ(physics.Find(two)->positionSets, 1);
}

TEST_F(ForcesTest, CollisionObjectsSitAtTheObjectLessTheirOffset) {
  TestObject* object = Add(ACTOR_OBJECT, OstVector_cl(100.0f, 0.0f, 0.0f));
  PHPhysicsObject* collision = physics.AddCollisionObject();
  physics.Find(collision)->collisionOffset = OstVector_cl(5.0f, 0.0f, 0.0f);
  object->m_physicsObject = collision;
  object->SyncPhysicsTransform(false);
  // The offset is taken off on the way to physics: 100 - 5 = 95. Unlike a group of several bodies,
  // a collision object also gets the rotation.
  EXPECT_FLOAT_EQ(physics.Find(collision)->position.x, 95.0f);
  EXPECT_EQ(physics.Find(collision)->rotationSets, 1);

  // The way back adds the same offset, 200 + 5 = 205, so writing and then reading leaves an object
  // where it was.
  physics.Find(collision)->position = OstVector_cl(200.0f, 0.0f, 0.0f);
  object->ReadTransformFromPhysics();
  EXPECT_FLOAT_EQ(object->GetObjectPosition().x, 205.0f);
}

TEST_F(ForcesTest, PositionFromTheBodiesDropsTheModelOffsetExceptForPersons) {
  TestObject* object = Add(ACTOR_OBJECT);
  PHPhysicsObject* body = physics.AddRigidBodies(1);
  physics.Find(body)->modelOffset = OstVector_cl(0.0f, 0.0f, 10.0f);
  // The body's z equals the model offset, so an ordinary object ends at 10 - 10 = 0.
  physics.Find(body)->position = OstVector_cl(50.0f, 60.0f, 10.0f);
  object->m_physicsObject = body;
  object->ReadTransformFromPhysics();
  EXPECT_FLOAT_EQ(object->GetObjectPosition().z, 0.0f);

  // Only the prototype's type changes; the actor type stays ACTOR_OBJECT. The person case is
  // therefore chosen by the prototype, and z keeps the body's 10.
  prototype.type = 1;
  object->ReadTransformFromPhysics();
  EXPECT_FLOAT_EQ(object->GetObjectPosition().z, 10.0f);
  EXPECT_FLOAT_EQ(object->GetObjectPosition().x, 50.0f);
}

TEST_F(ForcesTest, MovingObstacleIsReReadOnChangeOnly) {
  TestObject* object = Add(ACTOR_VEHICLE);
  object->SetMovingObstacle(true);
  // Repeats the value already set and must not count. One update for true and one for false make
  // two.
  object->SetMovingObstacle(true);
  object->SetMovingObstacle(false);
  EXPECT_EQ(route.updated.size(), 2u);
}

TEST_F(ForcesTest, CommandableVehicleWithoutPhysicsOnLoadTellsItsPhysicsObject) {
  TestObject* vehicle = Add(ACTOR_VEHICLE);
  PHPhysicsObject* body = physics.AddRigidBodies(1);
  vehicle->m_physicsObject = body;
  vehicle->SetCommandable(true);
  // The second call changes nothing, so the body is told once and the list holds a single value.
  vehicle->SetCommandable(true);
  EXPECT_EQ(physics.Find(body)->commandableValues, std::vector<float>{5.0f});
}

// --- The blast ---

TEST_F(ForcesTest, BlastOfMaterialMakesAOneStepField) {
  // Built by hand and not with Add, because the test needs the record that PushedObject keeps.
  auto* near = new PushedObject(ACTOR_OBJECT, &prototype);
  scene.AddActor(near, false);
  near->SetPosition(OstVector_cl(10.0f, 0.0f, 0.0f));
  near->AddPointToBounds(0.0f, -10.0f, -10.0f);
  near->AddPointToBounds(20.0f, 10.0f, 10.0f);
  scene.GetGrid().AddActor(near);
  near->m_physicsObject = physics.AddRigidBodies(1, {OstVector_cl(10.0f, 0.0f, 0.0f)});

  TestObject* source = Add(ACTOR_VEHICLE, OstVector_cl(0.0f, 0.0f, 0.0f));
  EMaterial material;
  // This temperature has to come out as a force of 300, so the Explode call below can be checked
  // against the same values in one loop.
  material.maxTemp = 10000.0f;
  source->AddExplosionForceField(material);
  // Explode with strength 300 makes the same field.
  source->Explode(300.0f);

  ASSERT_EQ(near->pushes.size(), 2u);
  for (const PushedObject::Push& push : near->pushes) {
    EXPECT_NEAR(push.force, 300.0f, 1e-2f);
    EXPECT_NEAR(push.radius, 100.0f, 1e-3f);
    EXPECT_EQ(push.duration, 1u);
    EXPECT_EQ(push.forceType, 2);
    EXPECT_FLOAT_EQ(push.forceFactor, 1.0f);
    EXPECT_EQ(push.type, 1);
  }
  // The body was pushed away from the blast.
  ASSERT_EQ(physics.forces.size(), 2u);
  // The source is at x = 0 and the body at x = 10, so a push away from the blast has a positive x.
  EXPECT_GT(physics.forces[0].force.x, 0.0f);
  // Gone once it acted.
  std::vector<EActor*> fields;
  scene.GetActors(ACTOR_FORCEFIELD, fields);
  EXPECT_TRUE(fields.empty());
}

TEST_F(ForcesTest, ExplosionBurnsTheObjectOutUnlessTheMissionRefuses) {
  game.freeplay = true;
  TestObject* object = WithFires({{true, false}, {false, false}});
  fire.Of(object->m_fireObjects[1]).explodes = true;
  // A refusal stops the explosion before it touches the fires: the burning one keeps its
  // combustible of 1 and no burn-down is reported.
  game.explodeAnswer = false;
  object->Explode(300.0f);
  EXPECT_FLOAT_EQ(fire.Of(object->m_fireObjects[0]).combustible, 1.0f);
  EXPECT_EQ(game.Count("burnedDown"), 0);

  game.explodeAnswer = true;
  object->Explode();
  // A fire whose material explodes keeps what it has left to burn.
  EXPECT_FLOAT_EQ(fire.Of(object->m_fireObjects[0]).combustible, 0.0f);
  EXPECT_FLOAT_EQ(fire.Of(object->m_fireObjects[1]).combustible, 1.0f);
  EXPECT_EQ(object->GetBurnStatus(), OBS_FULLBURNED);
  EXPECT_EQ(game.Count("burnedDown", object), 1);
}

TEST_F(ForcesTest, ExplosionWithoutStrengthMakesNoBlast) {
  auto* near = new PushedObject(ACTOR_OBJECT, &prototype);
  scene.AddActor(near, false);
  // The bounds enclose the origin, where the source stands. The object is well within reach, so an
  // empty record means that no field was made.
  near->AddPointToBounds(-10.0f, -10.0f, -10.0f);
  near->AddPointToBounds(10.0f, 10.0f, 10.0f);
  scene.GetGrid().AddActor(near);
  near->m_physicsObject = physics.AddRigidBodies(1);
  TestObject* source = Add(ACTOR_OBJECT, OstVector_cl(0.0f, 0.0f, 0.0f));
  source->Explode();
  EXPECT_TRUE(near->pushes.empty());
}

// --- The field's push ---

TEST(ComputeFieldForce, FallOffKinds) {
  const OstVector_cl centre(0, 0, 0);
  const OstVector_cl point(50, 0, 0);  // q = 0.5
  struct Case {
    int kind;
    float expected;
  };
  // Strength 100, edge factor 0: kind 1 100 x 0.5 x 0.5, kind 2 100 x 0.25
  // x 0.5, kind 0 unchanged.
  constexpr Case kCases[] = {{0, 100.0f}, {1, 25.0f}, {2, 12.5f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    // Point and centre differ along x alone, so the force has no y part, and a positive x points
    // away from the centre.
    const OstVector_cl f = EObjectPhysicsServices::ComputeFieldForce(centre, point, 100.0f, 100.0f,
                                                                     c.kind, 0.0f, nullptr);
    EXPECT_NEAR(f.x, c.expected, 1e-4f);
    EXPECT_FLOAT_EQ(f.y, 0.0f);
  }
  // Kind 0 has no fall-off inside the radius of 100, yet just beyond it, at 101, the force is
  // zero.
  EXPECT_FLOAT_EQ(EObjectPhysicsServices::ComputeFieldForce(centre, OstVector_cl(101, 0, 0), 100,
                                                            100, 0, 0, nullptr)
                      .x,
                  0.0f);
}

}  // namespace
