// The recovery crane's role on the crane that make_role_models writes: the
// motion primitives and their limits, readiness, the ropes, folding back,
// the record, and the load handling against the real route finder's
// obstacle world with the physics world faked.
#include "physics/PHGeom.h"
#include "physics/PHRigidBody.h"
#include "roles/EVehicleRoleFGRR.h"
#include "router/environment/ECollisionGrid.h"
#include "router/service/ERouteFinder.h"
#include "router_test/PhysicsShapes.h"
#include "router_test/TestTerrain.h"
#include "objects_test/FakeObjectPhysicsServices.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "vehicles/roles/VehicleRegistration.h"
#include "vehicles_test/CannonVehicles.h"
#include "world/prototypes/EPhysicsObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace vehicles_test;

// Ends in a slash because the model file names are appended to it directly.
constexpr const char* kCraneModelDir = "mod:Models/Vehicles/Crane/";

// The children of the generated crane's prototype
// (data/base/Prototypes/Vehicles/Crane/recovery_crane.txp); the names in
// mixed case, as the role matches them without case.
struct CranePart {
  // AddCrane compares this with its argument letter for letter, so only "arm3" leaves that part
  // out; "Arm3" would match nothing and the crane would come out complete.
  const char* name;
  // The file name without folder and extension; SetUp and AddCrane put kCraneModelDir before it
  // and ".o3o" after it.
  const char* model;
  // The child's position relative to the vehicle. The base's x of -250 is why BusyCrane parks the
  // vehicle at x = 250: the turntable then stands at x = 0.
  OstVector_cl at;
};
// The order matters to the first test, which takes the hook as entry 4 and compares its resting
// place with the position given here.
const CranePart kCraneParts[] = {
    {"Base", "fgrr_base", {-250.0f, 0.0f, 300.0f}}, {"ARM", "fgrr_arm", {-250.0f, 0.0f, 380.0f}},
    {"arm2", "fgrr_arm2", {150.0f, 0.0f, 380.0f}},  {"arm3", "fgrr_arm3", {-150.0f, 0.0f, 380.0f}},
    {"hook", "fgrr_hook", {250.0f, 0.0f, 360.0f}},
};
// The generated parts' lengths along x.
constexpr float kArmLength = 500.0f;
// With the other two lengths this fixes the numbers the tests lean on: the telescope runs out to
// 0.9 * 400 + 0.7 * 100 = 430, the reach ends at 430 + 500 = 930 and begins at half the arm, 250.
constexpr float kArm2Length = 100.0f;
constexpr float kArm3Length = 400.0f;

// A game object whose physics object a test gives it.
class CraneLoadObject : public EGenericObject {
 public:
  using EGenericObject::EGenericObject;
  using EGenericObject::m_physicsObject;
};

// Headings above 180 are folded to negative ones, so that a turn of one degree to the negative
// side compares as -1 and not as 359.
float HeadingOf(const OstMatrix3x3_cl& rotation) {
  float heading = 0.0f, pitch = 0.0f, roll = 0.0f;
  Ostra::Math.MatrixToEuler(rotation, heading, pitch, roll);
  return heading > 180.0f ? heading - 360.0f : heading;
}

float PitchOf(const OstMatrix3x3_cl& rotation) {
  float heading = 0.0f, pitch = 0.0f, roll = 0.0f;
  Ostra::Math.MatrixToEuler(rotation, heading, pitch, roll);
  return pitch;
}

// Each test builds its crane with AddCrane or BusyCrane, drives the role directly and reads back
// the pose, the console lines and the fakes. The vehicle's action queue is a fake whose count
// decides whether Update may fold the crane back. Blocks must go through AddBlock and Place, which
// keep the route finder's boxes in step with the scene.
class CraneRole : public CannonVehicleTest {
 protected:
  // The ASSERT lines return from SetUp at once when a model cannot be loaded, so router is set
  // only after all the models are there.
  void SetUp() override {
    for (const CranePart& part : kCraneParts)
      ASSERT_TRUE(LoadBuiltDataModel(std::string(kCraneModelDir) + part.model + ".o3o"));
    ASSERT_TRUE(LoadBuiltDataModel(std::string(kCraneModelDir) + "fgrr_body.o3o"));
    CannonVehicleTest::SetUp();
    // The route finder answers the scene's and the objects' route seams from
    // here on.
    router = TRX::Router();
  }
  // The scene is emptied while the route finder still exists, since the finder answers the scene's
  // route calls; only then is the singleton destroyed. The block prototypes live on until the
  // fixture itself goes, after this method.
  void TearDown() override {
    scene->Clear();
    BLSingletonOf<ERouteFinder>::Destroy();
    CannonVehicleTest::TearDown();
  }

  // A crane vehicle at the point on the ground with the generated crane's
  // children (one left out by name).
  TestVehicle* AddCrane(const OstVector_cl& at = OstVector_cl(), const char* without = nullptr) {
    EVehiclePrototype& prototype = VehiclePrototype(VT_THW_FGRR_BKF);
    prototype.modelName = (std::string(kCraneModelDir) + "fgrr_body.o3o").c_str();
    for (const CranePart& part : kCraneParts) {
      // Skipping the entry leaves the vehicle without that child, which is how a test gets a role
      // whose part stays null.
      if (without != nullptr && std::string(without) == part.name) continue;
      EPrototype* partPrototype =
          PartPrototype((std::string(kCraneModelDir) + part.model + ".o3o").c_str());
      partPrototype->collision = false;
      auto child = std::make_unique<EPrototypeChild>(partPrototype);
      child->name = part.name;
      child->position = part.at;
      prototype.children.push_back(std::move(child));
    }
    TestVehicle* vehicle = AddVehicle(&prototype, 3, 2, at);
    // The physics world holds the truck's body as a mesh of its model's
    // box; the route finder takes its box from there (none was there when
    // the scene registered the vehicle).
    if (auto* body = physics.Find(vehicle->GetPhysicsObject())) {
      // The box is 800 long, 250 wide and 300 high, with its floor at the vehicle's position and
      // not its middle there. The roof is therefore 300 above that position, which the test of
      // lowering onto the own vehicle relies on. Bounds and position must both be set before
      // AddObject below reads them.
      body->meshBounds = OstBoundingBox_cl(-400.0f, -125.0f, 0.0f, 400.0f, 125.0f, 300.0f);
      body->position = vehicle->GetObjectPosition();
    }
    router->AddObject(vehicle);
    return vehicle;
  }
  // The result is dereferenced unchecked, so the vehicle must carry the crane's role; for other
  // vehicles the tests go through the seams instead.
  static EVehicleRoleFGRR& Crane(EVehicle& vehicle) { return *EVehicleRoleFGRR::Of(&vehicle); }
  // The cast holds only while the fixture's queues are fakes. Tests write count and firstClassName
  // straight into the queue to make a vehicle look busy or on its way.
  static objects_test::FakeActionQueue& Queue(EGenericObject& object) {
    return static_cast<objects_test::FakeActionQueue&>(object.GetActionQueue());
  }
  // The point at the distance from the turntable, the heading (degrees)
  // off the vehicle's axis, level with the turntable.
  static OstVector_cl AroundTurntable(EVehicleRoleFGRR& crane, float degrees, float distance) {
    // The offset is laid out along the world's axes, which agrees with the vehicle's axis because
    // the tests leave the crane facing along x. For example 90 degrees at 1000 gives the
    // turntable's place plus (0, 1000, 0).
    const OstVector_cl base = crane.ComputePartTransforms().base;
    const double radians = degrees * 3.14159265358979 / 180.0;
    return base + OstVector_cl(static_cast<float>(distance * std::cos(radians)),
                               static_cast<float>(distance * std::sin(radians)), 0.0f);
  }

