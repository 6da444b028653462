// The turning, waiting and bookkeeping actions: their steps, their pushes
// and their save state.
#include "BookkeepingFixture.h"
#include "actions/base/ActionRegistry.h"
#include "actions/classes/EActionSwitchAnim.h"
#include "actions/classes/EActionTag.h"
#include "actions/classes/EActionTurnTo.h"
#include "actions/classes/EActionUsePath.h"
#include "actions/classes/EActionWait.h"
#include "ostra71/math/OstMath.h"

#include <cstring>

namespace actions_test {
namespace {

// Loose enough for float trigonometry, where the cosine of 90 degrees comes out near -4e-8 instead
// of 0.
constexpr float kTolerance = 1e-5f;

// Compares matrices and not angles, so headings of 180 and -180 degrees count as equal. The index
// in the message names the entry that differs.
void ExpectRotation(const OstMatrix3x3_cl& actual, const OstMatrix3x3_cl& expected) {
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], kTolerance) << "m" << i;
}

// Degrees about the vertical, counted from +x towards +y: 0 looks along +x, 90 along +y and -90
// along -y.
OstMatrix3x3_cl Heading(float degrees) {
  OstMatrix3x3_cl m;
  Ostra::Math.EulerToMatrix(degrees, 0.0f, 0.0f, m);
  return m;
}

// --- EActionTurnTo ---

using TurnToTest = BookkeepingTest;

TEST_F(TurnToTest, NullTargetIsRefusedAndTheQueueStaysAsItWas) {
  RecordingObject* owner = Add(ACTOR_PERSON);
  EActionTurnTo turn;
  EXPECT_FALSE(turn.Init(owner, nullptr));

  // A wait is queued first so that the refused push has something it could wrongly drop or
  // replace.
  owner->PushActionWait(ACTION_APPEND, 1.0f);
  EXPECT_EQ(owner->PushActionTurnTo(ACTION_APPEND, nullptr), nullptr);
  EXPECT_EQ(ListOf(owner).GetCount(), 1);
  EXPECT_STREQ(ListOf(owner).GetFirstClassName(), "EActionWait");
}

TEST_F(TurnToTest, TurnsTowardsTheTargetsPositionAndEndsInOneStep) {
  RecordingObject* owner = Add(ACTOR_PERSON, OstVector_cl(10.0f, 10.0f, 0.0f));
  RecordingObject* target = Add(ACTOR_OBJECT, OstVector_cl(10.0f, 50.0f, 0.0f));
  // The offset at this moment is (0, 40), and atan2(40, 0) is 90 degrees. Had the turn followed
  // the target to (90, 10), the offset would be (80, 0) and the heading 0.
  EAction* pushed = owner->PushActionTurnTo(ACTION_APPEND, target);
  ASSERT_NE(pushed, nullptr);
  // The point is taken when the action is made: moving the target later
  // does not change it.
  target->SetPosition(OstVector_cl(90.0f, 10.0f, 0.0f));

  EXPECT_EQ(StepsUntilEmpty(owner), 1);
  ExpectRotation(owner->GetRotation(), Heading(90.0f));
}

