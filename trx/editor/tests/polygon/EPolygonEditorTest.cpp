// The polygon editor over flat ground under a camera looking straight down
// from 2000 units: presses, drags and releases injected as the desktop
// sends them, with the keyboard's modifiers held, the undo history
// recording the polygon's steps.
#include "editor/polygon/EPolygonEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "editor/dialogs/EDialogHelpers.h"
#include "editor/undo/EUndoGroup.h"
#include "editor/undo/EUndoHistoryDialog.h"
#include "editor/undo/EUndoManager.h"
#include "editor_test/EditorTest.h"
#include "editor_test/TopDownView.h"
#include "world/geometry/EPolygon.h"
#include "world/view/ScreenGeometry.h"
#include "ostra71/render/OstRenderer.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XWindow.h"

namespace {

using editor_test::kFlatGround;

// Points lie one unit above the ground, as the editor puts them.
constexpr float kPointZ = kFlatGround + 1.0f;

// Stands in for the screen line drawing while it lives. It installs itself on construction and
// clears the slot on destruction, so one recorder at a time is the rule. Positions and the last
// float are dropped.
class LineRecorder : public EScreenLines {
 public:
  LineRecorder() { EScreenLines::Set(this); }
  ~LineRecorder() override { EScreenLines::Set(nullptr); }
  void DrawLine2D(float, float, float, float, uint8_t r, uint8_t g, uint8_t b, float) override {
    // Packed as 0xRRGGBB, so a whole colour compares as one int.
    colours.push_back((r << 16) | (g << 8) | b);
  }
  std::vector<int> colours;
};

// Runs the tool without the editor's own loop: events go straight into OnEvent, the listener
// collects the notices, and the manager keeps the undo steps. The tool holds plain pointers to the
// history, the polygon and the listener, which sets the order in which these may be replaced or
// destroyed.
class PolygonEditorTest : public editor_test::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // A fatal failure here makes gtest skip the test body but still run TearDown, which copes with
    // a tool and a polygon that were never made.
    ASSERT_TRUE(editor_test::LoadFlatWorld(files));
    camera = std::make_unique<editor_test::TopDownCamera>();
    history = std::make_unique<EUndoHistoryDialog>(&manager, nullptr, nullptr, nullptr);
    editor->history = history.get();
  }
  void TearDown() override {
    // The tool goes first because it points at nearly everything else. The editor's pointer is
    // cleared before the history behind it dies, and the steps are dropped while the polygon they
    // were recorded on still exists.
    tool.reset();
    editor->history = nullptr;
    manager.Clear();
    history.reset();
    polygon.reset();
    EditorTest::TearDown();
  }
  // A fresh tool of the kind over a fresh polygon of the points, in the
  // mode, telling the listener.
  void Start(EPolygonEditor::Kind kind, EPolygonEditor::Mode mode,
             const std::vector<OstVector_cl>& points) {
    // When called again in a loop, the old tool and the old steps must be gone before the
    // assignment below destroys the polygon they worked on.
    tool.reset();
    manager.Clear();
    polygon = std::make_unique<EPolygon>();
    // Recording is off while the starting points go in, so the history is empty when the first
    // gesture arrives. Cases that expect no step at all depend on this.
    polygon->SetRecordUndo(false);
    for (const OstVector_cl& p : points) polygon->AddPoint(p);
    polygon->SetRecordUndo(true);
    tool = std::make_unique<EPolygonEditor>(kind, history.get());
    tool->SetPolygon(polygon.get());
    tool->SetListener(&listener);
    tool->SetMode(mode);
    // Drops whatever the setup calls reported, so Notices() starts with the first gesture.
    listener.events.clear();
  }
  // The desktop's event at the screen position of the world point.
  bool Send(int type, const OstVector_cl& at) {
    float x = 0, y = 0;
    // The world point is projected through the camera first, so its height matters: the same x and
    // y at another z land on another pixel unless they lie under the camera.
    camera->ScreenOf(at, x, y);
    return tool->OnEvent(XEvent(type, desktop, x, y));
  }
  bool Send(int type, float wx, float wy) { return Send(type, OstVector_cl(wx, wy, kPointZ)); }
  bool Click(const char* control) {
    // Only the notice is delivered; the control itself is not operated. A checkbox therefore needs
    // its new state set before the call.
    return tool->OnEvent(XEvent(XN_CLICKED, tool->GetDialog().GetControl(control), 0, 0));
  }
  std::vector<OstVector_cl> Points() const {
    std::vector<OstVector_cl> out;
    for (const EPolygon::Node* n = polygon->GetPoints().GetHead(); n; n = n->GetNext())
      out.emplace_back(n->GetValue()->x, n->GetValue()->y, n->GetValue()->z);
    return out;
  }
  // Turns a position in the list into the point's own index, which is what the tool's selection
  // stores. A row past the end gives -1.
  int32_t IndexAt(int row) const {
    const EPolygon::Node* n = polygon->GetPoints().GetHead();
    for (int i = 0; i < row && n != nullptr; ++i) n = n->GetNext();
    return n != nullptr ? n->GetValue()->index : -1;
  }
  // Checks the fixed parts of each notice and returns what varies, the b values. In the gesture
  // cases a change during the gesture gives 1 and the release gives 0. The checks are EXPECT
  // because gtest's ASSERT needs a function returning void.
  std::vector<int> Notices() const {
    std::vector<int> b;
    for (const XEvent& e : listener.events) {
      EXPECT_EQ(e.type, 10);
      EXPECT_EQ(e.sender, nullptr);
      EXPECT_EQ(e.a.Pointer(), polygon.get());
      b.push_back(e.b.Int());
    }
    return b;
  }
  std::string LastStepName() const {
    // An empty name means an empty history, which lets a case state that no step was made.
    return manager.GetUndoList().empty() ? "" : manager.GetUndoList().back()->GetName().GetText();
  }

  std::unique_ptr<editor_test::TopDownCamera> camera;
  EUndoManager manager;
  std::unique_ptr<EUndoHistoryDialog> history;
  std::unique_ptr<EPolygon> polygon;
  std::unique_ptr<EPolygonEditor> tool;
  xgui_test::Listener listener;
};

