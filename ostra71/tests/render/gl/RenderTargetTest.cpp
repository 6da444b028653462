// Renders into textures, copies into them and the depth read-back through
// the OpenGL back end: the engine started on a 320 x 240 window through
// Ostra::Video, every GL error a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/OstraState.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71/OstConventions.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/collision/OstCollisionToolkit.h"
#include "ostra71/game/OstVideo.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/render/OstScreenMask.h"
#include "ostra71/texture/OstTextureManager.h"
#include "ostra71/world/OstWorld.h"
#include "ostra71_test/GLEngineFixture.h"
#include "ostra71_test/GLWindow.h"
#include "ostra71_test/GoldenImage.h"
#include "ostra71_test/WorldFixture.h"
#include "platform/Window.h"
#include "platform_test/RequireEnvironment.h"
#include "render/OstProjection.h"
#include "render/gl/OstGL.h"
#include "render/gl/OstGLBackend.h"
#include "render/gl/OstGLProgram.h"

namespace {

using Pixels = std::vector<unsigned char>;

class RenderTarget : public ostra_test::GLEngineTest {
 protected:
  // A render target of the size and its record.
  static OstTextureObject_cl* Target(const char* name, int w, int h,
                                     OstTextureManipulationData_t& record) {
    OstRenderTargetConfig_t config;
    config.width = w, config.height = h;
    OstTextureObject_cl* t = Ostra::TextureManager.CreateRenderTarget(name, config);
    EXPECT_NE(t, nullptr);
    EXPECT_TRUE(Ostra::TextureManager.GetColorMapDataByTextureName(name, record));
    return t;
  }

