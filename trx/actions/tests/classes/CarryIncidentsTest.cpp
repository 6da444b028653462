// Leading, negotiating and street incidents: the stun's duration drawn from
// the seeded random table, a loaded pickpocket's prefix and armed flag,
// leading an arrested person.
#include "actions/classes/EActionIncidents.h"
#include "classes/CarryTest.h"
#include "ostra71/OstraBase.h"
#include "ostra71/game/OstGame.h"
#include "world/mapactors/EPath.h"
#include "world/serializer/ESerializer.h"

#include <gtest/gtest.h>

namespace actions_test {
namespace {

using CarryIncidentsTest = CarryTest;

// Runs the stun once for each seed, so that the limits on its length are tested with different
// draws and not with one lucky value.
class CarryStunTest : public CarryTest, public testing::WithParamInterface<uint32_t> {};

TEST_P(CarryStunTest, AStunLastsBetween5_5And6_5SecondsAndResumesTheAnimation) {
  AddAnimation("walk", 1);
  AddAnimation("getblended", 0);
  RecordingPerson* person = AddPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
  person->SetAnimation(BLString("walk"), false, false);
  // The seed has to be set before the push, because the delay is drawn while the action is
  // created. It can be read below before a single step has run.
  Ostra::Game.SetRandSeed(GetParam());
  auto* stun = static_cast<EActionSetStunned*>(person->PushActionSetStunned(ACTION_APPEND));
  ASSERT_NE(stun, nullptr);
  EXPECT_GE(stun->GetDelay(), 0.0f);
  // The delay covers a range of 1 second, as wide as the span from 5.5 to 6.5 that the whole stun
  // is measured against.
  EXPECT_LT(stun->GetDelay(), 1.0f);
  // The animation to go back to is noted at the push, before the stun plays its own.
  EXPECT_EQ(stun->GetResumeAnimation(), BLString("walk"));

  int steps = 0;
  bool stunnedThroughout = true;
  // The limit of 1000 steps ends the loop if the stun never does, and the time check then has to
  // catch it.
  while (!person->GetActionQueue().IsEmpty() && steps < 1000) {
    Step(person);
    ++steps;
    // Skipped after the step that empties the queue, since the stun is over by then. One step
    // without the stun turns the result false for good.
    if (!person->GetActionQueue().IsEmpty()) stunnedThroughout &= person->IsStunned();
  }
  // Time is counted in steps of the game's own length and not by a clock, so the result does not
  // depend on the speed of the machine.
  const float seconds = static_cast<float>(steps) * game.stepSeconds;
  EXPECT_TRUE(stunnedThroughout);
  EXPECT_FALSE(person->IsStunned());
  EXPECT_GE(seconds, 5.5f);
  EXPECT_LE(seconds, 6.5f);
  ASSERT_FALSE(person->played.empty());
  EXPECT_EQ(person->played.back().name, "walk");
}

// Seeds whose first draws spread over the delay's range.
INSTANTIATE_TEST_SUITE_P(Seeds, CarryStunTest, testing::Values(1u, 7u, 12345u, 99991u));

TEST_F(CarryIncidentsTest, TheSameSeedDrawsTheSameStunDelay) {
  RecordingPerson* person = AddPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
  Ostra::Game.SetRandSeed(42);
  auto* first = static_cast<EActionSetStunned*>(person->PushActionSetStunned(ACTION_APPEND));
  // The seed is set again because the first push has already drawn from the table. Neither action
  // is stepped, so nothing else draws in between.
  Ostra::Game.SetRandSeed(42);
  auto* second = static_cast<EActionSetStunned*>(person->PushActionSetStunned(ACTION_APPEND));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetDelay(), second->GetDelay());
  // Without an animation the person goes back to idling.
  EXPECT_EQ(first->GetResumeAnimation(), BLString("idle"));
}

// Provides two civilians 50 apart, the thief at the origin. The tests either push a pickpocket
// action or write a saved one by hand, which lets them start at a chosen state without playing the
// theft up to there.
class CarryPickpocketTest : public CarryTest {
 protected:
  void SetUp() override {
    CarryTest::SetUp();
    thief = AddPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
    thief->SetRole(ROLE_CIVILIAN, false);
    victim = AddPerson(OstVector_cl(50.0f, 0.0f, 0.0f));
    victim->SetRole(ROLE_CIVILIAN, false);
  }
  EPath* AddPathAt(const char* name, float x) {
    // The path runs 100 along y at a fixed x. With the thief at the origin, a path's distance is
    // simply its x, which makes it plain which one is nearest.
    EPath* path = AddPath(name);
    path->GetPolygon().AddPoint(OstVector_cl(x, 0.0f, 0.0f));
    path->GetPolygon().AddPoint(OstVector_cl(x, 100.0f, 0.0f));
    return path;
  }