  // An obstacle or load of the type: one box of the size (x, y, z) about
  // its position, no model, standing where it is put (no floor
  // placement), with the surface terrain (null: none, which blocks every
  // mover), registered with the scene and the route finder.
  CraneLoadObject* AddBlock(ActorType type, const OstVector_cl& at, const OstVector_cl& size,
                            const ETerrainSpec* surface = nullptr, uint32_t flags = 0) {
    // The number of blocks so far goes into the file name, so each prototype of a test gets a path
    // of its own: block0.txp, block1.txp and so on.
    auto prototype = std::make_unique<EPrototype>(
        0, "Objects", "block",
        ("mod:Prototypes/Objects/block" + std::to_string(blocks.size()) + ".txp").c_str());
    prototype->placement = PLACEMENT_NONE;
    // The description holds the full edge lengths, so a block of 100 reaches 50 to each side of
    // its position; the tests work out tops and bottoms from that.
    prototype->physicsObject =
        router_test::MakeDescription({{PHGeom::kBox, {size.x, size.y, size.z}}});
    for (const ETerrainSpec*& terrain : prototype->terrain) terrain = surface;
    // The object gets a plain pointer to the prototype. Moving the unique_ptr into blocks
    // afterwards does not move the prototype itself, so the pointer stays good.
    auto* object = new CraneLoadObject(type, prototype.get());
    blocks.push_back(std::move(prototype));
    scene->AddActor(object, false);
    // Flags are set before Place, so that they are already there when Place brings the route
    // finder up to date.
    if (flags != 0) object->SetFlag(flags);
    Place(*object, at);
    return object;
  }
  float GroundAt(float x, float y) {
    return scene->GetGrid().GetGroundHeight(OstVector_cl(x, y, 32000.0f));
  }
  void Place(EGenericObject& object, const OstVector_cl& at) {
    object.SetPlacement(PLACEMENT_NONE);
    object.SetPositionOffset(at.z);
    object.SetPosition(at);
    // This comes last because the route finder has to see the new position; a block moved without
    // it would leave the old box in the obstacle world.
    router->UpdateObject(&object);
  }
  // A crane standing on the ground at (250, 0), which puts its turntable
  // above the origin, with its supports out; busy, so that it does not fold
  // back.
  EVehicleRoleFGRR& BusyCrane(TestVehicle*& vehicle) {
    vehicle = AddCrane(OstVector_cl(250.0f, 0.0f, GroundAt(250.0f, 0.0f)));
    // An entry in the queue is enough to count as busy; no real action runs. Without it an Update
    // would begin to fold the crane and change the pose under test.
    Queue(*vehicle).count = 1;
    EVehicleRoleFGRR& crane = Crane(*vehicle);
    crane.SetSupportsOut(true);
    return crane;
  }
  // A load of 100 x 100 x 100 at the point hanging from the crane's hook.
  CraneLoadObject* HangLoad(EVehicleRoleFGRR& crane, const OstVector_cl& at) {
    // The load is not moved to the hook: it hangs wherever the test puts it, with its bottom 50
    // below and its top 50 above the point.
    CraneLoadObject* load = AddBlock(ACTOR_OBJECT, at, OstVector_cl(100.0f, 100.0f, 100.0f));
    crane.SetLoad(load);
    return load;
  }

  router_test::TestTerrainTable terrains{false};
  objects_test::FakeObjectPhysicsServices physics;
  // Owns the prototypes that the blocks point to, so entries must not be removed while their
  // objects are in the scene.
  std::vector<std::unique_ptr<EPrototype>> blocks;
  // Not owned here: SetUp fetches the singleton and TearDown destroys it. Null until SetUp has
  // run.
  ERouteFinder* router = nullptr;
};

// --- Parts and primitives ---

TEST_F(CraneRole, StartMakesTheFivePartsAndTakesTheirLengthsFromTheModels) {
  TestVehicle* vehicle = AddCrane();
  EVehicleRoleFGRR& crane = Crane(*vehicle);
  for (int i = 0; i < EVehicleRoleFGRR::kPartCount; ++i)
    EXPECT_NE(crane.GetPart(static_cast<EVehicleRoleFGRR::Part>(i)), nullptr) << i;
  EXPECT_FLOAT_EQ(crane.GetLength(EVehicleRoleFGRR::kArm), kArmLength);
  EXPECT_FLOAT_EQ(crane.GetLength(EVehicleRoleFGRR::kArm2), kArm2Length);
  EXPECT_FLOAT_EQ(crane.GetLength(EVehicleRoleFGRR::kArm3), kArm3Length);
  // 0.9 * 400 + 0.7 * 100 = 430: the third section may slide out by nine tenths of its length, the
  // second by seven tenths.
  EXPECT_FLOAT_EQ(crane.GetMaxExtension(), 0.9f * kArm3Length + 0.7f * kArm2Length);
  EXPECT_FLOAT_EQ(crane.GetMaxReach(), crane.GetMaxExtension() + kArmLength);
  EXPECT_NEAR(crane.GetMinReach(), 0.5f * kArmLength, 1e-3f);
  EXPECT_TRUE(console.Count("!FGRR: Arm3 found.") > 0);
  // The hook hangs at its child's place while the crane rests.
  const EVehicleRoleFGRR::PartTransforms t = crane.ComputePartTransforms();
  // Only the length of the difference is checked, so an error along whichever axis shows up.
  EXPECT_NEAR((t.hook - (vehicle->GetObjectPosition() + kCraneParts[4].at)).GetLength(), 0.0f,
              1e-3f);
}