TEST_F(TurnToTest, HeadingTable) {
  struct Case {
    const char* what;
    OstVector_cl point;
    float heading;
  };
  const Case kCases[] = {
      {"along +x", OstVector_cl(50.0f, 0.0f, 0.0f), 0.0f},
      {"along -y", OstVector_cl(0.0f, -50.0f, 0.0f), -90.0f},
      {"behind", OstVector_cl(-50.0f, 0.0f, 20.0f), 180.0f},
      // d.x = d.y = 0: atan2(0, 0) = 0.
      {"straight above", OstVector_cl(0.0f, 0.0f, 40.0f), 0.0f},
      {"straight below", OstVector_cl(0.0f, 0.0f, -40.0f), 0.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    RecordingObject* owner = Add(ACTOR_PERSON);
    // Starts at 37 degrees, a heading no case expects, so a result of 0 proves a real turn. That
    // matters for the points straight above and below, which turn the owner to 0 instead of
    // leaving it alone.
    owner->SetRotationField(Heading(37.0f));
    ASSERT_NE(owner->PushActionTurnTo(ACTION_APPEND, c.point.x, c.point.y, c.point.z), nullptr);
    // The turn is made in a single step, and height has no say in it: for (-50, 0, 20) the heading
    // is atan2(0, -50), which is 180 degrees.
    EXPECT_EQ(ListOf(owner).Update(), EAction::kFinished);
    ExpectRotation(owner->GetRotation(), Heading(c.heading));
  }
}

TEST_F(TurnToTest, PointAtTheOwnerLeavesItsRotation) {
  RecordingObject* owner = Add(ACTOR_PERSON, OstVector_cl(5.0f, 5.0f, 5.0f));
  owner->SetRotationField(Heading(37.0f));
  EActionTurnTo turn;
  // The point is 0.005 away, near enough to count as the owner's own position, so there is no
  // direction to turn to and the old heading stays. The action still initialises and finishes
  // normally.
  ASSERT_TRUE(turn.Init(owner, 5.0f, 5.005f, 5.0f));
  EXPECT_EQ(turn.Update(), EAction::kFinished);
  ExpectRotation(owner->GetRotation(), Heading(37.0f));
}

TEST_F(TurnToTest, CollisionMovesToAFreeSpotOrUndoesTheTurn) {
  RecordingObject* owner = Add(ACTOR_PERSON);
  owner->SetRotationField(Heading(37.0f));
  const OstVector_cl spot(3.0f, 4.0f, 0.0f);
  // The route finder keeps a pointer to the local spot, so it is reset below before the next part
  // of the test and before the spot goes out of scope.
  route.moveFreePositionTo = &spot;
  EActionTurnTo turn;
  ASSERT_TRUE(turn.Init(owner, 0.0f, 50.0f, 0.0f));
  EXPECT_EQ(turn.Update(), EAction::kFinished);
  // The direction is worked out before the move: from (0, 0) to (0, 50) it is 90 degrees, whereas
  // from the new spot (3, 4) it would be about 93.7.
  ExpectRotation(owner->GetRotation(), Heading(90.0f));
  EXPECT_NEAR(owner->GetObjectPosition().x, 3.0f, kTolerance);
  EXPECT_NEAR(owner->GetObjectPosition().y, 4.0f, kTolerance);
  EXPECT_EQ(console.Count("?TurnTo collision and no free position for new rotation found!"), 0)
      << testing::PrintToString(console.lines);

  route.moveFreePositionTo = nullptr;
  route.positionsFree = false;
  EActionTurnTo blocked;
  // The owner now stands at (3, 4), so this point asks for heading 0. With no free position the
  // old heading of 90 is put back and one line is logged, but the action still finishes, so a
  // blocked turn does not hold up a queue.
  ASSERT_TRUE(blocked.Init(owner, 50.0f, 4.0f, 0.0f));
  EXPECT_EQ(blocked.Update(), EAction::kFinished);
  ExpectRotation(owner->GetRotation(), Heading(90.0f));
  EXPECT_EQ(console.Count("?TurnTo collision and no free position for new rotation found!"), 1);
}

TEST_F(TurnToTest, CallbackCarriesThePoint) {
  RecordingObject* owner = Add(ACTOR_PERSON);
  EActionTurnTo turn;
  ASSERT_TRUE(turn.Init(owner, 1.5f, -2.5f, 3.5f));
  ActionCallback callback;
  // Fills the record with ones so that anything GetCallbackData leaves unwritten stands out. The
  // null expected in the fourth parameter therefore has to be written by the call.
  std::memset(&callback, 0xff, sizeof(callback));
  turn.GetCallbackData(callback);
  EXPECT_EQ(callback.Owner, owner);
  EXPECT_FLOAT_EQ(callback.Parameters[0].fValue, 1.5f);
  EXPECT_FLOAT_EQ(callback.Parameters[1].fValue, -2.5f);
  EXPECT_FLOAT_EQ(callback.Parameters[2].fValue, 3.5f);
  EXPECT_EQ(callback.Parameters[3].pValue, nullptr);
}

// --- EActionWait ---

using WaitTest = BookkeepingTest;

TEST_F(WaitTest, EndsWhenTheElapsedGameTimeReachesTheDuration) {
  struct Case {
    float step;
    float duration;
    int steps;
  };
  // The step count is the first one whose summed time reaches the duration. With steps of 0.5 and
  // a duration of 1.2, the sums 0.5 and 1.0 fall short and 1.5 ends it, so 3 steps. A zero or
  // negative duration still costs one step.
  const Case kCases[] = {
      {0.05f, 0.05f, 1},    // equal to the step time: the first step
      {0.05f, 0.0501f, 2},  // slightly longer: the second
      {0.05f, 0.0f, 1},    {0.05f, -1.0f, 1}, {0.25f, 1.0f, 4}, {0.5f, 1.2f, 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step << " duration " << c.duration);
    game.stepSeconds = c.step;
    RecordingObject* owner = Add(ACTOR_PERSON);
    EAction* wait = owner->PushActionWait(ACTION_APPEND, c.duration);
    ASSERT_NE(wait, nullptr);
    EXPECT_STREQ(wait->GetClassName(), "EActionWait");
    EXPECT_EQ(StepsUntilEmpty(owner), c.steps);
  }
}

TEST_F(WaitTest, PushFollowsTheProtocol) {
  RecordingObject* owner = Add(ACTOR_PERSON);
  EAction* first = owner->PushActionWait(ACTION_APPEND, 5.0f);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetOwner(), owner);
  // From here on, pushes that would remove the first action are refused and return null, with the
  // queue unchanged. Inserting behind it stays possible because it leaves the running action in
  // place.
  first->SetInterruptible(false);
  EXPECT_EQ(owner->PushActionWait(ACTION_NEWLIST, 1.0f), nullptr);
  EXPECT_EQ(owner->PushActionWait(ACTION_REPLACEFIRST, 1.0f), nullptr);
  EXPECT_EQ(ListOf(owner).GetCount(), 1);
  EXPECT_NE(owner->PushActionWait(ACTION_INSERTAFTERFIRST, 1.0f), nullptr);
  EXPECT_EQ(ListOf(owner).GetCount(), 2);
  EXPECT_EQ(ListOf(owner).GetFirstAction(), first);
}

