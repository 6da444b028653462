// Danger evasion: the immediate reaction to one danger, the per-step sum of
// the tick's dangers, the levels, the water exception of persons that never
// evade and the fire damage of the summed records.
#include "BehaviourFixture.h"

#include "objects/core/ObjectEnums.h"

#include <cmath>

namespace danger_evasion_test {

using behaviour_test::BehaviourFixture;

// Mode of the first action of an evasion. Later moves of the same evasion, and moves behind an
// interruption, are recorded with mode 0, which appends them.
constexpr int kNewList = 4;

class DangerEvasionTest : public BehaviourFixture {
 protected:
  // Placed at the origin, so an evasion target is simply 250 times the evasion direction, with no
  // offset to subtract.
  EPerson* Civilian() { return MakePerson(ROLE_CIVILIAN, OstVector_cl(0.0f, 0.0f, 0.0f)); }
  // Only stores the record. Nothing happens to the person until ReactToDanger, EvaluateDangers or
  // Update is called.
  static void Add(EPerson* person, float strength, const OstVector_cl& direction, EnergyType kind) {
    person->AddDangerRecord(EPersonDanger(strength, direction, kind));
  }
};

// Two opposite dangers of equal strength would cancel to zero and leave no direction to flee in.
// Turning the second one keeps a usable sum.
TEST_F(DangerEvasionTest, TwoEqualOppositeShotsLeaveTheTurnedSumAndNotZero) {
  EPerson* person = Civilian();
  Add(person, 10.0f, OstVector_cl(1.0f, 0.0f, 0.0f), ENERGYTYPE_SHOT);
  Add(person, 10.0f, OstVector_cl(-1.0f, 0.0f, 0.0f), ENERGYTYPE_SHOT);
  person->EvaluateDangers();

  // The second direction turned by 55 degrees before it is added.
  const float a = 55.0f * 3.14159265f / 180.0f;
  // (-1, 0) turned counterclockwise by 55 degrees is (-cos, -sin), about (-0.574, -0.819). Times
  // 10 and added to (10, 0) it gives about (4.26, -8.19), of length 9.24.
  const OstVector_cl sum(10.0f - 10.0f * std::cos(a), -10.0f * std::sin(a), 0.0f);
  const float length = sum.GetLength();
  EXPECT_NEAR(person->GetEvasionStrength(), length, 1e-3f);
  EXPECT_NEAR(person->GetEvasionDirection().x, sum.x / length, 1e-4f);
  EXPECT_NEAR(person->GetEvasionDirection().y, sum.y / length, 1e-4f);
  EXPECT_EQ(person->GetEvasionLevel(), 2);
  const auto* move = actions.Last("moveTo");
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->mode, kNewList);
  // The target lies 250 units along the normalised sum, here about (115, -222). The strength of
  // the danger does not change the distance.
  EXPECT_NEAR(move->point.x, 250.0f * sum.x / length, 1e-2f);
  EXPECT_NEAR(move->point.y, 250.0f * sum.y / length, 1e-2f);
}

TEST_F(DangerEvasionTest, DangersThatAreNotNearlyOppositeAddUnturned) {
  EPerson* person = Civilian();
  // Cosine -0.9: above the limit of -0.91.
  const OstVector_cl second(-0.9f, std::sqrt(1.0f - 0.81f), 0.0f);
  Add(person, 10.0f, OstVector_cl(1.0f, 0.0f, 0.0f), ENERGYTYPE_SHOT);
  Add(person, 10.0f, second, ENERGYTYPE_SHOT);
  person->EvaluateDangers();
  // The sum is (1, 4.36) with a length of about 4.47. Had the second direction been turned by 55
  // degrees, the length would be about 5.03, so the check tells the two cases apart.
  const OstVector_cl sum = OstVector_cl(10.0f, 0.0f, 0.0f) + second * 10.0f;
  EXPECT_NEAR(person->GetEvasionStrength(), sum.GetLength(), 1e-3f);
}

