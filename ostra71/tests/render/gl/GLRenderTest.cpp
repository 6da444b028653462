// The OpenGL back end end to end: the engine started on a 320 x 240 window
// through Ostra::Video, scenes drawn with Ostra::RenderScene and compared
// with their reference pictures, and probes that need no reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/OstraState.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/game/OstVideo.h"
#include "ostra71/game/OstraApp.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstMaskFrame.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/render/OstScreenMask.h"
#include "ostra71/system/OstMessage.h"
#include "ostra71/system/OstProfiling.h"
#include "ostra71/texture/OstTextureManager.h"
#include "ostra71/world/OstWorld.h"
#include "ostra71_test/GLEngineFixture.h"
#include "ostra71_test/GLWindow.h"
#include "ostra71_test/GoldenImage.h"
#include "ostra71_test/WorldFixture.h"
#include "platform/Window.h"
#include "platform_test/RequireEnvironment.h"
#include "render/gl/OstGL.h"
#include "render/gl/OstGLBackend.h"

namespace {

// Runs the engine on a real window and judges each frame by pixels read back from it. The
// fixture's tests load the box scene or work without a world, set up masks, debug drawing or mesh
// objects, render, and then compare the capture with a reference picture, with values worked out
// by hand, or with a second render. Masks and mesh objects have to stay alive until the render
// that should show them. At takes pixels from the top left, while the raw capture starts with the
// bottom row. The GLVideo tests at the end do without the fixture, because the order of engine
// start and mode setting is what they test.
class GLScene : public ostra_test::GLEngineTest {
 protected:
  // A screen mask of the picture file, drawn w x h pixels at (x, y).
  static void LoadMask(std::unique_ptr<OstScreenMask_cl>& mask, const char* file, float x, float y,
                       float w, float h) {
    // The mask comes back through a reference because ASSERT_EQ needs a function returning void. A
    // failed load leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    mask = std::make_unique<OstScreenMask_cl>();
    ASSERT_EQ(mask->LoadFromFile(file), 1);
    mask->SetPos(x, y);
    mask->SetTargetSize(w, h);
  }

