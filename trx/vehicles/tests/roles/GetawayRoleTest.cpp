// The getaway car: braking at a road block (no burst without a path, no
// second start, the skid from the drawn fractions, the speed falling by
// 0.03 a query), the end of the escape, the drive-by shot with its target
// kept by id, and the record with the rifle's prototype name from outside.
#include "actions/base/EActionList.h"
#include "actions/classes/EActionMove.h"
#include "objects/core/EObject.h"
#include "objects_test/FakeObjectSoundServices.h"
#include "ostra71/game/OstGame.h"
#include "roles/EVehicleRoleGetaway.h"
#include "router_test/RecordFile.h"
#include "vehicles/base/EVehicleGameServices.h"
#include "vehicles_test/VehicleFixture.h"
#include "world/mapactors/EPath.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using vehicles_test::VehicleTest;

// A getaway car whose object path and its speed the tests set.
class GetawayCar : public EVehicle {
 public:
  using EGenericObject::m_objectPath;
  using EGenericObject::m_pathSpeed;
  using EVehicle::EVehicle;
};

// A target that lists the energy it receives (in a list the test owns, so
// that it outlives the target).
struct ReceivedEnergy {
  // Arguments of one ReceiveEnergy call, kept in call order so that a test can check number, kind
  // and source of the hits.
  EnergyType type;
  float amount;
  EActor* source;
};
class ShotTarget : public EObject {
 public:
  ShotTarget(EPrototype* prototype, std::vector<ReceivedEnergy>& received)
      : EObject(prototype), m_received(received) {}
  // Records the hit and doesn't pass it to EObject, so a shot has no effect on the target beyond
  // the entry in the list.
  void ReceiveEnergy(EnergyType type, float amount, EActor* source) override {
    m_received.push_back({type, amount, source});
  }

 private:
  // A reference to the fixture's list. It stays readable after the scene has removed the target,
  // which the test with the deleted target relies on.
  std::vector<ReceivedEnergy>& m_received;
};

// The free play's notices of gangsters leaving their car.
class GangsterNotices : public EVehicleGameServices {
 public:
  // Registers itself as the global service for its own lifetime. The destructor resets it to null,
  // so even a test that an ASSERT ends early leaves no pointer to a dead local object behind.
  GangsterNotices() { EVehicleGameServices::Set(this); }
  ~GangsterNotices() override { EVehicleGameServices::Set(nullptr); }
  void OnGangsterLeaveGetwayCar(EGenericObject* gangster, EGenericObject* car) override {
    left.push_back({gangster, car});
  }
  // One pair per notice: the gangster first, the car second.
  std::vector<std::pair<EGenericObject*, EGenericObject*>> left;
};

// Fixture for a getaway car whose prototype has one child part named "Rifle". The tests step the
// role by calling Update by hand, so each call stands for one tick of game.stepSeconds.
class GetawayRole : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    // Real action lists, so that the pushed actions can be seen.
    EActionQueue::SetCreator([]() -> EActionQueue* { return new EActionList(); });
    prototype = &VehiclePrototype(VT_GANGSTER_GETAWAY);
    rifle = PartPrototype(vehicles_test::kWheelModel);
    // Name and position have to be set before the push_back, because the move leaves child null.
    auto child = std::make_unique<EPrototypeChild>(rifle);
    child->name = "Rifle";
    child->position = kRifleOffset;
    prototype->children.push_back(std::move(child));
  }

  // Puts a new getaway car into the scene at the given place. No test deletes the car itself.
  GetawayCar* Car(const OstVector_cl& at = OstVector_cl()) {
    auto* car = new GetawayCar(prototype, 3, 0);
    scene->AddActor(car, false);
    car->SetPosition(at);
    return car;
  }
  // Uses EXPECT_NE because ASSERT_NE needs a function returning void, and this one returns a
  // reference.
  static EVehicleRoleGetaway& RoleOf(const EVehicle& car) {
    EVehicleRoleGetaway* role = EVehicleRoleGetaway::Of(&car);
    EXPECT_NE(role, nullptr);
    return *role;
  }
  // The car on an object path at the speed, busy driving.
  static void Drive(GetawayCar& car, EPath* path, float speed) {
    car.m_objectPath = path;
    car.m_pathSpeed = speed;
    // The long wait keeps the action queue filled. An idle car would end its braking at the next
    // Update, before the tyres could burst.
    car.PushActionWait(ACTION_APPEND, 100.0f);
  }
  ShotTarget* Target() {
    auto* target = new ShotTarget(PartPrototype(vehicles_test::kWheelModel), received);
    scene->AddActor(target, false);
    return target;
  }
  // Counts the recorded samples with exactly this path, so a sound started twice shows up as 2.
  int CountSamples(const std::string& path) const {
    int n = 0;
    for (const auto& sample : sounds.samples) n += sample.second.path == path ? 1 : 0;
    return n;
  }

  // Offset of the rifle from the car's origin. For an unrotated car the rifle's world position is
  // simply the car's position plus this vector.
  const OstVector_cl kRifleOffset{10.0f, -20.0f, 80.0f};
  EVehiclePrototype* prototype = nullptr;
  EPrototype* rifle = nullptr;
  objects_test::FakeObjectSoundServices sounds;
  std::vector<ReceivedEnergy> received;
  // Outlives the cars that follow it.
  EPath path;
};

