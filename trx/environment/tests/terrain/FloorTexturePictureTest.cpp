// The floor texture drawn through the engine's OpenGL back end on a 320 x
// 240 window over the test world's terrain, compared with the references in
// tests/terrain/golden. The floor file is imported from a 1024 x 1024
// picture of four tiles, each of checks in two colours that RGB565 holds
// exactly, so that its raw and its DXT1 file draw the same picture; a
// missing file draws grey. Without a display the tests fail under CI and
// are skipped elsewhere.
#include "baselib_test/ConsoleVarScope.h"
#include "environment/terrain/EFloorTexture.h"
#include "environment/terrain/EFloorTextureHost.h"
#include "environment/terrain/EFloorTextureImporter.h"
#include "environment/terrain/TerrainVars.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/OstVideo.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/texture/OstTextureObject.h"
#include "ostra71_test/GoldenImage.h"
#include "ostra71_test/WorldFixture.h"
#include "environment_test/PictureWindow.h"
#include "platform_test/RequireEnvironment.h"
#include "terrain/TerrainFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFloorW = 320, kFloorH = 240;
constexpr float kFloorGround = -782.0f;

// The picture's quadrants, light and dark check colours each.
constexpr uint8_t kQuadrants[4][2][3] = {
    {{255, 0, 0}, {132, 0, 0}},
    {{0, 255, 0}, {0, 130, 0}},
    {{0, 0, 255}, {0, 0, 132}},
    {{255, 255, 0}, {132, 130, 0}},
};

const std::string& FloorPictureTga() {
  static const std::string tga = [] {
    std::string t(18 + 1024 * 1024 * 3, '\0');
    t[2] = 2;
    t[13] = 4;  // 1024
    t[15] = 4;
    t[16] = 24;
    char* out = t.data() + 18;
    for (int y = 1023; y >= 0; --y) {
      for (int x = 0; x < 1024; ++x) {
        const uint8_t* c = kQuadrants[(y / 512) * 2 + x / 512][((x / 32 + y / 32) % 2)];
        *out++ = static_cast<char>(c[2]), *out++ = static_cast<char>(c[1]);
        *out++ = static_cast<char>(c[0]);
      }
    }
    return t;
  }();
  return tga;
}

EFloorTexture*& PictureCache() {
  static EFloorTexture* cache = nullptr;
  return cache;
}
OstTextureObject_cl* PictureTileOf(int sector) {
  return PictureCache() != nullptr ? PictureCache()->GetTileTexture(sector) : nullptr;
}

class FloorPicture : public ostra_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    if (HasFatalFailure()) return;
    REQUIRE_ENVIRONMENT(m_picture.Open("floor texture picture test"),
                        "no display for an OpenGL window");
    if (HasFailure()) return;
    ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
    Ostra::Renderer.SetPrimitiveBaseTextureCallback(&PictureTileOf);
    // From the south, above the corner where the picture's four tiles meet.
    const OstVector_cl eye(0.0f, -700.0f, kFloorGround + 1400.0f);
    OstMatrix3x3_cl rotation;
    Ostra::Math.MatrixLookAt(eye, OstVector_cl(0.0f, 100.0f, kFloorGround), rotation);
    Ostra::Camera.Set(rotation, eye);
  }
  void TearDown() override {
    Ostra::Renderer.SetPrimitiveBaseTextureCallback(nullptr);
    PictureCache() = nullptr;
    m_cache.reset();
    EFloorTextureImporter::ResetTileCounts();
    WorldTest::TearDown();
    m_picture.Close();
  }

  void ImportFloor(const char* name) {
    m_files.scratch.Write("floor.tga", FloorPictureTga());
    EFloorTextureImporter importer;
    ASSERT_TRUE(importer.Begin(m_files.Url("floor.tga").c_str(), m_files.Url(name).c_str()));
    while (importer.Step() <= 0.9999f) {
    }
    ASSERT_FALSE(importer.HasFailed());
  }

  // The scene drawn with the cache over the file, read back.
  std::vector<unsigned char> Draw(const std::string& url) {
    m_cache = std::make_unique<EFloorTexture>(EFloorTextureHost::GetEngine());
    m_cache->Init(url.c_str());
    PictureCache() = m_cache.get();
    Ostra::RenderScene();
    return m_picture.ReadScreen();
  }

  // The texture of the tile north-west of the picture's centre.
  const OstTextureObject_cl* CentreTile() const {
    return m_cache->GetTile(7 * EFloorTexture::kGridEdge + 7).texture;
  }

  terrain_test::TerrainFiles m_files;
  std::unique_ptr<EFloorTexture> m_cache;
  environment_test::PictureWindow m_picture{kFloorW, kFloorH};
};

TEST_F(FloorPicture, RawAndCompressedTilesDrawTheSamePicture) {
  {
    const baselib_test::ConsoleVarScope raw(tx_texcompr, 0.0f);
    ImportFloor("raw.tft");
  }
  {
    const baselib_test::ConsoleVarScope compressed(tx_texcompr, 1.0f);
    ImportFloor("dxt1.tft");
  }
  const std::vector<unsigned char> raw = Draw(m_files.Url("raw.tft"));
  ASSERT_NE(CentreTile(), nullptr);
  EXPECT_EQ(CentreTile()->GetFormat(), OST_TEXFORMAT_RGB);
  EXPECT_TRUE(ostra_test::MatchesGolden("floor_texture_tiles", raw.data(), kFloorW, kFloorH,
                                        TARVEX_TERRAIN_GOLDEN_DIR));
  const std::vector<unsigned char> dxt1 = Draw(m_files.Url("dxt1.tft"));
  EXPECT_EQ(CentreTile()->GetFormat(), OST_TEXFORMAT_DXT1);
  EXPECT_TRUE(ostra_test::MatchesGolden("floor_texture_tiles", dxt1.data(), kFloorW, kFloorH,
                                        TARVEX_TERRAIN_GOLDEN_DIR));
}

TEST_F(FloorPicture, AMissingFileDrawsGreyTiles) {
  const std::vector<unsigned char> rgb = Draw(m_files.Url("missing.tft"));
  EXPECT_EQ(m_files.mapFiles.boxes.size(), 1u);
  EXPECT_TRUE(ostra_test::MatchesGolden("floor_texture_grey", rgb.data(), kFloorW, kFloorH,
                                        TARVEX_TERRAIN_GOLDEN_DIR));
}

}  // namespace
