// The game object's push methods of the services area and the order in
// which a move plan is pushed.
#include "actions/base/ActionPush.h"
#include "base/ActionsTest.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVars.h"
#include "push/MovePlanPush.h"

namespace actions_test {
namespace {

using Ints = std::vector<int>;

EActionList& ListOf(EGenericObject& object) {
  return static_cast<EActionList&>(object.GetActionQueue());
}

// An object whose queue holds actions of values 10 and 20, the first one
// interruptible or not.
class ObjectPushTest : public ActionListTest {
 protected:
  void Fill(bool firstInterruptible) {
    auto* first = MakeA({}, 10);
    first->SetInterruptible(firstInterruptible);
    List().PushAction(ACTION_APPEND, first);
    List().PushAction(ACTION_APPEND, MakeB({}, 20));
  }
  EActionList& List() { return ListOf(object_); }

  // A plan of n steps numbered 1..n (carried in the step's target point).
  static MovePlan Plan(int n) {
    MovePlan plan(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) plan[static_cast<size_t>(i)].targetPoint = i + 1;
    return plan;
  }
  // Each step pushed as a test action through the push protocol, with the
  // step's number as its value; the modes used are kept.
  MoveStepPusher Pusher() {
    return [this](const MoveStep& step, ActionInsertMode mode) -> EAction* {
      modes_.push_back(mode);
      TestActionC* action = PushActionOwned<TestActionC>(&object_, mode);
      if (action != nullptr) action->value = step.targetPoint;
      return action;
    };
  }

  EGenericObject object_{ACTOR_PERSON};
  std::vector<ActionInsertMode> modes_;
};

TEST_F(ObjectPushTest, PlanStandsInPlanOrderForEveryMode) {
  struct Case {
    ActionInsertMode mode;
    Ints values;
  };
  const Case kCases[] = {
      {ACTION_INSERT, {1, 2, 3, 10, 20}},
      {ACTION_INSERTAFTERFIRST, {10, 1, 2, 3, 20}},
      {ACTION_INSERTBEFORELAST, {10, 1, 2, 3, 20}},
      {ACTION_APPEND, {10, 20, 1, 2, 3}},
      {ACTION_NEWLIST, {1, 2, 3}},  // cleared once, with the first step
      {ACTION_REPLACEFIRST, {1, 2, 3, 20}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    List().Clear();
    Fill(true);
    PushMovePlanSteps(Plan(3), c.mode, Pusher());
    EXPECT_EQ(Values(List()), c.values);
  }
}

TEST_F(ObjectPushTest, NewListPlanAbortsTheOldQueueOnce) {
  Fill(true);
  ClearEventLog();
  PushMovePlanSteps(Plan(3), ACTION_NEWLIST, Pusher());
  EXPECT_EQ(modes_, (std::vector<ActionInsertMode>{ACTION_NEWLIST, ACTION_APPEND, ACTION_APPEND}));
  // The two old actions go once; none of the plan's steps is deleted.
  EXPECT_EQ(Log(), (Events{"delete TestActionA", "delete TestActionB"}));
}

TEST_F(ObjectPushTest, NewListIsRefusedWhileTheFirstMayNotBeInterruptedButAppendSucceeds) {
  Fill(false);
  const int lastId = EAction::GetLastActionId();
  PushMovePlanSteps(Plan(1), ACTION_NEWLIST, Pusher());
  EXPECT_EQ(EAction::GetLastActionId(), lastId);
  EXPECT_EQ(Values(List()), (Ints{10, 20}));

  PushMovePlanSteps(Plan(1), ACTION_APPEND, Pusher());
  EXPECT_EQ(Values(List()), (Ints{10, 20, 1}));
}

TEST_F(ObjectPushTest, ARefusedStepDoesNotStopTheOthers) {
  Fill(true);
  PushMovePlanSteps(Plan(3), ACTION_INSERT, [this](const MoveStep& step, ActionInsertMode mode) {
    return step.targetPoint == 2 ? nullptr : Pusher()(step, mode);
  });
  EXPECT_EQ(Values(List()), (Ints{1, 3, 10, 20}));
}

TEST_F(ObjectPushTest, EmptyPlanPushesNothing) {
  Fill(true);
  PushMovePlanSteps(MovePlan(), ACTION_NEWLIST, Pusher());
  EXPECT_TRUE(modes_.empty());
  EXPECT_EQ(Values(List()), (Ints{10, 20}));
}

TEST_F(ObjectPushTest, ABridgeCrossingWithoutABridgeMakesNothing) {
  EGenericObject target(ACTOR_OBJECT);
  for (bool interruptible : {true, false}) {
    List().Clear();
    Fill(interruptible);
    for (int mode = ACTION_APPEND; mode <= ACTION_REPLACEFIRST; ++mode) {
      SCOPED_TRACE(testing::Message() << mode << " " << interruptible);
      const int lastId = EAction::GetLastActionId();
      const auto m = static_cast<ActionInsertMode>(mode);
      EXPECT_EQ(object_.PushActionCrossBridge(m, &target), nullptr);
      EXPECT_EQ(EAction::GetLastActionId(), lastId);
      EXPECT_EQ(Values(List()), (Ints{10, 20}));
    }
  }
}

}  // namespace
}  // namespace actions_test