// Two ways of having no part are covered: a child that was never there, with which the role still
// starts and updates, and a destroyed vehicle, after which the parts and ropes are gone, Start
// refuses and Update answers true.
TEST_F(CraneRole, AWreckIsRefusedAndAMissingPartStaysNull) {
  TestVehicle* vehicle = AddCrane(OstVector_cl(), "arm3");
  EVehicleRoleFGRR& crane = Crane(*vehicle);
  EXPECT_EQ(crane.GetPart(EVehicleRoleFGRR::kArm3), nullptr);
  // The missing third section adds nothing, which leaves 0.7 * 100 = 70.
  EXPECT_FLOAT_EQ(crane.GetMaxExtension(), 0.7f * kArm2Length);
  crane.Update();
  vehicle->Destroy();
  EXPECT_EQ(crane.GetPart(EVehicleRoleFGRR::kArm), nullptr);
  EXPECT_EQ(crane.GetRopeObject(0), nullptr);
  EXPECT_FALSE(crane.Start());
  EXPECT_TRUE(crane.Update());
}

// Pitch stays within -60 to 0 and the rope within -2000 to 0; negative values raise the arm and
// pay rope out. A step past a limit is cut to it and not refused: +5 from -3 would be 2 and ends
// at 0.
TEST_F(CraneRole, ThePrimitivesKeepTheirLimits) {
  struct Case {
    const char* what;
    std::function<void(EVehicleRoleFGRR&)> prepare;
    std::function<void(EVehicleRoleFGRR&)> act;
    float pitch;
    float rope;
  };
  const Case cases[] = {
      {"Pitch(-100) from 0", [](EVehicleRoleFGRR&) {}, [](EVehicleRoleFGRR& c) { c.Pitch(-100); },
       -60.0f, 0.0f},
      {"Pitch(+5) from -3", [](EVehicleRoleFGRR& c) { c.Pitch(-3); },
       [](EVehicleRoleFGRR& c) { c.Pitch(5); }, 0.0f, 0.0f},
      {"MoveRope(-3000) from 0", [](EVehicleRoleFGRR&) {},
       [](EVehicleRoleFGRR& c) { c.MoveRope(-3000); }, 0.0f, -2000.0f},
      {"MoveRope(+10) from -5", [](EVehicleRoleFGRR& c) { c.MoveRope(-5); },
       [](EVehicleRoleFGRR& c) { c.MoveRope(10); }, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    // Each row gets a crane of its own, so that no pose carries over from the row before.
    TestVehicle* vehicle = AddCrane();
    EVehicleRoleFGRR& crane = Crane(*vehicle);
    c.prepare(crane);
    c.act(crane);
    EXPECT_FLOAT_EQ(crane.GetPitch(), c.pitch) << c.what;
    EXPECT_FLOAT_EQ(crane.GetRope(), c.rope) << c.what;
    // The arm's rotation follows the pitch that was kept.
    EXPECT_NEAR(PitchOf(crane.GetPartRotation(EVehicleRoleFGRR::kArm)), c.pitch, 1e-3f) << c.what;
  }
}

TEST_F(CraneRole, ExtendMovesArm2AloneToSeventyThenBothSectionsToTheMaximum) {
  TestVehicle* vehicle = AddCrane();
  EVehicleRoleFGRR& crane = Crane(*vehicle);
  const float arm2 = crane.GetArmToArm2().x;
  const float arm3 = crane.GetArmToArm3().x;
  const float firstStage = 0.7f * kArm2Length;
  // 35 steps of 2 bring the telescope to 70. The third section is checked after each of them,
  // since it must not stir during the first stage.
  while (crane.GetExtension() < firstStage) {
    crane.Extend(2.0f);
    EXPECT_FLOAT_EQ(crane.GetArmToArm3().x, arm3);
  }
  EXPECT_FLOAT_EQ(crane.GetExtension(), firstStage);
  EXPECT_FLOAT_EQ(crane.GetArmToArm2().x, arm2 + firstStage);
  // These steps ask for 800 where only 360 are left, so the surplus has to be cut off at 430.
  for (int i = 0; i < 400; ++i) crane.Extend(2.0f);
  const float most = 0.9f * kArm3Length + firstStage;
  EXPECT_FLOAT_EQ(crane.GetExtension(), most);
  EXPECT_FLOAT_EQ(crane.GetArmToArm2().x, arm2 + most);
  // The third section starts moving only after the first 70, so at the full 430 it has gone 360
  // while arm2 has gone all 430.
  EXPECT_FLOAT_EQ(crane.GetArmToArm3().x, arm3 + most - firstStage);
  // Back in from the first stage stops at 0.
  TestVehicle* other = AddCrane();
  Crane(*other).Extend(-5.0f);
  EXPECT_FLOAT_EQ(Crane(*other).GetExtension(), 0.0f);
}

// The rows are successive calls on one crane, so their order counts: from -10 the rope goes to -6,
// then to -2, where it already counts as done. The third call would overshoot to 2 and is held at
// 0.
TEST_F(CraneRole, HaulInRopeGoesInStepsOfFourAndIsDoneFromMinusTwo) {
  TestVehicle* vehicle = AddCrane();
  EVehicleRoleFGRR& crane = Crane(*vehicle);
  crane.MoveRope(-10.0f);
  const struct {
    float rope;
    bool done;
  } steps[] = {{-6.0f, false}, {-2.0f, true}, {0.0f, true}};
  for (const auto& step : steps) {
    EXPECT_EQ(crane.HaulInRope(), step.done) << step.rope;
    EXPECT_FLOAT_EQ(crane.GetRope(), step.rope);
  }
}

// The answer is true only when the whole angle fits into this one step. At 1.01 degrees off the
// crane turns by 1 and still answers false for the 0.01 that is left; at -30 it turns one degree
// the other way.
TEST_F(CraneRole, TurnTowardsTurnsAtMostOneDegree) {
  const struct {
    float off;
    float turned;
    bool done;
  } cases[] = {{0.5f, 0.5f, true}, {1.01f, 1.0f, false}, {-30.0f, -1.0f, false}};
  for (const auto& c : cases) {
    TestVehicle* vehicle = AddCrane();
    EVehicleRoleFGRR& crane = Crane(*vehicle);
    EXPECT_EQ(crane.TurnTowards(AroundTurntable(crane, c.off, 1000.0f)), c.done) << c.off;
    EXPECT_NEAR(HeadingOf(crane.ComputePartTransforms().baseRotation), c.turned, 1e-3f) << c.off;
  }
}

// Finding a path excuses a turned turntable but not a rope that is out: after MoveRope(-1) the
// crane is not ready although the same action is still in the queue.
TEST_F(CraneRole, IsReadyNeedsTheTurntableForwardUnlessTheVehicleFindsItsPath) {
  TestVehicle* vehicle = AddCrane();
  EVehicleRoleFGRR& crane = Crane(*vehicle);
  EXPECT_TRUE(crane.IsReady());
  crane.Turn(2.0f);
  EXPECT_FALSE(crane.IsReady());
  Queue(*vehicle).count = 1;
  Queue(*vehicle).firstClassName = "EActionFindPath";
  EXPECT_TRUE(crane.IsReady());
  crane.MoveRope(-1.0f);
  EXPECT_FALSE(crane.IsReady());
}

TEST_F(CraneRole, TheRopesAreStripsDownToTheHookAndHiddenAtZero) {
  TestVehicle* vehicle = AddCrane();
  EVehicleRoleFGRR& crane = Crane(*vehicle);
  Queue(*vehicle).count = 1;  // busy: no folding back
  crane.Update();
  EXPECT_FALSE(crane.GetRopeObject(0)->IsVisible());
  EXPECT_FALSE(crane.GetRopeObject(1)->IsVisible());
  crane.MoveRope(-300.0f);
  // MoveRope changes only the length; the strips are shown and their vertices are read after an
  // Update.
  crane.Update();
  const float hookZ = crane.ComputePartTransforms().hook.z;
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(crane.GetRopeObject(i)->IsVisible());
    const auto* v =
        static_cast<EVehicleRoleFGRR::RopeVertex*>(crane.GetRopeMesh(i)->LockVertices());
    ASSERT_NE(v, nullptr);
    // Vertices 0 and 1 are the two upper corners, so their distance is the strip's width of 3.
    EXPECT_NEAR(
        (OstVector_cl(v[0].x, v[0].y, v[0].z) - OstVector_cl(v[1].x, v[1].y, v[1].z)).GetLength(),
        3.0f, 1e-3f);
    EXPECT_FLOAT_EQ(v[2].z, hookZ);
    // The strip begins 40 higher than the paid-out rope accounts for, so 300 of rope gives a strip
    // 340 high.
    EXPECT_FLOAT_EQ(v[0].z - v[2].z, 300.0f + 40.0f);
    EXPECT_EQ(v[0].colour[0], 10);
    EXPECT_EQ(v[0].colour[3], 255);
    // Pairs with LockVertices above; the vertex pointer must not be used after this.
    crane.GetRopeMesh(i)->UnLockVertices();
  }
}

