// The UI manager: the mouse's focus, drag and hover, restricted clicks,
// keyboard navigation and actions, keyboard capture, and elements destroyed
// while the manager delivers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UISlider.h"
#include "Gui/element/UIVars.h"
#include "Gui/manager/UICursor.h"
#include "Gui/manager/UIContext.h"
#include "Gui/manager/UIManager.h"
#include "framework/actions/ActionDispatcher.h"
#include "gfx/engine/RendererVars.h"
#include "Gui/services/UIInputServices.h"
#include "gui_test/GuiFixture.h"
#include "world/view/EViewServices.h"

namespace {

// Records the events that reach it and, when asked, destroys itself on the
// press of one of its children.
class Dialog : public UIContainer {
 public:
  const char* GetClassName() const override { return "UITestDialog"; }
  // The event is logged before anything else, so even the press that closes the dialog is
  // recorded. After DestroyElement() it returns at once and does not enter the base class with an
  // element that is on its way out.
  bool HandleEvent(const UIEvent& event) override {
    events.push_back(event.GetType());
    actions.push_back(event.GetAction());
    if (closeOnPress && event.GetType() == 0) {
      UIManager::GetInstance()->DestroyElement(this);
      return true;
    }
    return UIContainer::HandleEvent(event);
  }
  bool closeOnPress = false;
  std::vector<int> events;
  std::vector<int> actions;
};

// Counts what reaches it from the keyboard.
class Field : public UIButton {
 public:
  // Narrowing to char is enough for the plain ASCII letters the test sends.
  void OnCharacter(char16_t c) override { text += static_cast<char>(c); }
  void OnKeyDown(int code) override { keys.push_back(code); }
  std::string text;
  std::vector<int> keys;
};

// A page of the test: counts its OnHide.
class TestPage : public UIContainer {
 public:
  // This answer is what makes the manager treat the element as a page, of which it keeps one at a
  // time.
  bool IsPage() const override { return true; }
  void OnHide() override {
    ++hides;
    UIContainer::OnHide();
  }
  int hides = 0;
};

class Manager : public gui_test::GuiManagerTest {
 protected:
  // The class is registered with the UI prefix, while the layouts write the tag as TestDialog. It
  // has to be known before any layout is loaded.
  void SetUp() override {
    GuiManagerTest::SetUp();
    BLRegisterClass<Dialog>("UITestDialog");
  }
  // Loads the dialog's layout and shows it.
  Dialog* Show(const std::string& xml) {
    auto loaded = LoadLayout(xml);
    auto* dialog = dynamic_cast<Dialog*>(loaded.get());
    // Returning before release() leaves a layout with another root to `loaded`, which deletes it.
    if (dialog == nullptr) return nullptr;
    // From here on the dialog belongs to the UI, and a test that wants it gone goes through the
    // manager.
    loaded.release();
    dialog->Show();
    return dialog;
  }
  // A dialog with one button from x to the right edge, the tooltip's look
  // in the font, and the mouse on the button (at mouseX, 150): the button.
  UISelectable* TipButton(const char* font, int x, int mouseX) {
    pictures->files["UI/tip.dds"] = gfx_test::Dds24(4, 4, 255);
    std::string xml = "<TestDialog id='d'><Button id='b' x='" + std::to_string(x) +
                      "' y='100' width='" + std::to_string(1024 - x) +
                      "' height='100'/></TestDialog>";
    // Shown before the mouse moves, since MoveTo() can focus only what is already in the tree.
    if (Show(xml) == nullptr) return nullptr;
    manager->SetTooltipStyle(font, BLColor{255, 255, 255, 255}, 20, 0, 10, 10, "UI/tip.dds",
                             BLColor{0, 0, 0, 128}, 5);
    MoveTo(mouseX, 150);
    // Read from the focus and not looked up by id, so the result is null when the mouse missed the
    // button, and the callers' assertions catch that.
    return static_cast<UISelectable*>(manager->GetFocused());
  }
  // An empty string stands for no focus, so tests can compare ids without a null check.
  std::string Focused() const {
    return manager->GetFocused() != nullptr ? manager->GetFocused()->GetId().GetText() : "";
  }
};

TEST_F(Manager, TheMouseFocusesAndHoversWithinTheUISpaceOnly) {
  Dialog* d = Show(
      "<TestDialog id='d'><Button id='b' x='1000' y='700' width='100' height='100'/>"
      "</TestDialog>");
  ASSERT_NE(d, nullptr);
  auto* area = new gui_test::HoverArea;
  area->SetRect(1000, 700, 100, 100);
  // The area covers the button completely, yet both react: hover and focus are found separately.
  d->AddChildFront(area);
  EXPECT_EQ(manager->GetRoot().GetChildren().size(), 1u);
  // 1280 pixels wide: pixel 1279 is 1023.2 units, 1280 is 1024.
  r_xres.SetString("1280");
  // The button reaches to (1100, 800), beyond the UI space of 1024 x 768. The outside cases would
  // still hit it, so it is the edge of the space that rejects them. x is scaled by 1024 / 1280, so
  // 1270 is 1016 units.
  const struct {
    int x, y;
    bool inside;
  } kCases[] = {{1279, 767, true}, {1280, 767, false}, {1270, 767, true}, {1270, 768, false}};
  for (const auto& c : kCases) {
    MoveTo(c.x, c.y);
    EXPECT_EQ(Focused(), c.inside ? "b" : "") << c.x << ", " << c.y;
    EXPECT_EQ(manager->GetHovered(), c.inside ? area : nullptr) << c.x << ", " << c.y;
    if (c.inside) {
      EXPECT_EQ(manager->GetFocused()->GetState(), UISelectable::kHighlighted);
    }
  }
  // The inside and outside cases alternate, so the area is entered twice and left twice.
  EXPECT_EQ(area->enters, 2);
  EXPECT_EQ(area->leaves, 2);
}

TEST_F(Manager, HoldingTheButtonKeepsTheFocusAndDrags) {
  ASSERT_NE(Show("<TestDialog id='d'><Slider id='s' x='100' y='100' width='300' height='20' "
                 "knobWidth='20'/></TestDialog>"),
            nullptr);
  MoveTo(110, 110);
  // The press comes in a separate update, once the slider already has the focus.
  input.left = true;
  manager->Update();
  EXPECT_EQ(Focused(), "s");
  EXPECT_EQ(manager->GetFocused()->GetState(), UISelectable::kPressed);
  MoveTo(250, 300);  // off the slider
  EXPECT_EQ(Focused(), "s");
  auto* slider = static_cast<UISlider*>(manager->GetFocused());
  // The slider spans 100 to 400, so 250 is its middle. The drag follows x even though y is far
  // below the slider.
  EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f);
  // The release needs an update of its own. Only then may the next move take the focus away.
  input.left = false;
  manager->Update();
  MoveTo(251, 300);
  EXPECT_EQ(Focused(), "");
}

