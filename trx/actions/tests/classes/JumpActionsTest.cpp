// The jump through the air, the jump onto the jump pad and the jump pad's
// inflation: the arc, landing, water, free places, the step-off search and
// its limit, the building's jump pad states, and their save state.
#include "actions/classes/EActionJump.h"
#include "classes/BookkeepingFixture.h"
#include "objects/houses/EOpenHouse.h"
#include "objects/persons/PersonEnums.h"
#include "objects_test/FakeObjectSoundServices.h"
#include "world/prototypes/EPrototypeManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using actions_test::BookkeepingTest;
using actions_test::RecordingObject;
using actions_test::RecordingPerson;

// A person whose water state the test decides.
class WetPerson : public RecordingPerson {
 public:
  using RecordingPerson::RecordingPerson;
  // Ignores the caller's value and hands the test's own flag to the base class. Without this, code
  // that works out the water state from the position could undo what Wet() has set.
  void SetInsideWater(bool inside) override {
    (void)inside;
    RecordingPerson::SetInsideWater(wet);
  }
  // The flag is stored before SetInsideWater is called, because the override reads the flag and
  // not its argument. In the other order the base class would receive the old state.
  void Wet(bool on) {
    wet = on;
    SetInsideWater(on);
  }
  bool wet = false;
};

// A recording object whose 2D radius the test sets, as the placement would
// cache it.
class PlacedObject : public RecordingObject {
 public:
  using RecordingObject::RecordingObject;
  void SetRadius2D(float radius) { m_boundingRadius2D = radius; }
};

// Shared base for the jump, jump pad and inflation tests. Actors live in the fixture's scene, and
// actions advance by one update per Step, so a test can look at the state between any two steps.
class JumpTest : public BookkeepingTest {
 protected:
  // The order matters: the actors refer to prototypes, so the scene is emptied before the
  // prototype manager goes. Destroying the manager also drops what AddPrototype registered, which
  // keeps one test's prototypes out of the next; the refusal test of the inflation relies on the
  // prototype being absent.
  void TearDown() override {
    scene.Clear();
    EPrototypeManager::DestroyInstance();
    BookkeepingTest::TearDown();
  }
  // Runs one update of the object's queue and returns its result code. The list-cleared mark is
  // static, so it is reset first; a mark left by an earlier update would otherwise reach into this
  // one.
  static int Step(EGenericObject* object) {
    EActionList::ResetListCleared();
    return ListOf(object).Update();
  }
  WetPerson* AddWetPerson(const OstVector_cl& at) {
    auto* person = new WetPerson(&prototype);
    scene.AddActor(person, false);
    person->SetPosition(at);
    // Forgets animations recorded while the person was being set up, so that the played list holds
    // only what the action under test starts.
    person->played.clear();
    return person;
  }
  // A person hanging at the point (no floor placement, its height in the
  // position offset), as a person in a window is.
  WetPerson* AddHangingPerson(const OstVector_cl& at) {
    WetPerson* person = AddWetPerson(at);
    person->SetPlacement(PLACEMENT_NONE);
    // The height goes in twice, as the position's z and as the offset. Without floor placement a
    // jump takes its start height from the offset, and during the flight the tests read the height
    // there too.
    person->SetPositionOffset(at.z);
    return person;
  }
  std::vector<std::string> Played(const RecordingPerson& person) const {
    std::vector<std::string> names;
    for (const auto& p : person.played) names.push_back(p.name);
    return names;
  }
  // Registers a prototype under its path, which is the key in the folder; the name is only stored
  // in the prototype itself. A second call with the same path would replace the pointer held
  // there.
  void AddPrototype(const char* path, const char* name) {
    EPrototypeManager::GetInstance()->GetFolder(0, "Objects")[BLString(path)] =
        new EPrototype(0, "Objects", name, path);
  }

  objects_test::FakeObjectSoundServices sounds;
};

// --- The arc ---

