// The trigger dialog in a running editor over flat ground under a camera
// looking straight down from 2000 units: its list, height and filter
// controls, the picks with Shift, the outline edits through the polygon
// editor, deletion under the history's rule, and a map load.
#include "editor/maptools/ETriggerDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/core/EEditor.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor/polygon/EPolygonEditor.h"
#include "editor/undo/EUndoManager.h"
#include "editor_test/RunningEditor.h"
#include "editor_test/TopDownView.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/EMapFile.h"
#include "world/mapactors/ETrigger.h"
#include "world/mapactors/EVolumeActorCreators.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"
#include "ostra71/render/OstMeshBufferObject.h"

namespace {

using editor_test::kFlatGround;

// Drives the trigger dialog inside a running editor and checks the scene, the list, the polygon
// editor and the undo history after each action. Control events go straight to the dialog, while
// 3D-view events start as ground points, become screen positions through the top-down camera and
// travel through the editor. The flat world has to be loaded before the editor starts, and the
// tests begin with trigger mode already on. The dialog's current trigger ties the parts together:
// typing, height changes and drawn outlines all go to it, so the order in which triggers are
// created matters.
class TriggerDialogTest : public editor_test::RunningEditorTest {
 protected:
  void BeforeStart() override {
    RegisterVolumeActorCreators();
    ASSERT_TRUE(editor_test::LoadFlatWorld(files));
    camera = std::make_unique<editor_test::TopDownCamera>();
  }
  // The base set-up has to run first, since it provides the editor that the dialog is fetched
  // from. The mode is switched last, after the pointers are checked; a failed assertion here keeps
  // the test body from running.
  void SetUp() override {
    RunningEditorTest::SetUp();
    dialog = main->GetTriggerDialog();
    ASSERT_NE(dialog, nullptr);
    list = Control<XListbox>("Triggerlist");
    height = Control<XEditbox>("HeightEdit");
    name = Control<XEditbox>("Triggername");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(height, nullptr);
    ASSERT_NE(name, nullptr);
    main->SetMode(EDITOR_MODE_TRIGGERS);
  }
  template <class T>
  T* Control(const char* control) const {
    return dialog->GetDialog().GetControlOf<T>(control);
  }
  // The click notification skips the control's own mouse handling, so it does not toggle a
  // checkbox. Tests that click a box set its checked state first. The result tells whether the
  // dialog took the event.
  bool ClickOn(const char* control) {
    return dialog->OnEvent(XEvent(XN_CLICKED, dialog->GetDialog().GetControl(control), 0, 0));
  }
  bool Type(const char* control, const char* text) {
    XControl* box = dialog->GetDialog().GetControl(control);
    // The event carries the box but no text, so the caption must hold the new text before the
    // event goes out. It replaces the whole text rather than adding to it.
    box->SetCaption(text);
    return dialog->OnEvent(XEvent(XN_CHANGED, box, 0, 0));
  }
  // A 3D-view event at the screen position of the ground point, through
  // the editor as the desktop hands it over.
  bool AtGround(int type, float x, float y) {
    float sx = 0, sy = 0;
    // The point is projected at the height of the flat ground, so that a pick on the floor comes
    // back to the same x and y.
    camera->ScreenOf(OstVector_cl(x, y, kFlatGround), sx, sy);
    return SendFromDesktop(type, sx, sy);
  }
  // Goes through the "New" button, so the new trigger is also the current one and the name typed
  // next lands on it. With a null name it keeps the default "Unnamed".
  ETrigger* NewTrigger(const char* triggerName) {
    EXPECT_TRUE(ClickOn("New"));
    ETrigger* trigger = dialog->GetCurrent();
    if (trigger != nullptr && triggerName != nullptr) Type("Triggername", triggerName);
    return trigger;
  }
  // A square outline of half size h round (x, y), drawn with the polygon
  // editor (insert mode) by presses in the 3D view.
  void DrawSquare(float x, float y, float h) {
    // The points go to the outline of the current trigger, one for each press and release,
    // starting at the corner (-h, -h). With h = 300 round (0, 0) the third point is (300, 300),
    // which the drag tests take hold of.
    for (const auto& c : {std::pair<float, float>{-h, -h}, {h, -h}, {h, h}, {-h, h}}) {
      EXPECT_TRUE(AtGround(editor_event::kLeftPress, x + c.first, y + c.second));
      EXPECT_TRUE(AtGround(editor_event::kLeftRelease, x + c.first, y + c.second));
    }
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> texts;
    for (int row = 0; row < list->GetItemCount(); ++row)
      texts.push_back(list->GetItemAt(row)->text.GetText());
    return texts;
  }
  // Works with the key of the selected item, not with its row: sorting can move an entry to
  // another row. With no item selected the result is an empty string.
  std::string Selected() const {
    const XListbox::Item* item = list->GetItem(list->GetSelected());
    return item != nullptr ? item->text.GetText() : "";
  }

