// The mission's callbacks: the defaults without a script, the binding and
// the calls through the script host's entry points, a process that ended,
// the trigger check, the squad's arrival, and the Game's installation of the
// mission as the actions' mission and the cheats' budget.
#include "Game/control/GameInputActions.h"
#include "Game/mission/EMission.h"
#include "game/GameFakes.h"
#include "mission/FakeMissionHost.h"

#include "actions/base/EActionMission.h"
#include "baselib_test/RecordingConsole.h"
#include "objects/core/EObject.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/EPerson.h"
#include "objects_test/FakeActionQueue.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/ETrigger.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using mission_test::FakeMissionHost;

// These missions live on the stack without a Game. Where a test has a host, it is declared first,
// so the missions are destroyed while the host is still installed.
class MissionCallbacksTest : public mission_test::ConsoleTest {
 protected:
  objects_test::ScopedFakeActionQueues queues;
};

// No script host exists here, so every answer is the mission's own. The null arguments also pin
// down that these defaults work without the objects of the event.
TEST_F(MissionCallbacksTest, APlainMissionAnswersEveryEventWithItsDefault) {
  EMission mission;
  EXPECT_EQ(mission.GetKind(), EMission::kPlainKind);
  // Walks the whole record table, so a record added later is covered as well; the index is printed
  // when one fails.
  for (int i = 0; i < EMission::kRecordCount; ++i) EXPECT_FALSE(mission.GetRecord(i).bound) << i;
  EXPECT_EQ(mission.GetMissionState(), EMission::kRunning);
  EXPECT_TRUE(mission.GetFailReason() == BLWString(u"Unknown"));
  EXPECT_EQ(mission.GetRating(), 1.0f);
  EXPECT_TRUE(mission.OnCheckCommand("Move", nullptr, nullptr));
  EXPECT_TRUE(mission.OnExplode(nullptr));
  EXPECT_TRUE(mission.OnHit(nullptr, nullptr));
  EXPECT_TRUE(mission.OnHalt(nullptr, nullptr));
  EXPECT_TRUE(mission.OnRedirectVehicle(nullptr, nullptr));
  EXPECT_TRUE(mission.OnCommandPopup(nullptr));
  EXPECT_TRUE(mission.OnGangsterWarning(nullptr));
  EXPECT_EQ(mission.OnPreAction("EActionMove", nullptr), ACTION_CONTINUE);
  EXPECT_EQ(mission.OnCheckMoveCollision(nullptr, nullptr), 0);
  EXPECT_FALSE(mission.IsTutorial());
  EXPECT_EQ(mission.Update(), 0);
  EXPECT_EQ(mission.GetMoneyLeft(), EMission::kEndlessMoney);
  EXPECT_EQ(mission.GetCampaignMissionIndex(), -1);
}

// Goes through the key services and not the mission, to show that both cheats reach the mission
// they are given.
TEST_F(MissionCallbacksTest, TheCheatKeysEndTheMissionAndAddMoney) {
  EMission mission;
  GameKeyServices* keys = GameKeyServices::Get();
  keys->SetMissionState(mission, EMission::kFailed);
  EXPECT_EQ(mission.GetCachedState(), EMission::kFailed);
  EXPECT_EQ(mission.GetMissionState(), EMission::kFailed);
  mission.SetMoney(2147483000);
  // 2147483000 + 100000 would be 2147583000, more than an int can hold, so the sum has to stop at
  // 2147483647 instead of wrapping to a negative budget.
  keys->AddMissionMoney(mission, 100000);
  EXPECT_EQ(mission.GetMoneyLeft(), 2147483647);
}