TEST(JumpArc, FollowsTheCurveAndItsClosedFormWhereTheHeightsAreEqual) {
  struct Case {
    const char* name;
    // The fraction f is the share of the way covered: 0 at the start, 1 over the target. The
    // height is the expected result in world units, not relative to the target.
    float startZ, targetZ, distance, f, height;
  };
  // Worked for the first case: the drop is 300, so half way 300 x (1 - 0.25) = 225 remains, and
  // the bulge adds 200 x 0.5 x 0.5 = 50, together 275. The jump from 1300 to 1000 gives the same
  // 275 above its target although its distance is 80 and not 500, so the distance must not change
  // the height at a given fraction.
  const Case cases[] = {
      {"300 above, half way", 300.0f, 0.0f, 500.0f, 0.5f, 275.0f},
      {"300 above, start", 300.0f, 0.0f, 500.0f, 0.0f, 300.0f},
      {"300 above, over the target", 300.0f, 0.0f, 500.0f, 1.0f, 0.0f},
      {"from 1300 to 1000, half way", 1300.0f, 1000.0f, 80.0f, 0.5f, 1275.0f},
      {"equal heights, half way", 40.0f, 40.0f, 500.0f, 0.5f, 90.0f},
      {"equal heights, a quarter", 0.0f, 0.0f, 500.0f, 0.25f, 37.5f},
      {"a jump up starts below the target", 0.0f, 50.0f, 100.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float height = EActionJump::ArcHeight(c.startZ, c.targetZ, c.distance, c.f);
    // With equal heights the drop is 0, and a curve that divides by the drop would give infinity
    // or NaN there. This names that failure directly instead of leaving it to the comparison
    // below.
    EXPECT_TRUE(std::isfinite(height));
    EXPECT_NEAR(height, c.height, 1e-3f);
    // The curve and the closed form agree.
    const float drop = c.startZ - c.targetZ;
    // The drop shrinks with the square of the fraction, while the bulge is 0 at both ends and
    // largest, 50, half way. For the jump up at f = 0 this gives 50 - 50 = 0, the start height,
    // which lies under the target.
    EXPECT_NEAR(height, c.targetZ + drop * (1 - c.f * c.f) + 200 * c.f * (1 - c.f), 1e-3f);
  }
}

// --- Jumping ---

TEST_F(JumpTest, AJumpFromThreeHundredAboveFliesTheArcAndLandsWithItsPlacement) {
  WetPerson* person = AddHangingPerson(OstVector_cl(0.0f, 0.0f, 300.0f));
  // Replaces the hanging placement with a floor placement. The flight itself uses PLACEMENT_NONE,
  // so only a different placement beforehand can show that the landing puts the saved one back.
  person->SetPlacement(PLACEMENT_AXISALIGNED);
  person->SetPositionOffset(300.0f);
  // Placed on the floor it measures from its position's height.
  person->SetPosition(OstVector_cl(0.0f, 0.0f, 300.0f));
  auto* jump = static_cast<EActionJump*>(person->PushActionJump(ACTION_APPEND, 350.0f, 0.0f, 0.0f));
  ASSERT_NE(jump, nullptr);
  EXPECT_FALSE(jump->IsInterruptible());
  EXPECT_FLOAT_EQ(jump->GetStart().z, 300.0f);
  EXPECT_EQ(jump->GetSavedPlacement(), PLACEMENT_AXISALIGNED);
  // A short step, so that the flight spreads over several updates and the checks inside the loop
  // really run.
  game.stepSeconds = 0.05f;

  int steps = 0;
  int result = EAction::kRunning;
  // Starts far above any height of the jump. If no step were spent in the air, the value would
  // stay here and the later check against 300 would fail.
  float lastHeight = 1e9f;
  // The cap of 200 steps turns a jump that never lands into a failed assertion instead of an
  // endless loop.
  while (result == EAction::kRunning && steps < 200) {
    result = Step(person);
    ++steps;
    if (result == EAction::kRunning) {
      EXPECT_EQ(person->GetPlacement(), PLACEMENT_NONE);
      EXPECT_GT(person->GetPositionOffset(), 0.0f);
      lastHeight = person->GetPositionOffset();
      // Both counters must stay at 1 for the whole flight: raised once at the start, not once more
      // with each step. Otherwise the single lowering on landing would leave them above 0.
      EXPECT_EQ(person->GetRouteJumpCounter(), 1);
      EXPECT_EQ(person->GetEnergyJumpCounter(), 1);
    }
  }
  ASSERT_EQ(result, EAction::kFinished);
  EXPECT_GT(steps, 2);
  EXPECT_LT(lastHeight, 300.0f);
  // Landed: one above the target, on its own placement again, no longer
  // jumping.
  EXPECT_FLOAT_EQ(person->GetPositionOffset(), 1.0f);
  EXPECT_EQ(person->GetPlacement(), PLACEMENT_AXISALIGNED);
  EXPECT_EQ(person->GetRouteJumpCounter(), 0);
  EXPECT_EQ(person->GetEnergyJumpCounter(), 0);
  const std::vector<std::string> played = Played(*person);
  ASSERT_FALSE(played.empty());
  EXPECT_EQ(played.front(), "jump");
  EXPECT_EQ(played.back(), "jump02");
}

// Start and target share x and y, so the horizontal distance is 0 and there is no direction to fly
// in. Dividing by that distance would spoil the position with NaN, hence the checks for finite
// values.
TEST_F(JumpTest, AJumpStraightDownLandsAtOnceWithFinitePositions) {
  WetPerson* person = AddHangingPerson(OstVector_cl(10.0f, 20.0f, 300.0f));
  ASSERT_NE(person->PushActionJump(ACTION_APPEND, 10.0f, 20.0f, 0.0f), nullptr);
  EXPECT_EQ(Step(person), EAction::kFinished);
  const OstVector_cl at = person->GetObjectPosition();
  EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
  EXPECT_FLOAT_EQ(at.x, 10.0f);
  EXPECT_FLOAT_EQ(at.y, 20.0f);
  EXPECT_FLOAT_EQ(person->GetPositionOffset(), 1.0f);
  EXPECT_TRUE(Played(*person).empty());
  // The landing does not take the counters below 0.
  EXPECT_EQ(person->GetRouteJumpCounter(), 0);
  EXPECT_EQ(person->GetEnergyJumpCounter(), 0);
}

TEST_F(JumpTest, AJumpWithoutArcLandsInItsFirstStepWithoutAnimation) {
  // Up onto something 50 high and 100 away: the arc starts below it.
  WetPerson* person = AddHangingPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
  // Raised by hand so that they stand at 1 before the jump. This jump never flies and so never
  // raises them itself; starting from 0, the final check would pass even if the landing lowered
  // nothing.
  person->RaiseJumpCounters();
  ASSERT_NE(person->PushActionJump(ACTION_APPEND, 100.0f, 0.0f, 50.0f), nullptr);
  EXPECT_EQ(Step(person), EAction::kFinished);
  // The landing rule of one above the target holds without a flight too: 50 + 1 = 51.
  EXPECT_FLOAT_EQ(person->GetPositionOffset(), 51.0f);
  EXPECT_TRUE(Played(*person).empty());
  EXPECT_EQ(person->GetRouteJumpCounter(), 0);
}

TEST_F(JumpTest, APersonInWaterWithoutDiveDrownsAtAFreePlace) {
  WetPerson* person = AddHangingPerson(OstVector_cl(0.0f, 0.0f, 300.0f));
  person->Wet(true);
  const OstVector_cl freePlace(40.0f, 0.0f, 0.0f);
  route.moveFreePositionTo = &freePlace;
  ASSERT_NE(person->PushActionJump(ACTION_APPEND, 350.0f, 0.0f, 0.0f), nullptr);
  EXPECT_EQ(Step(person), EAction::kFinished);
  EXPECT_EQ(person->GetRole(), ROLE_DROWNING);
  EXPECT_FLOAT_EQ(person->GetObjectPosition().x, 40.0f);
  ASSERT_FALSE(route.freePositionQueries.empty());
  // Looks at the last search made, since that is the one for drowning. Its radius of 200 differs
  // from the 500 used when a jump is asked to end at a free place.
  EXPECT_FLOAT_EQ(route.freePositionQueries.back().searchRadiusUnits, 200.0f);
  EXPECT_EQ(route.freePositionQueries.back().flags, 8);
  ASSERT_EQ(sounds.samples.size(), 1u);
  EXPECT_EQ(sounds.samples.begin()->second.path, "mod:/Audio/FX/vehicles/watersplash01.wav");
  EXPECT_EQ(person->GetRouteJumpCounter(), 0);
}

TEST_F(JumpTest, WaterWithoutAFreePlaceSaysSoAndLeavesThePerson) {
  WetPerson* person = AddHangingPerson(OstVector_cl(5.0f, 0.0f, 300.0f));
  person->Wet(true);
  // Makes the search fail. The action still finishes normally and does not abandon the queue; the
  // message is written once and the person keeps its place at x = 5.
  route.positionsFree = false;
  ASSERT_NE(person->PushActionJump(ACTION_APPEND, 350.0f, 0.0f, 0.0f), nullptr);
  EXPECT_EQ(Step(person), EAction::kFinished);
  EXPECT_EQ(console.Count("EActionJump: No free position for drowning found."), 1);
  EXPECT_FLOAT_EQ(person->GetObjectPosition().x, 5.0f);
}

TEST_F(JumpTest, WaterMetInTheAirLowersTheJumpCounters) {
  WetPerson* person = AddHangingPerson(OstVector_cl(0.0f, 0.0f, 300.0f));
  auto* jump = static_cast<EActionJump*>(person->PushActionJump(ACTION_APPEND, 350.0f, 0.0f, 0.0f));
  ASSERT_NE(jump, nullptr);
  // The first step is taken while dry, so the jump is in the air with its counters raised before
  // the water comes. That is what separates this case from a person who is wet from the start,
  // whose counters never went up.
  ASSERT_EQ(Step(person), EAction::kRunning);
  ASSERT_EQ(jump->GetPhase(), 1);
  ASSERT_EQ(person->GetRouteJumpCounter(), 1);
  person->Wet(true);
  EXPECT_EQ(Step(person), EAction::kFinished);
  EXPECT_EQ(person->GetRouteJumpCounter(), 0);
  EXPECT_EQ(person->GetEnergyJumpCounter(), 0);
}

TEST_F(JumpTest, WithFreePositionTheJumpEndsAtTheFreePlaceFoundWithin500) {
  WetPerson* person = AddHangingPerson(OstVector_cl(10.0f, 20.0f, 300.0f));
  const OstVector_cl freePlace(70.0f, 20.0f, 0.0f);
  route.moveFreePositionTo = &freePlace;
  // The last argument asks for a free landing place. The jump goes straight down, so it lands in
  // its first step and makes exactly one search; the place it is given lies 60 away, from x = 10
  // to 70, well inside the 500.
  ASSERT_NE(person->PushActionJump(ACTION_APPEND, 10.0f, 20.0f, 0.0f, true), nullptr);
  EXPECT_EQ(Step(person), EAction::kFinished);
  ASSERT_EQ(route.freePositionQueries.size(), 1u);
  EXPECT_FLOAT_EQ(route.freePositionQueries[0].searchRadiusUnits, 500.0f);
  EXPECT_FLOAT_EQ(person->GetObjectPosition().x, 70.0f);
}

TEST_F(JumpTest, OnlyPersonsJump) {
  RecordingObject* box = Add(ACTOR_OBJECT);
  // The refusal comes when the action is pushed and not when it runs: the caller gets null and the
  // queue stays empty, so callers have to check the result.
  EXPECT_EQ(box->PushActionJump(ACTION_APPEND, 1.0f, 2.0f, 3.0f), nullptr);
  EXPECT_TRUE(ListOf(box).IsEmpty());
}

TEST_F(JumpTest, ASavedJumpRestoresEachField) {
  WetPerson* person = AddHangingPerson(OstVector_cl(1.0f, 2.0f, 300.0f));
  auto* jump =
      static_cast<EActionJump*>(person->PushActionJump(ACTION_APPEND, 350.0f, 7.0f, 3.0f, true));
  ASSERT_NE(jump, nullptr);
  // Saves in mid-flight, so the phase is 1 and not its starting value. The start and target
  // coordinates differ from one another, which lets fields read back in the wrong order show up.
  ASSERT_EQ(Step(person), EAction::kRunning);
  EActionList loaded;
  SaveAndLoad(ListOf(person), loaded);
  auto* copy = dynamic_cast<EActionJump*>(loaded.GetFirstAction());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetPhase(), 1);
  EXPECT_FLOAT_EQ(copy->GetStart().x, 1.0f);
  EXPECT_FLOAT_EQ(copy->GetStart().y, 2.0f);
  EXPECT_FLOAT_EQ(copy->GetStart().z, 300.0f);
  EXPECT_FLOAT_EQ(copy->GetTarget().y, 7.0f);
  EXPECT_FLOAT_EQ(copy->GetTarget().z, 3.0f);
  EXPECT_EQ(copy->GetSavedPlacement(), PLACEMENT_NONE);
  EXPECT_TRUE(copy->IsFreePosition());
  EXPECT_FALSE(copy->IsInterruptible());
  loaded.Clear();
}

