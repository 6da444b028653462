// The map screen from the game's layout: the paths' geometry, the travelling
// vehicles' icons and their order, the five labels and their texts, and the
// label search's placing and giving up, through the real UI manager.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Gui/controls/UIStaticText.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/screens/CTrxMap.h"
#include "gui_test/GuiFixture.h"
#include "world/scene/ESceneRegistries.h"

namespace {

// Checks the map screen through a real UI manager. SetUp opens a fresh map, sets the basis and
// mission positions and runs one Update, so each test starts with the geometry ready. Tests then
// change paths, vehicles, time or sizes and call Update before reading icon positions, label slots
// or label places, since that call brings the screen up to date. A vehicle can be added only while
// the geometry is ready, so tests that drop it with SetPath, SetUpFromScene or Reset must call
// Update first.
class MapScreen : public gui_test::GuiManagerTest {
 protected:
  void SetUp() override {
    GuiManagerTest::SetUp();
    gui_test::RegisterGameWidgetTypes();
    UseGameData({"UI/Game/Map/Map.xml", "UI/Game/styles/common.xml"});
    gui_test::PutBuiltPictures("UI/Game/Map", *pictures.get());
    map = std::make_unique<CTrxMap>();
    map->Open();
    ASSERT_NE(map->GetParent(), nullptr);
    map->SetBasisPos(60, 260);
    map->SetMissionPos(360, 60);
    map->Update();  // the geometry
    ASSERT_TRUE(map->IsGeometryReady());
  }
  void TearDown() override {
    // The map goes first, while the base fixture it was opened under is still set up.
    map->Close();
    map.reset();
    GuiManagerTest::TearDown();
  }
  std::u16string TimeOf(int slot) {
    const UIStaticText* text = map->GetLabelTime(slot);
    // A missing label text gives a marker that matches no time, so the test fails on a comparison
    // instead of reading a null pointer.
    return text != nullptr ? std::u16string(text->GetText().GetText()) : u"<none>";
  }
  UIElement* Element(const char* id) { return FindElement<UIElement>(*map, id); }
  void ClickOn(const UIElement* element) {
    // A failed ASSERT here leaves only this helper; the calling test runs on.
    ASSERT_NE(element, nullptr);
    float x = element->GetWidth() / 2, y = element->GetHeight() / 2;
    // The centre is in the element's own coordinates, while ClickAt needs a window position.
    element->GetScreenPlacement().TransformPoint(x, y);
    ClickAt(static_cast<int>(x), static_cast<int>(y));
  }

