// Selectables and buttons: the state machine and its events, restricted
// input, blinking, looks, masks, keyboard navigation, toggles and sensitive
// areas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UISensitiveArea.h"
#include "gui_test/GuiFixture.h"

namespace {

using Lines = std::vector<std::string>;
using Events = std::vector<int>;

class Buttons : public gui_test::GuiTest {
 protected:
  // The state pictures are all 4 x 4, smaller than most buttons below. A size other than 4
  // therefore comes from the layout and not from the texture.
  void SetUp() override {
    GuiTest::SetUp();
    UIRegisterControlTypes();
    for (const char* name : {"n.dds", "h.dds", "p.dds", "d.dds", "b.dds", "off.dds", "on.dds"})
      pictures->files[std::string("UI/") + name] = gfx_test::Dds24(4, 4, 255);
    // The left half of the first byte (red) at 128 or more.
    pictures->files["UI/left.tga"] =
        gui_test::RedTga(8, 8, [](int i, int) { return i < 4 ? 128 : 127; });
    // Every texel is at 255, so a miss on this mask can only come from its size. It is 4 x 4 and
    // is used on an 8 x 8 button.
    pictures->files["UI/small.tga"] = gui_test::RedTga(4, 4, [](int, int) { return 255; });
    top.SetRect(-1000, -1000, 3024, 2768);
  }
  // The button gives its bitmaps back while the bitmap manager exists.
  void TearDown() override {
    loaded.reset();
    GuiTest::TearDown();
  }
  // Each call replaces the layout held in loaded, which destroys the previous one. A pointer from
  // an earlier Load must not be used after the next. The result is null both when the layout fails
  // to load and when its root is not a T.
  template <class T = UIGeneralButton>
  T* Load(const std::string& xml) {
    loaded = LoadLayout(xml);
    return loaded != nullptr ? dynamic_cast<T*>(loaded.get()) : nullptr;
  }
  // A hit counts only when the element reports itself. A true result with another element in out
  // is a miss.
  bool Hits(UIElement* e, float x, float y) {
    UIElement* out = nullptr;
    return e->HitTest(x, y, top, &out) && out == e;
  }
  // Empties the log as it reads it, so each check sees only the events since the last one. The
  // senders are cleared as well, which is why their count is 0 right after a call.
  Events TakeEvents() {
    Events e;
    e.swap(services.events);
    services.senders.clear();
    return e;
  }

  std::unique_ptr<UIBase> loaded;
  UIPlacement top;
};

TEST_F(Buttons, PressAndReleaseWalkTheStatesWithTheirEvents) {
  UIButton* b =
      Load<UIButton>("<Button id='b' width='40' height='20'><normal image='UI/n.dds'/></Button>");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetTypeName(), "UIButton");
  EXPECT_EQ(b->GetState(), UISelectable::kNormal);
  b->Press(0);
  // Press on a normal button goes through highlighted on its way to pressed. Each of the two state
  // changes sends a 7, and the press itself then sends the 0.
  EXPECT_EQ(TakeEvents(), (Events{7, 7, 0}));
  EXPECT_EQ(b->GetState(), UISelectable::kPressed);
  ASSERT_EQ(services.senders.size(), 0u);
  b->Press(0);  // already pressed: nothing
  EXPECT_EQ(TakeEvents(), Events{});
  b->Release(0);
  EXPECT_EQ(TakeEvents(), Events{7});
  EXPECT_EQ(b->GetState(), UISelectable::kHighlighted);
  // Only argument 0 moves the state. 1 sends a single 6 and leaves the button highlighted, and 2
  // sends nothing.
  b->Press(1);
  EXPECT_EQ(TakeEvents(), Events{6});
  EXPECT_EQ(b->GetState(), UISelectable::kHighlighted);
  b->Press(2);
  EXPECT_EQ(TakeEvents(), Events{});
  b->Unhighlight();
  EXPECT_EQ(b->GetState(), UISelectable::kNormal);
  EXPECT_EQ(TakeEvents(), Events{7});
  b->Press(0);
  b->Unhighlight();  // pressed is released first
  // The first three come from Press, as above. Unhighlight then goes from pressed to highlighted
  // and on to normal, one 7 for each step.
  EXPECT_EQ(TakeEvents(), (Events{7, 7, 0, 7, 7}));
  EXPECT_EQ(b->GetState(), UISelectable::kNormal);
}