// --- The jump onto the pad ---

class JumpOnPadTest : public JumpTest {
 protected:
  // The bounds run from 60 to 140 in x, from -40 to 40 in y and up to 50 in z, so the pad's centre
  // is (100, 0) and its top is 50. The person starts at the origin, which makes +x the direction
  // straight away from the start, or 0 degrees in the step-off search.
  void SetUp() override {
    JumpTest::SetUp();
    auto* placed = new PlacedObject(ACTOR_OBJECT, &prototype);
    scene.AddActor(placed, false);
    placed->SetPosition(OstVector_cl(100.0f, 0.0f, 0.0f));
    placed->SetRadius2D(40.0f);
    pad = placed;
    // Empties the box first, so that it spans just the two corners added below.
    pad->ResetBounds();
    pad->AddPointToBounds(60.0f, -40.0f, 0.0f);
    pad->AddPointToBounds(140.0f, 40.0f, 50.0f);
    // In a window 300 above the ground.
    person = AddHangingPerson(OstVector_cl(0.0f, 0.0f, 300.0f));
  }
  // Steps until the pad action's state is reached; false when it is not
  // reached in limit steps.
  // (The inserted jump and walk end with 1 on their own.)
  bool StepTo(EActionJumpOnPad* onPad, int state, int limit = 200) {
    for (int i = 0; i < limit; ++i) {
      if (onPad->GetState() == state) return true;
      if (Step(person) == EAction::kAbandonQueue || ListOf(person).IsEmpty()) return false;
    }
    return onPad->GetState() == state;
  }

