// The action that carries out a unit command by name, and its pushes.
#include "actions/base/ActionRegistry.h"
#include "actions/base/EActionList.h"
#include "actions/classes/EActionExecuteCommand.h"
#include "actions_test/EventLog.h"
#include "actions_test/TestActions.h"
#include "commands/CommandsTest.h"
#include "objects/core/EGenericObject.h"
#include "world/serializer/ESerializer.h"

#include <memory>

namespace actions_test {
namespace {

// Most tests call Update on an action directly and read its result code; the queued ones let the
// unit's own list run it, to see what that code does to the other actions. The script's callbacks
// record who was pushed for, at what target or position, so a test can tell which form of the
// command ran.
class EActionExecuteCommandTest : public CommandsTest {
 protected:
  // The event log and the list-cleared flag outlive a single test, so both are reset here. The
  // callbacks capture this fixture, which is sound because the base TearDown drops the host before
  // the fixture is destroyed.
  void SetUp() override {
    CommandsTest::SetUp();
    ClearEventLog();
    EActionList::ResetListCleared();
    script_ = &Host().AddClass("ArrestCommand");
    // The script accepts every target, so a refusal in these tests comes from the valid target
    // types set on the command below.
    script_->checkTarget = [](EGenericObject*, EActor*, int) { return true; };
    script_->pushActions = [this](EGenericObject* object, EActor* target, int childId) {
      pushedFor_ = object, target_ = target, childId_ = childId;
    };
    script_->pushActionsWithPosition = [this](EGenericObject* object, const OstVector_cl& p) {
      pushedFor_ = object, position_ = p;
    };
    command_ = Host().MakeCommand("ArrestCommand", "Arrest");
    // Only persons may be arrested.
    command_->SetValidTargets(ACTOR_PERSON);
  }
  void TearDown() override {
    ClearEventLog();
    CommandsTest::TearDown();
  }