// --- EActionSwitchAnim ---

using SwitchAnimTest = BookkeepingTest;

TEST_F(SwitchAnimTest, PlaysTheNameOnceAndEnds) {
  RecordingObject* owner = Add(ACTOR_PERSON);
  EAction* action = owner->PushActionSwitchAnim(ACTION_APPEND, "wave");
  ASSERT_NE(action, nullptr);
  ActionCallback callback;
  // Read before the queue runs, because the finished action leaves the queue and the pointer to it
  // must not be used afterwards.
  action->GetCallbackData(callback);
  EXPECT_STREQ(callback.Parameters[0].cValue, "wave");

  EXPECT_EQ(StepsUntilEmpty(owner), 1);
  // One entry is enough to show a single play, since the fixture clears what the object played
  // while it was being registered.
  ASSERT_EQ(owner->played.size(), 1u);
  EXPECT_EQ(owner->played[0].name, "wave");
  EXPECT_TRUE(owner->played[0].oneShot);
  EXPECT_FALSE(owner->played[0].forceUpdate);
}

// --- EActionTag ---

using TagTest = BookkeepingTest;

TEST_F(TagTest, HandsItsTagToTheMissionWhenReached) {
  RecordingObject* owner = Add(ACTOR_PERSON);
  game.stepSeconds = 0.05f;
  ASSERT_NE(owner->PushActionWait(ACTION_APPEND, 0.1f), nullptr);
  EAction* tag = owner->PushActionTag(ACTION_APPEND, "arrived");
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->GetTag(), BLString("arrived"));

  // Not while the wait runs in front of it.
  ListOf(owner).Update();
  EXPECT_EQ(mission_.Count("tag"), 0);
  // The wait of 0.1 takes two steps of 0.05. One has been made, so the next ends the wait and
  // another runs the tag: an action that finishes does not let its successor run in the same step.
  EXPECT_EQ(StepsUntilEmpty(owner), 2);
  ASSERT_EQ(mission_.Count("tag"), 1);
  EXPECT_EQ(mission_.Count("tag", "arrived"), 1);
  // The mission hears of the tag between its pre and post hooks.
  EXPECT_EQ(Log(), (Events{"pre EActionWait", "post EActionWait", "pre EActionTag", "tag arrived",
                           "post EActionTag"}));
}

// --- EActionUsePath ---

using UsePathTest = BookkeepingTest;

TEST_F(UsePathTest, PathByNameIsFollowedForwardsAtTheSpeed) {
  AddPath("other");
  EPath* patrol = AddPath("Patrol");
  AddPath("patrol");  // a later one of the same name is not the one
  RecordingObject* owner = Add(ACTOR_PERSON);
  EActionUsePath use;
  // The name is matched without regard to case, and the first match in the scene wins: "PATROL"
  // finds "Patrol", while the later "patrol" is passed over.
  ASSERT_TRUE(use.Init(owner, "PATROL", 7.5f));
  EXPECT_EQ(use.GetPathId(), patrol->GetID());
  EXPECT_FALSE(use.IsRemove());

  EXPECT_EQ(use.Update(), EAction::kFinished);
  ASSERT_EQ(owner->paths.size(), 1u);
  EXPECT_EQ(owner->paths[0].path, patrol);
  EXPECT_TRUE(owner->paths[0].forward);
  EXPECT_FLOAT_EQ(owner->paths[0].speed, 7.5f);
  EXPECT_FALSE(owner->paths[0].followRoute);
}

