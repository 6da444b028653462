// The rescue-dog actions: calling the nearest free dog, digging in snow
// only, the search placeholder, and their save records.
#include "DogFightFixture.h"
#include "actions/classes/EActionDog.h"
#include "actions/classes/EActionFindPath.h"
#include "objects/persons/RoleInfo.h"

namespace actions_test {
namespace {

using DogTest = DogFightTest;

// Passing the handler as the dog asks for the nearest free one. The id therefore starts as the
// handler's own and becomes 0 once the search in Update finds nobody. Each of the three candidates
// fails for a different reason, and their empty queues show that none was sent a route.
TEST_F(DogTest, CallingTheNearestDogWithoutOneEndsAndMovesNothing) {
  RecordingPerson* handler = AddGridPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
  // A person without "bark", an arrested dog and an injured dog are no
  // free dogs.
  RecordingPerson* walker = AddGridPerson(OstVector_cl(100.0f, 0.0f, 0.0f));
  RecordingPerson* arrested = AddDog(OstVector_cl(200.0f, 0.0f, 0.0f));
  arrested->SetArrested(true, handler);
  RecordingPerson* injured = AddDog(OstVector_cl(300.0f, 0.0f, 0.0f));
  injured->SetState(PERSONSTATE_INJURED);

  auto* call = dynamic_cast<EActionCallDog*>(handler->PushActionCallDog(ACTION_APPEND, handler));
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->GetDogId(), handler->GetID());
  EXPECT_EQ(call->Update(), EAction::kFinished);
  EXPECT_EQ(call->GetDogId(), 0);
  for (RecordingPerson* person : {walker, arrested, injured}) {
    EXPECT_TRUE(person->GetActionQueue().IsEmpty());
  }
}

// One dog is 300 away and the other 500, so the first must be chosen. The handler's call is done
// in a single step; the walking happens in the dog's own queue.
TEST_F(DogTest, TheNearestFreeDogFollowsItsHandler) {
  RecordingPerson* handler = AddGridPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
  RecordingPerson* far = AddDog(OstVector_cl(0.0f, 500.0f, 0.0f));
  RecordingPerson* near = AddDog(OstVector_cl(0.0f, 0.0f, 300.0f));
  // Gives the nearer dog something to lose. If the call appended to the queue and did not replace
  // it, the count below would be 3, not 2.
  ASSERT_NE(near->PushActionWait(ACTION_APPEND, 60.0f), nullptr);

  auto* call = dynamic_cast<EActionCallDog*>(handler->PushActionCallDog(ACTION_APPEND, handler));
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(StepsUntilEmpty(handler), 1);
  EXPECT_EQ(call != nullptr, true);
  // The whole queue of the nearer dog (by 3D distance) was replaced by
  // the route to its handler, then the lead to him.
  ASSERT_EQ(ListOf(near).GetCount(), 2);
  EXPECT_STREQ(ListOf(near).GetFirstClassName(), "EActionFindPath");
  EXPECT_STREQ(ListOf(near).GetClassNameAt(1), "EActionLinkPerson");
  EXPECT_TRUE(far->GetActionQueue().IsEmpty());
}

// "bark" together with the squad role makes a rescue dog. Being called moves its state from 0 to
// 3, the same state that a release with "SendDog" leaves it in.
TEST_F(DogTest, ACalledRescueDogOfTheSquadStartsSearching) {
  RecordingPerson* handler = AddGridPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
  RecordingPerson* dog = AddDog(OstVector_cl(100.0f, 0.0f, 0.0f));
  dog->SetRole(ROLE_SQUAD, false);
  ASSERT_TRUE(dog->GetRoleInfo()->IsRescueDog());
  ASSERT_EQ(dog->GetRoleInfo()->GetDogState(), 0);
  ASSERT_NE(handler->PushActionCallDog(ACTION_APPEND, dog), nullptr);
  EXPECT_EQ(StepsUntilEmpty(handler), 1);
  EXPECT_EQ(dog->GetRoleInfo()->GetDogState(), 3);
}

// A dog given by name is called without a search for the nearest one. Null is refused when
// pushing, whereas a dog that vanishes after the push is noticed in the first step.
TEST_F(DogTest, ANamedDogIsCalledAndAMissingOneEndsTheCall) {
  RecordingPerson* handler = AddGridPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
  RecordingPerson* dog = AddDog(OstVector_cl(900.0f, 0.0f, 0.0f));
  EXPECT_EQ(handler->PushActionCallDog(ACTION_APPEND, nullptr), nullptr);

  ASSERT_NE(handler->PushActionCallDog(ACTION_APPEND, dog), nullptr);
  EXPECT_EQ(StepsUntilEmpty(handler), 1);
  EXPECT_STREQ(ListOf(dog).GetFirstClassName(), "EActionFindPath");

  // A dog that left the scene: the call ends at once.
  ListOf(dog).Clear();
  ASSERT_NE(handler->PushActionCallDog(ACTION_APPEND, dog), nullptr);
  scene.RemoveActor(dog);
  EXPECT_EQ(StepsUntilEmpty(handler), 1);
}

// What counts is the area under the dog, not whether the scene has snow somewhere. The single log
// line shows that Update was entered once and ended before the digging animation.
TEST_F(DogTest, ADigOutsideSnowEndsInItsFirstStepAfterOneLogLine) {
  // A snowless area under the dog and a snow area elsewhere.
  AddArea(-100.0f, -100.0f, 100.0f, 100.0f, false);
  // Far from the dog at the origin, so a check that accepted any snow area would fail this test.
  AddArea(1000.0f, 1000.0f, 1200.0f, 1200.0f, true);
  RecordingPerson* dog = AddDog(OstVector_cl(0.0f, 0.0f, 0.0f));
  auto* dig = dynamic_cast<EActionDogDig*>(dog->PushActionDogDig(ACTION_APPEND, 3.0f));
  ASSERT_NE(dig, nullptr);
  EXPECT_FALSE(EActionDogDig::IsInSnow(*dog));

  EXPECT_EQ(StepsUntilEmpty(dog), 1);
  EXPECT_EQ(LinesEndingWith("DOGDIG: Update"), 1);
  EXPECT_FALSE(Played(*dog, "findperson"));
}

// The dig counts its time down by the step time, and 3 / 0.05 gives 60 steps. As 0.05 has no exact
// binary form, the sum can miss 0 by a little, hence the range of 59 to 61.
TEST_F(DogTest, AThreeSecondDigInSnowEndsAfterAboutSixtySteps) {
  AddArea(-100.0f, -100.0f, 100.0f, 100.0f, true);
  RecordingPerson* dog = AddDog(OstVector_cl(0.0f, 0.0f, 0.0f));
  EXPECT_TRUE(EActionDogDig::IsInSnow(*dog));
  ASSERT_NE(dog->PushActionDogDig(ACTION_APPEND, 3.0f), nullptr);

  // The limit of 200 stops the test if the dig never ends.
  const int steps = StepsUntilEmpty(dog, 200);
  // 3 s at 0.05 s per step; the summed subtraction may land either side
  // of 0 in the sixtieth step.
  EXPECT_GE(steps, 59);
  EXPECT_LE(steps, 61);
  // One line is logged per update, so the log must agree with the number of steps whichever way
  // the rounding went.
  EXPECT_EQ(LinesEndingWith("DOGDIG: Update"), steps);
  int digs = 0;
  for (const auto& played : dog->played) digs += played.name == "findperson" ? 1 : 0;
  // The animation is started in the first step and not again in the steps that follow.
  EXPECT_EQ(digs, 1);
}

// Ten steps of 0.05 s leave about 0.5 s of the one second. The remaining time is kept in the
// record but the started flag is not, so a loaded dig plays its animation anew and then goes on
// with the time that was left.
TEST_F(DogTest, ALoadedDigRunsItsFirstStepAgainWithTheSavedTime) {
  AddArea(-100.0f, -100.0f, 100.0f, 100.0f, true);
  RecordingPerson* dog = AddDog(OstVector_cl(0.0f, 0.0f, 0.0f));
  ASSERT_NE(dog->PushActionDogDig(ACTION_APPEND, 1.0f), nullptr);
  for (int i = 0; i < 10; ++i) dog->GetActionQueue().Update();
  auto* running = dynamic_cast<EActionDogDig*>(ListOf(dog).GetFirstAction());
  ASSERT_NE(running, nullptr);
  EXPECT_TRUE(running->IsDigStarted());

  EActionList loaded;
  SaveAndLoad(ListOf(dog), loaded);
  auto* dig = dynamic_cast<EActionDogDig*>(loaded.GetFirstAction());
  ASSERT_NE(dig, nullptr);
  EXPECT_EQ(dig->GetOwner(), dog);
  EXPECT_FLOAT_EQ(dig->GetRemainingTime(), running->GetRemainingTime());
  EXPECT_FALSE(dig->IsDigStarted());
  // Forgets the animation from the dig before saving, so that a "findperson" found below can come
  // from the loaded action alone.
  dog->played.clear();
  EXPECT_EQ(dig->Update(), EAction::kRunning);
  EXPECT_TRUE(Played(*dog, "findperson"));
}

// The search holds no result and finishes in its first step. For the records, the call and the
// search are both queued on the handler, since saving depends on the queue and not on who would
// normally run them.
TEST_F(DogTest, TheSearchFinishesAtOnceAndTheCallAndSearchRecordsRoundTrip) {
  RecordingPerson* handler = AddGridPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
  RecordingPerson* dog = AddDog(OstVector_cl(50.0f, 0.0f, 0.0f));
  auto* search = dynamic_cast<EActionDogSearch*>(dog->PushActionDogSearch(ACTION_APPEND));
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(search->GetFoundPersonId(), 0);
  EXPECT_EQ(search->GetSearchState(), 0);
  EXPECT_EQ(search->Update(), EAction::kFinished);

  ASSERT_NE(handler->PushActionCallDog(ACTION_APPEND, dog), nullptr);
  ASSERT_NE(handler->PushActionDogSearch(ACTION_APPEND), nullptr);
  EActionList loaded;
  SaveAndLoad(ListOf(handler), loaded);
  ASSERT_EQ(loaded.GetCount(), 2);
  auto* call = dynamic_cast<EActionCallDog*>(loaded.GetAction(0));
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->GetDogId(), dog->GetID());
  EXPECT_EQ(call->GetOwner(), handler);
  EXPECT_NE(dynamic_cast<EActionDogSearch*>(loaded.GetAction(1)), nullptr);
}

}  // namespace
}  // namespace actions_test
