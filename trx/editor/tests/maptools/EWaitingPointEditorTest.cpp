// The waiting point editor in a running editor over flat ground under a
// camera looking straight down, reached through the list of the waiting
// points mode: the probability steps, the durations typed and reformatted,
// the function's labels and controls, the drags (moves, turns with the left
// Ctrl key, resizes of the radius or, with Shift for four functions, of the
// catchment radius) each as one group, and the labels after an undo.
#include "editor/maptools/EWaitingPointEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "editor/core/EEditor.h"
#include "editor/maptools/EMapToolSet.h"
#include "editor/maptools/EWaitingPointsDialog.h"
#include "editor/undo/EUndoGroup.h"
#include "editor/undo/EUndoManager.h"
#include "editor_test/DialogEvents.h"
#include "editor_test/FlatGroundEditor.h"
#include "world/mapactors/EMapActorServices.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/view/ScreenGeometry.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XWindow.h"

namespace {

using editor_test::kFlatGround;

// Each test starts from the same state: the waiting points mode is on, one new point stands at x
// 0, y 0 on the floor, the tool holds that point, and the undo list is empty. Tests count undo
// steps and measure drags from there, so a change to SetUp shifts their expected numbers.
class WaitingPointEditorTest : public editor_test::FlatGroundEditorTest {
 protected:
  void SetUp() override {
    FlatGroundEditorTest::SetUp();
    ASSERT_NE(main->GetMapTools(), nullptr);
    list = main->GetMapTools()->GetWaitingPointsDialog();
    tool = main->GetMapTools()->GetWaitingPointEditor();
    // A failed ASSERT here ends SetUp and keeps the test body from running, so the dereferences of
    // tool below are reached with a valid pointer.
    ASSERT_TRUE(list != nullptr && tool != nullptr);
    events = std::make_unique<editor_test::DialogEvents>(*tool, tool->GetDialog());
    // The mode has to be on before the point is added: with the list hidden, a new point does not
    // open the editor, and the IsShown check below would fail.
    main->SetMode(EDITOR_MODE_WAITINGPOINTS);
    point = dynamic_cast<EWaitingPoint*>(scene->CreateWaitingPoint());
    ASSERT_NE(point, nullptr);
    point->SetPosition(OstVector_cl(0.0f, 0.0f, kFlatGround));
    // Handing the point over makes it the current one of the list, which passes it on to the tool;
    // the test never sets it on the tool itself, and the next two checks prove the path works.
    EEditorToolServices::Get()->AddWaitingPoint(point);
    ASSERT_EQ(tool->GetWaitingPoint(), point);
    ASSERT_TRUE(tool->IsShown());
    // Clears whatever the setup recorded, so that the step names a test compares are its own.
    Undo().Clear();
  }
  // A right drag from the centre + from to the centre + to along x.
  void RightDrag(float from, float to) {
    // The centre is read at the start of each drag, so the offsets stay right after a move. As the
    // drag runs along x from the centre, a resize changes the radius by to - from: 100 to 200 adds
    // 100.
    const OstVector_cl c = point->GetPosition();
    At(editor_event::kRightPress, c.x + from, c.y);
    At(editor_event::kRightDrag, c.x + to, c.y);
    At(editor_event::kRightRelease, c.x + to, c.y);
  }
  // Sends the event of a button held down instead of a click. The two differ in effect: a repeat
  // steps the probability by 0.1, a click by 0.01.
  bool Repeat(const char* button) {
    return events->Send(editor_event::kRepeat, events->Control<XButton>(button), 100);
  }
  bool EnterUp(const char* box) {
    return events->Send(editor_event::kKeyUp, tool->GetDialog().GetControl(box), 13);
  }
  // A control that is not found counts as inactive. A misspelt name would pass where inactive is
  // expected, so a name needs a check in the active state as well.
  bool ActiveControl(const char* name) const {
    const XControl* control = tool->GetDialog().GetControl(name);
    return control != nullptr && control->IsActive();
  }
  EUndoManager& Undo() { return *main->GetUndoManager(); }

