// The Game's frame: the step scheduling against an injected timer, the fire
// share, the walk over real objects and persons, the mission's end, the
// fade, pause and resume, the speed's handler, the seams and the commands.
#include "game/GameFakes.h"

#include "baselib/console/BLCommand.h"
#include "baselib_test/ConsoleVarScope.h"
#include "environment/fire/FireVars.h"
#include "objects/core/EObject.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectVars.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"
#include "objects_test/FakeActionQueue.h"
#include "ostra71/render/OstScreenMask.h"
#include "ostra71/system/OstTimer.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/mapactors/MapActorCreators.h"
#include "world/scene/ESceneGameServices.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using baselib_test::ConsoleVarScope;
using game_test::Count;
using game_test::EventLog;
using game_test::FakeFireActor;
using game_test::GameFixture;
using game_test::RecordingMission;

// Pins the tick rate at 20 and the fire share at 5 steps for the tests built on it. One step is
// then 1/20 s = 50 ms, which is why the tests feed 50 ms frames when they want exactly one step at
// speed 1.
class GameTickTest : public GameFixture {
 protected:
  // A new Game with a mission, one frame in (the first frame measures from
  // itself).
  RecordingMission* FreshGameWithMission() {
    // The fixture already has a Game, so it goes first. The mission is given before the
    // zero-length frame, so that frame is a full one and the next call measures its time from it.
    DeleteGame();
    MakeGame();
    RecordingMission* mission = GiveMission();
    Frame(0);
    return mission;
  }
  // The fire steps of each of count one-step frames.
  std::vector<int> FireStepsPerFrame(int count) {
    // The log is never cleared here. Each frame remembers the log's size and looks only at the
    // entries added after it, so older entries of the test stay out of the count.
    std::vector<int> steps;
    for (int i = 0; i < count; ++i) {
      const size_t before = EventLog().size();
      // Each frame has to be exactly one game step, or the numbers could not be read as fire steps
      // per step. Callers that ignore the returned vector still get this check.
      EXPECT_EQ(StepsOfFrame(50), 1);
      int fired = 0;
      for (size_t e = before; e < EventLog().size(); ++e)
        fired += EventLog()[e].rfind("fire step ", 0) == 0 ? 1 : 0;
      steps.push_back(fired);
    }
    return steps;
  }
  // Both are members, so they are set while the fixture is constructed, before SetUp runs.
  ConsoleVarScope fireSteps_{tx_firesteps, 5.0f};
  ConsoleVarScope ticks_{tx_tickspersecond, 20.0f};
};

TEST_F(GameTickTest, AFrameRunsAtMostTheStepsTheSpeedAllowsAndDropsWhatIsLeft) {
  struct ScheduleCase {
    const char* why;
    double frameMs;
    float speed;
    std::vector<int> steps;
  };
  // With carried time, 40 ms frames would give 0, 1, 1, 1, 1, 0: 80 ms leaves 30, then 70, 60 and
  // 50 ms are each enough for a step. The expected 0, 1, 0, 1 holds only because the 30 ms are
  // dropped after each step. At 25 ms two frames make exactly 50 ms and nothing is left. A 2 s
  // frame covers 40 steps of 50 ms, yet it runs one at speed 1 and three at speed 3.
  const ScheduleCase cases[] = {
      {"40 ms frames: every second frame, 30 ms dropped (12.5 steps/s)", 40, 1, {0, 1, 0, 1, 0, 1}},
      {"25 ms frames: every second frame (20 steps/s)", 25, 1, {0, 1, 0, 1, 0, 1}},
      {"a 2 s frame at speed 1", 2000, 1, {1, 1, 1}},
      {"a 2 s frame at speed 3", 2000, 3, {3, 3, 3}},
  };
  for (const ScheduleCase& c : cases) {
    SCOPED_TRACE(c.why);
    FreshGameWithMission();
    // After the mission: a new mission starts at speed 1.
    tx_gamespeed.SetFloat(c.speed);
    std::vector<int> steps;
    for (size_t i = 0; i < c.steps.size(); ++i) steps.push_back(StepsOfFrame(c.frameMs));
    EXPECT_EQ(steps, c.steps);
    // The step's length stays 1/20 s at each speed; a higher speed runs more steps, not longer
    // ones.
    EXPECT_FLOAT_EQ(game->GetClock().GetLastStepSec(), 0.05f);
    // One more than the frames listed, for the zero-length frame FreshGameWithMission ran.
    EXPECT_EQ(game->GetFrameCount(), static_cast<int>(c.steps.size()) + 1);
  }
}