  // The expected channels are floats, so a blend such as 0.5 * 255 = 127.5 is compared without
  // rounding it first. p must point at three bytes, red first.
  static void ExpectNear(const unsigned char* p, float r, float g, float b, float tolerance,
                         const char* what) {
    EXPECT_NEAR(p[0], r, tolerance) << what;
    EXPECT_NEAR(p[1], g, tolerance) << what;
    EXPECT_NEAR(p[2], b, tolerance) << what;
  }
};

constexpr int kW = ostra_test::GLEngineTest::kW, kH = ostra_test::GLEngineTest::kH;

TEST_F(GLScene, TheLitBoxOnATerrainTileUnderLinearFog) {
  LoadBoxScene();
  // Ground 2500 units away or more is wholly fog, which gives a far pixel a colour known without
  // the reference picture.
  Ostra::World.EnableLinearDepthFog(300.0f, 2500.0f, 150, 160, 190);
  Ostra::RenderScene();
  const std::vector<unsigned char> rgb = ReadScreen();
  EXPECT_TRUE(ostra_test::MatchesGolden("box_scene", rgb.data(), kW, kH));
  // Just below the horizon the ground lies beyond the fog's end.
  ExpectNear(At(rgb, 10, 74), 150, 160, 190, 12, "a far terrain pixel");
}

TEST_F(GLScene, TheBoxCornersLieWhereProject2DPutsThem) {
  LoadBoxScene();
  Ostra::Renderer.SetScreenBlanking(255, 0, 255, 0);
  // Only the box: the camera looks at it from below the ground, so the
  // terrain (drawn from above only) is culled, and the box stands clear.
  OstBaseEntity_cl* crate = Find("crate");
  ASSERT_NE(crate, nullptr);
  const OstBoundingBox_cl box = crate->GetCurrentPoseBoundingBox();
  float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
  // Returns void for the ASSERT_EQ inside, whose failure leaves only the lambda and not the test.
  // Each call starts from inverted bounds, so the first corner sets all four.
  auto project = [&]() {
    lo[0] = lo[1] = 1e9f, hi[0] = hi[1] = -1e9f;
    for (int c = 0; c < 8; ++c) {
      // Each bit of c picks the minimum or maximum on one axis: c = 5 is binary 101 and gives
      // maxX, minY, maxZ. The eight values cover all corners.
      const OstVector_cl local(c & 1 ? box.maxX : box.minX, c & 2 ? box.maxY : box.minY,
                               c & 4 ? box.maxZ : box.minZ);
      const OstVector_cl p = crate->GetRotationMatrix() * local + crate->GetPosition();
      float x = 0, y = 0;
      ASSERT_EQ(Ostra::World.Project2D(p, x, y), 1);
      lo[0] = std::min(lo[0], x), lo[1] = std::min(lo[1], y);
      hi[0] = std::max(hi[0], x), hi[1] = std::max(hi[1], y);
    }
  };
  // Fog that starts a million units away cannot tint the crate, which is only some hundreds of
  // units from the eye.
  Ostra::World.EnableLinearDepthFog(1e6f, 2e6f, 0, 0, 0);
  Look(OstVector_cl(-200, -100, -700), OstVector_cl(100, 200, -762));
  // Project2D works with the current camera, so this has to follow Look and use the same view as
  // the render.
  project();
  Ostra::RenderScene();
  const std::vector<unsigned char> rgb = ReadScreen();
  // The box's pixels: everything that is neither the clear colour nor the
  // terrain behind it, found as the pixels the crate covers against a
  // render without it.
  crate->SetInvisibleInWorld(true);
  Ostra::RenderScene();
  const std::vector<unsigned char> without = ReadScreen();
  // The bounds start inverted. If no pixel differs, maxX stays -1 and the assertion after the loop
  // stops the test before the comparisons.
  int minX = kW, minY = kH, maxX = -1, maxY = -1;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const unsigned char *a = At(rgb, x, y), *b = At(without, x, y);
      if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) continue;
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
  ASSERT_GE(maxX, 0) << "the box drew nothing";
  // A pixel is covered when its centre is inside: the covered span runs
  // from the pixel whose centre passes the projected edge.
  EXPECT_NEAR(minX, lo[0], 1.0f);
  // maxX is a pixel's index and its right edge is maxX + 1. With a projected edge at 200.3 the
  // last centre inside is 199.5, so maxX is 199 and 200 is compared with 200.3.
  EXPECT_NEAR(maxX + 1, hi[0], 1.0f);
  EXPECT_NEAR(minY, lo[1], 1.0f);
  EXPECT_NEAR(maxY + 1, hi[1], 1.0f);
}