  std::unique_ptr<editor_test::TopDownCamera> camera;
  ETriggerDialog* dialog = nullptr;
  XListbox* list = nullptr;
  XEditbox* height = nullptr;
  XEditbox* name = nullptr;
};

TEST_F(TriggerDialogTest, TheModeShowsTheDialogAtTheLowerLeftWithTheOutlineTool) {
  XWindow* window = dialog->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->GetVisibleFlag());
  EXPECT_STREQ(window->GetCaption().GetText(), "Triggers");
  EXPECT_EQ(window->GetRect().x, 2.0f);
  // The lower edge ends 2 above 480, matching the 2 at the left side. A window 200 high would have
  // its y at 278.
  EXPECT_EQ(window->GetRect().y, 480.0f - (window->GetRect().h + 2.0f));
  EXPECT_TRUE(main->GetPolygonEditor()->GetVerticalMovesAll());
  EXPECT_TRUE(main->GetPolylineEditor()->GetFloorPlacement());
  EXPECT_FALSE(main->GetPolygonEditor()->GetFloorPlacement());

  ETrigger* trigger = NewTrigger(nullptr);
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(Entries(), std::vector<std::string>{"Unnamed"});
  EXPECT_EQ(Selected(), "Unnamed");
  // The dialog's current item is the key of the list entry, the same value that the list reports
  // as its selection.
  EXPECT_EQ(dialog->GetCurrentItem(), list->GetSelected());
  EXPECT_STREQ(height->GetCaption().GetText(), "512");
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), trigger->GetPolygon());
  EXPECT_TRUE(main->GetPolygonEditor()->IsShown());

  // Leaving the mode hides both and lets go of the outline.
  main->SetMode(EDITOR_MODE_SCENE);
  EXPECT_FALSE(window->GetVisibleFlag());
  EXPECT_FALSE(main->GetPolygonEditor()->IsShown());
  // The polygon editor must not keep an outline from a mode that has ended, yet the dialog
  // remembers its current trigger, which is what brings the outline back on return.
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), nullptr);
  EXPECT_FALSE(main->GetPolygonEditor()->GetVerticalMovesAll());
  // Coming back shows the current trigger again.
  main->SetMode(EDITOR_MODE_TRIGGERS);
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), trigger->GetPolygon());
  // The window's hide button hides.
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_HIDE, window, 0, 0)));
  EXPECT_FALSE(window->GetVisibleFlag());
}

TEST_F(TriggerDialogTest, TheHeightStaysAtOneOrAbove) {
  ETrigger* trigger = NewTrigger("T");
  ASSERT_NE(trigger, nullptr);
  struct Step {
    const char* action;  // a control clicked, or "=text" typed
    float height;
    const char* shown;
  };
  // The rows run in order on one trigger, each from the height the last one left. Typed text below
  // one or not a number gives height 1 but stays in the box as typed. The buttons rewrite the box
  // with a rounded number: 2.6 plus one is 3.6, shown as "4".
  const Step steps[] = {
      {"Height+", 513, "513"},   {"=1", 1, "1"},
      {"Height-", 1, "1"},       {"=0", 1, "0"},
      {"=abc", 1, "abc"},        {"=-5", 1, "-5"},
      {"=nan", 1, "nan"},        {"=2.6", 2.6f, "2.6"},
      {"Height+", 3.6f, "4"},    {"=7000", 7000, "7000"},
      {"Height-", 6999, "6999"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.action);
    // A leading '=' marks text to type and is skipped by the + 1; anything else is the name of a
    // button.
    if (s.action[0] == '=') {
      EXPECT_TRUE(Type("HeightEdit", s.action + 1));
    } else {
      EXPECT_TRUE(ClickOn(s.action));
    }
    EXPECT_FLOAT_EQ(trigger->GetHeight(), s.height);
    EXPECT_STREQ(height->GetCaption().GetText(), s.shown);
  }
}

