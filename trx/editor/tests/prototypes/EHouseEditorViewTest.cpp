// The house editor's view headless, on the preview set fixture's villa:
// the jump pad marker with and without its prototype, the left drag (the
// vertical one with Alt, the vertex snap held and kept on release) and the
// right drag with and without the 45-degree angle snap, and the turn along
// the view's own axis that does nothing.
#include "editor/prototypes/EHouseEditorView.h"

#include "editor/preview/EPreviewEntity.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/math/OstMath.h"
#include "preview/PreviewSetFixture.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EPrototypeManager.h"
#include "xgui/core/XEvent.h"
#include "xgui_test/ScriptedInputSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Feeds mouse events straight into a house editor view and reads the outcome back from the villa's
// parts, the marker and the snap offset. SetUp gives the villa a jump pad target, and each test
// then calls Make, so whatever the view should find has to be in place before that call. Aim turns
// a point relative to the house into view pixels, which Send passes on as one event; a drag is a
// press, a move and a release in that order. The view keeps working on the fixture's villa, so it
// is destroyed first.
class HouseEditorView : public preview_test::PreviewSetTest {
 protected:
  void SetUp() override {
    PreviewSetTest::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so without this check the next
    // line could use a villa that was not made.
    if (HasFatalFailure()) return;
    villa->jumppadTargetUsed = true;
    villa->jumppadTargetPosition = OstVector_cl(10, 20, 30);
    // A quarter turn about z: its second element is 1 where an unturned matrix has 0, so the
    // marker test can tell that the rotation was taken over.
    villa->jumppadTargetRotation = OstMatrix3x3_cl(0, 1, 0, -1, 0, 0, 0, 0, 1);
  }
  void TearDown() override {
    // The view got the villa as a raw pointer and has to go before the base fixture does. Clearing
    // the manager keeps a marker prototype registered by one test out of the next.
    view.reset();
    EPrototypeManager::GetInstance()->Clear();
    PreviewSetTest::TearDown();
  }
  void Make() {
    // Kept out of SetUp so that a test can register the marker prototype before the view exists.
    view = std::make_unique<EHouseEditorView>(0, 0, 512, 384, "");
    view->SetPrototype(villa.get());
    view->SetTarget(view->GetOrigin());
    view->SetBaseDistance(1500.0f);
    // Aim projects through the camera, so the target and distance must have reached it before the
    // first event is aimed.
    view->UpdateCamera();
  }
  bool Send(int type, float x, float y) {
    return view->HandleEvent(XEvent(type, view.get(), x, y));
  }
  // The view position of a point relative to the house.
  void Aim(const OstVector_cl& point, float& x, float& y) const {
    // A failure here ends only this helper; the caller goes on with the coordinates it passed in.
    ASSERT_TRUE(view->ProjectToView(point + view->GetOrigin(), x, y));
  }
  // A right drag about z from the part's +x side to the angle (degrees).
  void TurnBy(EPrototypeChild* part, float degrees) {
    // The divisor is 180 / pi. For 30 degrees the drag ends at (173.2, 100) from the part, having
    // started at (200, 0).
    const float a = degrees / 57.295776f;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Aim(part->position + OstVector_cl(200, 0, 0), x0, y0);
    Aim(part->position + OstVector_cl(200 * std::cos(a), 200 * std::sin(a), 0), x1, y1);
    Send(XE_RBUTTONDOWN, x0, y0);
    Send(XE_MOUSEMOVE, x1, y1);
    EXPECT_TRUE(Send(XE_RBUTTONUP, x1, y1));
  }
  float Yaw(const EPrototypeChild* part) const {
    float yaw = 0, pitch = 0, roll = 0;
    Ostra::Math.MatrixToEuler(part->rotation, yaw, pitch, roll);
    // Brings the yaw into the signed range the cases use: 315 becomes -45.
    return yaw > 180.0f ? yaw - 360.0f : yaw;
  }