  // The texture's texels as R, G, B, rows in GL's order (the first is v =
  // 0), bound the way the program binds textures for its own drawing.
  static Pixels Texels(const OstTextureObject_cl* t) {
    Pixels rgb(static_cast<size_t>(t->GetWidth()) * static_cast<size_t>(t->GetHeight()) * 3);
    Ostra::TextureManager.BindTextureObject(t, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    Ostra::TextureManager.BindTextureObject(nullptr, 0);
    return rgb;
  }

  const OstVector_cl kEye = Eye(), kAt = LookedAt();
};

constexpr int kW = ostra_test::GLEngineTest::kW, kH = ostra_test::GLEngineTest::kH;

// The preview drawn 1:1 on a mask: the mask shows the texture's first row at
// its top, and a render target's first row is the bottom of its picture, so
// the preview shows upside down, as render targets are stored.
TEST_F(RenderTarget, APreviewAtLens600OnAMaskMatchesItsReferenceUpsideDown) {
  LoadBoxScene();
  OstTextureManipulationData_t record;
  OstTextureObject_cl* preview = Target("preview", 200, 150, record);
  ASSERT_NE(preview, nullptr);
  Ostra::Renderer.SetScreenBlanking(40, 40, 90, 255);
  Ostra::Renderer.RenderToTexture(record, kEye, Looking(kEye, kAt), 600.0f, 6);
  auto mask = std::make_unique<OstScreenMask_cl>();
  mask->SetTexture(preview);
  mask->SetPos(60, 45);
  mask->SetFiltering(false);
  Ostra::Renderer.SetScreenBlanking(0, 0, 0, 255);
  Ostra::RenderScreenMasks();
  const Pixels rgb = ReadScreen();
  EXPECT_TRUE(ostra_test::MatchesGolden("preview", rgb.data(), kW, kH));
  // Screen row 45 + j (from the top) is the texture's row j (from v = 0).
  const Pixels texels = Texels(preview);
  int differing = 0;
  for (int j = 0; j < 150; ++j)
    for (int i = 0; i < 200; ++i) {
      const unsigned char* s = &rgb[(static_cast<size_t>(kH - 1 - (45 + j)) * kW + 60 + i) * 3];
      const unsigned char* t = &texels[(static_cast<size_t>(j) * 200 + i) * 3];
      differing += std::abs(s[0] - t[0]) + std::abs(s[1] - t[1]) + std::abs(s[2] - t[2]) > 3;
    }
  EXPECT_EQ(differing, 0);
  // The preview is the scene: not just the clear colour.
  int clear = 0;
  for (size_t p = 0; p < texels.size(); p += 3)
    clear += texels[p] == 40 && texels[p + 1] == 40 && texels[p + 2] == 90;
  EXPECT_LT(clear, 200 * 150 / 2);
}

// Five cached previews and one preview view inside the hook, as the editor
// renders them each frame: the frame's picture is the one without them, and
// the program finds the hand-over state after the render.
TEST_F(RenderTarget, SixPreviewsInsideTheHookLeaveTheMainPictureAsWithoutThem) {
  LoadBoxScene();
  class PreviewApp : public OstraApp {
   public:
    void OnRunGameLoop() override {
      OstraApp::OnRunGameLoop();
      if (!on) return;
      for (int i = 0; i < 6; ++i) {
        const OstVector_cl eye(-300.0f + 60.0f * i, -100.0f, -650.0f);
        OstMatrix3x3_cl r;
        Ostra::Math.MatrixLookAt(eye, OstVector_cl(100, 200, -762), r);
        Ostra::Renderer.RenderToTexture(records[i], eye, r, i < 5 ? 600.0f : 500.0f, 6);
      }
    }
    bool on = false;
    OstTextureManipulationData_t records[6];
  } app;
  std::vector<OstTextureObject_cl*> targets;
  for (int i = 0; i < 6; ++i)
    targets.push_back(Target(("preview" + std::to_string(i)).c_str(), i < 5 ? 256 : 128,
                             i < 5 ? 256 : 96, app.records[i]));
  Ostra::SetApplication(&app);
  Ostra::RenderScene();
  const Pixels without = ReadScreen();
  Ostra::Video.UpdateScreen();
  app.on = true;
  Ostra::RenderScene();
  const Pixels with = ReadScreen();
  EXPECT_TRUE(with == without) << "the previews changed the main picture";
  // A render into a texture after the frame's render (as the lens and
  // shadows make them) leaves the picture too.
  Ostra::Renderer.RenderToTexture(app.records[0], kEye, Looking(kEye, kAt), 600.0f, 6);
  EXPECT_TRUE(ReadScreen() == without) << "a render after the frame's changed its picture";
  GLint value = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &value);
  EXPECT_EQ(value, 0);
  glGetIntegerv(GL_CURRENT_PROGRAM, &value);
  EXPECT_EQ(value, 0);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], kW);
  EXPECT_EQ(viewport[3], kH);
  // Each preview holds a picture of its own.
  const Pixels first = Texels(targets[0]), second = Texels(targets[1]);
  EXPECT_FALSE(first == second);
  EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](unsigned char c) { return c != 0; }));
}

