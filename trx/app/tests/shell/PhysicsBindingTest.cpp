// The program's physics: the binding starts the physics control and
// answers the lower layers' physics seams from its world.
#include "GamePhysicsBinding.h"
#include "Game/game/GameServices.h"
#include "gfx/entities/GamePhysics.h"
#include "objects/core/EObjectPhysicsServices.h"
#include "physics/PHCollisionObject.h"
#include "physics/PHGeom.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "physics/collision/PHCollisionManager.h"
#include "physics/control/PHControl.h"
#include "physics/mesh/PHTriMesh.h"
#include "physics/world/PHSimWorld.h"
#include "world/actors/EActor.h"
#include "world/mapactors/EMapActorServices.h"
#include "world/scene/ESceneUpdateServices.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A prototype's description: one box body.
std::unique_ptr<PHPhysicsObject> BoxDescription() {
  auto description = std::make_unique<PHPhysicsObject>();
  description->SetType(1);
  PHRigidBody* body = new PHRigidBody();
  PHGeomBox* box = new PHGeomBox();
  // Two units a side around a body at height 10, so the box reaches from z 9 to z 11, as the
  // bounding box test expects.
  box->SetSize(2.0f, 2.0f, 2.0f);
  box->SetMass(100.0f);
  body->AddGeom(box);
  body->SetPosition(OstVector_cl(0.0f, 0.0f, 10.0f));
  description->AddBody(body);
  return description;
}

// At namespace scope, so that the step callback can count without a capture.
int g_sceneSteps = 0;

TEST(PhysicsBinding, InstallsTheRealWorldBehindTheSeams) {
  GamePhysicsBinding binding;
  binding.Init();
  ASSERT_TRUE(PhysicsControlExists());
  PHControl* control = GetPhysicsControl();
  // The current world and the control's world must be the same object, or the seams and the
  // control would work on different simulations.
  EXPECT_EQ(PHWorld::GetCurrent(), control->GetWorld());
  EXPECT_EQ(GetGamePhysics(), &binding);

  EScenePhysicsServices::Get()->SetStepCallback([] { ++g_sceneSteps; });
  g_sceneSteps = 0;
  GamePhysicsServices::Get()->Start();
  control->SingleStep();
  EXPECT_EQ(g_sceneSteps, 1);
  EXPECT_EQ(GamePhysicsServices::Get()->GetStepCounter(), 1u);
  // Set through the seam and read from the control, which shows that both share one counter. The
  // time scale is checked the same way.
  GamePhysicsServices::Get()->SetStepCounter(40);
  EXPECT_EQ(control->GetStepCounter(), 40);
  GamePhysicsServices::Get()->SetTimeScale(2.0f);
  EXPECT_FLOAT_EQ(control->GetTimeScale(), 2.0f);
  // Taken back before the shutdown, so that no later step counts into g_sceneSteps.
  EScenePhysicsServices::Get()->SetStepCallback(nullptr);

  binding.Shutdown();
  EXPECT_FALSE(PhysicsControlExists());
  EXPECT_EQ(PHWorld::GetCurrent(), nullptr);
  // Only this binding must be gone: it is a local object, and a pointer left behind would dangle
  // after the test.
  EXPECT_NE(GetGamePhysics(), &binding);
}