  xgui_test::ScriptedInputSource input;
  std::unique_ptr<EHouseEditorView> view;
};

TEST_F(HouseEditorView, WithoutTheMarkerPrototypeNoMarkerShows) {
  Make();
  EXPECT_FALSE(view->HasMarker());
  view->SetJumppadVisible(true);
  view->SelectJumppad();
  EXPECT_EQ(view->GetSelectedPart(), nullptr);
  // Filled with values of their own, so that a getter which wrote anything without a marker would
  // show.
  OstVector_cl position(1, 2, 3);
  OstMatrix3x3_cl rotation(0, 0, 0, 0, 0, 0, 0, 0, 0);
  view->GetJumppadPosition(position);
  view->GetJumppadRotation(rotation);
  EXPECT_EQ(position.y, 2.0f);
  EXPECT_EQ(rotation.m[0], 0.0f);
}

TEST_F(HouseEditorView, TheMarkerTakesTheTargetAndMovesWithTheMouse) {
  auto* pad = new EPrototype(0, "Equipment", "jumppad02", EHouseEditorView::kMarkerPrototype);
  pad->modelName = "mod:Models/box.o3o";
  EPrototypeManager::GetInstance()->GetFolder(0, "Equipment")[pad->file] = pad;
  Make();
  ASSERT_TRUE(view->HasMarker());
  OstVector_cl position;
  OstMatrix3x3_cl rotation;
  view->GetJumppadPosition(position);
  view->GetJumppadRotation(rotation);
  EXPECT_EQ(position.z, 30.0f);
  EXPECT_EQ(rotation.m[1], 1.0f);
  view->SelectJumppad();
  EXPECT_EQ(view->GetSelectedPart(), view->GetMarker());
  float x = 0, y = 0;
  Aim(position, x, y);
  EXPECT_FALSE(Send(XE_LBUTTONDOWN, x, y));
  Send(XE_MOUSEMOVE, x + 40, y);
  EXPECT_FALSE(Send(XE_LBUTTONUP, x + 40, y));
  OstVector_cl moved;
  view->GetJumppadPosition(moved);
  // The two shifts are summed because the camera decides how 40 pixels to the right divide between
  // x and y.
  EXPECT_GT(std::fabs(moved.x - 10.0f) + std::fabs(moved.y - 20.0f), 1.0f);
  EXPECT_EQ(moved.z, 30.0f);
}

TEST_F(HouseEditorView, AltLeftDragChangesOnlyTheHeight) {
  Make();
  EPrototypeChild* wall = villa->walls.front().get();
  // Neither coordinate is zero, so a drag that reset x or y would be noticed as well as one that
  // moved them.
  wall->SetPosition(OstVector_cl(50, -40, 0));
  view->SelectPart(wall);
  float x = 0, y = 0;
  Aim(wall->position, x, y);
  input.held.insert(EHouseEditorView::kAltKey);
  Send(XE_LBUTTONDOWN, x, y);
  // View y grows downwards, so 30 pixels less is a drag upwards.
  Send(XE_MOUSEMOVE, x, y - 30);
  Send(XE_LBUTTONUP, x, y - 30);
  EXPECT_EQ(wall->position.x, 50.0f);
  EXPECT_EQ(wall->position.y, -40.0f);
  EXPECT_GT(wall->position.z, 1.0f);
}