// Whatever state the caller left (here the program's own, with a
// framebuffer of its own bound) is there after a render into a texture.
TEST_F(RenderTarget, ARenderIntoATextureRestoresTheCallersState) {
  LoadBoxScene();
  OstTextureManipulationData_t record;
  ASSERT_NE(Target("preview", 64, 64, record), nullptr);
  std::string log;
  const GLuint program =
      OstGLBuildProgram("#version 330\nvoid main() { gl_Position = vec4(0.0); }\n",
                        "#version 330\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n", log);
  ASSERT_NE(program, 0u) << log;
  GLuint own[2] = {0, 0}, framebuffer = 0, vertexArray = 0;
  glGenTextures(2, own);
  glGenFramebuffers(1, &framebuffer);
  glGenVertexArrays(1, &vertexArray);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, own[0]);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, own[1]);
  glUseProgram(program);
  glBindVertexArray(vertexArray);
  glEnable(GL_SCISSOR_TEST);
  glScissor(1, 2, 3, 4);
  glViewport(5, 6, 70, 80);
  glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  glDepthFunc(GL_GREATER);
  glDepthMask(GL_FALSE);
  glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
  glPixelStorei(GL_PACK_ALIGNMENT, 2);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 8);

  Ostra::Renderer.RenderToTexture(record, kEye, Looking(kEye, kAt), 600.0f, 6 | 4096);

  GLint value = -1;
  auto integer = [&](GLenum what) {
    glGetIntegerv(what, &value);
    return value;
  };
  EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(framebuffer));
  EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE2);
  EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(own[1]));
  glActiveTexture(GL_TEXTURE3);
  EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(own[0]));
  glActiveTexture(GL_TEXTURE2);
  EXPECT_EQ(integer(GL_CURRENT_PROGRAM), static_cast<GLint>(program));
  EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING), static_cast<GLint>(vertexArray));
  EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
  GLint box[4] = {};
  glGetIntegerv(GL_SCISSOR_BOX, box);
  EXPECT_EQ(box[0], 1);
  EXPECT_EQ(box[3], 4);
  glGetIntegerv(GL_VIEWPORT, box);
  EXPECT_EQ(box[0], 5);
  EXPECT_EQ(box[2], 70);
  EXPECT_EQ(box[3], 80);
  GLfloat clear[4] = {};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  EXPECT_FLOAT_EQ(clear[1], 0.5f);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ONE);
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_FRONT);
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_GREATER);
  GLboolean mask[4] = {};
  glGetBooleanv(GL_DEPTH_WRITEMASK, mask);
  EXPECT_FALSE(mask[0]);
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  EXPECT_TRUE(mask[0] && !mask[1] && mask[2] && !mask[3]);
  EXPECT_EQ(integer(GL_PACK_ALIGNMENT), 2);
  EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 8);

  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindVertexArray(0);
  glUseProgram(0);
  glDeleteVertexArrays(1, &vertexArray);
  glDeleteFramebuffers(1, &framebuffer);
  glDeleteTextures(2, own);
  glDeleteProgram(program);
  glActiveTexture(GL_TEXTURE0);
}

// Flag 4 alone writes only the depth: the colour of an earlier render stays.
// The depth pre-pass (4096) gives the same picture as without it.
TEST_F(RenderTarget, TheFlagsChooseColourDepthAndThePrePass) {
  LoadBoxScene();
  OstTextureManipulationData_t record;
  OstTextureObject_cl* t = Target("preview", 128, 96, record);
  ASSERT_NE(t, nullptr);
  const OstMatrix3x3_cl view = Looking(kEye, kAt);
  Ostra::Renderer.RenderToTexture(record, kEye, view, 300.0f, 6);
  const Pixels plain = Texels(t);
  const OstVector_cl elsewhere(400, 600, -500);
  Ostra::Renderer.RenderToTexture(record, elsewhere, Looking(elsewhere, kAt), 300.0f, 4);
  EXPECT_TRUE(Texels(t) == plain) << "a depth-only render wrote colour";
  Ostra::Renderer.RenderToTexture(record, elsewhere, Looking(elsewhere, kAt), 300.0f, 6);
  EXPECT_FALSE(Texels(t) == plain);
  Ostra::Renderer.RenderToTexture(record, kEye, view, 300.0f, 6 | 4096);
  const Pixels prepassed = Texels(t);
  int differing = 0;
  for (size_t i = 0; i < plain.size(); ++i) differing += std::abs(plain[i] - prepassed[i]) > 2;
  EXPECT_EQ(differing, 0);
}

// A centred copy is the same rectangle of the screen's read-back, byte for
// byte, rows bottom first as the frame buffer has them.
TEST_F(RenderTarget, ACentredCopyEqualsTheSameRectangleOfTheScreen) {
  LoadBoxScene();
  OstTextureManipulationData_t record;
  OstTextureObject_cl* t = Target("copy", 100, 80, record);
  ASSERT_NE(t, nullptr);
  Ostra::RenderScene();
  const Pixels screen = ReadScreen();
  const int x0 = (kW - 100) / 2, y0 = (kH - 80) / 2;
  Ostra::Renderer.CopyToTexture(record, x0, y0, 0);
  const Pixels texels = Texels(t);
  Pixels expected;
  for (int y = y0; y < y0 + 80; ++y)
    expected.insert(expected.end(), screen.begin() + (static_cast<ptrdiff_t>(y) * kW + x0) * 3,
                    screen.begin() + (static_cast<ptrdiff_t>(y) * kW + x0 + 100) * 3);
  EXPECT_TRUE(texels == expected);
}