TEST_F(GLScene, MasksOverTheScene) {
  LoadBoxScene();
  // This render comes before any mask exists, so its picture supplies the background B for the
  // blend checks at the end.
  Ostra::RenderScene();
  const std::vector<unsigned char> background = ReadScreen();

  std::unique_ptr<OstScreenMask_cl> half;
  ASSERT_NO_FATAL_FAILURE(LoadMask(half, "red.tga", 20, 20, 60, 40));
  half->SetTransparency(2, 0.5f);
  std::unique_ptr<OstScreenMask_cl> additive;
  ASSERT_NO_FATAL_FAILURE(LoadMask(additive, "white.tga", 100, 20, 60, 40));
  additive->SetModulationColor(0, 0, 80);
  // Type 5 adds: the white texture modulated to 0, 0, 80 should raise only the blue of what lies
  // below. Type 2, used above, blends by the alpha given.
  additive->SetTransparency(5, 1.0f);
  std::unique_ptr<OstScreenMask_cl> rotated;
  ASSERT_NO_FATAL_FAILURE(LoadMask(rotated, "white.tga", 240, 20, 50, 20));
  rotated->SetRotationAngle(30.0f);
  rotated->SetModulationColor(255, 255, 0);
  // Two glyph frames of the white texture, in their colours.
  auto glyphs = std::make_unique<OstScreenMask_cl>();
  ASSERT_EQ(glyphs->LoadFromFile("white.tga"), 1);
  glyphs->SetPos(20, 150);
  OstMaskFrame_t f1{}, f2{};
  f1.texX = 0, f1.texY = 0, f1.texW1 = 9, f1.texH1 = 9;
  f1.screenX = 20, f1.screenY = 150, f1.screenW = 20, f1.screenH = 30;
  f1.argb = 0xFF00FF00u, f1.flag0 = 1, f1.flag1 = 1;
  f2 = f1;
  // Only x and colour differ from the first frame: opaque green covers x 20 to 40, opaque blue 50
  // to 70.
  f2.screenX = 50, f2.argb = 0xFF0000FFu;
  OstMaskFrameList_t list[2] = {{1, &f1}, {1, &f2}};
  glyphs->SetFrames(list, 2);
  // The night-vision stack: the picture, the noise and three scan lines,
  // the lowest order on top.
  std::vector<std::unique_ptr<OstScreenMask_cl>> stack;
  const uint8_t tints[5][3] = {{0, 90, 0}, {40, 40, 40}, {0, 60, 0}, {0, 60, 0}, {0, 60, 0}};
  for (int i = 0; i < 5; ++i) {
    auto m = std::make_unique<OstScreenMask_cl>();
    ASSERT_EQ(m->LoadFromFile("white.tga"), 1);
    m->SetOrder(-10000 + i);
    // The first two masks fill 120 x 100 pixels from y 120. The scan lines are 6 pixels high and
    // 20 apart: i = 4 gives 120 + 20 * 2 = 160.
    m->SetPos(180, 120 + (i >= 2 ? 20 * (i - 2) : 0));
    m->SetTargetSize(120, i >= 2 ? 6 : 100);
    m->SetModulationColor(tints[i][0], tints[i][1], tints[i][2]);
    m->SetTransparency(i == 0 ? 2 : 5, i == 0 ? 0.6f : 1.0f);
    // The vector keeps the masks alive past the end of each loop step, until after the render.
    stack.push_back(std::move(m));
  }
  Ostra::RenderScene();
  const std::vector<unsigned char> rgb = ReadScreen();
  EXPECT_TRUE(ostra_test::MatchesGolden("masks", rgb.data(), kW, kH));
  // a·C + (1 − a)·B for the half-transparent red mask.
  const unsigned char* b = At(background, 50, 40);
  // The pixel lies inside the mask's x 20 to 80 and y 20 to 60. A background red of 100 gives
  // 127.5 + 50 = 177.5; green and blue are just halved.
  ExpectNear(At(rgb, 50, 40), 0.5f * 255 + 0.5f * b[0], 0.5f * b[1], 0.5f * b[2], 2,
             "an alpha 0.5 mask pixel");
  // The additive mask adds its colour.
  const unsigned char* ba = At(background, 130, 40);
  // The frame buffer clamps the sum, so a background blue of 200 gives 255 and not 280.
  ExpectNear(At(rgb, 130, 40), ba[0], ba[1], std::min(255, ba[2] + 80), 2, "an additive pixel");
}