TEST_F(TriggerDialogTest, AHeldHeightButtonGainsTheHeldQuarterSecondsAndNothingAtTheRelease) {
  ETrigger* trigger = NewTrigger("T");
  ASSERT_NE(trigger, nullptr);
  auto* plus = Control<XButton>("Height+");
  ASSERT_NE(plus, nullptr);
  const uint32_t pressed = input.now;
  // The press goes to the button itself and not through ClickOn, so that the button's own timing
  // produces the repeats.
  plus->HandleEvent(XEvent(XE_LBUTTONDOWN, desktop, 0.0f, 0.0f));
  struct Repeat {
    uint32_t after;
    float height;
  };
  // Each repeat adds the whole quarter seconds held since the press, not since the last repeat.
  // After 251, 501 and 2001 ms that is 1, 2 and 8, so 512 becomes 513, 515 and 523.
  for (const Repeat& r : {Repeat{251, 513}, Repeat{501, 515}, Repeat{2001, 523}}) {
    SCOPED_TRACE(r.after);
    input.now = pressed + r.after;
    // Drawing is what makes a held button look at the clock, so the time has to be moved on before
    // the call.
    plus->Draw();
    EXPECT_FLOAT_EQ(trigger->GetHeight(), r.height);
  }
  plus->HandleEvent(XEvent(XE_LBUTTONUP, desktop, 0.0f, 0.0f));
  // The release after a hold must not count as a click as well, or the height would end at 524.
  EXPECT_FLOAT_EQ(trigger->GetHeight(), 523.0f);
  EXPECT_STREQ(height->GetCaption().GetText(), "523");
  // A short click adds one.
  plus->HandleEvent(XEvent(XE_LBUTTONDOWN, desktop, 0.0f, 0.0f));
  plus->HandleEvent(XEvent(XE_LBUTTONUP, desktop, 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(trigger->GetHeight(), 524.0f);
  // Held "Height-" takes off the same way.
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_REPEAT, Control<XButton>("Height-"), 1000, 0)));
  // The event's value is the time held in milliseconds: 1000 is four quarter seconds, so 524 drops
  // to 520.
  EXPECT_FLOAT_EQ(trigger->GetHeight(), 520.0f);
}

TEST_F(TriggerDialogTest, TheListSortsRenamesAndForgets) {
  ETrigger* b = NewTrigger("b");
  ETrigger* c = NewTrigger("C");
  ETrigger* a = NewTrigger("a");
  ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
  // The order ignores case. By plain character codes the capital "C" would come before "a" and
  // "b".
  EXPECT_EQ(Entries(), (std::vector<std::string>{"a", "b", "C"}));
  EXPECT_EQ(Selected(), "a");
  // A rename sorts again and keeps the trigger selected.
  EXPECT_TRUE(Type("Triggername", "d"));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"b", "C", "d"}));
  EXPECT_EQ(Selected(), "d");
  EXPECT_EQ(dialog->GetCurrent(), a);
  EXPECT_STREQ(a->GetName().GetText(), "d");

  // Choosing an entry shows its trigger; -1 empties the name and the
  // height and keeps the current trigger.
  const int bKey = list->GetKeyAt(0);
  // The notification carries the entry's key, not its row number, and the dialog keeps that key as
  // its current item.
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_CHANGED, list, bKey, 0)));
  EXPECT_EQ(dialog->GetCurrent(), b);
  EXPECT_EQ(dialog->GetCurrentItem(), bKey);
  EXPECT_STREQ(name->GetCaption().GetText(), "b");
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), b->GetPolygon());
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_CHANGED, list, -1, 0)));
  EXPECT_STREQ(name->GetCaption().GetText(), "");
  EXPECT_STREQ(height->GetCaption().GetText(), "");
  EXPECT_EQ(dialog->GetCurrent(), b);

  // The filter boxes and the filter name.
  auto* vehicles = Control<XCheckbox>("TVehicles");
  auto* byName = Control<XCheckbox>("TByName");
  vehicles->SetChecked(true);
  EXPECT_TRUE(ClickOn("TVehicles"));
  byName->SetChecked(true);
  EXPECT_TRUE(ClickOn("TByName"));
  EXPECT_TRUE(Type("ByName", "Bus"));
  // Each box owns one bit of the filter. Clearing the vehicles box later must leave the name bit
  // and the filter name alone.
  EXPECT_EQ(b->GetFilter(), TRIGGER_FILTER_VEHICLES | TRIGGER_FILTER_NAME);
  EXPECT_STREQ(b->GetFilterName().GetText(), "Bus");
  vehicles->SetChecked(false);
  EXPECT_TRUE(ClickOn("TVehicles"));
  EXPECT_EQ(b->GetFilter(), TRIGGER_FILTER_NAME);
  // Selecting shows the bits.
  dialog->SelectTrigger(c);
  EXPECT_FALSE(byName->IsChecked());
  dialog->SelectTrigger(b);
  EXPECT_TRUE(byName->IsChecked());
  EXPECT_FALSE(vehicles->IsChecked());
  EXPECT_STREQ(Control<XEditbox>("ByName")->GetCaption().GetText(), "Bus");

  // A reset empties the dialog but leaves the triggers in the scene, which is why b can still be
  // asked for its height below.
  dialog->Reset();
  EXPECT_EQ(dialog->GetCurrent(), nullptr);
  EXPECT_EQ(dialog->GetCurrentItem(), -1);
  EXPECT_EQ(list->GetItemCount(), 0);
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), nullptr);
  // Without a trigger the controls change nothing.
  EXPECT_TRUE(ClickOn("Height+"));
  EXPECT_TRUE(ClickOn("Delete"));
  // The clicks above are still taken, but with no current trigger the height stays at its default
  // of 512.
  EXPECT_FLOAT_EQ(b->GetHeight(), 512.0f);
}

