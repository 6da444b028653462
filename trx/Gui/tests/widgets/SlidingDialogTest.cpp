// Sliding dialogs with and without a slide (frame time injected through the
// element services), the game page, the game button's knob and the simple
// button's index.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "Gui/widgets/UISlidingDialog.h"
#include "Gui/widgets/UITrxButton.h"
#include "gui_test/GuiFixture.h"

namespace {

// A sliding dialog with an empty layout that always loads.
class EmptySliding : public UISlidingDialog {
 public:
  bool LoadLayout() override { return true; }
};

class EmptyGamePage : public UIGamePage {
 public:
  bool LoadLayout() override { return true; }
};

// Base of the tests here, with the control and widget types registered so that the knob tests can
// load a layout. The plain dialogs are built directly and need none.
class Sliding : public gui_test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    UIRegisterControlTypes();
    gui_test::RegisterGameWidgetTypes();
  }
  // Frames of the given seconds.
  void Frames(UISlidingDialog& dialog, int count, float seconds) {
    // The dialogs read the frame time from the services on Update, so the time that passes is
    // count times seconds. The value stays set after the call.
    services.frameSeconds = seconds;
    for (int i = 0; i < count; ++i) dialog.Update();
  }
  static float X(const UIElement& e) {
    float x = 0, y = 0;
    e.GetPos(x, y);
    return x;
  }
};