TEST_F(GLScene, DebugLinesBoxesTextsAnd2DLines) {
  LoadBoxScene();
  Ostra::Game.DrawSingleLine(OstVector_cl(-100, 300, -700), OstVector_cl(300, 0, -700), 255, 255, 0,
                             1.0f);
  Ostra::Game.DrawBoundingBox(OstBoundingBox_cl(0, 100, -782, 200, 300, -682), 0, 255, 255, 1.0f);
  Ostra::Game.DrawSingleLine2D(10, 230, 310, 230, 255, 0, 0, 1.0f);
  Ostra::Message.Print(10, 10, "Tarvex %d", 71);
  Ostra::Message.DrawMessage3D(OstVector_cl(100, 200, -700), "crate");
  Ostra::RenderScene();
  const std::vector<unsigned char> rgb = ReadScreen();
  EXPECT_TRUE(ostra_test::MatchesGolden("debug", rgb.data(), kW, kH));
  // Halfway along the line from x 10 to 310, well away from its ends.
  ExpectNear(At(rgb, 160, 230), 255, 0, 0, 2, "a 2D line pixel");
  int yellow = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const unsigned char* p = At(rgb, x, y);
      // The comparison adds 1 for a near-yellow pixel and 0 otherwise. The cyan box lines fail on
      // red and the red 2D line fails on green, so neither is counted.
      yellow += p[0] > 200 && p[1] > 200 && p[2] < 60;
    }
  EXPECT_GT(yellow, 50) << "the 3D line";
}

TEST_F(GLScene, MeshObjectsInTheThreePasses) {
  LoadBoxScene();
  OstMBVertexDescriptor_t d;
  d.stride = 16, d.posOffset = 0, d.colorOffset = 12;
  // The layout has to match the descriptor above: three floats take bytes 0 to 11, the colour
  // bytes 12 to 15, and the stride is 16. The locked vertex memory is written through this type.
  struct V {
    float p[3];
    uint8_t c[4];
  };
  auto quad = [&](float x0, float y0, float x1, float y1, float z, const uint8_t* c,
                  bool projection) {
    auto b = std::make_unique<OstMeshBuffer_cl>(d, 6, OST_MB_PRIMTYPE_TRILIST);
    V* v = static_cast<V*>(b->LockVertices());
    // Two triangles share the diagonal from (x0, y0) to (x1, y1) and wind the same way. The list
    // has no index buffer, so both diagonal corners appear twice.
    const float xy[6][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}};
    for (int i = 0; i < 6; ++i) {
      v[i].p[0] = xy[i][0], v[i].p[1] = xy[i][1], v[i].p[2] = z;
      for (int k = 0; k < 4; ++k) v[i].c[k] = c[k];
    }
    b->UnLockVertices();
    b->SetPrimitiveCount(2);
    b->SetUseProjectionMatrix(projection);
    return b;
  };
  const uint8_t red[4] = {255, 0, 0, 255}, green[4] = {0, 255, 0, 255}, blue[4] = {0, 0, 255, 255},
                white[4] = {255, 255, 255, 255};
  // Flat quads just above the ground next to the crate, in the three passes.
  auto b1 = quad(-100, 0, 0, 100, -780, red, true);
  auto b2 = quad(0, 0, 100, 100, -780, green, true);
  auto b3 = quad(100, 0, 200, 100, -780, blue, true);
  b2->EnableDefaultZBufferWriting(false);
  // Screen space runs over -1..1 with y up: pixels 260..310 x 10..40.
  auto screen = quad(0.625f, 0.6667f, 0.9375f, 0.9167f, 0, white, false);
  // The objects are built on raw pointers to the buffers. Declared after them, the vector is
  // destroyed first even if the test leaves early.
  std::vector<std::unique_ptr<OstMeshBufferObject_cl>> objects;
  objects.push_back(std::make_unique<OstMeshBufferObject_cl>(b1.get(), OstVector_cl()));
  objects.back()->SetOrder(8, 0);
  objects.push_back(std::make_unique<OstMeshBufferObject_cl>(b2.get(), OstVector_cl()));
  objects.back()->SetOrder(0x8000, 0);
  objects.push_back(std::make_unique<OstMeshBufferObject_cl>(b3.get(), OstVector_cl()));
  objects.back()->SetOrder(0x200000, 0);
  objects.push_back(std::make_unique<OstMeshBufferObject_cl>(screen.get(), OstVector_cl()));
  // Shares the first order value with the blue quad and differs from it only in the second.
  objects.back()->SetOrder(0x200000, 1);
  Ostra::RenderScene();
  const std::vector<unsigned char> rgb = ReadScreen();
  EXPECT_TRUE(ostra_test::MatchesGolden("meshes", rgb.data(), kW, kH));
  // The centre of the quad: x 0.625 maps to (0.625 + 1) / 2 * 320 = 260 and 0.9375 to 310, while y
  // 0.9167 maps to (1 - 0.9167) / 2 * 240 = 10 and 0.6667 to 40.
  ExpectNear(At(rgb, 285, 25), 255, 255, 255, 2, "the screen-space quad");
  objects.clear();
}

