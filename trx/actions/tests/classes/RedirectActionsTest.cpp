// The traffic redirection: the path the officer faces against, the trigger
// strip in front of him, which vehicles are turned back (each once), the
// mission's veto, the set-up failures and the strip and sign removed on
// abort.
#include "actions/classes/EActionRedirect.h"
#include "actions_test/FakeActionMission.h"
#include "classes/CrewTest.h"
#include "world/geometry/EPolygon.h"
#include "world/geometry/GeometryHelpers.h"
#include "world/grid/EGrid.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/ETrigger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace actions_test {
namespace redirect_test {

// Headings in this file are radians: 0 looks along +x and kPi along -x, which is the way the
// officer faces on a forward road.
constexpr float kPi = 3.14159265f;

// A vehicle following a path (its path fields set directly: the recording
// object only records what it is given).
class PathVehicle : public RecordingObject {
 public:
  using RecordingObject::RecordingObject;
  void Follow(EPath* path, bool forward, float speed) {
    m_objectPath = path;
    m_pathForward = forward;
    m_pathSpeed = speed;
  }
};

// A mission that refuses the vehicles of its list.
class VetoMission : public FakeActionMission {
 public:
  // The ID is noted before the answer is given, so asked also counts the vehicles that are
  // refused. True lets the officer turn the vehicle back.
  bool OnRedirectVehicle(EGenericObject*, EGenericObject* vehicle) override {
    asked.push_back(vehicle->GetID());
    return vetoed.count(vehicle->GetID()) == 0;
  }
  // Tests change this between steps, so a later step can meet a mission that has changed its mind.
  std::set<int> vetoed;
  std::vector<int> asked;
};

// Each test queues a redirect, steps the officer once to set up the strip, and only then puts cars
// into it, so set-up and the handling of cars are checked in separate steps.
class RedirectActionsTest : public CrewTest {
 protected:
  void SetUp() override {
    CrewTest::SetUp();
    EActionMission::Set(&mission);
    game.hasMission = true;
    officer = AddPerson();
  }
  void TearDown() override {
    // The base fixture's mission goes back in before the rest of the teardown, so the global
    // pointer does not outlive this fixture's own mission.
    EActionMission::Set(&mission_);
    CrewTest::TearDown();
  }
  // A road along x through (-2000), (-500) and (2000) at the speed.
  EPath* AddRoad(const char* name, float speed, int type = PATH_FORWARD, float y = 0.0f) {
    EPath* path = AddPath(name);
    // The points go in before the widths and lanes that depend on them, and the type is set before
    // the lanes are rebuilt. The middle point leaves two segments of unequal length, both running
    // towards +x.
    EPolygon points;
    points.AddPoint(-2000.0f, y, 0.0f);
    points.AddPoint(-500.0f, y, 0.0f);
    points.AddPoint(2000.0f, y, 0.0f);
    path->SetPolygon(points);
    path->UpdateWidths();
    path->SetPathType(type);
    path->RebuildLanes();
    path->SetSpeed(speed);
    return path;
  }
  // A vehicle on the road at the position, heading in radians, in the grid.
  PathVehicle* AddCar(EPath* road, const OstVector_cl& at, float headingRad) {
    auto* car = new PathVehicle(ACTOR_VEHICLE, &prototype);
    scene.AddActor(car, false);
    car->SetPosition(at);
    // A turn about z: heading 0 gives the identity, so the car looks along +x; with kPi the first
    // column becomes (-1, 0, 0) and it looks along -x.
    car->SetRotation(OstMatrix3x3_cl(std::cos(headingRad), -std::sin(headingRad), 0.0f,
                                     std::sin(headingRad), std::cos(headingRad), 0.0f, 0.0f, 0.0f,
                                     1.0f));
    car->Follow(road, true, 6.0f);
    car->ResetBounds();
    car->AddPointToBounds(at.x - 10.0f, at.y - 10.0f, at.z);
    car->AddPointToBounds(at.x + 10.0f, at.y + 10.0f, at.z + 20.0f);
    // The car entered the scene before it had its position and bounds. Taking it out of the grid
    // and adding it again files it under the 20 by 20 box set just above.
    scene.GetGrid().RemoveActor(car, true);
    scene.GetGrid().AddActor(car);
    vehicles.AddVehicle(car, VT_DRIVERCAR);
    return car;
  }
  // ACTION_NEWLIST drops what the officer was doing. The cast is unchecked, so callers test the
  // result for null before using it.
  EActionRedirect* Redirect() {
    return static_cast<EActionRedirect*>(officer->PushActionRedirect(ACTION_NEWLIST));
  }
  static std::vector<std::string> Classes(EGenericObject* object) {
    std::vector<std::string> names;
    const auto& list = ListOf(object);
    for (int i = 0; i < list.GetCount(); ++i) names.push_back(list.GetAction(i)->GetClassName());
    return names;
  }