// One gesture: an event at the screen position of a world point (on the
// points' plane unless another height is given).
struct Gesture {
  int type;
  float x, y;
  // The first click on an empty polygon gives the ground height instead, since there is no point
  // yet whose plane could be hit.
  float z = kPointZ;
};

constexpr int kPress = editor_event::kLeftPress;
constexpr int kDrag = editor_event::kLeftDrag;
constexpr int kRelease = editor_event::kLeftRelease;
constexpr int kRightPress = editor_event::kRightPress;
constexpr int kRightDrag = editor_event::kRightDrag;
constexpr int kRightRelease = editor_event::kRightRelease;

// One row of the table test. The held keys stay down for all of the gestures, and the selected
// rows count positions in the polygon as it is afterwards, not as it started.
struct EditCase {
  const char* name;
  EPolygonEditor::Kind kind;
  bool floorPlacement;
  EPolygonEditor::Mode mode;
  std::vector<OstVector_cl> points;
  std::vector<int> held;
  std::vector<Gesture> gestures;
  // The points afterwards (within 0.05), the rows of the polygon's points
  // selected in selection order, the last history entry and the notices'
  // b values.
  std::vector<OstVector_cl> after;
  std::vector<int> selectedRows;
  const char* lastStep;
  std::vector<int> notices;
};

OstVector_cl P(float x, float y) {
  return OstVector_cl(x, y, kPointZ);
}

