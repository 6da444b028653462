// EActionUpdateEnteredHouse: the distance check, the persons and the
// pulled object recorded in (or out of) the building, its opening and
// closing, and its save state.
#include "BookkeepingFixture.h"
#include "actions/classes/EActionUpdateEnteredHouse.h"

#include <algorithm>

namespace actions_test {
namespace {

// Checks the action that records a person in a building or, given a null building, out of it. A
// person close enough to the target position passes the change on to the persons it leads or
// carries and to an object it pulls; too far away, the whole queue is dropped. The houses double
// notes the Open and Close calls and holds the open and squad flags that decide them. Tests set
// these flags and the person's links first, then run the queue and compare.
constexpr const char* kTooFar =
    "?ActionUpdateEnteredHouse: Owner is to far away from desired position.";

// Adds two lookups to the bookkeeping fixture, one over the noted calls and one over a building's
// attached objects.
class EnteredHouseTest : public BookkeepingTest {
 protected:
  // Counts the noted calls equal to the given text, whichever building they were for. A test that
  // runs several cases has to clear houses.calls between them.
  int HouseCalls(const std::string& call) const {
    return static_cast<int>(std::count(houses.calls.begin(), houses.calls.end(), call));
  }
  // Looks at the building's side of the link alone. The object's own side is its parent house id,
  // which the tests compare separately, since both have to agree.
  static bool Attached(const EGenericObject& house, int id) {
    const std::vector<int>& ids = house.GetAttachedObjects();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }
};

// The limit is inclusive: at 60.0 the building is still recorded, at 60.5 nothing is.
TEST_F(EnteredHouseTest, MoreThan60AwayAbandonsTheQueue) {
  struct Case {
    float x;
    int result;
  };
  const Case kCases[] = {
      {59.5f, EAction::kFinished},
      {60.0f, EAction::kFinished},  // greater than 60, not at least
      {60.5f, EAction::kAbandonQueue},
      {500.0f, EAction::kAbandonQueue},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.x);
    console.lines.clear();
    RecordingObject* house = Add(ACTOR_OPEN_HOUSE);
    RecordingPerson* person = AddPerson();
    // This wait shows the fate of the queue. The tested action is inserted before it, so one entry
    // remains after kFinished and none after kAbandonQueue.
    ASSERT_NE(person->PushActionWait(ACTION_APPEND, 10.0f), nullptr);
    ASSERT_NE(
        person->PushActionUpdateEnteredHouse(ACTION_INSERT, OstVector_cl(c.x, 0.0f, 0.0f), house),
        nullptr);
    EActionList::ResetListCleared();
    EXPECT_EQ(ListOf(person).Update(), c.result);
    const bool far = c.result == EAction::kAbandonQueue;
    EXPECT_EQ(console.Count(kTooFar), far ? 1 : 0);
    // Too far: nothing recorded and the whole queue gone.
    EXPECT_EQ(person->GetEnteredHouse(), far ? nullptr : house);
    EXPECT_EQ(ListOf(person).GetCount(), far ? 0 : 1);
  }
}

// The type check sits in Init, and the push hands its refusal on as null with nothing queued.
TEST_F(EnteredHouseTest, OnlyPersonsAreAcceptedAndTheActionCannotBeInterrupted) {
  RecordingObject* house = Add(ACTOR_OPEN_HOUSE);
  RecordingObject* vehicle = Add(ACTOR_VEHICLE);
  EActionUpdateEnteredHouse action;
  EXPECT_FALSE(action.IsInterruptible());
  EXPECT_FALSE(action.Init(vehicle, OstVector_cl(0.0f, 0.0f, 0.0f), house));
  EXPECT_EQ(vehicle->PushActionUpdateEnteredHouse(ACTION_APPEND, OstVector_cl(), house), nullptr);
  EXPECT_TRUE(ListOf(vehicle).IsEmpty());

  RecordingPerson* person = AddPerson();
  ASSERT_NE(person->PushActionUpdateEnteredHouse(ACTION_APPEND, OstVector_cl(), house), nullptr);
  // A new command cannot replace it.
  EXPECT_EQ(person->PushActionWait(ACTION_NEWLIST, 1.0f), nullptr);
  // Replacing the first action is refused just like starting a new list, so the record cannot be
  // lost to a command given in between.
  EXPECT_EQ(person->PushActionWait(ACTION_REPLACEFIRST, 1.0f), nullptr);
  EXPECT_STREQ(ListOf(person).GetFirstClassName(), "EActionUpdateEnteredHouse");
}

TEST_F(EnteredHouseTest, OwnerLedAndCarriedPersonsEnter) {
  RecordingObject* house = Add(ACTOR_OPEN_HOUSE);
  RecordingPerson* led = AddPerson();
  RecordingPerson* carried = AddPerson();
  RecordingPerson* person = AddPerson(OstVector_cl(10.0f, 20.0f, 0.0f));
  person->SetLinks(led->GetID(), carried->GetID(), -1);
  // The target is off by 2, 5 and 3, about 6.2 in all, so the distance check passes without the
  // person standing exactly on it.
  EAction* action =
      person->PushActionUpdateEnteredHouse(ACTION_APPEND, OstVector_cl(12.0f, 25.0f, 3.0f), house);
  ASSERT_NE(action, nullptr);
  ActionCallback callback;
  action->GetCallbackData(callback);
  // The callback carries the building's id as an integer first, then x and y of the target as
  // floats.
  EXPECT_EQ(callback.Parameters[0].iValue, house->GetID());
  EXPECT_FLOAT_EQ(callback.Parameters[1].fValue, 12.0f);
  EXPECT_FLOAT_EQ(callback.Parameters[2].fValue, 25.0f);

  EXPECT_EQ(StepsUntilEmpty(person), 1);
  EXPECT_EQ(person->GetEnteredHouse(), house);
  EXPECT_EQ(led->GetEnteredHouse(), house);
  EXPECT_EQ(carried->GetEnteredHouse(), house);
}

// One link names an object that is no person, the other an id no actor was added under. Both are
// passed over, and the owner is still recorded.
TEST_F(EnteredHouseTest, LinksTheSceneDoesNotHoldAsPersonsAreSkipped) {
  RecordingObject* house = Add(ACTOR_OPEN_HOUSE);
  RecordingObject* notAPerson = Add(ACTOR_OBJECT);
  RecordingPerson* person = AddPerson();
  person->SetLinks(notAPerson->GetID(), 9999, -1);
  ASSERT_NE(person->PushActionUpdateEnteredHouse(ACTION_APPEND, OstVector_cl(), house), nullptr);
  EXPECT_EQ(StepsUntilEmpty(person), 1);
  EXPECT_EQ(person->GetEnteredHouse(), house);
}

TEST_F(EnteredHouseTest, PulledObjectJoinsTheBuilding) {
  RecordingObject* house = Add(ACTOR_OPEN_HOUSE);
  RecordingObject* towed = Add(ACTOR_OBJECT);
  RecordingPerson* person = AddPerson();
  person->SetLinks(-1, -1, towed->GetID());
  ASSERT_NE(person->PushActionUpdateEnteredHouse(ACTION_APPEND, OstVector_cl(), house), nullptr);
  EXPECT_EQ(StepsUntilEmpty(person), 1);
  // Both sides of the link must be written: the parent id on the object and the object's id in the
  // building's list.
  EXPECT_EQ(towed->GetParentHouseId(), house->GetID());
  EXPECT_TRUE(Attached(*house, towed->GetID()));
}

TEST_F(EnteredHouseTest, LeavingWhilePullingDetachesTheObjectAndDoesNotCloseTheBuilding) {
  RecordingObject* house = Add(ACTOR_OPEN_HOUSE);
  RecordingObject* towed = Add(ACTOR_OBJECT);
  // Sets up both sides by hand, as an earlier entry would have left them.
  towed->SetParentHouseId(house->GetID());
  house->AddAttachedObject(towed->GetID());
  // In this state an entering person would make the building close, as the table of the next test
  // shows. Leaving with an object in tow must not.
  houses.open[house] = true;  // open, and no squad member inside
  RecordingPerson* person = AddPerson();
  person->SetEnteredHouse(house);
  person->SetLinks(-1, -1, towed->GetID());

  // The null building is what turns the record into a leaving.
  ASSERT_NE(person->PushActionUpdateEnteredHouse(ACTION_APPEND, OstVector_cl(), nullptr), nullptr);
  EXPECT_EQ(StepsUntilEmpty(person), 1);
  EXPECT_EQ(person->GetEnteredHouse(), nullptr);
  EXPECT_EQ(towed->GetParentHouseId(), -1);
  EXPECT_FALSE(Attached(*house, towed->GetID()));
  EXPECT_EQ(HouseCalls("Close"), 0);
  EXPECT_TRUE(houses.open[house]);
}

// A call is made only where the state does not fit: shut with squad inside opens, open without
// squad closes, and the two fitting states make no call.
TEST_F(EnteredHouseTest, BuildingOpensForSquadInsideAndClosesWithoutAny) {
  struct Case {
    bool open;
    bool squadInside;
    const char* call;  // null: neither
  };
  const Case kCases[] = {
      {false, true, "Open"},
      {true, false, "Close"},
      {false, false, nullptr},
      {true, true, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "open " << c.open << " squad " << c.squadInside);
    houses.calls.clear();
    RecordingObject* house = Add(ACTOR_OPEN_HOUSE);
    houses.open[house] = c.open;
    houses.squadInside[house] = c.squadInside;
    RecordingPerson* person = AddPerson();
    ASSERT_NE(person->PushActionUpdateEnteredHouse(ACTION_APPEND, OstVector_cl(), house), nullptr);
    EXPECT_EQ(StepsUntilEmpty(person), 1);
    // Both counts are checked in every case, so an Open made where Close belongs fails as well.
    EXPECT_EQ(HouseCalls("Open"), c.call != nullptr && std::string(c.call) == "Open" ? 1 : 0);
    EXPECT_EQ(HouseCalls("Close"), c.call != nullptr && std::string(c.call) == "Close" ? 1 : 0);
  }
}

// The building is open and has no squad inside, yet no call at all may reach it: without an object
// in tow, leaving changes the person alone.
TEST_F(EnteredHouseTest, LeavingWithoutAnObjectInTowTouchesNoBuilding) {
  RecordingObject* house = Add(ACTOR_OPEN_HOUSE);
  houses.open[house] = true;
  RecordingPerson* person = AddPerson();
  person->SetEnteredHouse(house);
  ASSERT_NE(person->PushActionUpdateEnteredHouse(ACTION_APPEND, OstVector_cl(), nullptr), nullptr);
  EXPECT_EQ(StepsUntilEmpty(person), 1);
  EXPECT_EQ(person->GetEnteredHouse(), nullptr);
  EXPECT_TRUE(houses.calls.empty());
}

// The building is saved by its id, and the loaded action must have its owner again and still
// refuse interruption.
TEST_F(EnteredHouseTest, SaveStateRoundTrips) {
  RecordingObject* house = Add(ACTOR_OPEN_HOUSE);
  RecordingPerson* person = AddPerson();
  ASSERT_NE(
      person->PushActionUpdateEnteredHouse(ACTION_APPEND, OstVector_cl(1.0f, 2.0f, 3.0f), house),
      nullptr);
  EActionList loaded;
  SaveAndLoad(ListOf(person), loaded);
  ASSERT_EQ(loaded.GetCount(), 1);
  auto* action = dynamic_cast<EActionUpdateEnteredHouse*>(loaded.GetFirstAction());
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->GetHouseId(), house->GetID());
  EXPECT_FLOAT_EQ(action->GetTargetPosition().x, 1.0f);
  EXPECT_FLOAT_EQ(action->GetTargetPosition().y, 2.0f);
  EXPECT_FLOAT_EQ(action->GetTargetPosition().z, 3.0f);
  EXPECT_FALSE(action->IsInterruptible());
  EXPECT_EQ(action->GetOwner(), person);
}

}  // namespace
}  // namespace actions_test
