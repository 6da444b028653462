// The lights dialog's edit view headless, on the preview set fixture's box
// shown at the light preview origin: the corner handles and the light's
// moves in light mode, the lit polygon's points added by traces against the
// box, picked, removed and dragged in polygon mode, and the edit count that
// each completed drag or turn raises once.
#include "editor/prototypes/ELightEditView.h"

#include "editor/dialogs/EDialogHelpers.h"
#include "preview/PreviewSetFixture.h"
#include "world/prototypes/EFireChildInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

bool IsFinite(const OstVector_cl& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Same(const OstVector_cl& a, const OstVector_cl& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

class LightEditView : public preview_test::PreviewSetTest {
 protected:
  void SetUp() override {
    PreviewSetTest::SetUp();
    if (HasFatalFailure()) return;
    view = std::make_unique<ELightEditView>(0, 0, 420, 315, "");
    set.Build(plainBox.get(), false);
    set.Show(view->GetOrigin());
    const OstBoundingBox_cl box = set.GetBoundingBox();
    ASSERT_GT(box.maxX - box.minX, 0.0f);
    centre = OstVector_cl((box.minX + box.maxX) * 0.5f, (box.minY + box.maxY) * 0.5f,
                          (box.minZ + box.maxZ) * 0.5f);
    size = box.maxX - box.minX;
    depth = box.maxY - box.minY;
    top = box.maxZ;
    view->SetTarget(centre + view->GetOrigin());
    view->SetBaseDistance(size);
    view->UpdateCamera();
    // The corners well apart on the screen, the light at the box's centre.
    light.offset = centre;
    const float half = size;
    light.points[0] = centre + OstVector_cl(-half, -half, 0.0f);
    light.points[1] = centre + OstVector_cl(half, -half, 0.0f);
    light.points[2] = centre + OstVector_cl(half, half, 0.0f);
    light.points[3] = centre + OstVector_cl(-half, half, 0.0f);
    view->SetLight(&light);
  }
  void TearDown() override {
    view.reset();
    set.Clear();
    PreviewSetTest::TearDown();
  }

  // The view position of a point of the light (relative to the prototype).
  void Project(const OstVector_cl& point, float& x, float& y) const {
    ASSERT_TRUE(view->ProjectToView(point + view->GetOrigin(), x, y));
  }
  // The mouse position whose pick ray passes through the point: the pick
  // point undone, then corrected by where the ray meets the point's distance.
  void Aim(const OstVector_cl& point, float& mx, float& my) const {
    float x = 0.0f, y = 0.0f;
    Project(point, x, y);
    const float w = 420.0f;
    mx = w / 2.0f + (x - w / 2.0f) / 0.75f;
    my = y;
    const OstVector_cl c = view->GetCameraPosition();
    const OstVector_cl world = point + view->GetOrigin();
    const float distance = (world - c).GetLength();
    for (int i = 0; i < 20; ++i) {
      float px = 0.0f, py = 0.0f;
      view->GetPickPoint(mx, my, px, py);
      OstVector_cl dir = view->GetFarPoint(px, py) - c;
      dir.Normalize();
      float qx = 0.0f, qy = 0.0f;
      Project(c + dir * distance - view->GetOrigin(), qx, qy);
      mx += (x - qx) / 0.75f;
      my += y - qy;
    }
  }
  bool Send(int type, float x, float y) {
    return view->HandleEvent(XEvent(type, view.get(), x, y));
  }
  // A press and release aimed at a point on the box's top.
  void ClickOnTop(float fx, float fy) {
    float mx = 0.0f, my = 0.0f;
    Aim(OstVector_cl(centre.x + fx * size, centre.y + fy * depth, top), mx, my);
    EXPECT_TRUE(Send(XE_LBUTTONDOWN, mx, my));
    EXPECT_TRUE(Send(XE_LBUTTONUP, mx, my));
  }

  std::unique_ptr<ELightEditView> view;
  EPrototypePreviewSet set;
  ELightInfo light;
  OstVector_cl centre;
  float size = 0.0f;
  float depth = 0.0f;
  float top = 0.0f;
};

TEST_F(LightEditView, StartsWithItsValuesAndWithoutALightTakesNothing) {
  ELightEditView fresh(5, 5, 420, 315, "");
  EXPECT_EQ(fresh.GetLight(), nullptr);
  EXPECT_EQ(fresh.GetHandle(), -1);
  EXPECT_EQ(fresh.GetEditMode(), 0);
  EXPECT_FALSE(fresh.IsMoving());
  EXPECT_FALSE(fresh.IsTurning());
  EXPECT_TRUE(Same(fresh.GetOrigin(), OstVector_cl(30000.0f, 30000.0f, -30000.0f)));
  for (int type : {XE_LBUTTONDOWN, XE_MOUSEMOVE, XE_LBUTTONUP, XE_RBUTTONDOWN})
    EXPECT_FALSE(fresh.HandleEvent(XEvent(type, &fresh, 100.0f, 100.0f)));
  // The pick point scales the horizontal offset from the centre.
  float px = 0.0f, py = 0.0f;
  fresh.GetPickPoint(310.0f, 57.5f, px, py);
  EXPECT_FLOAT_EQ(px, 210.0f + 100.0f * 0.75f);
  EXPECT_FLOAT_EQ(py, 57.5f);
}

TEST_F(LightEditView, ACornerUnderTheMouseIsDraggedAloneOrWithTheOthers) {
  float x = 0.0f, y = 0.0f;
  Project(light.points[2], x, y);
  ASSERT_TRUE(Send(XE_LBUTTONDOWN, x + 5.0f, y));
  EXPECT_EQ(view->GetHandle(), 2);
  EXPECT_FALSE(view->IsMoving());
  const OstVector_cl before[4] = {light.points[0], light.points[1], light.points[2],
                                  light.points[3]};
  ASSERT_TRUE(Send(XE_MOUSEMOVE, x + 25.0f, y + 10.0f));
  EXPECT_FALSE(Same(light.points[2], before[2]));
  for (int i : {0, 1, 3}) EXPECT_TRUE(Same(light.points[i], before[i])) << i;
  // With Shift all four move by the same step.
  const OstVector_cl moved = light.points[2];
  HoldKey(kModifierShift);
  ASSERT_TRUE(Send(XE_MOUSEMOVE, x + 45.0f, y + 20.0f));
  const OstVector_cl step = light.points[2] - moved;
  EXPECT_GT(std::fabs(step.x) + std::fabs(step.y), 0.0f);
  const OstVector_cl first = light.points[0] - before[0];
  EXPECT_NEAR(first.x, step.x, 1e-2f);
  EXPECT_NEAR(first.y, step.y, 1e-2f);
  HoldKey(kModifierShift, false);
  ASSERT_TRUE(Send(XE_LBUTTONUP, x + 45.0f, y + 20.0f));
  EXPECT_EQ(view->GetHandle(), -1);
  // In light mode the right button is left to others.
  EXPECT_FALSE(Send(XE_RBUTTONDOWN, x, y));
  EXPECT_FALSE(Send(XE_RBUTTONUP, x, y));
}

TEST_F(LightEditView, APressAwayFromTheCornersMovesTheLightItself) {
  light.corona = false;
  float x = 0.0f, y = 0.0f;
  Project(light.offset, x, y);
  ASSERT_TRUE(Send(XE_LBUTTONDOWN, x, y));
  EXPECT_EQ(view->GetHandle(), -1);
  EXPECT_TRUE(view->IsMoving());
  // Without a corona and without Shift + Ctrl the drag changes nothing.
  const ELightInfo before = light;
  ASSERT_TRUE(Send(XE_MOUSEMOVE, x + 20.0f, y + 15.0f));
  EXPECT_TRUE(Same(light.offset, before.offset));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Same(light.points[i], before.points[i]));
  // Shift + Ctrl move the corners (and not the offset, without a corona).
  HoldKey(kModifierShift);
  HoldKey(kModifierCtrl);
  ASSERT_TRUE(Send(XE_MOUSEMOVE, x + 40.0f, y + 30.0f));
  EXPECT_TRUE(Same(light.offset, before.offset));
  const OstVector_cl step = light.points[0] - before.points[0];
  EXPECT_GT(std::fabs(step.x) + std::fabs(step.y), 0.0f);
  const OstVector_cl other = light.points[3] - before.points[3];
  EXPECT_NEAR(other.x, step.x, 1e-2f);
  EXPECT_NEAR(other.y, step.y, 1e-2f);
  HoldKey(kModifierShift, false);
  HoldKey(kModifierCtrl, false);
  ASSERT_TRUE(Send(XE_LBUTTONUP, x, y));
  EXPECT_FALSE(view->IsMoving());
  // With a corona the light's position follows the mouse on its facing plane.
  light.corona = true;
  const OstVector_cl corners = light.points[1];
  ASSERT_TRUE(Send(XE_LBUTTONDOWN, x, y));
  ASSERT_TRUE(Send(XE_MOUSEMOVE, x + 30.0f, y));
  EXPECT_FALSE(Same(light.offset, before.offset));
  EXPECT_TRUE(IsFinite(light.offset));
  EXPECT_TRUE(Same(light.points[1], corners));
  float nx = 0.0f, ny = 0.0f;
  Project(light.offset, nx, ny);
  EXPECT_GT(nx, x + 5.0f);
}

TEST_F(LightEditView, PolygonPointsAreAddedIntoTheNearestEdgeAndRemovedWithLeftCtrl) {
  view->SetEditMode(ELightEditView::kPolygonMode);
  // Shift on empty space adds nothing.
  HoldKey(kModifierShift);
  ClickOnTop(0.0f, 0.0f);
  HoldKey(kModifierShift, false);
  EXPECT_TRUE(light.polygonPoints.empty());
  EXPECT_FALSE(light.litPolygon);
  // The first two are appended, the third goes into the edge between them.
  ClickOnTop(-0.4f, -0.4f);
  ASSERT_EQ(light.polygonPoints.size(), 1u);
  EXPECT_TRUE(light.litPolygon);
  ClickOnTop(0.4f, -0.4f);
  ASSERT_EQ(light.polygonPoints.size(), 2u);
  const OstVector_cl a = light.polygonPoints[0];
  const OstVector_cl b = light.polygonPoints[1];
  EXPECT_GT(b.x, a.x);
  ClickOnTop(0.0f, 0.4f);
  ASSERT_EQ(light.polygonPoints.size(), 3u);
  EXPECT_TRUE(Same(light.polygonPoints[0], a));
  EXPECT_TRUE(Same(light.polygonPoints[2], b));
  // A fourth near the edge from the last point back to the first goes
  // after the last.
  ClickOnTop(0.0f, -0.45f);
  ASSERT_EQ(light.polygonPoints.size(), 4u);
  EXPECT_TRUE(Same(light.polygonPoints[2], b));
  EXPECT_LT(light.polygonPoints[3].y, centre.y);
  // A fifth near the first edge goes after the first point.
  ClickOnTop(-0.35f, 0.1f);
  ASSERT_EQ(light.polygonPoints.size(), 5u);
  EXPECT_TRUE(Same(light.polygonPoints[0], a));
  EXPECT_LT(light.polygonPoints[1].x, centre.x);
  EXPECT_TRUE(Same(light.polygonPoints[3], b));
  for (const OstVector_cl& p : light.polygonPoints) {
    EXPECT_TRUE(IsFinite(p));
    // On the box's top, 0.1 towards the camera.
    EXPECT_NEAR(p.z, top, 0.2f);
  }
  // Left Ctrl on empty space removes nothing and adds nothing.
  HoldKey(kModifierLeftCtrl);
  ClickOnTop(0.45f, 0.45f);
  EXPECT_EQ(light.polygonPoints.size(), 5u);
  // On the points it removes them; the last one takes the flag.
  while (!light.polygonPoints.empty()) {
    const size_t n = light.polygonPoints.size();
    float mx = 0.0f, my = 0.0f;
    Project(light.polygonPoints.back(), mx, my);
    ASSERT_TRUE(Send(XE_LBUTTONDOWN, mx, my));
    ASSERT_TRUE(Send(XE_LBUTTONUP, mx, my));
    ASSERT_EQ(light.polygonPoints.size(), n - 1);
  }
  EXPECT_FALSE(light.litPolygon);
  HoldKey(kModifierLeftCtrl, false);
}

TEST_F(LightEditView, ThreePointsOnOneLineStillGiveAFiniteFourth) {
  view->SetEditMode(ELightEditView::kPolygonMode);
  light.litPolygon = true;
  // Far from where the test clicks.
  light.polygonPoints = {OstVector_cl(centre.x - 3.0f * size, centre.y, top),
                         OstVector_cl(centre.x - 4.0f * size, centre.y, top),
                         OstVector_cl(centre.x - 5.0f * size, centre.y, top)};
  ClickOnTop(0.2f, 0.2f);
  ASSERT_EQ(light.polygonPoints.size(), 4u);
  for (const OstVector_cl& p : light.polygonPoints) EXPECT_TRUE(IsFinite(p));
}

TEST_F(LightEditView, EachDragOrTurnOfThePolygonCountsOnce) {
  view->SetEditMode(ELightEditView::kPolygonMode);
  light.litPolygon = true;
  light.polygonPoints = {OstVector_cl(centre.x - 0.3f * size, centre.y - 0.3f * size, top),
                         OstVector_cl(centre.x + 0.3f * size, centre.y - 0.3f * size, top),
                         OstVector_cl(centre.x, centre.y + 0.3f * size, top)};
  const std::vector<OstVector_cl> before = light.polygonPoints;
  float x = 0.0f, y = 0.0f;
  Project(light.polygonPoints[0], x, y);
  ASSERT_TRUE(Send(XE_LBUTTONDOWN, x, y));
  EXPECT_EQ(view->GetHandle(), 0);
  EXPECT_EQ(light.polygonPoints.size(), 3u);
  for (int i = 1; i <= 4; ++i) ASSERT_TRUE(Send(XE_MOUSEMOVE, x + 3.0f * i, y + 2.0f * i));
  ASSERT_TRUE(Send(XE_LBUTTONUP, x + 12.0f, y + 8.0f));
  EXPECT_EQ(light.editCount, 1);
  EXPECT_EQ(view->GetHandle(), -1);
  EXPECT_TRUE(Same(light.polygonPoints[1], before[1]));
  // A turn about the mean point keeps the points' distances from it.
  ASSERT_TRUE(Send(XE_RBUTTONDOWN, 200.0f, 150.0f));
  EXPECT_TRUE(view->IsTurning());
  OstVector_cl mean(0, 0, 0);
  for (const OstVector_cl& p : light.polygonPoints) mean += p;
  mean = mean * (1.0f / 3.0f);
  const float radius = (light.polygonPoints[2] - mean).GetLength();
  const OstVector_cl turned = light.polygonPoints[2];
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(Send(XE_MOUSEMOVE, 200.0f + 10.0f * i, 150.0f));
  ASSERT_TRUE(Send(XE_RBUTTONUP, 230.0f, 150.0f));
  EXPECT_FALSE(view->IsTurning());
  EXPECT_EQ(light.editCount, 2);
  EXPECT_FALSE(Same(light.polygonPoints[2], turned));
  EXPECT_NEAR((light.polygonPoints[2] - mean).GetLength(), radius, 1e-2f * size);
}

}  // namespace