TEST_F(DangerEvasionTest, TheSumIsLimitedTo70AndDecaysBy7PerStepToItsEnd) {
  EPerson* person = Civilian();
  Add(person, 200.0f, OstVector_cl(0.0f, 1.0f, 0.0f), ENERGYTYPE_SHOT);
  // The first update takes in the record, cuts 200 down to 70 and removes the record. No decay is
  // applied yet in this step.
  person->Update();
  EXPECT_FLOAT_EQ(person->GetEvasionStrength(), 70.0f);
  EXPECT_FALSE(person->HasDangerRecord(ENERGYTYPE_SHOT));
  int steps = 0;
  // The cap of 20 steps keeps the test from hanging if the evasion did not end.
  while (person->GetEvasionLevel() != 0 && steps < 20) {
    person->Update();
    ++steps;
  }
  // 70 -> 63 ... -> 7 -> 0: the evasion ends once it is 3 or less, and
  // every step above 3 moves on (appended behind the running evasion).
  EXPECT_EQ(steps, 10);
  EXPECT_EQ(person->GetEvasionStrength(), 0.0f);
  // One move comes from the first update at 70 and nine from the steps at 63 down to 7. The tenth
  // step reaches 0 and gives the turn and the wait instead.
  EXPECT_EQ(actions.Count("moveTo"), 10);
  EXPECT_EQ(actions.steps.front().mode, kNewList);
  // The end looks back towards the danger and waits 3 to 8 seconds.
  const auto* turn = actions.Last("turnTo");
  ASSERT_NE(turn, nullptr);
  EXPECT_EQ(turn->mode, kNewList);
  // The evasion direction +y points away from the danger, so looking back means a point 10 units
  // along -y from the origin.
  EXPECT_NEAR(turn->point.y, -10.0f, 1e-3f);
  const auto* wait = actions.Last("wait");
  ASSERT_NE(wait, nullptr);
  EXPECT_GE(wait->value, 3.0f);
  EXPECT_LT(wait->value, 8.0f);
}

// One kind of danger with the level it must give and whether the person then runs. Both tests
// below use the same table, so the immediate and the per-step path must agree.
struct LevelCase {
  const char* name;
  EnergyType kind;
  int level;
  bool runs;
};

class DangerLevelTest : public DangerEvasionTest, public testing::WithParamInterface<LevelCase> {};

// The immediate path: ReactToDanger sets the level and orders the move without waiting for the
// next evaluation.
TEST_P(DangerLevelTest, ThePoliceBlockGivesLevelOneAndAShotLevelTwoAtOnce) {
  EPerson* person = Civilian();
  const EPersonDanger danger(10.0f, OstVector_cl(1.0f, 0.0f, 0.0f), GetParam().kind);
  person->AddDangerRecord(danger);
  person->ReactToDanger(danger);
  EXPECT_EQ(person->GetEvasionLevel(), GetParam().level);
  EXPECT_EQ(person->ShouldRun(), GetParam().runs);
  const auto* move = actions.Last("moveTo");
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->mode, kNewList);
  EXPECT_FLOAT_EQ(move->point.x, 250.0f);
}