// In the drag case the point at x = 40 is pressed at 0 and dragged to 100. It ends at 140, so it
// keeps its offset from the cursor instead of jumping to it. In the mean height case the ray
// passes (300, 0) at 1999 below the eye and meets z = 200 at 1018 below it, which gives x = 300 *
// 1018 / 1999, about 152.8.
std::vector<EditCase> EditCases() {
  // The radius of the turn cases, large enough to show a wrongly applied small turn: 0.0005 rad
  // would shift a point by 0.5, ten times the tolerance of 0.05. The ignored turn still leaves a
  // "Rotate Polygon" entry and both notices. Each turn is released back at (r, 0), so the result
  // also shows that the release position does not turn anything.
  const float r = 1000.0f;
  // In the nearest edge case (250, 300) lies about 35 from the edge between (500, 0) and (0, 500)
  // and 300 or more from the other two, so the new point becomes row 2. The rectangle cases make
  // no history entry and give a single 0 on release, because only the selection changes.
  return {
      // The camera looks down on (0, 0): the ray under the screen's centre
      // is vertical, so a point's distance from it is its distance in x, y.
      {"the first point of an empty polygon goes 1 above the floor",
       EPolygonEditor::kPolygon,
       false,
       EPolygonEditor::kInsert,
       {},
       {},
       {{kPress, 100, 50, kFlatGround}, {kRelease, 100, 50}},
       {P(100, 50)},
       {0},
       "Edit Polygon: Add point",
       {1, 0}},
      {"insert with fewer than two points appends",
       EPolygonEditor::kPolygon,
       false,
       EPolygonEditor::kInsert,
       {P(0, 300)},
       {},
       {{kPress, 300, 0}, {kRelease, 300, 0}},
       {P(0, 300), P(300, 0)},
       {1},
       "Edit Polygon: Add point",
       {1, 0}},
      {"insert with two points goes into the nearest edge",
       EPolygonEditor::kPolygon,
       false,
       EPolygonEditor::kInsert,
       {P(-500, 0), P(500, 0), P(0, 500)},
       {},
       {{kPress, 250, 300}, {kRelease, 250, 300}},
       {P(-500, 0), P(500, 0), P(250, 300), P(0, 500)},
       {2},
       "Edit Polygon: Insert point",
       {1, 0}},
      {"a press within 40 drags the point in add mode",
       EPolygonEditor::kPolygon,
       false,
       EPolygonEditor::kAdd,
       {P(40, 0)},
       {},
       {{kPress, 0, 0}, {kDrag, 50, 0}, {kDrag, 100, 0}, {kRelease, 100, 0}},
       {P(140, 0)},
       {0},
       "Move Polygon-Points",
       {1, 1, 0}},
      {"a press 41 away adds a point",
       EPolygonEditor::kPolygon,
       false,
       EPolygonEditor::kAdd,
       {P(41, 0)},
       {},
       {{kPress, 0, 0}, {kDrag, 100, 0}, {kRelease, 100, 0}},
       {P(41, 0), P(0, 0)},
       {1},
       "Edit Polygon: Add point",
       {1, 0}},
      {"with floor placement a new point goes on the floor",
       EPolygonEditor::kPolyline,
       true,
       EPolygonEditor::kAdd,
       {OstVector_cl(0, 300, 200)},
       {},
       {{kPress, 300, 0, kFlatGround}, {kRelease, 300, 0}},
       {OstVector_cl(0, 300, 200), P(300, 0)},
       {1},
       "Edit Polygon: Add point",
       {1, 0}},
      {"without it a new point goes on the plane of the mean height",
       EPolygonEditor::kPolygon,
       false,
       EPolygonEditor::kAdd,
       {OstVector_cl(0, 300, 200)},
       {},
       {{kPress, 300, 0}, {kRelease, 300, 0}},
       {OstVector_cl(0, 300, 200), OstVector_cl(300.0f * 1018.0f / 1999.0f, 0, 200)},
       {1},
       "Edit Polygon: Add point",
       {1, 0}},
      {"the left Ctrl deletes in add mode",
       EPolygonEditor::kPolygon,
       false,
       EPolygonEditor::kAdd,
       {P(20, 0), P(500, 500)},
       {kModifierLeftCtrl, kModifierCtrl},
       {{kPress, 0, 0}, {kRelease, 0, 0}},
       {P(500, 500)},
       {},
       "Edit Polygon: Remove point",
       {1, 0}},
      {"delete mode removes the point under the cursor",
       EPolygonEditor::kPolygon,
       false,
       EPolygonEditor::kDelete,
       {P(0, 10), P(500, 500)},
       {},
       {{kPress, 0, 0}, {kDrag, 100, 0}, {kRelease, 100, 0}},
       {P(500, 500)},
       {},
       "Edit Polygon: Remove point",
       {1, 0}},
      {"a right-Ctrl drag toggles the pressed point, then adds the rectangle's",
       EPolygonEditor::kPolygon,
       false,
       EPolygonEditor::kMove,
       {P(1000, 1000), P(100, -100), P(0, 0)},
       {kModifierRightCtrl},
       {{kPress, 0, 0}, {kDrag, 150, -150}, {kRelease, 150, -150}},
       {P(1000, 1000), P(100, -100), P(0, 0)},
       {2, 1},
       "",
       {0}},
      {"the rectangle takes a point 19 outside, not one 21 outside",
       EPolygonEditor::kPolygon,
       false,
       EPolygonEditor::kMove,
       {P(-21, -100), P(-19, -100), P(100, -300)},
       {},
       {{kPress, 0, 0}, {kDrag, 200, -200}, {kRelease, 200, -200}},
       {P(-21, -100), P(-19, -100), P(100, -300)},
       {1},
       "",
       {0}},
      {"a turn of 0.0005 rad makes no step",
       EPolygonEditor::kPolygon,
       false,
       EPolygonEditor::kMove,
       {P(-r, 0), P(r, 0)},
       {},
       {{kRightPress, r, 0},
        {kRightDrag, r * std::cos(0.0005f), r * std::sin(0.0005f)},
        {kRightRelease, r, 0}},
       {P(-r, 0), P(r, 0)},
       {},
       "Rotate Polygon",
       {1, 0}},
      {"a turn of 0.1 rad turns the polygon about its centre",
       EPolygonEditor::kPolygon,
       false,
       EPolygonEditor::kMove,
       {P(-r, 0), P(r, 0)},
       {},
       {{kRightPress, r, 0},
        {kRightDrag, r * std::cos(0.1f), r * std::sin(0.1f)},
        {kRightRelease, r, 0}},
       {P(-r * std::cos(0.1f), -r * std::sin(0.1f)), P(r * std::cos(0.1f), r * std::sin(0.1f))},
       {},
       "Rotate Polygon",
       {1, 0}},
  };
}