// --- Braking at a road block ---

TEST_F(GetawayRole, BrakingWithoutAPathNeverBurstsTheTyresAndStopsWhenIdle) {
  GetawayCar* car = Car();
  EVehicleRoleGetaway& role = RoleOf(*car);
  EXPECT_EQ(role.GetSpeed(), 0.0f);  // before any road block
  Drive(*car, nullptr, 10.0f);
  role.OnRoadblock();
  ASSERT_TRUE(role.IsBraking());
  // Enough ticks to take the timer past the burst delay, so that the missing path is what holds
  // the burst back, not the time.
  for (int tick = 0; tick < 40; ++tick) role.Update();
  EXPECT_GT(role.GetBrakeTimer(), EVehicleRoleGetaway::kBurstDelaySec);
  EXPECT_TRUE(car->IsCurrentAction("EActionWait"));
  EXPECT_EQ(CountSamples(EVehicleRoleGetaway::kTyreDamageSound), 0);
  EXPECT_FALSE(role.WasStoppedByRoadblock());

  // With the queue empty the car is idle, and that alone ends the braking: the next Update marks
  // the car as stopped.
  car->ClearActions();
  role.Update();
  EXPECT_TRUE(role.WasStoppedByRoadblock());
  EXPECT_FALSE(role.IsBraking());
}

TEST_F(GetawayRole, ARoadblockWhileBrakingOrAfterDestructionChangesNothing) {
  GetawayCar* braking = Car();
  EVehicleRoleGetaway& first = RoleOf(*braking);
  Drive(*braking, &path, 10.0f);
  first.OnRoadblock();
  first.Update();
  const float timer = first.GetBrakeTimer();
  // A different path speed makes a second start visible: had the braking begun anew, GetSpeed
  // would give 3 instead of the 10 taken at the first road block.
  braking->m_pathSpeed = 3.0f;
  first.OnRoadblock();
  EXPECT_EQ(first.GetBrakeTimer(), timer);
  EXPECT_EQ(first.GetSpeed(), 10.0f);

  GetawayCar* wreck = Car(OstVector_cl(2000.0f, 0.0f, 0.0f));
  EVehicleRoleGetaway& second = RoleOf(*wreck);
  Drive(*wreck, &path, 10.0f);
  // The wreck still has a path, a speed and an action, so its destruction is the one thing that
  // can keep the braking from starting.
  wreck->Destroy();
  second.OnRoadblock();
  EXPECT_FALSE(second.IsBraking());
  EXPECT_EQ(second.GetSpeed(), 0.0f);
}

