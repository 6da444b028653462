// The radar from the game's layout over a fixture scene on stepped UI time:
// the picture's letterbox, refused bounds, the camera jumps and drags, the
// markers' merging, blinking and pruning, the stored views' buttons and
// their save-game record.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "Gui/controls/UIGeneralButton.h"
#include "gfx/draw/Bitmap.h"
#include "screens/RadarScene.h"
#include "world/serializer/ESerializer.h"

namespace {

using radar_test::FloorRadar;

class Radar : public radar_test::RadarTest {
 protected:
  void SetUp() override {
    RadarTest::SetUp();
    ASSERT_TRUE(radar->SetWorldBounds(2000, 1000, 0, 0));
  }
  std::string PictureOf(const char* id, int state) {
    const auto* button = FindElement<UIGeneralButton>(*radar, id);
    const Bitmap* image = button != nullptr ? button->GetLook(state).image : nullptr;
    return image != nullptr ? image->GetName().GetText() : "";
  }
  bool MarkerAwake(const RadarMarker* marker) {
    return marker != nullptr && marker->element != nullptr && !marker->element->IsSleeping();
  }
};

TEST_F(Radar, TheMapPictureIsLetterboxedIntoTheMapElement) {
  struct Case {
    float maxX, maxY;
    float left, top, width, height;
  };
  // The map element is 180 x 180.
  for (const Case& c : {Case{2000, 1000, 0, 45, 180, 90}, Case{1000, 2000, 45, 0, 90, 180},
                        Case{500, 500, 0, 0, 180, 180}}) {
    ASSERT_TRUE(radar->SetWorldBounds(c.maxX, c.maxY, 0, 0));
    float left, top, width, height;
    radar->GetPictureRect(left, top, width, height);
    EXPECT_FLOAT_EQ(left, c.left) << c.maxX << "x" << c.maxY;
    EXPECT_FLOAT_EQ(top, c.top) << c.maxX << "x" << c.maxY;
    EXPECT_FLOAT_EQ(width, c.width) << c.maxX << "x" << c.maxY;
    EXPECT_FLOAT_EQ(height, c.height) << c.maxX << "x" << c.maxY;
    // The bands on both sides are equal.
    EXPECT_FLOAT_EQ(180 - (top + height), top);
    EXPECT_FLOAT_EQ(180 - (left + width), left);
    const UIElement* clip = FindElement<UIElement>(*radar, "radar_clip");
    EXPECT_FLOAT_EQ(clip->GetWidth(), c.width);
    EXPECT_FLOAT_EQ(clip->GetHeight(), c.height);
  }
  // World y grows upwards on the picture.
  ASSERT_TRUE(radar->SetWorldBounds(2000, 1000, 0, 0));
  float rx, ry;
  radar->WorldToRadar(0, 1000, rx, ry);
  EXPECT_FLOAT_EQ(rx, 0);
  EXPECT_FLOAT_EQ(ry, 45);
  radar->WorldToRadar(2000, 0, rx, ry);
  EXPECT_FLOAT_EQ(rx, 180);
  EXPECT_FLOAT_EQ(ry, 135);
}

TEST_F(Radar, EmptyOrDamagedBoundsAreRefusedAndLeaveNoBounds) {
  struct Case {
    float maxX, maxY, minX, minY;
  };
  for (const Case& c : {Case{100, 500, 100, 0}, Case{500, 100, 0, 100}, Case{0, 500, 100, 0},
                        Case{NAN, 500, 0, 0}, Case{INFINITY, 500, 0, 0}}) {
    FloorRadar fresh(camera);
    fresh.Open();
    TakeLines();
    EXPECT_FALSE(fresh.SetWorldBounds(c.maxX, c.maxY, c.minX, c.minY)) << c.maxX << " " << c.maxY;
    EXPECT_FALSE(fresh.HasBounds());
    const std::vector<std::string> lines = TakeLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("?CTrxRadar::SetWorldBounds", 0), 0u) << lines[0];
    // Without bounds neither markers nor camera moves.
    fresh.AddMissionSpotMarker(OstVector_cl(10, 10, 0));
    EXPECT_EQ(fresh.GetMarkers().GetCount(), 0);
    fresh.Close();
  }
  // A radar whose layout did not load has no map element size.
  FloorRadar unloaded(camera);
  EXPECT_FALSE(unloaded.SetWorldBounds(2000, 1000, 0, 0));
}

