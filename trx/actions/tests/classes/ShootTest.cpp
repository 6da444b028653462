// Shooting: a gangster's own values, the spread of a pistol shot from the
// seeded random table and its ray three times as long, the mission's OnHit
// ending the shooting without harm, a null target refused, wrong
// equipment, a sharpshooter's kill, and the save record.
#include "PoliceMedicFixture.h"
#include "actions/base/EActionMission.h"
#include "actions/classes/EActionShoot.h"
#include "actions/commands/ECommandManager.h"
#include "actions/commands/ECommandScript.h"
#include "actions_test/FakeActionMission.h"
#include "objects/core/ObjectEnums.h"
#include "objects/persons/PersonEnums.h"
#include "objects/persons/RoleInfo.h"
#include "ostra71/game/OstGame.h"

#include <gtest/gtest.h>

#include <cmath>

namespace actions_test {
namespace {

// The shot's trace hits the object the test names (none: nothing hit).
class ShotServices : public RecordingPersonActionServices {
 public:
  bool TraceShot(EGenericObject*, EGenericObject*, const OstVector_cl& start,
                 const OstVector_cl& end, OstVector_cl& hitPoint, bool& hitEntity,
                 EGenericObject*& hitObject) override {
    traces.push_back({start, end});
    hitEntity = hit != nullptr;
    hitObject = hit;
    if (hit == nullptr) return false;
    hitPoint = hit->GetPosition();
    return true;
  }
  struct Trace {
    OstVector_cl start, end;
  };
  EGenericObject* hit = nullptr;
  std::vector<Trace> traces;
};

// A mission that answers OnHit as the test says and counts the questions.
class HitMission : public FakeActionMission {
 public:
  bool OnHit(EGenericObject* shooter, EGenericObject* hit) override {
    asked.push_back({shooter, hit});
    return agree;
  }
  struct Asked {
    EGenericObject* shooter;
    EGenericObject* hit;
  };
  bool agree = true;
  std::vector<Asked> asked;
};

class ShootTest : public PoliceMedicTest {
 protected:
  void SetUp() override {
    PoliceMedicTest::SetUp();
    shots.hit = nullptr;
    shooter = AddGridPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
    target = AddGridPerson(OstVector_cl(300.0f, 0.0f, 0.0f));
    target->SetFlag(OF_SHOOTABLE);
  }
  void TearDown() override {
    Ostra::Game.SetRandSeed(1);
    PoliceMedicTest::TearDown();
  }

