// The police water cannon vehicle: turning onto the nearest free person in
// steps of 5 degrees, the range, the persons it never targets, the water
// switch stopping jet and sound, the 0 / -1 rule of the target id, and the
// role's record.
#include "actions/classes/EWaterJet.h"
#include "ostra71/math/OstMath.h"
#include "roles/EVehicleRoleWAW.h"
#include "vehicles_test/CannonVehicles.h"

#include <cmath>
#include <functional>

// A named namespace: the test sources are compiled together.
namespace water_cannon_role_test {

using vehicles_test::CannonVehicleTest;
using vehicles_test::RecordingActionQueue;
using vehicles_test::TestVehicle;

float HeadingOf(const EGenericObject& object) {
  float heading = 0.0f, pitch = 0.0f, roll = 0.0f;
  Ostra::Math.MatrixToEuler(object.GetObjectRotation(), heading, pitch, roll);
  return heading > 180.0f ? heading - 360.0f : heading;
}

// A person that keeps the water energy it receives.
class SprayedPerson : public EPerson {
 public:
  using EPerson::EPerson;
  void ReceiveEnergy(EnergyType type, float amount, EActor* source) override {
    if (type == ENERGYTYPE_WATER) water += amount, lastSource = source;
  }
  float water = 0.0f;
  EActor* lastSource = nullptr;
};

class WaterCannonRole : public CannonVehicleTest {
 protected:
  // A water cannon vehicle at the origin, its cannon placed by one tick.
  void SetUp() override {
    CannonVehicleTest::SetUp();
    vehicle = AddCannonVehicle(VT_POLICE_WAW);
    role = EVehicleRoleWAW::Of(vehicle);
    ASSERT_NE(role, nullptr);
    ASSERT_NE(role->GetCannon(), nullptr);
    role->Update();
    cannon = role->GetCannon()->GetObjectPosition();
  }
  // A civilian at the offset from the cannon.
  SprayedPerson* PersonAt(const OstVector_cl& offset, PersonRole personRole = ROLE_CIVILIAN) {
    auto* person = new SprayedPerson(&personPrototype);
    person->SetRole(personRole, false);
    scene->AddActor(person, false);
    person->SetPosition(cannon + offset);
    PutInGrid(*person);
    return person;
  }
  void WaterOn(bool on) { EObjectVehicleServices::Get()->SetWaterOn(vehicle, on); }
  // The path of the sample of the id, or "" for none.
  bool IsJetSoundPlaying() {
    const auto* sample = sounds.Find(role->GetJetSound());
    return sample != nullptr && sample->playing && sample->path == EVehicleRoleWAW::kJetSound;
  }

