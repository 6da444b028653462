// Collision objects in the world: entering and handing back, the capsule's
// simulation body, the shape switch and its placement test, the contacts
// between moving objects and the pushes they give physics objects.
#include <gtest/gtest.h>

#include <cmath>

#include "colobj/ColliderWorld.h"
#include "ostra71/entity/OstObject3D.h"
#include "physics/trace/PHTraceResult.h"

using physics_test::ColliderWorld;

namespace {

bool SameMatrix(const OstMatrix3x3_cl& a, const OstMatrix3x3_cl& b) {
  for (int i = 0; i < 9; ++i)
    if (a.m[i] != b.m[i]) return false;
  return true;
}

bool SameVector(const OstVector_cl& a, const OstVector_cl& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace

TEST(PHColliderWorld, AUnitEntersWithItsCapsuleBodyAndLeavesAtTheNextStep) {
  ColliderWorld w;
  PHCollisionObject* unit = w.Unit(OstVector_cl(0, 0, 90));
  EXPECT_EQ(unit->GetWorld(), &w.world);
  EXPECT_NE(unit->GetSimulationGeom(), nullptr);
  ASSERT_EQ(w.world.GetAwakeCollisionObjects().size(), 1u);
  EXPECT_EQ(w.world.GetCollisionObjectCount(), 1);
  w.world.RemoveCollisionObject(unit);
  // Still there, but no longer moved, until the end of the next step.
  EXPECT_EQ(w.world.GetCollisionObjectCount(), 1);
  EXPECT_FALSE(unit->WasMoved());
  w.world.Step();
  EXPECT_EQ(w.world.GetCollisionObjectCount(), 0);
  EXPECT_TRUE(w.world.GetAwakeCollisionObjects().empty());
  // An object the world does not hold is left alone.
  PHCollisionObject stranger;
  w.world.RemoveCollisionObject(&stranger);
  w.world.Step();
}

TEST(PHColliderWorld, AWaterSurfaceAddedActivatedAndRemovedLeavesNothing) {
  ColliderWorld w;
  PHCollisionObject* surface = new PHCollisionObject(
      {OstVector_cl(0, 0, 0), OstVector_cl(100, 0, 0), OstVector_cl(100, 100, 0)});
  surface->SetActive(true);
  w.world.AddCollisionObject(surface);
  EXPECT_TRUE(surface->IsActive());
  EXPECT_EQ(w.world.GetAwakeCollisionObjects().size(), 1u);
  EXPECT_EQ(w.world.QueryGrid(OstVector_cl(10, 10, -1), OstVector_cl(20, 20, 1)), 1);
  w.world.Step();
  w.world.RemoveCollisionObject(surface);
  w.world.Step();
  EXPECT_EQ(w.world.GetCollisionObjectCount(), 0);
  EXPECT_TRUE(w.world.GetAwakeCollisionObjects().empty());
  EXPECT_EQ(w.world.QueryGrid(OstVector_cl(10, 10, -1), OstVector_cl(20, 20, 1)), 0);
}

TEST(PHColliderWorld, AHandedBackObjectIsDestroyedOnceWhenTheWorldIsCleared) {
  ColliderWorld w;
  PHCollisionObject* unit = w.Unit(OstVector_cl(0, 0, 90));
  PHTriMesh* mesh = w.world.CreateTriMesh("crate", 1, false, nullptr);
  mesh->AddTriangle(OstVector_cl(0, 0, 0), OstVector_cl(1, 0, 0), OstVector_cl(0, 1, 0), 0);
  w.world.SetObjectTriMesh(unit, mesh);
  w.world.ReleaseTriMesh(mesh);
  EXPECT_EQ(w.world.FindTriMeshByName("crate"), mesh);
  w.world.RemoveCollisionObject(unit);
  w.world.Clear();
  EXPECT_EQ(w.world.GetCollisionObjectCount(), 0);
  EXPECT_EQ(w.world.FindTriMeshByName("crate"), nullptr);
}

TEST(PHColliderWorld, LyingDownLowersAStandingUnitBySeventy) {
  ColliderWorld w;
  PHCollisionObject* unit = w.Unit(OstVector_cl(0, 0, 90));
  ASSERT_TRUE(w.world.SetCollisionObjectShape(unit, 1, false));
  EXPECT_FLOAT_EQ(unit->GetPosition().z, 20.0f);
  EXPECT_EQ(unit->GetCurrentShapeIndex(), 1);
  EXPECT_TRUE(unit->IsLying());
  // Along the heading: the capsule's axis lies along x.
  const OstVector_cl axis = unit->GetRotation() * OstVector_cl(0, 0, 1);
  EXPECT_NEAR(std::fabs(axis.x), 1.0f, 1e-5f);
  EXPECT_NE(unit->GetSimulationGeom(), nullptr);
  // Back up: the bottom stays.
  ASSERT_TRUE(w.world.SetCollisionObjectShape(unit, 0, false));
  EXPECT_FLOAT_EQ(unit->GetPosition().z, 90.0f);
}

TEST(PHColliderWorld, ASwitchIntoAWallIsRefusedAndEverythingComesBack) {
  ColliderWorld w;
  w.Floor();
  w.WallFacingMinusX(60.0f);
  w.Build();
  PHCollisionObject* unit = w.Unit(OstVector_cl(0, 0, 91));
  const OstVector_cl position = unit->GetPosition();
  const OstMatrix3x3_cl rotation = unit->GetRotation();
  OstVector_cl low, high;
  unit->GetBounds(low, high);
  EXPECT_FALSE(w.world.SetCollisionObjectShape(unit, 1, false));
  EXPECT_EQ(unit->GetCurrentShapeIndex(), 0);
  EXPECT_TRUE(SameVector(unit->GetPosition(), position));
  EXPECT_TRUE(SameMatrix(unit->GetRotation(), rotation));
  EXPECT_EQ(unit->GetBoxSizeZ(), 180.0f);
  OstVector_cl low2, high2;
  unit->GetBounds(low2, high2);
  EXPECT_TRUE(SameVector(low, low2));
  EXPECT_TRUE(SameVector(high, high2));
  // Farther from the wall it may lie down.
  unit->SetPosition(OstVector_cl(-40, 0, 91));
  EXPECT_TRUE(w.world.SetCollisionObjectShape(unit, 1, false));
  EXPECT_FLOAT_EQ(unit->GetPosition().z, 21.0f);
}

TEST(PHColliderWorld, OfTwoMeetingUnitsOnlyTheFasterTakesRecordsWhileResponding) {
  ColliderWorld w(false);
  PHCollisionObject* fast = w.Unit(OstVector_cl(0, 0, 90));
  PHCollisionObject* slow = w.Unit(OstVector_cl(36, 0, 90));
  for (PHCollisionObject* unit : {fast, slow}) unit->SetFalls(false);
  fast->SetDisplacement(OstVector_cl(5, 0, 0));
  slow->SetDisplacement(OstVector_cl(1, 0, 0));
  for (int i = 0; i < 2; ++i) {
    fast->Update();
    slow->Update();
  }
  for (PHCollisionObject* unit : {fast, slow}) w.world.UpdateObject(unit);
  PHContact records[256];
  EXPECT_GT(w.world.CollideWithNeighbours(fast, records, 256, true, false, true), 0);
  EXPECT_EQ(w.world.CollideWithNeighbours(slow, records, 256, true, false, true), 0);
  EXPECT_GT(w.world.CollideWithNeighbours(fast, records, 256, true, false, false), 0);
  EXPECT_GT(w.world.CollideWithNeighbours(slow, records, 256, true, false, false), 0);
  // Deep records are flattened while responding.
  const int n = w.world.CollideWithNeighbours(fast, records, 256, true, false, true);
  for (int i = 0; i < n; ++i) EXPECT_LT(records[i].depth, 3.0f);
}

TEST(PHColliderWorld, ALightYieldingObjectIsPushedWithAtLeastFourTimesItsMass) {
  ColliderWorld w(false);
  PHCollisionObject* unit = w.Unit(OstVector_cl(0, 0, 90));
  PHPhysicsObject* crate = w.Box(OstVector_cl(25, 0, 60), 20.0f, 20.0f);
  crate->SetPushable(true);
  crate->SetYieldMode(1);
  w.world.UpdateObject(unit);
  PHContact records[256];
  // The unit walks through: the yielding crate's records do not count.
  EXPECT_EQ(w.world.CollideWithNeighbours(unit, records, 256, false, true, true), 0);
  const OstVector_cl force = w.world.GetBodyForce(crate->GetBody(0));
  EXPECT_GE(force.GetLength(), 4.0f * crate->GetBody(0)->GetMass() - 1e-3f);
  EXPECT_GT(force.x, 0.0f);
  EXPECT_GT(force.z, 0.0f);
  // Without response nothing is pushed.
  w.world.SetBodyForce(crate->GetBody(0), OstVector_cl());
  EXPECT_EQ(w.world.CollideWithNeighbours(unit, records, 256, false, true, false), 0);
  EXPECT_EQ(w.world.GetBodyForce(crate->GetBody(0)).GetLength(), 0.0f);
}

TEST(PHColliderWorld, AUnitMeetingAPhysicsObjectInTheSpaceRegistersAndWakesIt) {
  ColliderWorld w(false);
  PHCollisionObject* unit = w.Unit(OstVector_cl(0, 0, 90));
  PHPhysicsObject* crate = w.Box(OstVector_cl(25, 0, 60), 20.0f, 20.0f);
  crate->GetBody(0)->Disable();
  w.world.Step();
  EXPECT_GT(unit->GetContactCount() + unit->GetPreviousContactCount(), 0u);
  EXPECT_FALSE(w.world.IsBodyDisabled(crate->GetBody(0)));
}

// An engine entity keeps using its collision object after the world is
// rebuilt for a map: the rebuild must leave it valid and simulated, while
// the objects the map owned go.
TEST(PHColliderWorld, AHeldObjectSurvivesTheMapRebuildWhileTheOthersGo) {
  struct Entity : OstObject3D_cl {
  } entity;
  ColliderWorld w(false);
  PHCollisionObject* held = w.Unit(OstVector_cl(0, 0, 90));
  held->SetHeldOutside(true);
  held->SetEntity(&entity);
  // A neighbour in contact with it, and a held one already handed back.
  PHCollisionObject* neighbour = w.Unit(OstVector_cl(30, 0, 90));
  PHCollisionObject* dropped = w.Unit(OstVector_cl(-600, 0, 90));
  dropped->SetHeldOutside(true);
  w.world.Step();
  w.world.RemoveCollisionObject(dropped);
  (void)neighbour;

  w.world.BuildCollisionMesh(false, nullptr);
  ASSERT_EQ(w.world.GetCollisionObjectCount(), 1);
  EXPECT_EQ(w.world.GetCollisionObject(0), held);
  EXPECT_EQ(held->GetWorld(), &w.world);
  EXPECT_EQ(held->GetEntity(), &entity);
  EXPECT_NE(held->GetSimulationGeom(), nullptr);
  EXPECT_EQ(w.world.GetAwakeCollisionObjects().size(), 1u);
  EXPECT_EQ(w.world.QueryGrid(OstVector_cl(-5, -5, 80), OstVector_cl(5, 5, 100)), 1);
  // It moves and is traced in the new world; the neighbour it touched is
  // gone from its contacts.
  held->SetDisplacement(OstVector_cl(100, 0, 0));
  w.world.Step();
  w.world.Step();
  EXPECT_GT(held->GetPosition().x, 50.0f);
  PHTraceResult hit;
  ASSERT_TRUE(w.world.TraceLine(OstVector_cl(held->GetPosition().x, 0, 1000),
                                OstVector_cl(held->GetPosition().x, 0, -1000), 0, &hit, nullptr,
                                nullptr, PHSimWorld::kTraceObjects, false, true, false, 0));
  EXPECT_EQ(hit.collisionObject, held);

  // A second rebuild keeps it again; the world's own clearing destroys it.
  w.world.BuildCollisionMesh(false, nullptr);
  EXPECT_EQ(w.world.GetCollisionObjectCount(), 1);
  w.world.Clear();
  EXPECT_EQ(w.world.GetCollisionObjectCount(), 0);
}