TEST_F(TriggerDialogTest, ShiftWithAClickPicksTheFirstTriggerHoldingTheFloorPoint) {
  ETrigger* left = NewTrigger("left");
  DrawSquare(-400, 0, 200);
  ETrigger* right = NewTrigger("right");
  DrawSquare(400, 0, 200);
  ETrigger* inner = NewTrigger("inner");
  DrawSquare(400, 0, 50);
  ASSERT_EQ(left->GetPolygon()->GetNumPoints(), 4);
  ASSERT_EQ(inner->GetPolygon()->GetNumPoints(), 4);
  ASSERT_EQ(dialog->GetCurrent(), inner);

  HoldKey(kModifierShift);
  HoldKey(kModifierLeftShift);
  // The left square covers x from -600 to -200, the right one 200 to 600 and the inner one 350 to
  // 450. So 400 lies in two outlines and gives right, which was created before inner. At 0 no
  // outline is hit and the trigger picked before, right, stays current.
  struct Pick {
    float x;
    ETrigger* picked;
  };
  // Inside both right and inner: the first by id.
  for (const Pick& p : {Pick{-400, left}, Pick{400, right}, Pick{0, right}, Pick{-450, left}}) {
    SCOPED_TRACE(p.x);
    EXPECT_TRUE(AtGround(editor_event::kLeftPress, p.x, 0));
    EXPECT_EQ(dialog->GetCurrent(), p.picked);
    EXPECT_EQ(Selected(), p.picked->GetName().GetText());
  }
  // A Shift with a click on a control is a pick too (the sender is not
  // looked at).
  EXPECT_TRUE(ClickOn("New"));
  // Still three entries: while Shift is held the click on "New" is taken as a pick and creates no
  // trigger.
  EXPECT_EQ(list->GetItemCount(), 3);
  HoldKey(kModifierShift, false);
  HoldKey(kModifierLeftShift, false);
}

TEST_F(TriggerDialogTest, OutlineEditsGoThroughThePolygonEditorAndRebuildThePrism) {
  ETrigger* trigger = NewTrigger("T");
  ASSERT_NE(trigger, nullptr);
  DrawSquare(0, 0, 300);
  ASSERT_EQ(trigger->GetPolygon()->GetNumPoints(), 4);
  EXPECT_TRUE(trigger->GetMeshObject()->IsVisible());
  // One step for each of the four points. Creating and naming the trigger record nothing, so the
  // counts in these tests come from outline edits alone.
  EXPECT_EQ(main->GetUndoManager()->GetUndoList().size(), 4u);
  // A drag of a corner (inside the pick distance) moves it.
  EXPECT_TRUE(AtGround(editor_event::kLeftPress, 300, 300));
  EXPECT_TRUE(AtGround(editor_event::kLeftDrag, 500, 300));
  EXPECT_TRUE(AtGround(editor_event::kLeftRelease, 500, 300));
  // Two steps on from the head is the third point drawn, the corner at (300, 300) that the drag
  // took to x = 500.
  const EPolygonPoint* corner =
      trigger->GetPolygon()->GetPoints().GetHead()->GetNext()->GetNext()->GetValue();
  EXPECT_NEAR(corner->x, 500.0f, 0.5f);
  EXPECT_STREQ(main->GetUndoManager()->GetUndoList().back()->GetName().GetText(),
               "Move Polygon-Points");
  // The draw event is never taken.
  EXPECT_FALSE(SendFromDesktop(editor_event::kPreDraw, 0, 0));
}

