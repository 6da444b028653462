// The map screen as the UI manager draws it on an 800 x 600 window: the
// basis, the mission with its text, a road through one point and two
// travelling vehicles (a fire engine and an ambulance) with their labels.
// Compared with the reference picture in tests/golden
// (TARVEX_UPDATE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Gui/screens/CTrxMap.h"
#include "gui_test/GuiPictureFixture.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71_test/GoldenImage.h"

namespace {

constexpr int kMapPictureW = 800, kMapPictureH = 600;

class MapPicture : public gui_test::GuiScreenPictureTest {
 protected:
  MapPicture()
      : GuiScreenPictureTest(kMapPictureW, kMapPictureH,
                             {"UI/Game/Map/Map.xml", "UI/Game/styles/common.xml"}, Time::kStepped) {
  }
  void PrepareScreens() override {
    gui_test::PutBuiltPictures("UI/Game/Map", *pictures.get());
    WriteBase("Specs/map.xml",
              "<strings><string name='MISSION_X'>Fire at the mill</string></strings>");
    StringTableManager::GetInstance().LoadFile("base:Specs/map.xml");
  }
  void CloseScreens() override {
    if (map.GetParent() != nullptr) map.Close();
  }
  CTrxMap map;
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
