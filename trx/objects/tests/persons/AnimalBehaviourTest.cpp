// Animals over game steps of 20 per second with the seeded random table:
// the birds' animation switches, the cat's sounds on its path, the wolves'
// choice of prey and the attacking wolf without a path; the kinds' speeds.
#include "BehaviourFixture.h"

#include "objects/core/EObjectVars.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/EPath.h"

#include <cmath>

#include <string>
#include <vector>

namespace animal_behaviour_test {

using behaviour_test::BehaviourFixture;

// Insert modes as the recorder reports them: the first push of a new sequence carries kNewList,
// the ones that follow it carry kAppend.
constexpr int kNewList = 4;
constexpr int kAppend = 0;

// The tests play the game loop themselves: one call of the role info's Update is one step of 1/20
// second. What the animal decides is read from the recorded actions and sounds; the actions are
// not carried out, so an animal stays where it was placed.
class AnimalBehaviourTest : public BehaviourFixture {
 protected:
  void SetUp() override {
    BehaviourFixture::SetUp();
    // The step counts in these tests turn seconds into steps with a fixed 20. Another tick rate
    // stops the test here instead of failing later with misleading intervals.
    ASSERT_EQ(tx_tickspersecond.GetInt(), 20);
  }
  // The role comes first, since the behaviour is set on the role info that belongs to it. The
  // checks are EXPECTs because an ASSERT cannot be used in a function that returns a value.
  EPerson* MakeAnimal(PersonBehaviour kind, const OstVector_cl& position) {
    EPerson* animal = MakePerson(ROLE_ANIMAL, position);
    EXPECT_EQ(animal->GetRole(), ROLE_ANIMAL);
    EXPECT_TRUE(animal->GetRoleInfo()->SetBehaviour(kind));
    return animal;
  }
  // The sounds played, in order.
  std::vector<std::string> SoundPaths() const {
    std::vector<std::string> paths;
    for (const auto& entry : sounds.samples) paths.push_back(entry.second.path);
    return paths;
  }
};

TEST_F(AnimalBehaviourTest, ACrowSwitchesToFlyingAndToGlidingOnAverageOncePer9Seconds) {
  EPerson* crow = MakeAnimal(BEHAVIOUR_ANIMAL_CROW, OstVector_cl(0.0f, 0.0f, 0.0f));
  // 5 hours of game time at 20 steps per second.
  constexpr int kSeconds = 5 * 3600;
  // 18000 seconds x 20 = 360000 updates.
  constexpr int kSteps = kSeconds * 20;
  for (int step = 0; step < kSteps; ++step) crow->GetRoleInfo()->Update();
  // 18000 / 9 = 2000 switches of each kind, so the 15 percent below accept 1700 to 2300.
  const double expected = kSeconds / 9.0;
  // The shared table repeats every 8192 draws, so the rate is the table's
  // share of matching values rather than an ideal one: within 15 percent.
  EXPECT_NEAR(actions.Count("animation", "flying"), expected, expected * 0.15);
  EXPECT_NEAR(actions.Count("animation", "gliding"), expected, expected * 0.15);
  EXPECT_EQ(actions.Count("moveTo"), 0);
  EXPECT_EQ(actions.Count("wait"), 0);
  // The crow's calls come every 14 to 37 seconds.
  EXPECT_GE(static_cast<double>(sounds.samples.size()), kSeconds / 38.0);
  // The added 1 is for the first call, which needs no full interval before it: 18000 / 14 + 1
  // allows up to 1286 calls.
  EXPECT_LE(static_cast<double>(sounds.samples.size()), kSeconds / 14.0 + 1.0);
}

TEST_F(AnimalBehaviourTest, ACatOnItsPathMeowsEvery10To39SecondsAndNeverWanders) {
  EPerson* cat = MakeAnimal(BEHAVIOUR_ANIMAL_CAT, OstVector_cl(0.0f, 0.0f, 0.0f));
  // The path has no points; it is enough that the cat has one.
  EPath path;
  cat->SetObjectPath(&path, true, 0.0f, false);
  ASSERT_EQ(cat->GetObjectPath(), &path);
  // The steps at which the number of samples grew; the differences between neighbours are the
  // intervals.
  std::vector<int> meowSteps;
  for (int step = 0; step < 20 * 1200; ++step) {
    const size_t before = sounds.samples.size();
    cat->GetRoleInfo()->Update();
    if (sounds.samples.size() != before) meowSteps.push_back(step);
  }
  // 24000 steps are 1200 seconds. At 40 seconds apart that still gives about 30 meows, so 20
  // leaves slack and keeps the loop below from passing on an empty list.
  ASSERT_GE(meowSteps.size(), 20u);
  for (size_t i = 1; i < meowSteps.size(); ++i) {
    const float seconds = static_cast<float>(meowSteps[i] - meowSteps[i - 1]) / 20.0f;
    EXPECT_GE(seconds, 10.0f);
    EXPECT_LE(seconds, 40.0f);
  }
  for (const std::string& sound : SoundPaths()) {
    EXPECT_TRUE(sound == "mod:Audio/FX/Animals/Catty01.wav" ||
                sound == "mod:Audio/FX/Animals/Catty02.wav")
        << sound;
  }
  EXPECT_TRUE(actions.steps.empty());
  // The path is a local variable while the cat lives until TearDown clears the scene, so the cat
  // must let go of it first.
  cat->SetObjectPath(static_cast<EPath*>(nullptr), true, 0.0f, false);
}

TEST_F(AnimalBehaviourTest, AWolfHuntsOnlySheep) {
  EPerson* wolf = MakeAnimal(BEHAVIOUR_ANIMAL_WOLF, OstVector_cl(0.0f, 0.0f, 0.0f));
  MakeAnimal(BEHAVIOUR_ANIMAL_COW, OstVector_cl(100.0f, 0.0f, 0.0f));
  MakeAnimal(BEHAVIOUR_ANIMAL_CAT, OstVector_cl(0.0f, 100.0f, 0.0f));
  // Ten seconds with a cow and a cat 100 away, both nearer than the sheep added later at 150, so
  // distance cannot be why they are spared.
  for (int step = 0; step < 200; ++step) wolf->GetRoleInfo()->Update();
  EXPECT_EQ(actions.Count("moveToTarget"), 0);
  EXPECT_EQ(actions.Count("switchAnim"), 0);

  EPerson* sheep = MakeAnimal(BEHAVIOUR_ANIMAL_SHEEP, OstVector_cl(-150.0f, 0.0f, 0.0f));
  // Drops whatever the wolf did during the ten seconds, so that the indexes below start at the
  // hunt.
  actions.steps.clear();
  wolf->GetRoleInfo()->Update();
  // A single update pushes the whole hunt: the run replaces the list, the attack animation and the
  // pause are put behind it.
  ASSERT_EQ(actions.steps.size(), 3u);
  EXPECT_EQ(actions.steps[0].name, "moveToTarget");
  EXPECT_EQ(actions.steps[0].target, sheep);
  EXPECT_EQ(actions.steps[0].mode, kNewList);
  EXPECT_EQ(actions.steps[1].name, "switchAnim");
  EXPECT_EQ(actions.steps[1].animation, "attack");
  EXPECT_EQ(actions.steps[1].mode, kAppend);
  EXPECT_EQ(actions.steps[2].name, "wait");
  EXPECT_FLOAT_EQ(actions.steps[2].value, 3.0f);
}

TEST_F(AnimalBehaviourTest, AnAttackingWolfWithoutPathStandsStill) {
  EPerson* wolf = MakeAnimal(BEHAVIOUR_ANIMAL_ATTACKINGWOLF, OstVector_cl(0.0f, 0.0f, 0.0f));
  // As near as the victim in the next test, so it is the missing path that holds the wolf back.
  EPerson* civilian = MakePerson(ROLE_CIVILIAN, OstVector_cl(100.0f, 0.0f, 0.0f));
  ASSERT_NE(civilian, nullptr);
  for (int step = 0; step < 20 * 60; ++step) wolf->GetRoleInfo()->Update();
  EXPECT_TRUE(actions.steps.empty());
  EXPECT_TRUE(sounds.samples.empty());
  EXPECT_EQ(wolf->GetObjectPath(), nullptr);
  // A standard path name that names no path changes nothing either.
  wolf->SetStandardPathName("nowhere");
  for (int step = 0; step < 20; ++step) wolf->GetRoleInfo()->Update();
  EXPECT_TRUE(actions.steps.empty());
  EXPECT_EQ(wolf->GetObjectPath(), nullptr);
}

TEST_F(AnimalBehaviourTest, AnAttackingWolfOnItsPathAttacksANormalPersonButNoRescueDogOrWolf) {
  EPerson* wolf = MakeAnimal(BEHAVIOUR_ANIMAL_ATTACKINGWOLF, OstVector_cl(0.0f, 0.0f, 0.0f));
  MakeAnimal(BEHAVIOUR_ANIMAL_ATTACKINGWOLF, OstVector_cl(50.0f, 0.0f, 0.0f));
  // The injured person and the second wolf stand 50 away, closer than the later victim at 100, and
  // are still passed over.
  EPerson* injured = MakePerson(ROLE_CIVILIAN, OstVector_cl(0.0f, 50.0f, 0.0f));
  injured->SetState(PERSONSTATE_INJURED);
  EPath path;
  wolf->SetObjectPath(&path, true, 0.0f, false);
  wolf->GetRoleInfo()->Update();
  EXPECT_EQ(actions.Count("wolfAttack"), 0);

  EPerson* victim = MakePerson(ROLE_CIVILIAN, OstVector_cl(-100.0f, 0.0f, 0.0f));
  wolf->GetRoleInfo()->Update();
  ASSERT_EQ(actions.Count("wolfAttack"), 1);
  EXPECT_EQ(actions.Last("wolfAttack")->target, victim);
  EXPECT_EQ(actions.Last("moveToTarget")->target, victim);
  EXPECT_FLOAT_EQ(actions.Last("wait")->value, 2.0f);
  // The path is left for the attack.
  EXPECT_EQ(wolf->GetObjectPath(), nullptr);
}

struct SpeedCase {
  PersonBehaviour kind;
  float speed;
};

// Derives from the animal fixture to reuse MakeAnimal; the parameter interface adds GetParam.
class AnimalSpeedTest : public AnimalBehaviourTest,
                        public testing::WithParamInterface<SpeedCase> {};

// No update is run: the speed must already be in place once the behaviour has been set.
TEST_P(AnimalSpeedTest, EachKindHasItsSpeed) {
  EPerson* animal = MakeAnimal(GetParam().kind, OstVector_cl(0.0f, 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(animal->GetSpeed(), GetParam().speed);
}

// A kind missing from this list is not checked, so a new animal behaviour needs its own entry.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AnimalSpeedTest,
    testing::Values(SpeedCase{BEHAVIOUR_ANIMAL_NORMAL, 2.0f}, SpeedCase{BEHAVIOUR_ANIMAL_CAT, 1.4f},
                    SpeedCase{BEHAVIOUR_ANIMAL_SHEEP, 2.0f}, SpeedCase{BEHAVIOUR_ANIMAL_COW, 2.0f},
                    SpeedCase{BEHAVIOUR_ANIMAL_WOLF, 2.5f}, SpeedCase{BEHAVIOUR_ANIMAL_HORSE, 3.0f},
                    SpeedCase{BEHAVIOUR_ANIMAL_DEER, 1.9f}, SpeedCase{BEHAVIOUR_ANIMAL_CROW, 3.0f},
                    SpeedCase{BEHAVIOUR_ANIMAL_DOVE, 3.0f},
                    SpeedCase{BEHAVIOUR_ANIMAL_SEAGULL, 2.8f},
                    SpeedCase{BEHAVIOUR_ANIMAL_ATTACKINGWOLF, 6.0f}));

TEST_F(AnimalBehaviourTest, AGrazerWithoutAMapBoundaryOnlyPauses) {
  EPerson* sheep = MakeAnimal(BEHAVIOUR_ANIMAL_SHEEP, OstVector_cl(0.0f, 0.0f, 0.0f));
  // 400 steps are 20 seconds, longer than the longest pause of just under 15.
  for (int step = 0; step < 400; ++step) sheep->GetRoleInfo()->Update();
  EXPECT_EQ(actions.Count("moveTo"), 0);
  // Without at least one wait the loop below would check nothing and still pass.
  EXPECT_GT(actions.Count("wait"), 0);
  for (const auto& step : actions.steps) {
    if (step.name != "wait") continue;
    EXPECT_EQ(step.mode, kNewList);
    EXPECT_GE(step.value, 0.0f);
    EXPECT_LT(step.value, 15.0f);
  }
}

TEST_F(AnimalBehaviourTest, AGrazerInsideTheMapBoundaryWandersWithin500AndPausesAfterwards) {
  // A reference to the scene's own polygon, so the points added here take effect in the scene. The
  // square reaches 2000 each way, far beyond the 500 a cow at (100,0) may wander.
  EPolygon& boundary = scene.GetBoundary();
  boundary.AddPoint(-2000.0f, -2000.0f, 0.0f);
  boundary.AddPoint(2000.0f, -2000.0f, 0.0f);
  boundary.AddPoint(2000.0f, 2000.0f, 0.0f);
  boundary.AddPoint(-2000.0f, 2000.0f, 0.0f);
  boundary.SetClosed(true);
  EPerson* cow = MakeAnimal(BEHAVIOUR_ANIMAL_COW, OstVector_cl(100.0f, 0.0f, 0.0f));
  for (int step = 0; step < 200; ++step) cow->GetRoleInfo()->Update();
  ASSERT_GT(actions.Count("moveTo"), 0);
  for (size_t i = 0; i < actions.steps.size(); ++i) {
    const auto& step = actions.steps[i];
    if (step.name != "moveTo") continue;
    EXPECT_EQ(step.mode, kNewList);
    // Recorded moves do not shift the cow, so all targets are measured from its starting point: x
    // from -400 to 600, y from -500 to 500.
    EXPECT_LE(std::abs(step.point.x - 100.0f), 500.0f);
    EXPECT_LE(std::abs(step.point.y), 500.0f);
    // A move must have a step behind it; this also guards the access to i + 1.
    ASSERT_LT(i + 1, actions.steps.size());
    EXPECT_EQ(actions.steps[i + 1].name, "wait");
    EXPECT_EQ(actions.steps[i + 1].mode, kAppend);
    // The pause behind a move is shorter than 1, while a pause on its own can last up to 15.
    EXPECT_LT(actions.steps[i + 1].value, 1.0f);
  }
  // A pause plays the idle animation; a move does not.
  EXPECT_GT(actions.Count("animation"), 0);
}

}  // namespace animal_behaviour_test