TEST_F(PolygonEditorTest, PressesDragsAndReleasesEditThePolygon) {
  for (const EditCase& c : EditCases()) {
    SCOPED_TRACE(c.name);
    Start(c.kind, c.mode, c.points);
    tool->SetFloorPlacement(c.floorPlacement);
    // Modifiers left from a case that failed halfway must not reach this one.
    input.held.clear();
    for (int key : c.held) HoldKey(key);
    for (const Gesture& g : c.gestures) EXPECT_TRUE(Send(g.type, OstVector_cl(g.x, g.y, g.z)));
    input.held.clear();

    const std::vector<OstVector_cl> points = Points();
    // Must be fatal, since the loop below indexes both lists by the same i. A mismatch ends the
    // whole test, so later cases do not run.
    ASSERT_EQ(points.size(), c.after.size());
    for (size_t i = 0; i < points.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(points[i].x, c.after[i].x, 0.05f);
      EXPECT_NEAR(points[i].y, c.after[i].y, 0.05f);
      EXPECT_NEAR(points[i].z, c.after[i].z, 0.05f);
    }
    std::vector<int32_t> selected;
    // Looked up after the gestures, because a point added by them has no index before.
    for (int row : c.selectedRows) selected.push_back(IndexAt(row));
    EXPECT_EQ(tool->GetSelection(), selected);
    EXPECT_EQ(LastStepName(), c.lastStep);
    EXPECT_EQ(Notices(), c.notices);
    // Every gesture has to close its undo group; one left open would swallow the steps of later
    // edits.
    EXPECT_EQ(manager.GetRecordingGroup(), nullptr);
  }
}

