/*
 * Collides a cylinder with floors, single corners and a dense mesh, checking contact records and
 * the braking that standing on a disc brings. The cylinder belongs to a body, and the manager is
 * given a recorder for the braking calls, so both outcomes of one collision can be read
 * afterwards. Tilted standing brakes, while parallel and lying poses must not. The last test also
 * runs a capsule over the same mesh with the same manager to see that results repeat.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "physics/PHGeom.h"
#include "physics/PHRigidBody.h"
#include "physics/collision/PHCollisionManager.h"
#include "physics/geometry/PHCollisionMath.h"
#include "physics/mesh/PHTriMesh.h"

namespace {

// Records the calls instead of changing the body. Both speeds read 0, so the body always seems at
// rest and the pose alone decides whether it is frozen.
struct RecordingBraking : PHBodyBraking {
  std::vector<float> factors;
  int freezes = 0;
  float speed = 0.0f;
  std::vector<float> damping;
  void ApplyBodyDamping(PHRigidBody*, float, float angular) override { damping.push_back(angular); }
  void ApplyRollingFriction(PHRigidBody*, float factor) override { factors.push_back(factor); }
  float GetLinearSpeed(const PHRigidBody*) const override { return speed; }
  float GetAngularSpeed(const PHRigidBody*) const override { return 0.0f; }
  void FreezeObject(PHRigidBody*) override { ++freezes; }
};

// A cylinder of radius 1 and length 4 on a body, against one mesh.
struct CylinderCase {
  PHCollisionManager manager;
  RecordingBraking braking;
  PHTriMesh mesh;
  PHCollisionInfo info;
  PHRigidBody body;
  // Handed to the body in the constructor and kept here as a plain pointer for the later calls.
  PHGeomCylinder* cylinder = new PHGeomCylinder();
  std::vector<PHContact> contacts = std::vector<PHContact>(PHCollisionManager::kContactRoom);
  int count = -1;

  explicit CylinderCase(int triangles) {
    mesh.Init(triangles, "mesh", false, nullptr);
    info.mesh = &mesh;
    cylinder->SetSize(1, 4);
    body.AddGeom(cylinder);
    // The manager keeps using this member for its braking calls, and the info points at the mesh,
    // so the struct must not be copied or moved.
    manager.SetBodyBraking(&braking);
  }
  void Collide(const OstVector_cl& centre, const OstMatrix3x3_cl& rotation) {
    // A rim point is sqrt(1 + 4), about 2.24, from the centre, so a margin of 3 holds the cylinder
    // in any rotation.
    cylinder->SetBounds(centre - OstVector_cl(3, 3, 3), centre + OstVector_cl(3, 3, 3));
    PHCollisionInfo* infos[] = {&info};
    manager.CollideGeom(infos, 1, cylinder, centre, rotation, contacts.data(), count);
  }
};

void Floor(PHTriMesh& mesh, float z) {
  mesh.AddTriangle(OstVector_cl(-100, -100, z), OstVector_cl(100, -100, z), OstVector_cl(0, 100, z),
                   0);
}

TEST(PHCylinderContacts, StandingTiltedGivesOneDiscContactAndBrakes) {
  struct Case {
    const char* name;
    float tilt;
    float below;  // the bottom end's depth under the floor
    int freezes;
  };
  // The disc reaches through the floor within its radius in both.
  const Case kCases[] = {{"tilted", 0.05f, 0.02f, 0}, {"barely tilted", 0.01f, 0.005f, 1}};
  // The disc meets the floor at about 0.02 / sin(0.05) = 0.4 and 0.005 / sin(0.01) = 0.5 from its
  // centre, both inside the radius of 1.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CylinderCase cyl(1);
    Floor(cyl.mesh, 0);
    const OstMatrix3x3_cl turn = EulerToMatrix(c.tilt, 0.0f, 0.0f);
    // Solves for the centre that puts the turned bottom end, locally (0, 0, -2), at exactly (0, 0,
    // -below).
    const OstVector_cl centre = OstVector_cl(0, 0, -c.below) - turn * OstVector_cl(0, 0, -2);
    cyl.Collide(centre, turn);
    ASSERT_EQ(cyl.count, 1);
    EXPECT_FLOAT_EQ(cyl.contacts[0].normal.z, 1.0f);
    EXPECT_NEAR(cyl.contacts[0].point.z, 0.0f, 1e-5f);
    // The deeper rim point's depth.
    EXPECT_NEAR(cyl.contacts[0].depth, c.below + std::sin(c.tilt), 2e-4f);
    ASSERT_EQ(cyl.braking.factors.size(), 1u);
    EXPECT_GT(cyl.braking.factors[0], 0.0f);
    EXPECT_LE(cyl.braking.factors[0], 50.0f);
    EXPECT_EQ(cyl.braking.freezes, c.freezes);
  }
}

TEST(PHCylinderContacts, AParallelDiscGetsOneContactBelowItsCentreAndNoBraking) {
  CylinderCase cyl(1);
  Floor(cyl.mesh, 0);
  // The bottom disc is at 1.9 - 2 = -0.1 and level, so no rim point is deepest and the contact
  // falls under the centre at (1, 2).
  cyl.Collide(OstVector_cl(1, 2, 1.9f), OstMatrix3x3_cl());
  ASSERT_EQ(cyl.count, 1);
  EXPECT_NEAR(cyl.contacts[0].point.x, 1.0f, 1e-5f);
  EXPECT_NEAR(cyl.contacts[0].point.y, 2.0f, 1e-5f);
  EXPECT_NEAR(cyl.contacts[0].depth, 0.1f, 1e-5f);
  EXPECT_TRUE(cyl.braking.factors.empty());
}

TEST(PHCylinderContacts, LyingGivesRimContactsAtBothEndsAndNoBraking) {
  CylinderCase cyl(1);
  Floor(cyl.mesh, 0);
  cyl.Collide(OstVector_cl(0, 0, 0.9f), EulerToMatrix(1.5707964f, 0.0f, 0.0f));
  ASSERT_EQ(cyl.count, 2);
  // Where the segments from the lowest rim points towards the axis cross.
  EXPECT_NEAR(std::fabs(cyl.contacts[0].point.y - cyl.contacts[1].point.y), 3.8f, 1e-4f);
  EXPECT_NEAR(cyl.contacts[0].depth, 0.1f, 1e-4f);
  EXPECT_TRUE(cyl.braking.factors.empty());
}

TEST(PHCylinderContacts, ACornerInTheSidePushesAwayOrOverACap) {
  struct Case {
    const char* name;
    float cornerX, z;
    OstVector_cl normal;
    float depth;
  };
  // The shorter way out wins. The first corner is 0.2 from the side and 1.5 from the bottom cap,
  // so the push is sideways; the second is 0.5 from the side and 0.1 from the cap, so the cylinder
  // is lifted.
  const Case kCases[] = {
      {"near the side", 0.8f, -0.5f, OstVector_cl(-1, 0, 0), 0.2f},
      {"near the bottom cap", 0.5f, -1.9f, OstVector_cl(0, 0, 1), 0.1f},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CylinderCase cyl(1);
    // Just the first corner lies within the radius of 1; the other two are at x = 5. The triangle
    // faces up, towards the cylinder's centre.
    cyl.mesh.AddTriangle(OstVector_cl(c.cornerX, 0, c.z), OstVector_cl(5, -1, c.z),
                         OstVector_cl(5, 1, c.z), 0);
    cyl.Collide(OstVector_cl(0, 0, 0), OstMatrix3x3_cl());
    // The corner is tested with each of its two edges.
    ASSERT_EQ(cyl.count, 2);
    for (int i = 0; i < cyl.count; ++i) {
      EXPECT_NEAR(cyl.contacts[i].normal.x, c.normal.x, 1e-5f);
      EXPECT_NEAR(cyl.contacts[i].normal.z, c.normal.z, 1e-5f);
      EXPECT_NEAR(cyl.contacts[i].depth, c.depth, 1e-5f);
    }
  }
  // Behind the centre: nothing.
  CylinderCase behind(1);
  // This floor cuts the cylinder but faces up from above its centre, so the centre is on its back
  // side.
  Floor(behind.mesh, 0.5f);
  behind.Collide(OstVector_cl(0, 0, 0), OstMatrix3x3_cl());
  EXPECT_EQ(behind.count, 0);
}

}  // namespace

namespace {

// One dense patch of 5,000 triangles under a cylinder and under a capsule:
// the records stay within the caller's 512 and repeat.
TEST(PHCylinderContacts, ADenseMeshUnderACylinderAndACapsuleRepeats) {
  CylinderCase cyl(5000);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x) {
      const float fx = x * 0.1f - 2.5f, fy = y * 0.1f - 2.5f;
      // The height stays within 0.05 of zero. Both shapes have their lowest line at 1.02 - 1 =
      // 0.02, so only the higher parts of the surface reach into them.
      const float z = 0.05f * std::sin(x * 0.7f + y * 0.3f);
      cyl.mesh.AddTriangle(OstVector_cl(fx, fy, z), OstVector_cl(fx + 0.1f, fy, z),
                           OstVector_cl(fx, fy + 0.1f, z), 0);
      cyl.mesh.AddTriangle(OstVector_cl(fx + 0.1f, fy, z), OstVector_cl(fx + 0.1f, fy + 0.1f, z),
                           OstVector_cl(fx, fy + 0.1f, z), 0);
    }
  const OstMatrix3x3_cl lying = EulerToMatrix(1.5707964f, 0.0f, 0.3f);
  for (int shape = 0; shape < 2; ++shape) {
    SCOPED_TRACE(shape == 0 ? "cylinder" : "capsule");
    std::vector<PHContact> first;
    // The first run stores its records and the second must match them. Manager, mesh and buffer
    // are shared by both shapes, so state left by an earlier call would show as a difference.
    for (int run = 0; run < 2; ++run) {
      if (shape == 0) {
        cyl.Collide(OstVector_cl(0, 0, 1.02f), lying);
      } else {
        PHCollisionInfo* infos[] = {&cyl.info};
        int class5 = 0;
        float step = 0.0f;
        cyl.manager.CollideCapsule(infos, 1, OstVector_cl(0, 0, 1.02f), lying, 1.0f, 4.0f,
                                   cyl.contacts.data(), cyl.count, class5, OstVector_cl(-3, -3, -3),
                                   OstVector_cl(3, 3, 3), step, false);
      }
      ASSERT_GT(cyl.count, 0);
      ASSERT_LE(cyl.count, PHCollisionManager::kContactRoom);
      if (run == 0) {
        // Copied because the next run writes into the same buffer.
        first.assign(cyl.contacts.begin(), cyl.contacts.begin() + cyl.count);
        continue;
      }
      ASSERT_EQ(cyl.count, static_cast<int>(first.size()));
      for (int i = 0; i < cyl.count; ++i) {
        // These compare exactly and not within a tolerance, so a changed triangle order fails as
        // well as a changed value.
        EXPECT_EQ(cyl.contacts[i].source, first[i].source);
        EXPECT_EQ(cyl.contacts[i].point.z, first[i].point.z);
        EXPECT_EQ(cyl.contacts[i].depth, first[i].depth);
      }
    }
  }
}

}  // namespace