TEST_F(Manager, ARestrictedClickFocusesOnlyABlinkingButton) {
  Dialog* d = Show(
      "<TestDialog id='d'><Button id='plain' width='50' height='50'/>"
      "<Button id='blink' x='100' width='50' height='50'/></TestDialog>");
  ASSERT_NE(d, nullptr);
  // Blinking is the one difference between the two buttons that matters to a restricted click.
  static_cast<UIGeneralButton*>(d->FindById("blink"))->SetBlinking(true);
  manager->SetRestricted(true);
  MoveTo(10, 10);
  input.left = true;
  manager->Update();
  EXPECT_EQ(Focused(), "");
  // The refused click is still remembered as the last one, although it gives no focus.
  EXPECT_EQ(manager->GetLastClicked(), d->FindById("plain"));
  // Let go before moving, so that the press on the second button counts as a new one and not as
  // the first still held.
  input.left = false;
  MoveTo(110, 10);
  input.left = true;
  manager->Update();
  EXPECT_EQ(Focused(), "blink");
}

TEST_F(Manager, OutOfTheForegroundTheMouseIsNotRead) {
  ASSERT_NE(Show("<TestDialog id='d'><Button id='b' width='50' height='50'/></TestDialog>"),
            nullptr);
  input.foreground = false;
  MoveTo(10, 10);
  EXPECT_EQ(Focused(), "");
  input.foreground = true;
  // The cursor has not moved since. The position ignored before is read as soon as the window is
  // back in front.
  manager->Update();
  EXPECT_EQ(Focused(), "b");
}