TEST_F(Buttons, TransitionsChangeOnlyFromTheirStates) {
  // States are numbered 0 disabled, 1 normal, 2 highlighted, 3 pressed. Where from and to are
  // equal, the call must be ignored in that state.
  struct Case {
    int from;
    void (UISelectable::*op)();
    int to;
  } cases[] = {
      {0, &UISelectable::Enable, 1},      {1, &UISelectable::Enable, 1},
      {2, &UISelectable::Disable, 0},     {1, &UISelectable::Highlight, 2},
      {3, &UISelectable::Highlight, 3},   {0, &UISelectable::Unhighlight, 0},
      {2, &UISelectable::Unhighlight, 1}, {1, &UISelectable::Unpress, 2},
      {0, &UISelectable::Unpress, 0},     {2, &UISelectable::Unpress, 2},
      {3, &UISelectable::Unpress, 2},
  };
  // Each row gets a fresh button, brought to its start state through the public calls. Pressed is
  // reached by way of highlighted, so a row with 3 runs both lines.
  for (const Case& c : cases) {
    UIButton b;
    if (c.from == 0) b.Disable();
    if (c.from >= 2) b.Highlight();
    if (c.from == 3) b.Press(0);
    ASSERT_EQ(b.GetState(), c.from);
    // Drops the events sent while the start state was set up, so that only those of the tested
    // call are counted.
    TakeEvents();
    (b.*c.op)();
    EXPECT_EQ(b.GetState(), c.to) << c.from << " -> " << c.to;
    // One event for each change of state and none for an ignored call. Unpress on a normal button
    // ends in highlighted, which is a change and sends one.
    EXPECT_EQ(TakeEvents().size(), c.from == c.to ? 0u : 1u);
  }
  EXPECT_STREQ(UISelectable::StateName(2), "highlighted");
  EXPECT_STREQ(UISelectable::StateName(4), "unknown");
  // Names are matched without regard to case. Blinking is the name of a look but not of a state,
  // hence the -1 below.
  EXPECT_EQ(UISelectable::StateFromName(u"PRESSED"), 3);
  EXPECT_EQ(UISelectable::StateFromName(u"blinking"), -1);
}

TEST_F(Buttons, ADisabledButtonIsNeverHitNorReachedAndEnablingSoundsOnce) {
  UIButton* b = Load<UIButton>(
      "<Button id='b' width='40' height='20' enable='false' selectionpriority='4'>"
      "<normal image='UI/n.dds' sound='ok.wav'/><highlighted sound='hi.wav'/></Button>");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetState(), UISelectable::kDisabled);
  EXPECT_FALSE(Hits(b, 10, 10));
  int best = INT32_MAX;
  UIElement* found = nullptr;
  // The search starts below every priority, so the button's 4 would qualify. Nothing is found only
  // because the button is disabled.
  b->FindNextFocus(INT32_MIN, best, found);
  EXPECT_EQ(found, nullptr);
  b->Enable();
  EXPECT_EQ(audio.played, Lines{"ok.wav"});
  EXPECT_TRUE(Hits(b, 10, 10));
  b->Highlight();
  b->Unhighlight();  // the state falls: no sound
  // The list is not emptied between the checks, so it holds every sound so far. Going from
  // disabled up to normal and from normal up to highlighted each play the sound of the state
  // reached; going back down plays none.
  EXPECT_EQ(audio.played, (Lines{"ok.wav", "hi.wav"}));
}

