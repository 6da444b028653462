// EActionLeaveHouseByJumppad and EActionEvacuate: who may escape, the
// jump-pad states and their log, releasing the pad, the loaded escape
// starting again, and the evacuation's random points. The walk, wait, jump
// and occupying actions they insert are other classes': the tests hold
// whether those exist or are still placeholders.
#include "BuildingFixture.h"
#include "actions/classes/EActionEnterHouse.h"
#include "actions/classes/EActionEvacuate.h"
#include "actions/classes/EActionLeaveHouseByJumppad.h"
#include "actions/classes/EActionMove.h"
#include "objects/persons/PersonEnums.h"
#include "objects/persons/RoleInfo.h"

#include <cmath>

namespace actions_test {
namespace {

// Drives the two actions against recorded scene objects and compares what they return, log and
// insert with fixed expectations. Most jump-pad tests call the escape's Update themselves, so one
// call is one state step and the inserted walk, leave or wait does not run in between. Where the
// queue's own part matters, as in an abort, the person's list is stepped or cleared instead. The
// evacuation tests step the vehicle together with the building and feed the random points from
// g_draws through ScriptedRand. A test that uses ScriptedRand must set g_drawCount back to 0
// first, because the counter is a global that keeps its value between tests.
constexpr const char* kEvacuateSample = "mod:Audio/FX/Voices/Hints/id_evacuate.wav";

class HouseEscapeTest : public BuildingTest {
 protected:
  // The random function is set through a static call and so outlives the test that set it.
  // Clearing it here keeps ScriptedRand and its leftover draws from serving a later test.
  void TearDown() override {
    EActionEvacuate::SetRandFunction(nullptr);
    BuildingTest::TearDown();
  }
  // A civilian inside the building (on its non-squad list), at the point.
  RecordingPerson* AddCivilian(EOpenHouse* house, const OstVector_cl& at,
                               PersonBehaviour behaviour = BEHAVIOUR_CIVILIAN_NORMAL) {
    RecordingPerson* person = AddPersonAt(at, false);
    person->SetRole(ROLE_CIVILIAN, false);
    person->SetBehaviour(behaviour);
    // The log checks below look for this name, as in "leavebyjp init: civilian". Everyone made
    // here shares it, so a log line cannot tell two civilians of one test apart.
    person->SetName("civilian");
    // The building is entered last, when role and behaviour are already set. A test that changes
    // the role afterwards, as the squad row of the acceptance table does, changes it on a person
    // who is inside already.
    person->SetEnteredHouse(house);
    return person;
  }
  // The caller passes the text without the leading "!", which is put in front here. Lines add up
  // over a whole test, so a text that an earlier step also logs proves nothing unless
  // console.lines is cleared in between.
  static bool Logged(const test_support::RecordingConsole& console, const std::string& line) {
    return console.Count("!" + line) > 0;
  }
  // A building, a free jump pad and a civilian at the point inside who
  // escapes over the pad.
  struct Escape {
    EOpenHouse* house;
    RecordingObject* pad;
    RecordingPerson* person;
    EActionLeaveHouseByJumppad* action;
  };
  Escape StartEscape(const OstVector_cl& at = Inside()) {
    // Value-initialised, so no pointer is left undefined while the parts are made in order: the
    // push needs the building, the pad's ID and the person to exist.
    Escape escape{};
    escape.house = AddHouse();
    escape.pad = Add(ACTOR_OBJECT, OstVector_cl(400.0f, 0.0f, 0.0f));
    escape.person = AddCivilian(escape.house, at);
    // A refused push gives nullptr, which the cast keeps as nullptr. The tests therefore assert
    // that the action is there before they use it.
    escape.action =
        static_cast<EActionLeaveHouseByJumppad*>(escape.person->PushActionLeaveHouseByJumppad(
            ACTION_APPEND, escape.house, escape.pad->GetID()));
    return escape;
  }
};

// --- The jump-pad escape ---

TEST_F(HouseEscapeTest, OnlyAFreeUnhurtCivilianMayEscapeOverTheJumpPad) {
  // Every refused row differs from the accepted civilian in one property, so a wrong result points
  // at one condition. The first two log lines come for every row and the third for the accepted
  // one, which places the check of the person between the second line and the third.
  struct Case {
    const char* name;
    PersonRole role;
    PersonState state;
    bool arrested;
    bool carried;
    bool accepted;
  };
  const Case kCases[] = {
      {"civilian", ROLE_CIVILIAN, PERSONSTATE_NORMAL, false, false, true},
      {"squad", ROLE_SQUAD, PERSONSTATE_NORMAL, false, false, false},
      {"injured", ROLE_CIVILIAN, PERSONSTATE_INJURED, false, false, false},
      {"arrested", ROLE_CIVILIAN, PERSONSTATE_NORMAL, true, false, false},
      {"carried", ROLE_CIVILIAN, PERSONSTATE_NORMAL, false, true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Without this the "init 3" line of the accepted first row would still be found in the later
    // rows, which expect it to be absent.
    console.lines.clear();
    EOpenHouse* house = AddHouse();
    RecordingObject* pad = Add(ACTOR_OBJECT, OstVector_cl(400.0f, 0.0f, 0.0f));
    RecordingPerson* person = AddCivilian(house, Inside());
    // Overwrites the civilian role set by the helper. The name stays "civilian", so the same log
    // texts hold for the squad row too.
    person->SetRole(c.role, false);
    person->SetState(c.state);
    if (c.arrested) person->SetArrested(true, pad);
    RecordingPerson* carrier = AddPersonAt(Inside());
    if (c.carried) person->SetCarrier(carrier, false);
    EAction* escape = person->PushActionLeaveHouseByJumppad(ACTION_APPEND, house, pad->GetID());
    EXPECT_EQ(escape != nullptr, c.accepted);
    EXPECT_TRUE(Logged(console, "leavebyjp init: civilian"));
    EXPECT_TRUE(Logged(console, "leavebyjp init 2: civilian"));
    EXPECT_EQ(Logged(console, "leavebyjp init 3: civilian"), c.accepted);
    // An accepted push raises the person's counter from 0 to 1 at once, before the first Update. A
    // refused one leaves it at 0.
    EXPECT_EQ(person->GetEnergyJumpCounter(), c.accepted ? 1 : 0);
    if (escape != nullptr) {
      // An accepted escape must not be interruptible from the moment it is queued, even before it
      // has started.
      EXPECT_FALSE(escape->IsInterruptible());
    }
  }
  // No pad, no building, or a building that cannot be entered.
  EOpenHouse* house = AddHouse();
  RecordingObject* pad = Add(ACTOR_OBJECT);
  // Has the house actor type but is a plain recording object and no EOpenHouse, so the type alone
  // must not be enough to be accepted.
  RecordingObject* shed = Add(ACTOR_HOUSE);
  RecordingPerson* person = AddCivilian(house, Inside());
  EXPECT_EQ(person->PushActionLeaveHouseByJumppad(ACTION_APPEND, house, 9999), nullptr);
  EXPECT_EQ(person->PushActionLeaveHouseByJumppad(ACTION_APPEND, nullptr, pad->GetID()), nullptr);
  EXPECT_EQ(person->PushActionLeaveHouseByJumppad(ACTION_APPEND, shed, pad->GetID()), nullptr);
  // A refused push leaves no action behind whose end could lower the counter again, so the three
  // refusals must not raise it.
  EXPECT_EQ(person->GetEnergyJumpCounter(), 0);
}

// The person stands close enough to the door for the straight path: start, moving to door, leaving
// house, jumping, finish. That takes five calls of Update, four that answer running and a fifth
// that answers finished.
TEST_F(HouseEscapeTest, TheEscapeGoesThroughItsStatesAndReleasesThePad) {
  const Escape started = StartEscape();
  RecordingObject* pad = started.pad;
  RecordingPerson* person = started.person;
  EActionLeaveHouseByJumppad* escape = started.action;
  ASSERT_NE(escape, nullptr);
  EXPECT_EQ(escape->GetState(), EActionLeaveHouseByJumppad::kStart);

  EXPECT_EQ(escape->Update(), EAction::kRunning);
  EXPECT_EQ(escape->GetState(), EActionLeaveHouseByJumppad::kMovingToDoor);
  // The number is the state in which the step begins. The call enters at kStart, logs 0 and has
  // moved on to kMovingToDoor when it returns, so each log text below names the state before the
  // one GetState gives.
  EXPECT_TRUE(Logged(console, "leavebyjp: civilian state 0"));
  EXPECT_TRUE(Logged(console, "TEST: ALHBJ_START"));
  EXPECT_TRUE(Logged(console, "entrancePos 40 0 0"));

  // At the door: the leaving goes before the escape.
  EXPECT_EQ(escape->Update(), EAction::kRunning);
  EXPECT_EQ(escape->GetState(), EActionLeaveHouseByJumppad::kLeavingHouse);
  EXPECT_TRUE(Logged(console, "TEST: ALHBJ_MOVINGTODOOR"));
  EXPECT_TRUE(person->IsCurrentAction("EActionLeaveHouse"));

  // The leaving action stands in front in the queue but has not run. Calling Update on the escape
  // itself passes it by, so this step checks the change of state and not that the person is
  // outside.
  EXPECT_EQ(escape->Update(), EAction::kRunning);
  EXPECT_EQ(escape->GetState(), EActionLeaveHouseByJumppad::kJumping);
  EXPECT_TRUE(Logged(console, "TEST: ALHBJ_LEAVINGHOUSE"));
  EXPECT_EQ(escape->Update(), EAction::kRunning);
  EXPECT_EQ(escape->GetState(), EActionLeaveHouseByJumppad::kFinish);
  EXPECT_TRUE(Logged(console, "TEST: ALHBJ_JUMPING"));

  // The pad is busy with something of its own until the finish clears it.
  ASSERT_NE(pad->PushActionWait(ACTION_APPEND, 100.0f), nullptr);
  EXPECT_EQ(escape->Update(), EAction::kFinished);
  EXPECT_TRUE(Logged(console, "TEST: ALHBJ_FINISH"));
  EXPECT_TRUE(ListOf(pad).IsEmpty());

  // Leaving the queue lowers the counter once, never below 0.
  escape->Finish(false);
  EXPECT_EQ(person->GetEnergyJumpCounter(), 0);
  escape->Finish(false);
  EXPECT_EQ(person->GetEnergyJumpCounter(), 0);
}

TEST_F(HouseEscapeTest, APersonFarFromTheDoorWaitsAndStartsOver) {
  // Far enough from the door that the second step takes the other way out of kMovingToDoor: a wait
  // is inserted and the state goes back to kStart instead of on to kLeavingHouse.
  const Escape started = StartEscape(OstVector_cl(-300.0f, 0.0f, 0.0f));
  RecordingPerson* person = started.person;
  EActionLeaveHouseByJumppad* escape = started.action;
  ASSERT_NE(escape, nullptr);
  ASSERT_EQ(escape->Update(), EAction::kRunning);
  ASSERT_EQ(escape->GetState(), EActionLeaveHouseByJumppad::kMovingToDoor);
  // The walk has not moved the person: it is still far from the door.
  EXPECT_EQ(escape->Update(), EAction::kRunning);
  EXPECT_EQ(escape->GetState(), EActionLeaveHouseByJumppad::kStart);
  EXPECT_TRUE(person->IsCurrentAction("EActionWait"));
}

// Three pads are tried in turn: a busy one delays the start, one showing "blownup" lets it go on,
// and one showing "blowup" ends the queue.
TEST_F(HouseEscapeTest, AStartWaitsForAFreePadAndRefusesAPadThatPlaysSomethingElse) {
  AddAnimation("blownup", 0);
  AddAnimation("blowup", 0);
  const Escape started = StartEscape();
  EOpenHouse* house = started.house;
  RecordingObject* pad = started.pad;
  EActionLeaveHouseByJumppad* escape = started.action;
  ASSERT_NE(escape, nullptr);
  ASSERT_NE(pad->PushActionWait(ACTION_APPEND, 100.0f), nullptr);
  EXPECT_EQ(escape->Update(), EAction::kRunning);
  EXPECT_EQ(escape->GetState(), EActionLeaveHouseByJumppad::kStart);
  // The missing line shows that the busy pad is noticed before the start logs or changes anything,
  // so the same step can simply be tried again.
  EXPECT_FALSE(Logged(console, "TEST: ALHBJ_START"));
  ListOf(pad).Clear();

  pad->SetAnimation("BLOWNUP", true, false);
  pad->SetAnimation("blownup", true, false);
  EXPECT_EQ(escape->Update(), EAction::kRunning);
  EXPECT_EQ(escape->GetState(), EActionLeaveHouseByJumppad::kMovingToDoor);

  // The first escape has left kStart, where the pad's animation is tested. A second civilian gives
  // a fresh escape that still has this test before it.
  RecordingPerson* second = AddCivilian(house, Inside());
  auto* other = static_cast<EActionLeaveHouseByJumppad*>(
      second->PushActionLeaveHouseByJumppad(ACTION_APPEND, house, pad->GetID()));
  ASSERT_NE(other, nullptr);
  // Empties the pad's queue, so that a busy pad cannot answer with kRunning before its animation
  // is looked at.
  ListOf(pad).Clear();
  // One letter less than "blownup" above, and the opposite result: this animation makes the start
  // give up the queue.
  pad->SetAnimation("blowup", true, false);
  EXPECT_EQ(other->Update(), EAction::kAbandonQueue);
  EXPECT_TRUE(Logged(console, "EActionLeaveHouseByJumppad::Update() jumpad in invalid state"));
}

// The faults pile up and are not undone: the person is hurt, then the building goes, then the pad.
// Each step must still log its own message, which also fixes the order of the checks.
TEST_F(HouseEscapeTest, AMissingPadOrBuildingOrAHurtPersonEndsTheEscape) {
  const Escape started = StartEscape();
  EOpenHouse* house = started.house;
  RecordingObject* pad = started.pad;
  RecordingPerson* person = started.person;
  EActionLeaveHouseByJumppad* escape = started.action;
  ASSERT_NE(escape, nullptr);
  ASSERT_EQ(escape->Update(), EAction::kRunning);
  // Hurt after the start: the pad is released.
  ASSERT_NE(pad->PushActionWait(ACTION_APPEND, 100.0f), nullptr);
  person->SetState(PERSONSTATE_INJURED);
  EXPECT_EQ(escape->Update(), EAction::kAbandonQueue);
  EXPECT_TRUE(Logged(console, "CanLeaveHouse: Can't leave house"));
  EXPECT_TRUE(ListOf(pad).IsEmpty());

  scene.RemoveActor(house);
  // The person is still injured here, yet the building's message comes. The building must
  // therefore be looked up before the hurt person ends the step.
  EXPECT_EQ(escape->Update(), EAction::kAbandonQueue);
  EXPECT_TRUE(Logged(console, "EActionLeaveHouseByJumppad::Update() missing house"));
  scene.RemoveActor(pad);
  // The building is gone as well, so the pad has to be looked up before the missing building ends
  // the step.
  EXPECT_EQ(escape->Update(), EAction::kAbandonQueue);
  EXPECT_TRUE(Logged(console, "EActionLeaveHouseByJumppad::Update() missing jumppad"));
}

TEST_F(HouseEscapeTest, AnAbortedEscapeReleasesThePadAndTheDestructorLogs) {
  const Escape started = StartEscape();
  RecordingObject* pad = started.pad;
  RecordingPerson* person = started.person;
  EActionLeaveHouseByJumppad* escape = started.action;
  ASSERT_NE(escape, nullptr);
  // A step through the queue: the escape has started.
  EActionList::ResetListCleared();
  ASSERT_EQ(ListOf(person).Update(), EAction::kRunning);
  ASSERT_EQ(escape->GetState(), EActionLeaveHouseByJumppad::kMovingToDoor);
  ASSERT_NE(pad->PushActionWait(ACTION_APPEND, 100.0f), nullptr);
  // Clearing the person's queue has to abort the escape, empty the pad's queue, lower the counter
  // and destroy the action. After this line the pointer escape must not be used any more, as the
  // destructor's log line shows.
  person->ClearActions();
  EXPECT_TRUE(Logged(console, "abort EActionLeaveHouseByJumppad"));
  EXPECT_TRUE(Logged(console, "jumppad->ClearActions"));
  EXPECT_TRUE(Logged(console, "~EActionLeaveHouseByJumppad()"));
  EXPECT_TRUE(ListOf(pad).IsEmpty());
  EXPECT_EQ(person->GetEnergyJumpCounter(), 0);
}

TEST_F(HouseEscapeTest, ALoadedEscapeStartsAgainAtTheStart) {
  const Escape started = StartEscape();
  EOpenHouse* house = started.house;
  RecordingObject* pad = started.pad;
  RecordingPerson* person = started.person;
  EActionLeaveHouseByJumppad* escape = started.action;
  ASSERT_NE(escape, nullptr);
  ASSERT_EQ(escape->Update(), EAction::kRunning);
  ASSERT_EQ(escape->Update(), EAction::kRunning);
  // Two steps have taken the escape past its start. If it were saved in kStart, the state expected
  // after loading would prove nothing.
  ASSERT_NE(escape->GetState(), EActionLeaveHouseByJumppad::kStart);

  EActionList loaded;
  SaveAndLoad(ListOf(person), loaded);
  EActionLeaveHouseByJumppad* again = nullptr;
  // Searched by type and not taken from the front, because the second step has put the leaving
  // action before the escape.
  for (int i = 0; i < loaded.GetCount(); ++i) {
    if (auto* found = dynamic_cast<EActionLeaveHouseByJumppad*>(loaded.GetAction(i))) again = found;
  }
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetState(), EActionLeaveHouseByJumppad::kStart);
  // Building and pad are kept as IDs, and these must survive saving although the state does not:
  // the new start has to find the same two objects.
  EXPECT_EQ(again->GetHouseId(), house->GetID());
  EXPECT_EQ(again->GetJumpPadId(), pad->GetID());
  EXPECT_FALSE(again->IsInterruptible());
}

// --- The evacuation ---

int g_draws[8];
// Counts the draws made since the last reset and is not wrapped itself, so the tests can also
// check how many random numbers were asked for.
int g_drawCount = 0;
// Hands out the entries of g_draws in order and starts over after the eighth, so the ninth draw
// gives entry 0 again and the index stays in range.
int ScriptedRand() {
  const int value = g_draws[g_drawCount % 8];
  ++g_drawCount;
  return value;
}

TEST_F(HouseEscapeTest, EvacuationWithoutABuildingEndsAtOnceAndShowsNothing) {
  RecordingObject* vehicle = Add(ACTOR_VEHICLE);
  EAction* evacuate = vehicle->PushActionEvacuate(ACTION_APPEND, nullptr);
  ASSERT_NE(evacuate, nullptr);
  ActionCallback callback{};
  evacuate->GetCallbackData(callback);
  EXPECT_EQ(callback.Parameters[0].iValue, -1);
  // The building made here is not the action's target; it only fills the second place of StepBoth.
  // The evacuation itself holds -1 and ends as finished.
  EXPECT_EQ(StepBoth(vehicle, AddHouse()), EAction::kFinished);
  EXPECT_TRUE(personActions.shown.empty());
  EXPECT_TRUE(sounds.samples.empty());
}

TEST_F(HouseEscapeTest, OnlyAVehicleEvacuatesOnlyAnEnterableBuilding) {
  EOpenHouse* house = AddHouse();
  RecordingObject* vehicle = Add(ACTOR_VEHICLE);
  RecordingPerson* person = AddPersonAt(Outside());
  RecordingObject* shed = Add(ACTOR_HOUSE);
  EXPECT_EQ(person->PushActionEvacuate(ACTION_APPEND, house), nullptr);
  EXPECT_EQ(vehicle->PushActionEvacuate(ACTION_APPEND, shed), nullptr);
  EXPECT_NE(vehicle->PushActionEvacuate(ACTION_APPEND, house), nullptr);
  scene.RemoveActor(house);
  EActionList::ResetListCleared();
  // The building was there when the action was pushed and is gone at the first step. That gives up
  // the queue, unlike the push without a building, which finishes normally.
  EXPECT_EQ(ListOf(vehicle).Update(), EAction::kAbandonQueue);
}

TEST_F(HouseEscapeTest, HostagesStayButTheMessageShowsAndOtherPersonsAreReported) {
  EOpenHouse* house = AddHouse();
  RecordingObject* vehicle = Add(ACTOR_VEHICLE, OstVector_cl(500.0f, 0.0f, 0.0f));
  RecordingPerson* hostage = AddCivilian(house, Inside(), BEHAVIOUR_CIVILIAN_HOSTAGE);
  RecordingPerson* hurt = AddCivilian(house, Inside());
  hurt->SetState(PERSONSTATE_INJURED);
  RecordingPerson* blocked = AddCivilian(house, Inside());
  blocked->SetFlag(OF_BLOCKED);
  ASSERT_EQ(house->NumNonSquadPersonsInside(), 3);
  // The values drawn do not matter here. The function is set so that the count of 0 at the end
  // shows that no point was drawn for anyone who stays.
  EActionEvacuate::SetRandFunction(&ScriptedRand);
  g_drawCount = 0;
  ASSERT_NE(vehicle->PushActionEvacuate(ACTION_APPEND, house), nullptr);
  EXPECT_EQ(StepBoth(vehicle, house), EAction::kFinished);
  EXPECT_EQ(personActions.shown, std::vector<std::string>{"ID_EVACUATE"});
  EXPECT_EQ(sounds.Paths(), std::vector<std::string>{kEvacuateSample});
  // The injured and the blocked civilian are reported, one line each. The hostage is passed over
  // without a line, so the count is 2 and not 3.
  EXPECT_EQ(console.Count("Evacuate: Person not civilian"), 2);
  EXPECT_TRUE(ListOf(hostage).IsEmpty());
  EXPECT_TRUE(ListOf(hurt).IsEmpty());
  EXPECT_TRUE(ListOf(blocked).IsEmpty());
  EXPECT_EQ(g_drawCount, 0);
}

TEST_F(HouseEscapeTest, CiviliansRunToRandomPointsInFrontOfTheDoor) {
  EOpenHouse* house = AddHouse();
  RecordingObject* vehicle = Add(ACTOR_VEHICLE, OstVector_cl(500.0f, 0.0f, 0.0f));
  RecordingPerson* first = AddCivilian(house, Inside());
  RecordingPerson* second = AddCivilian(house, Inside());
  // First: angle 0, 200 + 150; second: angle -90, 200 + 0.
  const int draws[8] = {90, 150, 0, 200, 0, 0, 0, 0};
  std::copy(draws, draws + 8, g_draws);
  g_drawCount = 0;
  EActionEvacuate::SetRandFunction(&ScriptedRand);
  // Switches off the shown message alone: the sample is still expected to play.
  personActions.ticker = false;
  ASSERT_NE(vehicle->PushActionEvacuate(ACTION_APPEND, house), nullptr);
  EXPECT_EQ(StepBoth(vehicle, house), EAction::kFinished);
  // Two draws for each civilian, the angle first and then the distance. The angle is the draw
  // minus 90, so 90 gives 0 and 0 gives -90. The distance is 200 plus the wrapped draw, so 150
  // gives 350 and 200 wraps to 0 and gives 200.
  EXPECT_EQ(g_drawCount, 4);
  EXPECT_TRUE(personActions.shown.empty());
  EXPECT_EQ(sounds.Paths(), std::vector<std::string>{kEvacuateSample});
  // The door lies on the x axis from the building's centre: the first runs
  // straight on, the second turned by -90 degrees.
  const struct {
    RecordingPerson* person;
    // Both points are measured from x = 160 in front of the door. At angle 0 the whole 350 goes
    // into x, which gives 510; at -90 degrees x stays 160 and the 200 goes into y as -200.
    float x, y;
  } kTargets[] = {{first, 160.0f + 350.0f, 0.0f}, {second, 160.0f, -200.0f}};
  for (const auto& t : kTargets) {
    ASSERT_FALSE(ListOf(t.person).IsEmpty());
    EActionList& list = ListOf(t.person);
    // The run is the last entry, behind whatever has to happen first to bring the person out. The
    // list was checked not to be empty, so the index cannot be -1.
    auto* move = dynamic_cast<EActionMove*>(list.GetAction(list.GetCount() - 1));
    ASSERT_NE(move, nullptr) << list.GetAction(list.GetCount() - 1)->GetClassName();
    // A tolerance is needed because sine and cosine of a right angle in floating point do not give
    // exactly 0 and 1.
    EXPECT_NEAR(move->GetTargetX(), t.x, 1e-2f);
    EXPECT_NEAR(move->GetTargetY(), t.y, 1e-2f);
  }
}

}  // namespace
}  // namespace actions_test