TEST_F(HouseEditorView, ASnapWithinReachIsHeldAndKeptOnRelease) {
  Make();
  // The ceiling is the villa's own box model, a little off the main box.
  EPrototypeChild* ceiling = villa->ceiling.get();
  ceiling->SetPosition(OstVector_cl(7, 0, 0));
  view->SetObjectSnap(true);
  view->SelectPart(ceiling);
  float x = 0, y = 0;
  Aim(ceiling->position, x, y);
  Send(XE_LBUTTONDOWN, x, y);
  // The mouse stays where it was pressed, so the snap is the only thing that can change. During
  // the drag the offset is just reported and the part stays at 7; the release adds it, 7 - 7 = 0.
  Send(XE_MOUSEMOVE, x, y);
  EXPECT_NEAR(view->GetSnapOffset().x, -7.0f, 0.01f);
  EXPECT_NEAR(ceiling->position.x, 7.0f, 0.01f);
  Send(XE_LBUTTONUP, x, y);
  EXPECT_NEAR(ceiling->position.x, 0.0f, 0.01f);
  EXPECT_EQ(view->GetSnapOffset().x, 0.0f);
  // Out of reach there is no snap.
  ceiling->SetPosition(OstVector_cl(0, 0, 300));
  Aim(ceiling->position, x, y);
  Send(XE_LBUTTONDOWN, x, y);
  Send(XE_MOUSEMOVE, x, y);
  Send(XE_LBUTTONUP, x, y);
  EXPECT_NEAR(ceiling->position.z, 300.0f, 0.01f);
}

TEST_F(HouseEditorView, TurnsAreFreeOrSnappedToFortyFiveDegrees) {
  Make();
  EPrototypeChild* wall = villa->walls.front().get();
  view->SelectPart(wall);
  struct Case {
    bool snap;
    float degrees;
    float yaw;
  };
  // Snapping goes to the nearest multiple of 45: 30 is past the middle at 22.5 and becomes 45, 20
  // is short of it and becomes 0.
  for (const Case& c : {Case{false, 30.0f, 30.0f}, Case{true, 30.0f, 45.0f},
                        Case{true, 20.0f, 0.0f}, Case{true, -30.0f, -45.0f}}) {
    SCOPED_TRACE(std::to_string(c.snap) + " " + std::to_string(c.degrees));
    // Each case starts unturned, as the turns would otherwise add up.
    wall->SetRotation(OstMatrix3x3_cl());
    view->SetAngleSnap(c.snap);
    TurnBy(wall, c.degrees);
    // A snapped yaw is exact, while a free one comes from projected mouse positions and gets a
    // degree of tolerance.
    EXPECT_NEAR(Yaw(wall), c.yaw, c.snap ? 0.01f : 1.0f);
  }
}

TEST_F(HouseEditorView, ATurnAlongTheViewAxisDoesNothing) {
  Make();
  EPrototypeChild* wall = villa->walls.front().get();
  view->SelectPart(wall);
  // The screen row whose rays run level, parallel to the plane of a turn
  // about z.
  float low = -20000.0f, high = 20000.0f;
  const float cx = 256.0f;
  const float lowZ = view->GetViewRay(cx, low).z;
  for (int i = 0; i < 80; ++i) {
    const float mid = (low + high) * 0.5f;
    // Low keeps the sign found at the top of the range and high the other one, so the search works
    // whichever way the rays tilt. The range must contain the change of sign; the assertion after
    // the loop checks that it did.
    if ((view->GetViewRay(cx, mid).z > 0.0f) == (lowZ > 0.0f)) {
      low = mid;
    } else {
      high = mid;
    }
  }
  const float row = (low + high) * 0.5f;
  ASSERT_LT(std::fabs(view->GetViewRay(cx, row).z), 0.001f);
  // The drag runs sideways, so its end has to be level too.
  ASSERT_LT(std::fabs(view->GetViewRay(cx + 200.0f, row).z), 0.001f);
  Send(XE_RBUTTONDOWN, cx, row);
  Send(XE_MOUSEMOVE, cx + 200.0f, row);
  Send(XE_RBUTTONUP, cx + 200.0f, row);
  // Compared exactly, since the matrix must be left untouched and not merely come out close.
  EXPECT_EQ(wall->rotation.m[0], 1.0f);
  EXPECT_EQ(wall->rotation.m[1], 0.0f);
}

}  // namespace
