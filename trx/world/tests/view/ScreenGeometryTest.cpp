#include "world/view/ScreenGeometry.h"

#include "grid/GridFakes.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71_test/WorldFixture.h"
#include "world/geometry/GroundHeight.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The test world's flat ground.
constexpr float kGround = -782.0f;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr float kLens = 160.0f;

struct Line2D {
  float x1, y1, x2, y2;
  uint8_t r, g, b;
  float width;
};

class RecordingLines : public EScreenLines {
 public:
  RecordingLines() { EScreenLines::Set(this); }
  ~RecordingLines() override { EScreenLines::Set(nullptr); }
  void DrawLine2D(float x1, float y1, float x2, float y2, uint8_t r, uint8_t g, uint8_t b,
                  float width) override {
    lines.push_back({x1, y1, x2, y2, r, g, b, width});
  }
  std::vector<Line2D> lines;
};

// The rotation of the columns forward, left and up.
OstMatrix3x3_cl Columns(const OstVector_cl& f, const OstVector_cl& l, const OstVector_cl& u) {
  return OstMatrix3x3_cl(f.x, l.x, u.x, f.y, l.y, u.y, f.z, l.z, u.z);
}

// The engine camera over the flat test world, 640 x 480 at lens 160. By
// default it stands at the origin's height 0 looking along +x (left is +y).
class ScreenGeometry : public ostra_test::WorldTest {
 protected:
  void SetUp() override {
    ostra_test::WorldTest::SetUp();
    ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
    Ostra::Renderer.SetScreenSize(kWidth, kHeight);
    Ostra::Renderer.SetPerspective(kLens);
    LookAlongX(OstVector_cl(0, 0, 0));
  }
  static void LookAlongX(const OstVector_cl& at) {
    Ostra::Camera.Set(Columns({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), at);
  }
  static void LookDown(const OstVector_cl& at) {
    Ostra::Camera.Set(Columns({0, 0, -1}, {0, 1, 0}, {1, 0, 0}), at);
  }
};

TEST_F(ScreenGeometry, TheScreenCentreRayRunsAlongTheCameraForwardAxis) {
  OstMatrix3x3_cl turned;
  Ostra::Math.EulerToMatrix(30.0f, 20.0f, 0.0f, turned);
  const OstVector_cl at(10, 20, 300);
  Ostra::Camera.Set(turned, at);
  OstVector_cl start, end;
  ScreenToWorldRay(kWidth / 2.0f, kHeight / 2.0f, start, end);
  const OstVector_cl forward = turned.GetColumn(0) * kScreenRayLength;
  EXPECT_NEAR(start.x, at.x, 1e-3f);
  EXPECT_NEAR(start.z, at.z, 1e-3f);
  EXPECT_NEAR(end.x - start.x, forward.x, 0.05f);
  EXPECT_NEAR(end.y - start.y, forward.y, 0.05f);
  EXPECT_NEAR(end.z - start.z, forward.z, 0.05f);
  // The same ray from an explicit camera; a pixel left of the centre turns
  // the ray to the camera's left.
  const OstVector_cl explicitEnd =
      ScreenToWorldRayWithCamera(at, turned, kLens, kWidth, kHeight, kWidth / 2.0f, kHeight / 2.0f);
  EXPECT_NEAR(explicitEnd.x, end.x, 1e-2f);
  const OstVector_cl leftEnd =
      ScreenToWorldRayWithCamera(at, turned, kLens, kWidth, kHeight, 0.0f, kHeight / 2.0f);
  EXPECT_GT((leftEnd - at).Dot(turned.GetColumn(1)), 0.0f);
}

TEST_F(ScreenGeometry, PlaneCrossingFailsForANearlyHorizontalRay) {
  // Looking along +x at lens 160 the centre column's ray climbs o / 320 for
  // a pixel o above the centre: 0.0288 px gives |d.z| = 0.00009.
  struct Case {
    float pixelsAbove;
    bool found;
  };
  constexpr Case kCases[] = {{0.0288f, false}, {-0.0288f, false}, {0.0384f, true}, {100.0f, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pixelsAbove);
    OstVector_cl point(1, 2, 3);
    EXPECT_EQ(ScreenToPlaneZ(kWidth / 2.0f, kHeight / 2.0f - c.pixelsAbove, 10.0f, point), c.found);
    if (c.found) {
      EXPECT_NEAR(point.z, 10.0f, 1e-2f);
    } else {
      EXPECT_EQ(point.x, 1.0f);  // untouched
    }
  }
  OstVector_cl point;
  ASSERT_TRUE(ScreenToPlaneZWithCamera(OstVector_cl(0, 0, 100),
                                       Columns({0, 0, -1}, {0, 1, 0}, {1, 0, 0}), kLens, kWidth,
                                       kHeight, kWidth / 2.0f, kHeight / 2.0f, 40.0f, point));
  EXPECT_NEAR(point.x, 0.0f, 1e-3f);
  EXPECT_NEAR(point.z, 40.0f, 1e-3f);
}

TEST_F(ScreenGeometry, GroundHeightIsTheTracedGroundAndZeroOverAHole) {
  EXPECT_NEAR(GetGroundHeight(0.0f, 0.0f), kGround, 1e-2f);
  // Far beyond the heightfield nothing is hit.
  EXPECT_EQ(GetGroundHeight(1.0e6f, 1.0e6f), 0.0f);
}

TEST_F(ScreenGeometry, FloorPickRisesToALiquidSurfaceAboveTheGround) {
  struct CurrentScene {
    CurrentScene() { EScene::SetInstance(&scene); }
    ~CurrentScene() { EScene::SetInstance(nullptr); }
    EScene scene;
  } current;
  EScene& scene = current.scene;
  struct Case {
    const char* name;
    float liquidTop;
    float pickX;  // the camera looks straight down from above (pickX, 0)
    float floorZ;
  };
  const Case kCases[] = {
      {"over the liquid", kGround + 80.0f, 0.0f, kGround + 80.0f},
      {"beside the liquid", kGround + 80.0f, 600.0f, kGround},
      {"a liquid under the ground", kGround - 80.0f, 0.0f, kGround},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    grid_test::FakeActor liquid(ACTOR_LIQUID, -50, -50, kGround - 100.0f, 50, 50, c.liquidTop);
    // The grid files a liquid under the cells whose corners lie in it.
    liquid.contains = [](float, float) { return true; };
    scene.GetGrid().AddActor(&liquid);
    LookDown(OstVector_cl(c.pickX, 0, 1000));
    OstVector_cl floor;
    ASSERT_TRUE(PickFloorPoint(kWidth / 2.0f, kHeight / 2.0f, floor));
    EXPECT_NEAR(floor.x, c.pickX, 1e-2f);
    EXPECT_NEAR(floor.z, c.floorZ, 1e-2f);
    scene.GetGrid().RemoveActor(&liquid, true);
  }
  // Looking up, away from the world: no floor, the point untouched.
  Ostra::Camera.Set(Columns({0, 0, 1}, {0, 1, 0}, {-1, 0, 0}), OstVector_cl(0, 0, 0));
  OstVector_cl floor(5, 5, 5);
  EXPECT_FALSE(PickFloorPoint(kWidth / 2.0f, kHeight / 2.0f, floor));
  EXPECT_EQ(floor.z, 5.0f);
}

TEST_F(ScreenGeometry, TheCameraLineOfSightHitsTheGroundOrGivesZero) {
  LookDown(OstVector_cl(30, 40, 1000));
  const OstVector_cl hit = TraceCameraForward();
  EXPECT_NEAR(hit.x, 30.0f, 1e-2f);
  EXPECT_NEAR(hit.z, kGround, 1e-2f);
  LookAlongX(OstVector_cl(0, 0, 0));  // level above the ground: nothing within 30000
  const OstVector_cl none = TraceCameraForward();
  EXPECT_EQ(none.x, 0.0f);
  EXPECT_EQ(none.z, 0.0f);
}

TEST_F(ScreenGeometry, AWorldLineIsDroppedOnlyWhenItCannotCrossTheScreen) {
  // Looking along +x from the origin: +y is left, so at x = 100 a point at
  // y 100 projects 160 px left of the screen; +z is up.
  struct Case {
    const char* name;
    OstVector_cl from, to;
    size_t lines;
  };
  const Case kCases[] = {
      {"both ends left of the screen", {100, 150, 0}, {100, 120, 10}, 0},
      {"both ends right of the screen", {100, -150, 0}, {100, -120, 10}, 0},
      {"both ends above the screen", {100, 0, 100}, {100, 10, 120}, 0},
      {"both ends below the screen", {100, 0, -100}, {100, 10, -120}, 0},
      {"one end behind the camera", {-100, 0, 0}, {100, 0, 0}, 0},
      {"across the screen, one end off it", {100, 150, 0}, {100, -10, 0}, 1},
      {"left and right of the screen", {100, 150, 0}, {100, -150, 0}, 1},
      {"on the screen", {100, 10, 5}, {100, -10, -5}, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RecordingLines recorder;
    DrawLine3D(c.from, c.to, 1, 2, 3, 2.5f);
    ASSERT_EQ(recorder.lines.size(), c.lines);
    if (c.lines == 1) {
      EXPECT_EQ(recorder.lines[0].b, 3);
      EXPECT_EQ(recorder.lines[0].width, 2.5f);
    }
  }
  RecordingLines recorder;
  DrawLine3DCoords(100, 10, 5, 100, -10, -5, 9, 8, 7, 1.0f);
  ASSERT_EQ(recorder.lines.size(), 1u);
  EXPECT_NEAR(recorder.lines[0].x1, kWidth / 2.0f - 32.0f, 1e-3f);
  EXPECT_NEAR(recorder.lines[0].y1, kHeight / 2.0f - 16.0f, 1e-3f);
  EXPECT_EQ(recorder.lines[0].r, 9);
}

TEST_F(ScreenGeometry, CirclesAreThirtyTwoLinesWithTheAlphaAsWidth) {
  struct Case {
    uint32_t argb;
    uint8_t r, g, b;
    float width;
  };
  constexpr Case kCases[] = {{0xFFFFFFFFu, 255, 255, 255, 1.0f},
                             {0x80102030u, 0x10, 0x20, 0x30, 128.0f / 255.0f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.argb);
    RecordingLines recorder;
    // Facing the camera 500 ahead: the whole circle is on the screen.
    DrawCircle3D(OstVector_cl(500, 0, 0), OstVector_cl(0, 20, 0), OstVector_cl(-1, 0, 0), c.argb);
    ASSERT_EQ(recorder.lines.size(), 32u);
    for (const Line2D& line : recorder.lines) {
      EXPECT_EQ(line.r, c.r);
      EXPECT_EQ(line.g, c.g);
      EXPECT_EQ(line.b, c.b);
      EXPECT_FLOAT_EQ(line.width, c.width);
    }
    // Each line starts where the one before ended, and the last one closes
    // the circle to within the rounded step.
    for (size_t i = 1; i < recorder.lines.size(); ++i) {
      EXPECT_NEAR(recorder.lines[i].x1, recorder.lines[i - 1].x2, 1e-3f);
    }
    EXPECT_NEAR(recorder.lines.back().x2, recorder.lines.front().x1, 0.05f);
  }
}

TEST_F(ScreenGeometry, AGroundCircleFollowsTheGround) {
  // Looking down on the flat ground: every corner lies at the ground, so the
  // n lines project onto a circle of one radius round the screen centre.
  LookDown(OstVector_cl(0, 0, 1000));
  RecordingLines recorder;
  DrawGroundCircle(OstVector_cl(0, 0, 500), 100.0f, 8, 4, 5, 6, 3.0f);
  ASSERT_EQ(recorder.lines.size(), 8u);
  const float expected = 320.0f * 100.0f / (1000.0f - kGround) * kLens / 160.0f;
  for (const Line2D& line : recorder.lines) {
    EXPECT_NEAR(std::hypot(line.x1 - kWidth / 2.0f, line.y1 - kHeight / 2.0f), expected, 0.05f);
    EXPECT_EQ(line.width, 3.0f);
  }
}

}  // namespace
