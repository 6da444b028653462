/*
 * Collides a box of half size 2 with small hand-made meshes and checks the contact records that
 * come back. A fixture owns the manager, mesh and buffer; a test first fills the mesh, then calls
 * its collide step, which overwrites the count and the records. The cases go from single triangles
 * with known depths to meshes large enough to reach the limits on records and triangles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "physics/PHGeom.h"
#include "physics/collision/PHCollisionManager.h"
#include "physics/mesh/PHTriMesh.h"

namespace {

// A 4 x 4 x 4 box against one world-frame mesh.
struct BoxCase {
  PHCollisionManager manager;
  PHTriMesh mesh;
  PHCollisionInfo info;
  PHGeomBox box;
  std::vector<PHContact> contacts = std::vector<PHContact>(PHCollisionManager::kContactRoom);
  // Starts at a value no collision gives, so a count that was not written would show.
  int count = -1;

  explicit BoxCase(int triangles) {
    // The info and the later calls point at members of this struct, so a case must stay where it
    // was built.
    mesh.Init(triangles, "mesh", false, nullptr);
    info.mesh = &mesh;
    box.SetSize(4, 4, 4);
  }
  void Floor(float z) {
    mesh.AddTriangle(OstVector_cl(-100, -100, z), OstVector_cl(100, -100, z),
                     OstVector_cl(0, 100, z), 0);
  }
  void Collide(const OstVector_cl& position) {
    // These bounds fit the box exactly because the rotation passed below is the identity.
    box.SetBounds(position - OstVector_cl(2, 2, 2), position + OstVector_cl(2, 2, 2));
    PHCollisionInfo* infos[] = {&info};
    manager.CollideGeom(infos, 1, &box, position, OstMatrix3x3_cl(), contacts.data(), count);
  }
};

TEST(PHBoxContacts, FlatOnAFloorGivesTheFourLowerCorners) {
  BoxCase c(1);
  c.Floor(0);
  // The lower face is at 1.9 - 2 = -0.1, so each lower corner is 0.1 deep.
  c.Collide(OstVector_cl(0, 0, 1.9f));
  ASSERT_EQ(c.count, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(c.contacts[i].point.z, -0.1f, 1e-5f);
    EXPECT_FLOAT_EQ(c.contacts[i].normal.z, 1.0f);
    EXPECT_NEAR(c.contacts[i].depth, 0.1f, 1e-5f);
  }
  EXPECT_TRUE(c.info.touched);
  // Out of reach: nothing, and the mark stays as it was.
  c.info.touched = false;
  c.Collide(OstVector_cl(0, 0, 3.0f));
  EXPECT_EQ(c.count, 0);
  EXPECT_FALSE(c.info.touched);
}

TEST(PHBoxContacts, ACornerThroughTwoTrianglesTakesTheShallower) {
  BoxCase c(2);
  c.Floor(0.0f);
  c.Floor(0.05f);
  c.Collide(OstVector_cl(0, 0, 1.9f));
  ASSERT_EQ(c.count, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(c.contacts[i].depth, 0.1f, 1e-5f);  // the floor at 0, not 0.05
    EXPECT_EQ(c.contacts[i].source, 0);
  }
}

TEST(PHBoxContacts, AThinEdgeCuttingThroughPushesAlongTheNearestFace) {
  // A vertical triangle in the plane y = 0.5 whose lower edge runs along x
  // at z = 1.8 through the box (top face at 2).
  BoxCase c(1);
  c.mesh.AddTriangle(OstVector_cl(-10, 0.5f, 1.8f), OstVector_cl(10, 0.5f, 1.8f),
                     OstVector_cl(0, 0.5f, 30), 0);
  c.Collide(OstVector_cl(0, 0, 0));
  // The edge enters at x = -2 and leaves at x = 2. The top face is 0.2 away and the nearest side
  // in y is 1.5 away, so the push is downwards.
  ASSERT_EQ(c.count, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FLOAT_EQ(c.contacts[i].normal.z, -1.0f);
    EXPECT_NEAR(c.contacts[i].depth, 0.2f, 1e-5f);
    EXPECT_NEAR(std::fabs(c.contacts[i].point.x), 2.0f, 1e-5f);
  }
}

TEST(PHBoxContacts, ManyPenetratingEdgesStopAt255Records) {
  // 150 vertical triangles whose lower edges cross the box near its top:
  // two contacts each.
  BoxCase c(150);
  for (int k = 0; k < 150; ++k) {
    // y runs from -1.5 to 1.48, at least 0.5 from the sides, so the top face stays the nearest.
    // Without the limit there would be 300 records.
    const float y = -1.5f + 0.02f * k;
    c.mesh.AddTriangle(OstVector_cl(-10, y, 1.8f), OstVector_cl(10, y, 1.8f),
                       OstVector_cl(0, y, 30), 0);
  }
  c.Collide(OstVector_cl(0, 0, 0));
  EXPECT_EQ(c.count, 255);
  EXPECT_FLOAT_EQ(c.contacts[254].normal.z, -1.0f);
}

TEST(PHBoxContacts, ADenseMeshGivesTheSameRecordsTwice) {
  BoxCase c(5000);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x) {
      const float fx = x * 0.1f - 2.5f, fy = y * 0.1f - 2.5f;
      // The surface waves between -0.05 and 0.05, around the box's lower face at 1.95 - 2 = -0.05.
      const float z = 0.05f * std::sin(x * 0.7f + y * 0.3f);
      c.mesh.AddTriangle(OstVector_cl(fx, fy, z), OstVector_cl(fx + 0.1f, fy, z),
                         OstVector_cl(fx, fy + 0.1f, z), 0);
      c.mesh.AddTriangle(OstVector_cl(fx + 0.1f, fy, z), OstVector_cl(fx + 0.1f, fy + 0.1f, z),
                         OstVector_cl(fx, fy + 0.1f, z), 0);
    }
  c.Collide(OstVector_cl(0, 0, 1.95f));
  const std::vector<PHContact> first(c.contacts.begin(), c.contacts.begin() + c.count);
  EXPECT_LE(c.count, 255);
  // The same manager is used again, so anything left over from the first call would change these
  // records.
  c.Collide(OstVector_cl(0, 0, 1.95f));
  ASSERT_EQ(c.count, static_cast<int>(first.size()));
  for (int i = 0; i < c.count; ++i) {
    EXPECT_EQ(c.contacts[i].source, first[i].source);
    EXPECT_EQ(c.contacts[i].point.y, first[i].point.y);
  }
  EXPECT_GT(c.manager.GetDroppedTriangles(), 0);  // the list held 512
}

}  // namespace
