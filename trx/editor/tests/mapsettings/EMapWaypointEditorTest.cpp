// The overview map's waypoint editor on a running editor's scene: the base,
// the target and the three waypoint lines placed, picked, dragged and
// removed through the map view's events, the lines switched, and the
// working copies written by "Ok" and dropped by "Cancel". What it does not
// handle goes on to the map properties dialog.
#include "editor/mapsettings/EMapWaypointEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "baselib/files/BLFileSystem.h"
#include "editor/core/EEditor.h"
#include "editor/mapsettings/EMapPropertiesDialog.h"
#include "editor_test/DialogEvents.h"
#include "editor_test/RunningEditor.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneRegistries.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XImage.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"

namespace {

// The map properties dialog as the editor sees what is passed on.
class WaypointParent : public XEventHandler {
 public:
  // The answer handed back is settable, so a test can flip it and see that the editor returns what
  // its parent said and not a result of its own. The type is recorded either way.
  bool OnEvent(const XEvent& event) override {
    types.push_back(event.type);
    return answer;
  }
  std::vector<int> types;
  bool answer = true;
};

// Drives the editor without a mouse: points are given in map coordinates, and controls are used by
// name through `events`. `parent` is declared first and so is destroyed last, as the editor keeps
// working with its address.
class MapWaypointTest : public editor_test::RunningEditorTest {
 protected:
  // `data` is a reference into the scene, so these assignments change the scene itself. They must
  // come before `Open()`, which takes the working copies. `parent` is made the active handler
  // first too, so that closing the editor has a handler to give control back to.
  void SetUp() override {
    RunningEditorTest::SetUp();
    // No base, no target, waypoints on the sea line only.
    EMapScreenData& data = scene->GetMapScreenData();
    data = EMapScreenData();
    data.waypoints[1] = {{300, 300}, {320, 340}};
    data.mapImageName = "Harbour fire";
    main->SetActiveHandler(&parent);
    waypoints = std::make_unique<EMapWaypointEditor>(main.get(), &parent);
    events = std::make_unique<editor_test::DialogEvents>(*waypoints, waypoints->GetDialog());
    waypoints->Open();
  }
  // Goes in the reverse order of `SetUp`: `events` works on the editor and its dialog, and the
  // editor was given `main`, so each one goes before what it depends on.
  void TearDown() override {
    events.reset();
    waypoints.reset();
    RunningEditorTest::TearDown();
  }
  // A press, right press or drag of the map view at the map point.
  bool AtMap(int type, float x, float y) {
    // The view's events carry screen coordinates, while the editor stores map coordinates.
    // Converting here lets the tests state the points they expect in the lines without regard to
    // where the view lies.
    const Vec2 screen = waypoints->ToScreen(Vec2(x, y));
    return waypoints->OnEvent(XEvent(type, waypoints->GetMapView(), screen.x, screen.y));
  }
  bool Press(float x, float y) { return AtMap(XImage::kLeftPress, x, y); }
  bool RightPress(float x, float y) { return AtMap(XImage::kRightPress, x, y); }
  bool Drag(float x, float y) { return AtMap(XImage::kLeftDrag, x, y); }
  // Type 0 is the land line, the one current after opening. 1 is sea and 2 is air, in the order of
  // the "PathType" rows.
  const std::vector<Vec2>& Line(int type = 0) const { return waypoints->GetLine(type); }