TEST_F(CraneRole, AnIdleEmptyCraneFoldsBackAndTheWinchRunsMeanwhile) {
  TestVehicle* vehicle = AddCrane();
  EVehicleRoleFGRR& crane = Crane(*vehicle);
  crane.Turn(12.0f);
  crane.Pitch(-20.0f);
  crane.Extend(30.0f);
  crane.MoveRope(-30.0f);
  // While the vehicle is busy the crane stays as it is.
  Queue(*vehicle).count = 1;
  // The pitch must still be -20 after this Update; it shows that the queue's count alone holds the
  // folding back.
  crane.Update();
  EXPECT_FLOAT_EQ(crane.GetPitch(), -20.0f);
  Queue(*vehicle).count = 0;
  crane.Update();
  crane.Update();
  EXPECT_NE(crane.GetWinchSound(), 0);
  EXPECT_TRUE(console.Count("!FGRR: Sound started.") > 0);
  // The limit of 60 keeps a crane that never becomes ready from hanging the test; the check after
  // the loop then fails instead.
  for (int i = 0; i < 60 && !crane.IsReady(); ++i) crane.Update();
  EXPECT_TRUE(crane.IsReady());
  EXPECT_FLOAT_EQ(crane.GetExtension(), 0.0f);
  // Being ready is not yet being at rest: the moving flag and the winch sound are checked only
  // after one further Update.
  crane.Update();
  EXPECT_FALSE(crane.IsMoving());
  EXPECT_EQ(crane.GetWinchSound(), 0);
  EXPECT_TRUE(console.Count("!FGRR: Sound stopped.") > 0);
}

TEST_F(CraneRole, StowRaisesTheArmAndTakesRopeAndTelescopeIn) {
  TestVehicle* vehicle = AddCrane();
  EVehicleRoleFGRR& crane = Crane(*vehicle);
  // 100 steps of 2 extend the telescope to 200, which is more than 0.4 * 430 = 172, so Stow really
  // has to draw it in.
  for (int i = 0; i < 100; ++i) crane.Extend(2.0f);
  crane.MoveRope(-40.0f);
  int steps = 0;
  while (!crane.Stow() && steps < 1000) ++steps;
  // The arm stops at the first step that reaches -40 or passes it, hence a window of one degree
  // and not an exact value.
  EXPECT_LE(crane.GetPitch(), -40.0f);
  EXPECT_GT(crane.GetPitch(), -41.0f);
  EXPECT_FLOAT_EQ(crane.GetRope(), 0.0f);
  EXPECT_LT(crane.GetExtension(), 0.4f * crane.GetMaxExtension());
  EXPECT_FALSE(crane.IsMoving());
}

