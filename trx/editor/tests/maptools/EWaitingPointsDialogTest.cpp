// The waiting point list in a running editor over flat ground under a
// camera looking straight down: creation and deletion as undo steps by id,
// a rename that re-sorts without a step, picking with Shift by the ray's
// distance, the editor shown beside the list and hidden with it, and the
// points a map reader hands over.
#include "editor/maptools/EWaitingPointsDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/core/EEditor.h"
#include "editor/maptools/EMapToolSet.h"
#include "editor/maptools/EWaitingPointEditor.h"
#include "editor/maptools/EWaitingPointListUndo.h"
#include "editor/undo/EUndoManager.h"
#include "editor_test/DialogEvents.h"
#include "editor_test/FlatGroundEditor.h"
#include "world/geometry/EditorServices.h"
#include "world/mapactors/EMapActorServices.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/view/ScreenGeometry.h"
#include "xgui/controls/XWindow.h"

namespace {

using editor_test::kFlatGround;

class WaitingPointsDialogTest : public editor_test::FlatGroundEditorTest {
 protected:
  void SetUp() override {
    FlatGroundEditorTest::SetUp();
    ASSERT_NE(main->GetMapTools(), nullptr);
    dialog = main->GetMapTools()->GetWaitingPointsDialog();
    editorWindow = main->GetMapTools()->GetWaitingPointEditor();
    ASSERT_TRUE(dialog != nullptr && editorWindow != nullptr);
    events = std::make_unique<editor_test::DialogEvents>(*dialog, dialog->GetDialog());
  }
  // A point of the scene placed and named as a map reader hands it over.
  EWaitingPoint* ReadPoint(const char* name, float x, float y, float radius) {
    auto* point = dynamic_cast<EWaitingPoint*>(scene->CreateWaitingPoint());
    if (point == nullptr) return nullptr;
    point->SetName(name);
    point->SetPosition(OstVector_cl(x, y, kFlatGround));
    point->SetRadius(radius);
    EEditorToolServices::Get()->AddWaitingPoint(point);
    return point;
  }
  bool ShiftClickAt(float x, float y) {
    HoldKey(kModifierShift);
    const bool taken = editor_test::AtWorld(*main, *camera, editor_event::kLeftPress, x, y);
    HoldKey(kModifierShift, false);
    return taken;
  }
  EUndoManager& Undo() { return *main->GetUndoManager(); }

  EWaitingPointsDialog* dialog = nullptr;
  EWaitingPointEditor* editorWindow = nullptr;
  std::unique_ptr<editor_test::DialogEvents> events;
};

TEST_F(WaitingPointsDialogTest, NewRecordsTheCreationAndThePlacingAndTwoUndosTakeThePointAway) {
  main->SetMode(EDITOR_MODE_WAITINGPOINTS);
  XWindow* window = dialog->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->GetVisibleFlag());
  EXPECT_STREQ(window->GetCaption().GetText(), "Waiting Points");
  EXPECT_EQ(window->GetRect().x, 2.0f);
  EXPECT_EQ(window->GetRect().y, 20.0f);
  // Showing the list leaves the editor alone.
  EXPECT_FALSE(editorWindow->IsShown());

  EXPECT_TRUE(events->Click("New"));
  EWaitingPoint* point = dialog->GetCurrent();
  ASSERT_NE(point, nullptr);
  const int id = point->GetID();
  EXPECT_NEAR(point->GetPosition().z, kFlatGround, 1.0f);
  EXPECT_EQ(editor_test::StepNames(*main),
            (std::vector<std::string>{"Create waiting point", "Edit WaitingPoint: Position"}));
  EXPECT_EQ(Undo().GetUndoList().front()->GetMemorySize(), 248);
  EXPECT_TRUE(editorWindow->IsShown());
  EXPECT_EQ(editorWindow->GetWaitingPoint(), point);
  EXPECT_EQ(events->ListTexts("PointList").size(), 1u);

