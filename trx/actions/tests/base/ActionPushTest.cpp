// The push protocol on a game object's queue, the placeholder pushes, and
// the owner in a saved queue.
#include "ActionsTest.h"
#include "actions/base/ActionPush.h"
#include "objects/core/EGenericObject.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

namespace actions_test {
namespace {

using Ints = std::vector<int>;

// An action whose initialisation takes the owner and accepts or refuses.
class InitAction : public ScriptedAction {
 public:
  // The event log shows this name, as in "delete TestActionInit", so the expected events depend on
  // it.
  InitAction() : ScriptedAction("TestActionInit") {}
  bool Init(EGenericObject* owner, bool accept, int initValue) {
    if (!SetOwner(owner)) return false;
    // Stored even when the action is about to refuse, so a refused action left in the queue would
    // show up in Values.
    value = initValue;
    return accept;
  }
};

EActionList& ListOf(EGenericObject& object) {
  auto* list = dynamic_cast<EActionList*>(&object.GetActionQueue());
  EXPECT_NE(list, nullptr);
  return *list;
}

// An object whose queue holds actions of values 1 and 2, the first one
// interruptible or not.
class PushTest : public ActionListTest {
 protected:
  void SetUp() override {
    ActionListTest::SetUp();
    auto* first = MakeA({}, 1);
    // The tests start in the state in which ACTION_NEWLIST and ACTION_REPLACEFIRST are refused; a
    // test that needs them accepted has to lift this first.
    first->SetInterruptible(false);
    ListOf(object_).PushAction(ACTION_APPEND, first);
    ListOf(object_).PushAction(ACTION_APPEND, MakeB({}, 2));
  }
  EActionList& List() { return ListOf(object_); }