TEST_F(GameTickTest, AfterATenMinutePauseTheFirstFrameRunsTheTwelveStepsOwed) {
  FreshGameWithMission();
  game->Pause(true);
  // 10 minutes at 60 frames per second; the time adds up to the nanosecond.
  uint64_t elapsedNs = 0;
  for (int frame = 1; frame <= 36000; ++frame) {
    // Each frame's end is worked out from the start of the pause, not by adding a rounded frame
    // length. Frame 1 ends at 16666666 ns and frame 2 at 33333333 ns, so the second frame gets
    // 16666667 ns. The sum after 36000 frames is exactly 600 s, with no rounding error gathered on
    // the way.
    const uint64_t next = static_cast<uint64_t>(frame) * 1000000000ull / 60ull;
    FrameNs(next - elapsedNs);
    elapsedNs = next;
  }
  // Paused time gathers in the accumulator, but no step is taken from it, even once it exceeds the
  // 0.05 s of a step.
  EXPECT_EQ(game->GetClock().GetStepCount(), 0);
  // 600 s of pause leave 0.6 s, so paused time counts as a thousandth of real time.
  EXPECT_NEAR(game->GetStepAccumulator(), 0.6f, 1e-3f);
  // The one update comes from the frame in FreshGameWithMission.
  EXPECT_EQ(route.updates, 1);  // a paused frame ends before the route finder
  game->Resume();
  // 0.6 s / 0.05 s = 12 steps. A single frame at speed 1 can therefore run more than one step when
  // time has gathered before it, unlike the 2 s frame of the schedule test.
  EXPECT_EQ(StepsOfFrame(1000.0 / 60.0), 12);
  // The part of a step left over is dropped, not carried, so the next frame of about 16.7 ms has
  // too little for a step.
  EXPECT_EQ(game->GetStepAccumulator(), 0.0f);
  EXPECT_EQ(StepsOfFrame(1000.0 / 60.0), 0);
}

TEST_F(GameTickTest, AtFourHundredTicksPerSecondAStepLastsFiveMilliseconds) {
  // Overrides the fixture's 20 ticks for this test only.
  ConsoleVarScope fast(tx_tickspersecond, 400.0f);
  FreshGameWithMission();
  std::vector<int> steps;
  for (int i = 0; i < 4; ++i) steps.push_back(StepsOfFrame(10));
  // A 10 ms frame is longer than a 5 ms step, yet the first one runs none and it takes two frames
  // for each step. That is the pattern of a frame adding no more than 1/400 s = 2.5 ms.
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 0, 1}));
  // Two of the four frames stepped, so two lengths are recorded, each 5 ms and not the 2.5 ms that
  // 400 ticks would give.
  EXPECT_EQ(Arrivals().steps, (std::vector<float>{0.005f, 0.005f}));
  // The clock still counts steps of 1 / tx_tickspersecond.
  EXPECT_FLOAT_EQ(game->GetClock().GetLastStepSec(), 0.0025f);
}

TEST_F(GameTickTest, TwelveFireObjectsOverFiveStepsAreStepped2_2_2_2_4AfterAWaitingCycle) {
  std::vector<FakeFireActor*> fires;
  for (int i = 0; i < 12; ++i) fires.push_back(AddFire());
  GiveMission();
  // Puts the fire index where a cycle is already under way, which gives the four idle steps
  // expected below.
  game->ResetCounters();
  Frame(0);
  // After the reset no fire object steps until the index comes round to 0.
  EXPECT_EQ(FireStepsPerFrame(9), (std::vector<int>{0, 0, 0, 0, 2, 2, 2, 2, 4}));
  // The nine frames hold one whole cycle, so each object has had its turn exactly once, whatever
  // share it fell in.
  for (FakeFireActor* fire : fires) EXPECT_EQ(fire->steps, 1) << fire->GetID();

  // One that is inactive and finished is passed over without counting; one
  // that is inactive but not finished still steps.
  fires[0]->active = false;
  fires[0]->finished = true;
  fires[1]->active = false;
  EXPECT_EQ(FireStepsPerFrame(5), (std::vector<int>{2, 2, 2, 2, 3}));
  EXPECT_EQ(fires[0]->steps, 1);
  // Includes fires[1], which is inactive but not finished.
  for (size_t i = 1; i < fires.size(); ++i) EXPECT_EQ(fires[i]->steps, 2) << i;
}