  std::unique_ptr<CTrxMap> map;
};

// SetPath invalidates the geometry, and until the next Update the length reads as 1 and vehicles
// are refused. Rebuilt, the road is about 152.3 + 212.6 = 364.9 long.
TEST_F(MapScreen, AnOrderBeforeTheGeometryIsBuiltAddsNoIcon) {
  map->SetPath(0, {{200, 200}});
  EXPECT_FALSE(map->IsGeometryReady());
  EXPECT_FLOAT_EQ(map->GetPathLength(0), 1.0f);
  EXPECT_FALSE(map->AddVehicleIcon(0, VT_POLICE_STW, 1, 20));
  EXPECT_EQ(map->GetTravellerCount(), 0);
  map->Update();
  // Basis centre (60, 260) to (200, 200) to the mission's (360, 60).
  const float length = std::hypot(140.0f, 60.0f) + std::hypot(160.0f, 140.0f);
  EXPECT_NEAR(map->GetPathLength(0), length, 0.01f);
  EXPECT_TRUE(map->AddVehicleIcon(0, VT_POLICE_STW, 1, 20));
  EXPECT_EQ(map->GetTravellerCount(), 1);
}

TEST_F(MapScreen, PathIndexesOutsideTheThreePathsAreRefused) {
  for (int path : {-1, 3, 1000}) {
    EXPECT_FALSE(map->SetPath(path, {{1, 1}})) << path;
    EXPECT_FALSE(map->AddVehicleIcon(path, VT_POLICE_STW, 1, 20)) << path;
    EXPECT_FLOAT_EQ(map->GetPathLength(path), 1.0f) << path;
  }
  EXPECT_EQ(map->GetTravellerCount(), 0);
  // A refused path must not invalidate the geometry that SetUp built.
  EXPECT_TRUE(map->IsGeometryReady());
}

// Icons are handed out in turn, so the vehicle after the last free icon shares the first one. No
// time passes here, so no arrival can free an icon. The first vehicle has the shortest journey,
// which keeps it at index 0.
TEST_F(MapScreen, TheThirtyFirstVehicleReusesTheFirstIcon) {
  ASSERT_TRUE(map->AddVehicleIcon(2, VT_AMBULANCE_RTW, 1, 100));
  map->Update();
  UIElement* first = map->GetIcon(0);
  ASSERT_NE(first, nullptr);
  for (int i = 0; i < CTrxMap::kIcons - 1; ++i)
    ASSERT_TRUE(map->AddVehicleIcon(2, VT_AMBULANCE_RTW, i + 2, 200));
  ASSERT_TRUE(map->AddVehicleIcon(2, VT_AMBULANCE_RTW, 31, 300));
  map->Update();
  int sharing = 0;
  for (int i = 0; i < map->GetTravellerCount(); ++i) sharing += map->GetIcon(i) == first ? 1 : 0;
  EXPECT_EQ(sharing, 2);
}

TEST_F(MapScreen, AnIconLiesAtItsRemainingShareOfThePathFromTheBasis) {
  ASSERT_TRUE(map->AddVehicleIcon(1, VT_FIREFIGHTERS_DLK, 7, 10));
  map->Update();
  UIElement* icon = map->GetIcon(0);
  float x = 0, y = 0;
  icon->GetPos(x, y);
  EXPECT_NEAR(x + icon->GetWidth() / 2, 360, 0.01f);  // all of the way left
  // After 7.5 of 10 seconds a quarter of the way is left. Measured from the basis at (60, 260)
  // towards (360, 60), that puts the icon's centre at (135, 210).
  map->AddTime(7.5f);
  map->Update();
  icon->GetPos(x, y);
  EXPECT_NEAR(x + icon->GetWidth() / 2, 60 + 300 * 0.25f, 0.01f);
  EXPECT_NEAR(y + icon->GetHeight() / 2, 260 - 200 * 0.25f, 0.01f);
  // 10.1 seconds in all, just past the journey's 10.
  map->AddTime(2.6f);
  map->Update();
  EXPECT_EQ(map->GetTravellerCount(), 0);  // arrived
  EXPECT_TRUE(icon->IsSleeping());
}

TEST_F(MapScreen, TheScenesPositionsAndPathsReplaceTheMapsOwn) {
  // These points must be replaced, not added to: path 2 is later expected to be exactly 500 long.
  map->SetPath(2, {{10, 10}, {20, 20}});
  map->Update();
  EMapScreenData data;
  data.basePosition = {100, 300};
  data.secondPosition = {400, 100};
  data.waypoints[1] = {{100, 100}};
  data.waypoints[2] = {{250, 300}, {400, 300}};
  map->SetUpFromScene(data);
  EXPECT_FALSE(map->IsGeometryReady());
  map->Update();
  const UIElement* basis = Element("map_basis");
  ASSERT_NE(basis, nullptr);
  float x = 0, y = 0;
  basis->GetPos(x, y);
  EXPECT_NEAR(x + basis->GetWidth() / 2, 100, 0.01f);
  EXPECT_NEAR(y + basis->GetHeight() / 2, 300, 0.01f);
  EXPECT_NEAR(map->GetPathLength(0), std::hypot(300.0f, 200.0f), 0.01f);  // straight
  EXPECT_NEAR(map->GetPathLength(1), 200 + 300, 0.01f);
  EXPECT_NEAR(map->GetPathLength(2), 150 + 150 + 200, 0.01f);
}

// Journeys last 10 to 60 seconds. After 5 seconds the first has 5 left and the sixth, with 55,
// gets no label. After 11 the first is gone, the others move down one index, and the sixth, now at
// index 4, has 49 left.
TEST_F(MapScreen, SixTravellersLabelTheFiveNearestAndAnArrivalHandsTheSlotOn) {
  for (int i = 0; i < 6; ++i)
    ASSERT_TRUE(map->AddVehicleIcon(i % 3, VT_POLICE_STW, i + 1, 10.0f * (i + 1)));
  map->AddTime(5);
  map->Update();
  // Nearest first: the shortest journeys.
  for (int i = 0; i < 5; ++i) EXPECT_GE(map->GetLabelSlot(i), 0) << i;
  EXPECT_EQ(map->GetLabelSlot(5), -1);
  const int firstSlot = map->GetLabelSlot(0);
  EXPECT_EQ(TimeOf(firstSlot), u"0:05");
  map->AddTime(6);  // the first arrives
  map->Update();
  ASSERT_EQ(map->GetTravellerCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_GE(map->GetLabelSlot(i), 0) << i;
  EXPECT_EQ(map->GetLabelSlot(4), firstSlot);  // the sixth took the freed slot
  EXPECT_EQ(TimeOf(firstSlot), u"0:49");
}

// Rounding comes before the split into minutes, so 59.01 becomes 60 seconds and reads 1:00, not
// 0:60. A type without its own abbreviation falls back to the general vehicle name key.
TEST_F(MapScreen, RemainingTimesAreRoundedUpToWholeSeconds) {
  struct Case {
    float seconds;
    const char* text;
  };
  for (const Case& c : {Case{61.2f, "1:02"}, Case{60.0f, "1:00"}, Case{59.01f, "1:00"},
                        Case{0.2f, "0:01"}, Case{0.0f, "0:00"}, Case{600.5f, "10:01"}})
    EXPECT_STREQ(CTrxMap::FormatRemaining(c.seconds).GetText(), c.text) << c.seconds;
  EXPECT_STREQ(CTrxMap::AbbreviationKey(VT_POLICE_STW).GetText(), "ID_ABBR_STW");
  EXPECT_STREQ(CTrxMap::AbbreviationKey(VT_NOSQUAD).GetText(), "ID_STATIC_VEHICLE_NAME");
}

TEST_F(MapScreen, LabelsStayInsideTheBoxAndOffTheMarkersAndEachOther) {
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(map->AddVehicleIcon(0, VT_POLICE_STW, i + 1, 40));
  map->AddTime(20);  // all five at the middle of the road, on one spot
  map->Update();
  const UIElement* area = Element("map_box");
  float ax = 0, ay = 0;
  area->GetPos(ax, ay);
  struct Box {
    float l, t, r, b;
  };
  std::vector<Box> boxes;
  for (int slot = 0; slot < CTrxMap::kLabels; ++slot) {
    // Hidden labels are skipped here, but the count of five below still makes one fail the test.
    if (!map->IsLabelShown(slot)) continue;
    const UIElement* box = map->GetLabelBox(slot);
    float x = 0, y = 0;
    box->GetPos(x, y);
    boxes.push_back({x, y, x + box->GetWidth(), y + box->GetHeight()});
    // The margins are 25 at the left and top but 5 at the right and bottom.
    EXPECT_GE(x, ax + 25) << slot;
    EXPECT_GE(y, ay + 25) << slot;
    EXPECT_LE(x + box->GetWidth(), ax + area->GetWidth() - 5) << slot;
    EXPECT_LE(y + box->GetHeight(), ay + area->GetHeight() - 5) << slot;
  }
  ASSERT_EQ(boxes.size(), 5u);
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      // Strict comparisons let boxes touch along an edge.
      const bool overlap = boxes[i].l < boxes[j].r && boxes[j].l < boxes[i].r &&
                           boxes[i].t < boxes[j].b && boxes[j].t < boxes[i].b;
      EXPECT_FALSE(overlap) << i << " " << j;
    }
}

TEST_F(MapScreen, ACrowdedLabelIsHiddenRatherThanDrawnOverTheMarkers) {
  // A map box too small for any label within its margins.
  Element("map_box")->SetSize(100, 60);
  ASSERT_TRUE(map->AddVehicleIcon(0, VT_POLICE_STW, 1, 40));
  map->AddTime(10);
  map->Update();
  // A label that finds no place keeps its slot; it is only hidden and parked at (1000, 1000).
  const int slot = map->GetLabelSlot(0);
  ASSERT_GE(slot, 0);
  EXPECT_FALSE(map->IsLabelShown(slot));
  float x = 0, y = 0;
  map->GetLabelBox(slot)->GetPos(x, y);
  EXPECT_FLOAT_EQ(x, 1000);
  EXPECT_FLOAT_EQ(y, 1000);
}

TEST_F(MapScreen, AZeroSizeLabelBoxGivesUpInsteadOfSearchingForEver) {
  // Tall but too narrow for its margins, so no place is ever acceptable;
  // a box of no size, or of a tiny one, would hardly widen its circle.
  Element("map_box")->SetSize(20, 300);
  for (float size : {0.0f, 0.0001f, 0.5f}) {
    SCOPED_TRACE(size);
    // All label boxes are resized because the vehicle's slot is known only after Update.
    for (int slot = 0; slot < CTrxMap::kLabels; ++slot) map->GetLabelBox(slot)->SetSize(size, size);
    ASSERT_TRUE(map->AddVehicleIcon(0, VT_POLICE_STW, 1, 40));
    map->AddTime(10);
    map->Update();  // returns
    EXPECT_FALSE(map->IsLabelShown(map->GetLabelSlot(0)));
    map->Reset();
    // Reset drops the geometry too, so without this Update the next size's vehicle would be
    // refused.
    map->Update();
  }
}

TEST_F(MapScreen, TheCloseButtonSlidesTheMapOutLeavingTheButton) {
  ASSERT_TRUE(map->IsUIElementShown());
  ClickOn(Element("map_closebutton"));
  EXPECT_FALSE(map->IsUIElementShown());
  // Jumps to the end of the slide, where only the button's width is left at the right edge of the
  // 1024 wide layout.
  map->HideNow();
  float x = 0, y = 0;
  map->GetPos(x, y);
  EXPECT_FLOAT_EQ(x, 1024 - Element("map_closebutton")->GetWidth());
  map->Reset();
  EXPECT_EQ(map->GetTravellerCount(), 0);
  EXPECT_FALSE(map->IsGeometryReady());
}

}  // namespace
