// The options menu on its graphics page as the UI manager draws it from the
// game's data at 800 x 600: the resolution's text, the brightness slider at
// its middle, and one toggle on in each group (object shadows off),
// compared with the reference picture in tests/golden
// (TARVEX_UPDATE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Gui/screens/CTrxOptionsMenu.h"
#include "OptionVars.h"
#include "gfx/draw/GammaRamp.h"
#include "gui_test/GuiPictureFixture.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71_test/GoldenImage.h"

namespace {

using namespace option_vars;

constexpr int kOptionsPictureW = 800, kOptionsPictureH = 600;

class ShadowsGame : public gui_test::RecordingGame {
 public:
  bool AppShadowsSupported() override { return true; }
};

class OptionsMenuPicture : public gui_test::GuiScreenPictureTest {
 protected:
  OptionsMenuPicture()
      : GuiScreenPictureTest(kOptionsPictureW, kOptionsPictureH,
                             {"UI/Game/MainMenu/Optionsmenu.xml", "UI/Game/styles/common.xml"}) {}
  void PrepareScreens() override {
    UIGameServices::Set(&game);
    vars = std::make_unique<VarTexts>(
        std::vector<BLConsoleVar*>{&DetailLevel(), &tx_gamma, &r_colorbits, &r_shader_exclusion});
    DetailLevel().SetInt(1);
    tx_gamma.SetFloat(1.0f);
    r_colorbits.SetInt(32);
    r_shader_exclusion.SetString("tx_nomodelshadow");
  }
  void SetUp() override {
    GuiScreenPictureTest::SetUp();
    if (manager != nullptr) menu = std::make_unique<CTrxOptionsMenu>();
  }
  void CloseScreens() override {
    if (menu->GetParent() != nullptr) menu->Close();
    menu.reset();
  }
  void TearDown() override {
    GuiScreenPictureTest::TearDown();
    vars.reset();
  }
  ShadowsGame game;
  std::unique_ptr<VarTexts> vars;
  std::unique_ptr<CTrxOptionsMenu> menu;
};

TEST_F(OptionsMenuPicture, TheGraphicsPage) {
  menu->Open();
  ASSERT_NE(menu->GetParent(), nullptr);
  menu->SelectPage(CTrxOptionsMenu::kGfxPage);
  Ostra::Renderer.SetScreenBlanking(0, 0, 0, 0);
  manager->Update();
  manager->Update();
  std::vector<unsigned char> rgb = RenderMasks();
  EXPECT_TRUE(ostra_test::MatchesGolden("ui_options_graphics", rgb.data(), kOptionsPictureW,
                                        kOptionsPictureH, TARVEX_GUI_GOLDEN_DIR));
  EXPECT_EQ(TakeLines(), std::vector<std::string>{});
}

}  // namespace