TEST_F(Manager, NavigationWrapsClickPressesAndOtherActionsGoToTheTree) {
  Dialog* d = Show(
      "<TestDialog id='d'><Button id='a' selectionpriority='1'/>"
      "<Button id='b' selectionpriority='2'/></TestDialog>");
  ASSERT_NE(d, nullptr);
  // With nothing focused, next starts at the lowest priority: a, b, then round to a. Going back
  // from a wraps to b, then reaches a again.
  std::vector<std::string> walk;
  for (int i = 0; i < 3; ++i) {
    manager->OnAction(UIManager::kActionNextControl, 1);
    walk.push_back(Focused());
  }
  manager->OnAction(UIManager::kActionPrevControl, 1);
  walk.push_back(Focused());
  manager->OnAction(UIManager::kActionPrevControl, 1);
  walk.push_back(Focused());
  EXPECT_EQ(walk, (std::vector<std::string>{"a", "b", "a", "b", "a"}));
  d->events.clear();
  // The value tells press from release: 1 holds the button down and 0 lets it go.
  manager->OnAction(UIManager::kActionClickControl, 1);
  EXPECT_EQ(manager->GetFocused()->GetState(), UISelectable::kPressed);
  manager->OnAction(UIManager::kActionClickControl, 0);
  EXPECT_EQ(manager->GetFocused()->GetState(), UISelectable::kHighlighted);
  // One press and release gives the dialog three events, with the press itself, type 0, in the
  // middle.
  EXPECT_EQ(d->events, (std::vector<int>{7, 0, 7}));
  d->events.clear();
  d->actions.clear();
  // Not one of the manager's own actions, so it is sent into the tree as an event that carries its
  // number.
  manager->OnAction(77, 0.5f);
  EXPECT_EQ(d->events, std::vector<int>{10});
  EXPECT_EQ(d->actions, std::vector<int>{77});
}

TEST_F(Manager, ADialogClosedByItsButtonsPressIsDeletedAfterTheDelivery) {
  Dialog* d = Show(
      "<TestDialog id='d'><Slider id='s' x='100' y='100' width='300' height='20' "
      "knobWidth='20'/></TestDialog>");
  ASSERT_NE(d, nullptr);
  // Set after loading, so the first press on the slider destroys the dialog from inside the
  // slider's own event delivery.
  d->closeOnPress = true;
  MoveTo(300, 110);
  input.left = true;
  manager->Update();  // the press closes the dialog; the slider goes on setting its value
  // The dialog has left the tree by the end of the same update, and the focus and last click have
  // been dropped with it.
  EXPECT_TRUE(manager->GetRoot().GetChildren().empty());
  EXPECT_EQ(manager->GetFocused(), nullptr);
  EXPECT_EQ(manager->GetLastClicked(), nullptr);
  // One more update with the button still held: the manager must not go back to the slider it was
  // dragging.
  manager->Update();
}

TEST_F(Manager, DestroyingAnElementForgetsEveryReferenceToIt) {
  Dialog* d = Show("<TestDialog id='d'><Button id='b' width='50' height='50'/></TestDialog>");
  ASSERT_NE(d, nullptr);
  MoveTo(10, 10);
  // The press makes the button both the focus and the last clicked element, so there are two
  // references to forget.
  input.left = true;
  manager->Update();
  ASSERT_NE(manager->GetLastClicked(), nullptr);
  UIBase* b = d->FindById("b");
  // Taken out of its parent first, so the manager has to clear its references to an element it can
  // no longer reach through the tree.
  b->AsElement()->GetParent()->RemoveChild(b->AsElement());
  manager->DestroyElement(b);
  EXPECT_EQ(manager->GetFocused(), nullptr);
  EXPECT_EQ(manager->GetLastClicked(), nullptr);
}

TEST_F(Manager, ACapturedKeyboardGoesToTheCaptureElementWithActionsOff) {
  Field field;
  // Typed before the capture. Capturing empties the ring, so these letters must not turn up in the
  // field.
  input.ring = {'o', 'l', 'd'};
  manager->CaptureKeyboard(&field);
  EXPECT_TRUE(input.ring.empty());
  EXPECT_EQ(input.mode, 1);
  // Values below 0x10000 are characters, and those from there up carry a key code. Code 13 is sent
  // twice, with and without the top bit, and just one of the two may arrive as a key down.
  input.ring = {'h', 'i', 0x10000u + (0x80000000u | 13), 0x10000u + 13};
  manager->Update();
  EXPECT_EQ(field.text, "hi");
  EXPECT_EQ(field.keys, std::vector<int>{13});
  Field other;
  manager->ReleaseKeyboard(&other);  // not the holder
  EXPECT_EQ(input.mode, 1);
  // The field lives on this function's stack, so it has to give the keyboard back before the test
  // ends.
  manager->ReleaseKeyboard(&field);
  EXPECT_EQ(input.mode, 2);
  EXPECT_FALSE(manager->IsKeyboardCaptured());
}