// A copy reaching past the left and top borders takes what lies on the
// screen; the texels beyond keep what the texture held (here magenta).
TEST_F(RenderTarget, ACopyPastTheBorderCopiesWhatLiesInside) {
  LoadBoxScene();
  OstTextureObject_cl* t = Ostra::TextureManager.CreateEmpty2DTextureObject("border", 100, 80);
  ASSERT_NE(t, nullptr);
  OstTextureManipulationData_t record;
  ASSERT_TRUE(Ostra::TextureManager.GetColorMapDataByTextureName("border", record));
  std::vector<uint8_t> magenta(100 * 80 * 3);
  for (size_t i = 0; i < magenta.size(); i += 3) magenta[i] = 255, magenta[i + 2] = 255;
  record.data = magenta.data();
  ASSERT_EQ(Ostra::TextureManager.UpdateColorMap(record), 1);
  Ostra::RenderScene();
  const Pixels screen = ReadScreen();
  Ostra::Renderer.CopyToTexture(record, -30, kH - 40, 0);
  const Pixels texels = Texels(t);
  int wrong = 0;
  for (int j = 0; j < 80; ++j)
    for (int i = 0; i < 100; ++i) {
      const int sx = i - 30, sy = kH - 40 + j;
      const unsigned char* got = &texels[(static_cast<size_t>(j) * 100 + i) * 3];
      const bool inside = sx >= 0 && sy < kH;
      const unsigned char keep[3] = {255, 0, 255};
      const unsigned char* want =
          inside ? &screen[(static_cast<size_t>(sy) * kW + static_cast<size_t>(sx)) * 3] : keep;
      wrong += got[0] != want[0] || got[1] != want[1] || got[2] != want[2];
    }
  EXPECT_EQ(wrong, 0);
}