TEST_F(GameTickTest, AFireObjectLeavingMidCycleByAnyWayLeavesTheWalkSound) {
  // The first three ways take the very object the walk would go on with, between two frames. The
  // fourth takes one while the walk is running, from inside another object's step.
  enum Way { kDelete, kRemove, kClear, kRemovedByAStep };
  const std::pair<Way, const char*> ways[] = {{kDelete, "DeleteActor"},
                                              {kRemove, "RemoveActor"},
                                              {kClear, "Clear"},
                                              {kRemovedByAStep, "RemoveActor in a step"}};
  for (const auto& [way, why] : ways) {
    SCOPED_TRACE(why);
    // Drops the fire objects of the previous way, so that ids names all there are.
    scene.Clear();
    std::vector<int> ids;
    for (int i = 0; i < 12; ++i) ids.push_back(AddFire()->GetID());
    FreshGameWithMission();
    game->ResetCounters();
    // Four waiting steps and then the first share of the cycle: ids[0] and ids[1] have stepped,
    // and the cursor stands on ids[2].
    FireStepsPerFrame(5);  // the cycle begins: the first two stepped
    ASSERT_EQ(game->GetFireCursorId(), ids[2]);
    EActor* cursor = scene.GetFireObject(ids[2]);
    switch (way) {
      case kDelete:
        scene.DeleteActor(cursor);
        // Deleting the object under the cursor moves the cursor on to the next one at once, not at
        // the next step.
        EXPECT_EQ(game->GetFireCursorId(), ids[3]);
        break;
      case kRemove:
        scene.RemoveActor(cursor);
        break;
      case kClear:
        scene.Clear();
        break;
      case kRemovedByAStep:
        // ids[2] and ids[3] make up the next share, so the hook removes ids[4] just when the walk
        // is about to go on to it. The hook holds ids by reference, so no frame may run once this
        // pass of the loop is over; this way has to stay the last one or clear the hook.
        static_cast<FakeFireActor*>(scene.GetFireObject(ids[3]))->onStep = [&] {
          scene.RemoveActor(scene.GetFireObject(ids[4]));
        };
        break;
    }
    // From here the log holds only the rest of the cycle, so the steps of ids[0] and ids[1] before
    // the removal are not counted.
    EventLog().clear();
    // Four more steps finish the cycle. After Clear there is nothing to step, but the game steps
    // themselves must still run, which FireStepsPerFrame checks.
    FireStepsPerFrame(4);
    const int gone = way == kRemovedByAStep ? ids[4] : ids[2];
    EXPECT_EQ(Count("fire step " + std::to_string(gone)), 0);
    for (size_t i = 3; i < ids.size(); ++i) {
      // After Clear nobody steps. Otherwise each object that is left steps once: the removal
      // neither skips its neighbour nor gives anyone a second turn.
      const int expected = way == kClear || static_cast<int>(ids[i]) == gone ? 0 : 1;
      EXPECT_EQ(Count("fire step " + std::to_string(ids[i])), expected) << ids[i];
    }
    if (way == kRemovedByAStep) {
      // The loop above starts at index 3, so ids[2], which stays in play in this way only, is
      // checked here.
      EXPECT_EQ(Count("fire step " + std::to_string(ids[2])), 1);
    }
  }
}

// A plain object that records which path of the walk it got.
class WatchedObject : public EObject {
 public:
  // Counts and then runs the real step, so watching the object does not change how it behaves in
  // the walk.
  bool Update() override {
    ++updates;
    return EObject::Update();
  }
  // Only counts; unlike the other two overrides it does not call the base class.
  void DrawStatus() override { ++statusDraws; }
  void UpdateLights(bool force) override {
    ++lightUpdates;
    EObject::UpdateLights(force);
  }
  int updates = 0;
  int statusDraws = 0;
  int lightUpdates = 0;
};

// A plain object burnt down (a burn status without a prototype's models).
class BurntObject : public EObject {
 public:
  // Sets the status field directly, so no fire has to run to get a burnt object.
  BurntObject() { m_burnStatus = OBS_FULLBURNED; }
};

// A vehicle as the walk sees one: its type bit and a squad vehicle type.
class SquadVehicle : public EGenericObject {
 public:
  // The actor type given to the base makes it a vehicle for the walk, and the overridden vehicle
  // type puts it among the squad vehicles as well.
  SquadVehicle() : EGenericObject(ACTOR_VEHICLE) {}
  int GetVehicleType() const override { return 3; }
};

// A role object without behaviour; a rescue dog when asked.
class PlainRole : public RoleInfo {
 public:
  // The flag belongs to the base class, so it can only be set in the body, once RoleInfo is
  // constructed.
  PlainRole(EPerson* person, PersonRole role, bool dog) : RoleInfo(person, role) {
    m_rescueDog = dog;
  }
};