  EWaitingPointsDialog* list = nullptr;
  EWaitingPointEditor* tool = nullptr;
  EWaitingPoint* point = nullptr;
  std::unique_ptr<editor_test::DialogEvents> events;
};

TEST_F(WaitingPointEditorTest, HeldProbPRisesByTenthsToExactlyOneAndClicksStepByHundredths) {
  point->SetProbability(0.35f);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(Repeat("ProbP"));
  // Six steps of 0.1 from 0.35 give 0.95, compared with a float tolerance because the additions
  // round.
  EXPECT_FLOAT_EQ(point->GetProbability(), 0.95f);
  EXPECT_TRUE(Repeat("ProbP"));
  // The seventh step would reach 1.05 and is cut to 1. The comparison is exact because the limit
  // itself is stored, not a sum close to it.
  EXPECT_EQ(point->GetProbability(), 1.0f);
  EXPECT_TRUE(Repeat("ProbP"));
  EXPECT_EQ(point->GetProbability(), 1.0f);
  EXPECT_EQ(events->Text("Probability"), "1.00");
  // A click at 1 stays; ProbM steps down by 0.01.
  EXPECT_TRUE(events->Click("ProbP"));
  EXPECT_EQ(point->GetProbability(), 1.0f);
  EXPECT_TRUE(events->Click("ProbM"));
  EXPECT_NEAR(point->GetProbability(), 0.99f, 1e-6f);
  EXPECT_EQ(events->Text("Probability"), "0.99");
  // Held down, ProbM ends at 0, never below.
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(Repeat("ProbM"));
  // From 0.99, nine repeats leave about 0.09, the tenth would pass below 0 and ends there, and the
  // last two show that it stays.
  EXPECT_EQ(point->GetProbability(), 0.0f);
  EXPECT_EQ(events->Text("Probability"), "0.00");
  // Probability changes leave no undo step, by click or by repeat.
  EXPECT_TRUE(editor_test::StepNames(*main).empty());
}

// A click that would take the probability from 0.01 to 0 is dropped, unlike the held button, which
// does reach 0. From 0.02 the click still steps, to 0.01.
TEST_F(WaitingPointEditorTest, ProbMAtOneHundredthStays) {
  point->SetProbability(0.01f);
  EXPECT_TRUE(events->Click("ProbM"));
  EXPECT_EQ(point->GetProbability(), 0.01f);
  point->SetProbability(0.02f);
  EXPECT_TRUE(events->Click("ProbM"));
  EXPECT_NEAR(point->GetProbability(), 0.01f, 1e-6f);
}

TEST_F(WaitingPointEditorTest, TheCatchmentRadiusResizesOnlyForGazersAndLandingStagesWithShift) {
  struct Row {
    int type;
    bool catchment;
  };
  // The rows expecting the catchment radius are 1 and 4, the two gazer functions, and 6 and 7, the
  // two landing stages.
  const Row rows[] = {{0, false}, {1, true},  {2, false}, {3, false},
                      {4, true},  {5, false}, {6, true},  {7, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    point->SetKind(row.type);
    // Both radii go back to 100 for each row, so that no row builds on the drags of the one
    // before.
    point->SetRadius(100.0f);
    point->SetCatchmentRadius(100.0f);
    HoldKey(kModifierShift);
    RightDrag(100.0f, 200.0f);
    HoldKey(kModifierShift, false);
    // The drag adds 100 to one radius and must leave the other at 100, so the pair of checks also
    // catches a drag that resizes both.
    EXPECT_NEAR(point->GetCatchmentRadius(), row.catchment ? 200.0f : 100.0f, 2.0f);
    EXPECT_NEAR(point->GetCircleRadius(), row.catchment ? 100.0f : 200.0f, 2.0f);
    // Without Shift the radius resizes for every function.
    RightDrag(100.0f, 150.0f);
    EXPECT_NEAR(point->GetCatchmentRadius(), row.catchment ? 200.0f : 100.0f, 2.0f);
    // The second drag adds 50 to what the first one left: 100 becomes 150 where Shift went to the
    // catchment radius, 200 becomes 250 elsewhere.
    EXPECT_NEAR(point->GetCircleRadius(), row.catchment ? 150.0f : 250.0f, 2.0f);
  }
  // The catchment label shows its value for those functions only.
  point->SetKind(4);
  // SetKind changes the point directly, past the dialog, so the labels need this call before they
  // are read.
  tool->UpdateControls();
  // The expected text is built from the point's own value, since a dragged radius is near 200 but
  // not exactly known.
  EXPECT_EQ(events->Text("CatchmentRadiusLabel"),
            std::string(BLString("Catchment Radius: %.1f", point->GetCatchmentRadius()).GetText()));
  point->SetKind(2);
  tool->UpdateControls();
  EXPECT_EQ(events->Text("CatchmentRadiusLabel"), "Catchment Radius: ");
}

TEST_F(WaitingPointEditorTest, AResizeToOneOrLessIsIgnoredAndOneDragIsOneGroup) {
  // The new radius would be 100 + 20 - 150 = -30, so it is dropped and not cut to a minimum. The
  // next drag would give 0.5 and is dropped too, while the third gives 3 and is stored.
  RightDrag(150.0f, 20.0f);
  EXPECT_EQ(point->GetCircleRadius(), 100.0f);
  RightDrag(100.0f, 0.5f);
  EXPECT_EQ(point->GetCircleRadius(), 100.0f);
  RightDrag(100.0f, 3.0f);
  EXPECT_NEAR(point->GetCircleRadius(), 3.0f, 0.5f);
  EXPECT_EQ(events->Text("RadiusLabel"),
            std::string(BLString("Radius: %.1f", point->GetCircleRadius()).GetText()));
  // Each drag is a group of its own; the ignored ones hold no step.
  EXPECT_EQ(editor_test::StepNames(*main),
            (std::vector<std::string>{"Resize waiting point", "Resize waiting point",
                                      "Resize waiting point"}));
  const auto* last = dynamic_cast<const EUndoGroup*>(Undo().GetUndoList().back());
  ASSERT_NE(last, nullptr);
  // The drag sent a single move event, hence one step. The group carries the name of the action,
  // the step inside it the name of the changed field.
  ASSERT_EQ(last->GetCount(), 1);
  EXPECT_STREQ(last->GetStep(0)->GetName().GetText(), "Edit WaitingPoint: Radius");
}

TEST_F(WaitingPointEditorTest, DurationsAreStoredAtEachChangeAndEnterReformatsThem) {
  // A change is stored but not taken, and the text stays as typed.
  EXPECT_FALSE(events->Type("Duration", "7.26"));
  // The value is stored with all typed digits; rounding to one decimal concerns the text, which
  // Enter rewrites as 7.3.
  EXPECT_FLOAT_EQ(point->GetDuration(), 7.26f);
  EXPECT_EQ(events->Text("Duration"), "7.26");
  EXPECT_TRUE(EnterUp("Duration"));
  EXPECT_EQ(events->Text("Duration"), "7.3");
  EXPECT_FALSE(events->Type("Duration", "-3"));
  // A negative duration is stored as 0 at once while the box still reads -3, so text and point
  // differ until Enter is released.
  EXPECT_EQ(point->GetDuration(), 0.0f);
  EXPECT_EQ(events->Text("Duration"), "-3");
  EXPECT_TRUE(EnterUp("Duration"));
  EXPECT_EQ(events->Text("Duration"), "0.0");
  EXPECT_FALSE(events->Type("DuraVariance", "12"));
  EXPECT_EQ(point->GetDurationVariance(), 12.0f);
  EXPECT_TRUE(EnterUp("DuraVariance"));
  EXPECT_EQ(events->Text("DuraVariance"), "12.0");
  // Another key's release is not the boxes' business.
  EXPECT_FALSE(events->Send(editor_event::kKeyUp, tool->GetDialog().GetControl("Duration"), 65));
  EXPECT_TRUE(editor_test::StepNames(*main).empty());
}

TEST_F(WaitingPointEditorTest, TheFunctionSwitchesTheTimingControlsAndActiveFollowsItsBox) {
  auto* types = events->Control<XDropList>("Types");
  ASSERT_NE(types, nullptr);
  std::vector<std::string> names;
  for (int row = 0; row < types->GetItemCount(); ++row) {
    names.push_back(types->GetItemTextAt(row));
    // The data behind each row equals the row number, so the list must stay in the order of the
    // type numbers and not be sorted by name.
    EXPECT_EQ(types->GetItemData(types->KeyAtRow(row)), row);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"No function", "Gazer location", "Taxi station",
                                             "Bus stop", "Gazer target", "Gangster stop",
                                             "Transporter landing stage", "Boat landing stage"}));
  for (int type = 0; type < EWaitingPointEditor::kTypeCount; ++type) {
    SCOPED_TRACE(type);
    EXPECT_TRUE(events->Pick("Types", EWaitingPointEditor::TypeName(type)));
    EXPECT_EQ(point->GetKind(), type);
    // The timing controls belong to "No function" (0) and "Gangster stop" (5). Going through all
    // types switches them on, off, on and off again, so both directions are covered.
    const bool timing = type == 0 || type == 5;
    for (const char* name : {"Duration", "DurationLabel", "Probability", "ProbM", "ProbP",
                             "ProbabilityLabel", "DuraVarianceLabel", "DuraVariance"})
      EXPECT_EQ(ActiveControl(name), timing) << name;
  }
  auto* active = events->Control<XCheckbox>("Active");
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active->GetState(), 1);
  // The box is set first and the click sent afterwards, because the point takes over the state the
  // box has when the click arrives.
  active->SetChecked(false);
  EXPECT_TRUE(events->Click("Active"));
  EXPECT_FALSE(point->IsActive());
  EXPECT_TRUE(editor_test::StepNames(*main).empty());
}

