// The surfaces drawn through the engine's OpenGL back end on a 320 x 240
// window over the test world's flat ground (tiled with a checker): a pond
// with its fading border, a river, and a detail polygon in each blend mode
// with the detail texture the texture tool writes. The read-back is compared
// with tests/surfaces/golden within the software rasteriser's tolerance.
// Without a display the test fails under CI and is skipped elsewhere.
#include "environment/surfaces/EDetailPolygon.h"
#include "environment/surfaces/ELiquid.h"

#include "ostra71/camera/OstCamera.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/OstVideo.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/texture/OstTextureManager.h"
#include "ostra71_test/GoldenImage.h"
#include "ostra71_test/WorldFixture.h"
#include "environment_test/PictureWindow.h"
#include "platform_test/RequireEnvironment.h"
#include "surfaces/SurfacesFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using surfaces_test::FillPolygon;
using surfaces_test::kGround;

// The window and the golden comparison both take this size, so the stored picture has to be made
// at the same one.
constexpr int kPictureW = 320, kPictureH = 240;

// A 24-bit TGA of two colours in 8 x 8 checks, top row first.
image_test::Bytes CheckerPicture() {
  image_test::Bytes t = image_test::TgaHeader(64, 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      // Odd checks are dark: texel (8, 0) gives 1 + 0 and is dark, texel (8, 8) gives 1 + 1 and is
      // light.
      const bool dark = ((x / 8 + y / 8) % 2) != 0;
      t.push_back(dark ? 40 : 60);    // blue
      t.push_back(dark ? 110 : 150);  // green
      t.push_back(dark ? 70 : 90);    // red
    }
  }
  return t;
}

// The renderer's callback is a plain function without a context argument, so the tile sits in a
// static that the test fills and TearDown releases.
OstTextureObject_cl*& GroundTile() {
  static OstTextureObject_cl* tile = nullptr;
  return tile;
}

OstTextureObject_cl* TileOfSector(int) {
  return GroundTile();
}

class SurfacesPicture : public ostra_test::WorldTest {
 protected:
  void SetUp() override {
    std::ifstream in(std::string(TARVEX_BASE_DATA_DIR) + "/Textures/Detailpoly/detail.tga",
                     std::ios::binary);
    const image_test::Bytes detail{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
    // A file that cannot be opened reads as no bytes, so this stops the test before an empty
    // texture could reach the picture.
    ASSERT_FALSE(detail.empty()) << "the texture tool's detail.tga";
    files_->files["mod:/Textures/Detailpoly/detail.tga"] = detail;
    files_->files["ground.tga"] = CheckerPicture();
    WorldTest::SetUp();
    // A fatal assertion in the base SetUp leaves only that function, so it has to be asked for
    // here before going on.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(surfaces_test::StartEngineBaseLibrary());
    REQUIRE_ENVIRONMENT(m_picture.Open("surfaces picture test"), "no display for an OpenGL window");
    if (HasFailure()) return;
    Ostra::Renderer.SetPrimitiveBaseTextureCallback(&TileOfSector);
  }
  void TearDown() override {
    // The callback goes first, so the renderer cannot ask for a tile that has been released. The
    // tile is still null when SetUp or the load failed. The window closes last and so stays open
    // through the engine's teardown.
    Ostra::Renderer.SetPrimitiveBaseTextureCallback(nullptr);
    if (GroundTile() != nullptr) GroundTile()->Release();
    GroundTile() = nullptr;
    WorldTest::TearDown();
    m_picture.Close();
  }

  environment_test::PictureWindow m_picture{kPictureW, kPictureH};
};

TEST_F(SurfacesPicture, APondARiverAndTheThreeBlendModesOnFlatGround) {
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
  GroundTile() = Ostra::TextureManager.LoadTexture("ground.tga");
  ASSERT_NE(GroundTile(), nullptr);
  // The eye looks 1700 units forward and 882 down, about 27 degrees below the horizon.
  const OstVector_cl eye(-2300.0f, -2500.0f, 100.0f);
  OstMatrix3x3_cl look;
  Ostra::Math.MatrixLookAt(eye, OstVector_cl(-2300.0f, -800.0f, kGround), look);
  Ostra::Camera.Set(look, eye);

  ELiquid pond;
  pond.SetBorderWidth(80.0f);
  EPolygon shore;
  FillPolygon(shore, {{-3300, -1300, kGround},
                      {-2900, -1400, kGround},
                      {-2750, -1000, kGround},
                      {-3050, -750, kGround},
                      {-3350, -900, kGround}});
  pond.SetOutline(shore);

  ELiquid river;
  river.SetKind(ELiquid::kRiver);
  river.SetWidth(90.0f);
  river.SetBorderWidth(40.0f);
  EPolygon bed;
  // The path is left open, since a river follows its points instead of enclosing an area.
  FillPolygon(bed, {{-2450, -1500, kGround}, {-2300, -900, kGround}, {-2450, -200, kGround}},
              false);
  river.SetOutline(bed);

  // The patches must live until the scene is rendered, so they are kept here beyond the loop that
  // makes them.
  std::vector<std::unique_ptr<EDetailPolygon>> patches;
  for (int mode = 0; mode < 3; ++mode) {
    auto patch = std::make_unique<EDetailPolygon>();
    patch->SetBlendMode(mode);
    patch->SetFade(60.0f);
    // Modes 0 and 1 stand side by side at x = -2100 and -1680. Mode 2 would come at -1260, is
    // shifted by -300 to -1560 and lies farther from the eye at y = -600.
    const float x0 = -2100.0f + 420.0f * static_cast<float>(mode) - 300.0f * (mode == 2);
    const float y0 = mode == 2 ? -600.0f : -1300.0f;
    EPolygon outline;
    FillPolygon(outline, {{x0, y0, kGround},
                          {x0 + 300, y0 + 40, kGround},
                          {x0 + 260, y0 + 330, kGround},
                          {x0 - 20, y0 + 280, kGround}});
    patch->SetOutline(outline);
    // A hidden patch would otherwise show up only as an unexplained difference from the golden
    // picture.
    ASSERT_TRUE(patch->IsVisible());
    patches.push_back(std::move(patch));
  }

  Ostra::RenderScene();
  const std::vector<unsigned char> rgb = m_picture.ReadScreen();
  EXPECT_TRUE(ostra_test::MatchesGolden("surfaces", rgb.data(), kPictureW, kPictureH,
                                        TARVEX_SURFACES_GOLDEN_DIR));
}

}  // namespace
