// The slider: its value and event, the knob's size and travel, clicks and
// drags, its checks and defaults, and drawing its pieces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gui/controls/UISlider.h"
#include "gui_test/GuiFixture.h"

namespace {

using Lines = std::vector<std::string>;

class Sliders : public gui_test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    UIRegisterControlTypes();
    // The sizes matter to the tests: the knob's 16 becomes a default width, and the caps' 4
    // decides where the middle piece begins.
    pictures->files["UI/knob.dds"] = gfx_test::Dds24(16, 4, 255);
    pictures->files["UI/track.dds"] = gfx_test::Dds24(8, 4, 255);
    pictures->files["UI/cap.dds"] = gfx_test::Dds24(4, 4, 255);
  }
  void TearDown() override {
    // The element is destroyed before the base tears down what it was loaded with.
    loaded.reset();
    GuiTest::TearDown();
  }
  // The fixture owns the element and the caller gets a bare pointer, valid until the next Load or
  // the teardown. It is null when the load fails or the root is not a slider.
  UISlider* Load(const std::string& xml) {
    loaded = LoadLayout(xml);
    return loaded != nullptr ? dynamic_cast<UISlider*>(loaded.get()) : nullptr;
  }
  std::unique_ptr<UIBase> loaded;
};

TEST_F(Sliders, TheValueIsClampedAndAChangeSendsOneEvent) {
  UISlider* s = Load("<Slider id='s' width='300' height='20' knobWidth='20'/>");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetTypeName(), "UISlider");
  s->SetValue(1.5f);
  EXPECT_EQ(s->GetValue(), 1.0f);
  // Event 3 reports a change of value. It is sent for the clamped value, 1.0, and not for the 1.5
  // that was asked for.
  EXPECT_EQ(services.events, std::vector<int>{3});
  s->SetValue(1);
  s->SetValue(7);
  // Both calls end at 1 after clamping, which is the present value, so no event follows. The
  // comparison has to come after the clamp, or the 7 would send one.
  EXPECT_EQ(services.events, std::vector<int>{3});
  s->SetValue(-2);
  EXPECT_EQ(s->GetValue(), 0.0f);
  EXPECT_EQ(services.events, (std::vector<int>{3, 3}));
}

TEST_F(Sliders, TheKnobFractionKeepsTheMinimumSize) {
  UISlider* s = Load("<Slider id='s' width='300' height='20' knobWidth='20'/>");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetExtent(), 300);
  s->SetKnobFraction(0.01f);
  // 0.01 * 300 would be 3, too small to grab, so the minimum of 8 holds.
  EXPECT_EQ(s->GetKnobWidth(), 8);
  s->SetKnobFraction(0.5f);
  EXPECT_EQ(s->GetKnobWidth(), 150);
  // Travel is the extent less the knob, 300 - 150, so it changes with the knob's size.
  EXPECT_EQ(s->GetTravel(), 150);
}

TEST_F(Sliders, ADragFromTheKnobKeepsTheGrabPointAndAClickBesideItJumps) {
  UISlider* s = Load("<Slider id='s' x='100' y='50' width='300' height='20' knobWidth='20'/>");
  ASSERT_NE(s, nullptr);
  // Value 0: the knob's centre is at local x 10 (UI x 110).
  s->OnLeftDown(114, 60);  // 4 right of the centre, on the knob
  // A press on the knob only takes hold of it. Moving its centre to the mouse would make it jump
  // by 4.
  EXPECT_EQ(s->GetValue(), 0.0f);
  EXPECT_EQ(s->GetState(), UISelectable::kPressed);
  s->OnDrag(114 + 140, 60);
  // The travel is 300 - 20 = 280 and the drag is 140, which is half of it.
  EXPECT_FLOAT_EQ(s->GetValue(), 0.5f);
  float cx = 0, cy = 0;
  s->GetKnobCentre(cx, cy);
  EXPECT_FLOAT_EQ(cx, 150);  // still 4 left of the mouse (local 154)
  // Ends the first drag, so the next press is judged afresh and drops the old grab offset of 4.
  s->Release(0);

  s->OnLeftDown(100 + 220, 55);  // beside the knob: its centre goes there
  s->GetKnobCentre(cx, cy);
  EXPECT_FLOAT_EQ(cx, 220);
  // The mouse is at local y 5, yet the centre stays at 10, half the height: only the position
  // along the slider counts.
  EXPECT_FLOAT_EQ(cy, 10);
}

TEST_F(Sliders, NoTravelNeverMoves) {
  UISlider* s = Load("<Slider id='s' width='40' height='20' knobWidth='40'/>");
  ASSERT_NE(s, nullptr);
  // A knob as wide as its slider leaves 40 - 40 = 0, so no mouse distance can be turned into a
  // share of the travel. The value has to stay at 0 through both press and drag.
  EXPECT_EQ(s->GetTravel(), 0);
  s->OnLeftDown(35, 10);
  s->OnDrag(5, 10);
  EXPECT_EQ(s->GetValue(), 0.0f);
}

