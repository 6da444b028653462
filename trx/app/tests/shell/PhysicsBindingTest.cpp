// The program's physics: the binding starts the physics control and
// answers the lower layers' physics seams from its world.
#include "GamePhysicsBinding.h"
#include "Game/game/GameServices.h"
#include "gfx/entities/GamePhysics.h"
#include "objects/core/EObjectPhysicsServices.h"
#include "physics/PHGeom.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "physics/collision/PHCollisionManager.h"
#include "physics/control/PHControl.h"
#include "physics/mesh/PHTriMesh.h"
#include "physics/world/PHSimWorld.h"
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
  box->SetSize(2.0f, 2.0f, 2.0f);
  box->SetMass(100.0f);
  body->AddGeom(box);
  body->SetPosition(OstVector_cl(0.0f, 0.0f, 10.0f));
  description->AddBody(body);
  return description;
}

int g_sceneSteps = 0;

TEST(PhysicsBinding, InstallsTheRealWorldBehindTheSeams) {
  GamePhysicsBinding binding;
  binding.Init();
  ASSERT_TRUE(PhysicsControlExists());
  PHControl* control = GetPhysicsControl();
  EXPECT_EQ(PHWorld::GetCurrent(), control->GetWorld());
  EXPECT_EQ(GetGamePhysics(), &binding);

  EScenePhysicsServices::Get()->SetStepCallback([] { ++g_sceneSteps; });
  g_sceneSteps = 0;
  GamePhysicsServices::Get()->Start();
  control->SingleStep();
  EXPECT_EQ(g_sceneSteps, 1);
  EXPECT_EQ(GamePhysicsServices::Get()->GetStepCounter(), 1u);
  GamePhysicsServices::Get()->SetStepCounter(40);
  EXPECT_EQ(control->GetStepCounter(), 40);
  GamePhysicsServices::Get()->SetTimeScale(2.0f);
  EXPECT_FLOAT_EQ(control->GetTimeScale(), 2.0f);
  EScenePhysicsServices::Get()->SetStepCallback(nullptr);

  binding.Shutdown();
  EXPECT_FALSE(PhysicsControlExists());
  EXPECT_EQ(PHWorld::GetCurrent(), nullptr);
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
  physics->FreezeAsleep(object);
  EXPECT_TRUE(physics->IsResting(object));
  physics->ApplyForce(object, 0, physics->GetBodyPosition(object, 0),
                      OstVector_cl(0.0f, 0.0f, 1000.0f));
  EXPECT_FALSE(physics->IsResting(object));
  EXPECT_FLOAT_EQ(physics->GetTimeStep(), 0.03f);
  const OstBoundingBox_cl box = physics->GetBoundingBox(object);
  EXPECT_FLOAT_EQ(box.minZ, 9.0f);
  EXPECT_FLOAT_EQ(box.maxZ, 11.0f);

  // Removal goes through the world's queue; ResetWorld empties the world.
  physics->RemoveObject(object);
  EXPECT_EQ(GetPhysicsControl()->GetWorld()->GetObjectCount(), 1);
  GetGamePhysics()->ResetWorld();
  EXPECT_EQ(GetPhysicsControl()->GetWorld()->GetObjectCount(), 0);
  binding.Shutdown();
}

TEST(PhysicsBinding, ADroppedBoxRestsThroughTheObjectSeam) {
  GamePhysicsBinding binding;
  binding.Init();
  PHSimWorld* world = GetPhysicsControl()->GetWorld();
  world->CreatePlane(OstVector_cl(0.0f, 0.0f, 1.0f), 0.0f);
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  const auto description = BoxDescription();
  PHPhysicsObject* object = physics->CreateSimulatedObject(description.get(), false);
  physics->AddToWorld(object);
  physics->Enable(object);
  int steps = 0;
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
  EXPECT_EQ(world->GetTerrainMesh(), nullptr);
  EScenePhysicsServices::Get()->CreateTerrainObject();
  ASSERT_NE(world->GetTerrainMesh(), nullptr);
  EXPECT_TRUE(world->GetTerrainMesh()->IsCallbackMesh());
  EScenePhysicsServices::Get()->DeleteTerrainObject();
  EXPECT_EQ(world->GetTerrainMesh(), nullptr);
  // The world layer's table: a primitive without a surface answers 0.
  const PHSurfaceSource* surfaces = world->GetCollisionManager().GetSurfaceSource();
  ASSERT_NE(surfaces, nullptr);
  EXPECT_FLOAT_EQ(surfaces->GetSurfaceFriction(3), 0.0f);
  EXPECT_EQ(surfaces->GetSurfaceClass(3), 0);
  binding.Shutdown();
}

}  // namespace