  EGenericObject object_{ACTOR_OBJECT};
};

// The move planning reaches queued actions through this same cast and plans without them when it
// fails.
TEST_F(PushTest, EveryObjectGetsAnActionList) {
  EGenericObject other(ACTOR_PERSON);
  EXPECT_NE(dynamic_cast<EActionList*>(&other.GetActionQueue()), nullptr);
}

TEST_F(PushTest, NewListAndReplaceFirstAreRefusedWhileTheFirstCannotBeInterrupted) {
  for (ActionInsertMode mode : {ACTION_NEWLIST, ACTION_REPLACEFIRST}) {
    SCOPED_TRACE(mode);
    // Making an action raises this id by one, so an unchanged id shows that none was made, not
    // even one deleted again at once.
    const int lastId = EAction::GetLastActionId();
    EXPECT_TRUE(IsActionPushRefused(&object_, mode));
    EXPECT_EQ(PushActionOwned<TestActionC>(&object_, mode), nullptr);
    EXPECT_EQ(PushActionInit<InitAction>(&object_, mode, true, 9), nullptr);
    // Nothing was made, nothing changed.
    EXPECT_EQ(EAction::GetLastActionId(), lastId);
    EXPECT_EQ(Values(List()), (Ints{1, 2}));
  }
  // The list itself refuses no mode.
  EXPECT_TRUE(List().PushAction(ACTION_REPLACEFIRST, MakeC({}, 8)));
  EXPECT_EQ(Values(List()), (Ints{8, 2}));
  // Action 1 and its flag went with the replacement, so the flag is set again on 8; otherwise the
  // new list below would not be tried against an uninterruptible first action.
  List().GetFirstAction()->SetInterruptible(false);
  EXPECT_TRUE(List().PushAction(ACTION_NEWLIST, MakeC({}, 9)));
  EXPECT_EQ(Values(List()), (Ints{9}));
}

TEST_F(PushTest, TheOtherModesPushPastAnUninterruptibleFirstAction) {
  EXPECT_FALSE(IsActionPushRefused(&object_, ACTION_APPEND));
  TestActionC* appended = PushActionOwned<TestActionC>(&object_, ACTION_APPEND);
  ASSERT_NE(appended, nullptr);
  EXPECT_EQ(appended->GetOwner(), &object_);
  InitAction* inserted = PushActionInit<InitAction>(&object_, ACTION_INSERTAFTERFIRST, true, 7);
  ASSERT_NE(inserted, nullptr);
  EXPECT_EQ(inserted->GetOwner(), &object_);
  // Appending gives 1, 2, 0, as PushActionOwned sets no value; the 7 then goes in behind the first
  // action.
  EXPECT_EQ(Values(List()), (Ints{1, 7, 2, 0}));
}

TEST_F(PushTest, ModesFourAndFivePushWhenTheFirstMayBeInterrupted) {
  List().GetFirstAction()->SetInterruptible(true);
  InitAction* action = PushActionInit<InitAction>(&object_, ACTION_REPLACEFIRST, true, 5);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(Values(List()), (Ints{5, 2}));
  EXPECT_NE(PushActionInit<InitAction>(&object_, ACTION_NEWLIST, true, 6), nullptr);
  EXPECT_EQ(Values(List()), (Ints{6}));
}

TEST_F(PushTest, ARefusedInitialisationTakesTheActionOutAgain) {
  ClearEventLog();
  // ACTION_INSERT drops nothing from the queue, so taking the refused action out must bring back
  // exactly 1, 2.
  EXPECT_EQ(PushActionInit<InitAction>(&object_, ACTION_INSERT, false, 9), nullptr);
  EXPECT_EQ(Log(), (Events{"delete TestActionInit"}));
  EXPECT_EQ(Values(List()), (Ints{1, 2}));
}

TEST_F(PushTest, AnActionTheQueueDoesNotTakeIsDeleted) {
  ClearEventLog();
  EXPECT_EQ(PushActionOwned<TestActionC>(&object_, static_cast<ActionInsertMode>(6)), nullptr);
  // The delete event shows that the action had been made, so the refusal came from the queue and
  // not from the check beforehand; the push must then free what the queue did not take.
  EXPECT_EQ(Log(), (Events{"delete TestActionC"}));
  EXPECT_EQ(Values(List()), (Ints{1, 2}));
}

TEST_F(PushTest, ANullOwnerIsRefused) {
  EXPECT_TRUE(IsActionPushRefused(nullptr, ACTION_APPEND));
  EXPECT_EQ(PushActionOwned<TestActionC>(nullptr, ACTION_APPEND), nullptr);
  EXPECT_EQ(ActionQueueOf(nullptr), nullptr);
}

// An action that starts a new list on its own owner from inside its step:
// the old actions are aborted at once, the new one survives the deferred
// clear and its owner is set.
TEST_F(PushTest, AnActionStartsANewListOnItsOwnOwner) {
  EGenericObject owner(ACTOR_PERSON);
  // The script keeps A running through the first update, so it has already started when it
  // replaces the list in the second.
  auto* first = MakeA({EAction::kRunning}, 1);
  // The step below pushes to self.GetOwner(), and a push for a null owner is refused.
  first->SetOwner(&owner);
  ListOf(owner).PushAction(ACTION_APPEND, first);
  ListOf(owner).PushAction(ACTION_APPEND, MakeB({}, 2));
  EActionList::ResetListCleared();
  EXPECT_EQ(owner.GetActionQueue().Update(), EAction::kRunning);
  TestActionC* pushed = nullptr;
  // Set only after the first update, so the push happens in the second one, from inside A's own
  // step. The captured variable outlives that call.
  first->onUpdate = [&pushed](ScriptedAction& self) {
    pushed = PushActionOwned<TestActionC>(self.GetOwner(), ACTION_NEWLIST);
  };
  ClearEventLog();
  EXPECT_EQ(owner.GetActionQueue().Update(), EAction::kRunning);
  ASSERT_NE(pushed, nullptr);
  // A had started, so it is aborted and finished before its deletion; B never ran and is deleted
  // without either event.
  EXPECT_EQ(Log(), (Events{"update TestActionA", "abort TestActionA", "finish TestActionA aborted",
                           "delete TestActionA", "delete TestActionB"}));
  EXPECT_EQ(owner.GetActionQueue().GetFirstAction(), pushed);
  EXPECT_EQ(pushed->GetOwner(), &owner);
  EXPECT_EQ(owner.GetActionQueue().GetCount(), 1);
}

class OwnerSaveTest : public ActionFileTest {
 protected:
  void SetUp() override {
    ActionFileTest::SetUp();
    EScene::SetInstance(&scene_);
  }
  void TearDown() override {
    // The scene is emptied while it is still the current instance, and the instance is then reset
    // so that no pointer to this member outlasts the fixture.
    scene_.Clear();
    EScene::SetInstance(nullptr);
    ActionFileTest::TearDown();
  }
  EScene scene_;
};

TEST_F(OwnerSaveTest, TheOwnerIsSavedByItsSceneId) {
  auto* owner = new EGenericObject(ACTOR_OBJECT);
  scene_.AddActor(owner, false);
  // An owner is saved by its id and -1 stands for none, so the id has to be zero or more for the
  // two to differ.
  ASSERT_GE(owner->GetID(), 0);
  EGenericObject stranger(ACTOR_OBJECT);  // not in the scene
  {
    // The block ends the saved list and the writer before the file is opened for reading.
    EActionList list;
    // This action sits in the owner's own queue, not in the list being saved; the check after
    // saving confirms that its owner is unchanged.
    ASSERT_NE(PushActionOwned<TestActionA>(owner, ACTION_APPEND), nullptr);
    auto* a = ListOf(*owner).GetFirstAction();
    auto* b = MakeB({}, 2);
    b->SetOwner(&stranger);
    list.PushAction(ACTION_APPEND, MakeA({}, 1));
    list.GetFirstAction()->SetOwner(owner);
    list.PushAction(ACTION_APPEND, b);
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(Url("o.bin").c_str(), nullptr, 0));
    EXPECT_TRUE(list.SerializeTo(out));
    EXPECT_EQ(a->GetOwner(), owner);
  }
  ESerializer in;
  ASSERT_TRUE(in.OpenRead(Url("o.bin").c_str(), nullptr, nullptr));
  EActionList loaded;
  ASSERT_TRUE(loaded.SerializeFrom(in));
  ASSERT_EQ(loaded.GetCount(), 2);
  EXPECT_EQ(loaded.GetAction(0)->GetOwner(), owner);
  // An owner the scene does not hold is saved as -1 and read as none.
  EXPECT_EQ(loaded.GetAction(1)->GetOwner(), nullptr);
}

}  // namespace
}  // namespace actions_test
