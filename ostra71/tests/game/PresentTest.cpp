/*
 * Drives whole frames on the headless back end and checks what each one recorded. Calls queue
 * texts, lines and profiling output, RenderScene or RenderScreenMasks turns the queue into a frame
 * record, and Video.UpdateScreen presents, which ends the frame and steps the timer. The
 * application's hook runs inside the first RenderScene after a present, so the order of renders
 * and presents decides both the number of records and the number of hook calls. The later tests
 * cover the display mode, the gamma ramp and reading the screen back into memory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/OstraState.h"
#include "ostbase71/graphics/image/Image_cl.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71_test/EngineFixture.h"
#include "render/headless/OstHeadlessBackend.h"

namespace {

class Present : public ostra_test::EngineTest {
 protected:
  // The tests register applications that live on their own stack and are gone by now, so the
  // pointer is dropped before any engine shut-down runs.
  void TearDown() override {
    Ostra::SetApplication(nullptr);
    Ostra::Video.DeInit();
    EngineTest::TearDown();
  }
  // Asks the state for its back end on every call, so a test reads the records of the one in use
  // at that moment.
  static const std::vector<OstFrameRecord_t>& Records() {
    return *OstGetHeadlessFrameRecords(OstraGetState().backend.get());
  }
};

TEST_F(Present, ATextShowsInItsFrameAndItsNestedRendersButNotInTheNext) {
  class NestingApp : public OstraApp {
   public:
    // The nested render must not run the hook again, or this would recurse without end.
    void OnRunGameLoop() override { Ostra::RenderScene(); }
  } app;
  Ostra::SetApplication(&app);
  Ostra::Message.Print(10, 20, "hello %d", 1);
  Ostra::Message.DrawMessage3D(OstVector_cl(100, 0, 0), "ahead");
  // The view looks along positive x: the point at 100 lands in the middle of the 800 x 600 screen,
  // while this one lies behind the viewer and must leave no text in the records.
  Ostra::Message.DrawMessage3D(OstVector_cl(-100, 0, 0), "behind");
  Ostra::RenderScene();
  // Without this present the second RenderScene would belong to the first frame and skip the hook,
  // giving three records instead of four.
  Ostra::Video.UpdateScreen();
  Ostra::RenderScene();
  const std::vector<OstFrameRecord_t>& r = Records();
  ASSERT_EQ(r.size(), 4u);  // each frame: the nested render in the hook, then the outer one
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(r[i].texts.size(), 2u) << i;
    EXPECT_EQ(r[i].texts[0].text, "hello 1");
    EXPECT_FLOAT_EQ(r[i].texts[0].y, 20);
    EXPECT_TRUE(r[i].texts[1].is3D);
    EXPECT_EQ(r[i].texts[1].text, "ahead");
    EXPECT_FLOAT_EQ(r[i].texts[1].x, 400);  // the screen's middle
    EXPECT_FLOAT_EQ(r[i].texts[1].y, 300);
  }
  EXPECT_TRUE(r[2].texts.empty());
  EXPECT_TRUE(r[3].texts.empty());
}

// A queue that was not emptied between frames would already show two texts at i = 1. The long run
// also catches a limit that is reached only after many prints.
TEST_F(Present, FiveThousandFramesOfOnePrintEachShowEveryText) {
  for (int i = 0; i < 5000; ++i) {
    Ostra::Message.Print(0, 0, "frame %d", i);
    Ostra::RenderScene();
    ASSERT_EQ(Records().back().texts.size(), 1u) << i;
    ASSERT_EQ(Records().back().texts[0].text, "frame " + std::to_string(i));
    Ostra::Video.UpdateScreen();
  }
}

TEST_F(Present, RenderScreenMasksWithoutAWorldClearsTheQueue) {
  Ostra::Message.Print(0, 0, "loading");
  Ostra::Game.DrawSingleLine2D(0, 0, 1, 1, 1, 1, 1);
  Ostra::RenderScreenMasks();
  // No present comes between the two calls, so it is the first call itself that must empty the
  // queue of texts and lines.
  Ostra::RenderScreenMasks();
  const std::vector<OstFrameRecord_t>& r = Records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].texts.size(), 1u);
  EXPECT_EQ(r[0].lines2D.size(), 1u);
  EXPECT_TRUE(r[1].texts.empty());
  EXPECT_TRUE(r[1].lines2D.empty());
}

TEST_F(Present, TwoRendersBetweenPresentsRunTheHookOnceAndThePresentStepsTheClocks) {
  class CountingApp : public OstraApp {
   public:
    void OnRunGameLoop() override { ++hooks; }
    int hooks = 0;
  } app;
  Ostra::SetApplication(&app);
  Ostra::Profiling.AddGroup("g");
  Ostra::Profiling.AddElement(1, "work", 1);
  Ostra::RenderScene();
  Ostra::RenderScene();
  EXPECT_EQ(app.hooks, 1);
  Ostra::Profiling.StartElement(1);
  ostra_test::AdvanceMs(25);
  Ostra::Profiling.StopElement(1);
  // The clock has moved 25 ms, but the frame time stays 0 until UpdateScreen steps it to 0.025 s.
  EXPECT_EQ(Ostra::Timer.GetTimeDifference(), 0.0f);
  Ostra::Profiling.Show();
  Ostra::Video.UpdateScreen();
  EXPECT_NEAR(Ostra::Timer.GetTimeDifference(), 0.025f, 1e-6f);
  EXPECT_EQ(OstGetHeadlessPresents(OstraGetState().backend.get()), 1);
  // The profiling page printed at the present shows in the next frame.
  Ostra::RenderScene();
  ASSERT_EQ(Records().back().texts.size(), 1u);
  EXPECT_NE(Records().back().texts[0].text.find("work 25.000 ms"), std::string::npos)
      << Records().back().texts[0].text;
  // Still the same frame as the render before it, so the hook count goes from 1 to 2 and no
  // further.
  Ostra::RenderScene();
  EXPECT_EQ(app.hooks, 2);
  Ostra::Profiling.Show();
}

// A frame not drawn is a frame all the same: its hook, its clocks and what
// is in view, only the back end gets nothing to draw or show, and what was
// queued for the frame goes with it.
TEST_F(Present, AFrameNotDrawnRunsItsHookAndStepsTheClocksButDrawsAndShowsNothing) {
  class CountingApp : public OstraApp {
   public:
    void OnRunGameLoop() override {
      ++hooks;
      OstraApp::OnRunGameLoop();
      Ostra::RenderScene();  // a nested render, as a preview is
    }
    int hooks = 0;
  } app;
  Ostra::SetApplication(&app);
  // Placed straight ahead in the view, so that its visibility can be checked even for the frame
  // that draws nothing.
  OstBaseEntity_cl* ahead = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(100, 0, 0));
  ASSERT_NE(ahead, nullptr);
  const OstBackend_i* backend = OstraGetState().backend.get();
  Ostra::Video.SetDrawing(false);
  Ostra::Message.Print(0, 0, "unseen");
  Ostra::RenderScene();
  Ostra::RenderScreenMasks();
  ostra_test::AdvanceMs(50);
  Ostra::Video.UpdateScreen();
  Ostra::Video.SetDrawing(true);
  EXPECT_EQ(app.hooks, 1);
  EXPECT_TRUE(Records().empty());
  EXPECT_EQ(OstGetHeadlessPresents(backend), 0);
  EXPECT_NEAR(Ostra::Timer.GetTimeDifference(), 0.05f, 1e-6f);
  EXPECT_TRUE(ahead->WasVisibleLastFrame());
  // The next frame is drawn, with its own hook and without the old text.
  Ostra::RenderScene();
  Ostra::Video.UpdateScreen();
  EXPECT_EQ(app.hooks, 2);
  // Index 0 is the nested render from the hook and index 1 the outer one. Nothing from the undrawn
  // frame was recorded.
  ASSERT_EQ(Records().size(), 2u);
  EXPECT_TRUE(Records()[1].hookRan);
  EXPECT_EQ(Records()[1].entities.size(), 1u);
  EXPECT_TRUE(Records()[1].texts.empty());
  EXPECT_EQ(OstGetHeadlessPresents(backend), 1);
}

TEST_F(Present, ModeGammaAndScreenInfo) {
  Ostra::DeInit();
  float ramp[256];
  // Runs from 0 to 1.5 and passes 1 after entry 170. GetGamma must return the values as given, not
  // clamped.
  for (int i = 0; i < 256; ++i) ramp[i] = 1.5f * static_cast<float>(i) / 255.0f;
  Ostra::Video.SetGamma(ramp, ramp, ramp);  // before Init
  EXPECT_FLOAT_EQ(Ostra::Video.GetGamma(1)[255], 1.5f);
  ASSERT_TRUE(Ostra::Init(nullptr));
  EXPECT_EQ(Ostra::Video.Init("Tarvex", "Tarvex", nullptr), 0);
  // There is no window here, so what is saved is the ramp the program set. After the dark ramp the
  // restore brings 1.5 back at entry 255.
  Ostra::Video.SaveGamma();
  float dark[256] = {};
  Ostra::Video.SetGamma(dark, dark, dark);
  Ostra::Video.RestoreGamma();
  EXPECT_FLOAT_EQ(Ostra::Video.GetGamma(2)[255], 1.5f);
  EXPECT_EQ(Ostra::Video.SetMode(1024, 768, 32, 24, 0, 0, nullptr), 0);
  EXPECT_EQ(Ostra::Renderer.GetScreenWidth(), 1024);
  // A viewport also changes the renderer's screen size: the height goes from the mode's 768 to
  // 480.
  EXPECT_EQ(Ostra::Display.DefineViewport(640, 480, 640, 480, 0, 0), 0);
  EXPECT_EQ(Ostra::Renderer.GetScreenHeight(), 480);
  EXPECT_EQ(Ostra::Video.GetMode().colorBits, 32);
  EXPECT_STREQ(Ostra::Video.GetGLScreenInfo().vendor, "Tarvex");
  EXPECT_STREQ(Ostra::Video.GetGLScreenInfo().renderer, "headless");
  // Without a mode the screen is the default one again.
  Ostra::Video.DeInit();
  EXPECT_EQ(Ostra::Renderer.GetScreenWidth(), 800);
  EXPECT_EQ(Ostra::Renderer.GetScreenHeight(), 600);
}

TEST_F(Present, WriteScreenToBufferNeedsAModeAndWritesExactlyTheRectangle) {
  // Three bytes per pixel plus one guard byte. The fill value 0xAB tells untouched memory from the
  // zeros the headless back end writes.
  std::vector<uint8_t> buffer(64 * 48 * 3 + 1, 0xAB);
  EXPECT_EQ(Ostra::Game.WriteScreenToBuffer(0, 0, 64, 48, buffer.data()), 0);
  EXPECT_EQ(buffer[0], 0xAB);
  ASSERT_EQ(Ostra::Video.SetMode(64, 48, 32, 24, 0, 0, nullptr), 0);
  // One column too wide, then a negative start: a rectangle that leaves the screen is refused
  // whole, not clipped, and the buffer stays untouched.
  EXPECT_EQ(Ostra::Game.WriteScreenToBuffer(0, 0, 65, 48, buffer.data()), 0);
  EXPECT_EQ(Ostra::Game.WriteScreenToBuffer(-1, 0, 10, 10, buffer.data()), 0);
  EXPECT_EQ(buffer[0], 0xAB);
  EXPECT_EQ(Ostra::Game.WriteScreenToBuffer(0, 0, 64, 48, buffer.data()), 1);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[64 * 48 * 3 - 1], 0);
  EXPECT_EQ(buffer[64 * 48 * 3], 0xAB);  // the guard byte
  // The exact size on the heap: AddressSanitizer catches one byte more.
  std::vector<uint8_t> exact(10 * 4 * 3);
  // The last rectangle that still fits: 54 + 10 = 64 and 44 + 4 = 48, so it ends exactly at the
  // screen's corner.
  EXPECT_EQ(Ostra::Game.WriteScreenToBuffer(54, 44, 10, 4, exact.data()), 1);
  // The mode had made the renderer's screen 64 x 48, while other tests count on 800 x 600, such as
  // the one that expects a text at 400, 300.
  Ostra::Renderer.SetScreenSize(800, 600);
}

TEST_F(Present, SaveScreenShotNeedsAWorld) {
  EXPECT_FALSE(Ostra::Game.SaveScreenShot("shot.bmp"));
}

}  // namespace