  Undo().UndoTo(Undo().GetUndoList().front());
  EXPECT_EQ(scene->GetWaitingPoint(id), nullptr);
  EXPECT_EQ(scene->FindRemovedActor(id), point);
  EXPECT_FALSE(point->IsVisible());
  EXPECT_TRUE(events->ListTexts("PointList").empty());
  EXPECT_EQ(dialog->GetCurrent(), nullptr);
  EXPECT_EQ(editorWindow->GetWaitingPoint(), nullptr);
  EXPECT_FALSE(editorWindow->IsShown());

  // Redone, it comes back with its id and then moves to its place again.
  Undo().RedoTo(Undo().GetRedoList().front());
  EXPECT_EQ(scene->GetWaitingPoint(id), point);
  EXPECT_TRUE(point->IsVisible());
  EXPECT_NEAR(point->GetPosition().z, kFlatGround, 1.0f);
  EXPECT_EQ(events->ListTexts("PointList").size(), 1u);
}

TEST_F(WaitingPointsDialogTest, AnUndoneDeletionListsThePointAgainWithItsIdAndItsDisplayOn) {
  main->SetMode(EDITOR_MODE_WAITINGPOINTS);
  EWaitingPoint* point = ReadPoint("Bench", 0.0f, 0.0f, 100.0f);
  ASSERT_NE(point, nullptr);
  const int id = point->GetID();
  ASSERT_EQ(dialog->GetCurrent(), point);
  Undo().Clear();

  EXPECT_TRUE(events->Click("Delete"));
  EXPECT_EQ(editor_test::StepNames(*main), std::vector<std::string>{"Delete waiting point"});
  auto* step = dynamic_cast<const EWaitingPointListUndo*>(Undo().GetUndoList().back());
  ASSERT_NE(step, nullptr);
  EXPECT_TRUE(step->IsPointRemoved());
  EXPECT_EQ(scene->GetWaitingPoint(id), nullptr);
  EXPECT_FALSE(point->IsVisible());
  EXPECT_TRUE(events->ListTexts("PointList").empty());
  EXPECT_FALSE(editorWindow->IsShown());

  Undo().UndoTo(Undo().GetUndoList().back());
  EXPECT_EQ(scene->GetWaitingPoint(id), point);
  EXPECT_EQ(point->GetID(), id);
  EXPECT_TRUE(point->IsVisible());
  EXPECT_EQ(events->ListTexts("PointList"), std::vector<std::string>{"Bench"});
  EXPECT_EQ(events->SelectedText("PointList"), "Bench");
  EXPECT_EQ(dialog->GetCurrent(), point);
  EXPECT_EQ(editorWindow->GetWaitingPoint(), point);
  // Delete without a current point records nothing.
  dialog->Hide();
  Undo().Clear();
  EXPECT_TRUE(events->Click("Delete"));
  EXPECT_TRUE(editor_test::StepNames(*main).empty());
}

TEST_F(WaitingPointsDialogTest, ShiftPicksTheFirstPointWhoseCentreIsWithinItsRadiusOfTheRay) {
  main->SetMode(EDITOR_MODE_WAITINGPOINTS);
  EWaitingPoint* first = ReadPoint("First", 0.0f, 0.0f, 100.0f);
  EWaitingPoint* second = ReadPoint("Second", 0.0f, 0.0f, 100.0f);
  EWaitingPoint* far = ReadPoint("Far", 600.0f, 0.0f, 50.0f);
  ASSERT_TRUE(first != nullptr && second != nullptr && far != nullptr);
  ASSERT_LT(first->GetID(), second->GetID());

  // Both overlapping points are near: the one of the lower id is taken.
  EXPECT_TRUE(ShiftClickAt(30.0f, 0.0f));
  EXPECT_EQ(dialog->GetCurrent(), first);
  EXPECT_EQ(events->SelectedText("PointList"), "First");
  EXPECT_EQ(events->Text("PointName"), "First");
  EXPECT_EQ(editorWindow->GetWaitingPoint(), first);

  // The ray's distance from the centre counts, up to exactly the radius.
  float sx = 0.0f;
  float sy = 0.0f;
  camera->ScreenOf(OstVector_cl(640.0f, 0.0f, kFlatGround), sx, sy);
  OstVector_cl start;
  OstVector_cl end;
  ScreenToWorldRay(sx, sy, start, end);
  const float distance = DistancePointToLine(far->GetPosition(), start, end);
  ASSERT_GT(distance, 30.0f);
  far->SetRadius(distance);
  // Without Shift the press is the editor's, for the current point.
  main->OnEvent(XEvent(editor_event::kLeftPress, desktop, sx, sy));
  main->OnEvent(XEvent(editor_event::kLeftRelease, desktop, sx, sy));
  EXPECT_EQ(dialog->GetCurrent(), first);
  HoldKey(kModifierLeftShift);
  EXPECT_TRUE(main->OnEvent(XEvent(editor_event::kLeftPress, desktop, sx, sy)));
  HoldKey(kModifierLeftShift, false);
  EXPECT_EQ(dialog->GetCurrent(), far);

  far->SetRadius(distance * 0.999f);
  dialog->SelectWaitingPoint(first);
  EXPECT_TRUE(ShiftClickAt(640.0f, 0.0f));  // taken by the editor as a press
  EXPECT_EQ(dialog->GetCurrent(), first);
}