  RecordingObject* pad = nullptr;
  WetPerson* person = nullptr;
};

TEST_F(JumpOnPadTest, TheLandingPointIsThePadsCentreOnItsTop) {
  auto* onPad = static_cast<EActionJumpOnPad*>(person->PushActionJumpOnPad(ACTION_APPEND, pad));
  ASSERT_NE(onPad, nullptr);
  EXPECT_FALSE(onPad->IsInterruptible());
  EXPECT_EQ(onPad->GetJumpPadId(), pad->GetID());
  EXPECT_FLOAT_EQ(onPad->GetTarget().x, 100.0f);
  EXPECT_FLOAT_EQ(onPad->GetTarget().z, 50.0f);
  EXPECT_FLOAT_EQ(onPad->GetWaitTime(), 3.0f);
  EXPECT_EQ(person->PushActionJumpOnPad(ACTION_APPEND, nullptr), nullptr);
  EXPECT_EQ(pad->PushActionJumpOnPad(ACTION_APPEND, pad), nullptr);
}

TEST_F(JumpOnPadTest, ThePersonJumpsLiesThreeSecondsStepsOffAndWalksOn) {
  auto* onPad = static_cast<EActionJumpOnPad*>(person->PushActionJumpOnPad(ACTION_APPEND, pad));
  ASSERT_NE(onPad, nullptr);
  ASSERT_EQ(Step(person), EAction::kRunning);
  // The jump goes first.
  ASSERT_EQ(ListOf(person).GetCount(), 2);
  EXPECT_STREQ(ListOf(person).GetFirstAction()->GetClassName(), "EActionJump");
  EXPECT_EQ(person->GetRouteJumpCounter(), 1);
  ASSERT_TRUE(StepTo(onPad, 2));
  EXPECT_EQ(sounds.Paths(), std::vector<std::string>{"mod:Audio/FX/equipment/jumpon.wav"});
  const std::vector<std::string> played = Played(*person);
  ASSERT_GE(played.size(), 2u);
  EXPECT_EQ(played[played.size() - 2], "none");
  EXPECT_EQ(played.back(), "standup3");
  // 3 seconds in steps of 0.5: the seventh step passes them.
  game.stepSeconds = 0.5f;
  // Six steps bring the wait to exactly 3.0, which does not pass the limit yet. Since 0.5 has an
  // exact binary form, the sum carries no rounding error that could shift the count.
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(Step(person), EAction::kRunning);
    EXPECT_EQ(onPad->GetState(), 2);
  }
  ASSERT_EQ(Step(person), EAction::kRunning);
  EXPECT_EQ(onPad->GetState(), 3);
  // The first direction is straight away from the start.
  route.freePositionQueries.clear();
  ASSERT_EQ(Step(person), EAction::kRunning);
  EXPECT_EQ(onPad->GetState(), 5);
  ASSERT_EQ(route.freePositionQueries.size(), 1u);
  EXPECT_FLOAT_EQ(route.freePositionQueries[0].searchRadiusUnits, 100.0f);
  const OstVector_cl from = person->GetObjectPosition();
  const OstVector_cl p = route.freePositionQueries[0].position;
  // The pad's 2D radius along the line from the start through the person
  // (in 3D).
  OstVector_cl away = from - onPad->GetStart();
  away.Normalize();
  EXPECT_NEAR(p.x - from.x, away.x * pad->GetRadius2D(), 1e-3f);
  EXPECT_NEAR(p.y - from.y, 0.0f, 1e-3f);
  EXPECT_GT(p.x, from.x);
  EXPECT_STREQ(ListOf(person).GetFirstAction()->GetClassName(), "EActionMove");
}