TEST_F(Sliders, AVerticalSliderMovesAlongItsHeight) {
  UISlider* s = Load(
      "<Slider id='s' width='20' height='200' orientation='Vert' knobHeight='40'>"
      "<normal image='UI/knob.dds'/></Slider>");
  ASSERT_NE(s, nullptr);
  // Only knobHeight is given, so the missing width comes from the 16 x 4 picture, while the given
  // 40 wins over the picture's height.
  EXPECT_EQ(s->GetKnobWidth(), 16);  // from the knob picture
  EXPECT_EQ(s->GetExtent(), 200);
  s->OnLeftDown(10, 180);  // beside the knob
  // The travel is 200 - 40 = 160. A centre at 180 is 80 past the middle, so the value is 80 / 160
  // + 0.5 = 1, the lowest place the knob can reach.
  EXPECT_FLOAT_EQ(s->GetValue(), (180 - 100) / 160.0f + 0.5f);
}

TEST_F(Sliders, AttributesAreChecked) {
  struct Case {
    const char* xml;
    Lines lines;
  } cases[] = {
      {"<Slider id='s' extent='0'/>", {"?UISlider 's': Invalid extent 0.000000"}},
      {"<Slider id='s' minknobsize='0.5'/>", {"?UISlider 's': Invalid minKnobSize 0.500000"}},
      {"<Slider id='s' orientation='diagonal'/>",
       {"?UISlider 's': Invalid orientation 'diagonal'"}},
      {"<Slider id='s' knobWidth='-1'/>", {"?UISlider 's': Invalid knob width -1.000000"}},
      {"<Slider id='s' knobHeight='0'/>", {"?UISlider 's': Invalid knob height 0.000000"}},
      {"<Slider id='s' width='100' height='10'/>", {"?UISlider 's': Explicit knob width required"}},
      {"<Slider id='s' width='10' height='100' orientation='v'/>",
       {"?UISlider 's': Explicit knob height required"}},
      {"<Slider id='s' knobWidth='4'><normal><left width='0.5'/></normal></Slider>",
       {"?UISlider 's': Invalid image width '0.5'"}},
      {"<Slider id='s' knobWidth='4'><pressed><bottom image='UI/none.dds'/></pressed></Slider>",
       {"?UISlider 's': Could not create bitmap 'UI/none.dds'"}},
      {"<Slider id='s' knobWidth='4'><blinking x='1'/></Slider>", {}},
      {"<Slider id='s' knobWidth='4'><normal><left><knob/></left></normal></Slider>",
       {"?Invalid node 'knob' in UISlider 's'", "Context:", "   'normal'", "   'left'",
        "--------"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    EXPECT_EQ(LoadLayout(c.xml), nullptr);
    Lines lines = TakeLines();
    // Drops lines that other parts of the loader add, keeping those that name the slider and the
    // context block printed after an invalid node. What remains must match in content and order.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const std::string& l) {
                                 return l.find("UISlider") == std::string::npos &&
                                        l != "Context:" && l != "--------" && l.find("   '") != 0;
                               }),
                lines.end());
    EXPECT_EQ(lines, c.lines);
  }
}

TEST_F(Sliders, AHorizontalKnobTakesTheElementsHeight) {
  UISlider* s = Load("<Slider id='s' width='100' height='12' knobWidth='10'/>");
  ASSERT_NE(s, nullptr);
  // No knob height and no picture are given, so the knob takes the 12 across from the element.
  EXPECT_EQ(s->GetKnobHeight(), 12);
}

TEST_F(Sliders, DrawingPutsTheKnobFirstThenThePiecesWithTheStatesColour) {
  UISlider* s = Load(
      "<Slider id='s' width='100' height='4' knobWidth='16'>"
      "<normal image='UI/knob.dds' backgroundcolor='ff0000'><left image='UI/cap.dds'/>"
      "<middle image='UI/track.dds'/><right image='UI/cap.dds'/></normal>"
      "<highlighted backgroundcolor='00ff00'/></Slider>");
  ASSERT_NE(s, nullptr);
  s->SetValue(0.25f);
  // Highlighted before the draw, because the state at that moment picks the colour.
  s->Highlight();
  UIPlacement top;
  top.SetRect(-1000, -1000, 3024, 2768);
  // Draw takes the first free order and returns the next one: the knob is at 20 and the middle at
  // 23, with 21 and 22 left for the caps.
  EXPECT_EQ(s->Draw(top, 20), 24);
  Bitmap* knob = s->GetLook(UISelectable::kNormal).image;
  EXPECT_EQ(knob->GetOrder(), 20);
  float x = 0, y = 0, w = 0, h = 0;
  knob->GetPos(x, y);
  // 84 is the travel, 100 - 16, so a quarter of it puts the knob's left edge at 21.
  EXPECT_FLOAT_EQ(x, 84 * 0.25f);
  Bitmap* middle = s->GetStateLook(UISelectable::kNormal).pieces[1].image;
  EXPECT_EQ(middle->GetOrder(), 23);
  middle->GetPos(x, y);
  middle->GetTargetSize(w, h);
  EXPECT_EQ(x, 4);
  // The middle fills what the two 4 wide caps leave: it starts at 4 and is 100 - 4 - 4 = 92 wide.
  EXPECT_EQ(w, 92);
  uint8_t r = 0, g = 0, b = 0;
  middle->GetModulationColor(r, g, b);
  // The highlighted state has no pictures of its own, so the normal ones are drawn, but in the
  // highlighted green and not the normal red.
  EXPECT_EQ(r, 0);
  EXPECT_EQ(g, 255);
  EXPECT_TRUE(TakeLines().empty());
  s->HideVisuals();
  EXPECT_FALSE(middle->IsVisible());
}

}  // namespace
