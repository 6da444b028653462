/*
 * Runs an upright or lying capsule against flat triangles and checks contacts, the reported
 * surface class and the step height. The fixture fills a mesh, then passes centre, rotation and
 * bounds straight to the manager without a geometry object. Plain meshes give contacts, while in
 * class mode the attribute decides whether a triangle reports itself, raises the step height or
 * does neither.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "physics/collision/PHCollisionManager.h"
#include "physics/geometry/PHCollisionMath.h"
#include "physics/mesh/PHTriMesh.h"

namespace {

// A capsule of radius 1 and length 4 against one world-frame mesh through
// the collision objects' entry.
struct CapsuleCase {
  PHCollisionManager manager;
  PHTriMesh mesh;
  PHCollisionInfo info;
  std::vector<PHContact> contacts = std::vector<PHContact>(PHCollisionManager::kContactRoom);
  int count = -1;
  // Both outputs start away from their results for nothing found, -1 and 0, so a missing write
  // would show.
  int class5 = 0;
  float stepHeight = 99.0f;

  CapsuleCase(int triangles, bool classes) {
    mesh.Init(triangles, "mesh", classes, nullptr);
    if (classes) mesh.SetAttributeMode(PHTriMesh::kSurfaceClasses);
    info.mesh = &mesh;
  }
  void Floor(float z, int attribute) {
    mesh.AddTriangle(OstVector_cl(-100, -100, z), OstVector_cl(100, -100, z),
                     OstVector_cl(0, 100, z), attribute);
  }
  void Collide(const OstVector_cl& centre, const OstMatrix3x3_cl& rotation, bool pierce = false) {
    PHCollisionInfo* infos[] = {&info};
    manager.CollideCapsule(infos, 1, centre, rotation, 1.0f, 4.0f, contacts.data(), count, class5,
                           centre - OstVector_cl(5, 5, 5), centre + OstVector_cl(5, 5, 5),
                           stepHeight, pierce);
  }
};

const OstMatrix3x3_cl kUpright;
const OstMatrix3x3_cl kLying = EulerToMatrix(1.5707964f, 0.0f, 0.0f);  // axis along -y

TEST(PHCapsuleContacts, UprightGivesOneContactAtTheBottomSpheresLowestPoint) {
  CapsuleCase c(1, false);
  c.Floor(0, 0);
  c.Collide(OstVector_cl(0, 0, 2.8f), kUpright);  // bottom end at 0.8
  ASSERT_EQ(c.count, 1);
  EXPECT_NEAR(c.contacts[0].point.z, -0.2f, 1e-5f);
  EXPECT_NEAR(c.contacts[0].depth, 0.2f, 1e-5f);
  EXPECT_FLOAT_EQ(c.contacts[0].normal.z, 1.0f);
  EXPECT_EQ(c.class5, -1);
  EXPECT_FLOAT_EQ(c.stepHeight, 0.0f);
  EXPECT_TRUE(c.info.touched);
}

TEST(PHCapsuleContacts, LyingGivesOneContactUnderEachEnd) {
  CapsuleCase c(1, false);
  c.Floor(0, 0);
  // The axis lies at 0.9 with radius 1, so both ends go 0.1 below the floor, 4 apart along y.
  c.Collide(OstVector_cl(0, 0, 0.9f), kLying);
  ASSERT_EQ(c.count, 2);
  EXPECT_NEAR(std::fabs(c.contacts[0].point.y - c.contacts[1].point.y), 4.0f, 1e-4f);
  EXPECT_NEAR(c.contacts[0].depth, 0.1f, 1e-5f);
}

TEST(PHCapsuleContacts, BehindAWallNothingUnlessPiercing) {
  // A wall in the plane x = 0 facing +x; the capsule lies along x through it.
  CapsuleCase c(1, false);
  c.mesh.AddTriangle(OstVector_cl(0, -50, -50), OstVector_cl(0, 50, -50), OstVector_cl(0, 0, 50),
                     0);
  const OstMatrix3x3_cl alongX = EulerToMatrix(0.0f, 1.5707964f, 0.0f);
  // The ends lie at x = -2.5 and 1.5 with the centre behind the wall. Piercing gives a normal of
  // -x, back towards the centre's side.
  c.Collide(OstVector_cl(-0.5f, 0, 0), alongX);
  EXPECT_EQ(c.count, 0);
  c.Collide(OstVector_cl(-0.5f, 0, 0), alongX, true);
  ASSERT_EQ(c.count, 1);
  // The axis crosses at x = 0; the nearer end (x = 1.5) is 1.5 away.
  EXPECT_NEAR(c.contacts[0].point.x, 0.0f, 1e-5f);
  EXPECT_NEAR(c.contacts[0].depth, 1.5f, 1e-5f);
  EXPECT_NEAR(c.contacts[0].normal.x, -1.0f, 1e-5f);
}

TEST(PHCapsuleContacts, ReportTrianglesAndStepsMakeNoContacts) {
  CapsuleCase c(2, true);
  c.Floor(0, 5);
  // This floor is below the bounds, which end at 2.8 - 5 = -2.2, so only the first one is in
  // reach.
  c.Floor(-10, 5);
  c.Collide(OstVector_cl(0, 0, 2.8f), kUpright);
  EXPECT_EQ(c.count, 0);
  EXPECT_EQ(c.class5, 5);
  EXPECT_FALSE(c.info.touched);
  CapsuleCase s(1, true);
  s.Floor(0.5f, 6);
  s.Collide(OstVector_cl(0, 0, 2.8f), kUpright);  // lowest point at -0.2
  EXPECT_EQ(s.count, 0);
  // The step height is measured from the capsule's lowest point: 0.5 - (-0.2) = 0.7.
  EXPECT_NEAR(s.stepHeight, 0.7f, 1e-5f);
}

TEST(PHCapsuleContacts, NoTriangleIsTestedAfterThe31stContact) {
  // 40 floors stacked closely under an upright capsule: one contact each.
  CapsuleCase c(40, false);
  for (int k = 0; k < 40; ++k) c.Floor(0.01f * k, 0);
  // The bottom end is at 0.5 and the lowest point at -0.5. The floors lie from 0 to 0.39, so all
  // 40 are in reach and only the limit stops the count at 31.
  c.Collide(OstVector_cl(0, 0, 2.5f), kUpright);
  EXPECT_EQ(c.count, 31);
}

}  // namespace
