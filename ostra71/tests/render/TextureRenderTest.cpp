// Renders and copies into textures without a display: what the headless back
// end records of them, and what they leave alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/OstraState.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstVideo.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/system/OstMessage.h"
#include "ostra71/texture/OstTextureManager.h"
#include "ostra71_test/ModelFixture.h"
#include "render/headless/OstHeadlessBackend.h"

namespace {

class TextureRender : public ostra_test::ModelTest {
 protected:
  void SetUp() override {
    ostra_test::ModelTest::SetUp();
    if (HasFatalFailure()) return;
    Ostra::Renderer.SetScreenSize(800, 600);
    OstRenderTargetConfig_t config;
    config.width = 64, config.height = 32;
    target_ = Ostra::TextureManager.CreateRenderTarget("preview", config);
    ASSERT_NE(target_, nullptr);
    ASSERT_TRUE(Ostra::TextureManager.GetColorMapDataByTextureName("preview", record_));
  }
  void TearDown() override {
    Ostra::SetApplication(nullptr);
    Ostra::Renderer.SetPerspective(160.0f);
    Ostra::Renderer.SetFarPlane(32000.0f);
    ostra_test::ModelTest::TearDown();
  }

  static const std::vector<OstFrameRecord_t>& Records() {
    return *OstGetHeadlessFrameRecords(OstraGetState().backend.get());
  }
  static const std::vector<OstTextureCopy_t>& Copies() {
    return *OstGetHeadlessTextureCopies(OstraGetState().backend.get());
  }
  static OstMatrix3x3_cl Looking(const OstVector_cl& from, const OstVector_cl& to) {
    OstMatrix3x3_cl r;
    Ostra::Math.MatrixLookAt(from, to, r);
    return r;
  }
  static bool AllBlack(const OstTextureObject_cl* t) {
    const std::vector<uint8_t>& p = t->GetPixels();
    return !p.empty() && std::all_of(p.begin(), p.end(), [](uint8_t b) { return b == 0; });
  }

  OstTextureObject_cl* target_ = nullptr;
  OstTextureManipulationData_t record_;
};

// A frame not drawn draws nothing onto the screen, but what it renders into
// a texture is drawn: a cached preview made then must not stay empty.
TEST_F(TextureRender, ARenderIntoATextureInAFrameNotDrawnIsDrawn) {
  Ostra::Video.SetDrawing(false);
  Ostra::RenderScene();
  const OstVector_cl eye(-200, 0, 300);
  Ostra::Renderer.RenderToTexture(record_, eye, Looking(eye, OstVector_cl(-500, 0, 0)), 600.0f, 6);
  Ostra::Video.UpdateScreen();
  Ostra::Video.SetDrawing(true);
  ASSERT_EQ(Records().size(), 1u);
  EXPECT_TRUE(Records()[0].toTexture);
  EXPECT_EQ(Records()[0].target, "preview");
}

// The preview camera looks at a box behind the main camera: the render into
// the texture draws it from there, and the main view's camera, its
// "visible last frame" and the hook stay as they were.
TEST_F(TextureRender, ARenderIntoATextureDrawsFromItsCameraAndLeavesTheMainViewAlone) {
  OstBaseEntity_cl* behind = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(-500, 0, 0),
                                                      nullptr, "mod:Models/box.o3o");
  ASSERT_NE(behind, nullptr);
  Ostra::Renderer.SetPerspective(200.0f);
  Ostra::RenderScene();
  ASSERT_FALSE(behind->WasVisibleLastFrame());
  const OstVector_cl eye(-200, 0, 300);
  Ostra::Renderer.RenderToTexture(record_, eye, Looking(eye, OstVector_cl(-500, 0, 0)), 600.0f, 6);
  EXPECT_FALSE(behind->WasVisibleLastFrame());
  EXPECT_TRUE(AllBlack(target_));
  Ostra::Video.UpdateScreen();
  Ostra::RenderScene();

  const std::vector<OstFrameRecord_t>& r = Records();
  ASSERT_EQ(r.size(), 3u);
  const OstFrameRecord_t& preview = r[1];
  EXPECT_TRUE(preview.toTexture);
  EXPECT_EQ(preview.target, "preview");
  EXPECT_EQ(preview.targetWidth, 64);
  EXPECT_EQ(preview.targetHeight, 32);
  EXPECT_EQ(preview.targetFlags, 6);
  EXPECT_FLOAT_EQ(preview.lens, 600.0f);
  EXPECT_FLOAT_EQ(preview.eye.z, 300.0f);
  EXPECT_FALSE(preview.hookRan);
  ASSERT_EQ(preview.entities.size(), 1u);
  EXPECT_FLOAT_EQ(preview.entities[0].position.x, -500.0f);
  // The next main render ran the hook, from the engine camera at its lens,
  // and still does not see the box.
  EXPECT_FALSE(r[2].toTexture);
  EXPECT_TRUE(r[2].hookRan);
  EXPECT_FLOAT_EQ(r[2].lens, 200.0f);
  EXPECT_FLOAT_EQ(r[2].eye.z, 0.0f);
  EXPECT_TRUE(r[2].entities.empty());
  EXPECT_FLOAT_EQ(Ostra::Camera.GetPosition().z, 0.0f);
  EXPECT_FLOAT_EQ(Ostra::Renderer.GetPerspective(), 200.0f);
}