TEST_F(Radar, AClickOnThePictureMovesTheCameraAndOneInTheBandDoesNothing) {
  Frames(1, 0.05);  // the floor point under the screen centre
  int x = 0, y = 0;
  RadarPixel(90, 20, x, y);  // in the band above the picture (it starts at 45)
  ClickAt(x, y);
  EXPECT_EQ(camera.placed, 0);
  EXPECT_EQ(game.cameraMoves, 0);
  // Radar (45, 90) is world (500, 500); the camera keeps its offset from
  // the floor point (-200, 0, +400).
  RadarPixel(45, 90, x, y);
  ClickAt(x, y);
  ASSERT_GE(camera.placed, 1);
  EXPECT_NEAR(camera.position.x, 300, 12);
  EXPECT_NEAR(camera.position.y, 500, 12);
  EXPECT_FLOAT_EQ(camera.position.z, 400);
  EXPECT_GE(game.cameraMoves, 1);
}

TEST_F(Radar, DraggingMovesTheCameraEveryFrameButNeverOutOfTheBoundary) {
  Frames(1, 0.05);
  int x = 0, y = 0;
  RadarPixel(100, 90, x, y);
  input.left = true;
  cursor->x = x, cursor->y = y;
  Frames(1, 0.05);
  float lastX = camera.position.x;
  for (int step = 1; step <= 4; ++step) {
    RadarPixel(100 + 10.0f * step, 90, x, y);
    cursor->x = x;
    const int placed = camera.placed;
    Frames(1, 0.05);
    EXPECT_GT(camera.placed, placed) << step;
    EXPECT_GT(camera.position.x, lastX) << step;
    lastX = camera.position.x;
  }
  // At the picture's left edge the camera (200 units behind the floor
  // point) would leave the boundary: it stays where it is.
  RadarPixel(1, 90, x, y);
  cursor->x = x;
  Frames(3, 0.05);
  EXPECT_GE(camera.position.x, 0);
  input.left = false;
  Frames(1, 0.05);
  const int placed = camera.placed;
  Frames(2, 0.05);
  EXPECT_EQ(camera.placed, placed);  // released: no more moves
}

TEST_F(Radar, TwoPoliceCarsFiveUnitsApartShareAMarkerAndPartAtTheNextRefresh) {
  // 5 radar units are 5 x 2000 / 180 world units.
  const float five = 5 * 2000.0f / 180.0f;
  AddVehicle(VT_POLICE_STW, 1000, 500);
  EGenericObject* second = AddVehicle(VT_POLICE_STW, 1000 + five, 500);
  Frames(1, 0.35);
  EXPECT_EQ(CountMarkers(CTrxRadar::kPoliceVehicle), 1);
  second->SetPosition(OstVector_cl(1500, 500, 0));
  Frames(1, 0.1);  // before the next refresh
  EXPECT_EQ(CountMarkers(CTrxRadar::kPoliceVehicle), 1);
  Frames(1, 0.25);
  EXPECT_EQ(CountMarkers(CTrxRadar::kPoliceVehicle), 2);
  // A vehicle type without a style has no marker.
  AddVehicle(VT_NOSQUAD, 200, 200);
  Frames(1, 0.35);
  EXPECT_EQ(radar->GetMarkers().GetCount(), 2);
}