  VetoMission mission;
  RecordingPerson* officer = nullptr;
};

TEST_F(RedirectActionsTest, TheOfficerFacesAgainstTheSlowPathAndABackwardPathTurnsHimRound) {
  struct Case {
    int type;
    float heading;
    float stripX;
  };
  // Traffic on the forward road runs towards +x, so the officer looks along -x and the strip, 100
  // to 200 before him, is centred on -150. The backward road mirrors both: heading 0 and centre
  // 150.
  for (const Case& c : {Case{PATH_FORWARD, kPi, -150.0f}, Case{PATH_BACKWARD, 0.0f, 150.0f}}) {
    SCOPED_TRACE(c.type);
    // Clearing the scene takes the officer of SetUp or of the previous case with it, so each case
    // needs a new one.
    scene.Clear();
    officer = AddPerson();
    // A fast road nearer by is never chosen.
    AddRoad("fast", 16.0f, PATH_FORWARD, 0.0f);
    AddRoad("road", 5.0f, c.type, 30.0f);
    EActionRedirect* action = Redirect();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(Step(officer), EAction::kRunning);
    float heading = MatrixToHeading(officer->GetObjectRotation());
    // A heading just below a full turn, such as 6.2831, is the same as 0 but would fail the
    // comparison. It is folded to about -0.0001, while kPi lies below the limit and stays as it
    // is.
    if (heading > 1.9f * kPi) heading -= 2.0f * kPi;
    EXPECT_NEAR(heading, c.heading, 1e-4f);
    ASSERT_NE(action->GetTrigger(), nullptr);
    EXPECT_FALSE(action->GetTrigger()->IsVisible());
    // The strip: 100 to 200 in front, 800 wide.
    const auto& points = action->GetTrigger()->GetPolygon()->GetPoints();
    ASSERT_EQ(points.GetCount(), 4);
    // He faces along x, so the strip's depth is its extent in x and its width the extent in y,
    // whichever corner comes first.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (auto* node = points.GetHead(); node != nullptr; node = node->GetNext()) {
      minX = std::min(minX, node->GetValue()->x);
      maxX = std::max(maxX, node->GetValue()->x);
      minY = std::min(minY, node->GetValue()->y);
      maxY = std::max(maxY, node->GetValue()->y);
    }
    EXPECT_NEAR((minX + maxX) / 2.0f, c.stripX, 0.01f);
    EXPECT_NEAR(maxX - minX, 100.0f, 0.01f);
    EXPECT_NEAR(maxY - minY, 800.0f, 0.01f);
    EXPECT_EQ(officer->GetEquipment(), EQUIP_REDIRECTSIGN);
    // The action ends here, while its officer and strip still exist, and not after the next case
    // has cleared the scene.
    ListOf(officer).Clear();
  }
}

TEST_F(RedirectActionsTest, OnlyVehiclesComingTowardsTheOfficerAreTurnedBackAndEachOnce) {
  EPath* road = AddRoad("road", 5.0f);
  ASSERT_NE(Redirect(), nullptr);
  ASSERT_EQ(Step(officer), EAction::kRunning);
  // The officer faces -x: one car drives away from him, one towards him.
  PathVehicle* away = AddCar(road, OstVector_cl(-150.0f, 0.0f, 0.0f), kPi - 0.3f);
  // Both cars stand within the strip's x range of -200 to -100. This one drives towards +x,
  // against his facing; the other's direction is about (-0.96, 0.30), which has the same sign in x
  // as his own.
  PathVehicle* towards = AddCar(road, OstVector_cl(-150.0f, 100.0f, 0.0f), 0.0f);
  EXPECT_EQ(Step(officer), EAction::kRunning);
  EXPECT_TRUE(ListOf(away).GetCount() == 0);
  EXPECT_EQ(Classes(towards), (std::vector<std::string>{"EActionFindPath", "EActionUsePath"}));
  // Handled once: the next step leaves it alone.
  ListOf(towards).Clear();
  EXPECT_EQ(Step(officer), EAction::kRunning);
  EXPECT_EQ(ListOf(towards).GetCount(), 0);
  // Two questions over both steps together, although both cars still stand in the strip at the
  // second.
  EXPECT_EQ(mission.asked.size(), 2u);
}