TEST_F(JumpOnPadTest, EveryDirectionBlockedEndsWithTwoAfterAFullTurn) {
  auto* onPad = static_cast<EActionJumpOnPad*>(person->PushActionJumpOnPad(ACTION_APPEND, pad));
  ASSERT_NE(onPad, nullptr);
  ASSERT_TRUE(StepTo(onPad, 2));
  game.stepSeconds = 0.5f;
  ASSERT_TRUE(StepTo(onPad, 3));
  // Blocked only after the jump and the wait are over, so that both run as usual and only the
  // step-off search fails.
  route.positionsFree = false;
  route.freePositionQueries.clear();
  const OstVector_cl from = person->GetObjectPosition();
  int result = EAction::kRunning;
  int steps = 0;
  while (result == EAction::kRunning && steps < 100) {
    result = Step(person);
    ++steps;
  }
  EXPECT_EQ(result, EAction::kAbandonQueue);
  // One direction is tried in each step: 36 tries of 10 degrees make the full 360, and the 37th
  // step gives up without searching again.
  EXPECT_EQ(steps, 37);
  ASSERT_EQ(route.freePositionQueries.size(), 36u);
  // The first straight away from the start, each next 10 degrees further
  // round, always the same way: a full turn.
  auto degreesOf = [&](int i) {
    const OstVector_cl d = route.freePositionQueries[i].position - from;
    return std::atan2(d.y, d.x) * 57.29578f;
  };
  EXPECT_NEAR(degreesOf(0), 0.0f, 1e-2f);
  const float turn = std::remainder(degreesOf(1) - degreesOf(0), 360.0f);
  // Either way round is accepted here, so the sign is dropped. The loop below then compares with
  // the signed turn, which forbids a change of direction on the way.
  EXPECT_NEAR(std::fabs(turn), 10.0f, 1e-2f);
  for (int i = 1; i < 36; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(std::remainder(degreesOf(i) - degreesOf(i - 1), 360.0f), turn, 1e-2f);
  }
  // Left on the pad, no longer jumping.
  EXPECT_FLOAT_EQ(person->GetObjectPosition().x, from.x);
  EXPECT_EQ(person->GetRouteJumpCounter(), 0);
  EXPECT_EQ(person->GetEnergyJumpCounter(), 0);
}