TEST_F(GLScene, ScreenMasksWithoutAWorld) {
  // With no world drawn, this colour is also the background the half-transparent mask blends with:
  // red becomes 127.5 + 10 = 137.5, green 20 and blue 30.
  Ostra::Renderer.SetScreenBlanking(20, 40, 60, 0);
  std::unique_ptr<OstScreenMask_cl> m;
  ASSERT_NO_FATAL_FAILURE(LoadMask(m, "red.tga", 100, 80, 120, 80));
  m->SetTransparency(2, 0.5f);
  Ostra::Game.DrawSingleLine2D(0, 10, 319, 10, 255, 255, 255, 1.0f);
  Ostra::RenderScreenMasks();
  const std::vector<unsigned char> rgb = ReadScreen();
  EXPECT_TRUE(ostra_test::MatchesGolden("screen_masks", rgb.data(), kW, kH));
  ExpectNear(At(rgb, 5, 200), 20, 40, 60, 1, "an empty pixel is the clear colour");
  ExpectNear(At(rgb, 160, 120), 0.5f * 255 + 0.5f * 20, 0.5f * 40, 0.5f * 60, 2, "the mask");
}

TEST_F(GLScene, TheProgramsOwnGLDrawingAfterTheRenderShowsInItsColour) {
  LoadBoxScene();
  Ostra::RenderScene();
  // What the engine leaves for the program's GL 1.x drawing.
  GLint value = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &value);
  // A program left current would replace the fixed-function pipeline, and the glColor3ub below
  // would have no effect.
  EXPECT_EQ(value, 0);
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &value);
  EXPECT_EQ(value, 0);
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &value);
  // With a buffer still bound, GL 1.x vertex array pointers would be read as offsets into it.
  EXPECT_EQ(value, 0);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &value);
  EXPECT_EQ(value, 0);
  glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
  // GL 1.x texture calls act on the active unit, so it has to be unit 0 again.
  EXPECT_EQ(value, GL_TEXTURE0);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], kW);
  EXPECT_EQ(viewport[3], kH);
  // A GL 1.x quad in the middle, in clip coordinates under identity
  // matrices.
  glColor3ub(10, 200, 30);
  // Clip coordinates from -0.25 to 0.25 cover x 120 to 200 and y 90 to 150, so the centre pixel is
  // well inside. The byte colour should come back exactly, hence the tolerance of 0.
  glBegin(GL_QUADS);
  glVertex2f(-0.25f, -0.25f);
  glVertex2f(0.25f, -0.25f);
  glVertex2f(0.25f, 0.25f);
  glVertex2f(-0.25f, 0.25f);
  glEnd();
  const std::vector<unsigned char> rgb = ReadScreen();
  EXPECT_TRUE(ostra_test::MatchesGolden("program_quad", rgb.data(), kW, kH));
  ExpectNear(At(rgb, kW / 2, kH / 2), 10, 200, 30, 0, "the program's quad");
}

TEST_F(GLScene, ARedTopLeftPixelIsInTheCapturesLastRow) {
  Ostra::Renderer.SetScreenBlanking(0, 0, 0, 0);
  std::unique_ptr<OstScreenMask_cl> m;
  ASSERT_NO_FATAL_FAILURE(LoadMask(m, "red.tga", 0, 0, 1, 1));
  m->SetFiltering(false);
  Ostra::RenderScreenMasks();
  const std::vector<unsigned char> rgb = ReadScreen();
  // The last row starts at byte 239 * 320 * 3 = 229440 of 230400. OpenGL reads rows from the
  // bottom up, which puts the top of the screen there.
  const unsigned char* last = &rgb[static_cast<size_t>(kH - 1) * kW * 3];
  ExpectNear(last, 255, 0, 0, 0, "the top-left pixel");
  ExpectNear(last + 3, 0, 0, 0, 0, "its neighbour");
  ExpectNear(&rgb[0], 0, 0, 0, 0, "the bottom-left pixel");
}