TEST_F(UsePathTest, UnknownNameKeepsNoPathAndDoesNothing) {
  AddPath("patrol");
  RecordingObject* owner = Add(ACTOR_PERSON);
  EActionUsePath use;
  ASSERT_TRUE(use.Init(owner, "nowhere", 5.0f));
  // An unknown name is kept apart from no name. Both leave no path to follow, but here IsRemove is
  // false, so the step must not take the owner off a path it is already on.
  EXPECT_EQ(use.GetPathId(), -1);
  EXPECT_FALSE(use.IsRemove());
  EXPECT_EQ(use.Update(), EAction::kFinished);
  EXPECT_TRUE(owner->paths.empty());
}

TEST_F(UsePathTest, WithoutPathTheOwnerLeavesItsPath) {
  RecordingObject* owner = Add(ACTOR_PERSON);
  EActionUsePath byName;
  // A null name is a request to leave the current path, and so is the null path pushed below.
  ASSERT_TRUE(byName.Init(owner, nullptr, 9.0f));
  EXPECT_TRUE(byName.IsRemove());
  ASSERT_NE(owner->PushActionUsePath(ACTION_APPEND, nullptr, false, 9.0f), nullptr);

  EXPECT_EQ(byName.Update(), EAction::kFinished);
  EXPECT_EQ(StepsUntilEmpty(owner), 1);
  ASSERT_EQ(owner->paths.size(), 2u);
  // The two calls, one by name and one by pointer, look the same. The backwards direction and the
  // speed of 9 that were passed in are replaced by forwards and 0 when there is no path.
  for (const RecordingObject::PathCall& call : owner->paths) {
    EXPECT_EQ(call.path, nullptr);
    EXPECT_TRUE(call.forward);
    EXPECT_FLOAT_EQ(call.speed, 0.0f);
    EXPECT_FALSE(call.followRoute);
  }
}

TEST_F(UsePathTest, PushPassesDirectionSpeedAndNoFollowRoute) {
  EPath* path = AddPath("patrol");
  RecordingObject* owner = Add(ACTOR_PERSON);
  // This push has no argument for following the route, so the flag reaches the owner as false;
  // Init's last argument is the way to set it.
  EAction* action = owner->PushActionUsePath(ACTION_APPEND, path, false, 3.0f);
  ASSERT_NE(action, nullptr);
  ActionCallback callback;
  action->GetCallbackData(callback);
  EXPECT_EQ(callback.Parameters[0].iValue, path->GetID());
  EXPECT_FALSE(callback.Parameters[1].bValue);
  EXPECT_FALSE(callback.Parameters[2].bValue);

  EXPECT_EQ(StepsUntilEmpty(owner), 1);
  ASSERT_EQ(owner->paths.size(), 1u);
  EXPECT_EQ(owner->paths[0].path, path);
  EXPECT_FALSE(owner->paths[0].forward);
  EXPECT_FLOAT_EQ(owner->paths[0].speed, 3.0f);
  EXPECT_FALSE(owner->paths[0].followRoute);
}

TEST_F(UsePathTest, PathRemovedFromTheSceneBeforeTheStepIsNotFollowed) {
  EPath* path = AddPath("patrol");
  RecordingObject* owner = Add(ACTOR_PERSON);
  EActionUsePath use;
  ASSERT_TRUE(use.Init(owner, path, true, 5.0f, true));
  // The action finds its path again when it steps, so a path gone from the scene is noticed then.
  // It ends without any call to the owner, which differs from the null path that makes the owner
  // leave its path.
  scene.RemoveActor(path);
  EXPECT_EQ(use.Update(), EAction::kFinished);
  EXPECT_TRUE(owner->paths.empty());
}

// --- Save state ---

using BookkeepingSaveTest = BookkeepingTest;

