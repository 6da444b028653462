// The scoring dialog on a running editor's scene whose table holds 1 .. 23:
// the fields shown, typed values read as whole numbers without ranges, "Ok"
// writing the table, "Cancel" dropping the edits, and no refill while the
// dialog shows.
#include "editor/mapsettings/EScoringDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor_test/DialogEvents.h"
#include "editor_test/RunningEditor.h"
#include "world/scene/EScene.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XWindow.h"

namespace {

class ScoringDialogTest : public editor_test::RunningEditorTest {
 protected:
  void SetUp() override {
    RunningEditorTest::SetUp();
    // Entry i holds i + 1, so a value that lands in the wrong field or table slot is noticed at
    // once.
    for (int i = 0; i < EScoringDialog::kValueCount; ++i) Table()[i] = i + 1;
    // This entry is a row of a drop list, not a free number, so it gets a small value that can be
    // selected.
    Table()[EScoringDialog::kMedalType] = 3;
    dialog = std::make_unique<EScoringDialog>();
    events = std::make_unique<editor_test::DialogEvents>(*dialog, dialog->GetDialog());
  }
  void TearDown() override {
    // The event helper was built on the dialog and its layout, so it goes first.
    events.reset();
    dialog.reset();
    RunningEditorTest::TearDown();
  }
  // Points into the scene's own map values: a write through it changes the scene directly, behind
  // the dialog's back.
  int32_t* Table() { return scene->GetMapValues().scoring; }
  std::string Field(int i) { return events->Text(EScoringDialog::ValueName(i)); }

  std::unique_ptr<EScoringDialog> dialog;
  std::unique_ptr<editor_test::DialogEvents> events;
};

TEST_F(ScoringDialogTest, OpenShowsTheTableAndOkWritesTheEditsBack) {
  XWindow* window = dialog->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(window->GetCaption().GetText(), "Scoring");
  EXPECT_FALSE(window->GetVisibleFlag());
  dialog->Open();
  EXPECT_TRUE(window->GetVisibleFlag());
  for (int i = 0; i < EScoringDialog::kValueCount; ++i) {
    // The medal type has no number to read as text. Its selection is checked separately below.
    if (i != EScoringDialog::kMedalType) EXPECT_EQ(Field(i), std::to_string(i + 1)) << i;
  }
  // The medal controls are hidden but filled.
  XControl* type = dialog->GetDialog().GetControl("MedalType");
  XControl* score = dialog->GetDialog().GetControl("MedalScore");
  ASSERT_TRUE(type != nullptr && score != nullptr);
  EXPECT_FALSE(type->GetVisibleFlag());
  EXPECT_FALSE(score->GetVisibleFlag());
  EXPECT_EQ(dialog->GetDialog().GetControlOf<XDropList>("MedalType")->GetSelected(), 3);

  // No ranges: a negative minimum and a factor far above 100 are taken.
  EXPECT_TRUE(events->Type("InjMin", "-40"));
  EXPECT_TRUE(events->Type("BudgetFac", "2500"));
  EXPECT_TRUE(events->Type("MedalScore", "77"));
  auto* medals = dialog->GetDialog().GetControlOf<XDropList>("MedalType");
  // The selection is moved before the change is announced, in the order a user's pick would have.
  medals->SetSelected(5);
  EXPECT_TRUE(events->Send(XN_CHANGED, medals, 5));
  // The edits live in the dialog's working values, so the scene still has its old entry until
  // "Ok".
  EXPECT_EQ(Table()[0], 1);
  EXPECT_TRUE(events->Click("Ok"));
  EXPECT_FALSE(window->GetVisibleFlag());
  EXPECT_EQ(Table()[0], -40);
  EXPECT_EQ(Table()[20], 2500);
  EXPECT_EQ(Table()[EScoringDialog::kMedalType], 5);
  EXPECT_EQ(Table()[EScoringDialog::kMedalScore], 77);
  // An entry that was not edited comes back from "Ok" with the value it had on opening.
  EXPECT_EQ(Table()[1], 2);
}

TEST_F(ScoringDialogTest, CancelDropsTheEditsAndTheNextOpenShowsTheScenesValues) {
  dialog->Open();
  EXPECT_TRUE(events->Type("DeathMax", "999"));
  // Index 4 is "DeathMax". The working value takes the edit at once while the scene's entry stays
  // at 5.
  EXPECT_EQ(dialog->GetWorkingValue(4), 999);
  EXPECT_TRUE(events->Click("Cancel"));
  EXPECT_FALSE(dialog->GetWindow()->GetVisibleFlag());
  EXPECT_EQ(Table()[4], 5);
  dialog->Open();
  EXPECT_EQ(Field(4), "5");
  // Reopening after "Cancel" reads the table again, so the dropped 999 is gone from the working
  // values too.
  EXPECT_EQ(dialog->GetWorkingValue(4), 5);
}

TEST_F(ScoringDialogTest, LettersStoreZeroAndOpeningWhileShownDoesNotRefill) {
  dialog->Open();
  EXPECT_TRUE(events->Type("InjMax", "abc"));
  // Text without digits counts as 0, but the field keeps what was typed. The dialog does not
  // correct it.
  EXPECT_EQ(dialog->GetWorkingValue(1), 0);
  EXPECT_EQ(Field(1), "abc");
  // Changed behind the open dialog. A second Open must not fetch it, because a refill would also
  // wipe the typed "abc".
  Table()[2] = 400;
  dialog->Open();
  EXPECT_EQ(Field(1), "abc");
  EXPECT_EQ(Field(2), "3");
  EXPECT_EQ(dialog->GetWorkingValue(1), 0);
  // Clicks and changes of any control are the dialog's; other events not.
  EXPECT_TRUE(events->Click("InjMin"));
  // Not even a sender is needed for a change to be consumed.
  EXPECT_TRUE(events->Send(XN_CHANGED, nullptr));
  EXPECT_FALSE(events->Send(XN_KEYUP, dialog->GetDialog().GetControl("InjMin"), 13));
  EXPECT_TRUE(events->Click("Ok"));
  EXPECT_EQ(Table()[1], 0);
  // "Ok" writes the entries the dialog holds, also unedited ones. The 400 put into the scene
  // meanwhile is replaced by the 3 read on opening.
  EXPECT_EQ(Table()[2], 3);
}

}  // namespace