TEST_F(JumpOnPadTest, APadThatHasGoneEndsTheActionInAnyState) {
  auto* onPad = static_cast<EActionJumpOnPad*>(person->PushActionJumpOnPad(ACTION_APPEND, pad));
  ASSERT_NE(onPad, nullptr);
  ASSERT_TRUE(StepTo(onPad, 2));
  // The action knows the pad by its id, so a removed pad is noticed at the next step. The result
  // is finished and not abandoned, so actions queued behind it can still run.
  scene.RemoveActor(pad);
  EXPECT_EQ(Step(person), EAction::kFinished);
}

TEST_F(JumpOnPadTest, ASavedPadActionResumesWithItsTimerAndTries) {
  auto* onPad = static_cast<EActionJumpOnPad*>(person->PushActionJumpOnPad(ACTION_APPEND, pad));
  ASSERT_NE(onPad, nullptr);
  ASSERT_TRUE(StepTo(onPad, 2));
  // One more step while lying down, so that the save falls inside the wait and not at its first
  // moment.
  ASSERT_EQ(Step(person), EAction::kRunning);
  EActionList loaded;
  SaveAndLoad(ListOf(person), loaded);
  auto* copy = dynamic_cast<EActionJumpOnPad*>(loaded.GetFirstAction());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetState(), 2);
  EXPECT_FLOAT_EQ(copy->GetTimer(), onPad->GetTimer());
  EXPECT_EQ(copy->GetJumpPadId(), pad->GetID());
  EXPECT_FLOAT_EQ(copy->GetStart().x, onPad->GetStart().x);
  EXPECT_FLOAT_EQ(copy->GetTarget().z, 50.0f);
  EXPECT_FLOAT_EQ(copy->GetWaitTime(), 3.0f);
  loaded.Clear();
}

