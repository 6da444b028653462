// The swept collision of rigid bodies with the meshes: fast bodies tested
// along their path, moved back to the first pose of contact, and the
// objects that keep out of the world.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "colobj/ColliderWorld.h"

using physics_test::ColliderWorld;

namespace {

// A wall 1 thick across x = 100 .. 101.
void ThinWall(ColliderWorld& w) {
  w.WallFacingMinusX(100.0f);
  w.WallFacingPlusX(101.0f);
  w.Build();
}

// A static mesh the world asks through callbacks: a wall across x = wallX
// (facing -x), and a record of the regions it was asked for.
struct AskedWall {
  static constexpr int kTriangles = 2;
  float wallX = 0.0f;
  std::vector<std::pair<float, float>> asked;  // centre x, half width
  int indices[kTriangles] = {0, 1};
  static void Triangle(void* user, int t, OstVector_cl out[3]) {
    const float x = static_cast<AskedWall*>(user)->wallX;
    const OstVector_cl a(x, 100, -100), b(x, -100, -100), c(x, -100, 100), d(x, 100, 100);
    out[0] = a;
    out[1] = t == 0 ? b : c;
    out[2] = t == 0 ? c : d;
  }
  static void Query(void* user, const void* argument, const int*& list, int& count) {
    auto* self = static_cast<AskedWall*>(user);
    const float* region = static_cast<const float*>(argument);
    self->asked.emplace_back((region[0] + region[3]) * 0.5f, (region[3] - region[0]) * 0.5f);
    list = self->indices;
    count = kTriangles;
  }
};

}  // namespace

TEST(PHSweptBodies, AFastBodyIsTestedAlongItsPathShrunkThenWhole) {
  ColliderWorld w(false);
  AskedWall wall;
  wall.wallX = 38.0f;
  PHTriMesh* mesh = w.world.CreateEmptyTriMesh();
  mesh->SetTriangleCallback(AskedWall::Triangle, &wall, AskedWall::kTriangles);
  mesh->SetQueryCallback(AskedWall::Query, &wall);
  w.world.SetStaticMesh(mesh, false);
  PHPhysicsObject* ball = w.Sphere(OstVector_cl(0, 0, 0), 5.0f, 10.0f);
  // 3.5 times its smallest size in one go.
  w.world.SetBodyPosition(ball->GetBody(0), OstVector_cl(35, 0, 0));
  wall.asked.clear();
  w.world.CollidePhysicsObject(ball);
  std::vector<std::pair<float, float>> spheres;
  for (const auto& region : wall.asked)
    if (region.second < 6.0f) spheres.push_back(region);
  ASSERT_EQ(spheres.size(), 4u);
  const float centres[4] = {8.75f, 17.5f, 26.25f, 35.0f};
  const float halves[4] = {4.0f, 4.0f, 4.0f, 5.0f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(spheres[i].first, centres[i], 1e-3f) << i;
    EXPECT_NEAR(spheres[i].second, halves[i], 1e-3f) << i;
  }
  EXPECT_GT(w.world.GetBodyContactCount(), 0);
  // Where the swept boxes meet no mesh it is tested once, where it is.
  wall.wallX = 200.0f;
  w.world.SetBodyPosition(ball->GetBody(0), OstVector_cl(70, 0, 0));
  wall.asked.clear();
  w.world.CollidePhysicsObject(ball);
  spheres.clear();
  for (const auto& region : wall.asked)
    if (region.second < 6.0f) spheres.push_back(region);
  ASSERT_EQ(spheres.size(), 1u);
  EXPECT_NEAR(spheres[0].first, 70.0f, 1e-3f);
}

TEST(PHSweptBodies, AHitAtTheSecondPoseMovesTheBodyBackThere) {
  ColliderWorld w(false);
  w.WallFacingMinusX(20.0f);
  w.Build();
  PHPhysicsObject* ball = w.Sphere(OstVector_cl(0, 0, 0), 5.0f, 10.0f);
  w.world.SetBodyPosition(ball->GetBody(0), OstVector_cl(35, 0, 0));
  w.world.CollidePhysicsObject(ball);
  EXPECT_NEAR(w.world.GetBodyPosition(ball->GetBody(0)).x, 17.5f, 1e-4f);
  EXPECT_NEAR(ball->GetBody(0)->GetStartPosition().x, 17.5f, 1e-4f);
  EXPECT_GT(w.world.GetBodyContactCount(), 0);
}

TEST(PHSweptBodies, ASphereAtFullSpeedDoesNotPassAThinWall) {
  // From several starting points, so that the tests fall at every place
  // before the wall.
  for (int phase = 0; phase < 8; ++phase) {
    ColliderWorld w(false);
    ThinWall(w);
    PHPhysicsObject* ball =
        w.Sphere(OstVector_cl(-1.7f * static_cast<float>(phase), 0, 0), 15.0f, 10.0f);
    w.world.SetBodyLinearVelocity(ball->GetBody(0), OstVector_cl(900, 0, 0));
    for (int step = 0; step < 30; ++step) {
      w.world.Step();
      ASSERT_LT(ball->GetBody(0)->GetPosition().x, 100.0f) << phase << " " << step;
    }
  }
}

TEST(PHSweptBodies, AnObjectThatKeepsOutOfTheWorldGetsNoSweptContacts) {
  ColliderWorld w(false);
  ThinWall(w);
  PHPhysicsObject* ball = w.Sphere(OstVector_cl(0, 0, 0), 5.0f, 10.0f);
  ball->SetCollisionMode(PHCollision::kNoWorld);
  w.world.SetBodyLinearVelocity(ball->GetBody(0), OstVector_cl(900, 0, 0));
  for (int step = 0; step < 30; ++step) w.world.Step();
  EXPECT_GT(ball->GetBody(0)->GetPosition().x, 200.0f);
}