// Deletion needs both conditions: the path's flag and one of the two one-way types. Each case that
// answers kPathDefault breaks exactly one of them.
TEST_F(MissionCallbacksTest, WithoutAHandlerAPathDeletesItsObjectOnlyWhenItAsksAndRunsOneWay) {
  struct PathCase {
    int type;
    bool deleteOnFinish;
    int answer;
  };
  // PATH_BACKWARD + 1 stands for a type that is neither forward nor backward; its flag is set, yet
  // the object stays.
  const PathCase cases[] = {{PATH_FORWARD, true, EMission::kPathDelete},
                            {PATH_BACKWARD, true, EMission::kPathDelete},
                            {PATH_FORWARD, false, EMission::kPathDefault},
                            {PATH_BACKWARD + 1, true, EMission::kPathDefault}};
  EMission mission;
  for (const PathCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " delete " << c.deleteOnFinish);
    EPath path;
    path.SetPathType(c.type);
    path.SetOnFinishDeleteObject(c.deleteOnFinish);
    EXPECT_EQ(mission.OnPathFinished(&path, nullptr), c.answer);
  }
  // A null path is accepted and gets the default, so the handler has to test the pointer before it
  // reads the type.
  EXPECT_EQ(mission.OnPathFinished(nullptr, nullptr), EMission::kPathDefault);
}

// The call text is built from the object's name, here rescue, the method and a format for its
// arguments; the class name goes only to the host. An unbound record keeps an empty text.
TEST_F(MissionCallbacksTest, BindingTestsEachMethodOnceAndStoresItsCallText) {
  FakeMissionHost host;
  host.methods = {"OnExplode", "OnGangsterWarning", "OnTrigger"};
  EMission mission("CLASS_Rescue", "rescue");
  EXPECT_EQ(mission.GetKind(), EMission::kScriptKind);
  EXPECT_EQ(host.attachedClass, "CLASS_Rescue");
  EXPECT_TRUE(mission.GetRecord(EMission::kOnExplode).bound);
  EXPECT_EQ(std::string(mission.GetRecord(EMission::kOnExplode).callText),
            "rescue.OnExplode((GameObject*)%d);");
  EXPECT_EQ(std::string(mission.GetRecord(EMission::kOnTrigger).callText),
            "rescue.OnTrigger(\"%s\", (Actor*)%d);");
  // The gangster's warning takes a pointer as every other callback does.
  EXPECT_EQ(std::string(mission.GetRecord(EMission::kOnGangsterWarning).callText),
            "rescue.OnGangsterWarning((Person*)%d);");
  EXPECT_FALSE(mission.GetRecord(EMission::kOnHit).bound);
  EXPECT_TRUE(mission.GetRecord(EMission::kOnHit).callText.IsEmpty());

  // A script object made outside a loading script has no script.
  host.loading = false;
  // AttachScript now answers false. The host still lists OnExplode, so the unbound record shows
  // that a failed attach stops the binding before any method is considered.
  EMission orphan("CLASS_Rescue", "other");
  EXPECT_FALSE(orphan.HasScript());
  EXPECT_FALSE(orphan.GetRecord(EMission::kOnExplode).bound);
}

// The mission asks the script only while the answer is running. Once another state comes back it
// is kept, and later questions are answered from the kept value.
TEST_F(MissionCallbacksTest, AStateOnceReportedIsNeverAskedAgain) {
  FakeMissionHost host;
  host.methods = {"GetMissionState"};
  int answers = 0;
  // The first call makes answers 1 and returns 0, which is running; the second makes it 2 and
  // returns kSucceeded. The last two questions must not get here, so the count stays at 2.
  host.getMissionState = [&answers]() { return ++answers >= 2 ? EMission::kSucceeded : 0; };
  EMission mission("CLASS_M", "m");
  EXPECT_EQ(mission.GetMissionState(), EMission::kRunning);
  EXPECT_EQ(mission.GetMissionState(), EMission::kSucceeded);
  EXPECT_EQ(mission.GetMissionState(), EMission::kSucceeded);
  EXPECT_EQ(mission.GetMissionState(), EMission::kSucceeded);
  EXPECT_EQ(host.calls["GetMissionState"], 2);
}