TEST_F(WaitingPointEditorTest, ALeftDragWithoutAFloorHitAtThePressChangesNothing) {
  const float away = 1.0e6f;
  OstVector_cl ignored;
  // Makes sure the far position really misses the floor; otherwise the press below would start an
  // ordinary drag and the test would prove nothing.
  ASSERT_FALSE(PickFloorPoint(away, away, ignored));
  EXPECT_TRUE(main->OnEvent(XEvent(editor_event::kLeftPress, desktop, away, away)));
  // The drag is taken and lies over the floor, yet the point stays: without a hit at the press
  // there is no start to measure the movement from.
  EXPECT_TRUE(At(editor_event::kLeftDrag, 300.0f, 100.0f));
  At(editor_event::kLeftRelease, 300.0f, 100.0f);
  EXPECT_EQ(point->GetPosition().x, 0.0f);
  EXPECT_EQ(point->GetPosition().y, 0.0f);

  // With a hit the point follows the floor.
  EXPECT_TRUE(At(editor_event::kLeftPress, 0.0f, 0.0f));
  EXPECT_TRUE(At(editor_event::kLeftDrag, 300.0f, 100.0f));
  At(editor_event::kLeftRelease, 300.0f, 100.0f);
  EXPECT_NEAR(point->GetPosition().x, 300.0f, 1.0f);
  EXPECT_NEAR(point->GetPosition().y, 100.0f, 1.0f);
  EXPECT_NEAR(point->GetPosition().z, kFlatGround, 1.0f);
}

