/*
 * Checks where line segments meet a box, a sphere, a whole physics object and a mesh whose
 * triangles come from callbacks. The helpers Box and Object wrap the long collision manager calls,
 * fix the arguments that do not vary and hand the results back in a small struct; the sphere and
 * callback tests call the manager directly. Hit distances are expected squared, from the segment's
 * start. Where a mesh takes part, requireMesh decides whether meeting the bounding box alone
 * counts as a hit.
 */
#include <gtest/gtest.h>

#include "physics/PHGeom.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "physics/collision/PHCollisionManager.h"
#include "physics/mesh/PHTriMesh.h"

namespace {

struct BoxHit {
  bool hit;
  // Squared length from the segment's start to point, or kMissDistance on a miss.
  float distance;
  OstVector_cl point;
};

// The two offsets passed below, (0, 0, 1) and (10, 0, 0), add up to the box's centre, so it spans
// 9..11 in x, -1..1 in y and 0..2 in z. The mesh's own hit point and distance are dropped.
BoxHit Box(PHCollisionManager& manager, const OstVector_cl& from, const OstVector_cl& to,
           PHTriMesh* mesh = nullptr, bool requireMesh = false) {
  PHTraceTriangle triangle;
  OstVector_cl boxHit, meshHit;
  float boxDistance = 0.0f, meshDistance = 0.0f;
  int attribute = 0;
  const bool hit = manager.SegmentBox(from, to, OstVector_cl(-1, -1, -1), OstVector_cl(1, 1, 1),
                                      OstVector_cl(0, 0, 1), OstVector_cl(10, 0, 0),
                                      OstMatrix3x3_cl(), mesh, nullptr, requireMesh, triangle,
                                      boxHit, meshHit, boxDistance, meshDistance, attribute);
  return BoxHit{hit, boxDistance, boxHit};
}

TEST(PHSegmentTests, SegmentsAgainstABox) {
  PHCollisionManager manager;
  // The box -1..1 about (10, 0, 1).
  BoxHit inside = Box(manager, OstVector_cl(10, 0, 1), OstVector_cl(20, 0, 1));
  // A start inside the box is itself the hit point, hence distance 0 and x still 10.
  EXPECT_TRUE(inside.hit);
  EXPECT_FLOAT_EQ(inside.distance, 0.0f);
  EXPECT_FLOAT_EQ(inside.point.x, 10.0f);
  BoxHit front = Box(manager, OstVector_cl(0, 0, 1), OstVector_cl(20, 0, 1));
  EXPECT_TRUE(front.hit);
  EXPECT_FLOAT_EQ(front.point.x, 9.0f);
  // The near face is at x = 10 - 1 = 9, and 9 * 9 = 81.
  EXPECT_FLOAT_EQ(front.distance, 81.0f);
  // Grazing the top face within 0.001 hits; 0.01 above misses.
  EXPECT_TRUE(Box(manager, OstVector_cl(0, 0, 2.0005f), OstVector_cl(20, 0, 2.0005f)).hit);
  BoxHit above = Box(manager, OstVector_cl(0, 0, 2.01f), OstVector_cl(20, 0, 2.01f));
  EXPECT_FALSE(above.hit);
  // Box starts the distance at 0, so this value shows that the call writes it on a miss too.
  EXPECT_FLOAT_EQ(above.distance, PHCollisionManager::kMissDistance);
  // With a mesh that the segment misses, requireMesh makes the box hit a miss.
  PHTriMesh far;
  far.Init(1, "far", false, nullptr);
  // The triangle stands at x = 50, well past the segment's end at x = 20.
  far.AddTriangle(OstVector_cl(50, -1, -1), OstVector_cl(50, 1, -1), OstVector_cl(50, 0, 5), 0);
  EXPECT_TRUE(Box(manager, OstVector_cl(0, 0, 1), OstVector_cl(20, 0, 1), &far, false).hit);
  EXPECT_FALSE(Box(manager, OstVector_cl(0, 0, 1), OstVector_cl(20, 0, 1), &far, true).hit);
}

TEST(PHSegmentTests, LeavingASphereHitsAtTheExit) {
  PHCollisionManager manager;
  PHTraceTriangle triangle;
  OstVector_cl hit, meshHit;
  float distance = 0.0f, meshDistance = 0.0f;
  int attribute = 0;
  ASSERT_TRUE(manager.SegmentSphere(OstVector_cl(0, 0, 0), OstVector_cl(10, 0, 0), 2.0f,
                                    OstVector_cl(), nullptr, nullptr, false, triangle, hit, meshHit,
                                    distance, meshDistance, attribute));
  EXPECT_FLOAT_EQ(hit.x, 2.0f);
  // The start is the centre, so the sole crossing is the way out at x = 2, and 2 * 2 = 4.
  EXPECT_FLOAT_EQ(distance, 4.0f);
  ASSERT_TRUE(manager.SegmentSphere(OstVector_cl(-10, 0, 0), OstVector_cl(10, 0, 0), 2.0f,
                                    OstVector_cl(), nullptr, nullptr, false, triangle, hit, meshHit,
                                    distance, meshDistance, attribute));
  EXPECT_FLOAT_EQ(hit.x, -2.0f);  // the nearer crossing
  // At y = 5 the line passes the centre at 5, more than the radius 2.
  EXPECT_FALSE(manager.SegmentSphere(OstVector_cl(-10, 5, 0), OstVector_cl(10, 5, 0), 2.0f,
                                     OstVector_cl(), nullptr, nullptr, false, triangle, hit,
                                     meshHit, distance, meshDistance, attribute));
}

struct ObjectHit {
  bool hit;
  OstVector_cl point, meshPoint;
  PHGeom* geom;
  // 1 when the mesh was met, 0 when the box alone was. Object presets it to -1, so either value
  // proves that the call wrote it.
  int meshFlag;
};

ObjectHit Object(PHCollisionManager& manager, const PHPhysicsObject& object,
                 const OstVector_cl& from, const OstVector_cl& to, bool requireMesh) {
  PHTraceTriangle triangle;
  ObjectHit out{false, OstVector_cl(), OstVector_cl(), nullptr, -1};
  float distance = 0.0f, meshDistance = 0.0f;
  int attribute = 0;
  out.hit = manager.SegmentPhysicsObject(from, to, object, requireMesh, triangle, out.point,
                                         out.meshPoint, distance, meshDistance, out.geom,
                                         out.meshFlag, attribute, false);
  return out;
}

TEST(PHSegmentTests, ACapsuleHitOnlyInItsBoxCornerMissesWhenAMeshIsRequired) {
  PHCollisionManager manager;
  PHPhysicsObject object;
  auto* body = new PHRigidBody();
  auto* capsule = new PHGeomCapsule();
  capsule->SetSize(1.0f, 2.0f);  // box -1..1, -1..1, -2..2
  body->AddGeom(capsule);
  object.AddBody(body);
  // The object's mesh: a wall across x = 0 below the capsule's top cap,
  // facing -x.
  PHTriMesh mesh;
  mesh.Init(2, "capsule", false, nullptr);
  mesh.AddTriangle(OstVector_cl(0, 1, 1.5f), OstVector_cl(0, 1, -2), OstVector_cl(0, -1, -2), 0);
  mesh.AddTriangle(OstVector_cl(0, -1, 1.5f), OstVector_cl(0, 1, 1.5f), OstVector_cl(0, -1, -2), 0);
  object.SetTriMesh(&mesh);
  // Through the box's corner region, where neither the round cap nor the
  // mesh is.
  const OstVector_cl from(-5, 0.95f, 1.95f), to(5, 0.95f, 1.95f);
  // The line runs at z = 1.95, under the box top at 2 but over the mesh, which ends at 1.5.
  ObjectHit corner = Object(manager, object, from, to, false);
  EXPECT_TRUE(corner.hit);
  EXPECT_EQ(corner.geom, capsule);
  EXPECT_FLOAT_EQ(corner.point.x, -1.0f);
  EXPECT_EQ(corner.meshFlag, 0);
  EXPECT_FALSE(Object(manager, object, from, to, true).hit);
  // Lower down the mesh is met behind the box face.
  ObjectHit wall = Object(manager, object, OstVector_cl(-5, 0, 0), OstVector_cl(5, 0, 0), true);
  EXPECT_TRUE(wall.hit);
  EXPECT_EQ(wall.meshFlag, 1);
  EXPECT_EQ(wall.geom, capsule);
  // Both points are reported: the box face at x = -1 and the mesh behind it at x = 0.
  EXPECT_FLOAT_EQ(wall.point.x, -1.0f);
  EXPECT_FLOAT_EQ(wall.meshPoint.x, 0.0f);
  // The mesh moves with the body; the body stands at the model offset from
  // the model's origin.
  body->SetPosition(OstVector_cl(0, 0, 10));
  object.SetModelOffset(OstVector_cl(0.5f, 0, 0));
  wall = Object(manager, object, OstVector_cl(-5, 0, 10), OstVector_cl(5, 0, 10), true);
  EXPECT_TRUE(wall.hit);
  // The model offset is subtracted from the body's position: 0 - 0.5 = -0.5 in x, while z follows
  // the body to 10.
  EXPECT_FLOAT_EQ(wall.meshPoint.x, -0.5f);
  EXPECT_FLOAT_EQ(wall.meshPoint.z, 10.0f);
  // The mesh is declared after the object and so is destroyed first; detaching it keeps the object
  // from holding a dangling pointer when its own turn comes.
  object.SetTriMesh(nullptr);
}

TEST(PHSegmentTests, ACallbackMeshGivesItsNearestCrossing) {
  struct Source {
    // Triangle 1, at x = 4, is listed before triangle 0, at x = 8, so a trace that simply kept the
    // last crossing would give 8 and fail.
    int list[2] = {1, 0};
    static void Triangle(void*, int t, OstVector_cl out[3]) {
      const float x = t == 0 ? 8.0f : 4.0f;
      out[0] = OstVector_cl(x, -5, -5);
      out[1] = OstVector_cl(x, 5, -5);
      out[2] = OstVector_cl(x, 0, 5);
    }
    // Ignores the region asked for and offers both triangles. The list is lent, not copied here,
    // so source must outlive the trace.
    static void Query(void* user, const void*, const int*& list, int& count) {
      list = static_cast<Source*>(user)->list;
      count = 2;
    }
  } source;
  PHTriMesh mesh;
  // No triangles are stored; the 2 given with the triangle callback is the count.
  mesh.Init(0, "callback", false, nullptr);
  mesh.SetTriangleCallback(Source::Triangle, nullptr, 2);
  mesh.SetQueryCallback(Source::Query, &source);
  PHCollisionManager manager;
  PHTraceTriangle triangle;
  OstVector_cl hit;
  float distance = 0.0f;
  const float region[6] = {0, -1, -1, 10, 1, 1};
  ASSERT_TRUE(manager.TraceCallbackMesh(OstVector_cl(0, 0, 0), OstVector_cl(10, 0, 0), &mesh,
                                        region, triangle, hit, distance));
  EXPECT_FLOAT_EQ(hit.x, 4.0f);
  EXPECT_FLOAT_EQ(distance, 16.0f);
}

}  // namespace