TEST_F(BookkeepingSaveTest, QueueOfEveryKindRoundTrips) {
  EPath* path = AddPath("patrol");
  RecordingObject* owner = Add(ACTOR_PERSON);
  ASSERT_NE(owner->PushActionTurnTo(ACTION_APPEND, 1.0f, 2.0f, 3.0f), nullptr);
  auto* wait = static_cast<EActionWait*>(owner->PushActionWait(ACTION_APPEND, 2.5f));
  ASSERT_NE(wait, nullptr);
  ASSERT_NE(owner->PushActionSwitchAnim(ACTION_APPEND, "wave"), nullptr);
  ASSERT_NE(owner->PushActionTag(ACTION_APPEND, "fistfight"), nullptr);
  auto* use = new EActionUsePath;
  // Pushed and initialised by hand because PushActionUsePath cannot ask for following the route,
  // and the record should carry that flag as true.
  ASSERT_TRUE(ListOf(owner).PushAction(ACTION_APPEND, use));
  ASSERT_TRUE(use->Init(owner, path, false, 8.0f, true));
  // The turn runs, the wait is half way.
  game.stepSeconds = 1.0f;
  // Reset before each direct update of a list, as the fixture's own stepping loop does. It is
  // called on the class, so it is not tied to one list.
  EActionList::ResetListCleared();
  ListOf(owner).Update();
  EActionList::ResetListCleared();
  ListOf(owner).Update();
  ASSERT_EQ(ListOf(owner).GetFirstAction(), wait);
  // The first step used up the turn and the second brought the wait to 1.0 of 2.5, so the saved
  // queue starts with an action in mid-run.
  ASSERT_FLOAT_EQ(wait->GetElapsed(), 1.0f);

  EActionList loaded;
  SaveAndLoad(ListOf(owner), loaded);
  // Four and not five, because the turn had already finished and left the queue before saving.
  ASSERT_EQ(loaded.GetCount(), 4);
  auto* wait2 = dynamic_cast<EActionWait*>(loaded.GetAction(0));
  auto* anim2 = dynamic_cast<EActionSwitchAnim*>(loaded.GetAction(1));
  auto* tag2 = dynamic_cast<EActionTag*>(loaded.GetAction(2));
  auto* use2 = dynamic_cast<EActionUsePath*>(loaded.GetAction(3));
  ASSERT_NE(wait2, nullptr);
  ASSERT_NE(anim2, nullptr);
  ASSERT_NE(tag2, nullptr);
  ASSERT_NE(use2, nullptr);
  EXPECT_FLOAT_EQ(wait2->GetDuration(), 2.5f);
  EXPECT_FLOAT_EQ(wait2->GetElapsed(), 1.0f);
  EXPECT_TRUE(wait2->IsStarted());
  EXPECT_EQ(wait2->GetOwner(), owner);
  EXPECT_EQ(anim2->GetAnimationName(), BLString("wave"));
  EXPECT_EQ(tag2->GetTag(), BLString("fistfight"));
  EXPECT_EQ(use2->GetPathId(), path->GetID());
  EXPECT_FALSE(use2->IsForward());
  EXPECT_FLOAT_EQ(use2->GetSpeed(), 8.0f);
  EXPECT_FALSE(use2->IsRemove());
  EXPECT_TRUE(use2->IsFollowRoute());
  // The loaded wait goes on from where it was.
  EActionList::ResetListCleared();
  // The loaded wait reaches 2.0 of 2.5 here and 3.0 in the next step, which ends it. Had its
  // elapsed time been lost, it would stand at 2.0 after that second step and still be running.
  EXPECT_EQ(loaded.Update(), EAction::kRunning);
  EActionList::ResetListCleared();
  EXPECT_EQ(loaded.Update(), EAction::kFinished);
}

TEST_F(BookkeepingSaveTest, TurnPointRoundTrips) {
  RecordingObject* owner = Add(ACTOR_PERSON);
  // Three different values, one of them negative, so that a swapped component or a lost sign would
  // show.
  ASSERT_NE(owner->PushActionTurnTo(ACTION_APPEND, 1.0f, -2.0f, 3.0f), nullptr);
  EActionList loaded;
  SaveAndLoad(ListOf(owner), loaded);
  ASSERT_EQ(loaded.GetCount(), 1);
  auto* turn = dynamic_cast<EActionTurnTo*>(loaded.GetFirstAction());
  ASSERT_NE(turn, nullptr);
  EXPECT_FLOAT_EQ(turn->GetTargetPoint().x, 1.0f);
  EXPECT_FLOAT_EQ(turn->GetTargetPoint().y, -2.0f);
  EXPECT_FLOAT_EQ(turn->GetTargetPoint().z, 3.0f);
}

TEST_F(BookkeepingSaveTest, EveryClassIsRegisteredByItsName) {
  for (const char* name :
       {"EActionTurnTo", "EActionWait", "EActionSwitchAnim", "EActionTag", "EActionUsePath"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(IsActionClassName(name));
    // The action made here belongs to the caller. Its class name has to match the name it was made
    // from, since a mismatch would let a queue be written under one name and looked up under
    // another.
    std::unique_ptr<EAction> made(CreateAction(name));
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetClassName(), name);
  }
}

}  // namespace
}  // namespace actions_test
