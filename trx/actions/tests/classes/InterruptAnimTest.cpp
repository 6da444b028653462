// EActionInterruptAnim on objects that are no persons: the duration summed
// in game steps, the end of the animation, the animation given back and
// the save state.
#include "BookkeepingFixture.h"
#include "actions/classes/EActionInterruptAnim.h"

namespace actions_test {
namespace {

// Queues interruptions on a vehicle, steps its list and reads the outcome from the number of steps
// and from the record of played animations. Queue pushes the action and initialises it afterwards,
// and Init notes the animation to give back, so a former animation has to be set on the owner
// before Queue is called. The step length in game.stepSeconds decides how many steps a duration
// takes, and the tests that count seconds set it first.
class InterruptAnimTest : public BookkeepingTest {
 protected:
  // An interruption queued on the owner the way its push queues it.
  EActionInterruptAnim* Queue(EGenericObject* owner, const char* animation, float duration,
                              bool idleAtEnd) {
    auto* action = new EActionInterruptAnim;
    EXPECT_TRUE(ListOf(owner).PushAction(ACTION_APPEND, action));
    if (!action->Init(owner, animation, duration, idleAtEnd)) {
      // The action is already in the list when Init refuses it, so it has to be taken out again.
      // The caller then gets nullptr and finds the queue as it was before.
      ListOf(owner).RemoveAction(action);
      return nullptr;
    }
    return action;
  }
  // Gives the names in the order played. An animation that the test itself set beforehand is in
  // the record too, which is why the lists below begin with "wave".
  static std::vector<std::string> PlayedNames(const RecordingObject& object) {
    std::vector<std::string> names;
    for (const RecordingObject::Played& played : object.played) names.push_back(played.name);
    return names;
  }
};

using Names = std::vector<std::string>;

TEST_F(InterruptAnimTest, DurationOnALoopEndsWhenTheSummedStepsReachIt) {
  game.stepSeconds = 0.25f;
  RecordingObject* owner = Add(ACTOR_VEHICLE);
  ASSERT_NE(Queue(owner, "idle", 2.0f, false), nullptr);
  // The first step counts: 8 steps of 0.25 make 2.0.
  EXPECT_EQ(StepsUntilEmpty(owner), 8);
  ASSERT_FALSE(owner->played.empty());
  EXPECT_EQ(owner->played[0].name, "idle");
  EXPECT_TRUE(owner->played[0].oneShot);
  EXPECT_FALSE(owner->played[0].forceUpdate);
}

TEST_F(InterruptAnimTest, WithoutDurationALoopNeverEnds) {
  RecordingObject* owner = Add(ACTOR_VEHICLE);
  for (float duration : {0.0f, -1.0f}) {
    SCOPED_TRACE(duration);
    // The interruption of the round before has not ended and would stand in front of the new one,
    // which would then not be stepped.
    ListOf(owner).Clear();
    EActionInterruptAnim* action = Queue(owner, "idle", duration, false);
    ASSERT_NE(action, nullptr);
    // A result equal to the limit of 200 means that the queue was not empty by then. Zero and a
    // negative duration must behave alike.
    EXPECT_EQ(StepsUntilEmpty(owner, 200), 200);
    EXPECT_EQ(ListOf(owner).GetFirstAction(), action);
  }
}

TEST_F(InterruptAnimTest, WithoutDurationAOneShotEndsWithItsAnimation) {
  RecordingObject* owner = Add(ACTOR_VEHICLE);
  ASSERT_NE(Queue(owner, "wave", 0.0f, false), nullptr);
  EXPECT_EQ(ListOf(owner).Update(), EAction::kRunning);
  // The recording object has no entity: an animation played once counts
  // as finished from then on.
  EXPECT_EQ(ListOf(owner).Update(), EAction::kFinished);
}

TEST_F(InterruptAnimTest, TheFormerAnimationIsGivenBackAtTheEnd) {
  game.stepSeconds = 1.0f;
  RecordingObject* owner = Add(ACTOR_VEHICLE);
  owner->SetAnimation(BLString("wave"), false, false);
  EActionInterruptAnim* action = Queue(owner, "idle", 1.5f, false);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->GetRestoreAnimation(), BLString("wave"));
  ActionCallback callback;
  action->GetCallbackData(callback);
  EXPECT_STREQ(callback.Parameters[0].cValue, "idle");
  EXPECT_STREQ(callback.Parameters[1].cValue, "wave");
  EXPECT_FALSE(callback.Parameters[2].bValue);