TEST(PhysicsBinding, AForceThroughTheObjectSeamWakesTheBody) {
  GamePhysicsBinding binding;
  binding.Init();
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  const auto description = BoxDescription();
  PHPhysicsObject* object = physics->CreateSimulatedObject(description.get(), false);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(physics->GetKind(object), EObjectPhysicsServices::kRigidBodies);
  physics->AddToWorld(object);
  physics->Enable(object);
  EXPECT_TRUE(physics->IsSimulationEnabled(object));
  EXPECT_EQ(physics->GetBodyCount(object), 1);
  // The body is put to rest first; without this the check after the force would not show that the
  // force woke it.
  physics->FreezeAsleep(object);
  EXPECT_TRUE(physics->IsResting(object));
  physics->ApplyForce(object, 0, physics->GetBodyPosition(object, 0),
                      OstVector_cl(0.0f, 0.0f, 1000.0f));
  EXPECT_FALSE(physics->IsResting(object));
  EXPECT_FLOAT_EQ(physics->GetTimeStep(), 0.03f);
  const OstBoundingBox_cl box = physics->GetBoundingBox(object);
  // No step has run since the force, so the box still stands at 10 with a half size of 1: 9 to 11.
  EXPECT_FLOAT_EQ(box.minZ, 9.0f);
  EXPECT_FLOAT_EQ(box.maxZ, 11.0f);

  // Removal goes through the world's queue; ResetWorld empties the world.
  physics->RemoveObject(object);
  // RemoveObject alone leaves the count at 1, so callers cannot take the object as gone when it
  // returns.
  EXPECT_EQ(GetPhysicsControl()->GetWorld()->GetObjectCount(), 1);
  GetGamePhysics()->ResetWorld();
  EXPECT_EQ(GetPhysicsControl()->GetWorld()->GetObjectCount(), 0);
  binding.Shutdown();
}

TEST(PhysicsBinding, ADroppedBoxRestsThroughTheObjectSeam) {
  GamePhysicsBinding binding;
  binding.Init();
  PHSimWorld* world = GetPhysicsControl()->GetWorld();
  // The ground is the plane z = 0 facing up. The box's underside starts at 9, so it has 9 units to
  // fall.
  world->CreatePlane(OstVector_cl(0.0f, 0.0f, 1.0f), 0.0f);
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  const auto description = BoxDescription();
  PHPhysicsObject* object = physics->CreateSimulatedObject(description.get(), false);
  physics->AddToWorld(object);
  physics->Enable(object);
  int steps = 0;
  // The limit ends the loop if the box never settles. At a time step of 0.03, 200 steps are 6
  // units of simulated time.
  while (!physics->IsResting(object) && steps < 200) {
    world->Step();
    ++steps;
  }
  EXPECT_TRUE(physics->IsResting(object));
  EXPECT_LT(steps, 200);
  binding.Shutdown();
}

}  // namespace

namespace {

TEST(PhysicsBinding, TheSceneMakesAndDropsTheTerrainMeshAndTheWorldAsksTheSurfaceTable) {
  GamePhysicsBinding binding;
  binding.Init();
  PHSimWorld* world = GetPhysicsControl()->GetWorld();
  // A fresh world has no terrain mesh, so the one found below comes from CreateTerrainObject.
  EXPECT_EQ(world->GetTerrainMesh(), nullptr);
  EScenePhysicsServices::Get()->CreateTerrainObject();
  ASSERT_NE(world->GetTerrainMesh(), nullptr);
  EXPECT_TRUE(world->GetTerrainMesh()->IsCallbackMesh());
  EScenePhysicsServices::Get()->DeleteTerrainObject();
  EXPECT_EQ(world->GetTerrainMesh(), nullptr);
  // The world layer's table: a primitive without a surface answers 0.
  const PHSurfaceSource* surfaces = world->GetCollisionManager().GetSurfaceSource();
  // The source has to be in place after Init alone, as the test installs none itself.
  ASSERT_NE(surfaces, nullptr);
  EXPECT_FLOAT_EQ(surfaces->GetSurfaceFriction(3), 0.0f);
  EXPECT_EQ(surfaces->GetSurfaceClass(3), 0);
  binding.Shutdown();
}

}  // namespace