// Does nothing with actions: the test only compares its address with the active context.
class GameContext : public ActionContext {
 public:
  GameContext() : ActionContext("TestGame", "game") {}
  void OnAction(int, float) override {}
};

TEST_F(Manager, TheSystemStartsAndStopsAndShutdownRestoresTheContext) {
  // The fixture's manager is already up, so it is stopped first to let the test go through the
  // whole start itself.
  manager->Shutdown(nullptr);
  ASSERT_TRUE(UIManager::InitSystem());
  EXPECT_NE(ClassRegistry::GetInstance()->FindClass("UISlider"), nullptr);
  ASSERT_NE(UIManager::GetContext(), nullptr);
  GameContext game;
  // Activated before Init(), so there is a context for the manager to replace and later put back.
  ActionDispatcher::GetInstance()->ActivateContext(&game);
  manager->Init();
  EXPECT_TRUE(manager->IsInitialised());
  EXPECT_EQ(ActionDispatcher::GetInstance()->GetActiveContext(), UIManager::GetContext());
  ASSERT_NE(manager->GetCursor(), nullptr);  // the software cursor by default
  EXPECT_EQ(UIManager::FrameCallback(), 0);
  EXPECT_GE(manager->GetTime(), 0.0);
  // Set to something other than 0, so that the 0 found below must come from Shutdown().
  input.mode = 2;
  Dialog* d = Show("<TestDialog id='d'/>");
  ASSERT_NE(d, nullptr);
  manager->Shutdown(nullptr);
  // Shutdown() empties the root but does not delete the dialog, which is why the test destroys it
  // at the end.
  EXPECT_TRUE(manager->GetRoot().GetChildren().empty());
  EXPECT_EQ(ActionDispatcher::GetInstance()->GetActiveContext(), &game);
  EXPECT_EQ(input.mode, 0);
  EXPECT_EQ(manager->GetCursor(), nullptr);
  UIManager::ShutdownSystem();
  EXPECT_EQ(UIManager::GetContext(), nullptr);
  // The context is a local, so the dispatcher has to let go of it before it goes out of scope.
  ActionDispatcher::GetInstance()->DeactivateContext(&game);
  manager->DestroyElement(d);
}

TEST_F(Manager, TheFocusedTooltipFadesInBesideTheMouseAndOutAfterIt) {
  pictures->files["UI/tip.dds"] = gfx_test::Dds24(4, 4, 255);
  ASSERT_NE(Show("<TestDialog id='d'><Button id='b' x='100' y='100' width='100' height='100'/>"
                 "</TestDialog>"),
            nullptr);
  // Without a style the tooltip is off.
  manager->UpdateTooltip(0, 0, 1.0f);
  EXPECT_EQ(manager->GetTooltipFade(), 0.0f);
  manager->SetTooltipStyle("", BLColor{255, 255, 255, 255}, 20, 0, 10, 10, "UI/tip.dds",
                           BLColor{0, 0, 0, 128}, 5);
  Bitmap* back = manager->GetTooltipBackground();
  ASSERT_NE(back, nullptr);
  // Setting the style creates the box, but it stays hidden until there is a tip to show.
  EXPECT_FALSE(back->IsVisible());
  MoveTo(150, 150);
  ASSERT_EQ(Focused(), "b");
  auto* button = static_cast<UISelectable*>(manager->GetFocused());
  button->SetTooltip(u"a tip");
  // ui_tooltipfadetime is one second.
  manager->UpdateTooltip(150, 150, 0.25f);
  EXPECT_FLOAT_EQ(manager->GetTooltipFade(), 0.25f);
  EXPECT_TRUE(back->IsVisible());
  EXPECT_FALSE(manager->IsTooltipWrapped());
  // 0.25 + 2.0 is capped at 1.
  manager->UpdateTooltip(150, 150, 2.0f);
  EXPECT_FLOAT_EQ(manager->GetTooltipFade(), 1.0f);
  // Switching tooltips off fades the current one out at the usual rate, 1 to 0.5 to 0, and hides
  // the box only at the end.
  ui_tooltips.SetString("0");
  manager->UpdateTooltip(150, 150, 0.5f);
  EXPECT_FLOAT_EQ(manager->GetTooltipFade(), 0.5f);
  manager->UpdateTooltip(150, 150, 0.5f);
  EXPECT_EQ(manager->GetTooltipFade(), 0.0f);
  EXPECT_FALSE(back->IsVisible());
  // Console variables outlive the test, so the value is put back for the ones that follow.
  ui_tooltips.SetString("1");
}