TEST_F(PolygonEditorTest, AVerticalDragFollowsTheRayAtTheReferencesDistance) {
  // Looking at the point from the side: the drag up the screen lifts it.
  Start(EPolygonEditor::kPolygon, EPolygonEditor::kMove, {P(0, 0), P(600, 0)});
  // The eye stands 2000 to the side and 1000 above the point, about 2236 away. This replaces the
  // top-down camera, so the test gives pixels directly instead of using Send().
  const OstVector_cl eye(0, -2000, kPointZ + 1000);
  OstMatrix3x3_cl side;
  Ostra::Math.MatrixLookAt(eye, OstVector_cl(0, 0, kPointZ), side);
  Ostra::Camera.Set(side, eye);
  // The camera looks at the first point, so that point projects to the centre of the screen and a
  // press there hits it.
  const float cx = static_cast<float>(Ostra::Renderer.GetScreenWidth()) / 2.0f;
  const float cy = static_cast<float>(Ostra::Renderer.GetScreenHeight()) / 2.0f;
  ASSERT_TRUE(tool->OnEvent(XEvent(kPress, desktop, cx, cy)));
  ASSERT_TRUE(tool->IsMoving());
  // Alt goes down only after the press has grabbed the point: the drag looks at the modifier, not
  // just the press.
  HoldKey(kModifierLeftAlt);
  ASSERT_TRUE(tool->OnEvent(XEvent(kDrag, desktop, cx, cy - 40.0f)));
  // The ray 40 pixels up, at the reference's distance.
  OstVector_cl start, end;
  ScreenToWorldRay(cx, cy - 40.0f, start, end);
  OstVector_cl d = end - start;
  d.Normalize();
  // The point is expected on the new ray as far from its start as it was from the eye before the
  // drag, so d has to be a unit vector here.
  const float expected = (start + d * (OstVector_cl(0, 0, kPointZ) - eye).GetLength()).z;
  EXPECT_NEAR(Points()[0].z, expected, 0.01f);
  EXPECT_GT(Points()[0].z, kPointZ + 100.0f);
  // Compared exactly, as a point outside the selection must not be touched at all.
  EXPECT_EQ(Points()[1].z, kPointZ);
  // With verticalMovesAll the whole polygon rises.
  tool->SetVerticalMovesAll(true);
  ASSERT_TRUE(tool->OnEvent(XEvent(kDrag, desktop, cx, cy - 80.0f)));
  // The first drag left this point at its old height, so the second drag alone has to lift it.
  EXPECT_GT(Points()[1].z, kPointZ + 100.0f);
  EXPECT_TRUE(tool->OnEvent(XEvent(kRelease, desktop, cx, cy - 80.0f)));
}