TEST_F(GetawayRole, SkidPointsFollowTheTurnsAndLengthsOfTheFractions) {
  // Four fractions in the order ComputeSkidPoints takes them: length and turn of the second leg,
  // then length and turn of the third.
  struct Case {
    float r[4];
  };
  // Worked out: all 0 gives two legs of 100, each turned by 15 degrees; all 0.5 gives 150 and 175
  // without a turn; the last gives 125 at 15 degrees and 212.5 at 9 degrees.
  const Case kCases[] = {
      {{0.0f, 0.0f, 0.0f, 0.0f}}, {{0.5f, 0.5f, 0.5f, 0.5f}}, {{0.25f, 1.0f, 0.75f, 0.2f}}};
  const OstVector_cl position(100.0f, 200.0f, 5.0f);
  // Heading 90 degrees: forward is +y.
  const OstMatrix3x3_cl rotation(0, -1, 0, 1, 0, 0, 0, 0, 1);
  // Degrees per radian, 180 / pi.
  const float kDegrees = 57.29578f;
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.r[0] << " " << c.r[1] << " " << c.r[2] << " " << c.r[3]);
    const auto skid = EVehicleRoleGetaway::ComputeSkidPoints(position, rotation, c.r);
    // The first point lies 50 units straight ahead whatever the fractions are. With forward along
    // +y its x therefore equals the car's.
    EXPECT_NEAR((skid.p1 - position).GetLength(), 50.0f, 1e-3f);
    EXPECT_NEAR(skid.p1.x, position.x, 1e-3f);
    // The legs are taken as differences between neighbouring points, since each one starts where
    // the one before it ends.
    const OstVector_cl second = skid.p2 - skid.p1;
    const OstVector_cl third = skid.p3 - skid.p2;
    EXPECT_NEAR(second.GetLength(), 100.0f * (1.0f + c.r[0]), 1e-2f);
    EXPECT_NEAR(third.GetLength(), 150.0f * c.r[2] + 100.0f, 1e-2f);
    // Each turn's size against the forward axis: |30 r - 15| degrees.
    EXPECT_NEAR(std::fabs(std::atan2(second.x, second.y)) * kDegrees,
                std::fabs(30.0f * c.r[1] - 15.0f), 1e-2f);
    // The third leg's turn is measured against the car's heading as well, not against the second
    // leg, so the two turns don't add up. Passing x before y to atan2 gives the angle from +y.
    EXPECT_NEAR(std::fabs(std::atan2(third.x, third.y)) * kDegrees,
                std::fabs(30.0f * c.r[3] - 15.0f), 1e-2f);
    EXPECT_NEAR(skid.p2.z, position.z, 1e-3f);
    EXPECT_NEAR(skid.p3.z, position.z, 1e-3f);
  }
}

TEST_F(GetawayRole, TyresBurstAfterHalfASecondIntoSkidMovesDrawnR1R3R2R4) {
  // With 0.3 s a tick the timer stands at 0.3 after the first Update and at 0.6 after the second,
  // so the burst at half a second falls into the second.
  game.stepSeconds = 0.3f;
  GetawayCar* car = Car(OstVector_cl(500.0f, -300.0f, 0.0f));
  EVehicleRoleGetaway& role = RoleOf(*car);
  Drive(*car, &path, 10.0f);
  role.OnRoadblock();
  role.Update();
  ASSERT_EQ(car->GetActionQueue().GetCount(), 1);  // 0.3 s: not yet

  // Seed and index fix the random sequence. The test reads four numbers ahead and then sets the
  // index back to 100, so that the role draws the same four.
  Ostra::Game.SetRandSeed(7);
  Ostra::Game.SetRandIndex(100);
  float drawn[4];
  for (float& d : drawn) d = static_cast<float>(Ostra::Game.GetRand()) / 32768.0f;
  Ostra::Game.SetRandIndex(100);
  // The role draws both lengths first and then both turns, while ComputeSkidPoints wants length
  // and turn of each leg together; hence the two middle draws change places.
  const float r[4] = {drawn[0], drawn[2], drawn[1], drawn[3]};
  // Computed before the Update that bursts the tyres, from the same position and rotation the role
  // will start its skid from.
  const auto skid =
      EVehicleRoleGetaway::ComputeSkidPoints(car->GetObjectPosition(), car->GetObjectRotation(), r);
  role.Update();

  // After the burst the timer holds this marker instead of a running time.
  EXPECT_EQ(role.GetBrakeTimer(), EVehicleRoleGetaway::kTyresBurst);
  EXPECT_EQ(car->GetObjectPath(), nullptr);
  // The cast is valid because SetUp installed a creator that makes an EActionList for each queue.
  const auto& list = static_cast<const EActionList&>(car->GetActionQueue());
  // Three moves and nothing else: the long wait from Drive is gone, otherwise the count would be
  // 4.
  ASSERT_EQ(list.GetCount(), 3);
  const OstVector_cl points[] = {skid.p1, skid.p2, skid.p3};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto* move = dynamic_cast<const EActionMove*>(list.GetAction(i));
    ASSERT_NE(move, nullptr);
    EXPECT_FLOAT_EQ(move->GetTargetX(), points[i].x);
    EXPECT_FLOAT_EQ(move->GetTargetY(), points[i].y);
  }
  EXPECT_EQ(CountSamples(EVehicleRoleGetaway::kTyreDamageSound), 1);
  EXPECT_EQ(CountSamples(EVehicleRoleGetaway::kTyreSquealSound), 1);
}