// --- The jump pad's inflation ---

class BlowupTest : public JumpTest {
 protected:
  // The folded pad has its own height of 5, so the tests can see that the inflated pad takes over
  // position and height from it and not from the building.
  void SetUp() override {
    JumpTest::SetUp();
    house = new EOpenHouse();
    scene.AddActor(house, false);
    folded = Add(ACTOR_OBJECT, OstVector_cl(30.0f, 40.0f, 5.0f));
  }
  EOpenHouse* house = nullptr;
  RecordingObject* folded = nullptr;
};

TEST_F(BlowupTest, WithoutTheInflatedPadsPrototypeTheBlowupIsRefused) {
  EXPECT_EQ(folded->PushActionJumppadBlowup(ACTION_APPEND, house), nullptr);
  EXPECT_TRUE(ListOf(folded).IsEmpty());
  EXPECT_EQ(house->GetJumppadState(), 0);
  EXPECT_EQ(house->GetJumppadId(), 0);
  // Only an enterable building takes a pad.
  AddPrototype(EActionJumppadBlowup::kInflatedPadPrototype, "Jump Pad 02");
  RecordingObject* plain = Add(ACTOR_OBJECT);
  EXPECT_EQ(folded->PushActionJumppadBlowup(ACTION_APPEND, plain), nullptr);
  EXPECT_EQ(folded->PushActionJumppadBlowup(ACTION_APPEND, nullptr), nullptr);
}