TEST_F(WaitingPointEditorTest, AnUndoneMoveGroupShowsTheOldCentreAgain) {
  EXPECT_EQ(events->Text("CenterLabel"), "Center: 0.0, 0.0, -782.0");
  EXPECT_TRUE(At(editor_event::kLeftPress, 0.0f, 0.0f));
  EXPECT_TRUE(At(editor_event::kLeftDrag, 100.0f, 0.0f));
  EXPECT_TRUE(At(editor_event::kLeftDrag, 200.0f, 50.0f));
  // The release closes the group and is left to others.
  At(editor_event::kLeftRelease, 200.0f, 50.0f);
  EXPECT_NE(events->Text("CenterLabel"), "Center: 0.0, 0.0, -782.0");
  ASSERT_EQ(editor_test::StepNames(*main), std::vector<std::string>{"Move waiting point"});
  const auto* group = dynamic_cast<const EUndoGroup*>(Undo().GetUndoList().back());
  ASSERT_NE(group, nullptr);
  // Two drag events make two steps, and the press and release add none.
  EXPECT_EQ(group->GetCount(), 2);

  // Undoing the one group takes back both moves. The label is read without a call to
  // UpdateControls, so the undo itself must refresh it.
  Undo().UndoTo(Undo().GetUndoList().back());
  EXPECT_EQ(point->GetPosition().x, 0.0f);
  EXPECT_EQ(point->GetPosition().y, 0.0f);
  EXPECT_EQ(events->Text("CenterLabel"), "Center: 0.0, 0.0, -782.0");
}