TEST_F(PolygonEditorTest, TheDeleteKeyRemovesTheSelectionInOneGroup) {
  Start(EPolygonEditor::kPolygon, EPolygonEditor::kMove,
        {P(0, 0), P(100, -100), P(500, 500), P(-500, 500)});
  // The press is about 71 from (0, 0), beyond the reach of 40, so it starts a rectangle instead of
  // grabbing the point. The rectangle spans (-50, 50) to (150, -150) and takes the first two
  // points.
  ASSERT_TRUE(Send(kPress, -50, 50));
  ASSERT_TRUE(Send(kDrag, 150, -150));
  ASSERT_TRUE(Send(kRelease, 150, -150));
  ASSERT_EQ(tool->GetSelection().size(), 2u);
  listener.events.clear();
  // 46 is the key code of Delete.
  EXPECT_TRUE(tool->OnEvent(XEvent(editor_event::kKeyDown, desktop, 46, 0)));
  EXPECT_EQ(polygon->GetNumPoints(), 2);
  EXPECT_TRUE(tool->GetSelection().empty());
  EXPECT_EQ(LastStepName(), "Remove Polygon");
  // Both removals sit in one group, so a single undo restores them together, and the listener
  // hears of them once.
  EXPECT_EQ(static_cast<EUndoGroup*>(manager.GetUndoList().back())->GetCount(), 2);
  EXPECT_EQ(Notices(), std::vector<int>{0});
  EXPECT_STREQ(tool->GetDialog().GetControlOf<XLabel>("Status")->GetCaption().GetText(),
               "Points: 2");
  // Other keys are the editor's.
  EXPECT_FALSE(tool->OnEvent(XEvent(editor_event::kKeyDown, desktop, 45, 0)));
  // Undo brings both back.
  manager.UndoTo(manager.GetUndoList().back());
  EXPECT_EQ(polygon->GetNumPoints(), 4);
}

TEST_F(PolygonEditorTest, ARightShiftDragTakesPointsOffTheSelection) {
  Start(EPolygonEditor::kPolygon, EPolygonEditor::kMove, {P(50, -50), P(100, -100), P(900, 0)});
  ASSERT_TRUE(Send(kPress, 0, 0));
  ASSERT_TRUE(Send(kDrag, 150, -150));
  ASSERT_TRUE(Send(kRelease, 150, -150));
  ASSERT_EQ(tool->GetSelection(), (std::vector<int32_t>{IndexAt(0), IndexAt(1)}));
  HoldKey(kModifierRightShift);
  // The rectangle runs from (75, -75) to (150, -150). It holds (100, -100), while (50, -50) is 25
  // outside, more than the margin of about 20 that the table cases pin down. The press is only
  // about 35 from both points, yet with the right Shift held nothing is moved and no step is
  // recorded.
  ASSERT_TRUE(Send(kPress, 75, -75));
  ASSERT_TRUE(Send(kDrag, 150, -150));
  ASSERT_TRUE(Send(kRelease, 150, -150));
  EXPECT_EQ(tool->GetSelection(), std::vector<int32_t>{IndexAt(0)});
  EXPECT_TRUE(manager.GetUndoList().empty());
}

TEST_F(PolygonEditorTest, TheRectangleIsDrawnInGreenWhileItIsDragged) {
  LineRecorder lines;
  Start(EPolygonEditor::kPolygon, EPolygonEditor::kMove, {P(500, 500)});
  ASSERT_TRUE(Send(kPress, 0, 0));
  ASSERT_TRUE(Send(kDrag, 100, -100));
  // One entry for each side of the rectangle. An exact match also shows that the press alone drew
  // nothing. The drag is left unreleased on purpose of the check: the lines exist only during it.
  EXPECT_EQ(lines.colours, std::vector<int>(4, (128 << 16) | (255 << 8) | 128));
}