// 200 screen points of a still scene, each in front of or behind what the
// pixel shows: the depth read-back of the last frame agrees with the trace
// everywhere but within 1 % of the surface, and a render into a texture
// afterwards changes none of its answers.
TEST_F(RenderTarget, TheDepthReadBackAgreesWithTheTrace) {
  LoadBoxScene();
  // Entities are traced by their triangles, as they are drawn.
  for (int i = 0; i < Ostra::Game.GetNumEntities(); ++i)
    if (OstBaseEntity_cl* e = Ostra::Game.GetEntity(i)) e->SetTraceAccuracy(3);
  std::mt19937 rng(47);
  std::uniform_int_distribution<int> px(0, kW - 1), py(0, kH - 1);
  std::uniform_real_distribution<float> offset(-0.25f, 0.25f), anywhere(10.0f, 20000.0f);
  struct Point {
    int x, y;
    float depth;
    bool nearSurface;
  };
  std::vector<Point> points;
  const float focal =
      OstFocalLengthPixels(static_cast<float>(kW), Ostra::Renderer.GetPerspective());
  for (int n = 0; n < 200; ++n) {
    Point p{px(rng), py(rng), 0, false};
    // The surface along the pixel's ray, by a trace far out.
    const OstVector_cl ray =
        OstPixelRay(static_cast<float>(p.x) + 0.5f, static_cast<float>(p.y) + 0.5f);
    OstTraceLineInfo_t hit{};
    const bool blocked =
        Ostra::CollisionToolkit.TraceLine(kEye, kEye + ray * (30000.0f / focal), 0xFFFFFFFFu,
                                          0xFFFFFFFFu, nullptr, nullptr, &hit) == 0;
    if (blocked) {
      const float surface = hit.distance * focal / ray.GetLength();
      const float s = offset(rng);
      p.depth = surface * (1.0f + s);
      p.nearSurface = std::fabs(s) < 0.01f;
    } else {
      p.depth = anywhere(rng);
    }
    points.push_back(p);
  }
  // Before any frame was drawn the trace answers.
  for (const Point& p : points)
    ASSERT_EQ(Ostra::Renderer.GetZBufferReadback(p.x, p.y, p.depth),
              OstTraceDepthVisible(p.x, p.y, p.depth));

  Ostra::RenderScene();
  // A second render in the frame from elsewhere (a lens) keeps the main
  // pass's depth.
  const OstVector_cl lens(400, 600, -700);
  Ostra::Camera.Set(Looking(lens, kAt), lens);
  Ostra::RenderScene();
  Ostra::Camera.Set(Looking(kEye, kAt), kEye);
  Ostra::Video.UpdateScreen();
  int disagreements = 0, nearSurface = 0, visible = 0;
  std::vector<int> answers;
  for (const Point& p : points) {
    const int gl = Ostra::Renderer.GetZBufferReadback(p.x, p.y, p.depth);
    answers.push_back(gl);
    visible += gl > 0;
    if ((gl > 0) == (OstTraceDepthVisible(p.x, p.y, p.depth) > 0)) continue;
    if (p.nearSurface) {
      ++nearSurface;
      continue;
    }
    ++disagreements;
    ADD_FAILURE() << "pixel (" << p.x << ", " << p.y << ") at depth " << p.depth
                  << ": the read-back says " << gl;
  }
  std::cout << "depth read-back: " << points.size() << " points, " << visible << " visible, "
            << disagreements << " disagreements with the trace, " << nearSurface
            << " more within 1 % of the surface\n";
  RecordProperty("disagreements", disagreements);
  RecordProperty("disagreementsNearSurface", nearSurface);
  EXPECT_EQ(disagreements, 0);
  EXPECT_GT(visible, 20);
  EXPECT_LT(visible, 180);

  OstTextureManipulationData_t record;
  ASSERT_NE(Target("preview", 64, 64, record), nullptr);
  const OstVector_cl elsewhere(400, 600, -700);
  Ostra::Renderer.RenderToTexture(record, elsewhere, Looking(elsewhere, kAt), 160.0f, 6);
  for (size_t i = 0; i < points.size(); ++i)
    EXPECT_EQ(Ostra::Renderer.GetZBufferReadback(points[i].x, points[i].y, points[i].depth),
              answers[i]);

  // The answers are the depth buffer's: with the crate no longer traced, a
  // point behind it is free for the trace but still hidden in the picture.
  OstBaseEntity_cl* crate = Find("crate");
  ASSERT_NE(crate, nullptr);
  float cx = 0, cy = 0;
  ASSERT_EQ(Ostra::World.Project2D(crate->GetPosition() + OstVector_cl(0, 0, 20), cx, cy), 1);
  const int x = static_cast<int>(cx), y = static_cast<int>(cy);
  const float behind = (crate->GetPosition() - kEye).GetLength() * 1.02f;
  ASSERT_EQ(Ostra::Renderer.GetZBufferReadback(x, y, behind * 0.5f), 1);
  crate->SetTraceAccuracy(0);
  EXPECT_EQ(OstTraceDepthVisible(x, y, behind), 1);
  EXPECT_EQ(Ostra::Renderer.GetZBufferReadback(x, y, behind), 0);

  // A frame not drawn has no depth of its own, and the one drawn before is
  // an older frame's: the trace answers until a frame is drawn again.
  Ostra::Video.SetDrawing(false);
  Ostra::RenderScene();
  Ostra::Video.UpdateScreen();
  Ostra::Video.SetDrawing(true);
  EXPECT_EQ(Ostra::Renderer.GetZBufferReadback(x, y, behind), 1);
  Ostra::RenderScene();
  Ostra::Video.UpdateScreen();
  EXPECT_EQ(Ostra::Renderer.GetZBufferReadback(x, y, behind), 0);
}

}  // namespace
