#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "physics/PHGeom.h"
#include "physics/collision/PHCollisionManager.h"
#include "physics/mesh/PHTriMesh.h"

namespace {

// Collides a sphere of the radius at centre with one world-frame mesh.
struct SphereCase {
  PHCollisionManager manager;
  PHTriMesh mesh;
  PHCollisionInfo info;
  PHGeomSphere sphere;
  std::vector<PHContact> contacts = std::vector<PHContact>(PHCollisionManager::kContactRoom);
  int count = -1;

  explicit SphereCase(int triangles) {
    mesh.Init(triangles, "mesh", false, nullptr);
    info.mesh = &mesh;
  }
  void Collide(const OstVector_cl& centre, float radius) {
    sphere.SetRadius(radius);
    const OstVector_cl r(radius, radius, radius);
    sphere.SetBounds(centre - r, centre + r);
    PHCollisionInfo* infos[] = {&info};
    manager.CollideGeom(infos, 1, &sphere, centre, OstMatrix3x3_cl(), contacts.data(), count);
  }
};

TEST(PHSphereContacts, RestingMidTriangleGivesOneFaceContact) {
  SphereCase c(1);
  c.mesh.AddTriangle(OstVector_cl(-100, -100, 0), OstVector_cl(100, -100, 0),
                     OstVector_cl(0, 100, 0), 7);
  c.Collide(OstVector_cl(0, 0, 0.8f), 1.0f);
  ASSERT_EQ(c.count, 1);
  const PHContact& contact = c.contacts[0];
  EXPECT_NEAR(contact.depth, 0.2f, 1e-5f);
  EXPECT_FLOAT_EQ(contact.normal.z, 1.0f);
  EXPECT_FLOAT_EQ(contact.point.z, 0.0f);
  EXPECT_FLOAT_EQ(contact.plane[2], 1.0f);
  EXPECT_EQ(contact.infoIndex, 0);
  EXPECT_EQ(contact.source, 0);
  EXPECT_FLOAT_EQ(contact.friction, 30.0f);  // the default surface
  EXPECT_TRUE(c.info.touched);
  // Just behind the plane: nothing, though the sphere overlaps it.
  c.info.touched = false;
  c.Collide(OstVector_cl(0, 0, -0.01f), 1.0f);
  EXPECT_EQ(c.count, 0);
  EXPECT_FALSE(c.info.touched);
  // Radius 0 makes nothing.
  c.Collide(OstVector_cl(0, 0, 0.0f), 0.0f);
  EXPECT_EQ(c.count, 0);
}

TEST(PHSphereContacts, AVertexFanGivesOneVertexContact) {
  // Six triangles around the origin, slightly raised there.
  SphereCase c(6);
  const OstVector_cl hub(0, 0, 0.1f);
  for (int k = 0; k < 6; ++k) {
    const float a0 = k * 1.0471976f, a1 = (k + 1) * 1.0471976f;
    c.mesh.AddTriangle(hub, OstVector_cl(10 * std::cos(a0), 10 * std::sin(a0), 0),
                       OstVector_cl(10 * std::cos(a1), 10 * std::sin(a1), 0), 0);
  }
  c.Collide(OstVector_cl(0, 0, 0.9f), 1.0f);
  ASSERT_EQ(c.count, 1);
  EXPECT_FLOAT_EQ(c.contacts[0].point.z, 0.1f);
  EXPECT_NEAR(c.contacts[0].depth, 0.2f, 1e-5f);
  EXPECT_NEAR(c.contacts[0].normal.z, 1.0f, 1e-6f);
}

TEST(PHSphereContacts, AnEdgeCutThroughGivesTheChordMidpoint) {
  // A wall-like triangle whose lower edge runs along y at z = 0 and x = 0;
  // the sphere sits beside it, its foot outside the triangle.
  SphereCase c(1);
  c.mesh.AddTriangle(OstVector_cl(0, -10, 0), OstVector_cl(0, 10, 0), OstVector_cl(-10, 0, 0), 0);
  // Upward normal (z): the triangle lies in z = 0 towards -x.
  c.Collide(OstVector_cl(0.5f, 2.0f, 0.5f), 1.0f);
  ASSERT_EQ(c.count, 1);
  const PHContact& contact = c.contacts[0];
  EXPECT_NEAR(contact.point.x, 0.0f, 1e-5f);
  EXPECT_NEAR(contact.point.y, 2.0f, 1e-4f);
  EXPECT_NEAR(contact.depth, 1.0f - std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(contact.normal.x, std::sqrt(0.5f), 1e-4f);
  // With the foot inside, the edge contact and the (deeper) face contact.
  c.Collide(OstVector_cl(-0.3f, 2.0f, 0.5f), 1.0f);
  ASSERT_EQ(c.count, 2);
  EXPECT_NEAR(c.contacts[0].point.x, 0.0f, 1e-5f);
  EXPECT_NEAR(c.contacts[1].point.x, -0.3f, 1e-5f);
  EXPECT_NEAR(c.contacts[1].depth, 0.5f, 1e-5f);
  EXPECT_GE(c.contacts[1].depth, c.contacts[0].depth);
}

TEST(PHSphereContacts, ADenseMeshFillsNoMoreThanTheRecordsAndRepeats) {
  // 5,000 small triangles in a 50 x 50 patch of cells 0.1 wide.
  SphereCase c(5000);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x) {
      const float fx = x * 0.1f - 2.5f, fy = y * 0.1f - 2.5f;
      c.mesh.AddTriangle(OstVector_cl(fx, fy, 0), OstVector_cl(fx + 0.1f, fy, 0),
                         OstVector_cl(fx, fy + 0.1f, 0), 0);
      c.mesh.AddTriangle(OstVector_cl(fx + 0.1f, fy, 0), OstVector_cl(fx + 0.1f, fy + 0.1f, 0),
                         OstVector_cl(fx, fy + 0.1f, 0), 0);
    }
  // Sunk deep: more than 512 vertices lie in the sphere.
  c.Collide(OstVector_cl(0, 0, 0.2f), 1.5f);
  EXPECT_EQ(c.count, PHCollisionManager::kContactRoom);
  EXPECT_GT(c.manager.GetDroppedContacts(), 0);
  const std::vector<PHContact> first(c.contacts.begin(), c.contacts.begin() + c.count);
  c.Collide(OstVector_cl(0, 0, 0.2f), 1.5f);
  ASSERT_EQ(c.count, static_cast<int>(first.size()));
  for (int i = 0; i < c.count; ++i) {
    EXPECT_EQ(c.contacts[i].source, first[i].source);
    EXPECT_EQ(c.contacts[i].point.x, first[i].point.x);
    EXPECT_EQ(c.contacts[i].depth, first[i].depth);
  }
}

}  // namespace