  // After the first step 1.0 is below 1.5, after the second 2.0 is above it. The duration is
  // tested at whole steps, so the end may come later than asked.
  EXPECT_EQ(StepsUntilEmpty(owner), 2);
  EXPECT_EQ(PlayedNames(*owner), (Names{"wave", "idle", "wave"}));
  EXPECT_TRUE(owner->played.back().oneShot);
  EXPECT_FALSE(owner->played.back().forceUpdate);
}

TEST_F(InterruptAnimTest, AnAbortedInterruptionGivesTheAnimationBackToo) {
  RecordingObject* owner = Add(ACTOR_VEHICLE);
  owner->SetAnimation(BLString("wave"), false, false);
  ASSERT_NE(Queue(owner, "idle", 0.0f, false), nullptr);
  // One step lets "idle" play before the abort, so that the second "wave" is seen to come from
  // giving back.
  ListOf(owner).Update();
  ListOf(owner).AbortAll(true);
  EXPECT_EQ(PlayedNames(*owner), (Names{"wave", "idle", "wave"}));
}

TEST_F(InterruptAnimTest, AnimationThePrototypeLacksEndsInTheFirstStep) {
  RecordingObject* owner = Add(ACTOR_VEHICLE);
  owner->SetAnimation(BLString("wave"), false, false);
  ASSERT_NE(Queue(owner, "dance", 5.0f, false), nullptr);
  // The duration of 5.0 does not count here: an interruption with nothing to play must not hold up
  // the queue.
  EXPECT_EQ(StepsUntilEmpty(owner), 1);
  // Not played; the former animation still given back.
  EXPECT_EQ(PlayedNames(*owner), (Names{"wave", "wave"}));
}

TEST_F(InterruptAnimTest, EmptyNameIsRefused) {
  RecordingObject* owner = Add(ACTOR_VEHICLE);
  EActionInterruptAnim action;
  EXPECT_FALSE(action.Init(owner, "", false));
  EXPECT_FALSE(action.Init(owner, nullptr, 1.0f, false));
  // The same refusal through the helper, which must also leave no action in the list.
  EXPECT_EQ(Queue(owner, "", 1.0f, false), nullptr);
  EXPECT_TRUE(ListOf(owner).IsEmpty());
}

TEST_F(InterruptAnimTest, IdleAtEndHoldsForPersonsOnlyAndChangesNothingElse) {
  game.stepSeconds = 1.0f;
  RecordingObject* vehicle = Add(ACTOR_VEHICLE);
  vehicle->SetAnimation(BLString("wave"), false, false);
  EActionInterruptAnim* action = Queue(vehicle, "idle", 1.0f, true);
  ASSERT_NE(action, nullptr);
  EXPECT_FALSE(action->IsIdleAtEnd());
  // With idle at end asked for, the former animation is not kept.
  EXPECT_TRUE(action->GetRestoreAnimation().IsEmpty());
  EXPECT_EQ(StepsUntilEmpty(vehicle), 2);
  // No second "wave", unlike in the tests above: the request for idle has dropped the animation to
  // give back, even though idle itself does not hold for a vehicle.
  EXPECT_EQ(PlayedNames(*vehicle), (Names{"wave", "idle"}));
}

TEST_F(InterruptAnimTest, LoadedInterruptionResumesWithItsStartingFlagAndElapsedTime) {
  game.stepSeconds = 0.5f;
  RecordingObject* owner = Add(ACTOR_VEHICLE);
  owner->SetAnimation(BLString("wave"), false, false);
  ASSERT_NE(Queue(owner, "idle", 2.0f, false), nullptr);
  EActionList::ResetListCleared();
  ListOf(owner).Update();
  EActionList::ResetListCleared();
  ListOf(owner).Update();

  EActionList loaded;
  SaveAndLoad(ListOf(owner), loaded);
  ASSERT_EQ(loaded.GetCount(), 1);
  auto* action = dynamic_cast<EActionInterruptAnim*>(loaded.GetFirstAction());
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->GetAnimationName(), BLString("idle"));
  EXPECT_EQ(action->GetRestoreAnimation(), BLString("wave"));
  EXPECT_FALSE(action->IsStarting());
  EXPECT_FALSE(action->IsIdleAtEnd());
  EXPECT_FLOAT_EQ(action->GetDuration(), 2.0f);
  // Two steps of 0.5 before saving. If this sum were lost, the loaded action would need four more
  // steps instead of two.
  EXPECT_FLOAT_EQ(action->GetElapsed(), 1.0f);
  EXPECT_EQ(action->GetOwner(), owner);

  // Two more steps reach 2.0; the animation is not started again.
  owner->played.clear();
  EActionList::ResetListCleared();
  EXPECT_EQ(loaded.Update(), EAction::kRunning);
  EActionList::ResetListCleared();
  // The sum goes from 1.0 over 1.5, still running, to 2.0, where it finishes and gives "wave" back
  // from the saved name.
  EXPECT_EQ(loaded.Update(), EAction::kFinished);
  EXPECT_EQ(PlayedNames(*owner), (Names{"wave"}));
}

}  // namespace
}  // namespace actions_test
