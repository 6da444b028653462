// The terrain tool's pictures through the engine's OpenGL back end on a
// 640 x 480 window, compared with the reference pictures in tests/golden:
// the terrain of the 513 x 513 map after a fixed stroke of the soft round
// brush, seen from above at an angle under a linear depth fog (the plain
// terrain has no shading of its own: the fog shows its heights); and the
// heightmap radar's window drawn by the toolkit over a map of rings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "baselib/files/BLFSDevices.h"
#include "baselib/system/UpdateChain.h"
#include "baselib/xml/XmlFileAccess.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor/terrain/EHeightmapRadar.h"
#include "editor/terrain/ETerrainDialog.h"
#include "editor/terrain/ETerrainTool.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/world/OstWorld.h"
#include "world/scene/EScene.h"
#include "xgui/controls/XWindow.h"
#include "xgui/desktop/XInputState.h"
#include "xgui/tools/XGUI.h"
#include "xgui_test/PictureFixture.h"
#include "xgui_test/ScriptedInputSource.h"

namespace {

constexpr int kSide = 513;

class TerrainPicture : public xgui_test::PictureTest {
 protected:
  TerrainPicture() : PictureTest(640, 480) {}
  void SetUp() override {
    PictureTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    // The radar texture and the round brush as the build writes them.
    const std::filesystem::path data = TARVEX_XGUI_BASE_DATA_DIR;
    const std::filesystem::path base = std::filesystem::path(folder.Root()) / "base";
    std::filesystem::create_directories(base / "Textures" / "Brushes");
    std::filesystem::copy_file(data / "Textures" / "radar_nos3tc.jpg",
                               base / "Textures" / "radar_nos3tc.jpg");
    std::filesystem::copy_file(data / "Textures" / "Brushes" / "round.tga",
                               base / "Textures" / "Brushes" / "round.tga");
    // The empty world the scene loads, without which no fog applies.
    std::filesystem::copy(data / "Maps", base / "Maps", std::filesystem::copy_options::recursive);
    mod = std::make_unique<BLFSDeviceMod>();
    // The layouts are read through the game's file system.
    previousXml = XmlSetFileAccess(&XmlFileSystemAccess());
    ASSERT_TRUE(XGUIInit());
    scene = std::make_unique<EScene>();
    EScene::SetInstance(scene.get());
    const std::vector<uint16_t> flat(static_cast<size_t>(kSide) * kSide, 20000);
    ASSERT_TRUE(scene->SetHeightmap(kSide, kSide, flat.data(), flat.size()));
    // What the scene says of the data this test does not bring (the
    // animations, the empty world) is no error of the tool's.
    console.lines.clear();
    radar = std::make_unique<EHeightmapRadar>(nullptr);
    tool = std::make_unique<ETerrainTool>(nullptr, nullptr, radar.get());
    ASSERT_TRUE(tool->GetDialog().SetBrush("round.tga"));
  }
  void TearDown() override {
    tool.reset();
    radar.reset();
    EScene::SetInstance(nullptr);
    scene.reset();
    XGUIDestroy();
    UpdateChain::DestroyInstance();
    Ostra::World.DisableDepthFog();
    if (previousXml != nullptr) XmlSetFileAccess(previousXml);
    mod.reset();
    PictureTest::TearDown();
  }

  xgui_test::ScriptedInputSource input;
  std::unique_ptr<BLFSDeviceMod> mod;
  XmlFileAccess* previousXml = nullptr;
  std::unique_ptr<EScene> scene;
  std::unique_ptr<EHeightmapRadar> radar;
  std::unique_ptr<ETerrainTool> tool;
};

TEST_F(TerrainPicture, TheTerrainAfterAStrokeUnderDepthFog) {
  // A raised ridge along x with a deeper set hollow beside it.
  // The engine's height field takes the whole map first.
  tool->RefreshTerrain(0, 0, kSide, kSide);
  ETerrainDialog& dialog = tool->GetDialog();
  dialog.SetMode(ETerrainBrushState::kRaise);
  dialog.SetStrength(2400);
  dialog.SetSize(24);
  tool->BeginStroke();
  for (int x = 236; x <= 276; x += 4) tool->Paint(x, 250);
  tool->EndStroke();
  dialog.SetMode(ETerrainBrushState::kSet);
  dialog.SetStrength(12000);
  dialog.SetSize(16);
  tool->BeginStroke();
  tool->Paint(256, 268);
  tool->EndStroke();
  EXPECT_GT(tool->GetUploadCount(), 0);
  ExpectNoErrorLines();

  // From the south, 2000 above the flat ground and 3000 back, looking at the
  // centre of the map.
  const float ground = -782.0f;
  const OstVector_cl from(0.0f, -3000.0f, ground + 2000.0f);
  OstMatrix3x3_cl rotation;
  Ostra::Math.MatrixLookAt(from, OstVector_cl(0.0f, 0.0f, ground), rotation);
  Ostra::Camera.Set(rotation, from);
  Ostra::World.EnableLinearDepthFog(2500, 5000, 40, 60, 90);
  ASSERT_NE(Ostra::World.GetDepthFog().mode, 0);
  Ostra::RenderScene();
  EXPECT_TRUE(Matches("terrain_stroke", TARVEX_EDITOR_GOLDEN_DIR));
}

TEST_F(TerrainPicture, TheRadarWindowShowsTheHeightmapAndTheCamera) {
  // Rings of height round the centre, the high byte rising outwards.
  std::vector<uint16_t>& map = scene->GetHeightmap();
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const float r = std::hypot(static_cast<float>(x - 256), static_cast<float>(y - 256));
      map[static_cast<size_t>(y) * kSide + x] =
          static_cast<uint16_t>((static_cast<int>(r) % 64) * 1024);
    }
  }
  XWindow* window = radar->GetWindow();
  ASSERT_NE(window, nullptr);
  window->MoveTo(40.0f, 40.0f);
  // Shown as its item shows it (this radar has no menu).
  ShowEditorWindow(window, true);
  radar->RedrawAll();
  ExpectNoErrorLines();
  OstMatrix3x3_cl rotation;
  Ostra::Camera.Set(rotation, OstVector_cl(8192.0f, 8192.0f, 1000.0f));
  // Past the window's fade-in, in the red half of the marker's second.
  input.now = 100200;
  XGetInputState().SetPosition(600, 440);
  // No world is drawn behind: the toolkit fills the screen black first.
  XGUIDraw();
  EXPECT_TRUE(Matches("terrain_radar", TARVEX_EDITOR_GOLDEN_DIR));
}

}  // namespace
