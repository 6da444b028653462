// The sphere editor in a running editor over flat ground under a camera
// looking straight down, driven directly (no mode shows it): its labels,
// the floor buttons, the moves and resizes with their groups and the
// listener's notices.
#include "editor/maptools/ESphereEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/core/EEditor.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor/maptools/EMapToolSet.h"
#include "editor/undo/EUndoGroup.h"
#include "editor/undo/EUndoManager.h"
#include "editor_test/DialogEvents.h"
#include "editor_test/RunningEditor.h"
#include "editor_test/TopDownView.h"
#include "world/mapactors/ESphere.h"
#include "xgui/controls/XWindow.h"

namespace {

using editor_test::kFlatGround;

// Sends mouse events at world points and button clicks to the sphere editor and checks the sphere,
// the two labels, the undo history and the notices a listener hears. The fixture owns the sphere
// and the listener while the tool only refers to them, so they are handed over for a test and
// withdrawn before the fixture goes. A press opens an undo group and each drag adds its step to
// it. The listener gathers what it hears, and the tests clear it between actions so that each
// count belongs to one action.
class Listener : public XEventHandler {
 public:
  bool OnEvent(const XEvent& event) override {
    heard.push_back(event);
    return true;
  }
  std::vector<XEvent> heard;
};

class SphereEditorTest : public editor_test::RunningEditorTest {
 protected:
  void BeforeStart() override {
    ASSERT_TRUE(editor_test::LoadFlatWorld(files));
    camera = std::make_unique<editor_test::TopDownCamera>();
  }
  void SetUp() override {
    RunningEditorTest::SetUp();
    ASSERT_NE(main->GetMapTools(), nullptr);
    tool = main->GetMapTools()->GetSphereEditor();
    ASSERT_NE(tool, nullptr);
    events = std::make_unique<editor_test::DialogEvents>(*tool, tool->GetDialog());
    tool->SetListener(&listener);
  }
  // Runs even when an ASSERT in SetUp failed, hence the test for null. The sphere and the listener
  // are members of the fixture, so the tool has to let go of both while it still exists.
  void TearDown() override {
    if (tool != nullptr) {
      tool->SetSphere(nullptr);
      tool->SetListener(nullptr);
    }
    RunningEditorTest::TearDown();
  }
  // The event at the screen position of the world point, to the tool.
  bool At(int type, float x, float y, float z = kFlatGround) {
    float sx = 0.0f;
    float sy = 0.0f;
    camera->ScreenOf(OstVector_cl(x, y, z), sx, sy);
    return tool->OnEvent(XEvent(type, desktop, sx, sy));
  }
  // Both distances are measured from the centre along x, and the radius changes by their
  // difference: from 100 to 150 adds 50. The centre is read once, before the press.
  void RightDrag(float from, float to) {
    const OstVector_cl c = sphere.GetCentre();
    At(editor_event::kRightPress, c.x + from, c.y);
    At(editor_event::kRightDrag, c.x + to, c.y);
    At(editor_event::kRightRelease, c.x + to, c.y);
  }
  EUndoManager& Undo() { return *main->GetUndoManager(); }

  std::unique_ptr<editor_test::TopDownCamera> camera;
  ESphereEditor* tool = nullptr;
  std::unique_ptr<editor_test::DialogEvents> events;
  Listener listener;
  // Rests with its centre on the ground, so half of it is below; the floor buttons have something
  // to correct only after a move or for the radius.
  ESphere sphere{OstVector_cl(0.0f, 0.0f, kFlatGround), 100.0f};
};

TEST_F(SphereEditorTest, WithoutASphereTheLabelsAreEmptyAndTheButtonsAreTakenWithoutEffect) {
  XWindow* window = tool->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(window->GetCaption().GetText(), "Sphere");
  EXPECT_FALSE(window->GetVisibleFlag());
  EXPECT_EQ(events->Text("Center"), "Center: ");
  EXPECT_EQ(events->Text("Radius"), "Radius: ");
  EXPECT_TRUE(events->Click("ToFloor"));
  EXPECT_TRUE(events->Click("CenterToFloor"));
  EXPECT_TRUE(At(editor_event::kLeftPress, 0.0f, 0.0f));
  EXPECT_TRUE(At(editor_event::kLeftDrag, 100.0f, 0.0f));
  // Without a sphere the press and the drag are still taken, but the release is not.
  EXPECT_FALSE(At(editor_event::kLeftRelease, 100.0f, 0.0f));
  EXPECT_TRUE(listener.heard.empty());
  // The empty group of the press is all the history holds.
  for (const EUndoCommand* step : Undo().GetUndoList()) {
    const auto* group = dynamic_cast<const EUndoGroup*>(step);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetCount(), 0);
  }
}