  TestVehicle* vehicle = nullptr;
  EVehicleRoleWAW* role = nullptr;
  OstVector_cl cannon;
};

TEST_F(WaterCannonRole, APersonBehindTakesThirtySixTurnsAndIsSprayedTheTickAfter) {
  SprayedPerson* person = PersonAt(OstVector_cl(-400, 0, 0));
  WaterOn(true);
  for (int tick = 1; tick <= 36; ++tick) {
    role->Update();
    SCOPED_TRACE(tick);
    EXPECT_EQ(role->GetTarget(), person);
    EXPECT_NEAR(std::fabs(HeadingOf(*role->GetCannon())), 5.0f * tick, 1e-2f);
    EXPECT_FALSE(role->GetWaterJet()->IsActive());
    EXPECT_EQ(person->water, 0.0f);
  }
  role->Update();
  EXPECT_TRUE(role->GetWaterJet()->IsActive());
  EXPECT_FLOAT_EQ(person->water, EVehicleRoleWAW::kPower);
  EXPECT_EQ(person->lastSource, vehicle);
  EXPECT_TRUE(IsJetSoundPlaying());
  EXPECT_FLOAT_EQ(role->GetWaterJet()->elevation, 25.0f);
  EXPECT_TRUE(role->IsWaterCannonActive());
}

TEST_F(WaterCannonRole, APersonJustInsideTheRangeIsTakenAndOneAtItIsNot) {
  SprayedPerson* far = PersonAt(OstVector_cl(EVehicleRoleWAW::kRange, 0, 0));
  ASSERT_EQ((far->GetObjectPosition() - cannon).GetLength(), EVehicleRoleWAW::kRange);
  WaterOn(true);
  role->Update();
  EXPECT_EQ(role->GetTarget(), nullptr);
  EXPECT_EQ(role->GetTargetId(), -1);
  SprayedPerson* near = PersonAt(OstVector_cl(0, -749, 0));
  role->Update();
  EXPECT_EQ(role->GetTarget(), near);
  EXPECT_EQ(role->GetTargetId(), near->GetID());
}

TEST_F(WaterCannonRole, SquadAnimalsInjuredArrestedAndIndoorPersonsAreNeverTargeted) {
  EObject* house = AddBurningObject(cannon + OstVector_cl(0, 2000, 0), false);
  struct Case {
    const char* name;
    PersonRole role;
    std::function<void(EPerson&)> make;
    bool targeted;
  };
  const Case kCases[] = {
      {"civilian", ROLE_CIVILIAN, [](EPerson&) {}, true},
      {"gangster", ROLE_GANGSTER, [](EPerson&) {}, true},
      {"squad", ROLE_SQUAD, [](EPerson&) {}, false},
      {"animal", ROLE_ANIMAL, [](EPerson&) {}, false},
      {"injured", ROLE_CIVILIAN, [](EPerson& p) { p.SetState(PERSONSTATE_INJURED); }, false},
      {"arrested", ROLE_CIVILIAN, [](EPerson& p) { p.SetArrested(true, nullptr); }, false},
      {"indoors", ROLE_CIVILIAN, [house](EPerson& p) { p.SetEnteredHouse(house); }, false},
  };
  WaterOn(true);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SprayedPerson* person = PersonAt(OstVector_cl(300, 0, 0), c.role);
    c.make(*person);
    // A civilian farther away is the one left when the near person is not.
    SprayedPerson* other = PersonAt(OstVector_cl(600, 0, 0));
    role->Update();
    EXPECT_EQ(role->GetTarget(), c.targeted ? person : other);
    scene->RemoveActor(person);
    scene->RemoveActor(other);
  }
}

TEST_F(WaterCannonRole, WaterOffStopsJetAndSoundInTheSameTick) {
  SprayedPerson* person = PersonAt(OstVector_cl(300, 0, 0));
  WaterOn(true);
  role->Update();
  ASSERT_TRUE(role->GetWaterJet()->IsActive());
  const EObjectSoundServices::SampleId sound = role->GetJetSound();
  ASSERT_TRUE(IsJetSoundPlaying());
  // One sound for the whole spray.
  role->Update();
  EXPECT_EQ(role->GetJetSound(), sound);
  EXPECT_FLOAT_EQ(person->water, 2.0f * EVehicleRoleWAW::kPower);

  WaterOn(false);
  role->Update();
  EXPECT_FALSE(role->GetWaterJet()->IsActive());
  EXPECT_EQ(role->GetJetSound(), 0);
  EXPECT_FALSE(sounds.Find(sound)->playing);
  EXPECT_FLOAT_EQ(person->water, 2.0f * EVehicleRoleWAW::kPower);
}

TEST_F(WaterCannonRole, ABusyVehicleDropsItsTarget) {
  PersonAt(OstVector_cl(300, 0, 0));
  WaterOn(true);
  role->Update();
  ASSERT_TRUE(role->GetWaterJet()->IsActive());
  RecordingActionQueue::Of(*vehicle).count = 1;
  role->Update();
  EXPECT_EQ(role->GetTarget(), nullptr);
  EXPECT_FALSE(role->GetWaterJet()->IsActive());
}