TEST_F(Sliding, WithoutASlideShowingWakesAndHidingSleeps) {
  // Each case starts in the state opposite to the expected one, so a call that does nothing fails.
  // The lambdas capture nothing and therefore convert to the plain function pointer.
  struct Case {
    const char* name;
    bool startAsleep;
    void (*act)(UISlidingDialog&);
    bool asleep;
  };
  const Case kCases[] = {
      {"SlideIn", true, [](UISlidingDialog& d) { d.SlideIn(); }, false},
      {"ShowNow", true, [](UISlidingDialog& d) { d.ShowNow(); }, false},
      {"Open", true, [](UISlidingDialog& d) { d.Open(); }, false},
      {"SlideOut", false, [](UISlidingDialog& d) { d.SlideOut(); }, true},
      {"HideNow", false, [](UISlidingDialog& d) { d.HideNow(); }, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EmptySliding dialog;
    if (c.startAsleep) dialog.Sleep();
    c.act(dialog);
    EXPECT_EQ(dialog.IsSleeping(), c.asleep);
    EXPECT_EQ(dialog.IsUIElementShown(), !c.asleep);
    EXPECT_FALSE(dialog.IsSliding());
    // Further frames must not change the result: without SetSlide there is no movement left to
    // finish.
    Frames(dialog, 3, 0.25f);
    EXPECT_EQ(dialog.IsSleeping(), c.asleep);
  }
  EXPECT_STREQ(EmptySliding().GetClassName(), "UINonModalDialog");
}

TEST_F(Sliding, ASlideMovesWithoutTouchingTheSleepingFlag) {
  EmptySliding dialog;
  // Shown position (100, 50), hidden position (-300, 10), half a second between them. Setting the
  // slide puts the dialog at the shown end at once, with progress 1.
  dialog.SetSlide(100, 50, -300, 10, 0.5f);
  EXPECT_EQ(X(dialog), 100);
  EXPECT_EQ(dialog.GetProgress(), 1);
  EXPECT_EQ(dialog.GetSpeed(), 1);
  EXPECT_TRUE(dialog.IsUIElementShown());

  dialog.HideNow();
  EXPECT_EQ(X(dialog), -300);
  EXPECT_EQ(dialog.GetProgress(), 0);
  // The sign of the speed is the direction, -1 towards hidden and 1 towards shown, and it keeps
  // its value at rest.
  EXPECT_EQ(dialog.GetSpeed(), -1);
  EXPECT_FALSE(dialog.IsUIElementShown());
  // With a slide, hidden means moved away and not asleep, the opposite of the dialogs without one.
  EXPECT_FALSE(dialog.IsSleeping());

  // Half way in after a quarter of a second, y too.
  dialog.SlideIn();
  EXPECT_TRUE(dialog.IsUIElementShown());  // from the frame of SlideIn
  EXPECT_TRUE(dialog.IsSliding());
  // 0.25 s of 0.5 s is progress 0.5: x = -300 + 0.5 x 400 = -100 and y = 10 + 0.5 x 40 = 30.
  Frames(dialog, 1, 0.25f);
  float x = 0, y = 0;
  dialog.GetPos(x, y);
  EXPECT_FLOAT_EQ(x, -100);
  EXPECT_FLOAT_EQ(y, 30);
  Frames(dialog, 2, 0.25f);
  EXPECT_FALSE(dialog.IsSliding());
  EXPECT_EQ(X(dialog), 100);
  EXPECT_EQ(dialog.GetProgress(), 1);

  dialog.Sleep();
  dialog.SlideOut();
  // One second, twice the length of the slide. The dialog moves even while asleep, and the slide
  // does not wake it.
  Frames(dialog, 4, 0.25f);
  EXPECT_EQ(X(dialog), -300);
  EXPECT_TRUE(dialog.IsSleeping());  // as it was put
}

TEST_F(Sliding, SlidingOutAtRestHiddenSnapsAgainInTheNextFrame) {
  EmptySliding dialog;
  dialog.SetSlide(100, 0, -300, 0, 0.5f);
  dialog.HideNow();
  dialog.SlideOut();
  // Already at the hidden end, yet SlideOut starts a slide. A single frame of 0.01 s ends it, far
  // less than the 0.5 s of a full way.
  EXPECT_TRUE(dialog.IsSliding());
  Frames(dialog, 1, 0.01f);
  EXPECT_FALSE(dialog.IsSliding());
  EXPECT_EQ(X(dialog), -300);
  EXPECT_EQ(dialog.GetProgress(), 0);
}

TEST_F(Sliding, SlidingInDuringASlideOutReversesFromItsProgress) {
  EmptySliding dialog;
  dialog.SetSlide(100, 0, -300, 0, 1.0f);
  dialog.SlideOut();
  Frames(dialog, 2, 0.25f);
  ASSERT_FLOAT_EQ(dialog.GetProgress(), 0.5f);
  EXPECT_FLOAT_EQ(X(dialog), -100);
  // Half of the dialog's way is still to go, but it counts as hidden from the moment it slides
  // out: the answer follows the direction, not the position.
  EXPECT_FALSE(dialog.IsUIElementShown());

  dialog.SlideIn();
  EXPECT_TRUE(dialog.IsUIElementShown());
  // (1 - 0.5) x 1 s: not there after 0.4 s, there after 0.5 s.
  Frames(dialog, 4, 0.1f);
  // At 0.4 s the progress is about 0.9, which puts a linear slide near x = 60.
  EXPECT_LT(X(dialog), 99);
  Frames(dialog, 1, 0.1f);
  // Five steps of 0.1f do not add up to exactly 0.5, hence the tolerance. The exact 100 is asked
  // for only after one more frame, when the slide has ended.
  EXPECT_NEAR(X(dialog), 100, 1e-3);
  Frames(dialog, 1, 0.1f);
  EXPECT_FALSE(dialog.IsSliding());
  EXPECT_EQ(X(dialog), 100);
}

TEST_F(Sliding, ASlideOfNoTimeArrivesAtOnce) {
  // NaN compares false with everything, so a plain test for seconds <= 0 would let it through to
  // the division; it has to count as no time as well.
  for (float seconds : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(seconds);
    EmptySliding dialog;
    dialog.SetSlide(100, 0, -300, 0, seconds);
    dialog.SlideOut();
    EXPECT_FALSE(dialog.IsSliding());
    EXPECT_EQ(X(dialog), -300);
    dialog.SlideIn();
    // A frame of zero seconds, so the arrival cannot come from time that has passed.
    Frames(dialog, 1, 0.0f);
    EXPECT_EQ(X(dialog), 100);
    EXPECT_EQ(dialog.GetProgress(), 1);
  }
}

TEST_F(Sliding, AGamePageWakesWhenOpened) {
  EmptyGamePage page;
  page.Sleep();
  page.Open();
  EXPECT_FALSE(page.IsSleeping());
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0], &page);
}

