// The objectives panel as the UI manager draws it on an 800 x 600 window in
// free play's log mode: three events at set times of day, the second line
// under the mouse in the highlighted colour. Compared with the reference
// picture in tests/golden (TARVEX_UPDATE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/screens/CTrxObjectives.h"
#include "gui_test/GuiPictureFixture.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71_test/GoldenImage.h"
#include "world/scene/EScene.h"

namespace {

constexpr int kObjectivesPictureW = 800, kObjectivesPictureH = 600;

class ObjectivesPicture : public gui_test::GuiScreenPictureTest {
 protected:
  ObjectivesPicture()
      : GuiScreenPictureTest(kObjectivesPictureW, kObjectivesPictureH,
                             {"UI/Game/Objectives/Objectives.xml", "UI/Game/styles/common.xml"},
                             Time::kStepped) {}
  void PrepareScreens() override {
    WriteBase("Specs/events.xml",
              "<strings><string name='EV_FIRE'>House fire in the old town</string>"
              "<string name='EV_CRASH'>Car crash on the bridge</string>"
              "<string name='EV_GAS'>Gas leak at the station</string></strings>");
    StringTableManager::GetInstance().LoadFile("base:Specs/events.xml");
    UIGameServices::Set(&game);
    EScene::SetInstance(&scene);
  }
  void CloseScreens() override {
    if (panel.GetParent() != nullptr) panel.Close();
  }
  void TearDown() override {
    GuiScreenPictureTest::TearDown();
    EScene::SetInstance(nullptr);
  }
  gui_test::RecordingGame game;
  EScene scene;
  CTrxObjectives panel;
};

TEST_F(ObjectivesPicture, TheLogWithThreeLinesTheSecondHovered) {
  panel.Open();
  ASSERT_NE(panel.GetParent(), nullptr);
  panel.EnterLogMode();
  const struct {
    int hour, minute;
    const char16_t* key;
  } events[] = {{7, 5, u"EV_FIRE"}, {7, 42, u"EV_CRASH"}, {8, 3, u"EV_GAS"}};
  for (const auto& event : events) {
    scene.SetTime(event.hour, event.minute, 0);
    panel.AddMessage(event.key, OstVector_cl(0, 0, 0));
  }
  // One frame lays the rows out; then the mouse goes over the second line.
  timers->Frame(0.05);
  const UIElement* select = FindElement<UIElement>(panel, "btnSelect1");
  ASSERT_NE(select, nullptr);
  float x = 40, y = select->GetHeight() / 2;
  select->GetScreenPlacement().TransformPoint(x, y);
  cursor->x = static_cast<int>(x * kObjectivesPictureW / 1024);
  cursor->y = static_cast<int>(y * kObjectivesPictureH / 768);
  timers->Frame(0.05);
  timers->Frame(0.05);
  const auto* second = FindElement<UIStaticText>(panel, "ob_text1");
  const auto* first = FindElement<UIStaticText>(panel, "ob_text0");
  ASSERT_NE(second->GetColor(), first->GetColor()) << "the second line is not highlighted";
  EXPECT_EQ(std::u16string(first->GetText().GetText()), u"08:03 Gas leak at the station");
  TakeLines();

  Ostra::Renderer.SetScreenBlanking(20, 20, 30, 0);
  manager->Update();
  std::vector<unsigned char> rgb = RenderMasks();
  EXPECT_TRUE(ostra_test::MatchesGolden("ui_objectives_log", rgb.data(), kObjectivesPictureW,
                                        kObjectivesPictureH, TARVEX_GUI_GOLDEN_DIR));
}

}  // namespace
