// The history dialog: its entries, its menu items and toolbar buttons, the
// terrain's batch update round undo and redo, and the world model's steps
// recorded through the editor seam.
#include "editor/toolbar/EToolbar.h"
#include "editor/undo/EUndoGroup.h"
#include "editor/undo/EUndoHistoryDialog.h"
#include "editor/undo/EUndoManager.h"
#include "editor_test/EditorTest.h"
#include "editor_test/LoggedStep.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/ETrigger.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Keeps the arguments in call order, so a test can see that the update was switched on before the
// steps ran, switched off afterwards, and how often.
class BatchRecorder : public ETerrainBatchUpdate {
 public:
  void SetBatchUpdate(bool on) override { calls.push_back(on); }
  std::vector<bool> calls;
};

// Gives the toolbar a constant mode; the toolbar keeps a pointer to it, so it has to live longer
// than the toolbar.
class AllModes : public EEditorModeSource {
 public:
  uint32_t GetEditorMode() const override { return 1; }
};

class HistoryDialog : public editor_test::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    edit = new XMenu("&Edit");
    toolbar = std::make_unique<EToolbar>(&modes);
    dialog = std::make_unique<EUndoHistoryDialog>(&manager, edit, toolbar.get(), &batch);
    // From here on, steps recorded through the editor seam, such as those of a polygon, land in
    // this dialog.
    editor->history = dialog.get();
    undoList = dialog->GetDialog().GetControlOf<XListbox>("UndoList");
    redoList = dialog->GetDialog().GetControlOf<XListbox>("RedoList");
    // A fatal failure in SetUp skips the test body, so the tests can use both lists without
    // checking them.
    ASSERT_NE(undoList, nullptr);
    ASSERT_NE(redoList, nullptr);
  }
  // Taken down from the users to the used: first the seam lets go of the dialog, then the manager
  // drops its steps while their log still exists, and the menu and toolbar go after the dialog
  // that was given them.
  void TearDown() override {
    editor->history = nullptr;
    manager.Clear();
    dialog.reset();
    toolbar.reset();
    delete edit;
    EditorTest::TearDown();
  }
  // Each step costs 10 bytes and writes to the shared log. Ownership passes on with AddCommand.
  editor_test::LoggedStep* Step(const char* name) {
    return new editor_test::LoggedStep(name, 10, &log);
  }
  // Entry texts from the top row down, so comparisons also check the order.
  static std::vector<std::string> Texts(const XListbox& box) {
    std::vector<std::string> texts;
    for (int row = 0; row < box.GetItemCount(); ++row)
      texts.push_back(box.GetItemAt(row)->text.GetText());
    return texts;
  }
  XControl* Named(const char* name) { return dialog->GetDialog().GetControl(name); }

  // Declared before the manager, so it outlives the steps that write to it.
  std::vector<std::string> log;
  AllModes modes;
  BatchRecorder batch;
  EUndoManager manager;
  XMenu* edit = nullptr;
  std::unique_ptr<EToolbar> toolbar;
  std::unique_ptr<EUndoHistoryDialog> dialog;
  XListbox* undoList = nullptr;
  XListbox* redoList = nullptr;
};

TEST_F(HistoryDialog, TheWindowTheItemsAndTheButtonsAreMadeAsTheEditorNeedsThem) {
  XWindow* window = dialog->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(window->GetCaption().GetText(), "History");
  EXPECT_EQ(window->GetFlags(), 11);
  // The window starts hidden, which fits the item's first caption, "Show undo h&istory".
  EXPECT_FALSE(window->GetVisibleFlag());
  EXPECT_EQ(window->GetRect().x, 0.0f);
  EXPECT_EQ(window->GetRect().y, 30.0f);
  std::vector<std::string> items;
  // GetItem gives null past the last item, which ends the loop.
  for (int i = 0; edit->GetItem(i) != nullptr; ++i)
    items.push_back(edit->GetItem(i)->GetCaption().GetText());
  EXPECT_EQ(items, (std::vector<std::string>{"&Undo", "&Redo", "Show undo h&istory", "-"}));
  EXPECT_STREQ(dialog->GetUndoItem()->GetHotkeyText().GetText(), "Ctrl+Z");
  ASSERT_EQ(toolbar->GetItemCount(), 2);
  EXPECT_STREQ(toolbar->GetItem(0)->GetCaption().GetText(), "Undo");
  EXPECT_STREQ(toolbar->GetItem(1)->GetCaption().GetText(), "Redo");
  EXPECT_EQ(toolbar->GetItemMask(0), 0xffffu);
  // The dialog itself hears the toolbar button, so a click arrives in the same OnEvent as the menu
  // items and the dialog's buttons.
  EXPECT_EQ(toolbar->GetItem(0)->GetEventHandler(), dialog.get());
}

