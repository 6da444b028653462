// A prototype gallery of three tiles (the box, the patrol car selected, the
// villa) with previews on but no picture rendered yet, so that each tile
// shows its framed "PREVIEW" placeholder, drawn with the buttons and the
// check box in a 320 x 380 window through the engine's OpenGL back end and
// the toolkit's own fonts, compared with the reference picture in
// tests/golden.
#include "editor/prototypes/EPrototypeGallery.h"

#include "editor/prototypes/EPrototypeTile.h"
#include "gfx/draw/GFX2D.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71_test/GoldenImage.h"
#include "ostra71_test/PictureWindow.h"
#include "platform_test/RequireEnvironment.h"
#include "preview/PreviewSetFixture.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/draw/XRenderer.h"
#include "xgui/draw/XSkin.h"
#include "platform_test/ReadFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kGalleryW = 320, kGalleryH = 380;

// A picture of the build tree's base data under its "base:" name.
std::vector<unsigned char> BasePicture(const std::string& name) {
  std::string path = name.substr(name.find(':') + 1);
  if (!path.empty() && path[0] == '/') path.erase(0, 1);
  return test_support::ReadFile<std::vector<unsigned char>>(std::string(TARVEX_EDITOR_DATA_DIR) +
                                                            "base/" + path);
}

class GalleryPicture : public preview_test::PreviewSetTest {
 protected:
  void SetUp() override {
    // The engine reads textures from the test's files: the skin's glyphs
    // and the desktop's cursor.
    std::vector<std::string> pictures(XSkin::kGlyphPaths, XSkin::kGlyphPaths + XSkin::kNumGlyphs);
    pictures.emplace_back(XDesktop::kCursor);
    for (const std::string& name : pictures) {
      files->files[name] = BasePicture(name);
      ASSERT_FALSE(files->files[name].empty()) << name;
    }
    PreviewSetTest::SetUp();
    if (HasFatalFailure()) return;
    REQUIRE_ENVIRONMENT(picture.Open("prototype gallery picture test"),
                        "no display for an OpenGL window");
    r_xres.SetRawInt(kGalleryW);
    r_yres.SetRawInt(kGalleryH);
    GFX2D::DestroyInstance();
    GFX2D::GetInstance()->SetScreenSize(kGalleryW, kGalleryH);
    GFX2D::GetInstance()->ResetClipRect();
    glRenderer = std::make_unique<XRenderer>();
    XSetRenderer(glRenderer.get());
    // The skin's glyphs and the desktop's fonts as textures of the window's
    // context; the fixture deletes them.
    delete desktop;
    XSetSkin(nullptr);
    delete skin;
    console.lines.clear();
    skin = new XSkin;
    XSetSkin(skin);
    desktop = new XDesktop;
    for (const std::string& line : console.lines) {
      ASSERT_NE(line[0], '?') << line;
      for (auto& l : console.lines) std::cerr << l << "\n";
    }
  }
  void TearDown() override {
    // The next picture test starts on the engine's own (black) blanking.
    Ostra::Renderer.SetScreenBlanking(0, 0, 0, 0);
    gallery.reset();
    delete desktop;
    desktop = nullptr;
    XSetSkin(nullptr);
    delete skin;
    skin = nullptr;
    XSetRenderer(&renderer);
    glRenderer.reset();
    ETextureCache::DestroyInstance();
    GFX2D::DestroyInstance();
    // The fixture's own desktop and skin again, for its tear-down.
    skin = new XSkin;
    XSetSkin(skin);
    desktop = new XDesktop(&textures);
    PreviewSetTest::TearDown();
    picture.Close();
  }

  ostra_test::PictureWindow picture{kGalleryW, kGalleryH};
  std::unique_ptr<XRenderer> glRenderer;
  std::unique_ptr<EPrototypeGallery> gallery;
};

TEST_F(GalleryPicture, ThreeTilesOneSelectedWithThePreviewPlaceholder) {
  gallery = std::make_unique<EPrototypeGallery>(XRect(4, 4, 312, 372), "gallery",
                                                "mod:Prototypes/Objects", nullptr);
  gallery->GetPreviewsBox()->SetChecked(true);
  gallery->SetPreviews(true);
  gallery->AddTile("Box", box.get());
  gallery->AddTile("Patrol car", car.get());
  gallery->AddTile("Villa", villa.get());
  gallery->Select(car.get());
  Ostra::Renderer.SetScreenBlanking(48, 56, 64, 255);
  Ostra::RenderScreenMasks();
  GFX2D* gfx = GFX2D::GetInstance();
  gfx->Begin(false);
  glRenderer->ResetTexture();
  gallery->Draw();
  gfx->End();
  const std::vector<unsigned char> rgb = picture.ReadScreen();
  EXPECT_TRUE(ostra_test::MatchesGolden("gallery", rgb.data(), kGalleryW, kGalleryH,
                                        TARVEX_EDITOR_GOLDEN_DIR));
}

}  // namespace
