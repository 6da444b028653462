// GFX2D drawing through the engine's OpenGL back end: the engine renders the
// screen masks on a 320 x 240 window, GFX2D draws over them in the same
// context, and the read-back is compared with the reference picture in
// tests/draw/golden (within the software rasteriser's tolerance).
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "draw/DrawFixture.h"
#include "gfx/draw/GFX2D.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/OstVideo.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71_test/GoldenImage.h"
#include "platform/Window.h"
#include "platform_test/RequireEnvironment.h"

namespace {

constexpr int kW = 320, kH = 240;

class GFX2DPicture : public draw_test::DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    if (HasFatalFailure()) return;
    platform::WindowDesc desc;
    desc.title = "GFX2D picture test";
    desc.width = kW;
    desc.height = kH;
    m_window = platform::CreateWindow(desc);
    REQUIRE_ENVIRONMENT(m_window != nullptr, "no display for an OpenGL window");
    ASSERT_EQ(Ostra::Video.Init("Tarvex", "Tarvex", nullptr), 0);
    ASSERT_EQ(Ostra::Video.SetMode(kW, kH, 32, 24, 0, 0, m_window), 0);
    // Headless the engine would give its own name for the renderer.
    ASSERT_STRNE(Ostra::Video.GetGLScreenInfo().renderer, "headless");
    GFX2D::DestroyInstance();
    GFX2D::GetInstance()->SetScreenSize(kW, kH);
    GFX2D::GetInstance()->ResetClipRect();
  }
  void TearDown() override {
    GFX2D::DestroyInstance();
    Ostra::Renderer.SetScreenBlanking(0, 0, 0, 0);
    DrawTest::TearDown();
    Ostra::Video.DeInit();
    if (m_window) platform::DestroyWindow(m_window);
  }

  // The screen as R, G, B, rows bottom first.
  static std::vector<unsigned char> ReadScreen() {
    std::vector<unsigned char> rgb(static_cast<size_t>(kW) * kH * 3);
    EXPECT_EQ(Ostra::Game.WriteScreenToBuffer(0, 0, kW, kH, rgb.data()), 1);
    return rgb;
  }
  // The pixel at screen (x, y), top-left origin.
  static const unsigned char* At(const std::vector<unsigned char>& rgb, int x, int y) {
    return &rgb[(static_cast<size_t>(kH - 1 - y) * kW + static_cast<size_t>(x)) * 3];
  }
  static void ExpectNear(const unsigned char* p, int r, int g, int b, int tolerance,
                         const char* what) {
    EXPECT_NEAR(p[0], r, tolerance) << what;
    EXPECT_NEAR(p[1], g, tolerance) << what;
    EXPECT_NEAR(p[2], b, tolerance) << what;
  }

  platform::Window* m_window = nullptr;
};

TEST_F(GFX2DPicture, AFilledRectangleAndAGradientOverTheScreenMasks) {
  Ostra::Renderer.SetScreenBlanking(20, 40, 60, 0);
  Ostra::RenderScreenMasks();
  GFX2D* gfx = GFX2D::GetInstance();
  gfx->Begin(false);
  gfx->FillRect(20, 30, 120, 90, 0xFFE03010u);
  // Red top left, green bottom left, blue bottom right, white top right.
  gfx->FillRectGradient(160, 40, 300, 200, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu);
  // Half transparent: blended over the clear colour.
  gfx->FillRect(20, 150, 120, 210, 0x80FFFFFFu);
  gfx->End();
  const std::vector<unsigned char> rgb = ReadScreen();
  EXPECT_TRUE(ostra_test::MatchesGolden("gfx2d_fill_gradient", rgb.data(), kW, kH,
                                        TARVEX_GFX2D_GOLDEN_DIR));
  ExpectNear(At(rgb, 5, 5), 20, 40, 60, 1, "the clear colour outside");
  ExpectNear(At(rgb, 70, 60), 0xE0, 0x30, 0x10, 1, "inside the filled rectangle");
  ExpectNear(At(rgb, 20, 30), 0xE0, 0x30, 0x10, 1, "its top left pixel");
  ExpectNear(At(rgb, 119, 89), 0xE0, 0x30, 0x10, 1, "its bottom right pixel");
  ExpectNear(At(rgb, 120, 60), 20, 40, 60, 1, "right of it");
  ExpectNear(At(rgb, 70, 90), 20, 40, 60, 1, "below it");
  ExpectNear(At(rgb, 161, 41), 255, 0, 0, 12, "the gradient's top left corner");
  ExpectNear(At(rgb, 298, 198), 0, 0, 255, 12, "its bottom right corner");
  // Along the edges the colours blend from corner to corner.
  ExpectNear(At(rgb, 160, 120), 128, 128, 0, 12, "halfway down the left edge");
  ExpectNear(At(rgb, 230, 40), 255, 128, 128, 12, "halfway along the top edge");
  ExpectNear(At(rgb, 70, 180), (255 + 20) / 2, (255 + 40) / 2, (255 + 60) / 2, 2,
             "half white over the clear colour");
  // Everything Begin changed is given back to the engine.
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GFX2DPicture, TheClipRectangleKeepsDrawingInsideIt) {
  Ostra::Renderer.SetScreenBlanking(0, 0, 0, 0);
  Ostra::RenderScreenMasks();
  GFX2D* gfx = GFX2D::GetInstance();
  gfx->SetClipRect(100, 50, 199, 149);
  gfx->BeginKeepClip();
  gfx->FillRect(0, 0, kW, kH, 0xFFFFFFFFu);
  gfx->End();
  const std::vector<unsigned char> rgb = ReadScreen();
  // The scissor box runs from x left to right inclusive and, in screen
  // rows, from top - 1 to bottom - 1: (height - bottom) up by
  // bottom - top + 1 rows.
  ExpectNear(At(rgb, 100, 50), 255, 255, 255, 0, "the clip's top left pixel");
  ExpectNear(At(rgb, 199, 148), 255, 255, 255, 0, "the column at right, the row above bottom");
  ExpectNear(At(rgb, 99, 100), 0, 0, 0, 0, "left of the clip");
  ExpectNear(At(rgb, 200, 100), 0, 0, 0, 0, "right of the column at right");
  ExpectNear(At(rgb, 150, 149), 0, 0, 0, 0, "the row at bottom");
  ExpectNear(At(rgb, 150, 49), 255, 255, 255, 0, "the row above top");
  ExpectNear(At(rgb, 150, 48), 0, 0, 0, 0, "two rows above top");
}

}  // namespace