TEST_F(GetawayRole, FromCollisionSpeed10ItTakes334SpeedQueriesToStop) {
  // One tick of 0.6 s is longer than the burst delay, so a single Update bursts the tyres.
  game.stepSeconds = 0.6f;
  GetawayCar* car = Car();
  EVehicleRoleGetaway& role = RoleOf(*car);
  Drive(*car, &path, 10.0f);
  role.OnRoadblock();
  // Before the burst the speed holds.
  EXPECT_EQ(role.GetSpeed(), 10.0f);
  role.Update();
  ASSERT_EQ(role.GetBrakeTimer(), EVehicleRoleGetaway::kTyresBurst);
  // Each query after the burst lowers the speed by 0.03, so reading it has a side effect. 333
  // queries take off 9.99 and leave 0.01; the 334th reaches 0. A further GetSpeed call ahead of
  // the loop would shift the count. The limit of 1000 ends the loop if the speed stops falling.
  int queries = 1;
  while (car->GetSpeed() > 0.0f && queries < 1000) ++queries;
  EXPECT_EQ(queries, 334);
  // One more query stays at 0; the speed doesn't go negative.
  EXPECT_EQ(car->GetSpeed(), 0.0f);
  // Speed 0 ends the braking, moves or not.
  role.Update();
  EXPECT_TRUE(role.WasStoppedByRoadblock());
  // The burst had replaced Drive's wait with skid moves, so this wait is a new one, put in place
  // of the moves at the stop.
  EXPECT_TRUE(car->IsCurrentAction("EActionWait"));
}

// --- The end of the escape ---

TEST_F(GetawayRole, EndEscapeWithoutPassengersChangesNothing) {
  GetawayCar* car = Car();
  EVehicleRoleGetaway& role = RoleOf(*car);
  car->SetStandardPath("road");
  car->SetEscapePath("flight");
  Drive(*car, &path, 10.0f);
  // Set to false so that a change to parking, which the end of an escape brings for a car with
  // passengers, would be noticed.
  car->SetParking(false);
  role.EndEscape();
  EXPECT_EQ(car->GetObjectPath(), &path);
  EXPECT_EQ(car->GetActionQueue().GetCount(), 1);
  EXPECT_EQ(std::string(car->GetStandardPath().GetText()), "road");
  EXPECT_EQ(std::string(car->GetEscapePath().GetText()), "flight");
  EXPECT_FALSE(car->IsParking());
}

TEST_F(GetawayRole, EndEscapeSendsTheGangstersOutAndParksWithoutPaths) {
  GangsterNotices freeplay;
  // Set before EndEscape so that the notice to the free play services can be checked.
  game.freeplay = true;
  GetawayCar* car = Car();
  EVehicleRoleGetaway& role = RoleOf(*car);
  EPerson* gangster = AddPerson(ROLE_GANGSTER, "gangster");
  // A passenger who isn't a gangster: EndEscape must neither make him flee nor give him an action,
  // and no notice is sent for him.
  EPerson* hostage = AddPerson(ROLE_CIVILIAN, "hostage");
  ASSERT_TRUE(car->AddPassenger(gangster));
  ASSERT_TRUE(car->AddPassenger(hostage));
  car->SetStandardPath("road");
  car->SetEscapePath("flight");
  Drive(*car, &path, 10.0f);
  car->SetParking(false);

  role.EndEscape();
  EXPECT_TRUE(gangster->IsFleeing());
  EXPECT_TRUE(gangster->IsCurrentAction("EActionLeaveCar"));
  EXPECT_FALSE(hostage->IsFleeing());
  EXPECT_TRUE(hostage->IsIdle());
  ASSERT_EQ(freeplay.left.size(), 1u);
  EXPECT_EQ(freeplay.left[0].first, gangster);
  EXPECT_EQ(freeplay.left[0].second, car);
  EXPECT_TRUE(car->IsParking());
  // Idle means that the wait from Drive was cleared too, not just the path.
  EXPECT_TRUE(car->IsIdle());
  EXPECT_EQ(car->GetObjectPath(), nullptr);
  EXPECT_EQ(car->GetStandardPath().Length(), 0);
  EXPECT_EQ(car->GetEscapePath().Length(), 0);
}

// --- The drive-by shot ---

