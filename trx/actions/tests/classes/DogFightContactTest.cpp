// Asking, releasing and letting go: the asking distance, the answer shown
// through the string tables, the release's free-place searches, putting
// down a pulled object that is gone, and their save records.
#include "DogFightFixture.h"
#include "actions/classes/EActionContact.h"
#include "actions/commands/ECommandManager.h"
#include "actions/commands/ECommandScript.h"
#include "baselib/xml/StringTableManager.h"
#include "objects/persons/RoleInfo.h"
#include "world/scene/ESceneRegistries.h"

namespace actions_test {
namespace {

// Gives each test a squad member at the origin, a "Default" message group holding a single
// message, and an empty string table. One message leaves no choice of answer, and the empty table
// leaves its key without a translation, so a test can predict the exact text in the ticker. Tests
// add the second person or object themselves, then drive the unit's actions either through its
// queue or by calling Update directly to see the result code.
class ContactTest : public DogFightTest {
 protected:
  void SetUp() override {
    DogFightTest::SetUp();
    // The string table is a singleton and so outlives a single test. Entries left in it could
    // translate the answer key and change the text that the ticker shows.
    StringTableManager::GetInstance().Clear();
    EMessageGroup* group = scene.AddMessageGroup("Default");
    ASSERT_NE(group, nullptr);
    group->messages.push_back(BLWString(u"ANSWER_NO_IDEA"));
    unit = AddGridPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
    unit->SetRole(ROLE_SQUAD, false);
  }
  void TearDown() override {
    // Dropped before the base fixture is taken down, so that the next test gets a new instance.
    StringTableManager::DestroyInstance();
    DogFightTest::TearDown();
  }
  PathPerson* unit = nullptr;
};

// Tries both sides of the asking limit. The wait queued behind the question tells the outcomes
// apart: a question that works leaves both entries in the unit's queue, while an abort takes the
// wait away as well.
TEST_F(ContactTest, AskingFiftyAwayWorksAndFiftyOneAborts) {
  // Without models both have no radius: the distance is the centres'.
  struct Case {
    float gap;
    bool asked;
  };
  for (const Case& c : {Case{50.0f, true}, Case{51.0f, false}}) {
    SCOPED_TRACE(c.gap);
    // The ticker belongs to the fixture and not to the pass. Without this, the answer from the 50
    // case would still be there when the 51 case expects no text.
    services.ticker.clear();
    RecordingPerson* civilian = AddGridPerson(OstVector_cl(c.gap, 0.0f, 0.0f));
    civilian->SetRole(ROLE_CIVILIAN, false);
    ASSERT_FLOAT_EQ(unit->GetDistanceTo(*civilian), c.gap);
    ASSERT_NE(unit->PushActionAskPerson(ACTION_APPEND, civilian), nullptr);
    ASSERT_NE(unit->PushActionWait(ACTION_APPEND, 10.0f), nullptr);
    // The flag is class-wide, so it is reset before an update made by hand.
    EActionList::ResetListCleared();
    unit->GetActionQueue().Update();
    if (c.asked) {
      // The civilian turns to the unit and waits; the answer is shown.
      EXPECT_EQ(ListOf(civilian).GetCount(), 2);
      EXPECT_STREQ(ListOf(civilian).GetFirstClassName(), "EActionTurnTo");
      EXPECT_TRUE(Played(*unit, "talkto"));
      EXPECT_EQ(ListOf(unit).GetCount(), 2);
    } else {
      EXPECT_TRUE(civilian->GetActionQueue().IsEmpty());
      EXPECT_TRUE(services.ticker.empty());
      // The whole queue of the unit was abandoned.
      EXPECT_TRUE(unit->GetActionQueue().IsEmpty());
    }
    // The unit serves both passes, so its unfinished question and wait must go before the next one
    // is queued. The old civilian goes too, leaving one person to ask per pass.
    ListOf(unit).Clear();
    scene.RemoveActor(civilian);
  }
}

// Calls Update directly so that the result of each step can be read. The first step does all the
// visible work: it shows the answer, puts the megaphone away, leaves the asking phase and sets the
// wait counter to 1. The second step finds no animation to wait for and finishes.
TEST_F(ContactTest, AnUntranslatedAnswerIsShownUnchangedAndTheMegaphoneIsPutAway) {
  RecordingPerson* civilian = AddGridPerson(OstVector_cl(40.0f, 0.0f, 0.0f));
  unit->SetEquipment(EQUIP_MEGAPHONE);
  auto* ask = dynamic_cast<EActionAskPerson*>(unit->PushActionAskPerson(ACTION_APPEND, civilian));
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->Update(), EAction::kRunning);
  ASSERT_EQ(services.ticker.size(), 1u);
  EXPECT_EQ(services.ticker[0], "ANSWER_NO_IDEA");
  EXPECT_EQ(unit->GetEquipment(), EQUIP_NONE);
  EXPECT_FALSE(ask->IsAsking());
  EXPECT_EQ(ask->GetWaitCounter(), 1);
  // "talkto" is not in the prototype: nothing runs, so the next step ends.
  EXPECT_EQ(ask->Update(), EAction::kFinished);
}

// Covers three refusals: no message group to answer from, a target that has left the scene, and a
// null target, for which the push itself returns null and queues nothing.
TEST_F(ContactTest, APersonWithNothingToSayOrGoneAbortsTheQuestion) {
  scene.RemoveMessageGroup("Default");
  RecordingPerson* civilian = AddGridPerson(OstVector_cl(40.0f, 0.0f, 0.0f));
  auto* ask = dynamic_cast<EActionAskPerson*>(unit->PushActionAskPerson(ACTION_APPEND, civilian));
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->Update(), EAction::kAbandonQueue);
  scene.RemoveActor(civilian);
  // The earlier result went to the test and not to the queue, so the same action is still there
  // and can be stepped again for the second reason.
  EXPECT_EQ(ask->Update(), EAction::kAbandonQueue);
  EXPECT_EQ(unit->PushActionAskPerson(ACTION_APPEND, nullptr), nullptr);
}

