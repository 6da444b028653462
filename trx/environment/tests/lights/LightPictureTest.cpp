// Lights drawn through the engine's OpenGL back end on a 320 x 240 window
// over the test world, compared with the references in tests/lights/golden:
// a lamp at night with its lightmap, corona and lit polygon, and two coronas
// whose line of sight the real depth buffer decides. Without a display the
// tests fail under CI and are skipped elsewhere.
#include "environment/lights/ELightSource.h"

#include "baselib_test/ConsoleVarScope.h"
#include "environment/lights/LightVars.h"
#include "lights/LightFixture.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/OstVideo.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/texture/OstTextureManager.h"
#include "ostra71_test/GoldenImage.h"
#include "ostra71_test/WorldFixture.h"
#include "environment_test/PictureWindow.h"
#include "platform_test/RequireEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kPictureW = 320, kPictureH = 240;
constexpr float kGround = -782.0f;

std::vector<unsigned char> BuiltTexture(const char* file) {
  std::ifstream in(std::string(TARVEX_BASE_DATA_DIR) + "/Textures/" + file, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
}

// An 8 x 8 grey TGA for the terrain, so that the lights stand out.
image_test::Bytes GreyTga() {
  image_test::Bytes tga = image_test::TgaHeader(8, 8);
  for (int i = 0; i < 64; ++i) tga.push_back(80), tga.push_back(70), tga.push_back(70);
  return tga;
}

OstTextureObject_cl*& GroundTile() {
  static OstTextureObject_cl* tile = nullptr;
  return tile;
}
OstTextureObject_cl* GroundOfSector(int) {
  return GroundTile();
}

class LightPicture : public lights_test::LightTestOn<ostra_test::WorldTest> {
 protected:
  void SetUp() override {
    for (const char* file : {"lightmaps/lightmap0_nos3tc.tga", "coronas/corona0.tga"}) {
      std::vector<unsigned char> bytes = BuiltTexture(file);
      ASSERT_FALSE(bytes.empty()) << file;
      files_->files[std::string("mod:/Textures/") + file] = bytes;
    }
    files_->files["ground.tga"] = GreyTga();
    LightTestOn::SetUp();
    if (HasFatalFailure()) return;
    REQUIRE_ENVIRONMENT(m_picture.Open("lights picture test"), "no display for an OpenGL window");
    if (HasFailure()) return;
    ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
    GroundTile() = Ostra::TextureManager.LoadTexture("ground.tga");
    ASSERT_NE(GroundTile(), nullptr);
    Ostra::Renderer.SetPrimitiveBaseTextureCallback(&GroundOfSector);
    At(22, 0, 0);
  }
  void TearDown() override {
    Ostra::Renderer.SetPrimitiveBaseTextureCallback(nullptr);
    if (GroundTile()) GroundTile()->Release();
    GroundTile() = nullptr;
    LightTestOn::TearDown();
    m_picture.Close();
  }

  std::vector<unsigned char> ReadScreen() const { return m_picture.ReadScreen(); }

  environment_test::PictureWindow m_picture{kPictureW, kPictureH};
};

TEST_F(LightPicture, ALampAtNightWithItsLightmapCoronaAndLitPolygon) {
  ELightInfo desc = lights_test::Desc(0, 1);
  lights_test::SetFlatQuad(desc, 150.0f, 150.0f, 1.0f, 0xFFFFB040u);
  desc.offset = OstVector_cl(0.0f, 0.0f, 90.0f);
  desc.coronaSize = 320.0f;
  desc.litPolygon = true;
  desc.polygonColour = 0xFF1838A0u;
  desc.polygonPoints = {
      {-60, -160, 0}, {60, -160, 0}, {60, -160, 70}, {0, -160, 110}, {-60, -160, 70}};
  ELightSource lamp(desc);
  lamp.SetPosition(OstVector_cl(0.0f, 0.0f, kGround));
  Look(OstVector_cl(-260.0f, -420.0f, -600.0f), OstVector_cl(0.0f, 0.0f, kGround + 40.0f));
  // Every sixth update tests the corona: thirty give it full size.
  for (int frame = 0; frame < 32; ++frame) Step(lamp);
  ASSERT_TRUE(lamp.IsOn());
  ASSERT_EQ(lamp.GetCoronaFade(), 1.0f);
  EXPECT_NE(lamp.GetLightmapTexture(), nullptr);
  EXPECT_NE(lamp.GetCoronaTexture(), nullptr);
  const std::vector<unsigned char> rgb = ReadScreen();
  EXPECT_TRUE(ostra_test::MatchesGolden("lights_lamp_at_night", rgb.data(), kPictureW, kPictureH,
                                        TARVEX_LIGHTS_GOLDEN_DIR));
}

// With tx_use_zbr the scene reads the depth buffer of the frame's main pass
// back at each corona: the one behind the crate fades out and goes, the one
// in the open grows to full size.
TEST_F(LightPicture, DepthReadBackHidesTheCoronaBehindTheCrate) {
  baselib_test::ConsoleVarScope zbr(tx_use_zbr, 1.0f);
  ELightInfo desc = lights_test::Desc(0, 0);
  desc.radiate = false;
  desc.coronaSize = 300.0f;
  ELightSource hidden(desc);
  hidden.SetPosition(OstVector_cl(100.0f, 400.0f, kGround + 20.0f));
  ELightSource open(desc);
  open.SetPosition(OstVector_cl(420.0f, 400.0f, kGround + 20.0f));
  Look(OstVector_cl(100.0f, -300.0f, kGround + 20.0f),
       OstVector_cl(200.0f, 400.0f, kGround + 20.0f));
  for (int frame = 0; frame < 32; ++frame) {
    hidden.Update();
    open.Update();
    Frame();
    scene->TestLightVisibility();
  }
  EXPECT_EQ(hidden.GetCoronaFade(), 0.0f);
  EXPECT_FALSE(hidden.GetCoronaMesh().GetObject()->IsVisible());
  EXPECT_EQ(open.GetCoronaFade(), 1.0f);
  EXPECT_TRUE(open.GetCoronaMesh().GetObject()->IsVisible());
  const std::vector<unsigned char> rgb = ReadScreen();
  EXPECT_TRUE(ostra_test::MatchesGolden("lights_corona_depth", rgb.data(), kPictureW, kPictureH,
                                        TARVEX_LIGHTS_GOLDEN_DIR));
}

}  // namespace