TEST_F(TextureRender, NearAndFarDefaultToTheClipPlanes) {
  ASSERT_NE(Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(1000, 0, 0), nullptr,
                                     "mod:Models/box.o3o"),
            nullptr);
  const OstMatrix3x3_cl forward;
  Ostra::Renderer.RenderToTexture(record_, OstVector_cl(), forward, 160.0f, 0.5f, 500.0f, 2);
  Ostra::Renderer.RenderToTexture(record_, OstVector_cl(), forward, 160.0f, 2);
  Ostra::Renderer.SetFarPlane(800.0f);
  Ostra::Renderer.RenderToTexture(record_, OstVector_cl(), forward, 160.0f, 2);
  const std::vector<OstFrameRecord_t>& r = Records();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_TRUE(r[0].entities.empty()) << "beyond the far plane given";
  EXPECT_EQ(r[1].entities.size(), 1u) << "within the renderer's 32000";
  EXPECT_TRUE(r[2].entities.empty()) << "beyond the renderer's far plane";
}

TEST_F(TextureRender, ARecordWithoutATextureDoesNothing) {
  const OstMatrix3x3_cl forward;
  OstTextureManipulationData_t empty;
  Ostra::Renderer.RenderToTexture(empty, OstVector_cl(), forward, 160.0f, 6);
  Ostra::Renderer.CopyToTexture(empty, 0, 0, 0);
  // The heightfield's record names no texture either.
  OstTextureManipulationData_t heightfield;
  ASSERT_TRUE(
      Ostra::TextureManager.GetColorMapDataByTextureName("Textures\\floor_nos3tc", heightfield));
  Ostra::Renderer.RenderToTexture(heightfield, OstVector_cl(), forward, 160.0f, 6);
  Ostra::Renderer.CopyToTexture(heightfield, 0, 0, 0);
  EXPECT_TRUE(Records().empty());
  EXPECT_TRUE(Copies().empty());
  EXPECT_FALSE(target_->HasContents());
}

// Six renders inside the hook (five previews and a view), as the editor's
// preview cache makes them: each is nested and complete, none runs the
// hook again, and the frame's main render follows with its queue intact.
TEST_F(TextureRender, SixRendersInsideTheHookAreNestedAndKeepTheFramesQueue) {
  class PreviewApp : public OstraApp {
   public:
    void OnRunGameLoop() override {
      ++hooks;
      OstraApp::OnRunGameLoop();
      Ostra::Game.DrawSingleLine(OstVector_cl(10, 0, 0), OstVector_cl(10, 0, 10), 255, 0, 0);
      for (int i = 0; i < 6; ++i)
        Ostra::Renderer.RenderToTexture(*record, OstVector_cl(0, 0, 100.0f * i), OstMatrix3x3_cl(),
                                        i == 5 ? 500.0f : 600.0f, 6);
    }
    OstTextureManipulationData_t* record = nullptr;
    int hooks = 0;
  } app;
  app.record = &record_;
  Ostra::SetApplication(&app);
  Ostra::Game.DrawSingleLine2D(1, 2, 3, 4, 0, 255, 0);
  Ostra::Message.Print(5, 5, "flat");
  Ostra::Message.DrawMessage3D(OstVector_cl(100, 0, 0), "ahead");
  Ostra::RenderScene();
  EXPECT_EQ(app.hooks, 1);
  const std::vector<OstFrameRecord_t>& r = Records();
  ASSERT_EQ(r.size(), 7u);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(r[static_cast<size_t>(i)].toTexture);
    EXPECT_EQ(r[static_cast<size_t>(i)].depth, 2);
    EXPECT_FALSE(r[static_cast<size_t>(i)].hookRan);
    EXPECT_FLOAT_EQ(r[static_cast<size_t>(i)].eye.z, 100.0f * i);
    // The 3D line and text are drawn into the texture; the 2D line and
    // text are the screen's.
    EXPECT_EQ(r[static_cast<size_t>(i)].lines.size(), 1u);
    EXPECT_TRUE(r[static_cast<size_t>(i)].lines2D.empty());
    EXPECT_TRUE(r[static_cast<size_t>(i)].masks.empty());
  }
  ASSERT_EQ(r[0].texts.size(), 1u);
  EXPECT_TRUE(r[0].texts[0].is3D);
  // The centre of the 64 x 32 target.
  EXPECT_FLOAT_EQ(r[0].texts[0].x, 32.0f);
  EXPECT_FLOAT_EQ(r[0].texts[0].y, 16.0f);
  EXPECT_FLOAT_EQ(r[5].lens, 500.0f);
  const OstFrameRecord_t& main = r[6];
  EXPECT_FALSE(main.toTexture);
  EXPECT_EQ(main.depth, 1);
  EXPECT_TRUE(main.hookRan);
  EXPECT_EQ(main.lines.size(), 1u);
  EXPECT_EQ(main.lines2D.size(), 1u);
  EXPECT_EQ(main.texts.size(), 2u);
}

