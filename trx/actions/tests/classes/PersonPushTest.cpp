// The persons' push methods: every one follows the push protocol, the
// pushes of classes not built yet make nothing, and the animation
// interruption's three forms.
#include "BookkeepingFixture.h"
#include "actions/classes/EActionInterruptAnim.h"

#include <functional>

namespace actions_test {
namespace {

class PersonPushTest : public BookkeepingTest {
 protected:
  static constexpr int kBuilt = 1;
  static constexpr int kRefusedHere = 2;

  struct Push {
    const char* name;
    // kBuilt: queued for this owner; kRefusedHere: its initialisation
    // refuses this owner (a person carrying nobody cannot unload anyone).
    int kind;
    std::function<EAction*(EPerson&, ActionInsertMode)> push;
  };

  void SetUp() override {
    BookkeepingTest::SetUp();
    person = AddPerson();
    other = AddPerson(OstVector_cl(50.0f, 0.0f, 0.0f));
    vehicle = Add(ACTOR_VEHICLE, OstVector_cl(0.0f, 80.0f, 0.0f));
  }
  std::vector<Push> Pushes() {
    EPerson* victim = other;
    EGenericObject* car = vehicle;
    return {
        {"TurnTo point", kBuilt,
         [](EPerson& p, ActionInsertMode m) { return p.PushActionTurnTo(m, 1.0f, 2.0f, 0.0f); }},
        {"TurnTo target", kBuilt,
         [victim](EPerson& p, ActionInsertMode m) { return p.PushActionTurnTo(m, victim); }},
        {"LeaveCar", kBuilt,
         [car](EPerson& p, ActionInsertMode m) { return p.PushActionLeaveCar(m, car); }},
        {"EnterCar", kBuilt,
         [car](EPerson& p, ActionInsertMode m) { return p.PushActionEnterCar(m, car); }},
        {"SwitchAnim", kBuilt,
         [](EPerson& p, ActionInsertMode m) { return p.PushActionSwitchAnim(m, "wave"); }},
        {"DogDig", kBuilt,
         [](EPerson& p, ActionInsertMode m) { return p.PushActionDogDig(m, 3.0f); }},
        {"EquipWeapon", kBuilt,
         [](EPerson& p, ActionInsertMode m) { return p.PushActionEquipWeapon(m, 1); }},
        {"Extinguish", kBuilt,
         [car](EPerson& p, ActionInsertMode m) { return p.PushActionExtinguish(m, car, 1.0f); }},
        {"Shoot", kBuilt,
         [victim](EPerson& p, ActionInsertMode m) { return p.PushActionShoot(m, victim); }},
        {"ThrowStone", kBuilt,
         [](EPerson& p, ActionInsertMode m) {
           return p.PushActionThrowStone(m, 1.0f, 2.0f, 0.0f, 5.0f);
         }},
        {"FightPerson", kBuilt,
         [victim](EPerson& p, ActionInsertMode m) { return p.PushActionFightPerson(m, victim); }},
        {"WolfAttack", kBuilt,
         [victim](EPerson& p, ActionInsertMode m) { return p.PushActionWolfAttack(m, victim); }},
        {"InterruptAnim", kBuilt,
         [](EPerson& p, ActionInsertMode m) { return p.PushActionInterruptAnim(m, "wave"); }},
        {"InterruptAnim flag", kBuilt,
         [](EPerson& p, ActionInsertMode m) { return p.PushActionInterruptAnim(m, "wave", 1); }},
        {"InterruptAnim timed", kBuilt,
         [](EPerson& p, ActionInsertMode m) {
           return p.PushActionInterruptAnim(m, "wave", 2.0f, 0);
         }},
        {"StandUp", kBuilt,
         [](EPerson& p, ActionInsertMode m) { return p.PushActionStandUp(m, 1.0f); }},
        {"UnloadPerson", kRefusedHere,
         [](EPerson& p, ActionInsertMode m) { return p.PushActionUnloadPerson(m); }},
        {"NOP", kBuilt, [](EPerson& p, ActionInsertMode m) { return p.PushActionNOP(m); }},
    };
  }