TEST_F(Manager, TooltipsFadeByTenthsSwitchAtFadeTimeZeroAndStopAtTheRightEdge) {
  UISelectable* button = TipButton("", 900, 1000);
  ASSERT_NE(button, nullptr);
  button->SetTooltip(u"a tip");
  // Ten steps of 0.1 with a fade time of one second. The sum is compared with a tolerance because
  // 0.1 is not exact in binary.
  for (int i = 1; i <= 10; ++i) {
    manager->UpdateTooltip(1000, 150, 0.1f);
    EXPECT_NEAR(manager->GetTooltipFade(), 0.1f * i, 1e-4f) << i;
  }
  // The box moves in from the right edge to end at it.
  float x = 0, y = 0, w = 0, h = 0;
  manager->GetTooltipBackground()->GetPos(x, y);
  manager->GetTooltipBackground()->GetTargetSize(w, h);
  EXPECT_FLOAT_EQ(x + w, static_cast<float>(r_xres.GetInt()));
  // An empty tip counts as none: the focus stays on the button, but the box fades out, from 0.9
  // down to 0.
  button->SetTooltip(u"");
  for (int i = 9; i >= 0; --i) {
    manager->UpdateTooltip(1000, 150, 0.1f);
    EXPECT_NEAR(manager->GetTooltipFade(), 0.1f * i, 1e-4f) << i;
  }
  // With no fade time there is nothing to divide a frame by, so even a frame of 0.016 seconds
  // switches fully on or off.
  ui_tooltipfadetime.SetString("0");
  button->SetTooltip(u"a tip");
  manager->UpdateTooltip(1000, 150, 0.016f);
  EXPECT_EQ(manager->GetTooltipFade(), 1.0f);
  button->SetTooltip(u"");
  manager->UpdateTooltip(1000, 150, 0.016f);
  EXPECT_EQ(manager->GetTooltipFade(), 0.0f);
  ui_tooltipfadetime.SetString("1.0");
}

TEST_F(Manager, TheUITimersFrameSecondsFadeTheTooltip) {
  gui_test::SteppedTimers timers;
  // Restarted once the stepped timers are in place, so that the manager's frames come from them
  // and not from real time.
  manager->Shutdown(nullptr);
  ASSERT_TRUE(UIManager::InitSystem());
  manager->Init();
  auto pointer = std::make_unique<gui_test::PointCursor>();
  // The manager owns the new cursor. The fixture keeps a plain pointer to it, which MoveTo() uses,
  // and the old cursor went with the shutdown.
  cursor = pointer.get();
  manager->SetCursor(std::move(pointer));
  UISelectable* button = TipButton("", 100, 150);
  ASSERT_NE(button, nullptr);
  button->SetTooltip(u"a tip");
  for (int i = 1; i <= 10; ++i) {
    // No call to UpdateTooltip() here: the frame alone must bring the manager its 0.1 seconds.
    timers.Frame(0.1);
    EXPECT_NEAR(manager->GetTooltipFade(), 0.1f * i, 1e-4f) << i;
  }
  button->SetTooltip(u"");
  // A long frame fades out by its whole length at once.
  timers.Frame(0.5);
  EXPECT_NEAR(manager->GetTooltipFade(), 0.5f, 1e-4f);
  timers.Frame(0.5);
  EXPECT_EQ(manager->GetTooltipFade(), 0.0f);
  EXPECT_FALSE(manager->GetTooltipBackground()->IsVisible());
  // Cleared while the manager is still up, since Shutdown() alone would let go of the dialog
  // without deleting it.
  manager->GetRoot().Clear();
  manager->Shutdown(nullptr);
  UIManager::ShutdownSystem();
}

