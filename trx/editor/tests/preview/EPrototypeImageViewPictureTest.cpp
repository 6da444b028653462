// Three prototype image views (the box, the particle prototype and the
// prototype whose model is missing) in a 400 x 130 window through the
// engine's OpenGL back end, at tick 0: the shaded faces with their frames,
// and the pictures the preview cache rendered into its targets, compared
// with the reference picture in tests/golden.
#include "editor/preview/EPreviewCache.h"
#include "editor/preview/EPrototypeImageView.h"

#include "gfx/draw/GFX2D.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71_test/GoldenImage.h"
#include "ostra71_test/PictureWindow.h"
#include "platform_test/RequireEnvironment.h"
#include "preview/PreviewSetFixture.h"
#include "xgui/draw/XRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kViewsW = 400, kViewsH = 130;

uint32_t TickZero() {
  return 0;
}

image_test::Bytes FilledTga(unsigned w, unsigned h, unsigned char value) {
  image_test::Bytes tga = image_test::TgaHeader(w, h);
  tga.resize(tga.size() + static_cast<size_t>(w) * h * 3u, value);
  return tga;
}

class ImageViewPicture : public preview_test::PreviewSetTest {
 protected:
  void SetUp() override {
    for (int i = 0; i < EPreviewCache::kNumTargets; ++i) {
      files->files["base:/textures/previews/preview" + std::to_string(i) + "_nos3tc.tga"] =
          FilledTga(128, 128, 0);
    }
    files->files["base:/UI/empty.tga"] = FilledTga(4, 4, 255);
    files->files["mod:Maps/second.o3d"] = ostra_test::ReadBuiltModel("second.o3d");
    PreviewSetTest::SetUp();
    if (HasFatalFailure()) return;
    REQUIRE_ENVIRONMENT(picture.Open("prototype image view picture test"),
                        "no display for an OpenGL window");
    ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/second"));
    r_xres.SetRawInt(kViewsW);
    r_yres.SetRawInt(kViewsH);
    GFX2D::DestroyInstance();
    GFX2D::GetInstance()->SetScreenSize(kViewsW, kViewsH);
    GFX2D::GetInstance()->ResetClipRect();
    glRenderer = std::make_unique<XRenderer>();
    XSetRenderer(glRenderer.get());
    cache = std::make_unique<EPreviewCache>(&TickZero);
  }
  void TearDown() override {
    views.clear();
    cache.reset();
    XSetRenderer(&renderer);
    glRenderer.reset();
    ETextureCache::DestroyInstance();
    GFX2D::DestroyInstance();
    PreviewSetTest::TearDown();
    picture.Close();
  }

  ostra_test::PictureWindow picture{kViewsW, kViewsH};
  std::unique_ptr<XRenderer> glRenderer;
  std::unique_ptr<EPreviewCache> cache;
  std::vector<std::unique_ptr<EPrototypeImageView>> views;
};

TEST_F(ImageViewPicture, TheBoxTheParticleAndTheMissingModelAtTickZero) {
  EPrototype* shown[] = {box.get(), particle.get(), missing.get()};
  for (int i = 0; i < 3; ++i) {
    views.push_back(std::make_unique<EPrototypeImageView>(
        XRect(4.0f + 132.0f * static_cast<float>(i), 17.0f, 128.0f, 96.0f), "view"));
    views.back()->SetPrototype(shown[i]);
  }
  GFX2D* gfx = GFX2D::GetInstance();
  // The first frame asks for the pictures, the cache renders them, the
  // second frame shows them over the views' faces: the box, nothing of the
  // effect yet at tick 0 (no time has passed for it), and an empty set.
  for (int frame = 0; frame < 2; ++frame) {
    Ostra::Renderer.SetScreenBlanking(0, 0, 0, 0);
    Ostra::RenderScreenMasks();
    gfx->Begin(false);
    // The 2D drawing starts untextured, as the desktop's does.
    glRenderer->ResetTexture();
    for (const auto& view : views) view->Draw();
    gfx->End();
    if (frame == 0) {
      // The previews on a blue-grey ground, so that an empty one shows.
      Ostra::Renderer.SetScreenBlanking(64, 96, 128, 255);
      cache->RenderPending();
    }
  }
  const std::vector<unsigned char> rgb = picture.ReadScreen();
  EXPECT_TRUE(ostra_test::MatchesGolden("prototype_image_views", rgb.data(), kViewsW, kViewsH,
                                        TARVEX_EDITOR_GOLDEN_DIR));
}

}  // namespace