TEST_F(SphereEditorTest, ASphereIsAnnouncedAndShownAndEachMoveAndResizeNotifiesOnce) {
  // Setting a sphere notifies at once: an event of type 10 without a sender, the sphere as its
  // first value and 0 as its second.
  tool->SetSphere(&sphere);
  ASSERT_EQ(listener.heard.size(), 1u);
  EXPECT_EQ(listener.heard[0].type, 10);
  EXPECT_EQ(listener.heard[0].sender, nullptr);
  EXPECT_EQ(listener.heard[0].a.Pointer(), &sphere);
  EXPECT_EQ(listener.heard[0].b.Int(), 0);
  EXPECT_EQ(events->Text("Center"), "Center: 0.0, 0.0, -782.0");
  EXPECT_EQ(events->Text("Radius"), "Radius: 100.0");

  listener.heard.clear();
  EXPECT_TRUE(At(editor_event::kLeftPress, 0.0f, 0.0f));
  // A press alone changes nothing on the sphere and so tells nobody; the notice comes with the
  // drag.
  EXPECT_TRUE(listener.heard.empty());
  EXPECT_TRUE(At(editor_event::kLeftDrag, 200.0f, 0.0f));
  EXPECT_EQ(listener.heard.size(), 1u);
  At(editor_event::kLeftRelease, 200.0f, 0.0f);
  EXPECT_NEAR(sphere.GetCentre().x, 200.0f, 1.0f);
  // The expected label is formatted from the centre as it is now, because the projection brings
  // the drag only to within a unit of 200.
  EXPECT_EQ(events->Text("Center"),
            std::string(BLString("Center: %.1f, %.1f, %.1f", sphere.GetCentre().x,
                                 sphere.GetCentre().y, sphere.GetCentre().z)
                            .GetText()));

  listener.heard.clear();
  // Press, drag and release give a single notice, and the radius becomes 100 + 150 - 100 = 150.
  RightDrag(100.0f, 150.0f);
  EXPECT_EQ(listener.heard.size(), 1u);
  EXPECT_NEAR(sphere.GetRadius(), 150.0f, 2.0f);
  EXPECT_EQ(events->Text("Radius"),
            std::string(BLString("Radius: %.1f", sphere.GetRadius()).GetText()));
  // Letting go of the sphere tells nobody.
  listener.heard.clear();
  tool->SetSphere(nullptr);
  EXPECT_TRUE(listener.heard.empty());
  EXPECT_EQ(events->Text("Radius"), "Radius: ");
}

TEST_F(SphereEditorTest, AResizeBelowZeroGivesOneAndOneBetweenZeroAndOneStands) {
  tool->SetSphere(&sphere);
  // 100 + 50 - 300 is below zero.
  RightDrag(300.0f, 50.0f);
  // The result would be -150, and exactly 1 takes its place.
  EXPECT_EQ(sphere.GetRadius(), 1.0f);
  // The drag before left a radius of 1, so it is set back for the next sum: 100 + 0.5 - 100 = 0.5.
  // That is above zero and must not be raised to 1.
  sphere.SetRadius(100.0f);
  RightDrag(100.0f, 0.5f);
  EXPECT_GT(sphere.GetRadius(), 0.0f);
  EXPECT_LT(sphere.GetRadius(), 1.0f);
  EXPECT_NEAR(sphere.GetRadius(), 0.5f, 0.2f);
}

TEST_F(SphereEditorTest, TheMoveSphereGroupUndoesEveryStepOfTheDrag) {
  tool->SetSphere(&sphere);
  // Empties the history so that the names below can be compared as a whole.
  Undo().Clear();
  EXPECT_TRUE(At(editor_event::kLeftPress, 0.0f, 0.0f));
  // Three drags within one press make three steps in one group, and the history shows the group as
  // a single entry.
  for (float x : {50.0f, 120.0f, 300.0f}) EXPECT_TRUE(At(editor_event::kLeftDrag, x, 40.0f));
  At(editor_event::kLeftRelease, 300.0f, 40.0f);
  ASSERT_EQ(editor_test::StepNames(*main), std::vector<std::string>{"Move Sphere"});
  const auto* group = dynamic_cast<const EUndoGroup*>(Undo().GetUndoList().back());
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->GetCount(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_STREQ(group->GetStep(i)->GetName().GetText(), "Edit Sphere : Move");

  // Undoes the group as a whole. The centre comes back from stored values and not from a reverse
  // drag, so it can be compared exactly.
  Undo().UndoTo(Undo().GetUndoList().back());
  EXPECT_EQ(sphere.GetCentre().x, 0.0f);
  EXPECT_EQ(sphere.GetCentre().y, 0.0f);

  // A resize is a group of its own name; the left Alt lifts the sphere.
  RightDrag(100.0f, 140.0f);
  EXPECT_EQ(editor_test::StepNames(*main).back(), "Resize Sphere");
  EXPECT_TRUE(At(editor_event::kLeftPress, 0.0f, 0.0f));
  // Alt is pressed only after the press, so it is the drag that looks at the key. The 300 units
  // along y then raise the sphere and leave its y alone.
  HoldKey(kModifierLeftAlt);
  EXPECT_TRUE(At(editor_event::kLeftDrag, 0.0f, 300.0f));
  HoldKey(kModifierLeftAlt, false);
  At(editor_event::kLeftRelease, 0.0f, 300.0f);
  EXPECT_GT(sphere.GetCentre().z, kFlatGround);
  EXPECT_NEAR(sphere.GetCentre().y, 0.0f, 1e-3f);
  EXPECT_TRUE(events->Click("CenterToFloor"));
  EXPECT_NEAR(sphere.GetCentre().z, kFlatGround, 1.0f);
  // Puts the sphere's lowest point on the ground, not its centre: with a radius of about 140 the
  // centre comes to about -782 + 140 = -642.
  EXPECT_TRUE(events->Click("ToFloor"));
  EXPECT_NEAR(sphere.GetCentre().z, kFlatGround + sphere.GetRadius(), 1.0f);
}

}  // namespace