TEST_F(WaitingPointEditorTest, TheLeftCtrlTurnsAndTheLeftAltLifts) {
  HoldKey(kModifierLeftCtrl);
  EXPECT_TRUE(At(editor_event::kRightPress, 0.0f, 300.0f));
  // The turn happens at the press already: the pointer is at +y of the centre, so the direction is
  // (0, 1) before any drag.
  EXPECT_NEAR(point->GetDirection().y, 1.0f, 1e-4f);
  EXPECT_TRUE(At(editor_event::kRightDrag, -300.0f, 0.0f));
  At(editor_event::kRightRelease, -300.0f, 0.0f);
  HoldKey(kModifierLeftCtrl, false);
  EXPECT_NEAR(point->GetDirection().x, -1.0f, 1e-4f);
  EXPECT_NEAR(point->GetDirection().z, 0.0f, 1e-6f);
  // The same right button resizes without the key, so the radius must be untouched after a turn.
  EXPECT_EQ(point->GetCircleRadius(), 100.0f);
  EXPECT_EQ(editor_test::StepNames(*main).back(), "Rotate waiting point");

  // The right Ctrl key is no turn: the drag resizes.
  HoldKey(kModifierRightCtrl);
  RightDrag(100.0f, 200.0f);
  HoldKey(kModifierRightCtrl, false);
  EXPECT_NEAR(point->GetDirection().x, -1.0f, 1e-4f);
  EXPECT_NEAR(point->GetCircleRadius(), 200.0f, 2.0f);

  // The left Alt key moves up and down only.
  EXPECT_TRUE(At(editor_event::kLeftPress, 0.0f, 0.0f));
  // The key goes down after the press, so the drag event is what decides between lifting and
  // moving along the floor.
  HoldKey(kModifierLeftAlt);
  EXPECT_TRUE(At(editor_event::kLeftDrag, 0.0f, 300.0f));
  HoldKey(kModifierLeftAlt, false);
  At(editor_event::kLeftRelease, 0.0f, 300.0f);
  EXPECT_NE(point->GetPosition().z, kFlatGround);
  EXPECT_NEAR(point->GetPosition().x, 0.0f, 1e-3f);
  EXPECT_NEAR(point->GetPosition().y, 0.0f, 1e-3f);

  // The floor buttons put it back, on its lowest point or its centre.
  EXPECT_TRUE(events->Click("MoveToFloor"));
  // The radius is 200 by now, so resting the lowest point on the floor at -782 puts the centre
  // near -582.
  EXPECT_NEAR(point->GetPosition().z, kFlatGround + point->GetCircleRadius(), 1.0f);
  EXPECT_TRUE(events->Click("MoveCenterToFloor"));
  EXPECT_NEAR(point->GetPosition().z, kFlatGround, 1.0f);
  EXPECT_EQ(events->Text("CenterLabel"),
            std::string(BLString("Center: %.1f, %.1f, %.1f", point->GetPosition().x,
                                 point->GetPosition().y, point->GetPosition().z)
                            .GetText()));
}

TEST_F(WaitingPointEditorTest, WithoutAPointTheLabelsAreEmptyAndTheButtonsDoNothing) {
  tool->SetWaitingPoint(nullptr);
  EXPECT_EQ(events->Text("CenterLabel"), "Center: ");
  EXPECT_EQ(events->Text("RadiusLabel"), "Radius: ");
  EXPECT_EQ(events->Text("CatchmentRadiusLabel"), "Catchment Radius: ");
  EXPECT_EQ(events->Chosen("Types"), "");
  // The tool let go of the point, but the scene still has it, so the test can compare its values
  // before and after the clicks.
  const float z = point->GetPosition().z;
  for (const char* name : {"MoveToFloor", "MoveCenterToFloor", "ProbM", "ProbP", "Active"})
    EXPECT_TRUE(events->Click(name)) << name;
  EXPECT_TRUE(Repeat("ProbM"));
  EXPECT_EQ(point->GetPosition().z, z);
  // The point still has the probability it was created with, so neither the ProbM click nor the
  // repeat reached it.
  EXPECT_EQ(point->GetProbability(), 1.0f);
  EXPECT_TRUE(editor_test::StepNames(*main).empty());
}

}  // namespace