TEST_F(GetawayRole, ASecondShotIsIgnoredAndTheShotLastsUntilTheRifleIsIn) {
  GetawayCar* car = Car(OstVector_cl(40.0f, 60.0f, 0.0f));
  EVehicleRoleGetaway& role = RoleOf(*car);
  ShotTarget* target = Target();
  ShotTarget* other = Target();
  // Without a rifle the call is dropped and not remembered: adding the rifle afterwards needs a
  // new StartShooting.
  role.StartShooting(target, 100.0f);
  EXPECT_FALSE(role.IsDriveByShooting());  // no rifle yet
  ASSERT_TRUE(role.AddRifle());

  role.StartShooting(target, 100.0f);
  // Differs in both target and damage, so the checks below show that neither value of the running
  // shot was overwritten.
  role.StartShooting(other, 5.0f);
  EXPECT_EQ(role.GetShotState(), EVehicleRoleGetaway::kTakingOut);
  EXPECT_EQ(role.GetTargetId(), target->GetID());
  EXPECT_EQ(role.GetDamage(), 100.0f);

  // Each Update moves the shot on by one state: from taking out to shooting, then to taking in,
  // then to the end. The sound comes with the first step, the energy with the second.
  role.Update();
  EXPECT_EQ(role.GetShotState(), EVehicleRoleGetaway::kShooting);
  const OstVector_cl at = role.GetRifle()->GetObjectPosition();
  const OstVector_cl expected = car->GetObjectPosition() + kRifleOffset;
  EXPECT_NEAR((at - expected).GetLength(), 0.0f, 1e-3f);
  EXPECT_EQ(CountSamples(EVehicleRoleGetaway::kShotSound), 1);
  EXPECT_TRUE(received.empty());

  // Delivers the energy. The rifle is still out, so the car counts as shooting for one more
  // Update.
  role.Update();
  // The move action asks through the vehicle seam.
  EXPECT_TRUE(EObjectVehicleServices::Get()->IsGetawayShooting(car));
  ASSERT_EQ(received.size(), 1u);
  // Fleeing: a shot in flight.
  EXPECT_EQ(received[0].type, ENERGYTYPE_FLIGHTSHOT);
  EXPECT_EQ(received[0].amount, 100.0f);
  EXPECT_EQ(received[0].source, car);

  // Takes the rifle in and ends the shot; the list must not grow by a second hit.
  role.Update();
  EXPECT_FALSE(EObjectVehicleServices::Get()->IsGetawayShooting(car));
  EXPECT_EQ(received.size(), 1u);
}

TEST_F(GetawayRole, ATargetDeletedDuringTheShotReceivesNothing) {
  GetawayCar* car = Car();
  EVehicleRoleGetaway& role = RoleOf(*car);
  role.SetEscaping(false);
  ShotTarget* target = Target();
  ASSERT_TRUE(role.AddRifle());
  role.StartShooting(target, 50.0f);
  role.Update();
  ASSERT_EQ(role.GetShotState(), EVehicleRoleGetaway::kShooting);
  // Removed between the sound and the hit. The role knows its target by id, so the next Update has
  // to find no actor under it instead of using an old pointer.
  scene->RemoveActor(target);

  role.Update();
  // The shot runs through its remaining states even without a target, so the rifle is still taken
  // in.
  EXPECT_EQ(role.GetShotState(), EVehicleRoleGetaway::kTakingIn);
  role.Update();
  EXPECT_FALSE(role.IsDriveByShooting());
  EXPECT_TRUE(received.empty());
}

// --- The record ---

TEST_F(GetawayRole, RecordRoundTripsWithTheRifleAndTheTarget) {
  GetawayCar* car = Car();
  EVehicleRoleGetaway& role = RoleOf(*car);
  ShotTarget* target = Target();
  ASSERT_TRUE(role.AddRifle());
  role.StartShooting(target, 25.0f);
  Drive(*car, &path, 10.0f);
  role.OnRoadblock();
  // One Update with both processes running, so the record holds a braking and a shot in progress
  // rather than default values.
  role.Update();

  router_test::RecordFile records;
  const router_test::Bytes saved =
      records.Write([&role](ESerializer& s) { return role.SerializeTo(s); });
  ASSERT_FALSE(saved.empty());
  // Read into the role of a second car, so that nothing left over in the first role can hide a
  // field that wasn't restored.
  EVehicleRoleGetaway& copy = RoleOf(*Car(OstVector_cl(3000.0f, 0.0f, 0.0f)));
  ASSERT_TRUE(records.Read(saved, [&copy](ESerializer& s) { return copy.SerializeFrom(s); }));
  ASSERT_NE(copy.GetRifle(), nullptr);
  // The record carries the prototype's name; looking it up must lead to the very same prototype
  // object.
  EXPECT_EQ(copy.GetRifle()->GetPrototype(), rifle);
  EXPECT_EQ(copy.GetShotState(), role.GetShotState());
  EXPECT_EQ(copy.GetTargetId(), target->GetID());
  EXPECT_TRUE(copy.IsBraking());
  // Writing the copy again must give the same bytes, which also covers stored values that have no
  // check of their own above.
  EXPECT_EQ(records.Write([&copy](ESerializer& s) { return copy.SerializeTo(s); }), saved);

  // A record cut short fails.
  const router_test::Bytes cut(saved.begin(), saved.end() - 3);
  EXPECT_FALSE(records.Read(cut, [&copy](ESerializer& s) { return copy.SerializeFrom(s); }));
}