TEST_F(PolygonEditorTest, AnUndoneStepLeavesOnlyExistingPointsSelected) {
  Start(EPolygonEditor::kPolygon, EPolygonEditor::kAdd, {P(0, 0), P(600, 0)});
  // A new point, selected; then the first point added to the selection.
  ASSERT_TRUE(Send(kPress, 300, -300));
  ASSERT_TRUE(Send(kRelease, 300, -300));
  // Add mode appends, so the new point is row 2. Its index is kept because the undo below takes
  // the point away.
  const int32_t added = IndexAt(2);
  tool->SetMode(EPolygonEditor::kMove);
  HoldKey(kModifierRightCtrl);
  ASSERT_TRUE(Send(kPress, 0, 0));
  ASSERT_TRUE(Send(kRelease, 0, 0));
  // Released so that the later presses act as plain ones and can move points.
  HoldKey(kModifierRightCtrl, false);
  ASSERT_EQ(tool->GetSelection(), (std::vector<int32_t>{added, IndexAt(0)}));

  // Undoing the addition replaces every point; the added one is gone.
  manager.UndoTo(manager.GetUndoList().back());
  ASSERT_EQ(polygon->GetNumPoints(), 2);
  ASSERT_TRUE(Send(kPress, 0, 0));
  ASSERT_TRUE(Send(kDrag, 0, 100));
  ASSERT_TRUE(Send(kRelease, 0, 100));
  // The selection still named the added point when it was undone. The next gesture must drop that
  // index and go on with the surviving point.
  EXPECT_EQ(tool->GetSelection(), std::vector<int32_t>{IndexAt(0)});
  EXPECT_NEAR(Points()[0].y, 100.0f, 0.05f);
  // The second point was never selected, so it shows that only the selection moved.
  EXPECT_NEAR(Points()[1].y, 0.0f, 0.05f);

  // Undo the move group and drag again: the points the selection names are
  // the restored ones.
  manager.UndoTo(manager.GetUndoList().back());
  EXPECT_NEAR(Points()[0].y, 0.0f, 0.05f);
  ASSERT_TRUE(Send(kPress, 0, 0));
  ASSERT_TRUE(Send(kDrag, 50, 0));
  ASSERT_TRUE(Send(kRelease, 50, 0));
  EXPECT_NEAR(Points()[0].x, 50.0f, 0.05f);
  EXPECT_NEAR(Points()[1].x, 600.0f, 0.05f);
}

TEST_F(PolygonEditorTest, OptimizeDropsTheRemovedPointsFromTheSelection) {
  // The second point lies on the straight line between its neighbours, which makes it the one that
  // optimizing removes. It is selected first so that the selection has something to lose.
  Start(EPolygonEditor::kPolygon, EPolygonEditor::kMove,
        {P(-500, 0), P(0, 0), P(500, 0), P(0, 500)});
  ASSERT_TRUE(Send(kPress, 0, 0));
  ASSERT_TRUE(Send(kRelease, 0, 0));
  ASSERT_EQ(tool->GetSelection(), std::vector<int32_t>{IndexAt(1)});
  listener.events.clear();
  EXPECT_TRUE(Click("Optimize"));
  EXPECT_EQ(polygon->GetNumPoints(), 3);
  EXPECT_TRUE(tool->GetSelection().empty());
  EXPECT_EQ(LastStepName(), "Edit Polygon: Optimize");
  EXPECT_EQ(Notices(), std::vector<int>{0});
}