TEST_F(WaterCannonRole, ATickWithoutTargetKeepsTheCannonsRotation) {
  // Until the first tick the id is 0, which puts the cannon on the
  // vehicle's heading every tick.
  EXPECT_NEAR(HeadingOf(*role->GetCannon()), 0.0f, 1e-3f);
  SprayedPerson* person = PersonAt(OstVector_cl(0, 300, 0));
  WaterOn(true);
  for (int tick = 0; tick < 10; ++tick) role->Update();
  const float aimed = HeadingOf(*role->GetCannon());
  EXPECT_NEAR(aimed, 50.0f, 1e-2f);
  scene->RemoveActor(person);
  WaterOn(false);
  role->Update();
  EXPECT_EQ(role->GetTargetId(), -1);
  EXPECT_EQ(role->GetTarget(), nullptr);
  // The cannon turns back towards the front by one step only.
  EXPECT_NEAR(HeadingOf(*role->GetCannon()), aimed - 5.0f, 1e-2f);
}

TEST_F(WaterCannonRole, APersonAtTheNozzleLeavesTheJetOffWithoutNaN) {
  SprayedPerson* person = PersonAt(OstVector_cl(300, 0, 0));
  WaterOn(true);
  role->Update();
  ASSERT_TRUE(role->GetWaterJet()->IsActive());
  person->SetPosition(role->GetWaterJet()->origin);
  PutInGrid(*person);
  role->Update();
  EXPECT_FALSE(role->GetWaterJet()->IsActive());
  const OstMatrix3x3_cl rotation = role->GetCannon()->GetObjectRotation();
  for (int i = 0; i < 9; ++i) EXPECT_FALSE(std::isnan(rotation.m[i])) << i;
}

TEST_F(WaterCannonRole, TheRecordFindsTheTargetAndStartsTheSoundAgain) {
  SprayedPerson* person = PersonAt(OstVector_cl(300, 0, 0));
  WaterOn(true);
  role->Update();
  ASSERT_TRUE(IsJetSoundPlaying());
  const router_test::Bytes record = SaveRole(*role);
  ASSERT_FALSE(record.empty());

  TestVehicle* copy = AddCannonVehicle(VT_POLICE_WAW);
  EVehicleRoleWAW* read = EVehicleRoleWAW::Of(copy);
  ASSERT_TRUE(LoadRole(*read, record));
  EXPECT_TRUE(read->IsWaterCannonActive());
  EXPECT_EQ(read->GetTarget(), person);
  EXPECT_EQ(read->GetTargetId(), person->GetID());
  // The saved handle only says the sound played: a new one is started.
  EXPECT_GT(read->GetJetSound(), role->GetJetSound());
  EXPECT_TRUE(sounds.Find(read->GetJetSound())->playing);
  EXPECT_EQ(SaveRole(*read).size(), record.size());

  // Its jet is not running yet: a tick without spraying stops the sound.
  const EObjectSoundServices::SampleId restarted = read->GetJetSound();
  EObjectVehicleServices::Get()->SetWaterOn(copy, false);
  read->Update();
  EXPECT_FALSE(sounds.Find(restarted)->playing);
  EXPECT_EQ(read->GetJetSound(), 0);

  // A target the scene no longer holds reads as none; a cut record fails.
  scene->RemoveActor(person);
  ASSERT_TRUE(LoadRole(*read, record));
  EXPECT_EQ(read->GetTarget(), nullptr);
  EXPECT_EQ(read->GetTargetId(), -1);
  EXPECT_FALSE(LoadRole(*read, router_test::Bytes(record.begin(), record.end() - 2)));
}

TEST_F(WaterCannonRole, DestroyedItDropsCannonJetAndSound) {
  PersonAt(OstVector_cl(300, 0, 0));
  WaterOn(true);
  role->Update();
  const EObjectSoundServices::SampleId sound = role->GetJetSound();
  role->OnDestroyed();
  EXPECT_EQ(role->GetCannon(), nullptr);
  EXPECT_EQ(role->GetWaterJet(), nullptr);
  EXPECT_EQ(role->GetTargetId(), 0);
  EXPECT_FALSE(sounds.Find(sound)->playing);
}

}  // namespace water_cannon_role_test
