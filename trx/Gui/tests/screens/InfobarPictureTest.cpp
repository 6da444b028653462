// The infobar drawn through the engine's OpenGL back end on a 512 x 384
// window (UI units halved): a selected fire engine with three passengers and
// the fixture portraits, compared with tests/golden/ui_infobar.png.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Gui/screens/CTrxInfos.h"
#include "gui_test/GuiPictureFixture.h"
#include "ostra71_test/GoldenImage.h"
#include "screens/InfobarScene.h"

namespace {

// Builds a small scene, selects a vehicle in a real infobar, draws it and compares the rendered
// pixels with a stored image. One fixture base brings up the rendering and may skip the test; the
// other supplies the vehicles and persons and is started only after it.
constexpr int kInfobarW = 512, kInfobarH = 384;

class InfobarPicture : public gui_test::GuiPictureTest, public infobar_test::InfobarScene {
 protected:
  InfobarPicture() : GuiPictureTest(kInfobarW, kInfobarH) {}
  void SetUp() override {
    GuiPictureTest::SetUp();
    // A return here leaves ready false, so TearDown() does not take down a scene that was never
    // set up.
    if (HasFatalFailure() || IsSkipped()) return;
    UIRegisterControlTypes();
    gui_test::RegisterGameWidgetTypes();
    UseGameData({"UI/Game/Infobar/infobar.xml", "UI/Game/styles/common.xml"});
    InfobarScene::SetUp(folder.Root() + "/base", *pictures.get());
    ready = true;
  }
  void TearDown() override {
    // The infobar goes before the scene whose objects it shows.
    infos.reset();
    if (ready) InfobarScene::TearDown();
    GuiPictureTest::TearDown();
  }
  bool ready = false;
  std::unique_ptr<CTrxInfos> infos;
};

TEST_F(InfobarPicture, AFireEngineWithThreePassengers) {
  infos = std::make_unique<CTrxInfos>();
  infos->Open();
  EGenericObject* engine = AddVehicle(VT_FIREFIGHTERS_TLF, 3);
  vehicles.Find(engine)->energy = 70.0f;
  auto* tired = dynamic_cast<EPerson*>(scene.GetPerson(vehicles.Find(engine)->passengers[1]));
  ASSERT_NE(tired, nullptr);
  // Forty per cent of the maximum, so this passenger differs from the others: a maximum of 100
  // would give 40.
  tired->SetHealth(tired->GetMaxHealth() * 0.4f);
  infos->SetSelection(engine);
  infos->Update();
  infos->SetCountdownText(u"04:30");
  infos->SetCountdownColor(1.0f, 0.8f, 0.2f);

  UIPlacement top;
  top.SetRect(-1000, -1000, 3024, 2768);
  infos->Draw(top, -30000);
  Ostra::Renderer.SetScreenBlanking(20, 20, 30, 0);
  std::vector<unsigned char> rgb = RenderMasks();
  EXPECT_TRUE(ostra_test::MatchesGolden("ui_infobar", rgb.data(), kInfobarW, kInfobarH,
                                        TARVEX_GUI_GOLDEN_DIR));
}

}  // namespace