// The creator the fixture registers. It never makes a dog; AddPerson swaps the role object when
// one is wanted.
std::unique_ptr<RoleInfo> MakePlainRole(EPerson* person, PersonRole role) {
  return std::make_unique<PlainRole>(person, role, false);
}

// Adds to the tick fixture what real persons and objects need in order to be walked: a creator for
// role objects and fake action queues, whose results and counts a test can set.
class GameObjectWalkTest : public GameTickTest {
 protected:
  void SetUp() override {
    GameTickTest::SetUp();
    RoleInfo::SetCreator(&MakePlainRole);
  }
  void TearDown() override {
    // The scene is emptied while the creator and the fake queues are still in place; the queues
    // are a member and outlive TearDown. The base class comes last, since it set up what the
    // others rest on.
    scene.Clear();
    RoleInfo::SetCreator(nullptr);
    GameTickTest::TearDown();
  }
  // The unique_ptr lets go of the object before the scene gets it. The returned pointer does not
  // own anything and is good only as long as the object stays in the scene.
  template <class T>
  T* Add(std::unique_ptr<T> object) {
    T* raw = object.release();
    scene.AddActor(raw, false);
    return raw;
  }
  EPerson* AddPerson(PersonRole role, PersonState state, bool contaminated, bool dog) {
    auto person = std::make_unique<EPerson>();
    person->SetRole(role, false);
    // Has to follow SetRole, so that the dog's role object is the one that stands and not the
    // plain one the creator makes.
    if (dog) person->SetRoleInfo(std::make_unique<PlainRole>(person.get(), role, true));
    person->SetState(state);
    person->SetContaminated(CONTAMINATION_CHEMICAL, contaminated);
    return Add(std::move(person));
  }
  objects_test::ScopedFakeActionQueues queues_;
};

TEST_F(GameObjectWalkTest, TheCountersFollowRoleInjuryDeathAndContamination) {
  struct PersonCase {
    PersonRole role;
    PersonState state;
    bool contaminated;
    bool dog;
  };
  // Each row aims at a rule of the counters. The drowning person is kept out of Civils but counts
  // there when injured or dead. The dead dog counts under Persons and Squads, while its death and
  // contamination go to the animals.
  const PersonCase persons[] = {
      {ROLE_CIVILIAN, PERSONSTATE_NORMAL, false, false},
      {ROLE_CIVILIAN, PERSONSTATE_INJURED, false, false},
      {ROLE_DROWNING, PERSONSTATE_DEAD, false, false},
      {ROLE_SQUAD, PERSONSTATE_NORMAL, true, false},
      {ROLE_SQUAD, PERSONSTATE_DEAD, true, true},  // a rescue dog counts as an animal
      {ROLE_GANGSTER, PERSONSTATE_COMATOSE, false, false},
      {ROLE_GANGSTER, PERSONSTATE_DEAD, false, false},
      {ROLE_ANIMAL, PERSONSTATE_DEAD, true, false},
  };
  for (const PersonCase& c : persons) AddPerson(c.role, c.state, c.contaminated, c.dog);
  Add(std::make_unique<EObject>());
  Add(std::make_unique<BurntObject>());
  Add(std::make_unique<SquadVehicle>());
  RecordingMission* mission = GiveMission();
  Frame(0);
  ASSERT_EQ(StepsOfFrame(50), 1);

  // The dead and the comatose are injured too: the injured civilian, the drowning person and both
  // gangsters make 4. Dead Persons leaves out the dog and the animal, which make the 2 Dead
  // Animals. Contaminated Persons is 1, the living squad member, because the dog and the animal
  // again go to Contaminated Animals.
  const std::map<std::string, int> expected = {
      {"Objects", 2},
      {"Burnt Objects", 1},
      {"Vehicles", 1},
      {"Squad Vehicles", 1},
      {"Persons", 8},
      {"Civils", 2},
      {"Drowning", 1},
      {"Squads", 2},
      {"Gangsters", 2},
      {"Animals", 1},
      {"Injured Persons", 4},
      {"Injured Civils", 2},
      {"Injured Gangsters", 2},
      {"Dead Persons", 2},
      {"Dead Civils", 1},
      {"Dead Gangsters", 1},
      {"Dead Animals", 2},
      {"Contaminated Persons", 1},
      {"Contaminated Squads", 1},
      {"Contaminated Animals", 2},
  };
  // Goes by the game's own list of names, so a counter missing from the map has to be 0. A name in
  // the map is compared only if it is in that list too.
  for (const char* name : Game::kCounterNames) {
    const auto found = expected.find(name);
    EXPECT_EQ(mission->GetCounter(name), found != expected.end() ? found->second : 0) << name;
  }
}

