// The vehicle info as the UI manager draws it on an 800 x 600 window from the
// game's layout: a vehicle of four seats with two of its three candidates
// added and the add info open on a crew member after its slide. Compared with
// the reference picture in tests/golden (TARVEX_UPDATE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Gui/screens/CTrxVehicleInfo.h"
#include "Gui/widgets/UITrxButton.h"
#include "gfx/text/TextManager.h"
#include "gui_test/GuiPictureFixture.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71_test/GoldenImage.h"

namespace {

constexpr int kInfoPictureW = 800, kInfoPictureH = 600;

class BudgetGame : public gui_test::RecordingGame {
 public:
  int EMissionGetMoney() override { return 12000; }
  int ESceneCountIntactVehiclesOfPrototype(const char*) override { return 2; }
};

class VehicleInfoPicture : public gui_test::GuiScreenPictureTest {
 protected:
  VehicleInfoPicture()
      : GuiScreenPictureTest(
            kInfoPictureW, kInfoPictureH,
            {"UI/Game/VehicleBrowser/VehicleInfo.xml", "UI/Game/styles/common.xml"},
            Time::kStepped) {}
  void PrepareScreens() override {
    WriteBase("Specs/vehicleinfo.xml",
              "<strings><string name='INFO_ENGINE'>Tank fire engine</string>"
              "<string name='INFO_FIGHTER'>Fire fighter</string>"
              "<string name='INFO_FIGHTER_PURPOSE'>Puts out fires and rescues persons from "
              "burning houses.</string></strings>");
    StringTableManager::GetInstance().LoadFile("base:Specs/vehicleinfo.xml");
    UIGameServices::Set(&game);
  }
  void CloseScreens() override {
    if (info.GetParent() != nullptr) info.Close();
  }
  BudgetGame game;
  CTrxVehicleInfo info;
};

TEST_F(VehicleInfoPicture, TwoCrewMembersAddedAndTheAddInfoOpen) {
  VehicleInfoRecord record;
  record.name = BLWString(u"INFO_ENGINE");
  record.picture = "UI/Game/panel.dds";
  record.prototype = "mod:Prototypes/Vehicles/Fire Department/engine.txp";
  record.price = 3000;
  record.speed = 100;
  record.capacity = 4;
  record.equipmentCount = 2;
  for (int i = 0; i < 3; ++i) {
    VehicleInfoRecord::Crew& crew = record.crew[i];
    crew.name = BLWString(u"INFO_FIGHTER");
    crew.purposeKey = BLWString(u"INFO_FIGHTER_PURPOSE");
    crew.picture = "UI/Game/white4x4";
    crew.addInfoPicture = "UI/Game/white4x4.dds";
    crew.seats = 1;
    crew.price = 500;
    crew.index = i;
  }
  for (int i = 0; i < 2; ++i) {
    record.equipment[i].picture = "UI/Game/slider_knob";
    record.equipment[i].index = i;
  }
  info.Open();
  ASSERT_NE(info.GetParent(), nullptr);
  info.SetVehicle(record);
  info.ShowVehicle();
  info.ResetCrew();
  info.WakeParts();
  for (int slot : {0, 2})
    info.HandleEvent(UIEvent(0, dynamic_cast<UIElement*>(info.FindById(
                                    ("bntPotCrewp" + std::to_string(slot)).c_str()))));
  info.HandleEvent(UIEvent(6, dynamic_cast<UIElement*>(info.FindById("bntActCrewp0"))));
  for (int i = 0; i < 4; ++i) timers->Frame(0.1);
  ASSERT_EQ(info.GetAddedCount(), 2);
  ASSERT_FALSE(info.IsAddInfoMoving());
  EXPECT_EQ(info.GetAddInfoSubject(), CTrxVehicleInfo::kCrewSubject);
  EXPECT_EQ(info.GetRemainingBudget(), 12000 - 3000 - 1000);
  TakeLines();

  // Only this frame's texts (the engine's frame would have cleared the
  // earlier frames' queue).
  TextManager::GetInstance()->ClearAll();
  Ostra::Renderer.SetScreenBlanking(20, 20, 30, 0);
  manager->Update();
  std::vector<unsigned char> rgb = RenderMasks();
  EXPECT_TRUE(ostra_test::MatchesGolden("ui_vehicle_info", rgb.data(), kInfoPictureW, kInfoPictureH,
                                        TARVEX_GUI_GOLDEN_DIR));
}

}  // namespace
