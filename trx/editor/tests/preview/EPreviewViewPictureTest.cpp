// The preview view through the engine's OpenGL back end on a 512 x 384
// window: the test world's crate rendered into the view's texture (by a
// render to texture, and by a render of the screen copied into it), then
// drawn by the view over the window and compared with the reference
// pictures in tests/golden.
#include "editor/preview/EPreviewView.h"

#include "gfx/draw/GFX2D.h"
#include "gfx/draw/VTexture.h"
#include "gfx/engine/RendererVars.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/OstVideo.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71_test/GoldenImage.h"
#include "ostra71_test/PictureWindow.h"
#include "ostra71_test/WorldFixture.h"
#include "platform_test/RequireEnvironment.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kW = 512, kH = 384;

class PreviewPicture : public ostra_test::WorldTest {
 protected:
  void SetUp() override {
    image_test::Bytes tga = image_test::TgaHeader(512, 512);
    tga.resize(tga.size() + 512u * 512u * 3u, 0x40);
    files_->files["preview.tga"] = tga;
    WorldTest::SetUp();
    if (HasFatalFailure()) return;
    REQUIRE_ENVIRONMENT(m_picture.Open("preview picture test"), "no display for an OpenGL window");
    if (HasFatalFailure() || HasFailure()) return;
    ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
    r_xres.SetInt(kW);
    r_yres.SetInt(kH);
    GFX2D::DestroyInstance();
    GFX2D::GetInstance()->SetScreenSize(kW, kH);
    GFX2D::GetInstance()->ResetClipRect();
  }
  void TearDown() override {
    m_view.reset();
    ETextureCache::DestroyInstance();
    GFX2D::DestroyInstance();
    WorldTest::TearDown();
    m_picture.Close();
  }
  // The view over the whole window, at yaw 0 and pitch π/4, looking at the
  // crate from baseDistance x the start zoom 3.
  EPreviewView& View(float baseDistance) {
    m_view = std::make_unique<EPreviewView>(0, 0, kW, kH, "Preview", "preview.tga");
    EXPECT_TRUE(m_view->HasPixelBuffer());
    m_view->HandleEvent(XEvent(XE_MBUTTONDOWN, nullptr, 0.0f, 0.0f));
    m_view->HandleEvent(XEvent(XE_MOUSEMOVE, nullptr, 78.53982f, 0.0f));  // +π/4 of yaw
    m_view->HandleEvent(XEvent(XE_MBUTTONUP, nullptr, 78.53982f, 0.0f));
    m_view->SetTarget(OstVector_cl(100, 200, -782));
    m_view->SetBaseDistance(baseDistance);
    return *m_view;
  }
  std::vector<unsigned char> DrawAndRead(EPreviewView& view) {
    Ostra::Renderer.SetScreenBlanking(0, 0, 0, 0);
    Ostra::RenderScreenMasks();
    GFX2D* gfx = GFX2D::GetInstance();
    gfx->Begin(false);
    view.Draw();
    gfx->End();
    return m_picture.ReadScreen();
  }

  ostra_test::PictureWindow m_picture{kW, kH};
  std::unique_ptr<EPreviewView> m_view;
};

TEST_F(PreviewPicture, TheCrateRenderedIntoTheTextureAndDrawn) {
  // The view's own lens (600) is longer than the screen's.
  EPreviewView& view = View(160.0f);
  view.RenderToTexture();
  const std::vector<unsigned char> rgb = DrawAndRead(view);
  EXPECT_TRUE(ostra_test::MatchesGolden("preview_render_to_texture", rgb.data(), kW, kH,
                                        TARVEX_EDITOR_GOLDEN_DIR));
}

TEST_F(PreviewPicture, TheCrateRenderedOnTheScreenAndCopied) {
  EPreviewView& view = View(40.0f);
  view.RenderFromScreen();
  const std::vector<unsigned char> rgb = DrawAndRead(view);
  EXPECT_TRUE(ostra_test::MatchesGolden("preview_render_from_screen", rgb.data(), kW, kH,
                                        TARVEX_EDITOR_GOLDEN_DIR));
}

}  // namespace
