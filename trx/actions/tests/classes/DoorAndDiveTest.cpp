// EActionOpenDoor, EActionDoorSplinter and EActionDive: the door's reach
// and lock, breaking a door once with its splinters and sound, the dive's
// refusals and its save state.
#include "BuildingFixture.h"
#include "actions/classes/EActionDive.h"
#include "actions/classes/EActionDoorSplinter.h"
#include "actions/classes/EActionOpenDoor.h"

#include <cstdio>

namespace actions_test {
namespace {

// Runs door opening, door splintering and diving as queued actions and checks their results
// through the house, the console, the sounds and the particle manager. A push refuses some owners
// or targets with null, while other obstacles are found only in the step, which then finishes or
// abandons the queue. Where steps are made by hand, the list's cleared mark is reset before the
// update. The save tests load a queue into a second list and compare it with the running one.
constexpr const char* kNoOpenHouse = "?door splinter action on object that is no open house!";

using DoorAndDiveTest = BuildingTest;

// --- Opening a door ---

TEST_F(DoorAndDiveTest, ADoorWithinReachOpensAFarOrLockedOneIsOnlyReported) {
  struct Case {
    const char* name;
    bool locked;
    float distance;    // from the door, beyond the owner's radius
    const char* line;  // null: the door opens
  };
  // The reach includes 100 itself: 100.0 opens the door, while 100.5 is reported with two
  // decimals. The locked door is only 20 away, so distance cannot be what stops it.
  const Case kCases[] = {
      {"near", false, 100.0f, nullptr},
      {"far", false, 100.5f, "?door is too far away (100.50)!"},
      {"locked", true, 20.0f, "door is locked!"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EOpenHouse* house = AddHouse(c.locked);
    OstVector_cl door;
    house->GetChildPosition(door, 1);
    RecordingPerson* person = AddPersonAt(door);
    // The reach is measured from the person's edge, so the radius is added; without it the far
    // case would come out nearer than 100.5 and might open the door.
    person->SetPosition(OstVector_cl(door.x + c.distance + person->GetRadius2D(), door.y, door.z));
    auto* open = static_cast<EActionOpenDoor*>(person->PushActionOpenDoor(ACTION_APPEND, house, 1));
    ASSERT_NE(open, nullptr);
    ActionCallback callback{};
    open->GetCallbackData(callback);
    EXPECT_EQ(callback.Parameters[0].iValue, house->GetID());
    EXPECT_EQ(callback.Parameters[1].iValue, 1);
    // Only the step's own lines (the building's model is missing here).
    console.lines.clear();
    // The action finishes in all three cases; success and failure differ only in the door's state
    // and the console line.
    EXPECT_EQ(StepBoth(person, house), EAction::kFinished);
    EXPECT_EQ(house->IsDoorPassable(1), c.line == nullptr);
    if (c.line != nullptr) {
      EXPECT_EQ(console.Count(c.line), 1);
    } else {
      // A door that opens must print nothing, so any line becomes a failure that shows its text.
      for (const std::string& line : console.lines) ADD_FAILURE() << line;
    }
  }
}

TEST_F(DoorAndDiveTest, OpeningADoorOfNoBuildingIsRefusedAndOfAGoneOneAbandons) {
  RecordingPerson* person = AddPersonAt(Outside());
  EXPECT_EQ(person->PushActionOpenDoor(ACTION_APPEND, nullptr, 1), nullptr);
  EOpenHouse* house = AddHouse();
  ASSERT_NE(person->PushActionOpenDoor(ACTION_APPEND, house, 1), nullptr);
  // This second action proves that the whole queue is dropped when the house is gone, not just the
  // door action.
  ASSERT_NE(person->PushActionWait(ACTION_APPEND, 1.0f), nullptr);
  scene.RemoveActor(house);
  EActionList::ResetListCleared();
  EXPECT_EQ(ListOf(person).Update(), EAction::kAbandonQueue);
  EXPECT_TRUE(ListOf(person).IsEmpty());
}

// --- Breaking a door ---

TEST_F(DoorAndDiveTest, ASplinteredDoorBreaksOnceWithSplintersAndSoundForFourSeconds) {
  EOpenHouse* house = AddHouse();
  OstVector_cl door;
  house->GetChildPosition(door, 1);
  auto* splinter =
      static_cast<EActionDoorSplinter*>(house->PushActionDoorSplinter(ACTION_APPEND, 1));
  ASSERT_NE(splinter, nullptr);
  ActionCallback callback{};
  splinter->GetCallbackData(callback);
  EXPECT_EQ(callback.Parameters[0].iValue, 1);
  game.stepSeconds = 0.5f;
  EActionList::ResetListCleared();
  EXPECT_EQ(ListOf(house).Update(), EAction::kRunning);
  EXPECT_TRUE(house->IsDoorBroken(1));
  ASSERT_NE(splinter->GetEffect(), nullptr);
  EXPECT_TRUE(ParticleManager::GetInstance()->IsLive(splinter->GetEffect()));
  ASSERT_EQ(sounds.samples.size(), 1u);
  EXPECT_EQ(sounds.samples.begin()->second.path, EActionDoorSplinter::kSample);
  EXPECT_TRUE(sounds.samples.begin()->second.is3D);
  EXPECT_NEAR(sounds.samples.begin()->second.position.x, door.x, 1e-3f);
  // Elapsed 0.5 after the first step; finished once it exceeds 4.
  int steps = 1;
  int result = EAction::kRunning;
  // The elapsed time is tested before the step's 0.5 s is added: step 9 sees 4.0, which is not
  // above 4, and step 10 sees 4.5 and finishes. The limit of 100 keeps an action that never ends
  // from hanging the test.
  while (result == EAction::kRunning && steps < 100) {
    EActionList::ResetListCleared();
    result = ListOf(house).Update();
    ++steps;
  }
  EXPECT_EQ(result, EAction::kFinished);
  EXPECT_EQ(steps, 10);
  // Still the one sample from the first step, so the later steps started no further sound; the
  // effect, in contrast, is gone at the end.
  EXPECT_EQ(sounds.samples.size(), 1u);
  EXPECT_EQ(ParticleManager::GetInstance()->GetEffectCount(), 0);
}

TEST_F(DoorAndDiveTest, ASplinterOnAnythingButAnEnterableBuildingEndsAtOnce) {
  RecordingObject* crate = Add(ACTOR_OBJECT);
  // The push accepts any object; whether the owner is an open house is tested only in the step.
  ASSERT_NE(crate->PushActionDoorSplinter(ACTION_APPEND, 1), nullptr);
  EActionList::ResetListCleared();
  EXPECT_EQ(ListOf(crate).Update(), EAction::kFinished);
  EXPECT_EQ(console.Count(kNoOpenHouse), 1);
  EXPECT_TRUE(sounds.samples.empty());
}

TEST_F(DoorAndDiveTest, ASplinterSavedAfterItsFirstStepBreaksNoDoorAgain) {
  EOpenHouse* house = AddHouse();
  auto* splinter =
      static_cast<EActionDoorSplinter*>(house->PushActionDoorSplinter(ACTION_APPEND, 1));
  ASSERT_NE(splinter, nullptr);
  EActionList::ResetListCleared();
  ASSERT_EQ(ListOf(house).Update(), EAction::kRunning);
  ASSERT_NE(splinter->GetEffect(), nullptr);

  EActionList loaded;
  SaveAndLoad(ListOf(house), loaded);
  auto* again = dynamic_cast<EActionDoorSplinter*>(loaded.GetAction(0));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetDoorId(), 1);
  EXPECT_FLOAT_EQ(again->GetElapsed(), splinter->GetElapsed());
  // The loaded effect is a new one that took the saved state.
  ASSERT_NE(again->GetEffect(), nullptr);
  EXPECT_NE(again->GetEffect(), splinter->GetEffect());
  // Emptying the record first means that a sound started again by the loaded action would be seen
  // below.
  sounds.samples.clear();
  EXPECT_EQ(again->Update(), EAction::kRunning);
  EXPECT_TRUE(sounds.samples.empty());
}

// --- Diving ---

TEST_F(DoorAndDiveTest, ADiveOutsideWaterOrADiveAreaEndsAtOnce) {
  RecordingPerson* diver = AddPersonAt(OstVector_cl(1000.0f, 1000.0f, 0.0f));
  RecordingObject* boat = Add(ACTOR_VEHICLE);
  // A vehicle is refused at the push, whereas a person on dry ground gets the action and loses it
  // in its first step.
  EXPECT_EQ(boat->PushActionDive(ACTION_APPEND, 10.0f), nullptr);
  auto* dive = static_cast<EActionDive*>(diver->PushActionDive(ACTION_APPEND, 10.0f));
  ASSERT_NE(dive, nullptr);
  EXPECT_FALSE(dive->IsInterruptible());
  ActionCallback callback{};
  dive->GetCallbackData(callback);
  EXPECT_EQ(callback.Parameters[0].iValue, -1);
  EXPECT_EQ(callback.Parameters[1].iValue, -1);
  // Not in water.
  EActionList::ResetListCleared();
  EXPECT_EQ(ListOf(diver).Update(), EAction::kFinished);
  EXPECT_TRUE(diver->played.empty());
  // In water, but no dive area here.
  diver->SetInsideWater(true);
  ASSERT_TRUE(diver->IsInsideWater());
  ASSERT_NE(diver->PushActionDive(ACTION_APPEND, 10.0f), nullptr);
  EActionList::ResetListCleared();
  EXPECT_EQ(ListOf(diver).Update(), EAction::kFinished);
  // Being in water is already ensured above, so the missing area is what ended the second dive.
  EXPECT_EQ(EActionDive::FindDiveArea(*diver), nullptr);
}

TEST_F(DoorAndDiveTest, ADiveRoundTripsWithItsDurationWrittenTwice) {
  RecordingPerson* diver = AddPersonAt(Outside());
  auto* dive = static_cast<EActionDive*>(diver->PushActionDive(ACTION_APPEND, 12.5f));
  ASSERT_NE(dive, nullptr);
  EActionList loaded;
  SaveAndLoad(ListOf(diver), loaded);
  auto* again = dynamic_cast<EActionDive*>(loaded.GetAction(0));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetState(), EActionDive::kGoDown);
  EXPECT_EQ(again->GetFoundObjectId(), -1);
  EXPECT_EQ(again->GetBuoyId(), -1);
  // Base fields, then 12.5 twice among the dive's six values.
  const std::string bytes = Bytes("q.bin");
  const float duration = 12.5f;
  // The duration is searched for as the raw bytes of a float, so the count depends on the record's
  // binary form and not on the loading code, which could hide a missing copy.
  const std::string pattern(reinterpret_cast<const char*>(&duration), sizeof(duration));
  size_t count = 0;
  for (size_t at = bytes.find(pattern); at != std::string::npos; at = bytes.find(pattern, at + 1))
    ++count;
  EXPECT_EQ(count, 2u);
}

}  // namespace
}  // namespace actions_test
