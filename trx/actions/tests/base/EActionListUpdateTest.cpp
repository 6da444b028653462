// The queue's step with the mission hooks, and what hooks and actions may do
// to queues while the step runs.
#include "ActionsTest.h"
#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLConsole.h"
#include "baselib_test/RecordingConsole.h"

namespace actions_test {
namespace {

using Ints = std::vector<int>;

TEST_F(ActionListTest, AnEmptyQueueFinishesWithoutAHook) {
  EActionList list;
  // With nothing to run, the step reports finished rather than running.
  EXPECT_EQ(list.Update(), EAction::kFinished);
  EXPECT_TRUE(mission_.calls.empty());
}

TEST_F(ActionListTest, AFinishedActionLeavesInItsStepAndTheNextStartsInTheNext) {
  EActionList list;
  list.PushAction(ACTION_APPEND, MakeA());
  list.PushAction(ACTION_APPEND, MakeB());
  // One step handles one action only: although the first finishes at once, the second is not
  // touched until the next Update. An action made without a script finishes in its first update.
  EXPECT_EQ(list.Update(), EAction::kFinished);
  // The order is fixed: the mission hears of the end before the action's own finish, and the
  // delete comes last, so both still see a live action.
  EXPECT_EQ(Log(), (Events{"pre TestActionA", "update TestActionA", "post TestActionA",
                           "finish TestActionA", "delete TestActionA"}));
  ClearEventLog();
  EXPECT_EQ(list.Update(), EAction::kFinished);
  EXPECT_EQ(Log(), (Events{"pre TestActionB", "update TestActionB", "post TestActionB",
                           "finish TestActionB", "delete TestActionB"}));
  EXPECT_TRUE(list.IsEmpty());
}

TEST_F(ActionListTest, TheMissionIsAskedOnceBeforeTheActionRuns) {
  EActionList list;
  // One scripted result per step: the first step asks the hook and runs, the second only runs, the
  // third runs, finishes and calls the post hook. Hence one pre and one post call over three
  // updates.
  auto* action = MakeA({EAction::kRunning, EAction::kRunning, EAction::kFinished}, 7);
  list.PushAction(ACTION_APPEND, action);
  EXPECT_EQ(list.Update(), EAction::kRunning);
  EXPECT_TRUE(action->IsStarted());
  EXPECT_TRUE(list.HasFirstBegun());
  EXPECT_EQ(list.Update(), EAction::kRunning);
  EXPECT_EQ(list.Update(), EAction::kFinished);
  EXPECT_EQ(mission_.Count("pre"), 1);
  EXPECT_EQ(mission_.Count("post"), 1);
  // The hooks get the action's callback data.
  EXPECT_EQ(mission_.calls[0].callback.Parameters[0].iValue, 7);
  EXPECT_EQ(mission_.calls[0].callback.Parameters[2].pValue, nullptr);
}

// The answer is what the mission returns for the inserted action, result what Update must return,
// and left the number of actions still queued afterwards.
struct HookCase {
  const char* name;
  int answer;
  int result;
  Events events;
  int left;
};

// The queue: A has run one step (started), B is inserted before it and
// meets the hook.
const HookCase kHookCases[] = {
    {"continue",
     ACTION_CONTINUE,
     EAction::kFinished,
     {"pre TestActionB", "update TestActionB", "post TestActionB", "finish TestActionB",
      "delete TestActionB"},
     1},
    {"skip",
     ACTION_SKIP,
     EAction::kFinished,
     {"pre TestActionB", "finish TestActionB", "delete TestActionB"},
     1},
    {"clear",
     ACTION_CLEAR,
     EAction::kAbandonQueue,
     {"pre TestActionB", "abort TestActionA", "finish TestActionA aborted", "delete TestActionB",
      "delete TestActionA"},
     0},
    // Any other answer runs the action and asks again next step.
    {"other", 7, EAction::kRunning, {"pre TestActionB", "update TestActionB"}, 2},
};

TEST_F(ActionListTest, TheAnswerBeforeTheActionDecidesItsStep) {
  for (const HookCase& c : kHookCases) {
    SCOPED_TRACE(c.name);
    // The list of the case before was cleared at its end.
    EActionList::ResetListCleared();
    EActionList list;
    list.PushAction(ACTION_APPEND, MakeA({EAction::kRunning}, 1));
    list.Update();
    // Inserting in front makes this the first action, so the hook is asked again although the old
    // first one had begun. For the answer 7 it must keep running, or it would leave in the step
    // and could not be asked a second time.
    list.PushAction(ACTION_INSERT, MakeB({c.answer == 7 ? EAction::kRunning : EAction::kFinished}));
    mission_.preAnswers["TestActionB"] = c.answer;
    ClearEventLog();
    EXPECT_EQ(list.Update(), c.result);
    // In the clear case only the action that had run is aborted and finished; the one that met the
    // hook was never started and is just deleted.
    EXPECT_EQ(Log(), c.events);
    EXPECT_EQ(list.GetCount(), c.left);
    mission_.preAnswers.clear();
    // After any other answer the action runs but does not count as begun, so the second step shows
    // the pre hook again, unlike after ACTION_CONTINUE.
    if (c.answer == 7) {
      ClearEventLog();
      list.Update();
      EXPECT_EQ(Log(), (Events{"pre TestActionB", "update TestActionB"}));
    }
  }
}

// The fields are what the action's update returns, what the queue's step returns for it, and how
// many of the two queued actions remain.
struct ResultCase {
  int update;
  int result;
  int left;
};

TEST_F(ActionListTest, TheActionsResultDecidesWhatTheQueueDoes) {
  const ResultCase cases[] = {
      {EAction::kRunning, EAction::kRunning, 2},
      {EAction::kFinished, EAction::kFinished, 1},
      {EAction::kAbandonQueue, EAction::kAbandonQueue, 0},
      {EAction::kFinishedHide, EAction::kFinishedHide, 1},
      // Anything else counts as running.
      {5, EAction::kRunning, 2},
      {-4, EAction::kRunning, 2},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(c.update);
    // The previous case's list was cleared at its end; without the reset this step would stop
    // after the hook and the action's result would not be seen.
    EActionList::ResetListCleared();
    EActionList list;
    list.PushAction(ACTION_APPEND, MakeA({c.update}));
    list.PushAction(ACTION_APPEND, MakeB());
    // Unknown results are not passed through: an action returning 5 makes the step return
    // kRunning, and both actions stay.
    EXPECT_EQ(list.Update(), c.result);
    EXPECT_EQ(list.GetCount(), c.left);
  }
}

TEST_F(ActionListTest, AbandoningTheQueueAbortsTheStartedActionItself) {
  EActionList list;
  list.PushAction(ACTION_APPEND, MakeA({EAction::kRunning, EAction::kAbandonQueue}));
  list.PushAction(ACTION_APPEND, MakeB());
  // The first step starts the action, so that the second, in which it abandons the queue, has a
  // started action to abort.
  list.Update();
  ClearEventLog();
  EXPECT_EQ(list.Update(), EAction::kAbandonQueue);
  // The action that gave the result is itself aborted and finished as aborted, without a post
  // hook. The second one never started and is only deleted.
  EXPECT_EQ(Log(), (Events{"update TestActionA", "abort TestActionA", "finish TestActionA aborted",
                           "delete TestActionA", "delete TestActionB"}));
}

// Turns debug output on and records the console for the length of a scope, then puts both back.
class DebugOutput {
 public:
  DebugOutput() : was_(s_debug.m_boolValue) {
    s_debug.SetBool(true);
    BLSetConsole(&console);
  }
  ~DebugOutput() {
    // The destructor body runs before the console member is destroyed, so the global pointer is
    // withdrawn in time.
    BLSetConsole(nullptr);
    s_debug.SetBool(was_);
  }
  test_support::RecordingConsole console;

