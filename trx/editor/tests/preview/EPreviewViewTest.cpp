#include "editor/preview/EPreviewView.h"

#include "ostra71_test/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;

// An input event as the desktop delivers it: the mouse position, the key
// code of a key event, the change of a wheel event.
XEvent Event(int type, float x = 0.0f, float y = 0.0f, int key = 0, int delta = 0) {
  if (type == XE_WHEEL) return XEvent(type, nullptr, 0, delta);
  if (type == XE_KEYDOWN || type == XE_KEYUP) return XEvent(type, nullptr, key, 0);
  return XEvent(type, nullptr, x, y);
}

// A 320 x 240 view at (100, 50) whose texture the engine does not know.
class PreviewView : public ostra_test::EngineTest {
 protected:
  EPreviewView& View() {
    if (!view_) {
      view_ = std::make_unique<EPreviewView>(100, 50, 320, 240, "Preview",
                                             "base:/textures/previews/Missing_512_RGB.tga");
    }
    return *view_;
  }
  void TearDown() override {
    view_.reset();
    ostra_test::EngineTest::TearDown();
  }
  // A middle-button drag from (x, y) by (dx, dy) in steps of (sx, sy).
  void Drag(float x, float y, int steps, float sx, float sy) {
    EXPECT_TRUE(View().HandleEvent(Event(8, x, y)));
    for (int i = 1; i <= steps; ++i) {
      EXPECT_TRUE(View().HandleEvent(Event(3, x + sx * i, y + sy * i)));
    }
    EXPECT_TRUE(View().HandleEvent(Event(9, x + sx * steps, y + sy * steps)));
  }
  std::unique_ptr<EPreviewView> view_;
};

TEST_F(PreviewView, StartsAtItsDefaultsAndWithoutATextureRendersNothing) {
  EPreviewView& view = View();
  EXPECT_FLOAT_EQ(view.GetYaw(), -kPi / 4);
  EXPECT_FLOAT_EQ(view.GetPitch(), kPi / 4);
  EXPECT_EQ(view.GetBaseDistance(), 100.0f);
  EXPECT_EQ(view.GetZoom(), 3.0f);
  EXPECT_EQ(view.GetLens(), 600);
  EXPECT_EQ(view.GetColor(), 0xFFD8E0E8u);
  EXPECT_EQ(view.GetCameraMatrix().m[0], 0.0f);
  EXPECT_EQ(view.GetTextureData().mode0, 1);
  EXPECT_EQ(view.GetTextureData().mode1, 2);
  // No texture: no buffer, and the render calls leave even the camera alone.
  EXPECT_FALSE(view.HasPixelBuffer());
  EXPECT_EQ(view.GetTextureData().data, nullptr);
  view.RenderToTexture();
  view.RenderFromScreen();
  EXPECT_EQ(view.GetCameraPosition().z, 0.0f);
}