TEST_F(GLScene, UpdateMaskCopiesTheScreenUpright) {
  Ostra::Renderer.SetScreenBlanking(0, 0, 0, 0);
  std::unique_ptr<OstScreenMask_cl> top;
  ASSERT_NO_FATAL_FAILURE(LoadMask(top, "red.tga", 0, 0, kW, 20));
  Ostra::RenderScreenMasks();
  auto capture = std::make_unique<OstScreenMask_cl>();
  // 512 x 256 are the next powers of two that hold the 320 x 240 screen.
  ASSERT_TRUE(capture->CreateEmpty(512, 256, 24));
  capture->UpdateMask();
  // With the original band gone, red in the next picture can only come from the capture.
  top.reset();
  // The capture drawn over a clear screen shows the red band at the top.
  capture->SetPos(0, 0);
  Ostra::RenderScreenMasks();
  const std::vector<unsigned char> rgb = ReadScreen();
  // A copy turned upside down would leave this pixel black.
  ExpectNear(At(rgb, 100, 5), 255, 0, 0, 0, "the band, copied to the top");
  ExpectNear(At(rgb, 100, 200), 0, 0, 0, 0, "below the band");
}

// A hook that renders a preview of its own from elsewhere: the outer render
// clears after the hook, so the main picture is the same as without it.
class PreviewInHook : public OstraApp {
 public:
  void OnRunGameLoop() override {
    OstraApp::OnRunGameLoop();
    // The camera is shared state that the outer render still needs after the hook, so its rotation
    // and position are saved here and put back after the preview.
    const OstMatrix3x3_cl main = Ostra::Camera.GetRotationMatrix();
    const OstVector_cl at = Ostra::Camera.GetPosition();
    OstMatrix3x3_cl r;
    Ostra::Math.MatrixLookAt(OstVector_cl(-200, -250, -650), OstVector_cl(100, 200, -782), r);
    Ostra::Camera.Set(r, OstVector_cl(-200, -250, -650));
    // A red clear makes any trace of the preview stand out in the main picture. Black is set again
    // below because the outer render clears with the current colour.
    Ostra::Renderer.SetScreenBlanking(255, 0, 0, 0);
    Ostra::RenderScene();
    Ostra::Renderer.SetScreenBlanking(0, 0, 0, 0);
    Ostra::Camera.Set(main, at);
    ++previews;
  }
  int previews = 0;
};

TEST_F(GLScene, ANestedRenderInTheHookLeavesTheMainPictureAsItWas) {
  LoadBoxScene();
  Ostra::RenderScene();
  const std::vector<unsigned char> plain = ReadScreen();
  Ostra::Video.UpdateScreen();
  PreviewInHook app;
  Ostra::SetApplication(&app);
  Ostra::RenderScene();
  const std::vector<unsigned char> withPreview = ReadScreen();
  // app is a local, so the engine has to drop its pointer before the test ends.
  Ostra::SetApplication(nullptr);
  // A count of one also shows that the nested RenderScene did not call the hook again, which would
  // recurse.
  EXPECT_EQ(app.previews, 1);
  EXPECT_TRUE(plain == withPreview) << "the nested render shows in the main picture";
}