TEST_F(Radar, CarsCloseOnTheRadarShareAMarkerWhereverTheyLie) {
  // Radar units to world units in x (the 2000-unit map in 180 units).
  const float unit = 2000.0f / 180.0f;
  struct Case {
    float firstX, secondX;
    int markers;
  };
  const Case cases[] = {
      {5.5f, 6.5f, 1},    // either side of a multiple of the merge distance
      {11.9f, 17.8f, 1},  // 5.9 apart, two cells on
      {20.0f, 26.5f, 2},  // beyond the merge distance
      {1e12f, 1e12f, 1},  // far out of the map, on one point
      {1e12f, 20.0f, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.firstX << " " << c.secondX);
    EGenericObject* first = AddVehicle(VT_POLICE_STW, c.firstX * unit, 500);
    EGenericObject* second = AddVehicle(VT_POLICE_STW, c.secondX * unit, 500);
    Frames(1, 0.35);
    EXPECT_EQ(CountMarkers(CTrxRadar::kPoliceVehicle), c.markers);
    scene.RemoveActor(first);
    scene.RemoveActor(second);
    Frames(1, 0.35);
    EXPECT_EQ(radar->GetMarkers().GetCount(), 0);
  }
}

TEST_F(Radar, AMarkerFollowsTheNearestOfItsObjectsAndTheFirstMarkerTakesAShared) {
  const float unit = 2000.0f / 180.0f;
  EGenericObject* left = AddVehicle(VT_POLICE_STW, 50 * unit, 500);
  EGenericObject* right = AddVehicle(VT_POLICE_STW, 60 * unit, 500);
  Frames(1, 0.35);
  ASSERT_EQ(CountMarkers(CTrxRadar::kPoliceVehicle), 2);
  // Both cars move between the markers, 4 and 6 units from the left one:
  // the left marker (first in the list) takes both and follows the nearer
  // car; the right one, without a car, is gone.
  left->SetPosition(OstVector_cl(54 * unit, 500, 0));
  right->SetPosition(OstVector_cl(56 * unit, 500, 0));
  Frames(1, 0.35);
  ASSERT_EQ(CountMarkers(CTrxRadar::kPoliceVehicle), 1);
  EXPECT_NEAR(FirstMarker(CTrxRadar::kPoliceVehicle)->x, 54, 0.01);
}

TEST_F(Radar, AWreckedOrAccidentCarIsAPlaceThatNeedsAttentionInFreePlayOnly) {
  struct Case {
    bool wrecked, accident, freeplay;
    int policeMarkers, spotMarkers;
  };
  const Case cases[] = {
      {false, false, true, 1, 0},
      {true, false, true, 0, 1},
      {false, true, true, 0, 1},
      {false, true, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.wrecked << c.accident << c.freeplay);
    game.freeplay = c.freeplay;
    EGenericObject* car = AddVehicle(VT_POLICE_STW, 1000, 500);
    vehicles.Find(car)->wrecked = c.wrecked;
    vehicles.Find(car)->radarAccident = c.accident;
    Frames(1, 0.35);
    EXPECT_EQ(CountMarkers(CTrxRadar::kPoliceVehicle), c.policeMarkers);
    EXPECT_EQ(CountMarkers(CTrxRadar::kMissionSpot), c.spotMarkers);
    scene.RemoveActor(car);
    Frames(1, 0.35);
    EXPECT_EQ(radar->GetMarkers().GetCount(), 0);
  }
}

TEST_F(Radar, AFreePlayEventMarkerBlinksForTenSecondsThenStaysOn) {
  game.freeplay = true;
  // The event's object stays marked in its slot, so the refreshes keep the
  // marker.
  game.eventMarks = {OstVector_cl(400, 400, 0)};
  radar->AddMissionSpotMarker(OstVector_cl(400, 400, 0));
  const RadarMarker* marker = FirstMarker(CTrxRadar::kMissionSpot);
  ASSERT_NE(marker, nullptr);
  // Awake from 0 to 1 s of every 1.5 s.
  struct Step {
    double seconds;
    bool awake;
  };
  double t = 0;
  for (const Step& s : {Step{0.5, true}, Step{0.7, false}, Step{0.4, true}, Step{1.3, false},
                        Step{6.0, false}, Step{0.4, true}, Step{1.0, true}, Step{0.75, true}}) {
    Frames(1, s.seconds);
    t += s.seconds;
    EXPECT_EQ(MarkerAwake(marker), s.awake) << "at " << t << " s";
  }
  EXPECT_FALSE(marker->blinking);
  // Outside free play such markers are not made.
  game.freeplay = false;
  radar->AddMissionSpotMarker(OstVector_cl(1800, 200, 0));
  EXPECT_EQ(CountMarkers(CTrxRadar::kMissionSpot), 1);
}

