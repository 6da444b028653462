// The load/save menu as the UI manager draws it from the game's data at
// 800 x 600 without a game and without saves (load mode); compared with
// tests/golden/ui_loadsavemenu.png (TARVEX_UPDATE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <memory>

#include "Gui/screens/CTrxLoadSaveMenu.h"
#include "baselib/files/BLFSDevices.h"
#include "gui_test/GuiPictureFixture.h"

namespace {

class LoadSaveMenuPicture : public gui_test::GuiScreenPictureTest {
 protected:
  LoadSaveMenuPicture()
      : GuiScreenPictureTest(800, 600,
                             {"UI/Game/MainMenu/loadsavemenu.xml", "UI/Game/styles/common.xml"}) {}
  void SetUp() override {
    GuiScreenPictureTest::SetUp();
    save = std::make_unique<BLFSDeviceSave>();
    UIGameServices::Set(&game);
    TakeLines();
  }
  void CloseScreens() override {
    if (TheLoadSaveMenu().GetParent() != nullptr) TheLoadSaveMenu().Close();
    save.reset();
  }
  gui_test::RecordingGame game;
  std::unique_ptr<BLFSDeviceSave> save;
};

TEST_F(LoadSaveMenuPicture, WithoutAGameNorSaves) {
  CTrxLoadSaveMenu& menu = TheLoadSaveMenu();
  menu.Open();
  ASSERT_NE(menu.GetParent(), nullptr);
  ExpectGolden("ui_loadsavemenu", 20, 580);  // the mouse beside the menu
}

}  // namespace