// The per-step path: the level comes from the stored record through EvaluateDangers, with no
// ReactToDanger before it.
TEST_P(DangerLevelTest, ThePoliceBlockGivesLevelOneAndAShotLevelTwoInTheStep) {
  EPerson* person = Civilian();
  Add(person, 10.0f, OstVector_cl(1.0f, 0.0f, 0.0f), GetParam().kind);
  person->EvaluateDangers();
  EXPECT_EQ(person->GetEvasionLevel(), GetParam().level);
  EXPECT_EQ(person->ShouldRun(), GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DangerLevelTest,
                         testing::Values(LevelCase{"policeBlock", ENERGYTYPE_POLICEBLOCK, 1, false},
                                         LevelCase{"shot", ENERGYTYPE_SHOT, 2, true}),
                         [](const testing::TestParamInfo<LevelCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, and they must be unique within the suite.
                           return std::string(info.param.name);
                         });

TEST_F(DangerEvasionTest, AWeakDangerOnlyTurnsAPersonWalkingTowardsItsSource) {
  EPerson* person = Civilian();
  SetCurrent(person, "EActionMove");
  // The person faces +x; the danger comes from +x (its direction points to -x).
  const EPersonDanger towards(2.0f, OstVector_cl(-1.0f, 0.0f, 0.0f), ENERGYTYPE_SHOTSOUND);
  // At strength 2 the reaction is a turn and not a move, but it still counts as an evasion of
  // level 2.
  person->ReactToDanger(towards);
  const auto* turn = actions.Last("turnTo");
  ASSERT_NE(turn, nullptr);
  EXPECT_EQ(turn->mode, kNewList);
  // The turn point lies 100 units against the danger's direction, 0 - (-1) x 100 = 100, so the
  // person looks at the source.
  EXPECT_FLOAT_EQ(turn->point.x, 100.0f);
  EXPECT_EQ(person->GetEvasionLevel(), 2);

  EPerson* other = MakePerson(ROLE_CIVILIAN, OstVector_cl(500.0f, 0.0f, 0.0f));
  SetCurrent(other, "EActionMove");
  // A direction of +x means that the source is on the -x side, at the back of a person facing +x.
  const EPersonDanger behind(2.0f, OstVector_cl(1.0f, 0.0f, 0.0f), ENERGYTYPE_SHOTSOUND);
  // Drops the first person's turn, so that an empty list speaks for the second person alone.
  actions.steps.clear();
  other->ReactToDanger(behind);
  EXPECT_TRUE(actions.steps.empty());
  EXPECT_EQ(other->GetEvasionLevel(), 0);
}

TEST_F(DangerEvasionTest, APersonThatNeverEvadesStillEvadesAWaterJet) {
  EPerson* squad = MakePerson(ROLE_SQUAD, OstVector_cl(0.0f, 0.0f, 0.0f));
  squad->SetNeverEvade(true);
  const EPersonDanger shot(10.0f, OstVector_cl(1.0f, 0.0f, 0.0f), ENERGYTYPE_SHOT);
  // Both paths are tried with the shot, since the immediate reaction and the step must each
  // respect the setting.
  squad->ReactToDanger(shot);
  Add(squad, 10.0f, OstVector_cl(1.0f, 0.0f, 0.0f), ENERGYTYPE_SHOT);
  squad->EvaluateDangers();
  EXPECT_EQ(squad->GetEvasionLevel(), 0);
  EXPECT_EQ(actions.Count("moveTo"), 0);

  const EPersonDanger water(10.0f, OstVector_cl(0.0f, 1.0f, 0.0f), ENERGYTYPE_WATER);
  squad->AddDangerRecord(water);
  squad->ReactToDanger(water);
  EXPECT_EQ(squad->GetEvasionLevel(), 2);
  ASSERT_EQ(actions.Count("moveTo"), 1);
  EXPECT_FLOAT_EQ(actions.Last("moveTo")->point.y, 250.0f);
  // The step adds only the water: straight along +y.
  squad->EvaluateDangers();
  // A shot of the same strength along +x in the sum would give a diagonal direction of about
  // (0.71, 0.71).
  EXPECT_NEAR(squad->GetEvasionDirection().x, 0.0f, 1e-5f);
  EXPECT_NEAR(squad->GetEvasionDirection().y, 1.0f, 1e-5f);
}

// The strengths of the fire records of one tick and the health they must cost together.
struct FireCase {
  const char* name;
  std::vector<float> records;
  float damage;
};

class FireDamageTest : public DangerEvasionTest, public testing::WithParamInterface<FireCase> {};

TEST_P(FireDamageTest, TheFireOfTheTickHurtsWhenItsSumIsAbove3) {
  EPerson* person = Civilian();
  for (float strength : GetParam().records)
    Add(person, strength, OstVector_cl(1.0f, 0.0f, 0.0f), ENERGYTYPE_FIRE);
  const float before = person->GetHealth();
  person->EvaluateDangers();
  // The limit applies to the sum and is strict: 2 + 2 = 4 costs 4 although neither record exceeds
  // 3, while a single 3 costs nothing. Above the limit the whole sum is lost, not just the part
  // over 3.
  EXPECT_FLOAT_EQ(before - person->GetHealth(), GetParam().damage);
  if (GetParam().damage > 0.0f) {
    EXPECT_EQ(person->GetInjuryReason(), INJUREREASON_FIRE);
  }
}

INSTANTIATE_TEST_SUITE_P(Records, FireDamageTest,
                         testing::Values(FireCase{"twoAndTwo", {2.0f, 2.0f}, 4.0f},
                                         FireCase{"singleThree", {3.0f}, 0.0f},
                                         FireCase{"oneAndTwoAndHalf", {1.0f, 2.5f}, 3.5f}),
                         [](const testing::TestParamInfo<FireCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(DangerEvasionTest, TheRecordsAreEvaluatedOnlyInTheFirstSliceAndEmptiedThere) {
  EPerson* person = Civilian();
  game.firstUpdateSlice = false;
  Add(person, 10.0f, OstVector_cl(1.0f, 0.0f, 0.0f), ENERGYTYPE_SHOT);
  person->Update();
  EXPECT_EQ(person->GetEvasionLevel(), 0);
  // A record that arrives in a later slice is kept, not lost, until the next first slice evaluates
  // it.
  EXPECT_TRUE(person->HasDangerRecord(ENERGYTYPE_SHOT));
  game.firstUpdateSlice = true;
  person->Update();
  EXPECT_EQ(person->GetEvasionLevel(), 2);
  EXPECT_FALSE(person->HasDangerRecord(ENERGYTYPE_SHOT));
}

TEST_F(DangerEvasionTest, AnEvasionThatGoesOnDropsTheSecondOfTwoTrailingRoutes) {
  EPerson* person = Civilian();
  // Evading already: the new move is appended behind the routes.
  Add(person, 200.0f, OstVector_cl(1.0f, 0.0f, 0.0f), ENERGYTYPE_SHOT);
  person->EvaluateDangers();
  ASSERT_EQ(person->GetEvasionLevel(), 2);
  // The fake queue is filled by hand, front action first. The count and the class names must
  // match, as the evasion looks at the end of the queue.
  auto& queue = Queue(person);
  queue.count = 3;
  queue.firstClassName = "EActionMove";
  queue.classNames = {"EActionMove", "EActionFindPath", "EActionFindPath"};
  person->EvaluateDangers();
  EXPECT_EQ(queue.removeLastCalls, 1);
  EXPECT_EQ(actions.Last("moveTo")->mode, 0);

  // A single trailing route stays.
  queue.classNames = {"EActionMove", "EActionFindPath"};
  person->EvaluateDangers();
  // The counter runs on over both evaluations, so 1 means that the second one removed nothing.
  EXPECT_EQ(queue.removeLastCalls, 1);
}

TEST_F(DangerEvasionTest, AShotDuringAnInterruptionIsEvadedBehindIt) {
  EPerson* person = Civilian();
  auto& queue = Queue(person);
  queue.count = 3;
  queue.firstClassName = "EActionInterruptAnim";
  const EPersonDanger shot(10.0f, OstVector_cl(0.0f, -1.0f, 0.0f), ENERGYTYPE_SHOT);
  person->ReactToDanger(shot);
  // The two actions behind the interruption are removed, 3 - 2 = 1, and the interruption itself
  // stays in front. The move is therefore appended with mode 0 and does not replace the list.
  EXPECT_EQ(queue.removeLastCalls, 2);
  EXPECT_EQ(queue.count, 1);
  ASSERT_NE(actions.Last("moveTo"), nullptr);
  EXPECT_EQ(actions.Last("moveTo")->mode, 0);
  EXPECT_FLOAT_EQ(actions.Last("moveTo")->point.y, -250.0f);
  // Evading already, the next danger is not reacted to at once.
  actions.steps.clear();
  person->ReactToDanger(shot);
  EXPECT_TRUE(actions.steps.empty());
}

TEST_F(DangerEvasionTest, AGangsterShotAtBecomesAlerted) {
  EPerson* gangster = MakePerson(ROLE_GANGSTER, OstVector_cl(0.0f, 0.0f, 0.0f));
  auto* role = static_cast<GangsterRoleInfo*>(gangster->GetRoleInfo());
  ASSERT_FALSE(role->IsAlerted());
  // Strength 1 is below the limit of 3 at which an evasion ends, and the danger is a car push.
  // Being alerted needs neither a strong danger nor a shot.
  Add(gangster, 1.0f, OstVector_cl(1.0f, 0.0f, 0.0f), ENERGYTYPE_CARPUSH);
  gangster->EvaluateDangers();
  EXPECT_TRUE(role->IsAlerted());
}

}  // namespace danger_evasion_test