TEST_F(HistoryDialog, AStepGetsASelectedEntryAndAGroupsStepsNone) {
  // A null step is refused with -1, the same value that a step inside a group gets.
  EXPECT_EQ(dialog->AddCommand(nullptr, true), -1);
  editor_test::LoggedStep* first = Step("first");
  const int id = dialog->AddCommand(first, true);
  // The step remembers the id of its list entry; this ties the manager's steps to the rows of the
  // dialog.
  EXPECT_EQ(first->GetHistoryIndex(), id);
  EXPECT_EQ(undoList->GetSelected(), id);
  EXPECT_EQ(Texts(*undoList), (std::vector<std::string>{"first"}));

  const int groupId = dialog->BeginGroup("Move Object");
  // The group has its entry as soon as it begins, before it holds a step.
  EXPECT_EQ(undoList->GetSelected(), groupId);
  editor_test::LoggedStep* inGroup = Step("in group");
  // A step that goes into the recording group gets no entry of its own, hence -1 here and as its
  // history index.
  EXPECT_EQ(dialog->AddCommand(inGroup, true), -1);
  EXPECT_EQ(inGroup->GetHistoryIndex(), -1);
  dialog->EndGroup();
  EXPECT_EQ(Texts(*undoList), (std::vector<std::string>{"first", "Move Object"}));

  // Its entry undoes the group's steps.
  undoList->SetSelected(groupId);
  EXPECT_TRUE(Click(*dialog, Named("Undo")));
  EXPECT_EQ(log, (std::vector<std::string>{"undo in group"}));
  EXPECT_EQ(Texts(*redoList), (std::vector<std::string>{"Move Object"}));
}