TEST_F(Buttons, RestrictedInputPressesOnlyBlinkingOrAllowedButtons) {
  UIButton* b = Load<UIButton>("<Button id='b' width='40' height='20'/>");
  ASSERT_NE(b, nullptr);
  services.restricted = true;
  b->Press(0);
  EXPECT_EQ(b->GetState(), UISelectable::kNormal);
  EXPECT_EQ(TakeEvents(), Events{});
  b->SetBlinking(true);
  // Blinking lets the press through and the press ends the blinking. The exemption is thus used
  // up, and the later press needs AllowWhenRestricted.
  b->Press(0);
  EXPECT_EQ(b->GetState(), UISelectable::kPressed);
  EXPECT_FALSE(b->IsBlinking());
  b->Release(0);
  b->Unhighlight();
  b->AllowWhenRestricted();
  b->Press(0);
  EXPECT_EQ(b->GetState(), UISelectable::kPressed);
}

TEST_F(Buttons, ABlinkingNormalButtonShowsItsHighlightedLookSeventyPercentOfASecond) {
  UIButton* b = Load<UIButton>(
      "<Button id='b' width='40' height='20'><normal image='UI/n.dds'/>"
      "<highlighted image='UI/h.dds'/></Button>");
  ASSERT_NE(b, nullptr);
  b->SetBlinking(true);
  // The layout has no blinking look, so the highlighted one stands in for it. The button's state
  // stays normal throughout; only the picture drawn changes.
  Bitmap* normal = b->GetLook(UISelectable::kNormal).image;
  Bitmap* high = b->GetLook(UISelectable::kHighlighted).image;
  struct Case {
    double t;
    bool highlighted;
  } cases[] = {{0.0, true}, {0.69, true}, {0.7, false}, {0.99, false}, {5.3, true}};
  // Only the fraction of the second counts, and the edge at 0.7 already belongs to the normal
  // look. At 5.3 the fraction is 0.3, below 0.7, so the highlighted look shows.
  for (const Case& c : cases) {
    services.time = c.t;
    b->Draw(top, 10);
    EXPECT_EQ(high->IsVisible(), c.highlighted) << c.t;
    EXPECT_EQ(normal->IsVisible(), !c.highlighted) << c.t;
  }
}

TEST_F(Buttons, ABlinkingLookWithoutASizeDrawsNothing) {
  UIButton* b = Load<UIButton>(
      "<Button id='b' width='40' height='20'><normal image='UI/n.dds'/>"
      "<blinking image='UI/b.dds'/></Button>");
  ASSERT_NE(b, nullptr);
  b->SetBlinking(true);
  Bitmap* blink = b->GetLook(UIGeneralButton::kBlinking).image;
  // Made visible beforehand, so that the check below proves that Draw hid it and not that it was
  // never shown.
  blink->SetVis(true);
  // Lies in the first 0.7 of the second, when the blinking look would have its turn. Since that
  // look has no size, the normal one is shown instead.
  services.time = 0.1;
  b->Draw(top, 10);
  EXPECT_FALSE(blink->IsVisible());
  EXPECT_TRUE(b->GetLook(UISelectable::kNormal).image->IsVisible());
}

TEST_F(Buttons, ALookWithoutAnImageDrawsTheNormalOneAtItsOwnRectangle) {
  UIButton* b = Load<UIButton>(
      "<Button id='b' x='100' y='50' width='40' height='20'>"
      "<normal image='UI/n.dds' imagecolor='ff0000'/>"
      "<highlighted x='5' y='6' width='10' height='8' imagecolor='00ff00'/></Button>");
  ASSERT_NE(b, nullptr);
  b->Highlight();
  // The highlighted look has no image of its own, so the normal bitmap is drawn in that look's
  // rectangle: x is 100 + 5 = 105, y is 50 + 6 = 56, and the size is 10 x 8.
  EXPECT_EQ(b->Draw(top, 10), 11);
  Bitmap* normal = b->GetLook(UISelectable::kNormal).image;
  float x = 0, y = 0, w = 0, h = 0;
  normal->GetPos(x, y);
  normal->GetTargetSize(w, h);
  EXPECT_EQ(x, 105);
  EXPECT_EQ(y, 56);
  EXPECT_EQ(w, 10);
  EXPECT_EQ(h, 8);
  uint8_t r = 0, g = 0, bl = 0;
  normal->GetModulationColor(r, g, bl);
  // The colour stays with the image: the normal look's ff0000 is used, although the highlighted
  // look names 00ff00.
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(normal->GetOrder(), 10);
  EXPECT_TRUE(normal->IsVisible());
}