TEST_F(GetawayRole, ARifleNameFromASaveIsLookedUpOnlyAsAGamePrototypeFile) {
  struct Case {
    std::string name;
    bool rifle;
  };
  // Besides the rifle's own file: a bare relative path, ".." with slashes, ".." with backslashes,
  // another folder, an absolute path, another extension, and a well-formed name without a file.
  const Case kCases[] = {
      {rifle->file.GetText(), true},
      {"../x", false},
      {"mod:Prototypes/../../etc/x.txp", false},
      {"mod:Prototypes\\..\\x.txp", false},
      {"mod:Models/x.txp", false},
      {"/etc/x.txp", false},
      {"mod:Prototypes/Vehicles/Parts/part0.xml", false},
      {"mod:Prototypes/missing.txp", false},
  };
  EVehicleRoleGetaway& role = RoleOf(*Car());
  router_test::RecordFile records;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Gives the role a rifle before each read, so a null rifle afterwards is the result of the
    // record and not of the round before.
    ASSERT_TRUE(role.AddRifle());
    // Writes the record by hand in the order SerializeFrom reads it. A change to the record's
    // layout has to be made here and in the test of the damaged record as well.
    const router_test::Bytes record = records.Write([&c](ESerializer& s) {
      s.WriteBool(false);
      s.WriteBool(false);
      s.WriteInt(EVehicleRoleGetaway::kShooting);
      s.WriteVector(OstVector_cl(1.0f, 2.0f, 3.0f));
      s.WriteMatrix3(OstMatrix3x3_cl(1, 0, 0, 0, 1, 0, 0, 0, 1));
      s.WriteFloat(0.0f);
      s.WriteFloat(0.0f);
      for (int effect = 0; effect < 3; ++effect) s.WriteBool(false);
      // Says that a rifle follows; the prototype name comes next just because this is true.
      s.WriteBool(true);
      s.WriteBLString(BLString(c.name.c_str()));
      s.WriteInt(-1);
      s.WriteBool(true);
      return !s.Failed();
    });
    // A name that is turned down doesn't fail the read. The record is accepted, and the role
    // merely ends up without a rifle.
    ASSERT_TRUE(records.Read(record, [&role](ESerializer& s) { return role.SerializeFrom(s); }));
    EXPECT_EQ(role.GetRifle() != nullptr, c.rifle);
    // Without its rifle the shot cannot go on.
    EXPECT_EQ(role.IsDriveByShooting(), c.rifle);
  }
}

TEST_F(GetawayRole, ADamagedRecordIsRefusedAndChangesNothing) {
  EVehicleRoleGetaway& role = RoleOf(*Car());
  ASSERT_TRUE(role.AddRifle());
  router_test::RecordFile records;
  const router_test::Bytes record = records.Write([](ESerializer& s) {
    s.WriteBool(true);
    s.WriteBool(true);
    s.WriteInt(7);  // no shot state
    s.WriteVector(OstVector_cl());
    s.WriteMatrix3(OstMatrix3x3_cl(1, 0, 0, 0, 1, 0, 0, 0, 1));
    s.WriteFloat(1.0f);
    s.WriteFloat(0.0f);
    // Three effects and the rifle flag, all false. Without a rifle no name is written, so the
    // target id follows directly.
    for (int effect = 0; effect < 4; ++effect) s.WriteBool(false);
    s.WriteInt(-1);
    s.WriteBool(true);
    return !s.Failed();
  });
  EXPECT_FALSE(records.Read(record, [&role](ESerializer& s) { return role.SerializeFrom(s); }));
  // The record says there is no rifle, so a rifle that is still here shows that the refused record
  // wasn't applied in part.
  EXPECT_NE(role.GetRifle(), nullptr);
  EXPECT_FALSE(role.WasStoppedByRoadblock());
  EXPECT_FALSE(role.IsBraking());
}

}  // namespace