TEST_F(PolygonEditorTest, TheButtonsActOnlyWithAPolygon) {
  Start(EPolygonEditor::kPolygon, EPolygonEditor::kMove, {P(0, 0), P(400, 0), P(0, 400)});
  struct Operation {
    const char* control;
    const char* step;
    int points;
  };
  // The operations run on the same polygon one after another, so the order of the rows matters.
  // Either subdivision adds one point per edge of the closed polygon: 3 becomes 6, then 12. The
  // last two change heights or positions but not the count.
  for (const Operation& o : {Operation{"Subdivide", "Edit Polygon: Subdivide", 6},
                             Operation{"SubdivideSmooth", "Edit Polygon: Subdivide", 12},
                             Operation{"ToFloor", "Edit Polygon: To Floor", 12},
                             Operation{"Flatten", "Edit Polygon: Flatten", 12}}) {
    SCOPED_TRACE(o.control);
    EXPECT_TRUE(Click(o.control));
    EXPECT_EQ(LastStepName(), o.step);
    EXPECT_EQ(polygon->GetNumPoints(), o.points);
    EXPECT_EQ(std::string(tool->GetDialog().GetControlOf<XLabel>("Status")->GetCaption().GetText()),
              "Points: " + std::to_string(o.points));
  }
  // "Closed" sets the flag without a step.
  auto* closed = tool->GetDialog().GetControlOf<XCheckbox>("Closed");
  ASSERT_NE(closed, nullptr);
  // The box is hidden for a polygon; the polyline's tool shows it.
  EXPECT_FALSE(closed->GetVisibleFlag());
  const size_t steps = manager.GetUndoList().size();
  // The click carries no state, so the box is unchecked first and the tool reads it from there.
  closed->SetChecked(false);
  EXPECT_TRUE(Click("Closed"));
  EXPECT_FALSE(polygon->IsClosed());
  EXPECT_EQ(manager.GetUndoList().size(), steps);

  // The mode buttons: exactly one pressed.
  EXPECT_TRUE(Click("Delete"));
  EXPECT_EQ(tool->GetMode(), EPolygonEditor::kDelete);
  for (const char* name : {"Add", "Insert", "Move", "Delete"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(tool->GetDialog().GetControlOf<XButton>(name)->GetPressed(),
              std::string(name) == "Delete" ? 1 : 0);
  }

  // Without a polygon: clicks consumed to no effect, 3D presses and drags
  // left to others.
  tool->SetPolygon(nullptr);
  EXPECT_STREQ(tool->GetDialog().GetControlOf<XLabel>("Status")->GetCaption().GetText(),
               "Points: 0");
  EXPECT_TRUE(Click("Subdivide"));
  // False passes the event on to whoever else wants it, whereas the button click above is still
  // consumed.
  EXPECT_FALSE(Send(kPress, 0, 0));
  EXPECT_FALSE(Send(kDrag, 0, 0));
  EXPECT_FALSE(Send(kRightPress, 0, 0));
  EXPECT_FALSE(Send(kRightDrag, 0, 0));
  EXPECT_FALSE(tool->OnEvent(XEvent(editor_event::kPreDraw, desktop, 0, 0)));
}

TEST_F(PolygonEditorTest, TheTwoInstancesStartAsTheirTableSays) {
  // Both tools are built here without Start(), so the fixture's own tool is null and Send() and
  // Click() cannot be used in this test.
  EPolygonEditor polygonTool(EPolygonEditor::kPolygon, history.get());
  EPolygonEditor polylineTool(EPolygonEditor::kPolyline, history.get());
  EXPECT_STREQ(polygonTool.GetWindow()->GetCaption().GetText(), "Polygon");
  EXPECT_STREQ(polylineTool.GetWindow()->GetCaption().GetText(), "Polyline");
  EXPECT_EQ(polygonTool.GetMode(), EPolygonEditor::kInsert);
  EXPECT_EQ(polylineTool.GetMode(), EPolygonEditor::kAdd);
  auto* closed = polylineTool.GetDialog().GetControlOf<XCheckbox>("Closed");
  ASSERT_NE(closed, nullptr);
  EXPECT_TRUE(closed->GetVisibleFlag());
  EXPECT_TRUE(closed->IsChecked());
  EXPECT_FALSE(polygonTool.IsShown());
  polygonTool.Show();
  EXPECT_TRUE(polygonTool.IsShown());
  polygonTool.Hide();
  EXPECT_FALSE(polygonTool.IsShown());

  // A polygon handed over: the listener told, "Closed" its flag, no point
  // selected.
  EPolygon line;
  line.SetRecordUndo(false);
  // The opposite of the box's starting state, so the check below can only pass if the box follows
  // the polygon.
  line.SetClosed(false);
  // Marked as selected beforehand to show that taking over a polygon clears the flag.
  line.AddPoint(P(0, 0))->selected = true;
  // Set before the polygon, unlike in Start(), because the notice of the handover is what gets
  // counted.
  polylineTool.SetListener(&listener);
  polylineTool.SetPolygon(&line);
  EXPECT_EQ(listener.Count(10), 1);
  EXPECT_FALSE(closed->IsChecked());
  EXPECT_FALSE(line.GetPoints().GetHead()->GetValue()->selected);
  EXPECT_STREQ(polylineTool.GetDialog().GetControlOf<XLabel>("Status")->GetCaption().GetText(),
               "Points: 1");
}

}  // namespace