namespace {

// An actor that owns physics objects in the traces below.
class TraceOwner : public EActor {
 public:
  // The tests only compare this actor's address with the owner a trace returns.
  TraceOwner() : EActor(ACTOR_OBJECT) {}
};

// The world of the scene's grid with a wall of the static mesh across
// x = wallX (facing -x) and an owned box body at boxX; the box's owner is
// owner.
struct TraceScene {
  // Both point into the control's world, so a TraceScene is used only between the binding's Init
  // and Shutdown.
  PHSimWorld* world = nullptr;
  PHPhysicsObject* box = nullptr;
  // Needs a binding that has run Init, since the world comes from the physics control.
  TraceScene(float wallX, float boxX, EActor* owner) {
    world = GetPhysicsControl()->GetWorld();
    // Without gravity the bodies stay at the coordinates the traces count on, even when a test
    // steps the world.
    world->SetGravity(OstVector_cl(0.0f, 0.0f, 0.0f));
    // Bounds and cell size are set before CreateGrid. The span of 32768 along x and y holds 64
    // cells of 512.
    world->SetBounds(OstVector_cl(-16384.0f, -16384.0f, -8192.0f),
                     OstVector_cl(16384.0f, 16384.0f, 8192.0f));
    world->SetGridCellSize(512.0f);
    world->CreateGrid();
    PHTriMesh* wall = world->CreateTriMesh("wall", 1, false, nullptr);
    // The order of the corners gives the facing: the first edge (0, 0, -200) crossed with the
    // second (0, -200, -100) points to -x. At y = 0 the triangle covers z from -50 to 50, so a
    // line along the x axis meets it.
    wall->AddTriangle(OstVector_cl(wallX, 100, 100), OstVector_cl(wallX, 100, -100),
                      OstVector_cl(wallX, -100, 0), 0);
    world->SetStaticMesh(wall, true);
    box = world->CreatePhysicsObject();
    // Body 0 covers y from 40 to 60 and misses the x axis, body 1 covers -10 to 10 and is hit. A
    // trace along the axis must therefore report index 1, which a default of 0 could not pass for.
    for (int i = 0; i < 2; ++i) {
      PHRigidBody* body = world->CreateRigidBody();
      PHGeomBox* geom = world->CreateGeomBox();
      geom->SetSize(20.0f, 20.0f, 20.0f);
      geom->SetMass(10.0f);
      body->AddGeom(geom);
      // The second body stands in the line.
      body->SetPosition(OstVector_cl(boxX, i == 0 ? 50.0f : 0.0f, 0.0f));
      box->AddBody(body);
    }
    box->SetOwnerActor(owner);
    world->AddPhysicsObject(box);
  }
};

TEST(PhysicsBinding, TheTraceOwnerIsThatOfTheFirstObjectAndNoneForTheStaticMesh) {
  GamePhysicsBinding binding;
  binding.Init();
  TraceOwner owner;
  TraceScene scene(300.0f, 100.0f, &owner);
  EPhysicsTraceServices* traces = EPhysicsTraceServices::Get();
  // The box's near face is at x = 90 and the wall at 300, so the box and its owner come first.
  EXPECT_EQ(traces->TraceLineOwner(OstVector_cl(0, 0, 0), OstVector_cl(400, 0, 0)), &owner);
  // From behind the box the wall comes first.
  EXPECT_EQ(traces->TraceLineOwner(OstVector_cl(200, 0, 0), OstVector_cl(400, 0, 0)), nullptr);
  // An end far beyond the world's bounds of 16384 must give the same answer as the end at 400.
  EXPECT_EQ(traces->TraceLineOwner(OstVector_cl(200, 0, 0), OstVector_cl(1e30f, 0, 0)), nullptr);
  // The cursor's trace gives the owner and the point.
  GamePhysicsServices::TraceHit hit;
  ASSERT_TRUE(
      GamePhysicsServices::Get()->TraceLine(OstVector_cl(0, 0, 0), OstVector_cl(400, 0, 0), hit));
  EXPECT_EQ(hit.object, &owner);
  // The box's centre at 100 less its half size of 10.
  EXPECT_FLOAT_EQ(hit.point.x, 90.0f);
  binding.Shutdown();
}

TEST(PhysicsBinding, AJetSegmentThroughAnOwnedBodyNamesTheBodyAndItsOwner) {
  GamePhysicsBinding binding;
  binding.Init();
  TraceOwner owner;
  TraceScene scene(300.0f, 100.0f, &owner);
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  EObjectPhysicsServices::JetTraceHit hit;
  // The same hit structure serves both segments, so the second trace must also clear the body and
  // owner the first one filled in.
  ASSERT_TRUE(physics->TraceJetSegment(OstVector_cl(0, 0, 0), OstVector_cl(400, 0, 0), hit));
  EXPECT_EQ(hit.bodyObject, scene.box);
  // The second body added, the one standing on the x axis.
  EXPECT_EQ(hit.body, 1);
  EXPECT_FLOAT_EQ(hit.contactPoint.x, 90.0f);
  EXPECT_EQ(hit.owner, &owner);
  EXPECT_EQ(hit.collisionObject, nullptr);
  // Behind it only the wall: no body, no owner.
  ASSERT_TRUE(physics->TraceJetSegment(OstVector_cl(200, 0, 0), OstVector_cl(400, 0, 0), hit));
  EXPECT_EQ(hit.bodyObject, nullptr);
  EXPECT_EQ(hit.owner, nullptr);
  EXPECT_FLOAT_EQ(hit.point.x, 300.0f);
  // A trace that passes through the box meets the wall, facing the start.
  OstVector_cl point, normal;
  // With the box left out, the hit moves from 90 to 300. The normal's negative x matches the
  // wall's facing.
  ASSERT_TRUE(physics->TraceLineIgnoring(scene.box, OstVector_cl(0, 0, 0), OstVector_cl(400, 0, 0),
                                         point, normal));
  EXPECT_FLOAT_EQ(point.x, 300.0f);
  EXPECT_LT(normal.x, 0.0f);
  EXPECT_TRUE(
      physics->TestObjectCollision(scene.box, OstVector_cl(0, 0, 0), OstVector_cl(400, 0, 0)));
  // At y = 200 the segment passes clear of both bodies, whose y ends at 60.
  EXPECT_FALSE(
      physics->TestObjectCollision(scene.box, OstVector_cl(0, 200, 0), OstVector_cl(400, 200, 0)));
  // The scene's trace, confirmed over the same segment.
  EScenePhysicsServices* scenePhysics = EScenePhysicsServices::Get();
  EScenePhysicsHit sceneHit;
  ASSERT_TRUE(
      scenePhysics->TraceLine(OstVector_cl(0, 0, 0), OstVector_cl(400, 0, 0), nullptr, sceneHit));
  EXPECT_EQ(sceneHit.actor, &owner);
  // The hit is the only argument, so it has to carry all that the second test needs from the
  // trace.
  EXPECT_TRUE(scenePhysics->TestObjectCollision(sceneHit));
  binding.Shutdown();
}

TEST(PhysicsBinding, AJetSegmentThroughAnOwnedCollisionObjectNamesItAndItsOwner) {
  GamePhysicsBinding binding;
  binding.Init();
  TraceOwner owner;
  // The box has no owner here, so an owner in the result can only be the pillar's.
  TraceScene scene(300.0f, 100.0f, nullptr);
  PHCollisionObject* pillar = scene.world->CreateCollisionObject();
  // 20 units thick around x = 50, so the near face is at 40, in front of the box's at 90.
  pillar->SetBoxSize(20.0f, 400.0f, 400.0f);
  pillar->SetPosition(OstVector_cl(50, 0, 0));
  pillar->SetOwnerActor(&owner);
  scene.world->AddCollisionObject(pillar);
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  EXPECT_EQ(physics->GetKind(pillar), EObjectPhysicsServices::kCollisionObject);
  EObjectPhysicsServices::JetTraceHit hit;
  ASSERT_TRUE(physics->TraceJetSegment(OstVector_cl(0, 0, 0), OstVector_cl(400, 0, 0), hit));
  EXPECT_EQ(hit.collisionObject, pillar);
  EXPECT_EQ(hit.owner, &owner);
  // The box also stands on the segment, but only the nearest hit is reported, so no body is named.
  EXPECT_EQ(hit.bodyObject, nullptr);
  EXPECT_FLOAT_EQ(hit.point.x, 40.0f);
  binding.Shutdown();
}

TEST(PhysicsBinding, TheObjectSeamPlacesAndSetsACollisionObject) {
  GamePhysicsBinding binding;
  binding.Init();
  PHSimWorld* world = GetPhysicsControl()->GetWorld();
  PHCollisionObject* object = world->CreateCollisionObject();
  object->SetEntityOffset(OstVector_cl(0, 0, 10));
  object->SetBoxSize(4, 4, 4);
  world->AddCollisionObject(object);
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  // Placing the object through the seam marks it as moved with a countdown of 2, which
  // ClearMovedMark sets to 0 without a step.
  physics->SetPosition(object, OstVector_cl(5, 6, 7));
  EXPECT_FLOAT_EQ(physics->GetPosition(object).y, 6.0f);
  EXPECT_EQ(object->GetMovedCountdown(), 2);
  physics->ClearMovedMark(object);
  EXPECT_EQ(object->GetMovedCountdown(), 0);
  // The entity offset set above is kept apart from the position and comes back unchanged after the
  // move.
  EXPECT_FLOAT_EQ(physics->GetCollisionOffset(object).z, 10.0f);
  physics->SetResponseByForces(object, 40.0f);
  EXPECT_FLOAT_EQ(object->GetPushStrength(), 40.0f);
  physics->SetCommandableValue(object, 5.0f);
  EXPECT_FLOAT_EQ(object->GetMarginValue(), 5.0f);
  physics->SetCollisionActive(object, false);
  EXPECT_FALSE(object->IsActive());
  physics->SetCollisionActive(object, true);
  EXPECT_TRUE(object->IsActive());
  // A mesh without triangles keeps mesh collision off.
  PHTriMesh* empty = world->CreateEmptyTriMesh();
  world->SetObjectTriMesh(object, empty);
  // The request is true, yet the flag stays off, so a caller cannot assume that mesh collision is
  // on after this call.
  physics->SetMeshCollision(object, true);
  EXPECT_FALSE(object->HasMeshCollision());
  physics->RemoveObject(object);
  // The count is read after a step, in which the world carries out the removal.
  world->Step();
  EXPECT_EQ(world->GetCollisionObjectCount(), 0);
  binding.Shutdown();
}

TEST(PhysicsBinding, TheFreeCamerasSphereStopsAtAWallOnlyWithCollisions) {
  // The two groups differ in one thing here: 16 is stopped by the wall, 23 passes through it. Each
  // gets its own binding and so a fresh world.
  for (const int group : {16, 23}) {
    GamePhysicsBinding binding;
    binding.Init();
    // The box stands at 5000, far out of the sphere's way, so only the wall can stop it.
    TraceScene scene(300.0f, 5000.0f, nullptr);
    GamePhysics* physics = GetGamePhysics();
    GameCollisionObject* sphere = physics->CreateCollisionObject();
    ASSERT_NE(sphere, nullptr);
    sphere->SetSphere(30.0f);
    sphere->SetCollisionGroup(group);
    physics->AddCollisionObject(sphere);
    EXPECT_EQ(physics->SetObjectName(sphere, "VCamEntity"), 1);
    EXPECT_EQ(physics->SetObjectName(sphere, ""), 0);
    sphere->SetPosition(OstVector_cl(0, 0, 0));
    for (int step = 0; step < 20; ++step) {
      // Set again before each step, as an impact may change the velocity. At 1000 and a time step
      // of 0.03 the sphere covers 30 units a step, 600 in 20 steps, enough to pass both the wall
      // and the 400 checked below.
      sphere->SetVelocity(OstVector_cl(1000, 0, 0));
      scene.world->Step();
    }
    // The front of the sphere is its centre plus the radius of 30. It may sink at most 0.5 into
    // the wall at 300, so the centre stays at or below 270.5.
    if (group == 16)
      EXPECT_LE(sphere->GetPosition().x + 30.0f, 300.5f);
    else
      EXPECT_GT(sphere->GetPosition().x, 400.0f);
    // It flies: no fall.
    EXPECT_NEAR(sphere->GetPosition().z, 0.0f, 1e-3f) << group;
    binding.Shutdown();
  }
}

}  // namespace