// A return of true means that there is nothing more to do, not that the height was reached. With
// the rope at 0 the hook cannot go 50 higher, so the call ends at once and sets the blocked flag.
// A goal 10 lower clears the flag, pays out one step of 4 and answers false, as 6 are still
// missing.
TEST_F(CraneRole, LowerHookToReportsAHookThatCannotRise) {
  TestVehicle* vehicle = AddCrane();
  EVehicleRoleFGRR& crane = Crane(*vehicle);
  const float hookZ = crane.ComputePartTransforms().hook.z;
  EXPECT_TRUE(crane.LowerHookTo(hookZ + 50.0f));
  EXPECT_TRUE(crane.IsBlocked());
  EXPECT_FALSE(crane.LowerHookTo(hookZ - 10.0f));
  EXPECT_FALSE(crane.IsBlocked());
  EXPECT_FLOAT_EQ(crane.GetRope(), -4.0f);
  EXPECT_TRUE(crane.IsMoving());
}

// --- The record ---

TEST_F(CraneRole, TheRecordKeepsThePoseAndADamagedOneChangesNothing) {
  TestVehicle* vehicle = AddCrane();
  EVehicleRoleFGRR& crane = Crane(*vehicle);
  crane.Turn(33.0f);
  crane.Pitch(-12.0f);
  crane.Extend(80.0f);
  crane.MoveRope(-150.0f);
  crane.SetSupportsOut(true);
  crane.SetMoving(true);
  // Keeps the Update below from folding the pose before it is saved; the moving flag set above
  // makes that same Update start the winch.
  Queue(*vehicle).count = 1;
  crane.Update();
  ASSERT_NE(crane.GetWinchSound(), 0);
  const router_test::Bytes record = SaveRole(crane);
  ASSERT_FALSE(record.empty());

  TestVehicle* copy = AddCrane();
  EVehicleRoleFGRR& loaded = Crane(*copy);
  ASSERT_TRUE(LoadRole(loaded, record));
  EXPECT_FLOAT_EQ(loaded.GetPitch(), -12.0f);
  EXPECT_FLOAT_EQ(loaded.GetExtension(), crane.GetExtension());
  EXPECT_FLOAT_EQ(loaded.GetRope(), -150.0f);
  EXPECT_FLOAT_EQ(loaded.GetArmToArm2().x, crane.GetArmToArm2().x);
  EXPECT_FLOAT_EQ(loaded.GetArmToArm3().x, crane.GetArmToArm3().x);
  EXPECT_NEAR(HeadingOf(loaded.GetPartRotation(EVehicleRoleFGRR::kBase)), 33.0f, 1e-3f);
  EXPECT_TRUE(loaded.AreSupportsOut());
  EXPECT_EQ(loaded.GetCarriedObject(), nullptr);
  // The saved sample only says the winch played: it starts again.
  EXPECT_EQ(loaded.GetWinchSound(), 0);
  loaded.Update();
  EXPECT_NE(loaded.GetWinchSound(), 0);

  // Cut short, or with a value that is no number: refused, nothing taken.
  TestVehicle* third = AddCrane();
  EVehicleRoleFGRR& refused = Crane(*third);
  router_test::Bytes shortRecord(record.begin(), record.end() - 3);
  EXPECT_FALSE(LoadRole(refused, shortRecord));
  // Written by hand with the NaN in the first float after the five matrices. The fields must
  // follow the role's record in order and type; if the record changes, this has to change too, or
  // the load would fail for another reason than the NaN.
  const router_test::Bytes nan = records.Write([](ESerializer& s) {
    for (int i = 0; i < 5; ++i) s.WriteMatrix3(OstMatrix3x3_cl());
    s.WriteFloat(std::numeric_limits<float>::quiet_NaN());
    for (int i = 0; i < 4; ++i) s.WriteFloat(0.0f);
    s.WriteBool(true);
    s.WriteInt(-1);
    for (int i = 0; i < 3; ++i) s.WriteBool(false);
    s.WriteInt(0);
    s.WriteInt(0);
    s.WriteMatrix3(OstMatrix3x3_cl());
    s.WriteVector(OstVector_cl());
    s.WriteFloat(0.0f);
    s.WriteBool(false);
    return true;
  });
  EXPECT_FALSE(LoadRole(refused, nan));
  // The cut record carried supports that were out and a rope of -150, so a load that took values
  // before noticing the missing end would show here.
  EXPECT_FALSE(refused.AreSupportsOut());
  EXPECT_FLOAT_EQ(refused.GetRope(), 0.0f);
}

// --- Reach and the standing place ---

TEST_F(CraneRole, ReachIsTheRingBetweenHalfTheArmAndTheMaximumBelowSixtyDegrees) {
  TestVehicle* vehicle = nullptr;
  EVehicleRoleFGRR& crane = BusyCrane(vehicle);
  const OstVector_cl from = vehicle->GetObjectPosition();
  const OstVector_cl base = crane.ComputePartTransforms().base;
  // The points in the table are given from the origin, so their distances hold only if the
  // turntable stands there.
  ASSERT_FLOAT_EQ(base.x, 0.0f);
  const float most = crane.GetMaxReach();
  // At 600 out, 61 degrees is about 1082 up and 59 degrees about 999. The straight distance to the
  // second point is about 1165, beyond the maximum of 930, yet it is reachable: the ring is
  // measured on the ground plane and the height limited only by the angle.
  const float high61 = 600.0f * std::tan(61.0f * 3.14159265f / 180.0f);
  const float high59 = 600.0f * std::tan(59.0f * 3.14159265f / 180.0f);
  const std::string far =
      "!FGRR: Cant take object: too far away: 1234 (Max:" + std::to_string(static_cast<int>(most)) +
      ")";
  // The message for a point that is too close is worded like the one for too far. The distance is
  // cut to a whole number, so 249.7 reads 249 and 1234.9 reads 1234.
  const std::string near =
      "!FGRR: Cant take object: too far away: 249 (Max:" + std::to_string(static_cast<int>(most)) +
      ")";
  const struct {
    const char* what;
    OstVector_cl point;
    bool reachable;
    std::string line;
  } cases[] = {
      {"61 degrees up", base + OstVector_cl(600.0f, 0.0f, high61), false,
       "!FGRR: Cant take object: too high to reach."},
      {"59 degrees up", base + OstVector_cl(600.0f, 0.0f, high59), true, ""},
      {"exactly the maximum", OstVector_cl(most, 0.0f, base.z), true, ""},
      {"exactly half the arm", OstVector_cl(0.0f, -0.5f * kArmLength, base.z), true, ""},
      {"closer than half the arm", OstVector_cl(-249.7f, 0.0f, base.z), false, near},
      {"beyond", OstVector_cl(0.0f, 1234.9f, base.z - 50.0f), false, far},
  };
  for (const auto& c : cases) {
    console.lines.clear();
    EXPECT_EQ(crane.CanReach(from, c.point), c.reachable) << c.what;
    if (!c.line.empty()) {
      EXPECT_EQ(console.Count(c.line), 1) << c.what;
    } else {
      EXPECT_TRUE(console.lines.empty()) << c.what;
    }
  }
  // From another standing place the ring moves with the vehicle.
  EXPECT_TRUE(crane.CanReach(from + OstVector_cl(500.0f, 0.0f, 0.0f),
                             OstVector_cl(most + 400.0f, 0.0f, base.z)));
}

