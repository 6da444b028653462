#include <gtest/gtest.h>

#include <cmath>

#include "ostra71/OstConventions.h"
#include "ostra71_test/WorldFixture.h"

namespace {

using namespace ostra_test;

class Camera : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Ostra::Renderer.SetScreenSize(800, 600);
  }
};

void ExpectVec(const OstVector_cl& v, float x, float y, float z, float tolerance = 1e-3f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

OstMatrix3x3_cl Euler(float yaw, float pitch, float roll) {
  OstMatrix3x3_cl m;
  Ostra::Math.EulerToMatrix(yaw, pitch, roll, m);
  return m;
}

TEST_F(Camera, Project2DPlacesAPointInFrontWhereTheLensRuleSays) {
  // 800 x 600 with the lens 160: a focal length of 400 pixels.
  struct ProjectCase {
    float yaw;
    OstVector_cl camera, point;
    float lens;
    float x, y;
  };
  const ProjectCase kCases[] = {
      {0, {0, 0, 0}, {1000, 0, 0}, 160, 400, 300},      // straight ahead: the centre
      {0, {0, 0, 0}, {1000, 100, 50}, 160, 360, 280},   // left and up of the view go left and up on
                                                        // the screen
      {90, {0, 0, 0}, {-100, 1000, 0}, 160, 360, 300},  // looking along y, -x is to the left
      {0, {10, 20, 30}, {510, 20, 30 - 100}, 160, 400, 380},
      {0, {0, 0, 0}, {1000, -100, 0}, 600, 400 + 1500 * 0.1f, 300},  // a preview lens of 600
      {0, {0, 0, 0}, {100, 500, 0}, 160, -1600, 300},                // off the screen, still given
  };
  for (const ProjectCase& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << c.point.x << " " << c.point.y << " " << c.point.z << " lens " << c.lens);
    Ostra::Renderer.SetPerspective(c.lens);
    Ostra::Camera.Set(Euler(c.yaw, 0, 0), c.camera);
    float x = -1, y = -1;
    ASSERT_NE(Ostra::Game.Project2D(c.point, x, y), 0);
    EXPECT_NEAR(x, c.x, 1e-3f);
    EXPECT_NEAR(y, c.y, 1e-3f);
    float wx = -1, wy = -1;
    ASSERT_NE(Ostra::World.Project2D(c.point, wx, wy), 0);
    EXPECT_EQ(wx, x);
    EXPECT_EQ(wy, y);
  }
}

TEST_F(Camera, APointBehindTheCameraOrBeforeTheNearPlaneFails) {
  Ostra::Camera.Set(Euler(30, 20, 0), OstVector_cl(100, 100, 100));
  const OstVector_cl forward = Ostra::Camera.GetRotationMatrix().GetColumn(0);
  struct BehindCase {
    float along;
    bool ok;
  };
  constexpr BehindCase kCases[] = {
      {-100, false}, {0, false}, {0.4f, false}, {0.6f, true}, {5000, true}};
  for (const BehindCase& c : kCases) {
    SCOPED_TRACE(c.along);
    float x = 7, y = 8;
    const OstVector_cl p = OstVector_cl(100, 100, 100) + forward * c.along +
                           Ostra::Camera.GetRotationMatrix().GetColumn(1) * 0.01f;
    EXPECT_EQ(Ostra::Game.Project2D(p, x, y) != 0, c.ok);
    if (!c.ok) {
      EXPECT_EQ(x, 7);  // left alone
      EXPECT_EQ(y, 8);
    }
  }
}

TEST_F(Camera, ProjectionInvertsTheRayThroughAPixel) {
  // The ray of pixel (x, y): R * (W * lens / 320, W / 2 - x, H / 2 - y).
  Ostra::Camera.Set(Euler(200, 35, 10), OstVector_cl(-300, 40, 900));
  const OstMatrix3x3_cl r = Ostra::Camera.GetRotationMatrix();
  for (float px : {0.0f, 123.0f, 400.0f, 799.0f})
    for (float py : {0.0f, 300.0f, 599.0f}) {
      const OstVector_cl ray = r * OstVector_cl(400.0f, 400.0f - px, 300.0f - py);
      float x, y;
      ASSERT_NE(Ostra::Game.Project2D(Ostra::Camera.GetPosition() + ray * 3.0f, x, y), 0);
      EXPECT_NEAR(x, px, 1e-2f);
      EXPECT_NEAR(y, py, 1e-2f);
    }
}

