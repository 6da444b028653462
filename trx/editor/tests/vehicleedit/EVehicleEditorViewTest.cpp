// The vehicle editor's view headless, on the vehicle fixture's truck given
// a set of four wheels (the front pair steering, the left side turned):
// the group moves with their keys, the vertical and snapped moves of one
// part, the turns with and without angle snap, and the history entries
// every press makes.
#include "editor/vehicleedit/EVehicleEditorView.h"

#include "editor/dialogs/EDialogHelpers.h"
#include "editor/undo/EUndoHistoryDialog.h"
#include "editor/undo/EUndoManager.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/math/OstBoundingBox.h"
#include "ostra71/math/OstMath.h"
#include "vehicleedit/VehicleEditorFixture.h"
#include "world/geometry/EditorServices.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "xgui/core/XEvent.h"
#include "xgui_test/ScriptedInputSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Gives each test a four-wheeled truck, a view with a fixed camera and an undo history. Helpers
// turn points relative to the vehicle into view pixels and send press, move and release events
// there. The tests then read the result from the truck's own parts, not from the preview.
class VehicleEditorView : public vehicle_test::VehicleEditorTest {
 protected:
  void SetUp() override {
    VehicleEditorTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so without this check
    // the code below would go on with a truck that may not be set up.
    if (HasFatalFailure()) return;
    // Front left (the fixture's), front right, rear left, rear right.
    const OstMatrix3x3_cl turned(-1, 0, 0, 0, -1, 0, 0, 0, 1);
    const OstVector_cl places[4] = {OstVector_cl(100, 80, 20), OstVector_cl(100, -80, 20),
                                    OstVector_cl(-100, 80, 20), OstVector_cl(-100, -80, 20)};
    // Starts at 1 because the fixture's truck already has its first wheel; three more make the
    // four that places describes.
    for (int i = 1; i < 4; ++i) truck->AddWheel(wheelPart);
    for (int i = 0; i < 4; ++i) {
      auto* wheel = dynamic_cast<EPrototypeVehicleWheel*>(truck->wheels[i].get());
      wheel->SetPosition(places[i]);
      // Indices 0 and 1 are the front axle and steer; 0 and 2 are the left side and get the half
      // turn about z. The four wheels thus cover every pairing of steering and turned, which the
      // Shift case relies on.
      wheel->steering = i < 2;
      if (i == 0 || i == 2) wheel->SetRotation(turned);
    }
    history = std::make_unique<EUndoHistoryDialog>(&manager, nullptr, nullptr, nullptr);
    manager.SetHistoryDialog(history.get());
    view = std::make_unique<EVehicleEditorView>(0, 0, 512, 384, "");
    view->SetHistory(history.get());
    view->SetPrototype(truck.get());
    // The camera is placed by hand so that points can be projected without a call to Update, which
    // would fit target and distance to the vehicle's box. The pixel drags in the tests then start
    // from a known camera.
    view->SetTarget(view->GetOrigin());
    view->SetBaseDistance(1500.0f);
    view->UpdateCamera();
  }
  void TearDown() override {
    // The view goes first because it was given the raw history pointer. The manager is then
    // detached and cleared before the dialog it pointed to is destroyed.
    view.reset();
    manager.SetHistoryDialog(nullptr);
    manager.Clear();
    history.reset();
    VehicleEditorTest::TearDown();
  }
  // The event carries just a type and a position; modifier keys have to be set in input.held
  // beforehand.
  bool Send(int type, float x, float y) {
    return view->HandleEvent(XEvent(type, view.get(), x, y));
  }
  // The view position of a point relative to the vehicle.
  void Aim(const OstVector_cl& point, float& x, float& y) const {
    // A failed assertion here leaves only this helper, so the calling test carries on with
    // whatever x and y hold.
    ASSERT_TRUE(view->ProjectToView(point + view->GetOrigin(), x, y));
  }
  std::vector<OstVector_cl> WheelPlaces() const {
    std::vector<OstVector_cl> out;
    for (const auto& wheel : truck->wheels) out.push_back(wheel->position);
    return out;
  }
  // A left drag from the wheels' centre by (dx, dy) pixels with the keys
  // held; the change of every wheel, the wheels put back afterwards.
  std::vector<OstVector_cl> WheelDrag(const std::set<int>& keys, float dx, float dy) {
    const std::vector<OstVector_cl> start = WheelPlaces();
    float x = 0, y = 0;
    // The middle of the four wheel places: x and y cancel out and z is 20 for all of them.
    Aim(OstVector_cl(0, 0, 20), x, y);
    input.held = keys;
    Send(XE_LBUTTONDOWN, x, y);
    Send(XE_MOUSEMOVE, x + dx, y + dy);
    Send(XE_LBUTTONUP, x + dx, y + dy);
    input.held.clear();
    EXPECT_FALSE(view->IsGroupMode());
    std::vector<OstVector_cl> change;
    for (size_t i = 0; i < truck->wheels.size(); ++i) {
      change.push_back(truck->wheels[i]->position - start[i]);
      // Putting the wheel back lets each call start from the same layout, so changes from
      // different key sets can be compared directly.
      truck->wheels[i]->SetPosition(start[i]);
    }
    return change;
  }
  // Where the ray through the view point meets the horizontal plane at z.
  OstVector_cl HitAtHeight(float x, float y, float z) const {
    const OstVector_cl ray = view->GetViewRay(x, y);
    const OstVector_cl camera = view->GetCameraPosition();
    // Scales the ray until its z reaches the plane. With the camera at z 500, a plane at 20 and a
    // ray z of -0.8 the factor is -480 / -0.8 = 600. A ray parallel to the plane has no such point
    // and would divide by zero.
    return camera + ray * ((z - camera.z) / ray.z);
  }
  // The view point whose ray meets the horizontal plane of the point
  // (relative to the vehicle) at the point, by Newton steps from its
  // projection.
  void AimOnPlane(const OstVector_cl& point, float& x, float& y) const {
    const OstVector_cl world = point + view->GetOrigin();
    Aim(point, x, y);
    // Always twenty steps, with no test for convergence. The moves of the hit point for one pixel
    // right and one pixel down stand in for the derivatives.
    for (int i = 0; i < 20; ++i) {
      const OstVector_cl h = HitAtHeight(x, y, world.z);
      const OstVector_cl hx = HitAtHeight(x + 1.0f, y, world.z) - h;
      const OstVector_cl hy = HitAtHeight(x, y + 1.0f, world.z) - h;
      const float ex = world.x - h.x, ey = world.y - h.y;
      const float det = hx.x * hy.y - hy.x * hx.y;
      // A zero determinant means the two pixel steps move the hit point along one line, so the
      // system below has no unique solution.
      ASSERT_NE(det, 0.0f);
      // Cramer's rule for the pixel step that closes the error. With hx = (2, 0), hy = (0, -4) and
      // an error of (6, 8), det is -8, x grows by 3 and y by -2.
      x += (ex * hy.y - ey * hy.x) / det;
      y += (hx.x * ey - hx.y * ex) / det;
    }
  }
  // A right drag about z from the part's +x side to the angle (degrees).
  void TurnBy(EPrototypeChild* part, float degrees) {
    // Degrees to radians: 30 becomes about 0.5236.
    const float a = degrees / 57.295776f;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Both ends of the drag lie on a circle of radius 200 around the part, at the part's own
    // height, so the angle between them is the requested turn. For 30 degrees the drag ends at
    // about (173.2, 100) from the part.
    AimOnPlane(part->position + OstVector_cl(200, 0, 0), x0, y0);
    AimOnPlane(part->position + OstVector_cl(200 * std::cos(a), 200 * std::sin(a), 0), x1, y1);
    Send(XE_RBUTTONDOWN, x0, y0);
    Send(XE_MOUSEMOVE, x1, y1);
    EXPECT_TRUE(Send(XE_RBUTTONUP, x1, y1));
  }
  static float Yaw(const EPrototypeChild* part) {
    float yaw = 0, pitch = 0, roll = 0;
    Ostra::Math.MatrixToEuler(part->rotation, yaw, pitch, roll);
    // Brings angles above 180 into the negative range, so 315 reads as -45 and can be compared
    // with the signed values in the cases.
    return yaw > 180.0f ? yaw - 360.0f : yaw;
  }
  static OstMatrix3x3_cl YawMatrix(float degrees) {
    OstMatrix3x3_cl m;
    Ostra::Math.EulerToMatrix(degrees, 0.0f, 0.0f, m);
    return m;
  }