 private:
  bool was_;
};

TEST_F(ActionListTest, ANewListFromInsideTheStepSurvivesTheDeferredClear) {
  for (int ownResult : {EAction::kFinished, EAction::kRunning}) {
    SCOPED_TRACE(ownResult);
    EActionList::ResetListCleared();
    DebugOutput debug;
    EActionList list;
    // The first step only starts the action; its second update pushes the new list and then
    // returns ownResult.
    auto* first = MakeA({EAction::kRunning, ownResult}, 1);
    list.PushAction(ACTION_APPEND, first);
    list.PushAction(ACTION_APPEND, MakeB({}, 2));
    list.Update();
    // Set after the first Update, so the new list arrives while an already started action is
    // inside its own update.
    first->onUpdate = [&list](ScriptedAction&) {
      EXPECT_TRUE(list.PushAction(ACTION_NEWLIST, MakeC({}, 9)));
    };
    ClearEventLog();
    EXPECT_EQ(list.Update(), ownResult);
    // The abort happens at once, inside the push, but no delete does: the action is still
    // executing, so the old actions are kept until its update has returned.
    Events expected = {"update TestActionA", "abort TestActionA", "finish TestActionA aborted"};
    // A finished result is still carried out on the old action, which therefore gets a second
    // finish, this time a plain one. With kRunning it is simply deleted.
    if (ownResult == EAction::kFinished) {
      // Its own result still counts.
      expected.insert(expected.end(),
                      {"post TestActionA", "finish TestActionA", "delete TestActionA"});
    } else {
      expected.push_back("delete TestActionA");
    }
    expected.push_back("delete TestActionB");
    EXPECT_EQ(Log(), expected);
    // The deferred clear removes the two old actions only; the one pushed during the step is
    // spared.
    EXPECT_EQ(Values(list), (Ints{9}));
    EXPECT_FALSE(list.HasFirstBegun());
    EXPECT_EQ(debug.console.Count("Deferred actionlist clear"), 1);
    // The survivor runs next, with its own pre-action step.
    ClearEventLog();
    list.Update();
    // The mark left by the clear was used up by the step it happened in, so this step is not cut
    // short after its hook.
    EXPECT_EQ(Log(), (Events{"pre TestActionC", "update TestActionC", "post TestActionC",
                             "finish TestActionC", "delete TestActionC"}));
  }
}

TEST_F(ActionListTest, TheDeferredClearIsSilentWithoutDebugOutput) {
  const bool was = s_debug.m_boolValue;
  s_debug.SetBool(false);
  test_support::RecordingConsole console;
  BLSetConsole(&console);
  EActionList list;
  auto* first = MakeA({EAction::kRunning});
  // The action clears the queue it is running from. Its delete has to wait until the update
  // returns, and the step still reports the action's own kRunning.
  first->onUpdate = [&list](ScriptedAction&) { list.Clear(); };
  list.PushAction(ACTION_APPEND, first);
  list.PushAction(ACTION_APPEND, MakeB());
  EXPECT_EQ(list.Update(), EAction::kRunning);
  // A plain clear from inside the step protects nothing.
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(console.Count("Deferred actionlist clear"), 0);
  // The console is local to the test, so the global pointer must be reset before it goes out of
  // scope.
  BLSetConsole(nullptr);
  s_debug.SetBool(was);
}

// Any clear that deletes marks every list's next step, wherever it happened
// since the last step of any list ended (a NEWLIST push included): that step
// ends after the pre-action hook.
TEST_F(ActionListTest, AClearBetweenStepsEndsTheNextStepAfterItsHook) {
  EActionList list;
  // Even into an empty queue, a NEWLIST push leaves the mark.
  list.PushAction(ACTION_NEWLIST, MakeA({EAction::kRunning}));
  EXPECT_TRUE(EActionList::WasListCleared());
  // The step returns finished although the action has not run and is still queued; callers cannot
  // take this result to mean that an action is done.
  EXPECT_EQ(list.Update(), EAction::kFinished);
  EXPECT_EQ(Log(), (Events{"pre TestActionA"}));
  EXPECT_FALSE(EActionList::WasListCleared());
  // The previous step used up the mark, and the action already passed its hook, so now it runs
  // without being asked again: one pre in the whole log.
  EXPECT_EQ(list.Update(), EAction::kRunning);
  EXPECT_EQ(Log(), (Events{"pre TestActionA", "update TestActionA"}));
}

TEST_F(ActionListTest, AHookThatClearsAnyListEndsTheStepBeforeTheActionRuns) {
  EActionList list;
  EActionList other;
  other.PushAction(ACTION_APPEND, MakeB());
  list.PushAction(ACTION_APPEND, MakeA({EAction::kRunning}));
  // The mark is shared by all lists, so clearing an unrelated one inside the hook stops this step
  // too.
  mission_.onPre = [&other](const char*) { other.Clear(); };
  ClearEventLog();
  EXPECT_EQ(list.Update(), EAction::kFinished);
  // The other list is not in a step, so its action is deleted at once, while the hook is still
  // running.
  EXPECT_EQ(Log(), (Events{"pre TestActionA", "delete TestActionB"}));
  // The action passed its pre-action step all the same.
  mission_.onPre = nullptr;
  ClearEventLog();
  EXPECT_EQ(list.Update(), EAction::kRunning);
  EXPECT_EQ(Log(), (Events{"update TestActionA"}));
}

TEST_F(ActionListTest, AHookThatClearsItsOwnQueueLeavesNothingBehind) {
  EActionList list;
  list.PushAction(ACTION_APPEND, MakeA());
  list.PushAction(ACTION_APPEND, MakeB());
  mission_.onPre = [&list](const char*) { list.Clear(); };
  EXPECT_EQ(list.Update(), EAction::kFinished);
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_FALSE(list.HasFirstBegun());
  mission_.onPre = nullptr;
  list.PushAction(ACTION_APPEND, MakeC());
  ClearEventLog();
  list.Update();
  // The new action is asked before it runs, so no begun mark is left over from the action that was
  // cleared.
  EXPECT_EQ(Log().front(), "pre TestActionC");
}

TEST_F(ActionListTest, AHookThatRemovesTheActionIsSafe) {
  for (int answer : {ACTION_CONTINUE, ACTION_SKIP, ACTION_CLEAR}) {
    SCOPED_TRACE(answer);
    EActionList list;
    auto* first = MakeA();
    list.PushAction(ACTION_APPEND, first);
    list.PushAction(ACTION_APPEND, MakeB());
    mission_.preAnswers["TestActionA"] = answer;
    // The action is deleted while the step waits for the hook's answer, so whichever answer comes
    // back, the step must not touch that pointer again.
    mission_.onPre = [&list, first](const char*) { list.RemoveAction(first); };
    list.Update();
    // The hook holds a reference to this round's list and a pointer to its action, both of which
    // are gone in the next round.
    mission_.onPre = nullptr;
    mission_.preAnswers.clear();
    // The second action must not inherit the begun mark. The count is a bound, as ACTION_CLEAR may
    // empty the queue while the other answers can leave one action.
    EXPECT_FALSE(list.HasFirstBegun());
    EXPECT_LE(list.GetCount(), 1);
  }
}

TEST_F(ActionListTest, AnActionThatReplacesItselfGoesWhenItsStepReturns) {
  EActionList list;
  auto* first = MakeA({EAction::kFinished}, 1);
  first->onUpdate = [&list](ScriptedAction&) {
    // The post hook is called inside this push, but the delete waits, since the action being
    // replaced is the one executing.
    list.PushAction(ACTION_REPLACEFIRST, MakeC({}, 9));
  };
  list.PushAction(ACTION_APPEND, first);
  list.PushAction(ACTION_APPEND, MakeB({}, 2));
  ClearEventLog();
  EXPECT_EQ(list.Update(), EAction::kFinished);
  // Told once as replaced; not finished.
  EXPECT_EQ(Log(), (Events{"pre TestActionA", "update TestActionA", "post TestActionA",
                           "delete TestActionA"}));
  // The finished result belongs to the replaced action, so it must not remove the new first one: 9
  // stays in front of 2.
  EXPECT_EQ(Values(list), (Ints{9, 2}));
}

TEST_F(ActionListTest, APostHookThatRemovesTheActionIsSafe) {
  EActionList list;
  auto* first = MakeA();
  list.PushAction(ACTION_APPEND, first);
  // By now the action has run and returned finished; the step must notice that it is gone, neither
  // finishing it nor deleting it a second time.
  mission_.onPost = [&list, first](const char*) { list.RemoveAction(first); };
  ClearEventLog();
  EXPECT_EQ(list.Update(), EAction::kFinished);
  EXPECT_EQ(Log(), (Events{"pre TestActionA", "update TestActionA", "post TestActionA",
                           "delete TestActionA"}));
  mission_.onPost = nullptr;
}

// The owner (and with it the list) may go inside a hook or a step, as when
// an action deletes its own owner.
TEST_F(ActionListTest, AListDeletedInsideItsOwnStepIsLeftAlone) {
  for (const char* where : {"pre", "update", "post"}) {
    SCOPED_TRACE(where);
    auto* list = new EActionList();
    auto* first = MakeA({EAction::kFinished});
    list->PushAction(ACTION_APPEND, first);
    list->PushAction(ACTION_APPEND, MakeB());
    // Nulls the pointer through the reference, so the check after Update proves that the drop
    // really ran in each round.
    const auto drop = [&list](const char*) {
      delete list;
      list = nullptr;
    };
    if (std::string(where) == "pre") mission_.onPre = drop;
    if (std::string(where) == "post") mission_.onPost = drop;
    // An update callback takes the action rather than a name, so it wraps drop with a dummy
    // argument. The captured reference stays valid, as drop lives until the round ends.
    if (std::string(where) == "update") first->onUpdate = [&drop](ScriptedAction&) { drop(""); };
    ClearEventLog();
    // The object is destroyed while this call is on the stack. The rounds also depend on each
    // other: a mark left by a deleted list would stop the next step after its pre hook, and the
    // "update" and "post" drops would not run.
    list->Update();
    mission_.onPre = nullptr;
    mission_.onPost = nullptr;
    EXPECT_EQ(list, nullptr);
    // Each action is deleted once.
    int deletes = 0;
    for (const std::string& event : Log()) deletes += event.rfind("delete ", 0) == 0 ? 1 : 0;
    // Two actions were queued, so fewer deletes would mean a leak and more a double delete, in
    // particular of the action that was executing.
    EXPECT_EQ(deletes, 2);
  }
}

}  // namespace
}  // namespace actions_test