// A bridge install point as the map's markers know one: its type bit.
class PlainBridgePoint : public EActor {
 public:
  // The type bit is all the marker code needs here, so the class adds nothing else.
  PlainBridgePoint() : EActor(ACTOR_BRIDGEINSTALLPOINT) {}
};

// A vehicle of the squad type the test gives it.
class TypedVehicle : public EGenericObject {
 public:
  explicit TypedVehicle(int type) : EGenericObject(ACTOR_VEHICLE), m_vehicleType(type) {}
  int GetVehicleType() const override { return m_vehicleType; }

 private:
  int m_vehicleType;
};

TEST_F(GameObjectWalkTest, TheSceneFrameSwitchesLandingAndBridgeMarkersByTheSelectedUnits) {
  RegisterMapActorCreators();
  // Registering returns the creator that was there before. It is put back as soon as the one
  // bridge point exists, so later tests find the table as it was.
  const EActorCreator previousBridge = EScene::RegisterActorCreator(
      ACTOR_BRIDGEINSTALLPOINT, []() -> EActor* { return new PlainBridgePoint(); });
  auto* transporterStage = static_cast<EWaitingPoint*>(scene.CreateWaitingPoint());
  transporterStage->SetKind(WPK_TFMB_LANDING_STAGE);
  auto* boatStage = static_cast<EWaitingPoint*>(scene.CreateWaitingPoint());
  boatStage->SetKind(WPK_FMB_LANDING_STAGE);
  // A waiting point of a kind no selection switches; it must not turn up among the results.
  auto* gazer = static_cast<EWaitingPoint*>(scene.CreateWaitingPoint());
  gazer->SetKind(WPK_GAZER_LOCATION);
  const int bridge = scene.CreateBridgeInstallPoint()->GetID();
  EScene::RegisterActorCreator(ACTOR_BRIDGEINSTALLPOINT, previousBridge);

  struct MarkerCase {
    const char* why;
    std::vector<int> selected;  // vehicle types
    bool transporterOn, boatOn, bridgeOn;
  };
  const MarkerCase cases[] = {
      {"nothing selected", {}, false, false, false},
      {"a fire engine", {VT_FIREFIGHTERS_TLF}, false, false, false},
      {"the boat transporter", {VT_FIREFIGHTERS_TFMB}, true, false, false},
      {"the fire boat", {VT_FIREFIGHTERS_FMB}, false, true, false},
      {"the bridge layer among others", {VT_POLICE_SW, VT_THW_FGRB_BLF}, false, false, true},
      {"boat and transporter", {VT_FIREFIGHTERS_FMB, VT_FIREFIGHTERS_TFMB}, true, true, false},
  };
  for (const MarkerCase& c : cases) {
    SCOPED_TRACE(c.why);
    // Only the selection is emptied. The vehicles of earlier cases stay in the scene, so the
    // markers have to follow what is selected and not what is present.
    scene.ClearSelection();
    for (int type : c.selected) scene.Select(Add(std::make_unique<TypedVehicle>(type)));
    ASSERT_EQ(scene.GetSelection().size(), c.selected.size());
    // Emptied for each case, so the comparison shows what this one call did: it must switch
    // exactly the three markers, also those it turns off, and leave the gazer location alone.
    screens.markerActive.clear();
    // The scene's frame asks the game through its seam.
    ESceneGameServices::Get()->UpdateSelectionMarkers();
    const std::map<int, bool> expected = {{transporterStage->GetID(), c.transporterOn},
                                          {boatStage->GetID(), c.boatOn},
                                          {bridge, c.bridgeOn}};
    EXPECT_EQ(screens.markerActive, expected);
  }
}