TEST_F(RedirectActionsTest, TheMissionsVetoKeepsAVehicleOnItsWayForGood) {
  EPath* road = AddRoad("road", 5.0f);
  ASSERT_NE(Redirect(), nullptr);
  ASSERT_EQ(Step(officer), EAction::kRunning);
  PathVehicle* first = AddCar(road, OstVector_cl(-150.0f, 100.0f, 0.0f), 0.0f);
  PathVehicle* second = AddCar(road, OstVector_cl(-150.0f, -100.0f, 0.0f), 0.0f);
  mission.vetoed.insert(first->GetID());
  mission.vetoed.insert(second->GetID());
  EXPECT_EQ(Step(officer), EAction::kRunning);
  // The first refused ends this step's look.
  EXPECT_EQ(mission.asked.size(), 1u);
  mission.vetoed.clear();
  // The veto is gone, yet only the car not asked about before comes up now; the refused one counts
  // as dealt with.
  EXPECT_EQ(Step(officer), EAction::kRunning);
  EXPECT_EQ(mission.asked.size(), 2u);
  // Which car the grid yields first is left open, so the queues are added up: one car has the two
  // actions of a turned vehicle, the other none.
  EXPECT_EQ(ListOf(first).GetCount() + ListOf(second).GetCount(), 2);
  Step(officer);
  EXPECT_EQ(mission.asked.size(), 2u);
}

TEST_F(RedirectActionsTest, SetUpFailuresEndWithOneAfterTheirLine) {
  // No path at all.
  ASSERT_NE(Redirect(), nullptr);
  EXPECT_EQ(Step(officer), EAction::kFinished);
  EXPECT_TRUE(HasLine("no path found for redirect."));
  // A fast path only.
  AddRoad("fast", 20.0f);
  ASSERT_NE(Redirect(), nullptr);
  EXPECT_EQ(Step(officer), EAction::kFinished);
  // The console still holds the line of the first attempt, hence two.
  EXPECT_EQ(console.Count("no path found for redirect."), 2);
  // A path of one point.
  EPath* stub = AddPath("stub");
  // One point makes no segment, so there is no direction to face against. The different line shows
  // that this path was found and then rejected.
  EPolygon one;
  one.AddPoint(10.0f, 10.0f, 0.0f);
  stub->SetPolygon(one);
  ASSERT_NE(Redirect(), nullptr);
  EXPECT_EQ(Step(officer), EAction::kFinished);
  EXPECT_TRUE(HasLine("path not valid for redirect."));
}

TEST_F(RedirectActionsTest, NoRoomToTurnRestoresTheRotation) {
  AddRoad("road", 5.0f);
  route.positionsFree = false;
  const OstMatrix3x3_cl before = officer->GetObjectRotation();
  ASSERT_NE(Redirect(), nullptr);
  EXPECT_EQ(Step(officer), EAction::kFinished);
  EXPECT_TRUE(HasLine("?Could not rotate owner to face against path dir"));
  // The comparison is exact, so the old matrix must be put back as it was; turning back by the
  // same angle could leave rounding errors.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(officer->GetObjectRotation().m[i], before.m[i]);
}

TEST_F(RedirectActionsTest, AbortingRemovesTheStripAndTheSign) {
  AddRoad("road", 5.0f);
  EActionRedirect* action = Redirect();
  ASSERT_NE(action, nullptr);
  ASSERT_EQ(Step(officer), EAction::kRunning);
  ASSERT_NE(action->GetTrigger(), nullptr);
  // The ID is kept because neither the action nor its strip may be touched once the new list has
  // aborted the redirect.
  const int triggerId = action->GetTrigger()->GetID();
  ASSERT_NE(scene.GetTrigger(triggerId), nullptr);
  ASSERT_NE(officer->PushActionWait(ACTION_NEWLIST, 1.0f), nullptr);
  EXPECT_EQ(scene.GetTrigger(triggerId), nullptr);
  EXPECT_EQ(officer->GetEquipment(), EQUIP_NONE);
}

TEST_F(RedirectActionsTest, ALoadedRedirectFindsItsStripAgain) {
  AddRoad("road", 5.0f);
  EActionRedirect* action = Redirect();
  ASSERT_NE(action, nullptr);
  ASSERT_EQ(Step(officer), EAction::kRunning);
  EActionList loaded;
  SaveAndLoad(ListOf(officer), loaded);
  auto* back = dynamic_cast<EActionRedirect*>(loaded.GetFirstAction());
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->IsFirstStep());
  // The same scene is still loaded, so equal pointers mean the strip was looked up there and no
  // second one was made.
  EXPECT_EQ(back->GetTrigger(), action->GetTrigger());
}

}  // namespace redirect_test
}  // namespace actions_test