// The grid's query stamp serves as the probe: if it is the same before and after a search, no
// obstacle query was made and the answer came from memory.
TEST_F(CraneRole, ARepeatedSearchForAnUnmovedObjectAsksTheRouteFinderNothing) {
  TestVehicle* vehicle = nullptr;
  EVehicleRoleFGRR& crane = BusyCrane(vehicle);
  // Far outside the reach of 930 from where the crane stands, so the search has to come up with
  // another standing place.
  const OstVector_cl at(2500.0f, 0.0f, 50.0f);
  CraneLoadObject* crate = AddBlock(ACTOR_OBJECT, at, OstVector_cl(100, 100, 100));
  // Every query of the obstacle grid takes a new stamp.
  ECollisionGrid& grid = router->GetEnvironment().GetObstacleGrid();
  const OstVector_cl start = vehicle->GetObjectPosition();
  // Whether the search from the start asked the route finder; p is what it
  // found.
  OstVector_cl p;
  auto asks = [&](EVehicleRoleFGRR& role, EGenericObject* object) {
    const uint32_t before = grid.GetQueryStamp();
    // The search overwrites p with what it finds, so p is put back to the start each time;
    // otherwise the next call would ask from a different place.
    p = start;
    EXPECT_TRUE(role.FindReachablePosition(p, object));
    return grid.GetQueryStamp() != before;
  };

  EXPECT_TRUE(asks(crane, crate));
  EXPECT_TRUE(crane.CanTake(p, crate));
  const OstVector_cl found = p;
  // The same question again: the remembered answer, no query.
  EXPECT_FALSE(asks(crane, crate));
  EXPECT_EQ(p.x, found.x);
  EXPECT_EQ(p.y, found.y);
  // Another object at the very same place, another crane, the object
  // moved, and after a load came or went: asked anew.
  CraneLoadObject* twin = AddBlock(ACTOR_OBJECT, at, OstVector_cl(100, 100, 100));
  EXPECT_TRUE(asks(crane, twin));
  // The crate has not moved, but the search for its twin came in between, so the earlier answer no
  // longer serves.
  EXPECT_TRUE(asks(crane, crate));
  TestVehicle* secondVehicle = nullptr;
  EVehicleRoleFGRR& second = BusyCrane(secondVehicle);
  EXPECT_TRUE(asks(second, crate));
  EXPECT_FALSE(asks(second, crate));
  Place(*crate, OstVector_cl(2600.0f, 0.0f, 50.0f));
  EXPECT_TRUE(asks(second, crate));
  // Nothing hangs on the second crane, yet setting its load, even to null, is enough to drop the
  // remembered answer.
  second.SetLoad(nullptr);
  EXPECT_TRUE(asks(second, crate));
}

TEST_F(CraneRole, TheSeamsAnswerForTheCraneAndNothingForOtherVehicles) {
  TestVehicle* vehicle = nullptr;
  EVehicleRoleFGRR& crane = BusyCrane(vehicle);
  // BusyCrane puts the supports out; they are taken in again so that the seam's effect can be
  // seen.
  crane.SetSupportsOut(false);
  TestVehicle* car = AddVehicle(&VehiclePrototype(), 3, 2, OstVector_cl(0.0f, 2000.0f, 0.0f));
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  EXPECT_FALSE(VehicleSeamAnswers::IsCraneInstalled(vehicle));
  vehicles->SetCraneSupportsOut(vehicle, true);
  EXPECT_TRUE(vehicles->AreCraneSupportsOut(vehicle));
  EXPECT_TRUE(VehicleSeamAnswers::IsCraneInstalled(vehicle));
  // For a vehicle without the crane's role the call has no effect, and the queries after it answer
  // false.
  vehicles->SetCraneSupportsOut(car, true);
  EXPECT_FALSE(vehicles->AreCraneSupportsOut(car));
  EXPECT_FALSE(VehicleSeamAnswers::IsCraneInstalled(car));

  // The hook takes hold 10 below where it first meets the object's
  // physics geometry, from 100 above the box's top.
  CraneLoadObject* crate = AddBlock(ACTOR_OBJECT, OstVector_cl(900.0f, 0.0f, 200.0f),
                                    OstVector_cl(100.0f, 100.0f, 100.0f));
  crate->m_physicsObject = physics.AddCollisionObject();
  // Makes the fake physics report a hit for the segment test that looks for the crate's surface.
  physics.Find(crate->m_physicsObject)->segmentHits = true;
  const OstVector_cl hook = VehicleSeamAnswers::GetHookPoint(vehicle, crate, 1);
  // The box's top is 200 + 50 = 250; the search starts 100 above it, meets the geometry there and
  // goes 10 deeper, which gives 340.
  EXPECT_NEAR(hook.z, 250.0f + 100.0f - 10.0f, 0.1f);
  EXPECT_FLOAT_EQ(hook.x, crane.ComputePartTransforms().hook.x);
  EXPECT_FLOAT_EQ(VehicleSeamAnswers::GetHookPoint(vehicle, crate, 2).z, 250.0f + 75.0f);
  EXPECT_TRUE(VehicleSeamAnswers::CanReachTarget(vehicle, crate));
  EXPECT_FALSE(VehicleSeamAnswers::CanReachTarget(car, crate));
  VehicleSeamAnswers::SetHookedObject(vehicle, crate);
  EXPECT_EQ(VehicleSeamAnswers::GetLoad(vehicle), crate);
  EXPECT_EQ(VehicleSeamAnswers::GetLoad(car), nullptr);
  // A vehicle with no crane counts as done with lowering, and the failure query below answers
  // false for it.
  EXPECT_TRUE(VehicleSeamAnswers::LowerLoad(car));
  EXPECT_FALSE(VehicleSeamAnswers::HasCraneFailed(car));
}