  RecordingPerson* person = nullptr;
  RecordingPerson* other = nullptr;
  RecordingObject* vehicle = nullptr;
};

TEST_F(PersonPushTest, EveryPushFollowsTheProtocol) {
  const std::vector<Push> pushes = Pushes();
  ASSERT_EQ(pushes.size(), 18u);
  for (const Push& push : pushes) {
    SCOPED_TRACE(push.name);
    ListOf(person).Clear();
    EAction* first = person->PushActionWait(ACTION_APPEND, 10.0f);
    ASSERT_NE(first, nullptr);

    // While the first action may not be interrupted, the modes that would
    // cut it short make nothing.
    first->SetInterruptible(false);
    const int lastId = EAction::GetLastActionId();
    EXPECT_EQ(push.push(*person, ACTION_NEWLIST), nullptr);
    EXPECT_EQ(push.push(*person, ACTION_REPLACEFIRST), nullptr);
    EXPECT_EQ(EAction::GetLastActionId(), lastId);
    ASSERT_EQ(ListOf(person).GetCount(), 1);
    EXPECT_EQ(ListOf(person).GetFirstAction(), first);

    // The other modes: a built class is queued for this owner; a refused
    // one is made, refused and taken out again.
    EAction* appended = push.push(*person, ACTION_APPEND);
    if (push.kind == kBuilt) {
      ASSERT_NE(appended, nullptr);
      EXPECT_EQ(appended->GetOwner(), person);
      EXPECT_EQ(ListOf(person).GetCount(), 2);
      EXPECT_EQ(ListOf(person).GetAction(1), appended);
    } else {
      EXPECT_EQ(appended, nullptr);
      EXPECT_EQ(ListOf(person).GetCount(), 1);
    }

    // Interruptible again: a built class replaces the queue.
    first->SetInterruptible(true);
    EAction* replacing = push.push(*person, ACTION_NEWLIST);
    if (push.kind == kBuilt) {
      ASSERT_NE(replacing, nullptr);
      EXPECT_EQ(ListOf(person).GetCount(), 1);
      EXPECT_EQ(ListOf(person).GetFirstAction(), replacing);
    } else {
      EXPECT_EQ(replacing, nullptr);
    }
  }
}

TEST_F(PersonPushTest, InterruptionFormsPassNameFlagAndDuration) {
  person->SetAnimation(BLString("idle"), false, false);
  auto* plain =
      dynamic_cast<EActionInterruptAnim*>(person->PushActionInterruptAnim(ACTION_APPEND, "wave"));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetAnimationName(), BLString("wave"));
  EXPECT_EQ(plain->GetRestoreAnimation(), BLString("idle"));
  EXPECT_FALSE(plain->IsIdleAtEnd());
  EXPECT_FLOAT_EQ(plain->GetDuration(), 0.0f);

  auto* idle = dynamic_cast<EActionInterruptAnim*>(
      person->PushActionInterruptAnim(ACTION_APPEND, "wave", 1));
  ASSERT_NE(idle, nullptr);
  // A person keeps the flag, and with it no animation is given back.
  EXPECT_TRUE(idle->IsIdleAtEnd());
  EXPECT_TRUE(idle->GetRestoreAnimation().IsEmpty());

  auto* timed = dynamic_cast<EActionInterruptAnim*>(
      person->PushActionInterruptAnim(ACTION_APPEND, "wave", 2.5f, 0));
  ASSERT_NE(timed, nullptr);
  EXPECT_FLOAT_EQ(timed->GetDuration(), 2.5f);
  EXPECT_EQ(timed->GetRestoreAnimation(), BLString("idle"));

  EXPECT_EQ(ListOf(person).GetCount(), 3);
  // An empty name is refused and leaves the queue as it was.
  EXPECT_EQ(person->PushActionInterruptAnim(ACTION_APPEND, ""), nullptr);
  EXPECT_EQ(person->PushActionInterruptAnim(ACTION_APPEND, "", 1), nullptr);
  EXPECT_EQ(person->PushActionInterruptAnim(ACTION_APPEND, nullptr, 2.0f, 1), nullptr);
  EXPECT_EQ(ListOf(person).GetCount(), 3);
}

TEST_F(PersonPushTest, PersonsInterruptionWithIdleAtEndDoesNotGiveTheFormerAnimationBack) {
  game.stepSeconds = 1.0f;
  person->SetAnimation(BLString("wave"), false, false);
  ASSERT_NE(person->PushActionInterruptAnim(ACTION_APPEND, "idle", 1.0f, 1), nullptr);
  // The first step starts it; the second reaches the duration and the
  // person's idle animation is played instead of "wave" coming back.
  EXPECT_EQ(StepsUntilEmpty(person), 2);
  ASSERT_EQ(person->played.size(), 3u);
  EXPECT_EQ(person->played[1].name, "idle");
  EXPECT_EQ(person->played[2].name, "idle");
}

}  // namespace
}  // namespace actions_test
