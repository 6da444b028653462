// The fire child editor's view headless, on the preview set fixture's engine, a
// slab shown at the preview origin: the mouse tools of each edit mode (moves on
// the facing plane, the height with Alt, the smut target with Shift, the
// radii, the ray radius and its reports, the effect turns), the smut rays'
// degenerate directions, and the smut patches traced over the slab.
#include "editor/prototypes/EFireChildView.h"

#include "preview/PreviewSetFixture.h"
#include "gfx/draw/ERadiusMarker.h"
#include "world/prototypes/EFireChildInfo.h"
#include "world/prototypes/EPrototypeFireChildSlot.h"
#include "xgui/controls/XEditbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

bool IsFireChildFinite(const OstVector_cl& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The reports the view sends.
class FireChildRadiusReports : public XEventHandler {
 public:
  bool OnEvent(const XEvent& event) override {
    values.push_back(event.a.Float());
    senders.push_back(event.sender);
    return true;
  }
  std::vector<float> values;
  std::vector<XControl*> senders;
};

// A cell's eight floats: position, normal, u, v.
struct FireChildCellValues {
  float p[3], n[3], u, v;
};
FireChildCellValues ReadFireChildCell(const SmutCell& cell) {
  FireChildCellValues out;
  std::memcpy(&out, cell.bytes, sizeof out);
  return out;
}

class FireChildView : public preview_test::PreviewSetTest {
 protected:
  void SetUp() override {
    // A slab of 800 x 800 x 100: wide enough for many rows of smut rays.
    const std::vector<unsigned char> bytes = ostra_test::ReadBuiltModel("slab.o3o");
    ASSERT_FALSE(bytes.empty());
    files.get()->files["mod:Models/slab.o3o"] = bytes;
    PreviewSetTest::SetUp();
    if (HasFatalFailure()) return;
    slab = Object("Slab", "mod:Models/slab.o3o");
    auto* info = new EFireChildInfo();
    info->name = "Top";
    info->AddSmallFire("smallfire", OstVector_cl(0.0f, 0.0f, 0.0f), OstVector_cl(0, 0, 0));
    slot = slab->AddFireChild(info);
    child = info;
    view = std::make_unique<EFireChildView>(0, 0, 512, 384, "");
    view->SetPrototype(slab.get());
    view->SetCurrentChild(slot);
    box = view->GetPreviewSet().GetBoundingBox();
    ASSERT_GT(box.maxX - box.minX, 0.0f);
    centre = OstVector_cl((box.minX + box.maxX) * 0.5f, (box.minY + box.maxY) * 0.5f,
                          (box.minZ + box.maxZ) * 0.5f);
    view->SetTarget(centre + EFireChildView::Origin());
    view->SetBaseDistance(3.0f * (box.maxX - box.minX));
    view->UpdateCamera();
  }
  void TearDown() override {
    view.reset();
    slab.reset();
    PreviewSetTest::TearDown();
  }
  bool Send(int type, float x, float y) {
    return view->HandleEvent(XEvent(type, view.get(), x, y));
  }
  // A patch over the box from above: the centre high over its middle, the
  // target at its middle.
  void AimFromAbove(float rayRadius) {
    child->smutCentre = centre + OstVector_cl(0.0f, 0.0f, 1000.0f);
    child->smutTarget = centre;
    child->rayRadius = rayRadius;
  }
  std::unique_ptr<EPrototype> slab;
  std::unique_ptr<EFireChildView> view;
  EPrototypeFireChildSlot* slot = nullptr;
  EFireChildInfo* child = nullptr;
  OstBoundingBox_cl box;
  OstVector_cl centre;
};

TEST_F(FireChildView, TheFirstDragStepContinuesFromThePressAtHalfTheMotion) {
  view->SetEditMode(EFireChildView::kChildMode);
  const OstVector_cl start = child->position;
  ASSERT_TRUE(Send(XE_LBUTTONDOWN, 256.0f, 192.0f));
  ASSERT_TRUE(Send(XE_MOUSEMOVE, 256.0f, 192.0f));
  EXPECT_NEAR(child->position.x, start.x, 1e-3f);
  EXPECT_NEAR(child->position.y, start.y, 1e-3f);
  // A step sideways: the child moves in the ground plane by half of the
  // pointer's motion on the facing plane.
  OstVector_cl a, b;
  ASSERT_TRUE(view->PickOnFacingPlane(256.0f, 192.0f, EFireChildView::Origin() + start, a));
  ASSERT_TRUE(view->PickOnFacingPlane(296.0f, 192.0f, EFireChildView::Origin() + start, b));
  ASSERT_TRUE(Send(XE_MOUSEMOVE, 296.0f, 192.0f));
  const OstVector_cl moved = child->position - start;
  EXPECT_FLOAT_EQ(moved.z, 0.0f);
  const OstVector_cl d = b - a;
  const float pointer = std::sqrt(d.x * d.x + d.y * d.y);
  ASSERT_GT(pointer, 1.0f);
  EXPECT_NEAR(std::sqrt(moved.x * moved.x + moved.y * moved.y), 0.5f * pointer, 0.01f * pointer);
  // The marker follows.
  ASSERT_EQ(view->GetMarkers().size(), 1u);
  const OstVector_cl marker = view->GetMarkers()[0]->GetMeshBufferObject()->GetCenter();
  EXPECT_NEAR(marker.x, EFireChildView::Origin().x + child->position.x, 1e-2f);
}

TEST_F(FireChildView, AltChangesOnlyTheHeightAndShiftMovesTheSmutTarget) {
  view->SetEditMode(EFireChildView::kChildMode);
  HoldKey(EFireChildView::kAltKey);
  ASSERT_TRUE(Send(XE_LBUTTONDOWN, 256.0f, 192.0f));
  ASSERT_TRUE(Send(XE_MOUSEMOVE, 270.0f, 150.0f));
  EXPECT_FLOAT_EQ(child->position.x, 0.0f);
  EXPECT_FLOAT_EQ(child->position.y, 0.0f);
  EXPECT_GT(child->position.z, 0.0f);
  Send(XE_LBUTTONUP, 270.0f, 150.0f);
  HoldKey(EFireChildView::kAltKey, false);
  // Mode 3 with Shift: the target moves, the centre stays.
  view->SetEditMode(EFireChildView::kSmutMode);
  child->smutCentre = OstVector_cl(0.0f, 0.0f, 300.0f);
  HoldKey(EFireChildView::kShiftKey);
  ASSERT_TRUE(Send(XE_LBUTTONDOWN, 256.0f, 192.0f));
  ASSERT_TRUE(Send(XE_MOUSEMOVE, 300.0f, 192.0f));
  EXPECT_FLOAT_EQ(child->smutCentre.x, 0.0f);
  EXPECT_FLOAT_EQ(child->smutCentre.z, 300.0f);
  EXPECT_GT(std::fabs(child->smutTarget.x) + std::fabs(child->smutTarget.y), 0.1f);
}

TEST_F(FireChildView, TheRayRadiusStopsAtTenAndIsReported) {
  FireChildRadiusReports reports;
  XEditbox radiusBox(XRect(0.0f, 0.0f, 10.0f, 10.0f), "");
  view->SetRadiusReceiver(&radiusBox, &reports);
  view->SetEditMode(EFireChildView::kSmutMode);
  ASSERT_TRUE(Send(XE_RBUTTONDOWN, 300.0f, 200.0f));
  ASSERT_TRUE(Send(XE_MOUSEMOVE, 320.0f, 200.0f));
  EXPECT_FLOAT_EQ(child->rayRadius, 110.0f);
  ASSERT_TRUE(Send(XE_MOUSEMOVE, 0.0f, 200.0f));
  EXPECT_FLOAT_EQ(child->rayRadius, 10.0f);
  ASSERT_EQ(reports.values.size(), 2u);
  EXPECT_FLOAT_EQ(reports.values[0], 110.0f);
  EXPECT_FLOAT_EQ(reports.values[1], 10.0f);
  EXPECT_EQ(reports.senders[1], &radiusBox);
}

TEST_F(FireChildView, TheInnerRadiusNeverPassesTheOuterOne) {
  view->SetEditMode(EFireChildView::kChildMode);
  const float steps[][2] = {{0.0f, 0.0f}, {600.0f, 0.0f}, {-600.0f, 400.0f}, {1000.0f, 900.0f}};
  for (bool shift : {true, false, true}) {
    HoldKey(EFireChildView::kShiftKey, shift);
    ASSERT_TRUE(Send(XE_RBUTTONDOWN, 400.0f, 300.0f));
    for (const auto& s : steps) {
      ASSERT_TRUE(Send(XE_MOUSEMOVE, 400.0f + s[0], 300.0f + s[1]));
      EXPECT_GE(child->innerRadius, 0.0f);
      EXPECT_LE(child->innerRadius, child->outerRadius);
    }
    Send(XE_RBUTTONUP, 0.0f, 0.0f);
  }
}

TEST_F(FireChildView, ATurnAboutZChangesOnlyTheYaw) {
  view->SetEditMode(EFireChildView::kSmallEffectMode);
  view->SetCurrentEffect(&child->smallFires[0]);
  ASSERT_TRUE(Send(XE_RBUTTONDOWN, 300.0f, 250.0f));
  // A step too small to count keeps the start.
  ASSERT_TRUE(Send(XE_MOUSEMOVE, 300.05f, 250.0f));
  EXPECT_FLOAT_EQ(child->smallFires[0].rotation.x, 0.0f);
  ASSERT_TRUE(Send(XE_MOUSEMOVE, 200.0f, 250.0f));
  const OstVector_cl r = child->smallFires[0].rotation;
  EXPECT_GT(std::fabs(r.x), 0.5f);
  EXPECT_FLOAT_EQ(r.y, 0.0f);
  EXPECT_FLOAT_EQ(r.z, 0.0f);
  EXPECT_FLOAT_EQ(child->smallFires[0].position.x, 0.0f);
}

TEST_F(FireChildView, SmutRaysOfDegenerateDirections) {
  // The centre on the target: no rays.
  child->smutCentre = child->smutTarget = OstVector_cl(5.0f, 5.0f, 5.0f);
  EXPECT_FALSE(EFireChildView::SmutRaysOf(*child).valid);
  // Rays along x: the y axis stands in, the square is still spanned.
  child->smutCentre = OstVector_cl(500.0f, 0.0f, 0.0f);
  child->smutTarget = OstVector_cl(0.0f, 0.0f, 0.0f);
  child->rayRadius = 4000.0f;
  const EFireChildSmutRays rays = EFireChildView::SmutRaysOf(*child);
  ASSERT_TRUE(rays.valid);
  EXPECT_TRUE(IsFireChildFinite(rays.s1));
  EXPECT_TRUE(IsFireChildFinite(rays.s2));
  EXPECT_NEAR(rays.s1.GetLength(), 1.0f, 1e-5f);
  EXPECT_NEAR(rays.s2.GetLength(), 1.0f, 1e-5f);
  EXPECT_EQ(rays.n, 31);
  EXPECT_FLOAT_EQ(rays.h, 15.5f);
  // P1 starts L + 100 behind the centre, P2 ends L + 100 beyond the target.
  EXPECT_NEAR(rays.p1.x, EFireChildView::Origin().x + 1100.0f, 1e-2f);
  EXPECT_NEAR(rays.p2.x, EFireChildView::Origin().x - 600.0f, 1e-2f);
}

TEST_F(FireChildView, APatchFromAboveLiesOnTheTopFace) {
  AimFromAbove(1000.0f);
  view->ComputeSmutPatches();
  ASSERT_NE(child->smutCells, nullptr);
  const int d = child->smutWidth;
  ASSERT_GE(d, 3);
  ASSERT_LE(d, 31);
  EXPECT_EQ(child->smutHeight, d);
  int inner = 0;
  for (int i = 0; i < d * d; ++i) {
    const FireChildCellValues c = ReadFireChildCell(child->smutCells[i]);
    EXPECT_GE(c.u, 0.0f);
    EXPECT_LE(c.u, 1.0f);
    EXPECT_GE(c.v, 0.0f);
    EXPECT_LE(c.v, 1.0f);
    for (float value : {c.p[0], c.p[1], c.p[2], c.n[0], c.n[1], c.n[2]})
      ASSERT_TRUE(std::isfinite(value)) << i;
    // Interior cells whose next neighbours are interior too lie 18 above
    // the top, facing up (the rim's cells are pulled back by 6 only).
    const int r = i / d;
    const int col = i % d;
    if (r < 1 || col < 1 || r > d - 3 || col > d - 3) continue;
    ++inner;
    EXPECT_NEAR(c.p[2], box.maxZ + 18.0f, 0.01f) << i;
    EXPECT_NEAR(c.n[0], 0.0f, 1e-5f) << i;
    EXPECT_NEAR(c.n[1], 0.0f, 1e-5f) << i;
    EXPECT_NEAR(c.n[2], 1.0f, 1e-5f) << i;
  }
  EXPECT_GT(inner, 0);
  // The first cell's texture coordinates are (0, 0), the last one's (1, 1).
  const FireChildCellValues first = ReadFireChildCell(child->smutCells[0]);
  const FireChildCellValues last = ReadFireChildCell(child->smutCells[d * d - 1]);
  EXPECT_FLOAT_EQ(first.u, 0.0f);
  EXPECT_FLOAT_EQ(first.v, 0.0f);
  EXPECT_FLOAT_EQ(last.u, 1.0f);
  EXPECT_FLOAT_EQ(last.v, 1.0f);
}

TEST_F(FireChildView, AHugeRayRadiusScansThirtyOneLinesAtMost) {
  AimFromAbove(5000.0f);
  view->UpdateSmutExtents();
  ASSERT_EQ(view->GetUpperBounds().size(), 1u);
  EXPECT_LE(view->GetUpperBounds()[0], 32);
  view->ComputeSmutPatches();
  EXPECT_LE(child->smutWidth, 31);
  EXPECT_LE(child->smutHeight, 31);
}

TEST_F(FireChildView, NoPatchForACentreOnTheTargetAndAFinitePatchAlongX) {
  child->SetSmutData(new SmutCell[9], 3, 3);
  child->smutCentre = child->smutTarget = centre;
  child->rayRadius = 1000.0f;
  view->ComputeSmutPatches();
  EXPECT_EQ(child->smutCells, nullptr);
  // Along x, onto the box's side.
  child->smutCentre = centre + OstVector_cl(1000.0f, 0.0f, 0.0f);
  child->smutTarget = centre;
  view->ComputeSmutPatches();
  for (int i = 0; i < child->smutWidth * child->smutHeight; ++i) {
    const FireChildCellValues c = ReadFireChildCell(child->smutCells[i]);
    for (float value : {c.p[0], c.p[1], c.p[2], c.n[0], c.n[1], c.n[2], c.u, c.v})
      ASSERT_TRUE(std::isfinite(value)) << i;
  }
}

TEST_F(FireChildView, FirstCellsThatAllMissSitAtTheOriginWithZeroTextureCoordinates) {
  // A child box beyond the slab's corner: the scan's first line meets it,
  // but the patch takes hits on the main model only, so the first cells of
  // the patch miss.
  slab->AddChild(plainBox.get())->SetPosition(OstVector_cl(-600.0f, 600.0f, 0.0f));
  view->SetPrototype(slab.get());
  child->smutCentre = OstVector_cl(0.0f, 0.0f, 1000.0f);
  child->smutTarget = OstVector_cl(0.0f, 0.0f, 50.0f);
  child->rayRadius = 2000.0f;
  view->ComputeSmutPatches();
  ASSERT_NE(child->smutCells, nullptr);
  const int d = child->smutWidth;
  ASSERT_GE(d, 3);
  const FireChildCellValues first = ReadFireChildCell(child->smutCells[0]);
  for (float value : {first.p[0], first.p[1], first.p[2], first.u, first.v})
    EXPECT_FLOAT_EQ(value, 0.0f);
  // Cells on the slab lie on its top.
  const FireChildCellValues middle = ReadFireChildCell(child->smutCells[(d / 2) * d + d / 2]);
  EXPECT_GT(middle.p[2], 90.0f);
  EXPECT_GT(middle.u, 0.0f);
}

TEST_F(FireChildView, MarkersAndEmittersFollowTheModeAndTheCurrentChild) {
  // Effects run only in modes 1 and 2: the current child's while there is
  // one, every child's otherwise.
  view->SetEditMode(EFireChildView::kSmallEffectMode);
  view->RefreshEffects();
  EXPECT_EQ(view->GetCurrentEmitters().size(), 1u);
  EXPECT_TRUE(view->GetAllEmitters().empty());
  view->SetCurrentChild(nullptr);
  EXPECT_TRUE(view->GetCurrentEmitters().empty());
  EXPECT_EQ(view->GetAllEmitters().size(), 1u);
  view->SetEditMode(EFireChildView::kSmutMode);
  EXPECT_TRUE(view->GetAllEmitters().empty());
  // The markers are made hidden.
  ASSERT_EQ(view->GetMarkers().size(), 1u);
  EXPECT_FALSE(view->GetMarkers()[0]->GetMeshBufferObject()->IsVisible());
}

}  // namespace