class Knobs : public Sliding {
 protected:
  // A knob 20 x 30 at (10, 40) of a track of 100, in a box at (200, 100).
  UITrxButton* LoadKnob() {
    kept = LoadLayout(
        "<TestContainer id='c' x='200' y='100' width='100' height='300'>"
        "<TrxButton id='k' x='10' y='40' width='20' height='30'/></TestContainer>");
    if (kept == nullptr) return nullptr;
    auto* knob = dynamic_cast<UITrxButton*>(kept->FindById("k"));
    if (knob == nullptr) return nullptr;
    knob->SetKnobMode(true);
    knob->SetTrackLength(100);
    return knob;
  }
  static float Y(const UIElement& e) {
    float x = 0, y = 0;
    e.GetPos(x, y);
    return y;
  }
};

TEST_F(Knobs, ADraggedKnobStaysWithinItsTrack) {
  UITrxButton* knob = LoadKnob();
  ASSERT_NE(knob, nullptr);
  // The origin is the knob's place in the layout, counted within its box. The track runs from 40
  // to 40 + 100 = 140.
  EXPECT_EQ(knob->GetTrackOriginY(), 40);
  struct Case {
    float pointerY;  // UI units
    float knobY;
  };
  // Grabbed 5 below its top: the pointer at 145 on screen.
  knob->OnLeftDown(215, 145);
  // The box begins at 100 and the knob at 40 within it, so its top is at 140 on screen: 145 - 140
  // = 5.
  EXPECT_FLOAT_EQ(knob->GetGrabOffsetY(), 5);
  // The knob goes to pointer - 100 - 5, held within 40 and 140: 165 gives 60, 245 gives exactly
  // 140, and 100 would give -5 and stays at 40.
  const Case kCases[] = {{165, 60}, {100, 40}, {-1000, 40}, {245, 140}, {400, 140}, {5000, 140}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pointerY);
    knob->OnDrag(215, c.pointerY);
    EXPECT_FLOAT_EQ(Y(*knob), c.knobY);
    EXPECT_FLOAT_EQ(knob->GetKnobY(), c.knobY);
  }
  EXPECT_FLOAT_EQ(X(*knob), 10);
}

TEST_F(Knobs, ANewPressTakesANewGrabOffset) {
  UITrxButton* knob = LoadKnob();
  ASSERT_NE(knob, nullptr);
  knob->OnLeftDown(215, 145);
  knob->OnDrag(215, 165);  // the knob at 60
  knob->OnLeftUp(215, 165);
  // Grabbed 25 below its top now.
  knob->OnLeftDown(215, 185);
  EXPECT_FLOAT_EQ(knob->GetGrabOffsetY(), 25);
  // 195 - 100 - 25 = 70. The offset of the first press, 5, would have given 90.
  knob->OnDrag(215, 195);
  EXPECT_FLOAT_EQ(Y(*knob), 70);
}

TEST_F(Knobs, OnlyAPressedKnobInKnobModeMoves) {
  UITrxButton* knob = LoadKnob();
  ASSERT_NE(knob, nullptr);
  knob->OnDrag(215, 200);  // not pressed
  EXPECT_EQ(Y(*knob), 40);
  knob->SetKnobMode(false);
  // The press counts even with knob mode off; only the movement is held back. Once the mode is on
  // again, the next drag works without a new press: 200 - 100 - 5 = 95.
  knob->OnLeftDown(215, 145);
  knob->OnDrag(215, 200);
  EXPECT_EQ(Y(*knob), 40);
  knob->SetKnobMode(true);
  knob->OnDrag(215, 200);
  EXPECT_EQ(Y(*knob), 95);
  knob->ResetKnob();
  EXPECT_EQ(Y(*knob), 40);
  EXPECT_EQ(knob->GetKnobY(), 40);
}

TEST_F(Knobs, ASimpleButtonCarriesAnIndex) {
  UITrxSimpleButton button;
  EXPECT_FALSE(button.HasIndex());
  EXPECT_EQ(button.GetIndex(), -1);
  // 0 is a valid index, so only -1 may mean none.
  button.SetIndex(0);
  EXPECT_TRUE(button.HasIndex());
  EXPECT_EQ(button.GetIndex(), 0);
  button.ResetIndex();
  EXPECT_FALSE(button.HasIndex());
  EXPECT_STREQ(button.GetClassName(), "UITrxSimpleButton");
}

}  // namespace