// A contact is dropped only when both objects carry the name Unnamed. One other name is enough to
// pass it on, which is why renaming the second object alone raises the count from 0 to 1.
TEST_F(MissionCallbacksTest, ContactsOfTwoUnnamedObjectsNeverReachTheScript) {
  FakeMissionHost host;
  host.methods = {"OnContact"};
  EMission mission("CLASS_M", "m");
  EObject first;
  EObject second;
  first.SetName("Unnamed");
  second.SetName("Unnamed");
  mission.OnContact(&first, &second, 1.0f, 2.0f, 3.0f, 4.0f);
  EXPECT_EQ(host.calls["OnContact"], 0);
  second.SetName("Barrel");
  mission.OnContact(&first, &second, 1.0f, 2.0f, 3.0f, 4.0f);
  EXPECT_EQ(host.calls["OnContact"], 1);
  // The name must be exactly that.
  second.SetName("unnamed");
  // The comparison is case sensitive: unnamed counts as a real name, so this contact is the second
  // to arrive.
  mission.OnContact(&first, &second, 1.0f, 2.0f, 3.0f, 4.0f);
  EXPECT_EQ(host.calls["OnContact"], 2);
}

TEST_F(MissionCallbacksTest, TheRatingMultiplierIsARealNumberNeverBelowZero) {
  struct RatingCase {
    double script;
    float multiplier;
  };
  // 0.5 and 2.25 would lose their fractions if the rating passed through an int, and -1.0 must be
  // raised to 0. All of these values are exact in a float, so comparing for equality is sound.
  const RatingCase cases[] = {{0.5, 0.5f}, {-1.0, 0.0f}, {0.0, 0.0f}, {2.25, 2.25f}};
  FakeMissionHost host;
  host.methods = {"GetRating"};
  EMission mission("CLASS_M", "m");
  for (const RatingCase& c : cases) {
    // Replaces the function for each case while the mission stays the same, so the rating must be
    // asked anew each time and not kept as the state is.
    host.getRating = [&c]() { return c.script; };
    EXPECT_EQ(mission.GetRating(), c.multiplier) << c.script;
  }
}

// The arguments travel as C++ values through the entry points. The stored call text is not filled
// in and run.
TEST_F(MissionCallbacksTest, AStringArgumentArrivesAsItIsNeverAsCode) {
  FakeMissionHost host;
  host.methods = {"OnTrigger", "OnPreAction"};
  std::vector<std::string> received;
  host.onTrigger = [&received](const char* name, EActor*) { received.emplace_back(name); };
  host.onPreAction = [&received](const char* name, ActionCallback*) {
    received.emplace_back(name);
    return ACTION_SKIP;
  };
  EMission mission("CLASS_M", "m");
  // Pasted into the OnTrigger template this would close the string early and give m.OnTrigger("");
  // x(); ("", ...), so x() would run as a statement of its own.
  const char* hostile = "\"); x(); (\"";
  mission.OnTrigger(hostile, nullptr);
  EXPECT_EQ(mission.OnPreAction(hostile, nullptr), ACTION_SKIP);
  EXPECT_EQ(received, (std::vector<std::string>{hostile, hostile}));
  // The stored text is the template's, whatever the events carried.
  EXPECT_EQ(std::string(mission.GetRecord(EMission::kOnTrigger).callText),
            "m.OnTrigger(\"%s\", (Actor*)%d);");
}