// --- Lifting ---

TEST_F(CraneRole, LiftToTheHeightLeavesTheRopeAlone) {
  TestVehicle* vehicle = nullptr;
  EVehicleRoleFGRR& crane = BusyCrane(vehicle);
  CraneLoadObject* load = HangLoad(crane, OstVector_cl(900.0f, 0.0f, 200.0f));
  ASSERT_EQ(crane.GetCarriedObject(), load);
  // Hanging on the hook marks the object as blocked; the last test checks that letting go clears
  // the mark again.
  EXPECT_NE(load->GetObjectFlags() & OF_BLOCKED, 0u);
  crane.MoveRope(-100.0f);
  crane.SetMoving(true);
  OstVector_cl lift;
  ASSERT_TRUE(crane.GetAttachPoint(2, load, lift));
  EXPECT_FLOAT_EQ(lift.z, 250.0f + 75.0f);
  EXPECT_TRUE(crane.LiftTo(250.0f));
  EXPECT_FLOAT_EQ(crane.GetRope(), -100.0f);
  EXPECT_TRUE(crane.IsMoving());
  // Below the height a free lift takes the rope in by 4.
  EXPECT_FALSE(crane.LiftTo(300.0f));
  EXPECT_FLOAT_EQ(crane.GetRope(), -96.0f);
  EXPECT_FLOAT_EQ(crane.GetBlockedTimer(), 0.0f);
}

TEST_F(CraneRole, APushableObjectAboveBlocksTheLiftAndAfterFiveSecondsItGivesUp) {
  TestVehicle* vehicle = nullptr;
  EVehicleRoleFGRR& crane = BusyCrane(vehicle);
  CraneLoadObject* load = HangLoad(crane, OstVector_cl(900.0f, 0.0f, 200.0f));
  crane.MoveRope(-100.0f);
  // A pullable crate resting on the load, simulated by physics.
  CraneLoadObject* crate = AddBlock(ACTOR_OBJECT, OstVector_cl(900.0f, 0.0f, 305.0f),
                                    OstVector_cl(100, 100, 100), nullptr, OF_PULLABLE);
  crate->m_physicsObject = physics.AddRigidBodies(1);
  // The same box as the block's own: its underside at 255 is 5 above the load's top at 250, close
  // enough to hold the lift.
  physics.Find(crate->m_physicsObject)->box =
      OstBoundingBox_cl(850.0f, -50.0f, 255.0f, 950.0f, 50.0f, 355.0f);
  int steps = 0;
  while (!crane.LiftTo(400.0f) && steps < 1000) ++steps;
  // The call that makes it more than 5 seconds of 0.05 each gives up.
  EXPECT_GE(steps + 1, 100);
  // 5 / 0.05 is 100 calls; whether the sum passes 5 on that call or on the next depends on float
  // rounding, so both are accepted.
  EXPECT_LE(steps + 1, 101);
  EXPECT_TRUE(crane.IsBlocked());
  EXPECT_FLOAT_EQ(crane.GetRope(), -100.0f);
  // Giving up resets the timer, so a later attempt begins its five seconds afresh.
  EXPECT_FLOAT_EQ(crane.GetBlockedTimer(), 0.0f);
  EXPECT_GT(console.Count("!FGRR: BlockedTimer 4"), 0);
  EXPECT_EQ(load->GetObjectPosition().z, 200.0f);
  // A crate below the load does not hold it.
  physics.Find(crate->m_physicsObject)->box.minZ = 150.0f;
  // The crate's box now begins at 150, under the load's centre at 200, so it no longer counts as
  // lying above. The lift goes on at once with a step of 4.
  EXPECT_FALSE(crane.LiftTo(400.0f));
  EXPECT_FALSE(crane.IsBlocked());
  EXPECT_FLOAT_EQ(crane.GetRope(), -96.0f);
}

// --- Moving the load ---

TEST_F(CraneRole, AHouseStopsTheMoveWithoutUndoingItAndACurbRaisesTheTarget) {
  // Both houses reach 1 into the load: its bottom is at 150 and their tops are at 151. Only the
  // height differs, and it decides whether the target is raised by 10 so that the load can pass
  // over.
  const struct {
    float height;
    bool raised;
  } cases[] = {{100.0f, false}, {2.0f, true}};
  for (const auto& c : cases) {
    TestVehicle* vehicle = nullptr;
    EVehicleRoleFGRR& crane = BusyCrane(vehicle);
    const OstVector_cl at(900.0f, 0.0f, 200.0f);
    HangLoad(crane, at);
    const float bottom = at.z - 50.0f;
    // The house reaches just into the load's bottom; a person beside it
    // comes later in the walk.
    AddBlock(ACTOR_HOUSE, OstVector_cl(at.x, at.y, bottom - 0.5f * c.height + 1.0f),
             OstVector_cl(100.0f, 100.0f, c.height));
    OstVector_cl target(900.0f, 300.0f, 200.0f);
    console.lines.clear();
    crane.MoveLoadTo(target);
    const std::string line =
        "!FGRR: Move: (Type: 4, Height: " + std::to_string(static_cast<int>(c.height)) +
        ") Collision with non moveable object...";
    EXPECT_EQ(console.Count(line), 1) << c.height;
    EXPECT_FLOAT_EQ(target.z, c.raised ? 210.0f : 200.0f) << c.height;
    // The swing step stays.
    EXPECT_NEAR(HeadingOf(crane.GetPartRotation(EVehicleRoleFGRR::kBase)), 1.0f, 1e-3f) << c.height;
    EXPECT_FLOAT_EQ(crane.GetBlockedTimer(), 0.0f);
    scene->Clear();
  }
}

