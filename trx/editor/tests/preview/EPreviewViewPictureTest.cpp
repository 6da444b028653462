// The preview view through the engine's OpenGL back end on a 512 x 384
// window: the test world's crate rendered into the view's texture (by a
// render to texture, and by a render of the screen copied into it), then
// drawn by the view over the window and compared with the reference
// pictures in tests/golden.
#include "editor/preview/EPreviewView.h"

#include "preview/PreviewPictureFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class PreviewPicture : public preview_test::PreviewPictureTest {
 protected:
  void TearDown() override {
    m_view.reset();
    PreviewPictureTest::TearDown();
  }
  // The view over the whole window, at yaw 0 and pitch π/4, looking at the
  // crate from baseDistance x the start zoom 3.
  EPreviewView& View(float baseDistance) {
    m_view = std::make_unique<EPreviewView>(0, 0, kPictureW, kPictureH, "Preview", "preview.tga");
    EXPECT_TRUE(m_view->HasPixelBuffer());
    m_view->HandleEvent(XEvent(XE_MBUTTONDOWN, nullptr, 0.0f, 0.0f));
    m_view->HandleEvent(XEvent(XE_MOUSEMOVE, nullptr, 78.53982f, 0.0f));  // +π/4 of yaw
    m_view->HandleEvent(XEvent(XE_MBUTTONUP, nullptr, 78.53982f, 0.0f));
    m_view->SetTarget(OstVector_cl(100, 200, -782));
    m_view->SetBaseDistance(baseDistance);
    return *m_view;
  }

  std::unique_ptr<EPreviewView> m_view;
};

TEST_F(PreviewPicture, TheCrateRenderedIntoTheTextureAndDrawn) {
  // The view's own lens (600) is longer than the screen's.
  EPreviewView& view = View(160.0f);
  view.RenderToTexture();
  const std::vector<unsigned char> rgb = DrawAndRead(view);
  EXPECT_TRUE(ostra_test::MatchesGolden("preview_render_to_texture", rgb.data(), kPictureW,
                                        kPictureH, TARVEX_EDITOR_GOLDEN_DIR));
}

TEST_F(PreviewPicture, TheCrateRenderedOnTheScreenAndCopied) {
  EPreviewView& view = View(40.0f);
  view.RenderFromScreen();
  const std::vector<unsigned char> rgb = DrawAndRead(view);
  EXPECT_TRUE(ostra_test::MatchesGolden("preview_render_from_screen", rgb.data(), kPictureW,
                                        kPictureH, TARVEX_EDITOR_GOLDEN_DIR));
}

}  // namespace