TEST_F(Radar, AWaitingPointMarkerBlinksForAsLongAsItIsActive) {
  const OstVector_cl point(1500, 800, 0);
  radar->AddWaitingPointMarker(point);
  const RadarMarker* marker = FirstMarker(CTrxRadar::kTfmbSpot);
  ASSERT_NE(marker, nullptr);
  Frames(1, 11.2);  // 11.2 mod 1.5 = 0.7: on
  EXPECT_TRUE(MarkerAwake(marker));
  Frames(1, 0.5);  // 11.7 mod 1.5 = 1.2: off
  EXPECT_FALSE(MarkerAwake(marker));
  EXPECT_TRUE(marker->blinking);
  radar->SetWaitingPointActive(point, false);
  EXPECT_FALSE(MarkerAwake(marker));
  Frames(1, 0.4);
  EXPECT_FALSE(MarkerAwake(marker));  // inactive: left as it is
  EXPECT_EQ(CountMarkers(CTrxRadar::kTfmbSpot), 1);
  // Turning it on starts the blinking anew.
  radar->SetWaitingPointActive(point, true);
  Frames(1, 0.3);
  EXPECT_TRUE(MarkerAwake(marker));
  Frames(1, 0.9);
  EXPECT_FALSE(MarkerAwake(marker));
}

TEST_F(Radar, SwitchingPersonsOffRemovesTheirMarkersWithinARefresh) {
  AddSquad(1, 300, 300);
  AddSquad(2, 1200, 700);
  AddVehicle(VT_POLICE_STW, 1700, 200);
  Frames(1, 0.35);
  EXPECT_EQ(CountMarkers(CTrxRadar::kFireDeptPerson), 1);
  EXPECT_EQ(CountMarkers(CTrxRadar::kPolicePerson), 1);
  Click("radar_men");
  EXPECT_FALSE(radar->ArePersonsShown());
  EXPECT_EQ(PictureOf("radar_men", UISelectable::kNormal),
            "base:UI/Game/radar/txgui_button_men_nos3tc.tga");
  Frames(2, 0.16);
  EXPECT_EQ(CountMarkers(CTrxRadar::kFireDeptPerson), 0);
  EXPECT_EQ(CountMarkers(CTrxRadar::kPolicePerson), 0);
  EXPECT_EQ(CountMarkers(CTrxRadar::kPoliceVehicle), 1);
  Click("radar_men");
  EXPECT_EQ(PictureOf("radar_men", UISelectable::kNormal),
            "base:UI/Game/radar/txgui_button_men_high_nos3tc.tga");
  Frames(2, 0.16);
  EXPECT_EQ(CountMarkers(CTrxRadar::kFireDeptPerson), 1);
}

