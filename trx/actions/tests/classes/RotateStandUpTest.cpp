// Turning another object over a time, standing up after a fall and waving
// for help, and their save records.
#include "PoliceMedicFixture.h"
#include "actions/classes/EActionRotateTarget.h"
#include "actions/classes/EActionStandUp.h"
#include "ostra71/math/OstMath.h"

#include <gtest/gtest.h>

namespace actions_test {
namespace {

using RotateStandUpTest = PoliceMedicTest;

// Queues timed actions on an object or person, steps the owner with a fixed game step and checks
// the result and the visible effect of the steps. The effect is read as the yaw of a turned
// object, the animation last played, the person's position or the searches the route fake has
// recorded. How many steps an action takes follows from its time divided by game.stepSeconds, so
// the tests that count steps set that value before stepping. The last test steps nothing: it sends
// one queue with all three kinds of action through a save and a load.
float YawOf(const OstMatrix3x3_cl& m) {
  float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
  Ostra::Math.MatrixToEuler(m, yaw, pitch, roll);
  return yaw;
}

TEST_F(RotateStandUpTest, RotateTargetTurnsInTwentyEqualStepsAndEndsOnTheTwentyFirst) {
  RecordingObject* owner = Add(ACTOR_OBJECT);
  RecordingObject* door = Add(ACTOR_OBJECT, OstVector_cl(100.0f, 0.0f, 0.0f));
  // One second in steps of 0.05 s makes 20 steps, and 90 degrees over 20 steps makes the 4.5
  // degrees expected below.
  game.stepSeconds = 0.05f;
  ASSERT_NE(owner->PushActionRotateTarget(ACTION_APPEND, door, 0.0f, 90.0f, 0.0f, 1.0f), nullptr);
  float previous = YawOf(door->GetObjectRotation());
  for (int i = 1; i <= 20; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(Step(owner), EAction::kRunning);
    const float yaw = YawOf(door->GetObjectRotation());
    // Comparing with the previous yaw shows an uneven step where it happens; a check of the final
    // angle alone would let it pass.
    EXPECT_NEAR(yaw - previous, 4.5f, 1e-3f);
    previous = yaw;
  }
  EXPECT_NEAR(previous, 90.0f, 1e-2f);
  // The twentieth step has already reached 90 degrees but still answers kRunning. The twenty-first
  // reports the end and must not turn the door any further.
  EXPECT_EQ(Step(owner), EAction::kFinished);
  EXPECT_NEAR(YawOf(door->GetObjectRotation()), 90.0f, 1e-2f);
}

TEST_F(RotateStandUpTest, RotateTargetRefusesNoTimeAndNoTarget) {
  RecordingObject* owner = Add(ACTOR_OBJECT);
  RecordingObject* door = Add(ACTOR_OBJECT);
  // A time of zero or less and a null target are refused by the push itself: it returns null and,
  // as the last check shows, leaves nothing in the queue.
  EXPECT_EQ(owner->PushActionRotateTarget(ACTION_APPEND, door, 0.0f, 90.0f, 0.0f, 0.0f), nullptr);
  EXPECT_EQ(owner->PushActionRotateTarget(ACTION_APPEND, door, 0.0f, 90.0f, 0.0f, -1.0f), nullptr);
  EXPECT_EQ(owner->PushActionRotateTarget(ACTION_APPEND, nullptr, 0.0f, 90.0f, 0.0f, 1.0f),
            nullptr);
  EXPECT_TRUE(owner->GetActionQueue().IsEmpty());
}

TEST_F(RotateStandUpTest, RotateTargetWhoseTargetLeftAbandonsTheQueue) {
  RecordingObject* owner = Add(ACTOR_OBJECT);
  RecordingObject* door = Add(ACTOR_OBJECT);
  ASSERT_NE(owner->PushActionRotateTarget(ACTION_APPEND, door, 10.0f, 0.0f, 0.0f, 1.0f), nullptr);
  // The door goes after the push was accepted, so it is the step that meets the missing target. It
  // gives up the whole queue instead of reporting a normal finish.
  scene.DeleteActor(door);
  EXPECT_EQ(Step(owner), EAction::kAbandonQueue);
}

TEST_F(RotateStandUpTest, StandUpOfARestingBodyMovesToAFreeSpotAndIdlesAfterItsTime) {
  RecordingPerson* person = AddPerson(OstVector_cl(10.0f, 20.0f, 0.0f));
  const OstVector_cl free(40.0f, 20.0f, 0.0f);
  route.moveFreePositionTo = &free;
  // The body has to be given before the push, because the search for a free spot happens inside
  // the push: the query is checked below before any step has run.
  PhysicsAccess::Give(*person, physics.AddRigidBodies(1));
  auto* standUp = static_cast<EActionStandUp*>(person->PushActionStandUp(ACTION_APPEND, 0.1f));
  ASSERT_NE(standUp, nullptr);
  ASSERT_EQ(route.freePositionQueries.size(), 1u);
  EXPECT_FLOAT_EQ(route.freePositionQueries[0].searchRadiusUnits, 100.0f);
  EXPECT_FLOAT_EQ(person->GetObjectPosition().x, 40.0f);
  EXPECT_EQ(person->GetPlacement(), PLACEMENT_CUSTOM_PLACEMENT);
  EXPECT_EQ(LastPlayed(*person), "standup3");
  // Two steps of 0.05 s use up the 0.1 s, and the second one already finishes. Unlike the turn
  // above, standing up needs no extra step to report its end.
  game.stepSeconds = 0.05f;
  EXPECT_EQ(Step(person), EAction::kRunning);
  EXPECT_EQ(Step(person), EAction::kFinished);
  EXPECT_EQ(LastPlayed(*person), "idle");
}

TEST_F(RotateStandUpTest, StandUpWithoutAFreeSpotLogsAndStandsInPlace) {
  RecordingPerson* person = AddPerson(OstVector_cl(10.0f, 20.0f, 0.0f));
  person->SetName("hank");
  // The route fake now answers that no position is free, so the person must keep x = 10 and still
  // play the animation.
  route.positionsFree = false;
  PhysicsAccess::Give(*person, physics.AddRigidBodies(1));
  ASSERT_NE(person->PushActionStandUp(ACTION_APPEND, 1.0f), nullptr);
  EXPECT_FLOAT_EQ(person->GetObjectPosition().x, 10.0f);
  EXPECT_EQ(LinesEndingWith("?Could not find free position in action 'StandUp' for person hank of "
                            "prototype walker"),
            1);
  EXPECT_EQ(LastPlayed(*person), "standup3");
}

TEST_F(RotateStandUpTest, StandUpOfZeroSecondsIdlesInItsFirstStep) {
  RecordingPerson* person = AddPerson();
  // Zero seconds is a valid time here, while the push of a turn refuses it.
  ASSERT_NE(person->PushActionStandUp(ACTION_APPEND, 0.0f), nullptr);
  // Not lying as a body: no free-spot search.
  EXPECT_TRUE(route.freePositionQueries.empty());
  EXPECT_EQ(Step(person), EAction::kFinished);
  // The full list shows the order: standing up is played first, and idle follows in the single
  // step.
  EXPECT_EQ(PlayedNames(*person), (std::vector<std::string>{"standup3", "idle"}));
}

TEST_F(RotateStandUpTest, WaveHelpWavesForItsTimeThenIdles) {
  RecordingPerson* person = AddPerson();
  ASSERT_NE(person->PushActionWaveHelp(ACTION_APPEND, 0.1f), nullptr);
  // The wave of 0.1 s is still running after two steps of 0.05 s and ends in the third.
  game.stepSeconds = 0.05f;
  EXPECT_EQ(Step(person), EAction::kRunning);
  EXPECT_EQ(LastPlayed(*person), "wavehelp");
  EXPECT_EQ(Step(person), EAction::kRunning);
  EXPECT_EQ(Step(person), EAction::kFinished);
  EXPECT_NE(LastPlayed(*person), "wavehelp");
}

TEST_F(RotateStandUpTest, WaveHelpOfAnObjectEndsAtOnceWithoutPlaying) {
  RecordingObject* object = Add(ACTOR_OBJECT);
  // The push accepts an owner that is not a person. The first step then ends the action with
  // kFinished, not kAbandonQueue, in spite of the 5 seconds asked for.
  ASSERT_NE(object->PushActionWaveHelp(ACTION_APPEND, 5.0f), nullptr);
  EXPECT_EQ(Step(object), EAction::kFinished);
  EXPECT_TRUE(object->played.empty());
}

TEST_F(RotateStandUpTest, TheRecordsRoundTrip) {
  RecordingPerson* person = AddPerson();
  RecordingObject* door = Add(ACTOR_OBJECT);
  // The numbers all differ, so a time read from the wrong field would show up. Nothing is stepped
  // before the save, so the remaining time must come back as the full 4 seconds.
  ASSERT_NE(person->PushActionRotateTarget(ACTION_APPEND, door, 1.0f, 2.0f, 3.0f, 4.0f), nullptr);
  ASSERT_NE(person->PushActionStandUp(ACTION_APPEND, 2.5f), nullptr);
  ASSERT_NE(person->PushActionWaveHelp(ACTION_APPEND, 7.0f), nullptr);
  EActionList loaded;
  SaveAndLoad(ListOf(person), loaded);
  ASSERT_EQ(loaded.GetCount(), 3);
  auto* rotate = dynamic_cast<EActionRotateTarget*>(loaded.GetAction(0));
  ASSERT_NE(rotate, nullptr);
  EXPECT_EQ(rotate->GetTargetId(), door->GetID());
  EXPECT_FLOAT_EQ(rotate->GetRemainingTime(), 4.0f);
  auto* standUp = dynamic_cast<EActionStandUp*>(loaded.GetAction(1));
  ASSERT_NE(standUp, nullptr);
  EXPECT_FLOAT_EQ(standUp->GetDuration(), 2.5f);
  auto* wave = dynamic_cast<EActionWaveHelp*>(loaded.GetAction(2));
  ASSERT_NE(wave, nullptr);
  EXPECT_FLOAT_EQ(wave->GetTimeLeft(), 7.0f);
}

}  // namespace
}  // namespace actions_test
