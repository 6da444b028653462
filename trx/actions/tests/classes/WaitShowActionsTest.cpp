// Keeping a unit busy, showing and hiding it in one step, and the observer
// that a restored queue ends at once; their save state.
#include "actions/classes/EActionNOP.h"
#include "actions/base/ActionRegistry.h"
#include "classes/BookkeepingFixture.h"

#include <gtest/gtest.h>

namespace {

using actions_test::BookkeepingTest;
using actions_test::RecordingObject;

// The tests fill a queue through the unit's push methods and step it by hand, so each result code
// can be checked alone. The two save tests load the queue into a second list, and that one has to
// be updated directly because Step reaches only the object's own queue.
class WaitShowTest : public BookkeepingTest {
 protected:
  // The list-cleared flag is process-wide and is set by new-list pushes and by removals. Without
  // the reset, a flag left by an earlier push would still be set during this update.
  static int Step(EGenericObject* object) {
    EActionList::ResetListCleared();
    return ListOf(object).Update();
  }
};

TEST_F(WaitShowTest, ANopAppendedBehindOthersKeepsTheUnitIdleUntilItIsPushedOut) {
  RecordingObject* unit = Add(ACTOR_OBJECT);
  ASSERT_NE(unit->PushActionWait(ACTION_APPEND, 0.1f), nullptr);
  EAction* nop = unit->PushActionNOP(ACTION_APPEND);
  ASSERT_NE(nop, nullptr);
  EXPECT_STREQ(nop->GetClassName(), "EActionNOP");
  EXPECT_TRUE(nop->IsInterruptible());
  // Within these steps the short wait runs out and leaves the queue, so the NOP moves to the front
  // and is still there at the end.
  for (int i = 0; i < 50; ++i) Step(unit);
  ASSERT_EQ(ListOf(unit).GetCount(), 1);
  EXPECT_EQ(ListOf(unit).GetFirstAction(), nop);
  EXPECT_EQ(Step(unit), EAction::kRunning);

  // Both modes that cut the first action short replace it.
  EAction* replacing = unit->PushActionWait(ACTION_REPLACEFIRST, 1.0f);
  ASSERT_NE(replacing, nullptr);
  EXPECT_EQ(ListOf(unit).GetCount(), 1);
  EXPECT_EQ(ListOf(unit).GetFirstAction(), replacing);
  // Each new-list push drops what was queued: the NOP removes the replacing wait, then the last
  // wait removes the NOP, so one action is left.
  ASSERT_NE(unit->PushActionNOP(ACTION_NEWLIST), nullptr);
  ASSERT_NE(unit->PushActionWait(ACTION_NEWLIST, 1.0f), nullptr);
  EXPECT_EQ(ListOf(unit).GetCount(), 1);
  EXPECT_STREQ(ListOf(unit).GetFirstClassName(), "EActionWait");
}

TEST_F(WaitShowTest, ShowHideHidesOrShowsInOneStep) {
  struct Case {
    const char* name;
    bool hiddenBefore;
    bool hide;
  };
  const Case cases[] = {
      {"hide a shown object", false, true},
      {"hide a hidden object: nothing changes", true, true},
      {"show a hidden object", true, false},
      {"show a shown object", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingObject* object = Add(ACTOR_OBJECT);
    if (c.hiddenBefore) object->Hide();
    auto* action = static_cast<EActionShowHide*>(object->PushActionShowHide(ACTION_APPEND, c.hide));
    ASSERT_NE(action, nullptr);
    // The callback data is read before the step, because a finished action leaves the queue and
    // the pointer must not be used after that.
    ActionCallback callback{};
    action->GetCallbackData(callback);
    EXPECT_EQ(callback.Owner, object);
    EXPECT_EQ(callback.Parameters[0].bValue, c.hide);
    EXPECT_EQ(Step(object), EAction::kFinished);
    EXPECT_EQ(object->IsHidden(), c.hide);
  }
}

TEST_F(WaitShowTest, SavedNopAndShowHideReadBackTheSameBytes) {
  RecordingObject* object = Add(ACTOR_OBJECT);
  // The queue is saved without being stepped, since one step would already finish the show action
  // and leave only the NOP to save.
  ASSERT_NE(object->PushActionShowHide(ACTION_APPEND, false), nullptr);
  ASSERT_NE(object->PushActionNOP(ACTION_APPEND), nullptr);
  EActionList loaded;
  SaveAndLoad(ListOf(object), loaded);
  ASSERT_EQ(loaded.GetCount(), 2);
  auto* showHide = dynamic_cast<EActionShowHide*>(loaded.GetAction(0));
  ASSERT_NE(showHide, nullptr);
  EXPECT_FALSE(showHide->IsHide());
  EXPECT_NE(dynamic_cast<EActionNOP*>(loaded.GetAction(1)), nullptr);
  loaded.Clear();
}

TEST_F(WaitShowTest, ARestoredObserveEndsOnItsFirstUpdateWithoutMoving) {
  RecordingObject* helicopter = Add(ACTOR_VEHICLE, OstVector_cl(100.0f, 200.0f, 300.0f));
  // The factory makes the action from its class name alone, so the owner has to be set before the
  // push.
  EAction* made = CreateAction("EActionObserve");
  ASSERT_NE(made, nullptr);
  ASSERT_TRUE(made->SetOwner(helicopter));
  ASSERT_TRUE(ListOf(helicopter).PushAction(ACTION_APPEND, made));
  EActionList loaded;
  SaveAndLoad(ListOf(helicopter), loaded);
  auto* observe = dynamic_cast<EActionObserve*>(loaded.GetFirstAction());
  ASSERT_NE(observe, nullptr);
  // An observation is a flight: its record carries the flight's fields.
  EXPECT_NE(dynamic_cast<EActionFlyTo*>(observe), nullptr);
  ActionCallback callback{};
  observe->GetCallbackData(callback);
  // No observed id was set here, so the parameter is compared with the getter and not with a fixed
  // number.
  EXPECT_EQ(callback.Parameters[0].iValue, observe->GetObservedId());
  EXPECT_EQ(observe->GetOwner(), helicopter);
  EActionList::ResetListCleared();
  EXPECT_EQ(loaded.Update(), EAction::kFinished);
  EXPECT_TRUE(loaded.IsEmpty());
  EXPECT_FLOAT_EQ(helicopter->GetObjectPosition().x, 100.0f);
  EXPECT_FLOAT_EQ(helicopter->GetObjectPosition().y, 200.0f);
  EXPECT_FLOAT_EQ(helicopter->GetObjectPosition().z, 300.0f);
  EXPECT_TRUE(helicopter->paths.empty());
}

}  // namespace