  xgui_test::ScriptedInputSource input;
  EUndoManager manager;
  std::unique_ptr<EUndoHistoryDialog> history;
  std::unique_ptr<EVehicleEditorView> view;
};

TEST_F(VehicleEditorView, TheWheelArrayHoldsThePrototypesOwnRecords) {
  ASSERT_EQ(view->GetWheels().size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(view->GetWheels()[i], truck->wheels[i].get());
  // The preview holds two more children besides the four wheels.
  EXPECT_EQ(view->GetPreviewSet().GetNumChildren(), 6u);
  view->SetPrototype(nullptr);
  EXPECT_TRUE(view->GetWheels().empty());
  EXPECT_EQ(view->GetPreviewSet().GetNumChildren(), 0u);
}

TEST_F(VehicleEditorView, AFrameAimsTheCameraAtTheWholeVehicle) {
  const OstBoundingBox_cl box = view->GetPreviewSet().GetBoundingBox();
  const float dx = box.maxX - box.minX, dy = box.maxY - box.minY, dz = box.maxZ - box.minZ;
  // Guards against an empty box, for which the comparisons below would say little.
  ASSERT_GT(dx, 0.0f);
  view->Update();
  // The distance is the box's diagonal: a box of 300 by 400 by 1200 would give 1300.
  EXPECT_NEAR(view->GetBaseDistance(), std::sqrt(dx * dx + dy * dy + dz * dz), 1e-3f);
  // The target is the box's centre moved by the preview origin, which is 50000 in x and y and 0 in
  // z.
  EXPECT_NEAR(view->GetTarget().x, 50000.0f + (box.minX + box.maxX) * 0.5f, 1e-2f);
  EXPECT_NEAR(view->GetTarget().y, 50000.0f + (box.minY + box.maxY) * 0.5f, 1e-2f);
  EXPECT_NEAR(view->GetTarget().z, (box.minZ + box.maxZ) * 0.5f, 1e-2f);
  // Hidden, the view leaves the camera alone.
  view->SetBaseDistance(5.0f);
  // The distance of 5 set above is a marker; a refit would replace it with the diagonal.
  view->SetVisible(false);
  view->Update();
  EXPECT_EQ(view->GetBaseDistance(), 5.0f);
}

TEST_F(VehicleEditorView, GroupDragsMoveTheWheelsByTheirKeys) {
  const float dx = 40.0f, dy = 12.0f;
  const std::vector<OstVector_cl> together = WheelDrag({kModifierCtrl}, dx, dy);
  const OstVector_cl c = together[0];
  // Without a real move here, the comparisons against c would also pass for a drag that did
  // nothing.
  ASSERT_GT(std::fabs(c.x) + std::fabs(c.y), 1.0f);
  EXPECT_EQ(c.z, 0.0f);
  struct Case {
    const char* name;
    std::set<int> keys;
    float dx, dy;
  };
  // The Ctrl case repeats the reference drag, which checks that all four wheels move alike and
  // that WheelDrag restored them. The Alt cases drag upwards, as y grows downwards in the view.
  for (const Case& k :
       {Case{"Ctrl", {kModifierCtrl}, dx, dy}, Case{"Shift", {kModifierShift}, dx, dy},
        Case{"Alt+Ctrl", {kModifierAlt, kModifierCtrl}, 0.0f, -30.0f},
        Case{"Alt+Ctrl+Shift", {kModifierAlt, kModifierCtrl, kModifierShift}, 0.0f, -30.0f}}) {
    SCOPED_TRACE(k.name);
    const std::vector<OstVector_cl> change = WheelDrag(k.keys, k.dx, k.dy);
    ASSERT_EQ(change.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      OstVector_cl expected = c;
      if (std::string(k.name) == "Shift") {
        // The wheel's rotation applied, x mirrored for a plain steering
        // wheel and a turned fixed one.
        const bool turned = i == 0 || i == 2;
        const bool steers = i < 2;
        expected = OstVector_cl(turned ? -c.x : c.x, turned ? -c.y : c.y, 0.0f);
        // For c = (10, 4) the expected moves are (-10, -4) front left, (-10, 4) front right, (10,
        // -4) rear left and (10, 4) rear right. Wheels of one axle share x and oppose each other
        // in y.
        if (turned != steers) expected.x = -expected.x;
      } else if (k.keys.count(kModifierAlt) != 0) {
        expected = OstVector_cl(0.0f, 0.0f, change[0].z);
      }
      EXPECT_NEAR(change[i].x, expected.x, 1e-3f);
      EXPECT_NEAR(change[i].y, expected.y, 1e-3f);
      EXPECT_NEAR(change[i].z, expected.z, 1e-3f);
    }
    // The first wheel's lift was compared with itself above, so its size and direction need a
    // check of their own.
    if (k.keys.count(kModifierAlt) != 0) EXPECT_GT(change[0].z, 1.0f);
  }
  // The left side (turned wheels, +y) and the right side move mirror-wise
  // across the vehicle: each axle widens or narrows symmetrically.
  const std::vector<OstVector_cl> mirrored = WheelDrag({kModifierShift}, dx, dy);
  EXPECT_GT(std::fabs(mirrored[0].y), 0.1f);
  EXPECT_NEAR(mirrored[0].y, -mirrored[1].y, 1e-3f);
  EXPECT_NEAR(mirrored[2].y, -mirrored[3].y, 1e-3f);
}

TEST_F(VehicleEditorView, WithoutWheelsAGroupDragDoesNothing) {
  while (!truck->wheels.empty()) truck->RemoveWheel(truck->wheels.back().get());
  // The view's wheel array points at the prototype's own records, so it has to be rebuilt after
  // wheels are removed and before the next event.
  view->RebuildPreview();
  EXPECT_TRUE(view->GetWheels().empty());
  EPrototypeChild* door = truck->doors.front().get();
  // With a door selected, a Ctrl drag that fell back to moving the single part would show up in
  // the door's position.
  view->SelectPart(door);
  const OstVector_cl before = door->position;
  float x = 0, y = 0;
  Aim(OstVector_cl(0, 0, 20), x, y);
  input.held = {kModifierCtrl};
  Send(XE_LBUTTONDOWN, x, y);
  EXPECT_FALSE(view->IsGroupMode());
  Send(XE_MOUSEMOVE, x + 40, y + 10);
  Send(XE_LBUTTONUP, x + 40, y + 10);
  EXPECT_EQ(door->position.x, before.x);
  EXPECT_EQ(door->position.y, before.y);
  EXPECT_EQ(door->position.z, before.z);
}

TEST_F(VehicleEditorView, APlainDragMovesTheSelectedPartLevelAndAltLiftsIt) {
  EPrototypeChild* door = truck->doors.front().get();
  view->SelectPart(door);
  EXPECT_TRUE(view->GetPreviewSet().FindChild(door) != nullptr);
  float x = 0, y = 0;
  Aim(door->position, x, y);
  Send(XE_LBUTTONDOWN, x, y);
  Send(XE_MOUSEMOVE, x + 40, y);
  Send(XE_LBUTTONUP, x + 40, y);
  // The door starts at (-60, 0, 60), so this sums how far it moved in x and y.
  EXPECT_GT(std::fabs(door->position.x + 60.0f) + std::fabs(door->position.y), 1.0f);
  EXPECT_EQ(door->position.z, 60.0f);
  const OstVector_cl level = door->position;
  // The door has moved, so the old pixel no longer lies on it.
  Aim(door->position, x, y);
  input.held = {kModifierAlt};
  Send(XE_LBUTTONDOWN, x, y);
  Send(XE_MOUSEMOVE, x, y - 30);
  Send(XE_LBUTTONUP, x, y - 30);
  EXPECT_EQ(door->position.x, level.x);
  EXPECT_EQ(door->position.y, level.y);
  EXPECT_GT(door->position.z, 61.0f);
}

TEST_F(VehicleEditorView, AReleaseAfterASnappedMoveAddsTheOffsetOnce) {
  // The superstructure is the body's box a little off; the other parts lie
  // far away.
  for (const auto& wheel : truck->wheels) wheel->position.z += 2000.0f;
  truck->doors.front()->position.z += 2000.0f;
  EPrototypeChild* top = truck->superstructures.front().get();
  top->SetPosition(OstVector_cl(7, 0, 0));
  view->RebuildPreview();
  view->SetObjectSnap(true);
  view->SelectPart(top);
  float x = 0, y = 0;
  Aim(top->position, x, y);
  Send(XE_LBUTTONDOWN, x, y);
  // The pointer stays where it was pressed, so any change comes from the snap and not from the
  // drag.
  Send(XE_MOUSEMOVE, x, y);
  EXPECT_NEAR(view->GetSnapOffset().x, -7.0f, 0.01f);
  // During the drag the offset is only reported; the part stays at 7 until the release adds -7 and
  // brings it to 0.
  EXPECT_NEAR(top->position.x, 7.0f, 0.01f);
  Send(XE_LBUTTONUP, x, y);
  EXPECT_NEAR(top->position.x, 0.0f, 0.01f);
  EXPECT_EQ(view->GetSnapOffset().x, 0.0f);
  // A second press and release without a move must find no offset left over, or the part would end
  // up at -7.
  Send(XE_LBUTTONDOWN, x, y);
  Send(XE_LBUTTONUP, x, y);
  EXPECT_NEAR(top->position.x, 0.0f, 0.01f);
  // Out of reach (10 and more) nothing snaps.
  top->SetPosition(OstVector_cl(12, 0, 0));
  Aim(top->position, x, y);
  Send(XE_LBUTTONDOWN, x, y);
  Send(XE_MOUSEMOVE, x, y);
  EXPECT_EQ(view->GetSnapOffset().x, 0.0f);
  Send(XE_LBUTTONUP, x, y);
  EXPECT_NEAR(top->position.x, 12.0f, 0.01f);
}

TEST_F(VehicleEditorView, TurnsAreFreeOrSnappedAndATinyOneChangesNothing) {
  EPrototypeChild* top = truck->superstructures.front().get();
  view->SelectPart(top);
  struct Case {
    bool snap;
    float from, degrees, yaw;
  };
  // With snap on, the resulting angle goes to the nearest multiple of 45, not the turn itself: 45
  // + 20 = 65 is nearer to 45 than to 90, and 45 - 30 = 15 goes to 0.
  for (const Case& c : {Case{false, 0.0f, 30.0f, 30.0f}, Case{true, 0.0f, 30.0f, 45.0f},
                        Case{true, 45.0f, 20.0f, 45.0f}, Case{true, 45.0f, -30.0f, 0.0f},
                        Case{true, 0.0f, -30.0f, -45.0f}}) {
    SCOPED_TRACE(std::to_string(c.snap) + " " + std::to_string(c.from) + " " +
                 std::to_string(c.degrees));
    top->SetRotation(YawMatrix(c.from));
    view->SetAngleSnap(c.snap);
    TurnBy(top, c.degrees);
    EXPECT_NEAR(Yaw(top), c.yaw, c.snap ? 0.01f : 1.0f);
  }
  for (bool snap : {false, true}) {
    SCOPED_TRACE(snap);
    // Starting at 10 degrees, off the 45 degree steps, makes an unwanted snap visible. The matrix
    // is compared exactly, so even rebuilding it from angles could fail the test.
    const OstMatrix3x3_cl start = YawMatrix(10.0f);
    top->SetRotation(start);
    view->SetAngleSnap(snap);
    TurnBy(top, 0.4f);
    for (int m = 0; m < 9; ++m) EXPECT_EQ(top->rotation.m[m], start.m[m]) << m;
  }
}

TEST_F(VehicleEditorView, EveryPressAddsOneEmptyHistoryEntry) {
  EPrototypeChild* door = truck->doors.front().get();
  const std::vector<std::string> before = vehicle_test::DescribeVehicle(*truck);
  struct Case {
    int press, release;
    std::set<int> keys;
    EPrototypeChild* part;
    const char* name;
  };
  size_t entries = 0;
  // Presses with no part selected are included, since they add an entry too.
  for (const Case& c :
       {Case{XE_LBUTTONDOWN, XE_LBUTTONUP, {}, nullptr, EVehicleEditorView::kMoveGroup},
        Case{XE_LBUTTONDOWN, XE_LBUTTONUP, {}, door, EVehicleEditorView::kMoveGroup},
        Case{XE_LBUTTONDOWN, XE_LBUTTONUP, {kModifierCtrl}, door, EVehicleEditorView::kMoveGroup},
        Case{XE_RBUTTONDOWN, XE_RBUTTONUP, {}, door, EVehicleEditorView::kRotateGroup},
        Case{XE_RBUTTONDOWN,
             XE_RBUTTONUP,
             {kModifierShift},
             nullptr,
             EVehicleEditorView::kRotateGroup}}) {
    SCOPED_TRACE(c.name);
    view->SelectPart(c.part);
    input.held = c.keys;
    Send(c.press, 200, 150);
    // The group stays open from press to release; the release closes it and it lands on the undo
    // list.
    EXPECT_NE(manager.GetRecordingGroup(), nullptr);
    Send(c.release, 200, 150);
    EXPECT_EQ(manager.GetRecordingGroup(), nullptr);
    ASSERT_EQ(manager.GetUndoList().size(), ++entries);
    EXPECT_STREQ(manager.GetUndoList().back()->GetName().GetText(), c.name);
  }
  input.held.clear();
  // A drag between press and release is not recorded either.
  view->SelectPart(door);
  Send(XE_LBUTTONDOWN, 200, 150);
  Send(XE_MOUSEMOVE, 240, 150);
  Send(XE_LBUTTONUP, 240, 150);
  ASSERT_EQ(manager.GetUndoList().size(), entries + 1);
  const std::vector<std::string> moved = vehicle_test::DescribeVehicle(*truck);
  // The drag must really have changed the truck, or the comparison after the undo would prove
  // nothing.
  EXPECT_NE(moved, before);
  // Undoing back to the oldest entry empties the list, yet the truck keeps its moved state because
  // the entries hold no changes.
  manager.UndoTo(manager.GetUndoList().front());
  EXPECT_TRUE(manager.GetUndoList().empty());
  EXPECT_EQ(vehicle_test::DescribeVehicle(*truck), moved);
}

}  // namespace