// The same scene through both back ends: the same entities visible and the
// same triangle count.
TEST_F(GLScene, BothBackEndsAgreeOnVisibilityAndTriangles) {
  LoadBoxScene();
  // Draws and finishes one frame before it reads the visibility flags and the triangle count.
  // Flags are gathered in entity index order with empty slots skipped, so the two vectors can be
  // compared entry by entry.
  auto frame = []() {
    Ostra::RenderScene();
    Ostra::Video.UpdateScreen();
    std::vector<bool> visible;
    for (int i = 0; i < Ostra::Game.GetNumEntities(); ++i)
      if (OstBaseEntity_cl* e = Ostra::Game.GetEntity(i))
        visible.push_back(e->WasVisibleLastFrame());
    return std::make_pair(visible, Ostra::Profiling.GetOverallPolygonCount());
  };
  const auto gl = frame();
  OstraUseHeadlessBackend();
  // Without this check a failed switch would compare the OpenGL back end with itself and pass.
  ASSERT_FALSE(OstIsGLBackend(OstraGetState().backend.get()));
  const auto headless = frame();
  EXPECT_EQ(gl.first, headless.first);
  EXPECT_EQ(gl.second, headless.second);
  // Two frames that drew nothing would agree as well, so the count has to be above zero.
  EXPECT_GT(gl.second, 0);
  // Puts the OpenGL back end back before the fixture is torn down.
  ASSERT_TRUE(OstraUseGLBackend());
}

TEST_F(GLScene, TextureMemoryIsReported) {
  LoadBoxScene();
  Ostra::RenderScene();
  const OstTextureMemoryStatistics_t stats = Ostra::Renderer.TextureMemoryStatistics();
  // A lower bound of 12288 bytes, one 64 x 64 image at three bytes a texel, and not an exact size.
  EXPECT_GE(stats.textureBytes, 64u * 64u * 3u);
  EXPECT_GT(stats.graphicsBytes, stats.textureBytes);
}

TEST(GLVideo, PinnedHeadlessKeepsTheHeadlessBackEndUnderADisplay) {
  platform::WindowDesc desc;
  desc.width = kW, desc.height = kH;
  platform::Window* window = platform::CreateWindow(desc);
  REQUIRE_ENVIRONMENT(window != nullptr, "no display for an OpenGL window");
  OstraConfig_t config = OstraConfig_Default();
  // This value pins the headless back end, so the window passed to SetMode later must not bring in
  // OpenGL.
  config.iBackend = 1;
  ASSERT_TRUE(Ostra::Init(&config));
  EXPECT_EQ(Ostra::Video.Init("Tarvex", "Tarvex", nullptr), 0);
  EXPECT_EQ(Ostra::Video.SetMode(kW, kH, 32, 24, 0, 0, window), 0);
  EXPECT_FALSE(OstIsGLBackend(OstraGetState().backend.get()));
  EXPECT_STREQ(Ostra::Video.GetGLScreenInfo().renderer, "headless");
  // The engine and the video part shut down before the window they were given is destroyed; the
  // test created it and so destroys it itself.
  Ostra::DeInit();
  Ostra::Video.DeInit();
  platform::DestroyWindow(window);
}

TEST(GLVideo, AModeSetBeforeInitGivesTheOpenGLBackEndAtInit) {
  platform::WindowDesc desc;
  desc.width = kW, desc.height = kH;
  platform::Window* window = platform::CreateWindow(desc);
  REQUIRE_ENVIRONMENT(window != nullptr, "no display for an OpenGL window");
  ASSERT_EQ(Ostra::Video.Init("Tarvex", "Tarvex", nullptr), 0);
  ASSERT_EQ(Ostra::Video.SetMode(kW, kH, 32, 24, 0, 0, window), 0);
  // The mode and window are already set, and without a configuration nothing is pinned, so Init
  // itself has to choose OpenGL.
  ASSERT_TRUE(Ostra::Init(nullptr));
  EXPECT_TRUE(OstIsGLBackend(OstraGetState().backend.get()));
  // Wrapped in a string so that the texts are compared; two plain char pointers would compare by
  // address.
  EXPECT_NE(std::string(Ostra::Video.GetGLScreenInfo().renderer), "headless");
  Ostra::DeInit();
  Ostra::Video.DeInit();
  platform::DestroyWindow(window);
}

}  // namespace