TEST_F(ContactTest, ReleasingInsideACrowdPrintsThreeMessagesAndPlacesThePersonAnyway) {
  RecordingPerson* prisoner = AddGridPerson(OstVector_cl(30.0f, 40.0f, 0.0f));
  prisoner->SetArrested(true, unit);
  // The first link is the led person and the third the towed object; -1 means none.
  unit->SetLinks(prisoner->GetID(), -1, -1);
  // Makes each free-place search fail, which forces the release through all its attempts to the
  // fallback position.
  route.positionsFree = false;
  ASSERT_NE(unit->PushActionRelease(ACTION_APPEND), nullptr);
  EXPECT_EQ(StepsUntilEmpty(unit), 1);

  // Each numbered message must appear exactly once, which shows three separate searches with none
  // repeated.
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(
        console.Count("EActionUnlinkPerson::Update - FindFreePosition failed " + std::to_string(i)),
        1);
  }
  EXPECT_FALSE(prisoner->IsArrested());
  EXPECT_EQ(unit->GetLedPersonId(), -1);
  // 20 further along the line from the unit, at the unit's height.
  const OstVector_cl at = prisoner->GetObjectPosition();
  // The prisoner stands at (30, 40), 50 from the unit, so the direction is (0.6, 0.8). Going 20
  // further adds (12, 16), which gives (42, 56).
  EXPECT_NEAR(at.x, 42.0f, 1e-3f);
  EXPECT_NEAR(at.y, 56.0f, 1e-3f);
  EXPECT_NEAR(at.z, 0.0f, 1e-3f);
  // Without "SendDog" the unit idles.
  EXPECT_TRUE(Played(*unit, "idle"));
}

// The first release finds a place on its first search and moves the prisoner there. That also
// clears the link, so the second release has nobody to place and must still finish in one step.
TEST_F(ContactTest, AFreePlaceEndsTheSearchesAndNobodyLedOnlyEndsTheLink) {
  RecordingPerson* prisoner = AddGridPerson(OstVector_cl(30.0f, 40.0f, 0.0f));
  unit->SetLinks(prisoner->GetID(), -1, -1);
  const OstVector_cl free(300.0f, 300.0f, 0.0f);
  // The route finder is given the address of the local, so it has to stay alive until the release
  // has run.
  route.moveFreePositionTo = &free;
  ASSERT_NE(unit->PushActionRelease(ACTION_APPEND), nullptr);
  EXPECT_EQ(StepsUntilEmpty(unit), 1);
  EXPECT_EQ(LinesEndingWith("FindFreePosition failed 1"), 0);
  EXPECT_NEAR(prisoner->GetObjectPosition().x, 300.0f, 1e-3f);

  ASSERT_NE(unit->PushActionRelease(ACTION_APPEND), nullptr);
  EXPECT_EQ(StepsUntilEmpty(unit), 1);
  EXPECT_EQ(unit->GetLedPersonId(), -1);
}

// With the "SendDog" command, releasing a squad dog also sends it off: the dog state becomes 3, it
// walks ahead, and the object it had found is forgotten. The handler plays "senddog" in place of
// "idle".
TEST_F(ContactTest, AHandlerWithSendDogSendsItsSquadDogSearching) {
  RecordingPerson* dog = AddDog(OstVector_cl(30.0f, 0.0f, 0.0f));
  dog->SetRole(ROLE_SQUAD, false);
  auto* squad = dynamic_cast<SquadRoleInfo*>(dog->GetRoleInfo());
  ASSERT_NE(squad, nullptr);
  // Any value other than -1 would do here; it lets the later check see that the release reset it.
  squad->SetFoundObject(12);
  unit->SetLinks(dog->GetID(), -1, -1);
  ECommandScript sendDog("SendDog");
  GetCommandRegistry()->RegisterCommand(&sendDog);
  unit->AssignCommand("SendDog", true);
  ASSERT_TRUE(unit->HasCommand("SendDog"));
  ASSERT_NE(unit->PushActionRelease(ACTION_APPEND), nullptr);
  EXPECT_EQ(StepsUntilEmpty(unit), 1);
  EXPECT_TRUE(Played(*unit, "senddog"));
  EXPECT_FALSE(Played(*unit, "idle"));
  EXPECT_EQ(squad->GetDogState(), 3);
  EXPECT_TRUE(squad->IsWalkAhead());
  EXPECT_EQ(squad->GetFoundObject(), -1);
  // The script is a local that the registry and the unit refer to, so both are told to let go of
  // it before it is destroyed.
  unit->RemoveCommand("SendDog");
  GetCommandRegistry()->UnregisterCommand(&sendDog);
}