TEST_F(Manager, OfTwoPagesShownInTurnOnlyTheSecondStaysAndTheFirstIsHidden) {
  auto* first = new TestPage;
  auto* second = new TestPage;
  auto* plain = new UIContainer;
  // An ordinary container, shown first, to prove that changing pages leaves other elements in
  // place.
  plain->Show();
  first->Show();
  EXPECT_EQ(first->hides, 0);
  second->Show();
  EXPECT_EQ(first->hides, 1);
  EXPECT_EQ(second->hides, 0);
  // A reference to the root's own list, so the checks after the deletions see it change.
  const auto& top = manager->GetRoot().GetChildren();
  ASSERT_EQ(top.size(), 2u);
  // The new page stands ahead of the plain container, although it was shown later.
  EXPECT_EQ(top[0], second);
  EXPECT_EQ(top[1], plain);
  // The replaced page is out of the tree but still alive and remembered. Destroying it must clear
  // that memory too, and it is up to the test to do so.
  EXPECT_EQ(manager->GetLastPage(), first);
  manager->DestroyElement(first);
  EXPECT_EQ(manager->GetLastPage(), nullptr);
  manager->DestroyElement(second);
  manager->DestroyElement(plain);
  EXPECT_TRUE(top.empty());
}

TEST_F(Manager, TheWorldSeesTheCursorWhileTheManagerIsUp) {
  // Pixels that come back unchanged: this path does not convert to UI units.
  cursor->x = 300, cursor->y = 200;
  float x = 0, y = 0;
  EUICursor::Get()->GetPosition(x, y);
  EXPECT_EQ(x, 300.0f);
  EXPECT_EQ(y, 200.0f);
  manager->Shutdown(nullptr);
  // The cursor can still be asked after the shutdown, and it overwrites the old 300 and 200 with
  // zeros.
  EUICursor::Get()->GetPosition(x, y);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, 0.0f);
}

TEST_F(Manager, TheMousePositionIsTheCursorsPixelsInUIUnits) {
  r_xres.SetString("800");
  r_yres.SetString("600");
  // 400 * 1024 / 800 = 512 and 150 * 768 / 600 = 192, each axis with its own scale.
  cursor->x = 400, cursor->y = 150;
  float x = -1, y = -1;
  manager->GetMousePosition(x, y);
  EXPECT_FLOAT_EQ(x, 512.0f);
  EXPECT_FLOAT_EQ(y, 192.0f);
  // With no cursor the position is still written, as (0, 0), and not left at its last value.
  manager->SetCursor(nullptr);
  manager->GetMousePosition(x, y);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, 0.0f);
}

TEST_F(Manager, ATooltipWiderThanTheLimitWrapsWithinIt) {
  // Wrapping depends on measured text, so this test supplies a font: its definition as a file and
  // its picture.
  WriteBase("Fonts/t.def", gui_test::TestFontDef());
  pictures->files["base:Fonts/t.dds"] = gfx_test::Dds24(8, 4, 200);
  UISelectable* button = TipButton("base:Fonts/t", 100, 150);
  ASSERT_NE(button, nullptr);
  button->SetTooltip(u"short");
  manager->UpdateTooltip(150, 150, 1.0f);
  EXPECT_FALSE(manager->IsTooltipWrapped());
  float x = 0, y = 0, w = 0, h = 0;
  manager->GetTooltipBackground()->GetTargetSize(w, h);
  // The height of the short tip, kept as the measure for one line.
  const float oneLine = h;
  EXPECT_LT(w, 450.0f);
  button->SetTooltip(
      u"a tooltip long enough to need more than one line of the box, which stops at the limit");
  manager->UpdateTooltip(150, 150, 1.0f);
  EXPECT_TRUE(manager->IsTooltipWrapped());
  manager->GetTooltipBackground()->GetPos(x, y);
  manager->GetTooltipBackground()->GetTargetSize(w, h);
  // A wrapped box takes the full limit of 450, whatever the length of its longest line, and grows
  // in height.
  EXPECT_FLOAT_EQ(w, 450.0f);
  EXPECT_GT(h, oneLine);
  // Nothing was reported, so the font and the pictures were found.
  EXPECT_TRUE(TakeLines().empty());
}

}  // namespace
