/*
 * Drives the built-in processors PerceptionCore, MotionBlur and Nightvision through the post
 * processor manager and checks the bitmaps and screen masks they put over the picture. A test sets
 * variables, activates a processor, then steps frames by hand: Frame moves the engine's clock,
 * PreRender brings alpha, tint and scrolling up to date, and PostRender asks for the screen
 * captures that the fixture collects in g_captures. Bitmaps come from the bitmap manager, so its
 * count of those in use has to be 0 again after a deactivation or a failed load.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gfx/draw/Bitmap.h"
#include "gfx/post/VPPMotionBlur.h"
#include "gfx/post/VPPNightvision.h"
#include "gfx/post/VPPPerceptionCore.h"
#include "ostra71/render/OstScreenMask.h"
#include "post/PostFixture.h"

namespace {

// The accessors look their processor up at each call, so they still work after a test has
// destroyed the manager and a new one has been made.
class Effects : public post_test::PostTest {
 protected:
  // The cast is unchecked: the name has to belong to a processor of type T.
  template <class T>
  static T* Processor(const char* name) {
    return static_cast<T*>(Manager().FindProcessor(name));
  }
  static VPPPerceptionCore* Core() { return Processor<VPPPerceptionCore>("PerceptionCore"); }
  static VPPMotionBlur* Blur() { return Processor<VPPMotionBlur>("MotionBlur"); }
  static VPPNightvision* Night() { return Processor<VPPNightvision>("Nightvision"); }
  // Counts only what the bitmap manager has handed out. The screen masks used for captures are not
  // among them.
  static int InUse() { return BitmapManager::GetInstance()->GetNumInUse(); }
};

TEST_F(Effects, PerceptionCoreWithoutAPictureFailsAndLeavesNoneActive) {
  // The manager must not keep a processor whose OnLoad fails, and the failed attempt may leave no
  // bitmap in use.
  EXPECT_FALSE(Manager().ActivateProcessor("PerceptionCore"));
  EXPECT_EQ(console.Logged("?VPPPerceptionCore::OnLoad(): failed to load bitmap ''"), 1);
  EXPECT_FALSE(Manager().IsActive());
  EXPECT_EQ(Core()->GetBitmap(), nullptr);
  EXPECT_EQ(InUse(), 0);
}

TEST_F(Effects, PerceptionCoreShowsItsPictureOverTheWholeScreen) {
  Core()->SetVariable("texture1", "picture.dds");
  // Set before activation, this value is already on the bitmap when activation returns, without a
  // PreRender. Only later changes wait for a frame.
  Core()->SetVariable("alpha", 0.25f);
  ASSERT_TRUE(Manager().ActivateProcessor("PerceptionCore"));
  Bitmap* bitmap = Core()->GetBitmap();
  ASSERT_NE(bitmap, nullptr);
  EXPECT_TRUE(bitmap->IsVisible());
  EXPECT_EQ(bitmap->GetOrder(), -25000);
  float x = -1, y = -1, w = 0, h = 0;
  bitmap->GetPos(x, y);
  // The fixture's picture is 32 x 16, so a target of 800 x 600 shows that it is stretched to the
  // screen rather than drawn at its own size.
  bitmap->GetTargetSize(w, h);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, 0.0f);
  EXPECT_EQ(w, 800.0f);
  EXPECT_EQ(h, 600.0f);
  EXPECT_EQ(bitmap->GetTransparency(), OST_MASK_ALPHA);
  EXPECT_EQ(bitmap->GetAlpha(), 0.25f);

  // An alpha set while active shows from the next frame on.
  ASSERT_TRUE(Manager().SetActiveVariable("alpha", "0.5"));
  Manager().PreRender();
  EXPECT_EQ(bitmap->GetAlpha(), 0.5f);

  Manager().DeactivateProcessor();
  EXPECT_EQ(Core()->GetBitmap(), nullptr);
  // The pointer is still read after deactivation. This relies on the bitmap manager hiding a
  // returned bitmap and keeping the object, not deleting it.
  EXPECT_FALSE(bitmap->IsVisible());
  EXPECT_EQ(InUse(), 0) << "the picture went back to the bitmap manager";
}

TEST_F(Effects, MotionBlurCapturesAMaskOfPowerOfTwoSizeHiddenUntilActive) {
  // OnLoad is called directly, past the manager, so the mask exists while OnActivate has not run.
  // Only in this state can the test see that loading alone leaves it hidden. OnUnload then has to
  // release it before the manager loads the processor in the ordinary way.
  ASSERT_TRUE(Blur()->OnLoad());
  const PostCaptureMask& capture = Blur()->GetCapture();
  ASSERT_NE(capture.GetMask(), nullptr);
  // The 800 x 600 screen is rounded up per axis to a power of two: 512 is too small for either
  // side, so both become 1024.
  EXPECT_EQ(capture.GetWidth(), 1024);
  EXPECT_EQ(capture.GetHeight(), 1024);
  int w = 0, h = 0;
  capture.GetMask()->GetTextureSize(w, h);
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 1024);
  EXPECT_FALSE(capture.GetMask()->IsVisible());
  EXPECT_FALSE(capture.GetMask()->GetFiltering());
  EXPECT_EQ(capture.GetMask()->GetOrder(), -25000);
  Blur()->OnUnload();
  EXPECT_EQ(capture.GetMask(), nullptr);

  ASSERT_TRUE(Manager().ActivateProcessor("MotionBlur"));
  EXPECT_TRUE(Blur()->GetCapture().GetMask()->IsVisible());
  Manager().DeactivateProcessor();
  EXPECT_EQ(Blur()->GetCapture().GetMask(), nullptr);
}

TEST_F(Effects, MotionBlurOpacityHalvesEveryFeedbackSecondsUpToTheLimit) {
  struct Case {
    const char* vendor;
    const char* feedback;
    float limit;
    float x, y;
    float opacity;
  };
  // Opacity is 0.5 ^ (frame time / feedback). A 20 ms frame with feedback 0.05 gives 0.5 ^ 0.4,
  // about 0.758.
  const float expected = std::pow(0.5f, 0.02f / 0.05f);
  // Opacity is capped by a limit that depends on the vendor. In the third case 0.758 is cut to
  // 0.75; in the fourth 0.02 / 0.01 gives 0.5 ^ 2 = 0.25, which is below the limit and stays. For
  // a vendor beginning with ATI the mask also sits at y = 600 - 1024 = -424 instead of being
  // shifted by one pixel on each axis.
  const Case kCases[] = {
      {"Mesa", "0.05", 0.95f, -1, 1, expected},
      {"Mesa", "1", 0.95f, -1, 1, 0.95f},  // 0.5 ^ 0.02 is above the limit
      {"ATI Technologies Inc.", "0.05", 0.75f, 0, 600 - 1024, 0.75f},
      {"ATI", "0.01", 0.75f, 0, 600 - 1024, std::pow(0.5f, 2.0f)},
      {"NVIDIA ATI", "0.05", 0.95f, -1, 1, expected},  // only a vendor beginning with it
  };
  EXPECT_NEAR(expected, 0.758f, 0.001f);
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.vendor) + " " + c.feedback);
    // The vendor has to be set before activation, because the limit and the position are checked
    // straight after it, before any frame is drawn.
    post_test::g_vendor = c.vendor;
    Blur()->SetVariable("feedback", c.feedback);
    ASSERT_TRUE(Manager().ActivateProcessor("MotionBlur"));
    const PostCaptureMask& capture = Blur()->GetCapture();
    EXPECT_EQ(capture.GetLimit(), c.limit);
    float x = 0, y = 0;
    capture.GetMask()->GetPos(x, y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    // The clock must move before PreRender, which works out the opacity from the length of the
    // last frame.
    Frame(20);
    Manager().PreRender();
    EXPECT_EQ(capture.GetMask()->GetTransparency(), OST_MASK_ALPHA);
    EXPECT_FLOAT_EQ(capture.GetMask()->GetAlpha(), c.opacity);
    // Each case needs its own activation, as activating a processor that is already active changes
    // nothing.
    Manager().DeactivateProcessor();
  }
}

TEST_F(Effects, MotionBlurCapturesTheScreenEveryUpdatefreqFrames) {
  Blur()->SetVariable("updatefreq", 3);
  ASSERT_TRUE(Manager().ActivateProcessor("MotionBlur"));
  const OstScreenMask_cl* mask = Blur()->GetCapture().GetMask();
  std::vector<int> capturedAfter;
  // With an interval of 3 the first capture comes after the third frame, not the first, and frame
  // 7 falls between two captures.
  for (int frame = 1; frame <= 7; ++frame) {
    const size_t before = post_test::g_captures.size();
    Manager().PreRender();
    Manager().PostRender();
    if (post_test::g_captures.size() > before) capturedAfter.push_back(frame);
  }
  EXPECT_EQ(capturedAfter, (std::vector<int>{3, 6}));
  for (const OstScreenMask_cl* captured : post_test::g_captures) EXPECT_EQ(captured, mask);

  // A new interval applies from the next frame on.
  ASSERT_TRUE(Manager().SetActiveVariable("updatefreq", "1"));
  post_test::g_captures.clear();
  // One frame has passed since the capture in frame 6, which the old interval would not satisfy.
  // With the interval at 1 this PostRender has to capture.
  Manager().PostRender();
  EXPECT_EQ(post_test::g_captures.size(), 1u);
}

TEST_F(Effects, NightvisionLoadsTheBrightMaskOncePerLightStep) {
  Night()->SetVariable("lightsteps", 3);
  ASSERT_TRUE(Manager().ActivateProcessor("Nightvision"));
  const std::vector<Bitmap*>& bright = Night()->GetBrightMasks();
  ASSERT_EQ(bright.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // The orders run -9998, -9997, -9996, directly after the scan lines at -9999 and the trail at
    // -10000, so no two layers share one.
    EXPECT_EQ(bright[i]->GetOrder(), -9998 + i);
    EXPECT_EQ(bright[i]->GetTransparency(), OST_MASK_ADDITIVE);
    EXPECT_EQ(bright[i]->GetAlpha(), 1.0f);
    EXPECT_TRUE(bright[i]->IsVisible());
    EXPECT_EQ(bright[i]->GetName().GetText(), std::string("bright.dds"));
  }
  // One file name must still give separate bitmaps. Each is drawn additively, so every light step
  // adds the mask to the picture once more.
  EXPECT_NE(bright[0], bright[1]);
  Bitmap* interlace = Night()->GetInterlaceMask();
  ASSERT_NE(interlace, nullptr);
  EXPECT_EQ(interlace->GetOrder(), -9999);
  EXPECT_EQ(interlace->GetAlpha(), 0.5f);
  EXPECT_TRUE(interlace->IsVisible());
  const OstScreenMask_cl* trail = Night()->GetCapture().GetMask();
  ASSERT_NE(trail, nullptr);
  EXPECT_EQ(trail->GetOrder(), -10000);
  EXPECT_TRUE(trail->IsVisible());
  // Three bright masks and the interlace mask. The trail is a screen mask and does not count.
  EXPECT_EQ(InUse(), 4);

  Manager().DeactivateProcessor();
  EXPECT_TRUE(Night()->GetBrightMasks().empty());
  EXPECT_EQ(Night()->GetCapture().GetMask(), nullptr);
  EXPECT_EQ(InUse(), 0);
}

TEST_F(Effects, NightvisionTintsItsLayersAndAColourSetWhileActiveShowsNextFrame) {
  ASSERT_TRUE(Manager().ActivateProcessor("Nightvision"));
  Manager().PreRender();
  // Joins the three channels into one text such as "0,128,0", so a single comparison covers them
  // and a failure prints all of them.
  auto colour = [](const Bitmap* b) {
    uint8_t r = 0, g = 0, bl = 0;
    b->GetModulationColor(r, g, bl);
    return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(bl);
  };
  for (const Bitmap* b : Night()->GetBrightMasks()) EXPECT_EQ(colour(b), "0,128,0");
  EXPECT_EQ(colour(Night()->GetInterlaceMask()), "0,128,0");

  ASSERT_TRUE(Run("postprocessor set ColorGreen 200"));  // names without case
  uint8_t r = 0, g = 0, b = 0;
  // The processor's own tint changes at once, while the bitmaps keep the old colour until
  // PreRender hands it on.
  Night()->GetTint(r, g, b);
  EXPECT_EQ(g, 200);
  EXPECT_EQ(colour(Night()->GetBrightMasks()[0]), "0,128,0") << "not before the next frame";
  Manager().PreRender();
  for (const Bitmap* bitmap : Night()->GetBrightMasks()) EXPECT_EQ(colour(bitmap), "0,200,0");
  EXPECT_EQ(colour(Night()->GetInterlaceMask()), "0,200,0");

  float x = -1, y = -1, w = 0, h = 0;
  // Index 1 needs at least two bright masks, so this relies on the default number of light steps.
  Night()->GetBrightMasks()[1]->GetPos(x, y);
  Night()->GetBrightMasks()[1]->GetTargetSize(w, h);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, 0.0f);
  EXPECT_EQ(w, 800.0f);
  EXPECT_EQ(h, 600.0f);
}

TEST_F(Effects, NightvisionScrollsItsScanLinesThroughEightPhases) {
  ASSERT_TRUE(Manager().ActivateProcessor("Nightvision"));
  EXPECT_EQ(Night()->GetPhase(), 0);
  std::vector<int> phases;
  for (int frame = 0; frame < 10; ++frame) {
    // PreRender advances the phase before it sets the texture range, so the first frame shows
    // phase 1. The eighth step wraps from 7 to 0.
    Manager().PreRender();
    phases.push_back(Night()->GetPhase());
    float x1 = -1, y1 = -1, x2 = 0, y2 = 0;
    Night()->GetInterlaceMask()->GetTextureRange(x1, y1, x2, y2);
    EXPECT_EQ(x1, 0.0f);
    EXPECT_EQ(y1, static_cast<float>(phases.back()));
    EXPECT_EQ(x2, 512.0f);
    EXPECT_EQ(y2, 384.0f);
  }
  EXPECT_EQ(phases, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0, 1, 2}));

  // A new activation starts at phase 0 again.
  Manager().DeactivateProcessor();
  ASSERT_TRUE(Manager().ActivateProcessor("Nightvision"));
  EXPECT_EQ(Night()->GetPhase(), 0);
}

TEST_F(Effects, NightvisionTrailFadesWithAHalfLifeOfSixTenthsAndIsCapturedEverySecondFrame) {
  ASSERT_TRUE(Manager().ActivateProcessor("Nightvision"));
  const OstScreenMask_cl* trail = Night()->GetCapture().GetMask();
  std::vector<int> capturedAfter;
  for (int frame = 1; frame <= 5; ++frame) {
    const size_t before = post_test::g_captures.size();
    // Each frame lasts 300 ms, half the half-life, so the trail's alpha below is 0.5 ^ 0.5, about
    // 0.707, whatever the number of frames.
    Frame(300);
    Manager().PreRender();
    Manager().PostRender();
    if (post_test::g_captures.size() > before) capturedAfter.push_back(frame);
  }
  EXPECT_EQ(capturedAfter, (std::vector<int>{2, 4}));
  EXPECT_EQ(trail->GetTransparency(), OST_MASK_TRAIL);
  EXPECT_FLOAT_EQ(trail->GetAlpha(), std::pow(0.5f, 0.3f / 0.6f));
  uint8_t r = 0, g = 0, b = 0;
  trail->GetModulationColor(r, g, b);
  EXPECT_EQ(r, 128);
  EXPECT_EQ(g, 128);
  EXPECT_EQ(b, 128);
  Frame(1);  // 0.5 ^ (1/600) is above the limit
  Manager().PreRender();
  EXPECT_FLOAT_EQ(trail->GetAlpha(), 0.95f);
}

TEST_F(Effects, NightvisionGivesBackWhatItLoadedWhenAMaskDoesNotLoad) {
  struct Case {
    const char* variable;
    const char* line;
  };
  const Case kCases[] = {
      {"interlacemask", "?VPPNightvision::OnLoad(): failed to load interlacemask 'missing.dds'"},
      {"brightmask", "?VPPNightvision::OnLoad(): failed to load brightmask(0) 'missing.dds'"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.variable);
    // Only one of the two masks is broken per case, so whichever loads has to be given back, along
    // with the trail's capture mask.
    Night()->SetVariable(c.variable, "missing.dds");
    EXPECT_FALSE(Manager().ActivateProcessor("Nightvision"));
    EXPECT_EQ(console.Logged(c.line), 1);
    EXPECT_FALSE(Manager().IsActive());
    EXPECT_EQ(InUse(), 0);
    EXPECT_EQ(Night()->GetCapture().GetMask(), nullptr);
    EXPECT_EQ(Night()->GetInterlaceMask(), nullptr);
    // Puts the good file back, so the next case fails on its own variable alone. The first letter
    // tells interlacemask from brightmask.
    Night()->SetVariable(c.variable, c.variable[0] == 'i' ? "interlace.dds" : "bright.dds");
  }
}

// At shut-down the bitmap manager may go first, deleting every bitmap; an
// effect still active then lets go of its bitmaps without touching them.
TEST_F(Effects, AnActiveEffectOutlivingTheBitmapManagerLeavesItsBitmapsAlone) {
  for (const char* name : {"PerceptionCore", "Nightvision"}) {
    SCOPED_TRACE(name);
    // Each round ends with both managers destroyed, so the processors here are new ones and the
    // picture has to be set again.
    Core()->SetVariable("texture1", "picture.dds");
    ASSERT_TRUE(Manager().ActivateProcessor(name));
    // The order is the point of the test: the bitmaps are gone before the processor that used them
    // is deactivated. The check for null at the end of the round also shows that letting go does
    // not bring a new bitmap manager into being.
    BitmapManager::DestroyInstance();
    PostProcessorManager::DestroyInstance();
    EXPECT_EQ(PostProcessorManager::Existing(), nullptr);
    EXPECT_EQ(BitmapManager::Existing(), nullptr);
  }
}

}  // namespace