TEST_F(CraneRole, ALoadWithoutCollisionBoxIsAnError) {
  TestVehicle* vehicle = nullptr;
  EVehicleRoleFGRR& crane = BusyCrane(vehicle);
  CraneLoadObject* load = HangLoad(crane, OstVector_cl(900.0f, 0.0f, 200.0f));
  // Takes away only the route finder's box; the load still hangs on the hook. The move then ends
  // with true, and the line starting with a question mark is the sign that something went wrong.
  router->RemoveObject(load);
  OstVector_cl target(900.0f, 300.0f, 200.0f);
  EXPECT_TRUE(crane.MoveLoadTo(target));
  EXPECT_EQ(console.Count("?FGRR: Target has no collisionBox!"), 1);
}

// --- Lowering and dropping ---

TEST_F(CraneRole, LoweringOntoTheOwnVehicleExtendsUntilTheMaximumThenGivesUp) {
  TestVehicle* vehicle = nullptr;
  EVehicleRoleFGRR& crane = BusyCrane(vehicle);
  // Just above the truck's roof (300 high about the vehicle's position).
  const float roof = vehicle->GetObjectPosition().z + 300.0f;
  // The load's bottom is 5 above the roof, and x = 300 lies over the truck, which spans -150 to
  // 650 here.
  HangLoad(crane, OstVector_cl(300.0f, 0.0f, roof + 55.0f));
  int steps = 0;
  while (!crane.Lower() && steps < 1000) ++steps;
  EXPECT_TRUE(crane.IsBlocked());
  EXPECT_EQ(console.Count("!FGRR: Drop: Impossible"), 1);
  // Each call that did not finish extended the telescope once by 2, to get the load clear of the
  // truck. From 0 to 430 that makes 215 steps; the call after them gives up.
  EXPECT_EQ(console.Count("!FGRR: Drop: Extend Crane..."), steps);
  EXPECT_FLOAT_EQ(crane.GetExtension(), 2.0f * static_cast<float>(steps));
  // Together with the next line this puts the extension within 1 of the maximum, the point at
  // which extending stops. The load is still on the hook afterwards.
  EXPECT_FALSE(crane.GetMaxExtension() > crane.GetExtension() + 1.0f);
  EXPECT_TRUE(crane.GetMaxExtension() > crane.GetExtension() - 1.0f);
  EXPECT_NE(crane.GetCarriedObject(), nullptr);
}

TEST_F(CraneRole, ADropOntoAnObjectNeedsTerrainForDrivingOrWalking) {
  // Columns not listed are zero. The deck has only column 10 set and is accepted; the pool has
  // columns 5 to 7 set and is refused, so it matters which column is set, not that one is.
  const float walkable[ETerrainSpec::kNumColumns] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  const float closed[ETerrainSpec::kNumColumns] = {0, 0, 0, 0, 0, 1, 1, 1};
  const ETerrainSpec* deck = terrains.Add("Deck", walkable);
  const ETerrainSpec* pool = terrains.Add("Pool", closed);
  const struct {
    const ETerrainSpec* surface;
    bool allowed;
  } cases[] = {{deck, true}, {pool, false}, {nullptr, false}};
  for (const auto& c : cases) {
    TestVehicle* vehicle = nullptr;
    EVehicleRoleFGRR& crane = BusyCrane(vehicle);
    HangLoad(crane, OstVector_cl(700.0f, 0.0f, 500.0f));
    const OstVector_cl point(700.0f, 400.0f, 0.0f);
    const float ground = scene->GetGrid().GetGroundHeight(OstVector_cl(point.x, point.y, 32000.0f));
    // 10 high and centred 5 above the ground, so the block lies on the ground and its top is the
    // surface the load would stand on.
    AddBlock(ACTOR_OBJECT, OstVector_cl(point.x, point.y, ground + 5.0f),
             OstVector_cl(300.0f, 300.0f, 10.0f), c.surface);
    console.lines.clear();
    EXPECT_EQ(crane.TestDropPlacement(point), c.allowed) << (c.surface ? "terrain" : "none");
    EXPECT_EQ(console.Count("!FGRR: Drop ok: Object Terrain: Deck"), c.allowed ? 1 : 0);
    // Clears the crane and the block, so that the next surface is tested at the same spot without
    // the old one in the way.
    scene->Clear();
  }
  // On the own vehicle never.
  TestVehicle* vehicle = nullptr;
  EVehicleRoleFGRR& crane = BusyCrane(vehicle);
  HangLoad(crane, OstVector_cl(700.0f, 0.0f, 500.0f));
  EXPECT_FALSE(crane.TestDropPlacement(vehicle->GetObjectPosition()));
  EXPECT_EQ(console.Count("!FGRR: Object placed on Parent."), 1);
  // On free ground always.
  EXPECT_TRUE(crane.TestDropPlacement(OstVector_cl(700.0f, -500.0f, 0.0f)));
}

TEST_F(CraneRole, ALoadLetDownOntoFreeGroundIsReleased) {
  TestVehicle* vehicle = nullptr;
  EVehicleRoleFGRR& crane = BusyCrane(vehicle);
  const float ground = scene->GetGrid().GetGroundHeight(OstVector_cl(900.0f, 0.0f, 32000.0f));
  crane.MoveRope(-200.0f);
  // The load's bottom starts 10 above the ground, so it takes a few lowering steps before it
  // touches down.
  CraneLoadObject* load = HangLoad(crane, OstVector_cl(900.0f, 0.0f, ground + 60.0f));
  int steps = 0;
  // Update runs between the lowering steps; the limit of 100 ends the loop if the load is never
  // released, and the checks below then fail.
  while (!crane.Lower() && steps < 100) {
    crane.Update();
    ++steps;
  }
  EXPECT_EQ(crane.GetCarriedObject(), nullptr);
  EXPECT_EQ(load->GetObjectFlags() & OF_BLOCKED, 0u);
  EXPECT_EQ(console.Count("!FGRR: Object has Collision - Drop"), 1);
  // A load resting exactly on the ground would have its centre 50 above it; 51 with a tolerance of
  // 4 allows for the step in which the contact is found.
  EXPECT_NEAR(load->GetObjectPosition().z, ground + 51.0f, 4.0f);
  // Must stop the test when no sound was played, because the next line reads the last entry of the
  // map.
  ASSERT_FALSE(sounds.samples.empty());
  EXPECT_EQ(sounds.samples.rbegin()->second.path, EVehicleRoleFGRR::kDropSample);
}

}  // namespace