TEST_F(WaitingPointsDialogTest, HidingTheListHidesTheEditorAndLetsGoOfThePoint) {
  EWaitingPoint* point = ReadPoint("Bench", 0.0f, 0.0f, 100.0f);
  ASSERT_NE(point, nullptr);
  // A point read while the list is hidden does not open the editor.
  EXPECT_FALSE(editorWindow->IsShown());
  main->SetMode(EDITOR_MODE_WAITINGPOINTS);
  EXPECT_TRUE(events->SelectRow("PointList", 0));
  EXPECT_TRUE(editorWindow->IsShown());
  EXPECT_STREQ(editorWindow->GetWindow()->GetCaption().GetText(), "Waiting Point");
  EXPECT_EQ(editorWindow->GetWaitingPoint(), point);

  main->SetMode(EDITOR_MODE_SCENE);
  EXPECT_FALSE(dialog->GetWindow()->GetVisibleFlag());
  EXPECT_FALSE(editorWindow->IsShown());
  EXPECT_EQ(editorWindow->GetWaitingPoint(), nullptr);
  EXPECT_EQ(dialog->GetCurrent(), nullptr);
  EXPECT_EQ(events->SelectedText("PointList"), "");
}

TEST_F(WaitingPointsDialogTest, ARenameResortsWithoutAStepAndAMapResetEmptiesTheList) {
  main->SetMode(EDITOR_MODE_WAITINGPOINTS);
  EWaitingPoint* bus = ReadPoint("Bus stop", 0.0f, 0.0f, 100.0f);
  EWaitingPoint* taxi = ReadPoint("Taxi", 300.0f, 0.0f, 100.0f);
  ASSERT_TRUE(bus != nullptr && taxi != nullptr);
  ReadPoint("Gazers", 600.0f, 0.0f, 100.0f);
  EXPECT_EQ(events->ListTexts("PointList"),
            (std::vector<std::string>{"Bus stop", "Gazers", "Taxi"}));
  Undo().Clear();

  dialog->SelectWaitingPoint(taxi);
  EXPECT_TRUE(events->Type("PointName", "Airport"));
  EXPECT_STREQ(taxi->GetName(), "Airport");
  EXPECT_EQ(events->ListTexts("PointList"),
            (std::vector<std::string>{"Airport", "Bus stop", "Gazers"}));
  EXPECT_EQ(events->SelectedText("PointList"), "Airport");
  EXPECT_TRUE(editor_test::StepNames(*main).empty());
  // The row picked names its point, whatever the sort moved.
  EXPECT_TRUE(events->SelectRow("PointList", 1));
  EXPECT_EQ(dialog->GetCurrent(), bus);
  EXPECT_EQ(editorWindow->GetWaitingPoint(), bus);

  main->ResetTools();
  EXPECT_TRUE(events->ListTexts("PointList").empty());
  EXPECT_EQ(dialog->GetCurrent(), nullptr);
  EXPECT_EQ(editorWindow->GetWaitingPoint(), nullptr);
  EXPECT_FALSE(editorWindow->IsShown());
}

}  // namespace