TEST_F(Radar, PositionButtonsStoreAViewFlyBackToItAndARightPressForgetsIt) {
  auto* button = FindElement<UIGeneralButton>(*radar, "radar_position2");
  // A right press without a stored view changes nothing.
  EXPECT_TRUE(radar->HandleEvent(UIEvent(6, button)));
  EXPECT_FALSE(radar->IsViewStored(1));
  EXPECT_EQ(PictureOf("radar_position2", UISelectable::kNormal),
            "base:UI/Game/radar/txgui_button_position2_nos3tc.tga");
  camera.position = OstVector_cl(700, 300, 500);
  camera.orientation = OstVector_cl(45, -50, 0);
  Click("radar_position2");
  ASSERT_TRUE(radar->IsViewStored(1));
  EXPECT_EQ(PictureOf("radar_position2", UISelectable::kNormal),
            "base:UI/Game/radar/txgui_button_position2_pressed_nos3tc.tga");
  camera.position = OstVector_cl(1900, 900, 300);
  scene.AddCameraTransition(OstVector_cl(1, 1, 1), OstVector_cl(0, 0, 0), 3.0f);
  Click("radar_position2");
  ASSERT_EQ(scene.GetQueuedTransitionCount(), 1u);
  scene.UpdateCameraTransition();
  const ECameraLocation* flight = scene.GetCurrentTransition();
  ASSERT_NE(flight, nullptr);
  EXPECT_FLOAT_EQ(flight->position.x, 700);
  EXPECT_FLOAT_EQ(flight->position.y, 300);
  EXPECT_FLOAT_EQ(flight->orientation.x, 45);
  EXPECT_FLOAT_EQ(flight->duration, 1.0f);
  EXPECT_TRUE(radar->HandleEvent(UIEvent(6, button)));
  EXPECT_FALSE(radar->IsViewStored(1));
  EXPECT_EQ(PictureOf("radar_position2", UISelectable::kNormal),
            "base:UI/Game/radar/txgui_button_position2_nos3tc.tga");
  // New bounds forget every view.
  Click("radar_position1");
  ASSERT_TRUE(radar->IsViewStored(0));
  ASSERT_TRUE(radar->SetWorldBounds(2000, 1000, 0, 0));
  EXPECT_FALSE(radar->IsViewStored(0));
}

TEST_F(Radar, TheStoredViewsRoundTripThroughTheSaveGameStream) {
  camera.position = OstVector_cl(111, 222, 333);
  camera.orientation = OstVector_cl(10, -40, 0);
  Click("radar_position1");
  camera.position = OstVector_cl(1444, 555, 666);
  Click("radar_position3");
  ASSERT_TRUE(radar->IsViewStored(0));
  ASSERT_TRUE(radar->IsViewStored(2));
  auto write = [](const CTrxRadar& from, const char* file) {
    ESerializer out;
    EXPECT_TRUE(out.OpenWrite(file, nullptr, 0));
    EXPECT_TRUE(from.SerializeTo(out));
  };
  auto bytes = [this](const char* name) {
    std::ifstream in(folder.Root() + "/base/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  write(*radar, "base:views1.bin");
  FloorRadar loaded(camera);
  loaded.Open();
  ASSERT_TRUE(loaded.SetWorldBounds(2000, 1000, 0, 0));
  {
    ESerializer in;
    ASSERT_TRUE(in.OpenRead("base:views1.bin", nullptr, nullptr));
    EXPECT_TRUE(loaded.SerializeFrom(in));
  }
  EXPECT_TRUE(loaded.IsViewStored(0));
  EXPECT_FALSE(loaded.IsViewStored(1));
  EXPECT_TRUE(loaded.IsViewStored(2));
  write(loaded, "base:views2.bin");
  EXPECT_FALSE(bytes("views1.bin").empty());
  EXPECT_EQ(bytes("views1.bin"), bytes("views2.bin"));
  // A stream that ends early leaves the views as they were, and the radar
  // does not fail.
  loaded.Close();
  FloorRadar shortRead(camera);
  {
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite("base:short.bin", nullptr, 0));
    out.WriteVector(OstVector_cl(1, 2, 3));
  }
  {
    ESerializer in;
    ASSERT_TRUE(in.OpenRead("base:short.bin", nullptr, nullptr));
    EXPECT_TRUE(shortRead.SerializeFrom(in));
  }
  EXPECT_FALSE(shortRead.IsViewStored(0));
}

TEST_F(Radar, TheOpenCloseButtonSlidesTheRadarOutLeavingTheButton) {
  ASSERT_TRUE(radar->IsUIElementShown());
  Frames(1, 0.05);
  Click("radar_openclose");
  EXPECT_FALSE(radar->IsUIElementShown());
  EXPECT_TRUE(FindElement<UIElement>(*radar, "radar_square")->IsSleeping());
  Frames(10, 0.05);
  float x = 0, y = 0;
  radar->GetPos(x, y);
  EXPECT_FLOAT_EQ(x, 1024 - FindElement<UIElement>(*radar, "radar_openclose")->GetWidth());
  radar->ToggleRadar();
  EXPECT_TRUE(radar->IsUIElementShown());
}

}  // namespace