  // Owned by the script host, so neither this pointer nor the command's may be used after the base
  // TearDown.
  TestCommandClass* script_ = nullptr;
  ECommandScript* command_ = nullptr;
  EGenericObject* pushedFor_ = nullptr;
  EActor* target_ = nullptr;
  // Starts at -1, a child id that no test passes, so it cannot be mistaken for a recorded one.
  int childId_ = -1;
  OstVector_cl position_{0.0f, 0.0f, 0.0f};
  EGenericObject unit_{ACTOR_PERSON};
  EGenericObject car_{ACTOR_VEHICLE};
  EGenericObject gangster_{ACTOR_PERSON};
};

TEST_F(EActionExecuteCommandTest, RunsTheCommandOnATargetItAccepts) {
  EActionExecuteCommand action;
  // The command was made as "Arrest"; the lower-case name here shows that the lookup ignores case.
  ASSERT_TRUE(action.Init(&unit_, "arrest", &gangster_, 4, true));
  EXPECT_EQ(action.Update(), EAction::kFinished);
  EXPECT_EQ(script_->checkTargetCalls, 1);
  EXPECT_EQ(script_->pushActionsCalls, 1);
  EXPECT_EQ(pushedFor_, &unit_);
  EXPECT_EQ(target_, &gangster_);
  EXPECT_EQ(childId_, 4);
}

TEST_F(EActionExecuteCommandTest, TargetTheCommandRefusesAbandonsTheQueue) {
  EActionExecuteCommand action;
  ASSERT_TRUE(action.Init(&unit_, "Arrest", &car_, 0, true));
  // The car is a vehicle and the command takes only persons, so the check fails although the
  // script itself would accept. The action gives up the whole queue and, unlike with an unknown
  // name, prints nothing.
  EXPECT_EQ(action.Update(), EAction::kAbandonQueue);
  EXPECT_EQ(script_->pushActionsCalls, 0);
  EXPECT_TRUE(Console().lines.empty());
}

TEST_F(EActionExecuteCommandTest, WithoutCheckTargetPushesEvenForARefusedTarget) {
  // This first makes sure that the command really refuses the car. The call may count as a script
  // check, so the counter is cleared before the action runs; otherwise the zero expected below
  // would prove nothing.
  ASSERT_FALSE(command_->CheckTarget(&unit_, &car_, 0));
  script_->checkTargetCalls = 0;
  EActionExecuteCommand action;
  ASSERT_TRUE(action.Init(&unit_, "Arrest", &car_, 2, false));
  EXPECT_EQ(action.Update(), EAction::kFinished);
  EXPECT_EQ(script_->checkTargetCalls, 0);
  EXPECT_EQ(script_->pushActionsCalls, 1);
  EXPECT_EQ(target_, &car_);
}

TEST_F(EActionExecuteCommandTest, PositionFormNeverChecksTheTarget) {
  EActionExecuteCommand action;
  // This form takes no target and no check flag, so the script gets only the unit and the point,
  // through its separate position callback.
  ASSERT_TRUE(action.Init(&unit_, "Arrest", OstVector_cl(10.0f, 20.0f, 30.0f)));
  EXPECT_TRUE(action.IsPositionForm());
  EXPECT_EQ(action.Update(), EAction::kFinished);
  EXPECT_EQ(script_->checkTargetCalls, 0);
  EXPECT_EQ(script_->pushActionsCalls, 0);
  EXPECT_EQ(script_->pushActionsWithPositionCalls, 1);
  EXPECT_EQ(pushedFor_, &unit_);
  EXPECT_EQ(position_.x, 10.0f);
  EXPECT_EQ(position_.y, 20.0f);
  EXPECT_EQ(position_.z, 30.0f);
}

TEST_F(EActionExecuteCommandTest, CommandWithoutThePushStillEndsWithOne) {
  // This class has a target check but neither push callback. Both forms count that as done and
  // return finished, so actions queued behind such a command would still run.
  TestCommandClass& empty = Host().AddClass("EmptyCommand");
  empty.checkTarget = [](EGenericObject*, EActor*, int) { return true; };
  Host().MakeCommand("EmptyCommand", "Wave");
  EActionExecuteCommand withTarget;
  ASSERT_TRUE(withTarget.Init(&unit_, "Wave", &gangster_, 0, true));
  EXPECT_EQ(withTarget.Update(), EAction::kFinished);
  EActionExecuteCommand atPosition;
  ASSERT_TRUE(atPosition.Init(&unit_, "Wave", OstVector_cl(1.0f, 2.0f, 3.0f)));
  EXPECT_EQ(atPosition.Update(), EAction::kFinished);
}

TEST_F(EActionExecuteCommandTest, UnknownNameIsPrintedAndAbandonsTheQueue) {
  // The target check is switched off, so the abandoned queue can only come from the name and not
  // from a refused target.
  EActionExecuteCommand action;
  // The name is looked up when the action runs, not when it is made.
  ASSERT_TRUE(action.Init(&unit_, "Fly", &gangster_, 0, false));
  EXPECT_EQ(action.Update(), EAction::kAbandonQueue);
  EXPECT_EQ(Console().Count("?Unknown command 'Fly'"), 1);
  EXPECT_EQ(script_->pushActionsCalls, 0);
}

TEST_F(EActionExecuteCommandTest, QueuedCommandPushesBehindTheActionsBeforeIt) {
  // The command's script queues a test action on the unit.
  script_->pushActions = [](EGenericObject* object, EActor*, int) {
    auto* pushed = new TestActionB();
    pushed->value = 99;
    // The cast is needed because the object hands out its queue as a more general type, which the
    // tests turn into EActionList to push and inspect.
    static_cast<EActionList&>(object->GetActionQueue()).PushAction(ACTION_APPEND, pushed);
  };
  auto& queue = static_cast<EActionList&>(unit_.GetActionQueue());
  auto* first = new TestActionA();
  queue.PushAction(ACTION_APPEND, first);
  EAction* pushed = unit_.PushActionExecuteCommand(ACTION_APPEND, "Arrest", &gangster_, 1, true);
  ASSERT_NE(pushed, nullptr);
  EXPECT_STREQ(pushed->GetClassName(), "EActionExecuteCommand");
  EXPECT_EQ(pushed->GetOwner(), &unit_);
  queue.Update();  // the test action finishes
  queue.Update();  // the command runs and pushes
  // While the command runs it is still first in the queue, so the script's append lands behind it.
  // The command then finishes and is removed, which leaves the script's action alone.
  ASSERT_EQ(queue.GetCount(), 1);
  EXPECT_STREQ(queue.GetAction(0)->GetClassName(), "TestActionB");
}

TEST_F(EActionExecuteCommandTest, QueuedUnknownCommandClearsTheQueue) {
  auto& queue = static_cast<EActionList&>(unit_.GetActionQueue());
  ASSERT_NE(unit_.PushActionExecuteCommand(ACTION_APPEND, "Fly", OstVector_cl(0.0f, 0.0f, 0.0f)),
            nullptr);
  // This action waits behind the unknown command to show the difference between abandoning and
  // finishing: had the command merely finished, one action would be left after the update.
  queue.PushAction(ACTION_APPEND, new TestActionA());
  queue.Update();
  EXPECT_EQ(queue.GetCount(), 0);
  EXPECT_EQ(Console().Count("?Unknown command 'Fly'"), 1);
}

TEST_F(EActionExecuteCommandTest, PushIsRefusedWhileTheFirstActionMayNotBeInterrupted) {
  auto& queue = static_cast<EActionList&>(unit_.GetActionQueue());
  auto* first = new TestActionA();
  // New-list and replace-first pushes would both cut the first action short, so they return null
  // and leave the queue as it was. An append does not touch the first action and is accepted. The
  // null target does not matter here, as targets are checked only when the action runs.
  first->SetInterruptible(false);
  queue.PushAction(ACTION_APPEND, first);
  EXPECT_EQ(unit_.PushActionExecuteCommand(ACTION_NEWLIST, "Arrest", nullptr, 0, true), nullptr);
  EXPECT_EQ(
      unit_.PushActionExecuteCommand(ACTION_REPLACEFIRST, "Arrest", OstVector_cl(0.0f, 0.0f, 0.0f)),
      nullptr);
  EXPECT_EQ(queue.GetCount(), 1);
  EXPECT_NE(unit_.PushActionExecuteCommand(ACTION_APPEND, "Arrest", nullptr, 0, true), nullptr);
  EXPECT_EQ(queue.GetCount(), 2);
}

TEST_F(EActionExecuteCommandTest, CallbackDataAndRegistration) {
  EActionExecuteCommand action;
  ASSERT_TRUE(action.Init(&unit_, "Arrest", &gangster_, 6, false));
  // The id is set after Init and still appears in the callback data, so it is read from the target
  // when the data is asked for.
  gangster_.SetID(42);
  ActionCallback callback{};
  action.GetCallbackData(callback);
  EXPECT_EQ(callback.Owner, &unit_);
  EXPECT_FALSE(callback.Parameters[0].bValue);
  EXPECT_EQ(callback.Parameters[1].iValue, 6);
  EXPECT_EQ(callback.Parameters[2].iValue, 42);
  EActionExecuteCommand noTarget;
  ASSERT_TRUE(noTarget.Init(&unit_, "Arrest", nullptr, 0, true));
  // The same structure is filled again, so the flag turning from false to true and the id from 42
  // to -1 show that old values are overwritten. -1 stands for no target.
  noTarget.GetCallbackData(callback);
  EXPECT_TRUE(callback.Parameters[0].bValue);
  EXPECT_EQ(callback.Parameters[2].iValue, -1);

  std::unique_ptr<EAction> made(CreateAction("EActionExecuteCommand"));
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->GetClassName(), "EActionExecuteCommand");
  // An action from the factory has had no Init, so these are the constructor's defaults: check the
  // target, target form, interruptible.
  auto* fresh = dynamic_cast<EActionExecuteCommand*>(made.get());
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->IsCheckTarget());
  EXPECT_FALSE(fresh->IsPositionForm());
  EXPECT_TRUE(fresh->IsInterruptible());
}

}  // namespace
}  // namespace actions_test