  RecordingPerson* thief = nullptr;
  RecordingPerson* victim = nullptr;
};

// A saved queue of one EActionPickpocketing as the record holds it: state,
// victim id and the two start positions (no prefix, no armed flag).
void WritePickpocketQueue(const std::string& url, int ownerId, int state, int victimId) {
  ESerializer out;
  ASSERT_TRUE(out.OpenWrite(url.c_str(), nullptr, 0));
  // These writes have to follow the order in which the list reads a record. The owner's id is
  // among the shared fields and ties the loaded action to its person again.
  out.WriteInt(1);
  out.WriteBLString(BLString("EActionPickpocketing"));
  out.WriteBLString(BLString(""));
  out.WriteInt(ownerId);
  out.WriteBool(false);
  out.WriteBool(true);
  out.WriteInt(state);
  out.WriteInt(victimId);
  out.WriteVector(OstVector_cl(0.0f, 0.0f, 0.0f));
  out.WriteVector(OstVector_cl(50.0f, 0.0f, 0.0f));
  out.WriteBool(true);
}

TEST_F(CarryPickpocketTest, ThePrefixAndTheArmedFlagAreNotSaved) {
  // Both values differ from those of a loaded action, "escapepath" and unarmed. With the same
  // values the test could not tell whether they had been saved.
  auto* pushed = thief->PushActionPickpocketing(ACTION_NEWLIST, victim, "gangpath", true);
  ASSERT_NE(pushed, nullptr);
  EXPECT_FALSE(pushed->IsInterruptible());
  EActionList loaded;
  SaveAndLoadCurrent(ListOf(thief), loaded);
  auto* action = dynamic_cast<EActionPickpocketing*>(loaded.GetFirstAction());
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->GetEscapePathPrefix(), BLString("escapepath"));
  EXPECT_FALSE(action->IsArmed());
  EXPECT_EQ(action->GetVictimId(), victim->GetID());
}

TEST_F(CarryPickpocketTest, ALoadedPickpocketRunsUnarmedForTheNearestEscapePath) {
  // The thief's own prefix before the save would have taken the nearer path.
  AddPathAt("gangpath_near", 10.0f);
  // Matches the prefix "escapepath" in spite of its capitals. At 400 it is nearer than the one at
  // 900, while the nearest of all, at 10, has another prefix and is passed over.
  AddPathAt("EscapePath_far", 400.0f);
  AddPathAt("escapepath_farther", 900.0f);
  // State 2 goes straight to the escape, so one step is enough to choose a path.
  WritePickpocketQueue(Url("thief.bin"), thief->GetID(), 2, victim->GetID());
  {
    ESerializer in;
    ASSERT_TRUE(in.OpenRead(Url("thief.bin").c_str(), nullptr, nullptr));
    // Loaded into the thief's own list, so that stepping the thief runs the action.
    ASSERT_TRUE(ListOf(thief).SerializeFrom(in));
  }
  auto* action = dynamic_cast<EActionPickpocketing*>(thief->GetActionQueue().GetFirstAction());
  ASSERT_NE(action, nullptr);
  ASSERT_EQ(action->GetOwner(), thief);

  EXPECT_EQ(Step(thief), EAction::kFinished);
  EXPECT_EQ(thief->GetRole(), ROLE_GANGSTER);
  EXPECT_EQ(thief->GetEquipment(), EQUIP_NONE);
  // The armed flag is not in the record, so the thief flees as an unarmed gangster without
  // equipment.
  EXPECT_EQ(thief->GetBehaviour(), BEHAVIOUR_GANGSTER_CIVILUNARMED);
  EXPECT_EQ(thief->GetEscapePathName(), BLString("EscapePath_far"));
  EXPECT_TRUE(thief->IsFleeing());
}

TEST_F(CarryPickpocketTest, WithoutAPathOfThePrefixTheTheftEndsWithTheConsoleLine) {
  AddPathAt("gangpath_near", 10.0f);
  WritePickpocketQueue(Url("thief.bin"), thief->GetID(), 2, victim->GetID());
  {
    ESerializer in;
    ASSERT_TRUE(in.OpenRead(Url("thief.bin").c_str(), nullptr, nullptr));
    ASSERT_TRUE(ListOf(thief).SerializeFrom(in));
  }
  EXPECT_EQ(Step(thief), EAction::kFinished);
  // The one path there belongs to another prefix. The theft still ends with kFinished, and the
  // line on the console is the trace it leaves.
  EXPECT_EQ(console.Count("?Action Pickpocketing: No nearest path found."), 1);
}

TEST_F(CarryPickpocketTest, AMissingVictimOnlyEndsThePickpocket) {
  // The id 9999 is meant to belong to no object, so the victim cannot be found when the action
  // runs.
  WritePickpocketQueue(Url("thief.bin"), thief->GetID(), 1, 9999);
  {
    ESerializer in;
    ASSERT_TRUE(in.OpenRead(Url("thief.bin").c_str(), nullptr, nullptr));
    ASSERT_TRUE(ListOf(thief).SerializeFrom(in));
  }
  thief->PushActionWait(ACTION_APPEND, 1.0f);
  EXPECT_EQ(Step(thief), EAction::kFinished);
  EXPECT_EQ(carry.log, std::vector<std::string>{"EActionPickpocketing - no target"});
  // The wait is still there. A missing victim ends the theft alone, where kAbandonQueue would have
  // emptied the queue.
  EXPECT_EQ(thief->GetActionQueue().GetCount(), 1);
}

TEST_F(CarryIncidentsTest, AnArrestedPersonEndsTheLeadAtOnceWithoutASecondLink) {
  RecordingPerson* officer = AddPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
  RecordingPerson* suspect = AddPerson(OstVector_cl(20.0f, 0.0f, 0.0f));
  RecordingPerson* other = AddPerson(OstVector_cl(0.0f, 20.0f, 0.0f));
  // The arrest is set up by a third person, so the last check can show that the officer did not
  // take it over.
  suspect->SetArrested(true, other);
  ASSERT_NE(officer->PushActionLinkPerson(ACTION_APPEND, suspect), nullptr);
  // The push accepts an arrested person; the action notices the arrest in its first step and ends
  // without a link, leaving the officer's led person at -1.
  EXPECT_EQ(Step(officer), EAction::kFinished);
  EXPECT_EQ(officer->GetLedPersonId(), -1);
  EXPECT_EQ(suspect->GetArrestedBy(), other->GetID());
}

}  // namespace
}  // namespace actions_test