  ShotServices shots;
  HitMission mission;
  PathPerson* shooter = nullptr;
  PathPerson* target = nullptr;
};

TEST_F(ShootTest, AGangstersShotUsesItsRolesRangeSpreadAndPowerWithTheSeededTable) {
  shooter->SetRole(ROLE_GANGSTER, false);
  shooter->SetEquipment(EQUIP_PISTOL);
  auto* shoot = static_cast<EActionShoot*>(shooter->PushActionShoot(ACTION_APPEND, target));
  ASSERT_NE(shoot, nullptr);
  EXPECT_FLOAT_EQ(shoot->GetRange(), 900.0f);
  EXPECT_FLOAT_EQ(shoot->GetSpread(), 30.0f);
  EXPECT_FLOAT_EQ(shoot->GetPower(), 190.0f);
  EXPECT_FLOAT_EQ(shoot->GetIdleTime(), 1.0f);

  Ostra::Game.SetRandSeed(7);
  const float r = static_cast<float>(Ostra::Game.GetRand()) / 32768.0f;
  Ostra::Game.SetRandSeed(7);
  // The timer starts at 0.1; the first shot falls due once it has passed
  // the second between shots: after 18 steps of 0.05 s it lies just above.
  game.stepSeconds = 0.05f;
  int steps = 0;
  while (steps < 40 && shots.traces.empty()) {
    EXPECT_EQ(Step(shooter), EAction::kRunning);
    ++steps;
  }
  EXPECT_EQ(steps, 19);
  ASSERT_EQ(shots.traces.size(), 1u);
  const OstVector_cl start = shoot->GetShotStart();
  const OstVector_cl ray = shoot->GetShotEnd() - start;
  const float toTarget = 300.0f;
  // Three times as long, turned by (r - 0.5) x 30 degrees.
  EXPECT_NEAR(ray.GetLength(), 3.0f * toTarget, 1e-2f);
  const float expected = (r - 0.5f) * 30.0f;
  EXPECT_NEAR(std::atan2(ray.y, ray.x) * 57.295776f, expected, 1e-3f);
  EXPECT_LE(std::fabs(expected), 15.0f);
  EXPECT_TRUE(Played(*shooter, "pistolshoot"));
}

TEST_F(ShootTest, AMissionRefusingTheHitEndsTheShootingWithoutDamage) {
  shooter->SetEquipment(EQUIP_PISTOL);
  shots.hit = target;
  mission.agree = false;
  const float life = target->GetLife();
  const int state = target->GetPersonState();
  ASSERT_NE(shooter->PushActionShoot(ACTION_APPEND, target), nullptr);
  game.stepSeconds = 0.05f;
  int result = EAction::kRunning;
  for (int i = 0; i < 40 && result == EAction::kRunning; ++i) result = Step(shooter);
  EXPECT_EQ(result, EAction::kFinished);
  ASSERT_EQ(mission.asked.size(), 1u);
  EXPECT_EQ(mission.asked[0].shooter, shooter);
  EXPECT_EQ(mission.asked[0].hit, target);
  EXPECT_FLOAT_EQ(target->GetLife(), life);
  EXPECT_EQ(target->GetPersonState(), state);
}

TEST_F(ShootTest, AMissNotAsAMissionRefusalKeepsShooting) {
  shooter->SetEquipment(EQUIP_PISTOL);
  ASSERT_NE(shooter->PushActionShoot(ACTION_APPEND, target), nullptr);
  game.stepSeconds = 0.05f;
  for (int i = 0; i < 60; ++i) ASSERT_EQ(Step(shooter), EAction::kRunning);
  // One shot whenever the timer has passed a second: three in three seconds.
  EXPECT_EQ(shots.traces.size(), 3u);
  ASSERT_FALSE(mission.asked.empty());
  EXPECT_EQ(mission.asked[0].hit, nullptr);
}

TEST_F(ShootTest, ANullTargetIsRefusedAndWrongEquipmentAbandons) {
  EXPECT_EQ(shooter->PushActionShoot(ACTION_APPEND, nullptr), nullptr);
  EXPECT_TRUE(shooter->GetActionQueue().IsEmpty());
  shooter->SetEquipment(EQUIP_FIREAXE);
  ASSERT_NE(shooter->PushActionShoot(ACTION_APPEND, target), nullptr);
  EXPECT_EQ(Step(shooter), EAction::kAbandonQueue);
  // A target that cannot be shot.
  shooter->SetEquipment(EQUIP_PISTOL);
  target->ClearFlag(OF_SHOOTABLE);
  ASSERT_NE(shooter->PushActionShoot(ACTION_APPEND, target), nullptr);
  EXPECT_EQ(Step(shooter), EAction::kAbandonQueue);
}

TEST_F(ShootTest, AnInjuredTargetEndsTheShootingAfterTheStandDown) {
  shooter->SetEquipment(EQUIP_PISTOL);
  target->SetState(PERSONSTATE_INJURED);
  ASSERT_NE(shooter->PushActionShoot(ACTION_APPEND, target), nullptr);
  EXPECT_EQ(Step(shooter), EAction::kFinished);
  EXPECT_TRUE(shots.traces.empty());
}

TEST_F(ShootTest, ASquadUnitOutOfRangeApproachesAndShootsAgain) {
  shooter->SetRole(ROLE_SQUAD, false);
  shooter->SetEquipment(EQUIP_PISTOL);
  PathPerson* far = AddGridPerson(OstVector_cl(2000.0f, 0.0f, 0.0f));
  far->SetFlag(OF_SHOOTABLE);
  ASSERT_NE(shooter->PushActionShoot(ACTION_APPEND, far), nullptr);
  EXPECT_EQ(Step(shooter), EAction::kFinished);
  ASSERT_EQ(ListOf(shooter).GetCount(), 2);
  EXPECT_STREQ(ListOf(shooter).GetAction(0)->GetClassName(), "EActionFindPath");
  EXPECT_STREQ(ListOf(shooter).GetAction(1)->GetClassName(), "EActionShoot");
}

TEST_F(ShootTest, ASharpshootersHitKillsThePersonAndEndsAfterItsStay) {
  shooter->SetRole(ROLE_SQUAD, false);
  ECommandScript aimed("AimedShot");
  GetCommandRegistry()->RegisterCommand(&aimed);
  shooter->AssignCommand("AimedShot", true);
  ASSERT_TRUE(shooter->GetRoleInfo()->CanAimedShot());
  shooter->SetEquipment(EQUIP_RIFLE);
  // Far beyond the rifle's range: a sharpshooter shoots at any distance.
  PathPerson* far = AddGridPerson(OstVector_cl(3000.0f, 0.0f, 0.0f));
  far->SetFlag(OF_SHOOTABLE);
  shots.hit = far;
  auto* shoot = static_cast<EActionShoot*>(shooter->PushActionShoot(ACTION_APPEND, far));
  ASSERT_NE(shoot, nullptr);
  EXPECT_EQ(Step(shooter), EAction::kRunning);
  EXPECT_TRUE(shoot->IsDone());
  // Killed: out of the normal state, its life at the death value.
  EXPECT_NE(far->GetPersonState(), PERSONSTATE_NORMAL);
  EXPECT_LE(far->GetLife(), 0.0f);
  // 2 seconds of stay at 0.05 s per step.
  game.stepSeconds = 0.05f;
  int steps = 0;
  int result = EAction::kRunning;
  while (result == EAction::kRunning && steps < 100) {
    result = Step(shooter);
    ++steps;
  }
  EXPECT_EQ(result, EAction::kFinished);
  EXPECT_GE(steps, 40);
  EXPECT_LE(steps, 42);
  shooter->RemoveCommand("AimedShot");
  GetCommandRegistry()->UnregisterCommand(&aimed);
}

TEST_F(ShootTest, TheRecordRoundTrips) {
  shooter->SetEquipment(EQUIP_PISTOL);
  ASSERT_NE(shooter->PushActionShoot(ACTION_APPEND, target), nullptr);
  game.stepSeconds = 0.1f;
  ASSERT_EQ(Step(shooter), EAction::kRunning);
  ASSERT_EQ(Step(shooter), EAction::kRunning);
  EActionList loaded;
  SaveAndLoad(ListOf(shooter), loaded);
  ASSERT_EQ(loaded.GetCount(), 1);
  auto* shoot = dynamic_cast<EActionShoot*>(loaded.GetAction(0));
  ASSERT_NE(shoot, nullptr);
  EXPECT_EQ(shoot->GetTargetId(), target->GetID());
  EXPECT_FLOAT_EQ(shoot->GetRange(), 750.0f);
  EXPECT_FLOAT_EQ(shoot->GetSpread(), 9.0f);
  EXPECT_FLOAT_EQ(shoot->GetPower(), 200.0f);
}

}  // namespace
}  // namespace actions_test
