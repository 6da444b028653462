// The queue's insertion by mode, abort, clear and removal.
#include "ActionsTest.h"

namespace actions_test {
namespace {

using Ints = std::vector<int>;

// A queue holding actions of the given values (class A).
void Fill(EActionList& list, const Ints& values) {
  // A successful push hands the action to the list, which deletes it; nothing here keeps the
  // pointer. A failed ASSERT ends only this helper, leaving the queue shorter than asked.
  for (int value : values) ASSERT_TRUE(list.PushAction(ACTION_APPEND, MakeA({}, value)));
}

// One push of value 9 with the given mode into a queue holding before, which must then hold after.
// The value 9 occurs in no before list, so its place in the result is unambiguous.
struct InsertCase {
  int mode;
  Ints before;
  Ints after;
};

// Each mode meets a queue of none, one and three actions, since the places coincide in short
// queues: into an empty one all modes give {9}, and into {1} both APPEND and INSERTAFTERFIRST give
// {1, 9}. Only three tell them apart: {1, 2, 3, 9} against {1, 9, 2, 3}.
const InsertCase kInsertCases[] = {
    {ACTION_APPEND, {}, {9}},
    {ACTION_APPEND, {1}, {1, 9}},
    {ACTION_APPEND, {1, 2, 3}, {1, 2, 3, 9}},
    {ACTION_INSERT, {}, {9}},
    {ACTION_INSERT, {1}, {9, 1}},
    {ACTION_INSERT, {1, 2, 3}, {9, 1, 2, 3}},
    {ACTION_INSERTAFTERFIRST, {}, {9}},
    {ACTION_INSERTAFTERFIRST, {1}, {1, 9}},
    {ACTION_INSERTAFTERFIRST, {1, 2, 3}, {1, 9, 2, 3}},
    {ACTION_INSERTBEFORELAST, {}, {9}},
    // Before the last, so into a queue of one the new action goes first.
    {ACTION_INSERTBEFORELAST, {1}, {9, 1}},
    {ACTION_INSERTBEFORELAST, {1, 2, 3}, {1, 2, 9, 3}},
    {ACTION_NEWLIST, {}, {9}},
    {ACTION_NEWLIST, {1}, {9}},
    {ACTION_NEWLIST, {1, 2, 3}, {9}},
    {ACTION_REPLACEFIRST, {}, {9}},
    {ACTION_REPLACEFIRST, {1}, {9}},
    {ACTION_REPLACEFIRST, {1, 2, 3}, {9, 2, 3}},
};

TEST_F(ActionListTest, EachModeInsertsAtItsPlace) {
  for (const InsertCase& c : kInsertCases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " into " << c.before.size());
    EActionList list;
    Fill(list, c.before);
    EXPECT_TRUE(list.PushAction(static_cast<ActionInsertMode>(c.mode), MakeA({}, 9)));
    EXPECT_EQ(Values(list), c.after);
  }
}

TEST_F(ActionListTest, AnUnknownModeOrANullActionInsertsNothing) {
  for (int mode : {-1, 6, 100}) {
    SCOPED_TRACE(mode);
    EActionList list;
    Fill(list, {1, 2});
    auto* action = MakeA({}, 9);
    // The number is tried as a plain int and as an enum value. A refused push does not take the
    // action over, which is why the same pointer can be offered twice and must be deleted here.
    EXPECT_FALSE(list.PushAction(mode, action));
    EXPECT_FALSE(list.PushAction(static_cast<ActionInsertMode>(mode), action));
    EXPECT_EQ(Values(list), (Ints{1, 2}));
    delete action;  // still the caller's
  }
  // The loop relies on the modes being consecutive. NEWLIST and REPLACEFIRST matter most: they
  // must notice the null before they drop anything, or the count would fall to 0.
  for (int mode = ACTION_APPEND; mode <= ACTION_REPLACEFIRST; ++mode) {
    SCOPED_TRACE(mode);
    EActionList list;
    Fill(list, {1});
    EXPECT_FALSE(list.PushAction(mode, nullptr));
    EXPECT_EQ(list.GetCount(), 1);
  }
}

TEST_F(ActionListTest, NewListAbortsTheStartedActionsFirst) {
  EActionList list;
  // Scripted to keep running, so that after one step it is started and still queued when the new
  // list arrives.
  auto* started = MakeA({EAction::kRunning}, 1);
  list.PushAction(ACTION_APPEND, started);
  list.PushAction(ACTION_APPEND, MakeB({}, 2));
  EXPECT_EQ(list.Update(), EAction::kRunning);
  ClearEventLog();
  list.PushAction(ACTION_NEWLIST, MakeC({}, 9));
  // The abort comes before any delete, and the second action, which was not started, is deleted
  // without a word to it or the mission.
  EXPECT_EQ(Log(), (Events{"abort TestActionA", "finish TestActionA aborted", "delete TestActionA",
                           "delete TestActionB"}));
  EXPECT_EQ(Values(list), (Ints{9}));
  // The begun mark belonged to the old first action; kept, it would let the new one skip its
  // pre-action hook.
  EXPECT_FALSE(list.HasFirstBegun());
}

TEST_F(ActionListTest, ReplaceFirstTellsTheMissionAndDropsWithoutFinish) {
  for (bool started : {false, true}) {
    SCOPED_TRACE(started);
    EActionList list;
    list.PushAction(ACTION_APPEND, MakeA({EAction::kRunning}, 1));
    list.PushAction(ACTION_APPEND, MakeB({}, 2));
    if (started) list.Update();
    ClearEventLog();
    list.PushAction(ACTION_REPLACEFIRST, MakeC({}, 9));
    // The log is the same whether or not Update ran before: the post hook, then the delete, with
    // neither an abort nor a finish.
    EXPECT_EQ(Log(), (Events{"post TestActionA", "delete TestActionA"}));
    EXPECT_EQ(Values(list), (Ints{9, 2}));
    // The new first action has not passed its pre-action step.
    EXPECT_FALSE(list.HasFirstBegun());
  }
}

TEST_F(ActionListTest, AbortAllTellsOnlyTheStartedActions) {
  EActionList list;
  list.PushAction(ACTION_APPEND, MakeA({EAction::kRunning}, 1));
  list.PushAction(ACTION_APPEND, MakeB({}, 2));
  list.Update();
  ClearEventLog();
  list.AbortAll(true);
  // With true, the started action gets the abort hook and an aborted finish. The second action has
  // not started and hears nothing.
  EXPECT_EQ(Log(), (Events{"abort TestActionA", "finish TestActionA aborted"}));
  EXPECT_EQ(list.GetCount(), 2);
  ClearEventLog();
  // AbortAll removes nothing, so the same started action can be told again; with false it gets a
  // plain finish and no abort hook.
  list.AbortAll(false);
  EXPECT_EQ(Log(), (Events{"finish TestActionA"}));
}

TEST_F(ActionListTest, ClearDeletesWithoutHooksOrFinish) {
  EActionList list;
  list.PushAction(ACTION_APPEND, MakeA({EAction::kRunning}, 1));
  list.PushAction(ACTION_APPEND, MakeB({}, 2));
  list.Update();
  ClearEventLog();
  list.Clear();
  // The first action is started, yet it gets no finish; the deletes run from first to last.
  EXPECT_EQ(Log(), (Events{"delete TestActionA", "delete TestActionB"}));
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_FALSE(list.HasFirstBegun());
  // So does the end of the list.
  {
    EActionList other;
    other.PushAction(ACTION_APPEND, MakeC({}, 3));
    ClearEventLog();
  }
  EXPECT_EQ(Log(), (Events{"delete TestActionC"}));
}

TEST_F(ActionListTest, RemoveLastFinishesOnlyAStartedAction) {
  EActionList list;
  list.PushAction(ACTION_APPEND, MakeA({EAction::kRunning}, 1));
  list.Update();
  list.PushAction(ACTION_APPEND, MakeB({}, 2));
  ClearEventLog();
  // Takes from the back: the second action goes first and, not being started, is only deleted.
  list.RemoveLast();
  EXPECT_EQ(Log(), (Events{"delete TestActionB"}));
  list.RemoveLast();
  // The log was not emptied in between, so the earlier delete still heads it. The started action
  // is finished before it is deleted.
  EXPECT_EQ(Log(), (Events{"delete TestActionB", "finish TestActionA", "delete TestActionA"}));
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_FALSE(list.HasFirstBegun());
  list.RemoveLast();  // an empty queue: nothing
}

TEST_F(ActionListTest, RemoveActionDeletesOnlyAQueuedAction) {
  EActionList list;
  auto* first = MakeA({}, 1);
  auto* second = MakeB({}, 2);
  list.PushAction(ACTION_APPEND, first);
  list.PushAction(ACTION_APPEND, second);
  auto* stranger = MakeC({}, 3);
  // An action that is not queued is neither removed nor deleted, so it stays the caller's and is
  // deleted at the end of the test.
  EXPECT_FALSE(list.RemoveAction(stranger));
  EXPECT_FALSE(list.RemoveAction(nullptr));
  EXPECT_EQ(list.GetCount(), 2);
  ClearEventLog();
  EXPECT_TRUE(list.RemoveAction(second));
  EXPECT_EQ(Log(), (Events{"delete TestActionB"}));
  EXPECT_EQ(Values(list), (Ints{1}));
  delete stranger;
}

TEST_F(ActionListTest, TheFirstActionAsTheObjectSeesIt) {
  EActionList list;
  // An empty queue answers with an empty name rather than null and counts as interruptible, so the
  // caller can ask without checking for a first action.
  EXPECT_STREQ(list.GetFirstClassName(), "");
  EXPECT_TRUE(list.IsFirstInterruptible());
  EXPECT_EQ(list.GetFirstAction(), nullptr);
  auto* first = MakeB({}, 1);
  first->SetInterruptible(false);
  list.PushAction(ACTION_APPEND, first);
  EXPECT_STREQ(list.GetFirstClassName(), "TestActionB");
  EXPECT_FALSE(list.IsFirstInterruptible());
  EXPECT_EQ(list.GetFirstAction(), first);
}

TEST_F(ActionListTest, TheSecondActionAsTheObjectSeesIt) {
  EActionList list;
  // The object reaches the list only through the queue it holds.
  EActionQueue& queue = list;
  // Next means second in the queue; with fewer than two actions there is none, and the name is
  // again empty rather than null.
  EXPECT_EQ(queue.GetNextAction(), nullptr);
  EXPECT_STREQ(queue.GetNextClassName(), "");
  list.PushAction(ACTION_APPEND, MakeA({}, 1));
  // One action is a first action, not a next one.
  EXPECT_EQ(queue.GetNextAction(), nullptr);
  EXPECT_STREQ(queue.GetNextClassName(), "");
  auto* second = MakeC({}, 2);
  list.PushAction(ACTION_APPEND, second);
  list.PushAction(ACTION_APPEND, MakeB({}, 3));
  EXPECT_EQ(queue.GetNextAction(), second);
  EXPECT_STREQ(queue.GetNextClassName(), "TestActionC");
  // An action put in front moves the former first action to second place.
  auto* front = MakeB({}, 0);
  list.PushAction(ACTION_INSERT, front);
  // The values now read 0, 1, 2, 3, so the former first action is second. Removing the front one
  // restores 1, 2, 3 and makes value 2 the next action again.
  EXPECT_STREQ(queue.GetNextClassName(), "TestActionA");
  list.RemoveAction(front);
  EXPECT_EQ(queue.GetNextAction(), second);
}

TEST_F(ActionListTest, ActionIdsOnlyRise) {
  auto* a = MakeA();
  auto* b = MakeA();
  EXPECT_GT(a->GetActionId(), 0);
  // Exactly one higher, as no other action is created between the two.
  EXPECT_EQ(b->GetActionId(), a->GetActionId() + 1);
  EXPECT_EQ(EAction::GetLastActionId(), b->GetActionId());
  {
    EActionList list;
    list.PushAction(ACTION_APPEND, a);
    list.Clear();
  }
  auto* c = MakeA();
  // Deleting the first action did not give its id back: the third gets the second's id plus one.
  EXPECT_EQ(c->GetActionId(), b->GetActionId() + 1);
  delete b;
  delete c;
}

TEST_F(ActionListTest, ANewActionHasTheBaseDefaults) {
  auto* action = MakeA();
  EXPECT_EQ(action->GetOwner(), nullptr);
  EXPECT_TRUE(action->IsInterruptible());
  EXPECT_FALSE(action->IsStarted());
  EXPECT_STREQ(action->GetTag().GetText(), "");
  EXPECT_EQ(action->GetFloatValue(), 0.0f);
  ActionCallback callback;
  // Filled with a non-zero pattern first, so a field that GetCallbackData leaves unset shows up as
  // a non-null pointer.
  std::memset(&callback, 0xab, sizeof(callback));
  // The qualified call bypasses any override in the scripted class and runs the base version
  // itself.
  action->EAction::GetCallbackData(callback);
  EXPECT_EQ(callback.Owner, nullptr);
  for (const ActionParameters& word : callback.Parameters) EXPECT_EQ(word.pValue, nullptr);
  delete action;
}

TEST_F(ActionListTest, TheFirstListRegistersTheProfilingElementOnce) {
  EActionList first;
  // The id is static and may stem from a list in an earlier test, so the test asks only for a
  // positive id that a second list leaves unchanged.
  const int id = EActionList::GetProfilingId();
  EXPECT_GT(id, 0);
  EActionList second;
  EXPECT_EQ(EActionList::GetProfilingId(), id);
}

// A plain TEST, because the fixture would bring its own FakeActionMission and the default could
// not be seen.
TEST(ActionMission, WithoutAMissionEveryActionContinues) {
  EActionMission* mission = EActionMission::Get();
  ASSERT_NE(mission, nullptr);
  ActionCallback callback{};
  EXPECT_EQ(mission->OnPreAction("TestActionA", &callback), ACTION_CONTINUE);
  EXPECT_EQ(mission->OnPostAction("TestActionA", &callback), 0);
  EXPECT_EQ(mission->OnAbortAction("TestActionA", &callback), 0);
  EXPECT_EQ(mission->OnActionTag("tag"), 0);
  {
    FakeActionMission fake;
    // The fake installs itself when constructed and gives way to the former mission when
    // destroyed, as the check after the block shows.
    EXPECT_EQ(EActionMission::Get(), &fake);
  }
  EXPECT_EQ(EActionMission::Get(), mission);
}

}  // namespace
}  // namespace actions_test