TEST_F(Buttons, TheNormalImageSizesTheButtonAndItsLooks) {
  UIButton* b = Load<UIButton>(
      "<Button id='b'><normal image='UI/n.dds' imagewidth='12'/><pressed height='3'/></Button>");
  ASSERT_NE(b, nullptr);
  // imagewidth gives the 12 and the texture the missing height of 4. The pressed look takes over
  // the width of 12 but keeps its own height of 3, which its image height follows.
  EXPECT_EQ(b->GetWidth(), 12);
  EXPECT_EQ(b->GetHeight(), 4);
  EXPECT_EQ(b->GetLook(UISelectable::kPressed).width, 12);
  EXPECT_EQ(b->GetLook(UISelectable::kPressed).height, 3);
  EXPECT_EQ(b->GetLook(UISelectable::kPressed).imageHeight, 3);
  float iw = 0, ih = 0;
  b->GetLook(UISelectable::kNormal).image->GetImageSize(iw, ih);
  EXPECT_EQ(iw, 12);
  EXPECT_EQ(ih, 4);
  int tw = 0, th = 0;
  // Reports the size of the texture itself, so the width is 4 here and not the 12 it is drawn at.
  ASSERT_TRUE(b->GetNormalImageSize(tw, th));
  EXPECT_EQ(tw, 4);
}

TEST_F(Buttons, LookErrorsFailTheButtonAndATextWithoutFontWarns) {
  // A line starting with a question mark goes with a layout that fails, one with an exclamation
  // mark with a layout that loads. In the fifth row two looks have text without a font, but only
  // the first of them, highlighted, is reported.
  struct Case {
    const char* xml;
    bool loads;
    Lines lines;
  } cases[] = {
      {"<Button id='b'><normal textHeight='0.0005'/></Button>",
       false,
       {"?Invalid textHeight 0.000500 in UIButton 'b'"}},
      {"<Button id='b'><pressed image='UI/none.dds'/></Button>",
       false,
       {"?Could not create bitmap 'UI/none.dds'"}},
      {"<Button id='b'><normal activationMask='UI/left.tga'/></Button>",
       false,
       {"?Unknown attribute 'activationMask' in UIButton 'b'", "Context:", "   'normal'",
        "--------"}},
      {"<Button id='b'><glowing/></Button>", false, {"?Invalid node 'glowing' in UIButton 'b'"}},
      {"<Button id='b'><highlighted text='Quit'/><pressed text='Quit'/></Button>",
       true,
       {"!Text without font in state 'highlighted' of UIButton 'b'"}},
      {"<ToggleButton id='t'><true sound='x.wav'/></ToggleButton>",
       false,
       {"?Unknown attribute 'sound' in UIToggleButton 't'", "Context:", "   'true'", "--------"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    EXPECT_EQ(LoadLayout(c.xml) != nullptr, c.loads);
    Lines lines = TakeLines();
    // The engine may add a line of its own for a missing picture.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const std::string& l) {
                                 // A line is dropped only if it matches none of these patterns. A
                                 // new row whose expected line contains neither "bitmap" nor "UI"
                                 // and is no part of a context block would lose that line here and
                                 // fail.
                                 return l.find("bitmap") == std::string::npos &&
                                        l.find("UI") == std::string::npos && l != "Context:" &&
                                        l != "--------" && l.find("   '") != 0;
                               }),
                lines.end());
    EXPECT_EQ(lines, c.lines);
  }
}

