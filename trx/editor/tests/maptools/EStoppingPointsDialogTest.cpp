// The stopping point dialog in a running editor over flat ground under a
// camera looking straight down: the list, the path list with "none" first,
// the type, moving (not with Shift; vertically with the left Alt key) and
// turning in the 3D view with the areas following, and a deletion that
// frees the point at once.
#include "editor/maptools/EStoppingPointsDialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "editor/core/EEditor.h"
#include "editor/maptools/EMapToolSet.h"
#include "editor_test/DialogEvents.h"
#include "editor_test/FlatGroundEditor.h"
#include "world/mapactors/EMapActorServices.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/EStoppingPoint.h"
#include "xgui/controls/XWindow.h"

namespace {

using editor_test::kFlatGround;

class StoppingPointsDialogTest : public editor_test::FlatGroundEditorTest {
 protected:
  void SetUp() override {
    FlatGroundEditorTest::SetUp();
    ASSERT_NE(main->GetMapTools(), nullptr);
    dialog = main->GetMapTools()->GetStoppingPointsDialog();
    ASSERT_NE(dialog, nullptr);
    events = std::make_unique<editor_test::DialogEvents>(*dialog, dialog->GetDialog());
  }
  EPath* NewPath(const char* name) {
    auto* path = dynamic_cast<EPath*>(scene->CreatePath());
    if (path != nullptr) path->SetName(name);
    return path;
  }
  EStoppingPoint* NewPoint() {
    EXPECT_TRUE(events->Click("New"));
    return dialog->GetCurrent();
  }
  // The trigger area's first corner: it follows the point's place and turn.
  static OstVector_cl AreaCorner(const EStoppingPoint& point) {
    const EPolygonPoint* p = point.GetTriggerArea().GetPoints().GetHead()->GetValue();
    return OstVector_cl(p->x, p->y, p->z);
  }

  EStoppingPointsDialog* dialog = nullptr;
  std::unique_ptr<editor_test::DialogEvents> events;
};

TEST_F(StoppingPointsDialogTest, NewPutsThePointWhereTheCameraLooksAndThePathListStartsWithNone) {
  EPath* road = NewPath("Road");
  ASSERT_NE(road, nullptr);
  main->SetMode(EDITOR_MODE_STOPPINGPOINTS);
  XWindow* window = dialog->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->GetVisibleFlag());
  EXPECT_STREQ(window->GetCaption().GetText(), "Stopping Points");
  EXPECT_EQ(window->GetRect().y, 480.0f - (window->GetRect().h + 2.0f));
  EXPECT_EQ(events->DropTexts("PathList"), (std::vector<std::string>{"none", "Road"}));

  EStoppingPoint* point = NewPoint();
  ASSERT_NE(point, nullptr);
  EXPECT_NEAR(point->GetPosition().x, 0.0f, 1.0f);
  EXPECT_NEAR(point->GetPosition().y, 0.0f, 1.0f);
  EXPECT_NEAR(point->GetPosition().z, kFlatGround, 1.0f);
  EXPECT_EQ(dialog->GetCurrentIndex(), 0);
  EXPECT_EQ(events->Chosen("PathList"), "none");
  EXPECT_TRUE(editor_test::StepNames(*main).empty());

  EXPECT_TRUE(events->Pick("PathList", "Road"));
  EXPECT_EQ(point->GetPath(), road);
  EXPECT_TRUE(events->Press("Type", dialog->GetTypeButton(1)));
  EXPECT_EQ(point->GetKind(), 1);
  EXPECT_TRUE(events->Type("Name", "Taxis"));
  EXPECT_EQ(events->ListTexts("StopPointsList"), std::vector<std::string>{"Taxis"});
  EXPECT_TRUE(editor_test::StepNames(*main).empty());
}

TEST_F(StoppingPointsDialogTest, APathThatIsNotListedIsClearedOnSelection) {
  EPath* road = NewPath("Road");
  main->SetMode(EDITOR_MODE_STOPPINGPOINTS);
  EStoppingPoint* point = NewPoint();
  ASSERT_TRUE(road != nullptr && point != nullptr);
  point->SetPath(road);
  dialog->SelectStoppingPoint(point);
  EXPECT_EQ(events->Chosen("PathList"), "Road");
  // The path leaves the scene; the list is refilled at the next showing.
  scene->RemoveActor(road);
  main->SetMode(EDITOR_MODE_SCENE);
  main->SetMode(EDITOR_MODE_STOPPINGPOINTS);
  dialog->SelectStoppingPoint(point);
  EXPECT_EQ(point->GetPath(), nullptr);
  EXPECT_EQ(events->Chosen("PathList"), "none");
}

