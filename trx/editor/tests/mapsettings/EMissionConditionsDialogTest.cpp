// The mission conditions dialog on the editor's headless desktop with the
// build's layout: the two lists, adding and deleting, the field edits and
// their rules, and the conditions going away under it with a map load.
#include "editor/mapsettings/EMissionConditionsDialog.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "editor_test/EditorTest.h"
#include "world/mapactors/EMissionConditions.h"
#include "world/mapactors/EVolumeServices.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XWindow.h"

namespace {

// What the editor answers when a map's conditions have been read.
class Refresher : public EEditorVolumeLists {
 public:
  // Reached through the pointer that EEditorVolumeLists::Set stored. The null check covers the
  // time before SetUp has handed over a dialog.
  void RefreshMissionConditions() override {
    if (dialog != nullptr) dialog->FillList();
  }
  // Borrowed: the fixture owns the dialog. TearDown unregisters this object before destroying the
  // dialog, so the pointer is not followed afterwards.
  EMissionConditionsDialog* dialog = nullptr;
};

class ConditionsTest : public editor_test::EditorTest {
 protected:
  // The conditions come from a static accessor rather than from the fixture, so they are emptied
  // here and again in TearDown to keep one test's entries out of the next.
  void SetUp() override {
    EditorTest::SetUp();
    conditions = EMissionConditions::GetMissionConditions();
    conditions->Clear();
    menu = std::make_unique<XMenu>();
    dialog = std::make_unique<EMissionConditionsDialog>(menu.get());
    refresher.dialog = dialog.get();
    // Registered last, when the refresher already points at a finished dialog.
    EEditorVolumeLists::Set(&refresher);
  }
  void TearDown() override {
    // Unregister first, since the refresher still holds the raw pointer of the dialog destroyed on
    // the next line.
    EEditorVolumeLists::Set(nullptr);
    dialog.reset();
    // The dialog was built on this menu's raw pointer, so the menu has to outlive it.
    menu.reset();
    conditions->Clear();
    EditorTest::TearDown();
  }
  const XDialog& D() const { return dialog->GetDialog(); }
  XControl* C(const char* name) const { return D().GetControl(name); }
  // Hands the notification straight to the dialog, without mouse input. The result says whether
  // the dialog took the event, not whether anything changed.
  bool Click(const char* name) { return dialog->OnEvent(XEvent(XN_CLICKED, C(name), 0, 0)); }
  // The caption is set before the event, because the event carries no text and the dialog has to
  // read it from the control.
  bool Type(const char* name, const char* text) {
    C(name)->SetCaption(text);
    return dialog->OnEvent(XEvent(XN_CHANGED, C(name), 0, 0));
  }
  // Serves both kinds of list: the typed lookup that does not fit the control gives null and is
  // skipped. The row is selected before the event, as with a real pick.
  bool SelectRow(const char* name, int row) {
    if (auto* list = D().GetControlOf<XListbox>(name)) list->SetSelectedRow(row);
    if (auto* list = D().GetControlOf<XDropList>(name)) list->SetSelectedRow(row);
    return dialog->OnEvent(XEvent(XN_CHANGED, C(name), 0, 0));
  }
  std::string Text(const char* name) const { return C(name)->GetCaption().GetText(); }
  // A negative selection means no item is chosen and gives an empty string instead of an item
  // lookup.
  std::string Chosen(const char* name) const {
    auto* list = D().GetControlOf<XDropList>(name);
    return list->GetSelected() >= 0 ? list->GetItemText(list->GetSelected()) : "";
  }
  XListbox* List() const { return D().GetControlOf<XListbox>("List"); }

  EMissionConditions* conditions = nullptr;
  std::unique_ptr<XMenu> menu;
  std::unique_ptr<EMissionConditionsDialog> dialog;
  Refresher refresher;
};

TEST_F(ConditionsTest, TheDialogStartsOnThePositivesWithItsMenuItemAndReadOnlyObjective) {
  ASSERT_NE(dialog->GetMenuItem(), nullptr);
  EXPECT_EQ(D().GetControlOf<XToggleButton>("Positives")->GetState(), 1);
  EXPECT_EQ(D().GetControlOf<XToggleButton>("Negatives")->GetState(), 0);
  EXPECT_FALSE(C("Objective")->IsActive());
  EXPECT_FALSE(C("ObjectiveID")->IsActive());
  EXPECT_FALSE(dialog->GetWindow()->GetVisibleFlag());
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_CLICKED, dialog->GetMenuItem(), 0, 0)));
  EXPECT_TRUE(dialog->GetWindow()->GetVisibleFlag());
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_HIDE, dialog->GetWindow(), 0, 0)));
  EXPECT_FALSE(dialog->GetWindow()->GetVisibleFlag());
}