TEST_F(Camera, AnAttachedCameraRendersFromItsEntityAndSetDetachesIt) {
  OstBaseEntity_cl* e = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(100, 0, 0));
  e->SetOrientation(90, 0, 0);
  Ostra::Camera.AttachToEntity(e, OstVector_cl(10, 0, 5));
  EXPECT_EQ(Ostra::Camera.GetEntity(), e);
  ExpectVec(Ostra::Camera.GetPosition(), 100, 10, 5);  // the offset turns with the entity
  ExpectVec(Ostra::Camera.GetRotationMatrix().GetColumn(0), 0, 1, 0);
  e->SetPosition(200, 0, 0);  // it follows
  ExpectVec(Ostra::Camera.GetPosition(), 200, 10, 5);
  // With a matrix the entity's turn is turned on by it.
  const OstMatrix3x3_cl down = Euler(0, 90, 0);
  Ostra::Camera.AttachToEntity(e, OstVector_cl(), &down);
  ExpectVec(Ostra::Camera.GetPosition(), 200, 0, 0);
  ExpectVec(Ostra::Camera.GetRotationMatrix().GetColumn(0), 0, 0, -1);
  // Set gives the camera its own pose and lets go of the entity.
  Ostra::Camera.Set(Euler(180, 0, 0), OstVector_cl(1, 2, 3));
  EXPECT_EQ(Ostra::Camera.GetEntity(), nullptr);
  ExpectVec(Ostra::Camera.GetPosition(), 1, 2, 3);
  ExpectVec(Ostra::Camera.GetRotationMatrix().GetColumn(0), -1, 0, 0);
  e->SetPosition(500, 0, 0);
  ExpectVec(Ostra::Camera.GetPosition(), 1, 2, 3);
  // Null detaches and keeps the pose it had from the entity.
  Ostra::Camera.AttachToEntity(e);
  Ostra::Camera.AttachToEntity(nullptr);
  EXPECT_EQ(Ostra::Camera.GetEntity(), nullptr);
  ExpectVec(Ostra::Camera.GetPosition(), 500, 0, 0);
  // A removed entity is forgotten; the camera stays where it was.
  Ostra::Camera.AttachToEntity(e, OstVector_cl(0, 0, 50));
  Ostra::Game.RemoveEntity(e);
  EXPECT_EQ(Ostra::Camera.GetEntity(), nullptr);
  ExpectVec(Ostra::Camera.GetPosition(), 500, 0, 50);
}

TEST_F(Camera, TheDepthReadbackTellsWhetherSomethingStoodInFrontOfThePoint) {
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
  // 1000 units above the roof's middle (2200, 2150, -532), looking down.
  Ostra::Camera.Set(Euler(0, 90, 0), OstVector_cl(2200, 2150, 468));
  float x, y;
  ASSERT_NE(Ostra::Game.Project2D(OstVector_cl(2200, 2150, -532), x, y), 0);
  const int px = static_cast<int>(x), py = static_cast<int>(y);
  EXPECT_GT(Ostra::Renderer.GetZBufferReadback(px, py, 990.0f), 0);   // before the roof
  EXPECT_EQ(Ostra::Renderer.GetZBufferReadback(px, py, 1010.0f), 0);  // under it
  EXPECT_EQ(Ostra::Renderer.GetZBufferReadback(-1, py, 10.0f), 0);    // off the screen
  EXPECT_EQ(Ostra::Renderer.GetZBufferReadback(800, py, 10.0f), 0);
  // The readback's traces leave the trace table alone.
  ASSERT_NE(Ostra::CollisionToolkit.TraceLine(OstVector_cl(0, 0, 5000), OstVector_cl(1, 0, 5000),
                                              0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, nullptr, nullptr),
            0);
  ASSERT_EQ(Ostra::CollisionToolkit.TraceLine(OstVector_cl(0, 0, 0), OstVector_cl(0, 0, -5000),
                                              0xFFFFFFFFu, 0, nullptr, nullptr, nullptr),
            0);
  Ostra::Renderer.GetZBufferReadback(px, py, 1010.0f);
  OstTraceLineInfo_t* table[OST_MAX_TRACE_HITS];
  ASSERT_EQ(Ostra::CollisionToolkit.GetTraceInfoTable(table), 1);
  EXPECT_NEAR(table[0]->touchPoint.z, -782.0f, 1e-3f);
}

TEST_F(Camera, BrightnessSumsTheStaticLightsThatReachThePointAndTheAmbient) {
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
  // Beside the lamp, west of the house: the sun, the lamp, the ambient
  // (20, 20, 30); the dynamic light near the origin is left out.
  const OstVector_cl p(1700, 2150, -682);
  const float sun = 10000.0f / (OstVector_cl(0, 0, 20000) - p).GetLength();
  const float lamp = 100.0f / 100.0f;
  const OstVector_cl total =
      Ostra::Renderer.EvaluateBrightnessAtPointEx(p, 10.0f, nullptr, 0xF0306);
  ExpectVec(total, 20 + 255 * (sun + lamp), 20 + 255 * sun, 30 + 255 * sun, 1e-2f);
  // In the direction of the lamp, only the lamp's share.
  const OstVector_cl toLamp(1, 0, 0);
  ExpectVec(Ostra::Renderer.EvaluateBrightnessAtPointEx(p, 10.0f, &toLamp, 0xF0306), 255 * lamp, 0,
            0, 1e-2f);
  const OstVector_cl nowhere(0, 0, -1);
  ExpectVec(Ostra::Renderer.EvaluateBrightnessAtPointEx(p, 10.0f, &nowhere, 0xF0306), 0, 0, 0);
  // Inside the house the walls and the roof block both lights.
  ExpectVec(Ostra::Renderer.EvaluateBrightnessAtPointEx(OstVector_cl(2200, 2150, -700), 10.0f,
                                                        nullptr, 0xF0306),
            20, 20, 30);
}

}  // namespace
