// A button in each of its four states and a slider at 0.25, drawn by the
// engine's OpenGL back end on a 320 x 240 window and compared with the
// reference picture in tests/golden (TARVEX_UPDATE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UISlider.h"
#include "gui_test/GuiPictureFixture.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71_test/GoldenImage.h"

namespace {

// Same shape as the 1024 x 768 layout below: both sides are divided by 3.2, so the picture is not
// distorted.
constexpr int kW = 320, kH = 240;

class ControlsPicture : public gui_test::GuiPictureTest {
 protected:
  ControlsPicture() : GuiPictureTest(kW, kH) {}
  void SetUp() override {
    GuiPictureTest::SetUp();
    UIRegisterControlTypes();
  }
  // The layout is a member and would otherwise live on past the base class's TearDown. It is
  // released first, so that its bitmaps go back while the engine is still up.
  void TearDown() override {
    loaded.reset();
    GuiPictureTest::TearDown();
  }

  std::unique_ptr<UIBase> loaded;
};

TEST_F(ControlsPicture, AButtonInItsFourStatesAndASliderAtAQuarter) {
  // Each state gets a picture built with a different value, and three of them a colour of their
  // own as well. A button drawn in the wrong state thus changes the result.
  pictures->files["UI/d.dds"] = gfx_test::Dds24(4, 4, 60);
  pictures->files["UI/n.dds"] = gfx_test::Dds24(4, 4, 120);
  pictures->files["UI/h.dds"] = gfx_test::Dds24(4, 4, 180);
  pictures->files["UI/p.dds"] = gfx_test::Dds24(4, 4, 240);
  pictures->files["UI/knob.dds"] = gfx_test::Dds24(4, 4, 255);
  pictures->files["UI/track.dds"] = gfx_test::Dds24(4, 4, 90);
  // The part all four buttons share, from the size to the closing tag. Each use below puts its own
  // id and position in front, so this string is not valid on its own.
  std::string button =
      "width='200' height='100'><disabled image='UI/d.dds' imagecolor='ff8080'/>"
      "<normal image='UI/n.dds'/><highlighted image='UI/h.dds' imagecolor='80ff80'/>"
      "<pressed image='UI/p.dds' imagecolor='8080ff' x='10' y='10' width='180' height='80'/>"
      "</Button>";
  loaded = LoadLayout(
      "<TestContainer id='r' width='1024' height='768'>"
      "<Button id='b0' x='32' y='64' " +
      button + "<Button id='b1' x='288' y='64' " + button + "<Button id='b2' x='544' y='64' " +
      button + "<Button id='b3' x='800' y='64' " + button +
      "<Slider id='s' x='112' y='400' width='800' height='64' knobWidth='64' knobHeight='48'>"
      "<normal image='UI/knob.dds' backgroundcolor='c0c0ff'><middle image='UI/track.dds'/>"
      "</normal></Slider></TestContainer>");
  ASSERT_NE(loaded, nullptr);
  auto* root = static_cast<UIContainer*>(loaded->AsElement());
  // b1 gets no call and stays normal, which makes up the fourth state. The states must be set
  // before Draw, which picks the look.
  root->FindById("b0")->AsSelectable()->Disable();
  root->FindById("b2")->AsSelectable()->Highlight();
  root->FindById("b3")->AsSelectable()->Press(0);
  static_cast<UISlider*>(root->FindById("s"))->SetValue(0.25f);
  UIPlacement top;
  top.SetRect(-1000, -1000, 3024, 2768);
  // Order numbers count up from here as the elements are drawn, so later elements get higher ones.
  root->Draw(top, -30000);

  Ostra::Renderer.SetScreenBlanking(20, 20, 30, 0);
  // Draw only places the bitmaps and makes them visible. This call puts them on the screen, so it
  // must come before the pixels are read back.
  Ostra::RenderScreenMasks();
  std::vector<unsigned char> rgb(static_cast<size_t>(kW) * kH * 3);
  ASSERT_EQ(Ostra::Game.WriteScreenToBuffer(0, 0, kW, kH, rgb.data()), 1);
  EXPECT_TRUE(ostra_test::MatchesGolden("ui_controls", rgb.data(), kW, kH, TARVEX_GUI_GOLDEN_DIR));
  EXPECT_TRUE(TakeLines().empty());
}

}  // namespace