TEST_F(GameObjectWalkTest, AFinishedObjectGoesWithinTheStepAndTheLastObjectStillSteps) {
  EPerson* finished = AddPerson(ROLE_SQUAD, PERSONSTATE_NORMAL, false, false);
  // Reaches the fake behind the person's queue, so that the test can decide what the queue's next
  // update returns.
  objects_test::FakeActionQueue& finishedQueue =
      objects_test::FakeActionQueue::Of(finished->GetActionQueue());
  finishedQueue.results = {3};  // the step ends it: the owner leaves play
  // Read now, because the object is gone after the step and must not be touched any more.
  const int finishedId = finished->GetID();
  // Stands between the finished person and the last one, with nothing in its queue.
  auto* idle = Add(std::make_unique<WatchedObject>());
  EPerson* last = AddPerson(ROLE_CIVILIAN, PERSONSTATE_NORMAL, false, false);
  GiveMission();
  Frame(0);
  ASSERT_EQ(StepsOfFrame(50), 1);

  EXPECT_EQ(scene.GetActor(finishedId), nullptr);
  EXPECT_EQ(scene.GetObjectCount(), 2);
  // The walk counted the scene first, so the removal did not cut it short.
  EXPECT_EQ(objects_test::FakeActionQueue::Of(last->GetActionQueue()).updateCalls, 1);
  // An idle object only gets the light path.
  EXPECT_EQ(idle->updates, 0);
  EXPECT_EQ(idle->statusDraws, 1);
  EXPECT_EQ(idle->lightUpdates, 1);
  // A busy one takes its step.
  objects_test::FakeActionQueue::Of(idle->GetActionQueue()).count = 1;
  ASSERT_EQ(StepsOfFrame(50), 1);
  EXPECT_EQ(idle->updates, 1);
  // The status is drawn on both paths, so its count goes up with the busy step as well.
  EXPECT_EQ(idle->statusDraws, 2);
}

TEST_F(GameTickTest, AFailedTutorialGoesOnWhileAnEndedMissionPausesTheGameLocked) {
  RecordingMission* mission = FreshGameWithMission();
  // The tutorial flag is the only difference from the failed mission in the table below, which
  // does pause the game.
  mission->tutorial = true;
  mission->state = EMission::kFailed;
  EXPECT_EQ(StepsOfFrame(50), 1);
  EXPECT_FALSE(game->IsPaused());

  struct EndCase {
    int state;
    const char* screen;
  };
  const EndCase ends[] = {{EMission::kSucceeded, "screens MissionSucceeded"},
                          {EMission::kFailed, "screens MissionFailed FAIL_REASON"}};
  for (const EndCase& c : ends) {
    SCOPED_TRACE(c.screen);
    mission = FreshGameWithMission();
    mission->state = c.state;
    camera.locks = 0;
    EventLog().clear();
    // The step in which the end is noticed still runs; the pause takes hold afterwards.
    EXPECT_EQ(StepsOfFrame(50), 1);
    EXPECT_TRUE(game->IsPaused());
    EXPECT_TRUE(game->IsInteractionLocked());
    EXPECT_FLOAT_EQ(tx_gamespeed.m_floatValue, Game::kPausedSpeed);
    EXPECT_EQ(camera.locks, 1);
    for (const char* event :
         {"screens HideInterfaceScreens", c.screen, "screens ShowCursor", "mission HideBlackBars"})
      EXPECT_EQ(Count(event), 1) << event;
    // The ended mission is not updated again, and its result is not shown
    // again: a resume (the result screen's, the next start's) holds.
    const int updates = mission->updates;
    // The mission keeps its ended state, so each later step meets it again. Two more steps show
    // that it is neither updated nor allowed to pause the game a second time.
    game->Resume();
    EventLog().clear();
    EXPECT_EQ(StepsOfFrame(50), 1);
    EXPECT_EQ(StepsOfFrame(50), 1);
    EXPECT_EQ(mission->updates, updates);
    EXPECT_FALSE(game->IsPaused());
    for (const char* event : {"screens HideInterfaceScreens", c.screen, "mission HideBlackBars"})
      EXPECT_EQ(Count(event), 0) << event;
  }
}

TEST_F(GameTickTest, TheFadeHoldsThenFadesOverTwoSecondsAndHidesTheMask) {
  FreshGameWithMission();
  OstScreenMask_cl* mask = game->GetBlackMask();
  mask->SetTransparency(2, 1.0f);
  // A fade-out holds the mask for 2000 ms, then fades it in 2000 ms.
  game->StartFadeOut();
  // Adds no time, so the sums stay whole: 1000 ms is within the hold, 3000 ms is 1000 / 2000 = 0.5
  // into the fade, 3500 ms is 0.75, and 4000 ms ends it.
  Frame(0);
  Frame(1000);
  EXPECT_FLOAT_EQ(mask->GetAlpha(), 1.0f);
  Frame(2000);
  EXPECT_FLOAT_EQ(mask->GetAlpha(), 0.5f);
  EXPECT_TRUE(mask->IsVisible());
  Frame(500);
  EXPECT_FLOAT_EQ(mask->GetAlpha(), 0.75f);
  Frame(500);
  EXPECT_EQ(game->GetFadeState(), Game::kFadeIdle);
  EXPECT_FALSE(mask->IsVisible());
  // A fade-in shows the mask at once and fades it out in 2000 ms.
  game->StartFadeIn();
  EXPECT_TRUE(mask->IsVisible());
  EXPECT_EQ(game->GetGameStepCount(), 0);
  // Here there is no hold: 500 ms give 1 - 500 / 2000 = 0.75, 1500 ms give 0.25, and 2000 ms end
  // the fade.
  Frame(0);
  Frame(500);
  EXPECT_FLOAT_EQ(mask->GetAlpha(), 0.75f);
  Frame(1000);
  EXPECT_FLOAT_EQ(mask->GetAlpha(), 0.25f);
  Frame(500);
  EXPECT_EQ(game->GetFadeState(), Game::kFadeIdle);
  EXPECT_FALSE(mask->IsVisible());
}