  WaypointParent parent;
  std::unique_ptr<EMapWaypointEditor> waypoints;
  std::unique_ptr<editor_test::DialogEvents> events;
};

TEST_F(MapWaypointTest, OpenShowsTheScenesDataInTheTargetMode) {
  EXPECT_TRUE(waypoints->IsShown());
  EXPECT_STREQ(waypoints->GetWindow()->GetCaption().GetText(), "Map Waypoint Editor");
  EXPECT_EQ(main->GetActiveHandler(), waypoints.get());
  EXPECT_EQ(waypoints->GetMode(), EMapWaypointEditor::kModeTarget);
  EXPECT_EQ(waypoints->GetDialog().GetControlOf<XButton>("ModeTarget")->GetPressed(), 1);
  EXPECT_EQ(waypoints->GetDialog().GetControlOf<XButton>("ModeBase")->GetPressed(), 0);
  EXPECT_EQ(events->ListTexts("PathType"), (std::vector<std::string>{"Land", "Sea", "Air"}));
  EXPECT_EQ(waypoints->GetPathType(), 0);
  EXPECT_EQ(events->Text("TargetName"), "Harbour fire");
  // The sea line is filled although land is the current type: opening copies the lines of the
  // other types too.
  EXPECT_EQ(Line(1).size(), 2u);
  // The build's plain overview picture is in the base data, where the
  // modification device falls back to.
  BLFileSystem* fs = BLFileSystem::GetInstance();
  BLFile* picture = fs->Open("base:UI/Game/Map/map_editor_nos3tc.bmp", BLFM_READ);
  EXPECT_NE(picture, nullptr);
  if (picture != nullptr) fs->Close(picture);
  const XRect view = waypoints->GetMapView()->GetRect();
  EXPECT_EQ(view.w, 496.0f);
  EXPECT_EQ(view.h, 396.0f);
  // Map coordinates start 20 pixels above and left of the view.
  const Vec2 map = waypoints->ToMap(view.x, view.y);
  EXPECT_EQ(map, Vec2(20.0f, 20.0f));
}

TEST_F(MapWaypointTest, ABaseRightClickedAwayIsNeitherDrawnNorJoined) {
  EXPECT_TRUE(events->Click("ModeBase"));
  EXPECT_TRUE(Press(100, 100));
  EXPECT_EQ(waypoints->GetBase(), Vec2(100, 100));
  // Placing a base does not begin a drag. A drag needs a press on something already there.
  EXPECT_FALSE(waypoints->IsDragging());
  events->Click("ModeWaypoint");
  Press(200, 100);
  // The recorded operations are emptied before each overlay, so the counts below belong to that
  // one drawing.
  renderer.ops.clear();
  waypoints->DrawOverlay();
  EXPECT_EQ(renderer.Of("line").size(), 1u);  // base to the first point
  events->Click("ModeBase");
  // The click is 4 and 3 off the base, a distance of 5, so a right click need not hit the point
  // exactly to remove it.
  EXPECT_TRUE(RightPress(104, 97));
  EXPECT_FALSE(waypoints->GetBase().IsSet());
  renderer.ops.clear();
  waypoints->DrawOverlay();
  EXPECT_TRUE(renderer.Of("line").empty());
  // This one is an assertion because the next line indexes the first entry, which must exist.
  ASSERT_EQ(renderer.Of("fill").size(), 1u);  // the waypoint's box alone
  EXPECT_EQ(renderer.Of("fill")[0].c[0], 0x60ffffffu);
}

// Points `a` and `b` are 100 apart on y = 100. A click at (150,103) is 3 from the stretch between
// them and goes in the middle. With the base at (100,300), the stretch from it to `a` runs along x
// = 100, so (97,200) is 3 from it and goes in front. (300,97) is 3 from the stretch between `b`
// and the target at (400,100) and goes last. The clicks are all more than 10 from `a` and `b`,
// otherwise they would pick a point and place none.
TEST_F(MapWaypointTest, WaypointsAreAppendedThenInsertedAtTheNearestPart) {
  struct Case {
    const char* what;
    Vec2 base;
    Vec2 target;
    Vec2 click;
    std::vector<Vec2> expected;
  };
  const Vec2 a(100, 100);
  const Vec2 b(200, 100);
  const Case cases[] = {
      {"between the two", {}, {}, {150, 103}, {a, {150, 103}, b}},
      {"past the first, no base", {}, {}, {60, 100}, {{60, 100}, a, b}},
      {"past the last, no target", {}, {}, {260, 100}, {a, b, {260, 100}}},
      {"near the base's line", {100, 300}, {400, 100}, {97, 200}, {{97, 200}, a, b}},
      {"near the target's line", {100, 300}, {400, 100}, {300, 97}, {a, b, {300, 97}}},
  };
  for (const Case& c : cases) {
    // The scene's land line is empty, its base and target not set.
    waypoints->Open();
    events->Click("ModeBase");
    // A case with an empty base or target leaves it unplaced, so the line has no stretch on that
    // side to be near to.
    if (c.base.IsSet()) Press(c.base.x, c.base.y);
    events->Click("ModeTarget");
    if (c.target.IsSet()) Press(c.target.x, c.target.y);
    events->Click("ModeWaypoint");
    Press(a.x, a.y);
    Press(b.x, b.y);
    // Stops here if the two starting points were not both placed, since the expected order would
    // then mean nothing.
    ASSERT_EQ(Line().size(), 2u) << c.what;
    EXPECT_TRUE(Press(c.click.x, c.click.y));
    EXPECT_EQ(Line(), c.expected) << c.what;
  }
}

TEST_F(MapWaypointTest, PicksWithinTenAndOnlyAStrictlyNearerPointReplaces) {
  events->Click("ModeWaypoint");
  Press(100, 100);
  // At 16 from the first point this is out of picking reach and places a second one. The two are
  // still close enough for their reaches to overlap between x = 106 and x = 110, which the tie
  // below needs.
  Press(116, 100);
  // Exactly 10 from the first point picks it; at 8 from both, the first.
  EXPECT_TRUE(waypoints->PickPoint(Vec2(100, 110)));
  EXPECT_EQ(waypoints->GetSelectedPoint(), 0);
  EXPECT_TRUE(waypoints->PickPoint(Vec2(108, 100)));
  EXPECT_EQ(waypoints->GetSelectedPoint(), 0);
  // 9 from the first point and 7 from the second: both are in reach, and the second wins by being
  // strictly nearer.
  EXPECT_TRUE(waypoints->PickPoint(Vec2(109, 100)));
  EXPECT_EQ(waypoints->GetSelectedPoint(), 1);
  // 11 from the first point and about 19 from the second, so neither is in reach.
  EXPECT_FALSE(waypoints->PickPoint(Vec2(100, 111)));
}

TEST_F(MapWaypointTest, ADragMovesThePointByTheMouseMovement) {
  events->Click("ModeWaypoint");
  Press(100, 100);
  Press(200, 100);
  // The press is 3 right of and 2 above the point at (200,100). It picks the point and leaves it
  // where it is, so that offset has to survive the drag.
  EXPECT_TRUE(Press(203, 98));
  EXPECT_TRUE(waypoints->IsDragging());
  EXPECT_EQ(waypoints->GetSelectedPoint(), 1);
  EXPECT_TRUE(Drag(213, 118));
  EXPECT_TRUE(Drag(223, 120));
  // The two moves are (10,20) and (10,2), which take the point from (200,100) to (210,120) and
  // then (220,122). A point that jumped to the mouse would end at (223,120).
  EXPECT_EQ(Line()[1], Vec2(220, 122));
  EXPECT_EQ(Line().size(), 2u);
  // Elsewhere a new point is placed.
  EXPECT_TRUE(Press(400, 400));
  EXPECT_FALSE(waypoints->IsDragging());
  EXPECT_EQ(Line().size(), 3u);
  // The target too moves by the movement, and a right click removes a
  // waypoint.
  events->Click("ModeTarget");
  Press(50, 50);
  Press(52, 52);
  Drag(62, 47);
  // From the press at (52,52) to (62,47) is a movement of (10,-5), added to the target's (50,50).
  EXPECT_EQ(waypoints->GetTarget(), Vec2(60, 45));
  events->Click("ModeWaypoint");
  EXPECT_TRUE(RightPress(101, 101));
  EXPECT_EQ(Line().size(), 2u);
  // The first waypoint is gone and the dragged one has moved up to index 0, so the removal keeps
  // the order of the rest.
  EXPECT_EQ(Line()[0], Vec2(220, 122));
}

TEST_F(MapWaypointTest, PathTypeSwitchesTheLineAndKeepsTheOthers) {
  events->Click("ModeWaypoint");
  Press(100, 100);
  ASSERT_TRUE(events->SelectRow("PathType", 1));
  EXPECT_EQ(waypoints->GetPathType(), 1);
  Press(500, 500);
  EXPECT_EQ(Line(0).size(), 1u);
  // Two points from `SetUp` and the one just pressed. The land line keeps its single point.
  EXPECT_EQ(Line(1).size(), 3u);
  EXPECT_TRUE(Line(2).empty());
  renderer.ops.clear();
  waypoints->DrawOverlay();
  // One box for each point of the current sea line. The land point adds none, nor do the unset
  // base and target.
  EXPECT_EQ(renderer.Of("fill").size(), 3u);
}

TEST_F(MapWaypointTest, CancelLeavesTheSceneAndOkWritesTheCopies) {
  events->Click("ModeWaypoint");
  Press(100, 100);
  events->Type("TargetName", "Chemical plant");
  EXPECT_TRUE(events->Click("Cancel"));
  EXPECT_FALSE(waypoints->IsShown());
  EXPECT_EQ(main->GetActiveHandler(), &parent);
  // A reference into the scene, so the checks after "Ok" further down see the written values
  // without fetching the data again.
  const EMapScreenData& data = scene->GetMapScreenData();
  EXPECT_TRUE(data.waypoints[0].empty());
  EXPECT_EQ(data.mapImageName, BLString("Harbour fire"));

  waypoints->Open();
  EXPECT_TRUE(Line(0).empty());
  EXPECT_EQ(events->Text("TargetName"), "Harbour fire");
  // No mode is chosen before this press: reopening starts in target mode again, although the
  // waypoint mode was on at "Cancel". The point therefore becomes the target, which "Ok" stores as
  // `secondPosition`.
  Press(40, 60);
  events->Click("ModeWaypoint");
  Press(100, 100);
  events->Type("TargetName", "Chemical plant");
  EXPECT_TRUE(events->Click("Ok"));
  ASSERT_EQ(data.waypoints[0].size(), 1u);
  EXPECT_EQ(data.waypoints[0][0].x, 100.0f);
  EXPECT_EQ(data.secondPosition.x, 40.0f);
  EXPECT_EQ(data.secondPosition.y, 60.0f);
  // The sea line was not edited, and writing the copies back leaves its two points in place.
  EXPECT_EQ(data.waypoints[1].size(), 2u);
  EXPECT_EQ(data.mapImageName, BLString("Chemical plant"));
}

TEST_F(MapWaypointTest, WhatItLeavesGoesToTheMapProperties) {
  parent.types.clear();
  parent.answer = true;
  EXPECT_TRUE(waypoints->OnEvent(XEvent(XD_LBUTTONDOWN, desktop, 10.0f, 10.0f)));
  // With the answer turned to false the editor's own result follows it, so a passed-on event
  // counts as handled just when the parent says so.
  parent.answer = false;
  EXPECT_FALSE(waypoints->OnEvent(XEvent(XN_KEYDOWN, desktop, 13, 0)));
  EXPECT_EQ(parent.types, (std::vector<int>{XD_LBUTTONDOWN, XN_KEYDOWN}));
  // The hide button closes it.
  EXPECT_TRUE(waypoints->OnEvent(XEvent(XN_HIDE, nullptr, 0, 0)));
  EXPECT_FALSE(waypoints->IsShown());
}

TEST_F(MapWaypointTest, TheMapPropertiesButtonOpensAndClosesIt) {
  // The fixture's editor is closed first, because the properties dialog works with an instance of
  // its own and both compete for the active handler.
  waypoints->Close();
  EMapPropertiesDialog* properties = main->GetMapProperties();
  main->SetMode(EDITOR_MODE_MAPPROPERTIES);
  EMapWaypointEditor* own = properties->GetWaypointEditor();
  ASSERT_NE(own, nullptr);
  XControl* button = properties->GetDialog().GetControl("MapWaypoints");
  EXPECT_TRUE(properties->OnEvent(XEvent(XN_CLICKED, button, 0, 0)));
  EXPECT_TRUE(own->IsShown());
  EXPECT_EQ(main->GetActiveHandler(), own);
  // The same button toggles: a second click closes the editor and makes the properties dialog the
  // active handler again.
  EXPECT_TRUE(properties->OnEvent(XEvent(XN_CLICKED, button, 0, 0)));
  EXPECT_FALSE(own->IsShown());
  EXPECT_EQ(main->GetActiveHandler(), properties);
  EXPECT_TRUE(properties->OnEvent(XEvent(XN_CLICKED, button, 0, 0)));
  // Leaving the mode while the editor is open closes it as well, and no handler stays active that
  // belongs to the mode just left.
  main->SetMode(EDITOR_MODE_SCENE);
  EXPECT_FALSE(own->IsShown());
  EXPECT_EQ(main->GetActiveHandler(), nullptr);
}

}  // namespace