// The action takes the object's id from the unit's link when it is pushed, so the link must be set
// first. With the crate gone, the first step has nothing to put down, clears the link and
// finishes.
TEST_F(ContactTest, StopPullingAGoneObjectEndsWithOne) {
  RecordingObject* crate = Add(ACTOR_OBJECT, OstVector_cl(-40.0f, 0.0f, 0.0f));
  unit->SetLinks(-1, -1, crate->GetID());
  auto* stop = dynamic_cast<EActionStopPulling*>(unit->PushActionStopPulling(ACTION_APPEND));
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(stop->GetPulledObjectId(), crate->GetID());
  scene.RemoveActor(crate);
  EXPECT_EQ(stop->Update(), EAction::kFinished);
  EXPECT_EQ(unit->GetTowedObjectId(), -1);
}

// Putting down takes two steps. The crate lies at x = -40: in the first step the unit looks along
// +x and plays the animation, and in the second it turns to -x, towards the crate, and finishes.
TEST_F(ContactTest, StopPullingPutsTheObjectDownAndFacesIt) {
  RecordingObject* crate = Add(ACTOR_OBJECT, OstVector_cl(-40.0f, 0.0f, 0.0f));
  unit->SetLinks(-1, -1, crate->GetID());
  auto* stop = dynamic_cast<EActionStopPulling*>(unit->PushActionStopPulling(ACTION_APPEND));
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(stop->Update(), EAction::kRunning);
  EXPECT_TRUE(Played(*unit, "putheavyobj"));
  // Turned away from the crate: looking along +x.
  EXPECT_NEAR(unit->GetRotation().GetColumn(0).x, 1.0f, 1e-4f);
  EXPECT_EQ(stop->Update(), EAction::kFinished);
  EXPECT_NEAR(unit->GetRotation().GetColumn(0).x, -1.0f, 1e-4f);
  EXPECT_EQ(LinesEndingWith("STOPPULL: Set Animnation idle"), 1);

  // The object gone between the two steps.
  RecordingObject* box = Add(ACTOR_OBJECT, OstVector_cl(-40.0f, 0.0f, 0.0f));
  unit->SetLinks(-1, -1, box->GetID());
  auto* again = dynamic_cast<EActionStopPulling*>(unit->PushActionStopPulling(ACTION_APPEND));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Update(), EAction::kRunning);
  // Removed after the first step has begun putting it down, so the second step must cope with an
  // object it can no longer find.
  scene.RemoveActor(box);
  EXPECT_EQ(again->Update(), EAction::kFinished);
}

// Saves three actions that have not run yet, so the loaded ones must still be in their starting
// phase: the question unasked and the putting down at its first step.
TEST_F(ContactTest, TheContactRecordsRoundTrip) {
  RecordingPerson* civilian = AddGridPerson(OstVector_cl(40.0f, 0.0f, 0.0f));
  // A person stands in for the pulled object, because the record needs no more than a valid id to
  // compare.
  unit->SetLinks(-1, -1, civilian->GetID());
  ASSERT_NE(unit->PushActionAskPerson(ACTION_APPEND, civilian), nullptr);
  ASSERT_NE(unit->PushActionRelease(ACTION_APPEND), nullptr);
  ASSERT_NE(unit->PushActionStopPulling(ACTION_APPEND), nullptr);
  EActionList loaded;
  SaveAndLoad(ListOf(unit), loaded);
  ASSERT_EQ(loaded.GetCount(), 3);
  auto* ask = dynamic_cast<EActionAskPerson*>(loaded.GetAction(0));
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->GetTargetId(), civilian->GetID());
  EXPECT_TRUE(ask->IsAsking());
  EXPECT_NE(dynamic_cast<EActionUnlinkPerson*>(loaded.GetAction(1)), nullptr);
  auto* stop = dynamic_cast<EActionStopPulling*>(loaded.GetAction(2));
  ASSERT_NE(stop, nullptr);
  EXPECT_TRUE(stop->IsFirstStep());
  EXPECT_EQ(stop->GetPulledObjectId(), civilian->GetID());
}

}  // namespace
}  // namespace actions_test
