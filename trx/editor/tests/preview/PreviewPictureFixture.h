// What the preview picture tests share: the engine's OpenGL back end on a
// 512 x 384 window (ostra_test::PictureWindow) with the test world "flat"
// loaded, the engine layer's 2D drawing set to the window, a preview
// texture "preview.tga" of 512 x 512, and the view drawn over a cleared
// screen as the desktop draws it, read back for the comparison with
// tests/golden.
#pragma once

#include "editor/preview/EPreviewView.h"
#include "gfx/draw/GFX2D.h"
#include "gfx/draw/VTexture.h"
#include "gfx/engine/RendererVars.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71_test/GoldenImage.h"
#include "ostra71_test/PictureWindow.h"
#include "ostra71_test/WorldFixture.h"
#include "platform_test/RequireEnvironment.h"

#include <gtest/gtest.h>

#include <vector>

namespace preview_test {

class PreviewPictureTest : public ostra_test::WorldTest {
 protected:
  static constexpr int kPictureW = 512, kPictureH = 384;

  void SetUp() override {
    image_test::Bytes tga = image_test::TgaHeader(512, 512);
    tga.resize(tga.size() + 512u * 512u * 3u, 0x40);
    files_->files["preview.tga"] = tga;
    WorldTest::SetUp();
    if (HasFatalFailure()) return;
    REQUIRE_ENVIRONMENT(picture.Open("preview picture test"), "no display for an OpenGL window");
    ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
    r_xres.SetInt(kPictureW);
    r_yres.SetInt(kPictureH);
    GFX2D::DestroyInstance();
    GFX2D::GetInstance()->SetScreenSize(kPictureW, kPictureH);
    GFX2D::GetInstance()->ResetClipRect();
  }
  // After the test's own views and entities are gone.
  void TearDown() override {
    ETextureCache::DestroyInstance();
    GFX2D::DestroyInstance();
    WorldTest::TearDown();
    picture.Close();
  }

  std::vector<unsigned char> DrawAndRead(EPreviewView& view) {
    Ostra::Renderer.SetScreenBlanking(0, 0, 0, 0);
    Ostra::RenderScreenMasks();
    GFX2D* gfx = GFX2D::GetInstance();
    gfx->Begin(false);
    view.Draw();
    gfx->End();
    return picture.ReadScreen();
  }

  ostra_test::PictureWindow picture{kPictureW, kPictureH};
};

}  // namespace preview_test