TEST_F(PreviewView, AMiddleDragWrapsTheYawAndStopsThePitchShortOfThePoles) {
  // 700 px right in 10-px steps: 7 rad of yaw, more than a full turn.
  EPreviewView& view = View();
  EXPECT_TRUE(view.HandleEvent(Event(8, 200, 100)));
  for (int i = 1; i <= 70; ++i) {
    ASSERT_TRUE(view.HandleEvent(Event(3, 200.0f + 10.0f * i, 100)));
    EXPECT_GE(view.GetYaw(), 0.0f);
    EXPECT_LE(view.GetYaw(), 6.2831855f);
  }
  EXPECT_TRUE(view.HandleEvent(Event(9)));
  // Without the middle button a move orbits nothing and is not used up.
  const float yaw = view.GetYaw();
  EXPECT_FALSE(view.HandleEvent(Event(3, 0, 0)));
  EXPECT_EQ(view.GetYaw(), yaw);
  struct Case {
    const char* name;
    float stepY;
    float pitch;
  };
  constexpr Case kCases[] = {{"down to the top pole", 10.0f, 3.1101768f},
                             {"up to the bottom pole", -10.0f, 0.031415928f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Drag(200, 100, 60, 0.0f, c.stepY);
    EXPECT_FLOAT_EQ(view.GetPitch(), c.pitch);
  }
}

TEST_F(PreviewView, TheWheelZoomsWithinItsLimits) {
  EPreviewView& view = View();
  EXPECT_TRUE(view.HandleEvent(Event(10, 0, 0, 0, 120)));
  EXPECT_FLOAT_EQ(view.GetZoom(), 2.75f);
  for (int i = 0; i < 20; ++i) view.HandleEvent(Event(10, 0, 0, 0, 120));
  EXPECT_FLOAT_EQ(view.GetZoom(), 0.1f);
  for (int i = 0; i < 500; ++i) view.HandleEvent(Event(10, 0, 0, 0, -120));
  EXPECT_FLOAT_EQ(view.GetZoom(), 100.0f);
}

TEST_F(PreviewView, OppositeArrowKeysCancelAndTheButtonsAreLeftToTheToolViews) {
  EPreviewView& view = View();
  struct Case {
    const char* name;
    int keys[2];
    bool moves;
  };
  constexpr Case kCases[] = {{"left and right", {37, 39}, false},
                             {"up and down", {38, 40}, false},
                             {"up alone", {38, 0}, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    view.ResetCamera();
    for (int key : c.keys) {
      if (key != 0) {
        EXPECT_TRUE(view.HandleEvent(Event(12, 0, 0, key)));
      }
    }
    view.UpdateCamera();
    const float moved = std::hypot(view.GetPan().x, view.GetPan().y);
    if (c.moves) {
      // 0.01 x base distance x zoom per frame, towards where the camera looks.
      EXPECT_NEAR(moved, 3.0f, 1e-4f);
      const OstVector_cl forward = view.GetCameraMatrix().GetColumn(0);
      EXPECT_GT(view.GetPan().x * forward.x + view.GetPan().y * forward.y, 0.0f);
    } else {
      EXPECT_NEAR(moved, 0.0f, 1e-6f);
    }
    for (int key : c.keys) {
      if (key != 0) {
        EXPECT_TRUE(view.HandleEvent(Event(13, 0, 0, key)));
      }
    }
    EXPECT_EQ(view.GetArrowKeys(), 0);
  }
  EXPECT_FALSE(view.HandleEvent(Event(12, 0, 0, 65)));  // not an arrow key
  EXPECT_FALSE(view.HandleEvent(Event(4)));
  EXPECT_FALSE(view.HandleEvent(Event(6)));
  EXPECT_EQ(view.GetMouseButtons(), 1 | 2);
  EXPECT_FALSE(view.HandleEvent(Event(5)));
  EXPECT_FALSE(view.HandleEvent(Event(7)));
  EXPECT_EQ(view.GetMouseButtons(), 0);
  EXPECT_FALSE(view.HandleEvent(Event(42)));
}

TEST_F(PreviewView, PicksAndProjectionFollowTheOrbitCamera) {
  EPreviewView& view = View();
  view.SetTarget(OstVector_cl(10, 20, 30));
  view.UpdateCamera();
  // The view's centre looks at the look-at point.
  OstVector_cl hit;
  ASSERT_TRUE(view.PickOnLookAtPlane(160, 120, hit));
  EXPECT_NEAR(hit.x, 10.0f, 1e-2f);
  EXPECT_NEAR(hit.z, 30.0f, 1e-3f);
  ASSERT_TRUE(view.PickOnFacingPlane(160, 120, view.GetLookAt(), hit));
  EXPECT_NEAR(hit.y, 20.0f, 1e-2f);
  EXPECT_NEAR(hit.z, 30.0f, 1e-2f);
  const OstVector_cl ray = view.GetViewRay(100 + 160, 50 + 120);  // screen position
  const OstVector_cl forward = view.GetCameraMatrix().GetColumn(0);
  EXPECT_NEAR(ray.Dot(forward), 1.0f, 1e-5f);
  // A point behind the camera does not project and keeps the outputs.
  float x = -7.0f, y = -8.0f;
  EXPECT_FALSE(view.ProjectToView(view.GetCameraPosition() - forward * 10.0f, x, y));
  EXPECT_EQ(x, -7.0f);
  EXPECT_EQ(y, -8.0f);
  EXPECT_TRUE(view.ProjectToView(view.GetLookAt(), x, y));
  // Orbiting to a level camera makes the centre ray horizontal: no pick.
  Drag(0, 0, 1, 0.0f, 78.53982f);
  view.UpdateCamera();
  OstVector_cl untouched(1, 2, 3);
  EXPECT_FALSE(view.PickOnLookAtPlane(160, 120, untouched));
  EXPECT_EQ(untouched.x, 1.0f);
}

}  // namespace