TEST_F(HistoryDialog, TheButtonsUndoAndRedoToTheSelectedEntryInsideTheBatchUpdate) {
  std::vector<int> ids;
  for (const char* name : {"1", "2", "3", "4"}) ids.push_back(dialog->AddCommand(Step(name), true));
  // Entry "2" is chosen. Undo includes the chosen step, so 4, 3 and 2 are undone, newest first,
  // and only "1" stays.
  undoList->SetSelected(ids[1]);
  EXPECT_TRUE(Click(*dialog, Named("Undo")));
  EXPECT_EQ(log, (std::vector<std::string>{"undo 4", "undo 3", "undo 2"}));
  EXPECT_EQ(Texts(*undoList), (std::vector<std::string>{"1"}));
  EXPECT_EQ(Texts(*redoList), (std::vector<std::string>{"4", "3", "2"}));
  // After the undo the selection moves to the newest step left, here the only row.
  EXPECT_EQ(undoList->GetSelectedRow(), 0);
  // One pair of calls for all three steps: the batch update encloses the whole run, not each step.
  EXPECT_EQ(batch.calls, (std::vector<bool>{true, false}));

  // The oldest redo entry is the first row.
  redoList->SetSelectedRow(0);
  log.clear();
  EXPECT_TRUE(Click(*dialog, Named("Redo")));
  // Row 0 holds "4", the step furthest ahead, so the steps before it must be redone first, in
  // their original order.
  EXPECT_EQ(log, (std::vector<std::string>{"redo 2", "redo 3", "redo 4"}));
  EXPECT_EQ(Texts(*undoList), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(redoList->GetItemCount(), 0);

  // The menu items: the newest step, one at a time.
  log.clear();
  EXPECT_TRUE(Click(*dialog, dialog->GetUndoItem()));
  EXPECT_TRUE(Click(*dialog, dialog->GetToolbarUndo()));
  EXPECT_TRUE(Click(*dialog, dialog->GetRedoItem()));
  // Two undos take back 4 and 3, one redo returns 3, and "4" is left for redo.
  EXPECT_EQ(log, (std::vector<std::string>{"undo 4", "undo 3", "redo 3"}));
  EXPECT_EQ(Texts(*redoList), (std::vector<std::string>{"4"}));

  // A new step empties the redo list.
  dialog->AddCommand(Step("5"), true);
  EXPECT_EQ(redoList->GetItemCount(), 0);
  EXPECT_TRUE(manager.GetRedoList().empty());

  EXPECT_TRUE(Click(*dialog, Named("Clear")));
  EXPECT_EQ(undoList->GetItemCount(), 0);
  EXPECT_TRUE(manager.GetUndoList().empty());
  // An event without a sender is not consumed.
  EXPECT_FALSE(Click(*dialog, nullptr));
}

TEST_F(HistoryDialog, TheHistoryItemsCaptionTogglesBothWaysAndKeepsItsHotkey) {
  XMenuItem* item = dialog->GetHistoryItem();
  const int hotkey = item->GetHotkey();
  // With a hotkey of 0 the comparisons below would prove nothing.
  ASSERT_NE(hotkey, 0);
  XWindow* window = dialog->GetWindow();
  struct Toggle {
    XControl* sender;
    int type;
    const char* caption;
    bool visible;
  };
  // The rows build on each other: each starts from the state the one before left. The last is the
  // window reporting that it was hidden, which must bring the caption back just as a click on the
  // item does.
  const Toggle toggles[] = {
      {item, XN_CLICKED, "Hide undo h&istory", true},
      {item, XN_CLICKED, "Show undo h&istory", false},
      {item, XN_CLICKED, "Hide undo h&istory", true},
      {window, XN_HIDE, "Show undo h&istory", false},
  };
  for (const Toggle& t : toggles) {
    SCOPED_TRACE(t.caption);
    EXPECT_TRUE(dialog->OnEvent(XEvent(t.type, t.sender, 0, 0)));
    EXPECT_STREQ(item->GetCaption().GetText(), t.caption);
    // Changing the caption must not cost the item its hotkey.
    EXPECT_EQ(item->GetHotkey(), hotkey);
    EXPECT_EQ(window->GetVisibleFlag(), t.visible);
  }
}

TEST_F(HistoryDialog, CtrlZWhileAGroupRecordsEndsItAndTheNextStepStandsAlone) {
  dialog->BeginGroup("Move Object");
  dialog->AddCommand(Step("drag"), true);
  // The undo must first end the recording and then undo the group as a whole; otherwise later
  // steps would go into a group that is already undone.
  EXPECT_TRUE(Click(*dialog, dialog->GetUndoItem()));
  EXPECT_EQ(manager.GetRecordingGroup(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"undo drag"}));
  const int id = dialog->AddCommand(Step("next"), true);
  // An id of its own, not the -1 of a grouped step, shows that no group is recording any more.
  EXPECT_GE(id, 0);
  EXPECT_EQ(Texts(*undoList), (std::vector<std::string>{"next"}));
  // The undone "Move Object" was waiting for redo; the new step drops it.
  EXPECT_EQ(redoList->GetItemCount(), 0);
}

TEST_F(HistoryDialog, ThePolygonStepOfATriggerRemovedWithoutAStepUndoesSafely) {
  auto* trigger = new ETrigger();
  scene->AddActor(trigger, false);
  // The polygon records its own edits through the editor seam.
  trigger->GetPolygon()->AddPoint(0.0f, 0.0f, 0.0f);
  trigger->GetPolygon()->AddPoint(100.0f, 0.0f, 0.0f);
  // Each AddPoint records one step of its own.
  ASSERT_EQ(manager.GetUndoList().size(), 2u);
  // The search is pinned to position 0, so this tests that the newest entry's text begins with
  // "Edit Polygon".
  EXPECT_EQ(Texts(*undoList)[1].rfind("Edit Polygon", 0), 0u);

  // Deleted by a tool that records nothing: the scene keeps the trigger.
  scene->DestroyTrigger(trigger);
  // The recorded steps still refer to the trigger's polygon; they can run below because the scene
  // keeps the removed trigger alive.
  EXPECT_EQ(scene->FindRemovedActor(trigger->GetID()), trigger);
  EXPECT_TRUE(Click(*dialog, dialog->GetUndoItem()));
  // Only the second AddPoint is undone, so one of the two points stays.
  EXPECT_EQ(trigger->GetPolygon()->GetNumPoints(), 1);
  EXPECT_TRUE(Click(*dialog, dialog->GetRedoItem()));
  EXPECT_EQ(trigger->GetPolygon()->GetNumPoints(), 2);

  // The history goes with the scene's clear, the trigger too.
  scene->Clear();
  // Clear frees the trigger, so steps that refer to its polygon must not survive it.
  EXPECT_TRUE(manager.GetUndoList().empty());
  EXPECT_EQ(scene->GetRemovedActorCount(), 0);
}

}  // namespace