TEST_F(GameTickTest, PauseRemembersTheSpeedAndResumeRunsAtLeastAtOne) {
  struct PauseCase {
    float speed;
    bool byPlayer;
    int difficulty;
    bool cameraFree;
    float resumed;
  };
  const PauseCase cases[] = {
      {2.0f, true, 0, true, 2.0f},  // a player's pause at difficulty 0 leaves the camera free
      {2.0f, true, 1, false, 2.0f},
      {0.5f, false, 0, false, 1.0f},  // never slower than 1 afterwards
  };
  for (const PauseCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.speed << " " << c.byPlayer << " " << c.difficulty);
    ConsoleVarScope difficulty(tx_difficulty, static_cast<float>(c.difficulty));
    tx_gamespeed.SetFloat(c.speed);
    camera.locks = 0;
    EventLog().clear();
    game->Pause(c.byPlayer);
    EXPECT_TRUE(game->IsPaused());
    EXPECT_TRUE(game->IsInteractionLocked());
    EXPECT_EQ(game->IsCameraFreeWhilePaused(), c.cameraFree);
    // The camera is locked only when the pause does not leave it free.
    EXPECT_EQ(camera.locks, c.cameraFree ? 0 : 1);
    EXPECT_FLOAT_EQ(tx_gamespeed.m_floatValue, Game::kPausedSpeed);
    EXPECT_EQ(Count("ticker paused"), 1);
    EXPECT_EQ(Count("audio PauseAll 1"), 1);
    game->Resume();
    EXPECT_FALSE(game->IsPaused());
    EXPECT_FALSE(game->IsInteractionLocked());
    // Zero in both cases: Resume lowers the lock only if Pause raised it, or the count would end
    // at -1 after a pause with a free camera.
    EXPECT_EQ(camera.locks, 0);
    // The larger of the old speed and 1: 2 comes back as 2, and 0.5 becomes 1.
    EXPECT_FLOAT_EQ(tx_gamespeed.m_floatValue, c.resumed);
    EXPECT_EQ(Count("audio PauseAll 0"), 1);
  }
}

TEST_F(GameTickTest, TheSpeedRunsTheEngineClockInSlowMotionAndScalesThePhysics) {
  // Setting the variable is enough; its handler passes the value on to the engine's timer and to
  // the physics.
  tx_gamespeed.SetFloat(2.5f);
  EXPECT_FLOAT_EQ(Ostra::Timer.GetTimeScale(), 2.5f);
  EXPECT_FLOAT_EQ(physics.scale, 2.5f);
  // No value is refused.
  EXPECT_TRUE(tx_gamespeed.SetFloat(0.0f));
  EXPECT_FLOAT_EQ(physics.scale, 0.0f);
  // The timer is global, so it goes back to normal speed, and out of slow motion, for the tests
  // that follow.
  tx_gamespeed.SetFloat(1.0f);
  Ostra::Timer.SetSlowMotion(false);
}

TEST_F(GameTickTest, ADeferredCampaignStartRunsAtTheNextTickAtNormalSpeed) {
  tx_gamespeed.SetFloat(3.0f);
  EventLog().clear();
  game->SetDeferredCampaignStart(4, true);
  game->Tick();
  // Taken back to 0 by the tick, so the start does not run again at the next one.
  EXPECT_EQ(game->GetDeferredCampaignIndex(), 0);
  EXPECT_FLOAT_EQ(tx_gamespeed.m_floatValue, 1.0f);
  // The whole log is compared, so the order counts: the soundtrack pauses before the campaign
  // starts and resumes only after the interface is awake.
  const std::vector<std::string> expected = {
      "audio PauseSoundtrack", "campaign Start 4 new",         "screens Cursor 512 384",
      "screens ShowGameSpeed", "screens WakeInterfaceScreens", "audio ResumeSoundtrack"};
  EXPECT_EQ(EventLog(), expected);
  // Without a mission nothing more happens in the frame.
  EXPECT_EQ(game->GetFrameCount(), 0);
}