TEST_F(Buttons, MasksLimitWhereTheMouseHitsPerState) {
  UIButton* b = Load<UIButton>(
      "<Button id='b' width='8' height='8'><pressed activationMask='UI/left.tga'/></Button>");
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(Hits(b, 6, 2));  // normal: no mask
  b->Press(0);
  EXPECT_TRUE(Hits(b, 1, 2));
  // The mask's left four columns react and the right four do not. 3.4 lies in the last column that
  // reacts and 4.6 just past the edge at 4, so both sides of the border are covered.
  EXPECT_TRUE(Hits(b, 3.4f, 7));
  EXPECT_FALSE(Hits(b, 4.6f, 2));
  EXPECT_FALSE(Hits(b, 8, 2));  // outside the rectangle

  // The highlighted state without its own mask takes the normal hotspot.
  UIButton* h = Load<UIButton>("<Button id='h' width='8' height='8' hotspot='UI/left.tga'/>");
  ASSERT_NE(h, nullptr);
  h->Highlight();
  EXPECT_TRUE(Hits(h, 1, 1));
  EXPECT_FALSE(Hits(h, 6, 1));
  // The addresses are compared: the highlighted state returns the normal state's own masks, not a
  // copy of them.
  EXPECT_EQ(&h->GetMasks(UISelectable::kHighlighted), &h->GetMasks(UISelectable::kNormal));

  // A picture smaller than the element: nothing beyond it reacts.
  UIButton* s = Load<UIButton>("<Button id='s' width='8' height='8' hotspot='UI/small.tga'/>");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(Hits(s, 3, 3));
  EXPECT_FALSE(Hits(s, 6, 3));
  EXPECT_FALSE(Hits(s, 3, 6));
}

TEST_F(Buttons, AStateMaskThatCannotBeMadeFailsTheButton) {
  // The same mask file loads on the 8 x 8 buttons above, so it is the width of 100000 that makes
  // this one fail, although the message speaks of loading.
  EXPECT_EQ(LoadLayout("<Button id='b' width='100000' height='8' hotspot='UI/left.tga'/>"),
            nullptr);
  EXPECT_EQ(TakeLines(), Lines{"?UISelectable::ActivationMask: Could not load 'UI/left.tga'"});
}

TEST_F(Buttons, KeyboardNavigationFollowsThePriorities) {
  // The priorities are out of order in the layout, so the search cannot pass by following the
  // order of the children. The disabled button's 2 lies between 1 and 3 and must be skipped.
  auto root = LoadLayout(
      "<TestContainer id='r'>"
      "<Button id='p5' selectionpriority='5'/><Button id='p1' selectionpriority='1'/>"
      "<Button id='p3' selectionpriority='3'/>"
      "<Button id='off' selectionpriority='2' enable='no'/><Button id='unset'/>"
      "</TestContainer>");
  ASSERT_NE(root, nullptr);
  auto* r = static_cast<UIContainer*>(root->AsElement());
  // Finds the smallest priority above order. best holds the closest one so far and therefore
  // starts at the largest value, which any candidate beats.
  auto next = [&](int order) -> std::string {
    int best = INT32_MAX;
    UIElement* found = nullptr;
    EXPECT_EQ(r->FindNextFocus(order, best, found), 0);
    return found != nullptr ? found->GetId().GetText() : "";
  };
  // The mirror of next: the largest priority below order, so best starts near the smallest value.
  auto prev = [&](int order) -> std::string {
    int best = INT32_MIN + 1;
    UIElement* found = nullptr;
    EXPECT_EQ(r->FindPrevFocus(order, best, found), 0);
    return found != nullptr ? found->GetId().GetText() : "";
  };
  EXPECT_EQ(next(INT32_MIN), "p1");
  EXPECT_EQ(next(1), "p3");
  EXPECT_EQ(next(3), "p5");
  // The search does not wrap: past the last priority nothing is found, and the same holds before
  // the first.
  EXPECT_EQ(next(5), "");
  EXPECT_EQ(prev(INT32_MAX), "p5");
  EXPECT_EQ(prev(5), "p3");
  EXPECT_EQ(prev(3), "p1");
  EXPECT_EQ(prev(1), "");
}

