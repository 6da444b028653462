// The map screen as the UI manager draws it on an 800 x 600 window: the
// basis, the mission with its text, a road through one point and two
// travelling vehicles (a fire engine and an ambulance) with their labels.
// Compared with the reference picture in tests/golden
// (TARVEX_UPDATE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Gui/screens/CTrxMap.h"
#include "gui_test/GuiPictureFixture.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71_test/GoldenImage.h"

namespace {

constexpr int kMapPictureW = 800, kMapPictureH = 600;

class MapPicture : public gui_test::GuiPictureTest {
 protected:
  MapPicture() : GuiPictureTest(kMapPictureW, kMapPictureH) {}
  void SetUp() override {
    GuiPictureTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    UIRegisterControlTypes();
    gui_test::RegisterGameWidgetTypes();
    UseGameData({"UI/Game/Map/Map.xml", "UI/Game/styles/common.xml"});
    const std::filesystem::path built(TARVEX_BUILD_BASE_DIR);
    for (const auto& entry : std::filesystem::directory_iterator(built / "UI" / "Game" / "Map")) {
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
      const std::string name = "UI/Game/Map/" + entry.path().filename().string();
      for (const char* prefix : {"", "base:", "base:/"})
        pictures->files[std::string(prefix) + name] = image_test::Bytes(bytes.begin(), bytes.end());
    }
    WriteBase("Specs/map.xml",
              "<strings><string name='MISSION_X'>Fire at the mill</string></strings>");
    StringTableManager::GetInstance().LoadFile("base:Specs/map.xml");
    ASSERT_TRUE(UIManager::InitSystem());
    manager = gui_test::StartManager(input, cursor);
  }
  void TearDown() override {
    if (manager != nullptr) {
      if (map.GetParent() != nullptr) map.Close();
      gui_test::StopManager(manager);
      UIManager::ShutdownSystem();
    }
    GuiPictureTest::TearDown();
  }
  CTrxMap map;
  gui_test::ScriptedMouse input;
  gui_test::PointCursor* cursor = nullptr;
  UIManager* manager = nullptr;
};

TEST_F(MapPicture, TwoLabelledTravellers) {
  map.Open();
  ASSERT_NE(map.GetParent(), nullptr);
  map.SetBasisPos(70, 250);
  map.SetMissionPos(350, 80);
  map.SetMissionText("MISSION_X");
  map.SetPath(0, {{220, 230}});
  map.Update();
  ASSERT_TRUE(map.AddVehicleIcon(0, VT_FIREFIGHTERS_DLK, 3, 80));
  ASSERT_TRUE(map.AddVehicleIcon(0, VT_AMBULANCE_RTW, 12, 125));
  map.AddTime(20);
  map.Update();
  ASSERT_TRUE(map.IsLabelShown(map.GetLabelSlot(0)));
  ASSERT_TRUE(map.IsLabelShown(map.GetLabelSlot(1)));
  TakeLines();

  Ostra::Renderer.SetScreenBlanking(20, 20, 30, 0);
  manager->Update();
  std::vector<unsigned char> rgb = RenderMasks();
  EXPECT_TRUE(ostra_test::MatchesGolden("ui_map", rgb.data(), kMapPictureW, kMapPictureH,
                                        TARVEX_GUI_GOLDEN_DIR));
}

}  // namespace