// Refusal comes before the entry point is called: the host prints its line, the mission takes zero
// as the answer, and no call is counted.
TEST_F(MissionCallbacksTest, ACallAfterTheProcessEndedGivesZeroWithTheHostsLine) {
  FakeMissionHost host;
  host.methods = {"OnExplode", "OnPreAction", "GetMissionState", "OnGangsterWarning"};
  // The three functions answer something other than zero, so a zero or false below cannot have
  // come from them.
  host.onExplode = [](EGenericObject*) { return true; };
  host.onPreAction = [](const char*, ActionCallback*) { return ACTION_CLEAR; };
  host.getMissionState = []() { return EMission::kFailed; };
  EMission mission("CLASS_M", "m");
  // Set only after the mission is bound: the records stay bound, and it is the single call that is
  // refused.
  host.terminated = true;
  EXPECT_FALSE(mission.OnExplode(nullptr));
  EXPECT_EQ(mission.OnPreAction("EActionMove", nullptr), 0);
  // The fake has no entry point for this method, only its name in the list. The refusal comes
  // first, so none is needed.
  EXPECT_FALSE(mission.OnGangsterWarning(nullptr));
  // The refused zero reads as kRunning, so a script that has ended does not end the mission by
  // itself.
  EXPECT_EQ(mission.GetMissionState(), EMission::kRunning);
  // Unbound callbacks keep their defaults without asking the host.
  EXPECT_TRUE(mission.OnHit(nullptr, nullptr));
  // One line each for OnExplode, OnPreAction, OnGangsterWarning and GetMissionState; OnHit is
  // unbound and adds none.
  EXPECT_EQ(console.Count("?Function call on terminated script"), 4);
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(MissionCallbacksTest, TheHostsEntryPointsAreTakenInsteadOfTheDefaults) {
  FakeMissionHost host;
  host.methods = {"OnExplode", "OnHalt", "GetFailReason"};
  host.onExplode = [](EGenericObject*) { return false; };
  host.getFailReason = []() { return "FAIL_FIRE"; };
  EMission mission("CLASS_M", "m");
  EXPECT_FALSE(mission.OnExplode(nullptr));
  EXPECT_FALSE(mission.OnHalt(nullptr, nullptr));
  // Not among the listed methods, so the default true remains although the mission has a script.
  EXPECT_TRUE(mission.OnRedirectVehicle(nullptr, nullptr));
  // Not in the string tables: the id itself.
  EXPECT_TRUE(mission.GetFailReason() == BLWString(u"FAIL_FIRE"));
  EXPECT_EQ(host.calls["OnExplode"], 1);
  EXPECT_EQ(host.calls["OnHalt"], 1);
}

// A fixture with a Game and a scene: the trigger check, the squad arrival
// and the Game's installation of its mission.
class MissionInGameTest : public game_test::GameFixture {
 protected:
  objects_test::ScopedFakeActionQueues queues;
};

TEST_F(MissionInGameTest, TheGameMakesItsMissionTheActionsMissionAndTheBudget) {
  // The constructor registers the mission with the Game, so the test keeps only a plain pointer
  // and does not delete it. After DeleteGame the pointer must not be used.
  auto* mission = new EMission();
  EXPECT_EQ(game->GetMission(), mission);
  EXPECT_EQ(EActionMission::Get(), static_cast<EActionMission*>(mission));
  EXPECT_EQ(EMissionBudget::GetCurrent(), static_cast<EMissionBudget*>(mission));
  EXPECT_EQ(GetCurrentMission(), mission);
  DeleteGame();
  EXPECT_EQ(EMissionBudget::GetCurrent(), nullptr);
  // The budget and the current mission become null without a Game, but the actions still get a
  // mission to ask, so they need no null check.
  EXPECT_NE(EActionMission::Get(), nullptr);
  EXPECT_EQ(GetCurrentMission(), nullptr);
  // Leaves the fixture with a Game again, as the test found it.
  MakeGame();
}

class PassengerServices : public EObjectVehicleServices {
 public:
  // Gives the same list for any vehicle, even a null one, which the null arrival in the next test
  // relies on.
  void GetPassengers(const EGenericObject*, std::vector<int>& ids) const override { ids = list; }
  std::vector<int> list;
};

// The vehicle service gives only ids. The mission has to look each one up in the scene and check
// that it is a person before it tells the script.
TEST_F(MissionInGameTest, OnlyPassengersStillInTheSceneArriveAsASquad) {
  FakeMissionHost host;
  host.methods = {"OnSquadArrived"};
  std::vector<EPerson*> arrived;
  host.onSquadArrived = [&arrived](EPerson* person) { arrived.push_back(person); };
  auto* mission = new EMission("CLASS_M", "m");
  auto* kept = new EPerson();
  scene.AddActor(kept, false);
  auto* vehicle = new EObject();
  scene.AddActor(vehicle, false);
  PassengerServices passengers;
  // One id is the person's, one is 1000 higher and belongs to nothing in the scene, and one is the
  // vehicle's own, an actor that is no person. Only the first may arrive.
  passengers.list = {kept->GetID(), kept->GetID() + 1000, vehicle->GetID()};
  EObjectVehicleServices::Set(&passengers);
  mission->OnSquadVehicleArrived(vehicle);
  // The service would hand out its list again here, so kept would arrive twice if a null vehicle
  // were not turned away first.
  mission->OnSquadVehicleArrived(nullptr);
  // The service is a local object, so its pointer has to be taken back before the test ends.
  EObjectVehicleServices::Set(nullptr);
  EXPECT_EQ(arrived, (std::vector<EPerson*>{kept}));
  scene.Clear();
}

// A person and an object with a box round the origin, in the scene's grid.
template <class T>
class Boxed : public T {
 public:
  // The base depends on T, so its members are found only through this->.
  explicit Boxed(const char* name) { this->SetName(name); }
  // Once in the scene (which places new objects off the map).
  void PlaceInGrid(EScene& scene) {
    // The old bounds are dropped first; otherwise the new box would be joined to them. The result
    // runs from -50 to 50 in x and y and from 0 to 100 in height.
    this->ResetBounds();
    this->AddPointToBounds(-50.0f, -50.0f, 0.0f);
    this->AddPointToBounds(50.0f, 50.0f, 100.0f);
    scene.GetGrid().AddActor(this);
  }
};

// CheckTriggers is called by hand, one call for one step, so the number of entries in fired tells
// how often the trigger went off.
TEST_F(MissionInGameTest, ATriggerFiresEachStepForEveryActorItsFilterTakes) {
  FakeMissionHost host;
  host.methods = {"OnTrigger"};
  std::vector<std::string> fired;
  host.onTrigger = [&fired](const char* name, EActor* actor) {
    fired.push_back(std::string(name) + " " + std::string(actor->GetName()));
  };
  auto* mission = new EMission("CLASS_M", "m");
  const char* hostile = "\"); x(); (\"";
  auto* trigger = new ETrigger();
  EPolygon square;
  for (const auto& p :
       {std::pair{-500.0f, -500.0f}, {500.0f, -500.0f}, {500.0f, 500.0f}, {-500.0f, 500.0f}})
    square.AddPoint(p.first, p.second, 0.0f);
  trigger->SetPolygon(square);
  trigger->SetName(hostile);
  // The barrel stands in the same place as the person, inside the square from -500 to 500, so only
  // this filter can keep it out.
  trigger->SetFilter(TRIGGER_FILTER_PERSONS);
  // With this mode the person fires the trigger at each check, though they never left the square
  // in between.
  trigger->SetMode(TRIGGER_MODE_ALWAYS);
  trigger->RefreshMesh();
  scene.AddActor(trigger, false);
  auto* person = new Boxed<EPerson>("Victim");
  scene.AddActor(person, false);
  person->PlaceInGrid(scene);
  auto* barrel = new Boxed<EObject>("Barrel");
  scene.AddActor(barrel, false);
  barrel->PlaceInGrid(scene);
  mission->CheckTriggers();
  mission->CheckTriggers();
  // The third check finds the trigger switched off, so fired keeps two entries, one for each of
  // the first two checks.
  trigger->SetActive(false);
  mission->CheckTriggers();
  const std::string expected = std::string(hostile) + " Victim";
  EXPECT_EQ(fired, (std::vector<std::string>{expected, expected}));
  // Empties the scene while the host and the captured list still exist.
  scene.Clear();
}

}  // namespace