namespace actions_test {
namespace {

using EActionExecuteCommandSaveTest = EActionExecuteCommandTest;

TEST_F(EActionExecuteCommandSaveTest, FieldsComeBackAndATargetWithoutSceneIsNone) {
  const std::string file = "local:" + root_ + "/action.bin";
  {
    // The inner block ends the writer's life before the same file is opened for reading. The check
    // flag is saved as false because a fresh action has true, so a flag that was not restored
    // would show.
    EActionExecuteCommand target;
    ASSERT_TRUE(target.Init(&unit_, "Arrest", &gangster_, 5, false));
    EActionExecuteCommand position;
    ASSERT_TRUE(position.Init(&unit_, "Cool", OstVector_cl(1.0f, 2.0f, 3.0f)));
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(file.c_str(), nullptr, 0));
    EXPECT_TRUE(target.SerializeTo(out));
    EXPECT_TRUE(position.SerializeTo(out));
  }
  ESerializer in;
  ASSERT_TRUE(in.OpenRead(file.c_str(), nullptr, nullptr));
  EActionExecuteCommand target;
  EActionExecuteCommand position;
  // The stream holds the two actions one after the other, so they must be read in the order they
  // were written.
  ASSERT_TRUE(target.SerializeFrom(in));
  ASSERT_TRUE(position.SerializeFrom(in));
  EXPECT_STREQ(target.GetCommandName().GetText(), "Arrest");
  EXPECT_FALSE(target.IsCheckTarget());
  EXPECT_EQ(target.GetChildId(), 5);
  EXPECT_EQ(target.GetTarget(), nullptr);  // no scene holds the saved actor
  EXPECT_FALSE(target.IsPositionForm());
  EXPECT_STREQ(position.GetCommandName().GetText(), "Cool");
  EXPECT_TRUE(position.IsPositionForm());
  EXPECT_EQ(position.GetCommandPosition().y, 2.0f);
  // A stream that ends early is refused.
  EActionExecuteCommand past;
  // Both saved actions have been read by now, so a third read finds nothing left and must report
  // failure.
  EXPECT_FALSE(past.SerializeFrom(in));
}

}  // namespace
}  // namespace actions_test