TEST_F(TriggerDialogTest, ADeletedTriggerOutlivesItsOutlinesStepsUntilTheScenesClear) {
  ETrigger* trigger = NewTrigger("T");
  ASSERT_NE(trigger, nullptr);
  const int id = trigger->GetID();
  DrawSquare(0, 0, 300);
  EXPECT_TRUE(AtGround(editor_event::kLeftPress, 300, 300));
  EXPECT_TRUE(AtGround(editor_event::kLeftDrag, 400, 400));
  EXPECT_TRUE(AtGround(editor_event::kLeftRelease, 400, 400));
  EUndoManager* manager = main->GetUndoManager();
  const size_t steps = manager->GetUndoList().size();
  // Four placed points and one drag make five steps.
  ASSERT_EQ(steps, 5u);

  EXPECT_TRUE(ClickOn("Delete"));
  // Deleting a trigger is no step itself and drops none. The outline steps stay usable, so the
  // scene has to keep the removed trigger, and its polygon, alive.
  EXPECT_EQ(manager->GetUndoList().size(), steps);
  EXPECT_EQ(dialog->GetCurrent(), nullptr);
  EXPECT_EQ(dialog->GetCurrentItem(), -1);
  EXPECT_EQ(list->GetItemCount(), 0);
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), nullptr);
  EXPECT_FALSE(main->GetPolygonEditor()->IsShown());
  EXPECT_STREQ(name->GetCaption().GetText(), "");
  EXPECT_EQ(scene->GetTrigger(id), nullptr);
  ASSERT_EQ(scene->FindRemovedActor(id), trigger);
  EXPECT_FALSE(trigger->GetMeshObject()->IsVisible());

  // Every outline step undone and redone on the kept trigger.
  manager->UndoTo(manager->GetUndoList().front());
  // Undoing to the front of the list takes back all five steps, the oldest included, so no point
  // is left. Redoing to the front of the redo list brings all five back.
  EXPECT_EQ(trigger->GetPolygon()->GetNumPoints(), 0);
  manager->RedoTo(manager->GetRedoList().front());
  EXPECT_EQ(trigger->GetPolygon()->GetNumPoints(), 4);
  EXPECT_EQ(manager->GetUndoList().size(), steps);

  scene->Clear();
  // Clearing the scene ends the life of the kept trigger. From here on it is looked up by its id,
  // and the old pointer must not be used.
  EXPECT_EQ(scene->FindRemovedActor(id), nullptr);
  EXPECT_EQ(scene->GetRemovedActorCount(), 0);
}

TEST_F(TriggerDialogTest, AfterAMapLoadTheListHoldsTheMapsTriggersInNameOrder) {
  for (const char* triggerName : {"Gate", "alley", "Bridge"}) {
    ETrigger* trigger = NewTrigger(triggerName);
    ASSERT_NE(trigger, nullptr);
  }
  const std::string path = "local:" + folder + "/triggers.txm";
  ASSERT_TRUE(SaveMapFile(path.c_str()));
  // One more that the map does not hold.
  NewTrigger("Later");
  // Shows that the fourth trigger was listed before the load, so its absence afterwards means the
  // list was replaced and not added to.
  ASSERT_EQ(list->GetItemCount(), 4);

  ASSERT_TRUE(main->LoadMap(path.c_str()));
  // Again the order ignores case: by character codes "alley" would come last.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"alley", "Bridge", "Gate"}));
  EXPECT_EQ(dialog->GetCurrent(), nullptr);
  EXPECT_EQ(main->GetEditorMode(), static_cast<uint32_t>(EDITOR_MODE_SCENE));
  // Each entry names its trigger.
  for (int row = 0; row < list->GetItemCount(); ++row) {
    SCOPED_TRACE(row);
    // Each entry's data is the id of its trigger. The loaded triggers are found through it,
    // because the pointers from before the load no longer apply.
    const EActor* trigger = scene->GetTrigger(list->GetItemDataAt(row));
    ASSERT_NE(trigger, nullptr);
    EXPECT_STREQ(trigger->GetName().GetText(), list->GetItemAt(row)->text.GetText());
  }
}

}  // namespace