TEST_F(StoppingPointsDialogTest, DragsMoveAndTurnThePointAndItsAreaButNotWithShift) {
  main->SetMode(EDITOR_MODE_STOPPINGPOINTS);
  EStoppingPoint* point = NewPoint();
  ASSERT_NE(point, nullptr);
  const OstVector_cl corner = AreaCorner(*point);

  // Shift held: the drag is taken and moves nothing.
  EXPECT_TRUE(At(editor_event::kLeftPress, 0, 0));
  HoldKey(kModifierShift);
  EXPECT_TRUE(At(editor_event::kLeftDrag, 300, 100));
  HoldKey(kModifierShift, false);
  EXPECT_NEAR(point->GetPosition().x, 0.0f, 1.0f);

  // Horizontally by the drag; the area follows.
  EXPECT_TRUE(At(editor_event::kLeftPress, 0, 0));
  EXPECT_TRUE(At(editor_event::kLeftDrag, 300, 100));
  EXPECT_NEAR(point->GetPosition().x, 300.0f, 1.0f);
  EXPECT_NEAR(point->GetPosition().y, 100.0f, 1.0f);
  EXPECT_NEAR(AreaCorner(*point).x, corner.x + 300.0f, 1.0f);
  EXPECT_NEAR(AreaCorner(*point).y, corner.y + 100.0f, 1.0f);

  // A turn of 0.0005 rad changes nothing; one of a quarter turn does.
  const OstMatrix3x3_cl before = point->GetRotation();
  const OstVector_cl p = point->GetPosition();
  EXPECT_TRUE(At(editor_event::kRightPress, p.x + 1000, p.y));
  EXPECT_TRUE(
      At(editor_event::kRightDrag, p.x + 1000 * std::cos(0.0005f), p.y + 1000 * std::sin(0.0005f)));
  for (int i = 0; i < 9; ++i) EXPECT_EQ(point->GetRotation().m[i], before.m[i]) << i;
  EXPECT_TRUE(At(editor_event::kRightPress, p.x + 1000, p.y));
  EXPECT_TRUE(At(editor_event::kRightDrag, p.x, p.y + 1000));
  const OstVector_cl forward = point->GetRotation().GetColumn(0);
  EXPECT_NEAR(std::fabs(forward.y), 1.0f, 0.01f);
  EXPECT_NEAR(forward.x, 0.0f, 0.01f);

  // The left Alt key moves up and down.
  EXPECT_TRUE(At(editor_event::kLeftPress, p.x, p.y));
  HoldKey(kModifierLeftAlt);
  EXPECT_TRUE(editor_test::AtWorld(*main, *camera, editor_event::kLeftDrag, p.x, p.y + 200));
  HoldKey(kModifierLeftAlt, false);
  EXPECT_NE(point->GetPosition().z, p.z);
  EXPECT_NEAR(point->GetPosition().x, p.x, 1.0f);
}

TEST_F(StoppingPointsDialogTest, DeleteFreesThePointAtOnce) {
  main->SetMode(EDITOR_MODE_STOPPINGPOINTS);
  EStoppingPoint* point = NewPoint();
  ASSERT_NE(point, nullptr);
  const int id = point->GetID();
  EXPECT_TRUE(events->Click("Delete"));
  EXPECT_EQ(scene->GetStoppingPoint(id), nullptr);
  EXPECT_EQ(scene->FindRemovedActor(id), nullptr);
  EXPECT_EQ(scene->GetRemovedActorCount(), 0);
  EXPECT_EQ(dialog->GetCurrent(), nullptr);
  EXPECT_EQ(dialog->GetCurrentIndex(), -1);
  EXPECT_TRUE(events->ListTexts("StopPointsList").empty());
  // Without a point nothing happens: the right drag is not the dialog's.
  EXPECT_TRUE(events->Click("Delete"));
  EXPECT_FALSE(dialog->OnEvent(XEvent(editor_event::kRightDrag, desktop, 10.0f, 10.0f)));
}

TEST_F(StoppingPointsDialogTest, ReadPointsAreListedAndAMapResetForgetsThem) {
  auto* read = dynamic_cast<EStoppingPoint*>(scene->CreateStoppingPoint());
  ASSERT_NE(read, nullptr);
  read->SetName("Bus stop 1");
  EEditorToolServices::Get()->AddStoppingPoint(read);
  EXPECT_EQ(events->ListTexts("StopPointsList"), std::vector<std::string>{"Bus stop 1"});
  main->ResetTools();
  EXPECT_TRUE(events->ListTexts("StopPointsList").empty());
  EXPECT_EQ(dialog->GetCurrent(), nullptr);
}

}  // namespace