TEST_F(GameTickTest, TheGameAnswersTheSeamsWhileItExists) {
  GiveMission();
  game->SetFreePlay(true);
  Frame(0);
  StepsOfFrame(50);
  ESceneGameServices* sceneSeam = ESceneGameServices::Get();
  EObjectGameServices* objects = EObjectGameServices::Get();
  EXPECT_TRUE(sceneSeam->IsGameRunning());
  EXPECT_TRUE(sceneSeam->HasMission());
  EXPECT_TRUE(objects->IsFreeplay());
  EXPECT_EQ(sceneSeam->GetTickCount(), 1);
  // One step of 1/20 s has run.
  EXPECT_FLOAT_EQ(objects->GetGameTime(), 0.05f);
  EXPECT_FLOAT_EQ(objects->GetStepSeconds(), 0.05f);
  EXPECT_FALSE(objects->IsFirstUpdateSlice());  // the fire step index is 1
  // Returns the counter's new value, which the scene's seam then reads back from the same mission.
  EXPECT_EQ(objects->IncMissionCounter("Hydrants", 2), 2);
  EXPECT_EQ(sceneSeam->GetMissionCounter("Hydrants"), 2);
  DeleteGame();
  // The seams are fetched anew, because the pointers from above were obtained while the Game
  // lived. Without one they still answer, with false and 0.
  EXPECT_FALSE(ESceneGameServices::Get()->IsGameRunning());
  EXPECT_EQ(EObjectGameServices::Get()->IncMissionCounter("Hydrants", 1), 0);
}

TEST_F(GameTickTest, TheObjectsInterfaceNoticesReachTheScreens) {
  EGenericObject object(ACTOR_OBJECT);
  EObjectGameServices* objects = EObjectGameServices::Get();
  objects->UpdateInfobarSelection(&object);
  objects->UpdateInfobarSelection(nullptr);
  objects->OnObjectGoes(&object);
  objects->OnObjectDestroyed(&object);
  EXPECT_EQ(screens.infobarSelections, (std::vector<EGenericObject*>{&object, nullptr}));
  // An object that goes and one that is destroyed are both forgotten by the screens, hence two
  // entries for the same object.
  EXPECT_EQ(screens.forgotten, (std::vector<EGenericObject*>{&object, &object}));
  // Without a Game the notices go nowhere.
  DeleteGame();
  EObjectGameServices::Get()->OnObjectGoes(&object);
  EXPECT_EQ(screens.forgotten.size(), 2u);
}

TEST_F(GameTickTest, IndexedStringsAreTheFiveGenderNames) {
  const char* const names[] = {"Man", "Woman", "Kid", "Animal", "noGender"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(Game::GetIndexedString(i), names[i]);
  // Either side of the table, 5 as well as -1, gives a string and not a null pointer.
  EXPECT_STREQ(Game::GetIndexedString(5), "");
  EXPECT_STREQ(Game::GetIndexedString(-1), "");
}

TEST_F(GameTickTest, AContactReachesTheMissionOnlyWithAKnownFirstOwner) {
  FakeFireActor first, second;
  // Of the five contacts two arrive. This one comes before there is a mission. Later, both owners
  // make a pair and a missing second owner makes a single, while a missing first owner or the
  // value 2 in front gives nothing.
  physics.contact(1, &first, &second);
  GiveMission();
  physics.contact(1, &first, &second);
  physics.contact(1, &first, nullptr);
  physics.contact(1, nullptr, &second);
  physics.contact(2, &first, &second);
  EXPECT_EQ(Count("mission OnCollision pair"), 1);
  EXPECT_EQ(Count("mission OnCollision single"), 1);
  DeleteGame();
  // The Game takes its callback out of the physics when it goes, so no contact can reach a deleted
  // Game.
  EXPECT_FALSE(physics.contact);
}

TEST_F(GameTickTest, TheCommandsOfTheGameCore) {
  BLCommandRegistry* commands = BLCommandRegistry::GetInstance();
  EXPECT_TRUE(commands->Execute("playmusic storm"));
  EXPECT_EQ(Count("audio Play storm 0"), 1);
  EXPECT_TRUE(commands->Execute("StartInterface"));
  EXPECT_EQ(console.Count("Init interface..."), 1);
  EXPECT_EQ(Count("screens CreateIngameInterface"), 1);
  DeleteGame();
  // The command is still answered without a Game, but it fails and prints the hint instead of
  // playing.
  EXPECT_FALSE(commands->Execute("playmusic storm"));
  EXPECT_EQ(console.Count("?Start the game first"), 1);
}

}  // namespace