TEST_F(BlowupTest, ThePadWaitsForAFreePlaceInflatesAndStartsTheEvacuation) {
  AddPrototype(EActionJumppadBlowup::kInflatedPadPrototype, "Jump Pad 02");
  auto* blowup =
      static_cast<EActionJumppadBlowup*>(folded->PushActionJumppadBlowup(ACTION_APPEND, house));
  ASSERT_NE(blowup, nullptr);
  // The inflated pad is created when the action is pushed, before any step, and stays hidden. The
  // building's state 1 and the pad's id are set at that moment as well.
  auto* pad = dynamic_cast<EGenericObject*>(scene.GetActor(blowup->GetJumpPadId()));
  ASSERT_NE(pad, nullptr);
  EXPECT_TRUE(pad->IsHidden());
  EXPECT_EQ(pad->GetTerrainClass(), 10);
  EXPECT_EQ(pad->GetPlacement(), PLACEMENT_NONE);
  EXPECT_FLOAT_EQ(pad->GetObjectPosition().x, 30.0f);
  EXPECT_FLOAT_EQ(pad->GetPositionOffset(), 5.0f);
  EXPECT_EQ(house->GetJumppadState(), 1);
  EXPECT_EQ(house->GetJumppadId(), pad->GetID());
  ActionCallback callback{};
  blowup->GetCallbackData(callback);
  EXPECT_EQ(callback.Parameters[0].iValue, house->GetID());

  // Blocked: it waits.
  bool blocked = true;
  route.findCollisions = [&](const OstVector_cl&) {
    return blocked ? std::vector<EActor*>{folded} : std::vector<EActor*>{};
  };
  EXPECT_EQ(Step(folded), EAction::kRunning);
  EXPECT_EQ(Step(folded), EAction::kRunning);
  EXPECT_EQ(blowup->GetState(), 0);
  EXPECT_TRUE(sounds.samples.empty());
  blocked = false;
  EXPECT_EQ(Step(folded), EAction::kRunning);
  EXPECT_EQ(blowup->GetState(), 1);
  EXPECT_EQ(sounds.Paths(), std::vector<std::string>{"mod:Audio/FX/equipment/Cushion01.wav"});
  ASSERT_FALSE(folded->played.empty());
  EXPECT_EQ(folded->played.back().name, "blowup");
  // The sound and the animation of the folded pad have begun, but the swap comes later: the
  // inflated pad appears in the step that finds the animation ended, and the folded one is hidden
  // through the result kFinishedHide.
  EXPECT_TRUE(pad->IsHidden());
  // "blowup" is not one of the prototype's animations: it counts as ended.
  EXPECT_EQ(Step(folded), EAction::kFinishedHide);
  EXPECT_FALSE(pad->IsHidden());
  EXPECT_EQ(house->GetJumppadState(), 2);
  EXPECT_EQ(house->GetJumppadId(), pad->GetID());
}

TEST_F(BlowupTest, AnAbortedBlowupTakesTheBuildingsPadAwayAndSavesItsFields) {
  AddPrototype(EActionJumppadBlowup::kInflatedPadPrototype, "Jump Pad 02");
  auto* blowup =
      static_cast<EActionJumppadBlowup*>(folded->PushActionJumppadBlowup(ACTION_APPEND, house));
  ASSERT_NE(blowup, nullptr);
  // Read now because the action is gone after the abort, while the last check still needs the id.
  const int padId = blowup->GetJumpPadId();
  EActionList loaded;
  SaveAndLoad(ListOf(folded), loaded);
  auto* copy = dynamic_cast<EActionJumppadBlowup*>(loaded.GetFirstAction());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetJumpPadId(), padId);
  EXPECT_EQ(copy->GetHouseId(), house->GetID());
  EXPECT_EQ(copy->GetState(), 0);
  loaded.Clear();
  // Started (its place blocked), then aborted.
  route.findCollisions = [&](const OstVector_cl&) { return std::vector<EActor*>{folded}; };
  ASSERT_EQ(Step(folded), EAction::kRunning);
  ListOf(folded).AbortAll(true);
  EXPECT_EQ(house->GetJumppadState(), 0);
  EXPECT_EQ(house->GetJumppadId(), 0);
  // The inflated pad stays.
  EXPECT_NE(scene.GetActor(padId), nullptr);
}

}  // namespace
