// The world's line traces through its grid, its test of one object and the
// penetration depth, in the scene's grid with small meshes made by hand.
#include <gtest/gtest.h>

#include <limits>

#include "physics/PHCollisionObject.h"
#include "physics/PHGeom.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "physics/mesh/PHTriMesh.h"
#include "physics/trace/PHTraceResult.h"
#include "physics/world/PHSimWorld.h"

namespace {

// The scene's world: bounds +-16384 by +-8192, cells of 512, no gravity.
struct TraceWorld {
  PHSimWorld world;
  TraceWorld() {
    world.SetGravity(OstVector_cl(0.0f, 0.0f, 0.0f));
    world.SetBounds(OstVector_cl(-16384.0f, -16384.0f, -8192.0f),
                    OstVector_cl(16384.0f, 16384.0f, 8192.0f));
    world.SetGridCellSize(512.0f);
    world.CreateGrid();
  }
  // A box body of the size at the position, simulated.
  PHPhysicsObject* Box(const OstVector_cl& position, float size = 2.0f) {
    PHPhysicsObject* object = world.CreatePhysicsObject();
    PHRigidBody* body = world.CreateRigidBody();
    PHGeomBox* box = world.CreateGeomBox();
    box->SetSize(size, size, size);
    box->SetMass(10.0f);
    body->AddGeom(box);
    body->SetPosition(position);
    object->AddBody(body);
    world.AddPhysicsObject(object);
    return object;
  }
  // A moved collision object's box of the size at the position.
  PHCollisionObject* Collider(const OstVector_cl& position, float size = 2.0f) {
    auto* object = new PHCollisionObject();
    object->SetPosition(position);
    object->SetBoxSize(size, size, size);
    object->SetMoved(true);
    world.AddCollisionObject(object);
    return object;
  }
  // A static mesh of walls across x = each position (facing -x), with the
  // attributes, the world's search tree built.
  PHTriMesh* Walls(std::initializer_list<float> xs, std::initializer_list<int> attributes = {}) {
    PHTriMesh* mesh = world.CreateTriMesh("walls", static_cast<int>(xs.size()) * 2,
                                          attributes.size() > 0, nullptr);
    const int* attribute = attributes.begin();
    for (const float x : xs) {
      const int a = attributes.size() > 0 ? *attribute++ : 0;
      mesh->AddTriangle(OstVector_cl(x, 100, 100), OstVector_cl(x, 100, -100),
                        OstVector_cl(x, -100, -100), a);
      mesh->AddTriangle(OstVector_cl(x, -100, 100), OstVector_cl(x, 100, 100),
                        OstVector_cl(x, -100, -100), a);
    }
    mesh->Finish();
    world.SetStaticMesh(mesh, true);
    return mesh;
  }
  bool Trace(const OstVector_cl& from, const OstVector_cl& to, PHTraceResult& result,
             unsigned flags = 3, PHCollisionObject* ignoredCollision = nullptr,
             PHPhysicsObject* ignoredPhysics = nullptr) {
    return world.TraceLine(from, to, 0, &result, ignoredCollision, ignoredPhysics, flags);
  }
};

TEST(PHTraceLine, AVerticalSegmentVisitsOneCellAndADiagonalTheCellsItCrosses) {
  TraceWorld w;
  PHTraceResult result;
  EXPECT_FALSE(w.Trace(OstVector_cl(100, 100, 5000), OstVector_cl(100, 100, -5000), result));
  EXPECT_EQ(w.world.GetLastTraceCellCount(), 1);
  // From cell (32, 32) to cell (34, 33): through (33, 32) or (33, 33) on the
  // way, four cells in all.
  EXPECT_FALSE(w.Trace(OstVector_cl(10, 10, 0), OstVector_cl(1100, 700, 0), result));
  EXPECT_EQ(w.world.GetLastTraceCellCount(), 4);
  // A box three cells on along the diagonal is found there.
  PHPhysicsObject* box = w.Box(OstVector_cl(1000, 630, 0), 20.0f);
  ASSERT_TRUE(w.Trace(OstVector_cl(10, 10, 0), OstVector_cl(1100, 700, 0), result));
  ASSERT_NE(result.geom, nullptr);
  EXPECT_EQ(result.geom->GetBody()->GetOwner(), box);
  EXPECT_EQ(result.collisionObject, nullptr);
  EXPECT_NEAR(result.hitPoint.x, 990.0f, 0.01f);
}

TEST(PHTraceLine, TheStaticMeshInFrontHidesAnObjectFurtherOn) {
  TraceWorld w;
  w.Walls({300.0f});
  w.Box(OstVector_cl(1500, 0, 0), 20.0f);
  w.Collider(OstVector_cl(2500, 0, 0), 20.0f);
  PHTraceResult result;
  ASSERT_TRUE(w.Trace(OstVector_cl(0, 0, 0), OstVector_cl(3000, 0, 0), result));
  EXPECT_FLOAT_EQ(result.hitPoint.x, 300.0f);
  EXPECT_EQ(result.collisionObject, nullptr);
  EXPECT_EQ(result.geom, nullptr);
  // Objects only: the box comes first, then the collision object.
  ASSERT_TRUE(w.Trace(OstVector_cl(0, 0, 0), OstVector_cl(3000, 0, 0), result, 1));
  EXPECT_NE(result.geom, nullptr);
  EXPECT_FLOAT_EQ(result.hitPoint.x, 1490.0f);
  EXPECT_FLOAT_EQ(result.secondPoint.x, 1490.0f);
  ASSERT_TRUE(w.Trace(OstVector_cl(2000, 0, 0), OstVector_cl(3000, 0, 0), result, 1));
  EXPECT_NE(result.collisionObject, nullptr);
  EXPECT_EQ(result.geom, nullptr);
  EXPECT_FLOAT_EQ(result.hitPoint.x, 2490.0f);
}

TEST(PHTraceLine, FarAndNotANumberEndsStayInsideTheBounds) {
  TraceWorld w;
  // A wall beyond the world's bounds, and a box near the edge.
  w.Walls({20000.0f});
  PHPhysicsObject* edge = w.Box(OstVector_cl(16000, 0, 0), 20.0f);
  PHTraceResult result;
  ASSERT_TRUE(w.Trace(OstVector_cl(0, 0, 0), OstVector_cl(1e30f, 0, 0), result));
  EXPECT_EQ(result.geom->GetBody()->GetOwner(), edge);
  EXPECT_LE(result.hitPoint.x, 16384.0f);
  EXPECT_LE(w.world.GetLastTraceCellCount(), 65);
  w.world.DestroyPhysicsObject(edge);
  EXPECT_FALSE(w.Trace(OstVector_cl(0, 0, 0), OstVector_cl(1e30f, 0, 0), result));
  EXPECT_FALSE(w.Trace(OstVector_cl(-1e30f, -1e30f, 0), OstVector_cl(1e30f, 1e30f, 0), result));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(w.Trace(OstVector_cl(0, 0, 0), OstVector_cl(nan, 0, 0), result));
  EXPECT_FALSE(w.Trace(OstVector_cl(0, 0, 0),
                       OstVector_cl(std::numeric_limits<float>::infinity(), 0, 0), result));
  // A segment wholly outside the bounds tests nothing.
  EXPECT_FALSE(w.Trace(OstVector_cl(19000, 0, 0), OstVector_cl(21000, 0, 0), result));
}

// The bounds' heights are the level's: a flat map's top is its ground, and
// what stands on it is traced all the same.
TEST(PHTraceLine, ObjectsAboveTheBoundsHeightAreHit) {
  TraceWorld w;
  w.world.SetBounds(OstVector_cl(-16384.0f, -16384.0f, -10.0f),
                    OstVector_cl(16384.0f, 16384.0f, 0.0f));
  w.world.CreateGrid();
  PHCollisionObject* rock = w.Collider(OstVector_cl(100, 0, 30), 60.0f);
  PHTraceResult result;
  ASSERT_TRUE(w.Trace(OstVector_cl(100, 0, 1000), OstVector_cl(100, 0, -100), result));
  EXPECT_EQ(result.collisionObject, rock);
  EXPECT_NEAR(result.hitPoint.z, 60.0f, 1e-3f);
}

TEST(PHTraceLine, IgnoredAndUntraceableObjectsAreNotHit) {
  TraceWorld w;
  PHPhysicsObject* box = w.Box(OstVector_cl(100, 0, 0), 20.0f);
  PHCollisionObject* collider = w.Collider(OstVector_cl(200, 0, 0), 20.0f);
  PHTraceResult result;
  const OstVector_cl from(0, 0, 0), to(300, 0, 0);
  EXPECT_FALSE(w.Trace(from, to, result, 3, collider, box));
  // Each of the second pair of ignored objects counts too.
  EXPECT_FALSE(w.world.TraceLine(from, to, 0, &result, nullptr, nullptr, 3, false, true, false, 0,
                                 collider, box));
  EXPECT_TRUE(w.Trace(from, to, result, 3, nullptr, box));
  EXPECT_EQ(result.collisionObject, collider);
  // No trace line, not moved, disabled: invisible.
  collider->SetCollisionMode(PHCollision::kNoTraceLine);
  box->Disable(false);
  EXPECT_FALSE(w.Trace(from, to, result));
  collider->SetCollisionMode(0);
  collider->SetMoved(false);
  EXPECT_FALSE(w.Trace(from, to, result));
}

TEST(PHTraceLine, TheStaticMeshFlagWithoutAMeshFindsNothing) {
  PHSimWorld world;
  PHTraceResult result;
  EXPECT_FALSE(world.TraceLine(OstVector_cl(0, 0, 100), OstVector_cl(0, 0, -100), 0, &result,
                               nullptr, nullptr, PHSimWorld::kTraceStaticMesh));
  TraceWorld w;
  EXPECT_FALSE(w.Trace(OstVector_cl(0, 0, 100), OstVector_cl(0, 0, -100), result, 2));
}

TEST(PHTraceLine, TheFaceFilterSortsStaticTrianglesByClass) {
  TraceWorld w;
  // Surface classes 1, 0 and 2 at x = 100, 200 and 300.
  PHTriMesh* mesh = w.Walls({100.0f, 200.0f, 300.0f}, {1, 0, 2});
  mesh->SetAttributeMode(PHTriMesh::kSurfaceClasses);
  PHTraceResult result;
  // Skip class 1 only: class 1 is passed, class 0 stops the trace.
  ASSERT_TRUE(w.world.TraceLine(OstVector_cl(0, 0, 0), OstVector_cl(400, 0, 0), 0, &result, nullptr,
                                nullptr, 2, false, true, false));
  EXPECT_FLOAT_EQ(result.hitPoint.x, 200.0f);
  EXPECT_EQ(result.surface, 0);
  ASSERT_TRUE(w.world.TraceLine(OstVector_cl(250, 0, 0), OstVector_cl(400, 0, 0), 0, &result,
                                nullptr, nullptr, 2, false, true, false));
  EXPECT_FLOAT_EQ(result.hitPoint.x, 300.0f);
  EXPECT_EQ(result.surface, 2);
  // Without filtering the first wall stops it.
  ASSERT_TRUE(w.world.TraceLine(OstVector_cl(0, 0, 0), OstVector_cl(400, 0, 0), 0, &result, nullptr,
                                nullptr, 2, false, false, false));
  EXPECT_FLOAT_EQ(result.hitPoint.x, 100.0f);
}

TEST(PHTraceLine, ACallbackStaticMeshIsAskedCellByCell) {
  struct Source {
    int list[1] = {0};
    static void Triangle(void*, int, OstVector_cl out[3]) {
      out[0] = OstVector_cl(700, 50, 50);
      out[1] = OstVector_cl(700, 50, -50);
      out[2] = OstVector_cl(700, -50, 0);
    }
    static void Query(void* user, const void* argument, const int*& list, int& count) {
      // Only regions reaching x = 700 list the triangle.
      const float* region = static_cast<const float*>(argument);
      list = static_cast<Source*>(user)->list;
      count = region[0] <= 700.0f && region[3] >= 700.0f ? 1 : 0;
    }
  } source;
  TraceWorld w;
  PHTriMesh* mesh = w.world.CreateEmptyTriMesh();
  mesh->SetTriangleCallback(Source::Triangle, nullptr, 1);
  mesh->SetQueryCallback(Source::Query, &source);
  w.world.SetStaticMesh(mesh, false);
  PHTraceResult result;
  ASSERT_TRUE(w.Trace(OstVector_cl(0, 0, 0), OstVector_cl(2000, 0, 0), result, 2));
  EXPECT_FLOAT_EQ(result.hitPoint.x, 700.0f);
  // The walk ends in the cell of the hit (x 512 .. 1024).
  EXPECT_EQ(w.world.GetLastTraceCellCount(), 2);
}

TEST(PHTraceLine, TheObjectTestHitsOneObjectOnly) {
  TraceWorld w;
  PHPhysicsObject* box = w.Box(OstVector_cl(100, 0, 0), 20.0f);
  PHCollisionObject* collider = w.Collider(OstVector_cl(50, 0, 0), 20.0f);
  PHTraceResult result;
  ASSERT_TRUE(
      w.world.TestObjectCollision(OstVector_cl(0, 0, 0), OstVector_cl(200, 0, 0), box, &result));
  EXPECT_FLOAT_EQ(result.hitPoint.x, 90.0f);
  EXPECT_FLOAT_EQ(result.secondPoint.x, 90.0f);
  EXPECT_EQ(result.collisionObject, nullptr);
  EXPECT_EQ(result.geom, box->GetBody(0)->GetGeom(0));
  ASSERT_TRUE(w.world.TestObjectCollision(OstVector_cl(0, 0, 0), OstVector_cl(200, 0, 0), collider,
                                          &result));
  EXPECT_FLOAT_EQ(result.hitPoint.x, 40.0f);
  EXPECT_EQ(result.collisionObject, collider);
  EXPECT_EQ(result.geom, nullptr);
  EXPECT_FALSE(
      w.world.TestObjectCollision(OstVector_cl(0, 50, 0), OstVector_cl(200, 50, 0), box, &result));
  EXPECT_FALSE(w.world.TestObjectCollision(OstVector_cl(0, 0, 0), OstVector_cl(200, 0, 0), nullptr,
                                           &result));
}

TEST(PHTraceLine, ACollisionObjectIsHitOnItsMeshWhenItHasOne) {
  TraceWorld w;
  PHCollisionObject* collider = w.Collider(OstVector_cl(100, 0, 0), 20.0f);
  // Its mesh in its own frame: a wall 5 into the box, facing -x.
  PHTriMesh* mesh = w.world.CreateTriMesh("wall", 1, false, nullptr);
  mesh->AddTriangle(OstVector_cl(-5, 5, 5), OstVector_cl(-5, 5, -5), OstVector_cl(-5, -5, 0), 0);
  w.world.SetObjectTriMesh(collider, mesh);
  PHTraceResult result;
  ASSERT_TRUE(w.Trace(OstVector_cl(0, 0, 0), OstVector_cl(200, 0, 0), result));
  EXPECT_FLOAT_EQ(result.hitPoint.x, 95.0f);
  // The box is met but the mesh is not: no hit.
  EXPECT_FALSE(w.Trace(OstVector_cl(0, 8, 0), OstVector_cl(200, 8, 0), result));
}

TEST(PHTraceLine, APenetrationDepthComesFromTheStaticMesh) {
  TraceWorld w;
  // A floor at z = 0 facing up.
  PHTriMesh* floor = w.world.CreateTriMesh("floor", 2, false, nullptr);
  floor->AddTriangle(OstVector_cl(-100, -100, 0), OstVector_cl(100, -100, 0),
                     OstVector_cl(100, 100, 0), 0);
  floor->AddTriangle(OstVector_cl(-100, -100, 0), OstVector_cl(100, 100, 0),
                     OstVector_cl(-100, 100, 0), 0);
  w.world.SetStaticMesh(floor, true);
  PHPhysicsObject* box = w.Box(OstVector_cl(0, 0, 0.5f), 2.0f);
  float depth = -1.0f;
  EXPECT_EQ(w.world.GetPenetrationDepth(box, &depth), 1);
  EXPECT_NEAR(depth, 0.5f, 0.01f);
  PHPhysicsObject* high = w.Box(OstVector_cl(50, 0, 10), 2.0f);
  EXPECT_EQ(w.world.GetPenetrationDepth(high, &depth), 1);
  EXPECT_FLOAT_EQ(depth, 0.0f);
}

}  // namespace