TEST_F(Buttons, AToggleFlipsItsValueBeforeTheStateEventsAndHidesTheLookItLeaves) {
  auto* t = Load<UIToggleButton>(
      "<ToggleButton id='t' width='20' height='20'><false image='UI/off.dds'/>"
      "<true image='UI/on.dds' width='10'/></ToggleButton>");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetTypeName(), "UIToggleButton");
  // The true look gives its own width of 10 and takes the missing height of 20 from the button.
  EXPECT_EQ(t->GetToggleLook(true).width, 10);
  EXPECT_EQ(t->GetToggleLook(true).height, 20);
  EXPECT_EQ(t->Draw(top, 3), 4);
  Bitmap* off = t->GetToggleLook(false).image;
  Bitmap* on = t->GetToggleLook(true).image;
  EXPECT_TRUE(off->IsVisible());
  std::vector<bool> values;
  // Reads the value from inside each event. All three entries are true, so the flip comes before
  // the first state event and not with the final 0.
  services.onEvent = [&](const UIEvent&) { values.push_back(t->GetValue()); };
  t->Press(0);
  EXPECT_EQ(TakeEvents(), (Events{7, 7, 0}));
  EXPECT_EQ(values, (std::vector<bool>{true, true, true}));
  // The false look is hidden by the press itself, before the next Draw. The new look becomes
  // visible only once it is drawn.
  EXPECT_FALSE(off->IsVisible());
  t->Draw(top, 3);
  EXPECT_TRUE(on->IsVisible());
  t->SetValue(false);
  EXPECT_FALSE(on->IsVisible());
  EXPECT_FALSE(t->GetValue());
  t->HideVisuals();
  EXPECT_FALSE(off->IsVisible());
}

TEST_F(Buttons, SetImageKeepsABitmapWhoseFileIsUnchanged) {
  UIButton* b =
      Load<UIButton>("<Button id='b' width='40' height='20'><normal image='UI/n.dds'/></Button>");
  ASSERT_NE(b, nullptr);
  Bitmap* before = b->GetLook(UISelectable::kNormal).image;
  b->SetStateImage("UI/n.dds", UISelectable::kNormal);
  EXPECT_EQ(b->GetLook(UISelectable::kNormal).image, before);
  b->SetStateImage("UI/p.dds", UISelectable::kPressed);
  float w = 0, h = 0;
  b->GetLook(UISelectable::kPressed).image->GetImageSize(w, h);
  // p.dds is 4 x 4, but the image is set to the button's 40 x 20.
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 20);
  // Replaces the image in all states at once, including disabled, which had none until now.
  b->SetImage("UI/h.dds");
  for (int s = 0; s < UISelectable::kNumStates; ++s)
    EXPECT_EQ(BLString(b->GetLook(s).image->GetName()), "UI/h.dds");
  b->SetStateImage("UI/none.dds", UISelectable::kDisabled);
  // Unlike a static bitmap, which keeps its old picture when a load fails, the state is left
  // without an image.
  EXPECT_EQ(b->GetLook(UISelectable::kDisabled).image, nullptr);
}

TEST_F(Buttons, SensitiveAreasAreHoveredButNeverClicked) {
  UISensitiveArea* blocker = UISensitiveArea::GetBlocker();
  EXPECT_STREQ(blocker->GetClassName(), "UISensitiveArea");
  // Nothing is drawn, so the order number comes back as it went in.
  EXPECT_EQ(blocker->Draw(top, 9), 9);
  blocker->SetRect(0, 0, 10, 10);
  UIElement* out = nullptr;
  // The same point inside the rectangle fails the hit test and passes the hover pick. With the
  // flag set to true the hover pick fails too, and at x = 15 the point is outside the width of 10.
  EXPECT_FALSE(blocker->HitTest(5, 5, top, &out));
  EXPECT_TRUE(blocker->PickHover(5, 5, top, false, &out));
  EXPECT_EQ(out, blocker);
  EXPECT_FALSE(blocker->PickHover(5, 5, top, true, &out));
  EXPECT_FALSE(blocker->PickHover(15, 5, top, false, &out));
}

}  // namespace