TEST_F(ConditionsTest, AddMakesAnUnnamedConditionCurrentInTheListShown) {
  EXPECT_TRUE(Click("Add"));
  ASSERT_EQ(conditions->GetPositive().GetCount(), 1);
  EMissionCondition* added = conditions->GetPositive().GetHead()->GetValue();
  EXPECT_EQ(dialog->GetCurrent(), added);
  EXPECT_STREQ(added->name.GetText(), "Unnamed");
  // The flag records which of the two lists a condition belongs to: 1 here, 0 for the one added
  // below while the negatives are shown.
  EXPECT_EQ(added->positive, 1);
  EXPECT_EQ(Text("Name"), "Unnamed");
  EXPECT_EQ(Chosen("Operation"), "Equal");
  EXPECT_EQ(Chosen("Type"), "Counter");
  EXPECT_EQ(List()->GetItemCount(), 1);

  Click("Negatives");
  // The index of the shown list is 1 for the negatives. It also decides which list the next "Add"
  // goes into.
  EXPECT_EQ(dialog->GetShownList(), 1);
  Click("Add");
  ASSERT_EQ(conditions->GetNegative().GetCount(), 1);
  EXPECT_EQ(conditions->GetNegative().GetHead()->GetValue()->positive, 0);
  // Two conditions exist by now, one in each list, yet the list box has one row because it shows
  // just the chosen side.
  EXPECT_EQ(List()->GetItemCount(), 1);
}

TEST_F(ConditionsTest, FieldEditsGoIntoTheCurrentConditionOnly) {
  Click("Add");
  EMissionCondition* condition = dialog->GetCurrent();
  EXPECT_TRUE(Type("Name", "fire out"));
  EXPECT_STREQ(condition->name.GetText(), "fire out");
  // A name edit must also rewrite the row in the list box, or the list would go on showing
  // "Unnamed".
  EXPECT_STREQ(List()->GetItemAt(0)->text.GetText(), "fire out");
  Type("Target", "fires");
  EXPECT_STREQ(condition->target.GetText(), "fires");
  // The rows stand for enumerators: row 1 of the types is the trigger and row 3 of the operations
  // is "less".
  SelectRow("Type", 1);
  SelectRow("Operation", 3);
  EXPECT_EQ(condition->type, CONDITION_TRIGGER);
  EXPECT_EQ(condition->operation, CONDITION_OP_LESS);
  struct Case {
    const char* text;
    int value;
  };
  // The number is read from the start of the text: "12ab" gives 12, and a text without leading
  // digits gives 0. Values beyond the int range stop at its limits instead of wrapping. The last
  // case leaves 0 behind, which the end of this test relies on.
  for (const Case& c : {Case{"12ab", 12}, Case{"", 0}, Case{"-7", -7}, Case{"99999999999", INT_MAX},
                        Case{"-99999999999", INT_MIN}, Case{"x", 0}}) {
    Type("Value", c.text);
    EXPECT_EQ(condition->value, c.value) << c.text;
  }

  // Switching lists leaves none current: the fields still show it, edits
  // are ignored until one is chosen.
  Click("Negatives");
  Click("Positives");
  EXPECT_EQ(dialog->GetCurrent(), nullptr);
  // False means the edit was not taken. The condition edited before must keep its name although
  // the list shown is its own again.
  EXPECT_FALSE(Type("Name", "ignored"));
  EXPECT_STREQ(condition->name.GetText(), "fire out");
  EXPECT_TRUE(SelectRow("List", 0));
  EXPECT_EQ(dialog->GetCurrent(), condition);
  EXPECT_EQ(Text("Name"), "fire out");
  // The field shows the stored value, not the typed text: the last entry was "x", which was stored
  // as 0.
  EXPECT_EQ(Text("Value"), "0");
}

TEST_F(ConditionsTest, DeleteRemovesTheCurrentOneAndNothingWithoutOne) {
  // The click is consumed even though there is nothing to delete.
  EXPECT_TRUE(Click("Delete"));
  Click("Add");
  Click("Add");
  ASSERT_EQ(conditions->GetPositive().GetCount(), 2);
  EMissionCondition* first = conditions->GetPositive().GetHead()->GetValue();
  // The second "Add" made its condition the current one, so the delete takes that one and the
  // first stays at the head.
  Click("Delete");
  ASSERT_EQ(conditions->GetPositive().GetCount(), 1);
  EXPECT_EQ(conditions->GetPositive().GetHead()->GetValue(), first);
  EXPECT_EQ(dialog->GetCurrent(), nullptr);
  EXPECT_EQ(Text("Name"), "");
  EXPECT_EQ(List()->GetItemCount(), 1);
  // The delete above left no current condition, so this second one must not fall back to the
  // remaining entry.
  Click("Delete");
  EXPECT_EQ(conditions->GetPositive().GetCount(), 1);
  // A click in the edit box is no command of the dialog and is passed on.
  EXPECT_FALSE(dialog->OnEvent(XEvent(XN_CLICKED, C("Name"), 0, 0)));
}

TEST_F(ConditionsTest, AMapLoadDropsTheCurrentConditionAndRefillsTheList) {
  Click("Add");
  Type("Name", "old");
  // What a load does: the tools let go, the conditions go, the new ones are
  // read and the editor is told.
  dialog->ClearList();
  // Safe to empty now because ClearList has already made the dialog drop its pointer to the
  // current condition. In the reverse order that pointer would dangle.
  conditions->Clear();
  EXPECT_EQ(dialog->GetCurrent(), nullptr);
  EXPECT_FALSE(Type("Name", "after the load"));  // clean under the address sanitizer
  EMissionCondition* read = conditions->AddPositive();
  read->name = "read";
  conditions->AddNegative()->name = "other list";
  // Goes through the registered refresher to FillList. Two conditions were read, but the dialog is
  // still on the positives, so one row is expected.
  EEditorVolumeLists::Get()->RefreshMissionConditions();
  ASSERT_EQ(List()->GetItemCount(), 1);
  EXPECT_STREQ(List()->GetItemAt(0)->text.GetText(), "read");
}

}  // namespace