// A render into a texture before the frame's main render (the shadow pass)
// neither runs the hook nor clears what was queued for the main view.
TEST_F(TextureRender, ARenderBeforeTheMainRenderLeavesItTheHookAndTheQueue) {
  int hooks = 0;
  class CountingApp : public OstraApp {
   public:
    explicit CountingApp(int& n) : count(n) {}
    void OnRunGameLoop() override { ++count; }
    int& count;
  } app(hooks);
  Ostra::SetApplication(&app);
  Ostra::Game.DrawSingleLine(OstVector_cl(10, 0, 0), OstVector_cl(10, 0, 10), 255, 0, 0);
  Ostra::Renderer.RenderToTexture(record_, OstVector_cl(), OstMatrix3x3_cl(), 160.0f, 4);
  EXPECT_EQ(hooks, 0);
  Ostra::RenderScene();
  EXPECT_EQ(hooks, 1);
  const std::vector<OstFrameRecord_t>& r = Records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].depth, 1);
  EXPECT_EQ(r[0].targetFlags, 4);
  EXPECT_EQ(r[1].lines.size(), 1u);
}

// The rectangle is the record's size at the lower-left corner, cut to the
// texture and then to the 800 x 600 screen; what was cut is not copied.
struct CopyCase {
  const char* name;
  int x, y;
  int width, height;  // the record's size
  bool copied;
  int cx, cy, cw, ch, toX, toY;
};
constexpr CopyCase kCopyCases[] = {
    {"inside", 368, 284, 64, 32, true, 368, 284, 64, 32, 0, 0},
    {"past the left and bottom", -10, -5, 64, 32, true, 0, 0, 54, 27, 10, 5},
    {"past the right and top", 780, 590, 64, 32, true, 780, 590, 20, 10, 0, 0},
    {"larger than the texture", 0, 0, 500, 500, true, 0, 0, 64, 32, 0, 0},
    {"wholly off the screen", 800, 0, 64, 32, false, 0, 0, 0, 0, 0, 0},
    {"wholly below", 0, -32, 64, 32, false, 0, 0, 0, 0, 0, 0},
    {"no size", 10, 10, 0, 32, false, 0, 0, 0, 0, 0, 0},
};

TEST_F(TextureRender, ACopyIsCutAtTheBordersAndBlackensTheTexture) {
  Ostra::RenderScene();
  size_t expectedCopies = 0;
  for (const CopyCase& c : kCopyCases) {
    SCOPED_TRACE(c.name);
    OstTextureManipulationData_t record = record_;
    record.width = static_cast<uint16_t>(c.width);
    record.height = static_cast<uint16_t>(c.height);
    Ostra::Renderer.CopyToTexture(record, c.x, c.y, 0);
    ASSERT_EQ(Copies().size(), expectedCopies + (c.copied ? 1 : 0));
    if (!c.copied) continue;
    ++expectedCopies;
    const OstTextureCopy_t& copy = Copies().back();
    EXPECT_EQ(copy.texture, "preview");
    EXPECT_EQ(copy.x, c.cx);
    EXPECT_EQ(copy.y, c.cy);
    EXPECT_EQ(copy.w, c.cw);
    EXPECT_EQ(copy.h, c.ch);
    EXPECT_EQ(copy.toX, c.toX);
    EXPECT_EQ(copy.toY, c.toY);
  }
  EXPECT_TRUE(AllBlack(target_));
  // The copies count with the render they followed.
  ASSERT_EQ(Records().size(), 1u);
  EXPECT_EQ(Records()[0].copiesToTexture, static_cast<int>(expectedCopies));
}

}  // namespace
