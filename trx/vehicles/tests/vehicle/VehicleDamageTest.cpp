// The vehicle's damage and destruction: the smoke threshold and the relief,
// the smoke's cost per step, shots against the resistance, the energy types,
// the explosion (refused by the mission, the casualties, the wreck model,
// the thrown-up motion, the burn mark), the wreck without explosion and the
// patients of an ambulance leaving the scene with it.
#include "actions/base/EActionList.h"
#include "gfx/particles/ParticleEffect.h"
#include "objects_test/FakeObjectPhysicsServices.h"
#include "objects_test/FakeObjectSoundServices.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/model/OstModel.h"
#include "vehicles/base/EVehicleGameServices.h"
#include "vehicles_test/VehicleFixture.h"
#include "world/mapactors/EPath.h"

#include <map>
#include <string>

namespace {

using vehicles_test::TestVehicle;
using vehicles_test::VehicleTest;

// The free play's energy notices, in order.
class RecordingVehicleGame : public EVehicleGameServices {
 public:
  // One received energy as the game heard of it. The pointers are kept for comparing identities
  // and don't keep their objects alive.
  struct Notice {
    EGenericObject* vehicle;
    EActor* source;
    int type;
  };
  // Registers itself for as long as it lives. The destructor sets null rather than an earlier
  // instance, so two of these must not overlap.
  RecordingVehicleGame() { EVehicleGameServices::Set(this); }
  ~RecordingVehicleGame() override { EVehicleGameServices::Set(nullptr); }
  void OnVehicleEnergy(EGenericObject* vehicle, EActor* source, int type) override {
    notices.push_back({vehicle, source, type});
  }
  std::vector<Notice> notices;
};

// Adds real action queues and recorders for vehicle notices and sounds to the shared fixture. As
// members, the recorders are built before SetUp and destroyed after TearDown, so they still stand
// while the vehicles are being deleted.
class VehicleDamage : public VehicleTest {
 protected:
  void SetUp() override {
    // The base goes first, as it builds the scene and registers the vehicles. The creator has to
    // be set before a test makes its first vehicle or person.
    VehicleTest::SetUp();
    // Real action lists, so that the pushed actions can be seen.
    EActionQueue::SetCreator([]() -> EActionQueue* { return new EActionList(); });
  }

  // The test's one vehicle prototype; a vehicle takes the type it has when
  // it is made.
  EVehiclePrototype& Prototype() {
    // Made on first use and then reused, since each call of VehiclePrototype() registers another
    // prototype under a new file. The prototype manager owns it, so the fixture keeps a plain
    // pointer.
    if (m_prototype == nullptr) m_prototype = &VehiclePrototype();
    return *m_prototype;
  }
  // A vehicle of the type with two seats and one transport place.
  TestVehicle* Car(int type = VT_NOSQUAD, const OstVector_cl& at = OstVector_cl()) {
    // This overwrites any taskType a test has set on the prototype itself. Other fields, such as
    // wreck or dirtSpot, stay as the test left them.
    Prototype().taskType = type;
    return AddVehicle(&Prototype(), 2, 1, at);
  }
  // Returned as a std::string so that the tests compare text and not pointers. They take an empty
  // result to mean an empty queue.
  static std::string FirstAction(const EGenericObject* object) {
    return object->GetActionQueue().GetFirstClassName();
  }
  // The model the vehicle shows at the moment, wrecked or not, so the tests can also note the
  // intact model before an explosion. Without an entity or a model it is empty.
  static std::string WreckModel(const EVehicle* car) {
    const OstBaseEntity_cl* entity = car->GetEntity();
    return entity != nullptr && entity->GetModel() != nullptr
               ? entity->GetModel()->GetModelFileName()
               : "";
  }

  RecordingVehicleGame vehicleGame;
  objects_test::FakeObjectSoundServices sounds;

  // Outlives the vehicles (and the actions that name it), which the
  // fixture's tear-down deletes.
  EPath path;

 private:
  EVehiclePrototype* m_prototype = nullptr;
};

// Damage of 4501 leaves 499 and starts the smoke, while 4500 leaves exactly 500 and does not.
// IsDamaged() holds in both cases, so being damaged does not depend on the smoke.
TEST_F(VehicleDamage, FallingBelowATenthStartsTheSmokeAndOrdersEveryoneOut) {
  struct Case {
    float damage;
    bool smokes;
  };
  // Max energy 5000: below 500 smokes, 500 itself does not.
  const Case kCases[] = {{4501.0f, true}, {4500.0f, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.damage);
    TestVehicle* car = Car();
    EPerson* driver = AddPerson(ROLE_SQUAD, "driver");
    EPerson* patient = AddPerson(ROLE_CIVILIAN, "patient");
    ASSERT_TRUE(car->AddPassenger(driver));
    ASSERT_TRUE(car->AddTransport(patient));
    // Gives the vehicle an order it can lose: when the smoke starts, its queue is emptied and the
    // count falls from 1 to 0.
    car->PushActionWait(ACTION_APPEND, 10.0f);
    ASSERT_EQ(car->GetActionQueue().GetCount(), 1);

    car->Damage(c.damage);
    EXPECT_FLOAT_EQ(car->GetEnergy(), 5000.0f - c.damage);
    EXPECT_TRUE(car->IsDamaged());
    EXPECT_EQ(car->IsSmoking(), c.smokes);
    EXPECT_EQ(car->GetSmokeEffectName() == "carsmoke01", c.smokes);
    EXPECT_EQ(car->GetActionQueue().GetCount(), c.smokes ? 0 : 1);
    for (const EPerson* aboard : {driver, patient}) {
      // Both the seated driver and the carried patient get the order to leave. Without smoke their
      // queues stay empty.
      EXPECT_EQ(FirstAction(aboard), c.smokes ? "EActionLeaveCar" : "");
    }
  }
}

// The first hit leaves 400, below the threshold of 500. The second would take the energy to -600,
// but it stops at 0.
TEST_F(VehicleDamage, TheSmokeStartsOnlyOnceAndTheEnergyStopsAtZero) {
  TestVehicle* car = Car();
  car->Damage(4600.0f);
  ASSERT_TRUE(car->IsSmoking());
  // Boards after the smoke has started, so an order to leave could come from the second hit alone.
  EPerson* late = AddPerson(ROLE_SQUAD, "late");
  ASSERT_TRUE(car->AddPassenger(late));
  car->Damage(1000.0f);
  EXPECT_EQ(car->GetEnergy(), 0.0f);
  // Already smoking: nobody is ordered out again.
  EXPECT_EQ(FirstAction(late), "");
}

// Relief is damage with a negative sign. It is recorded apart from the energy, keeps its sign, and
// goes back to 0 once the smoke is out: -7500 is kept and the smoke stays, -7600 ends it.
TEST_F(VehicleDamage, ReliefPutsTheSmokeOutOnlyBeyond7500) {
  struct Case {
    float relief;
    bool smokesAfter;
    float reliefAfter;
  };
  const Case kCases[] = {
      // Damage 0 is relief of 0: nothing changes.
      {0.0f, true, 0.0f},
      {-7500.0f, true, -7500.0f},
      {-7600.0f, false, 0.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.relief);
    TestVehicle* car = Car();
    car->Damage(4600.0f);
    ASSERT_TRUE(car->IsSmoking());
    car->Damage(c.relief);
    EXPECT_EQ(car->IsSmoking(), c.smokesAfter);
    EXPECT_EQ(car->IsDamaged(), c.smokesAfter);
    EXPECT_EQ(car->GetSmokeEffect() != nullptr, c.smokesAfter);
    EXPECT_FLOAT_EQ(car->GetSmokeRelief(), c.reliefAfter);
    // Relief does not repair: after the hit of 4600 the energy stays at 400 in every case.
    EXPECT_FLOAT_EQ(car->GetEnergy(), 400.0f);
  }
}

TEST_F(VehicleDamage, SmokingCostsHalfAnEnergyPerStepAtTwentyStepsAndRepairingAddsTwoAndAHalf) {
  TestVehicle* car = Car();
  car->Damage(4600.0f);
  // The hit leaves 400, far enough from 0 that one step's cost shows in full and does not end in
  // an explosion.
  const float before = car->GetEnergy();
  ASSERT_FALSE(car->Update());
  EXPECT_NEAR(before - car->GetEnergy(), 0.5f, 1e-4f);
  // The effect rides on the smoke point.
  ASSERT_NE(car->GetSmokeEffect(), nullptr);
  const OstVector_cl at = car->GetSmokeEffect()->GetPosition();
  // The expected place is put together from two sources: x comes from the smoke point, z from the
  // top of the vehicle's bounds.
  const OstVector_cl point = car->GetSmokePoint();
  EXPECT_FLOAT_EQ(at.x, point.x);
  EXPECT_FLOAT_EQ(at.z, car->GetBounds().maxZ);
  // Repairing adds 2.5 a step, smoking or not.
  car->SetRepairing(true);
  const float smoking = car->GetEnergy();
  ASSERT_FALSE(car->Update());
  // The vehicle still smokes, so the net gain is 2.5 repaired less 0.5 burnt, which is 2.0.
  EXPECT_NEAR(car->GetEnergy() - smoking, 2.0f, 1e-4f);
}

// The resistance is subtracted from the shot and the rest is held back as pending: 31 against 30
// leaves 1, and 30 against 30 leaves nothing. A flight shot marks the vehicle as hit in flight
// even when nothing gets through.
TEST_F(VehicleDamage, OnlyWhatPassesTheShotResistanceHurtsAtTheNextUpdate) {
  struct Case {
    EnergyType type;
    float shot;
    float pending;
    bool hitInFlight;
  };
  const Case kCases[] = {
      {ENERGYTYPE_SHOT, 30.0f, 0.0f, false},
      {ENERGYTYPE_SHOT, 31.0f, 1.0f, false},
      {ENERGYTYPE_FLIGHTSHOT, 30.0f, 0.0f, true},
      {ENERGYTYPE_FLIGHTSHOT, 31.0f, 1.0f, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.shot);
    TestVehicle* car = Car();
    // Set explicitly so that the numbers of the cases don't depend on what the prototype gives the
    // vehicle.
    car->SetShotResistance(30.0f);
    car->ReceiveEnergy(c.type, c.shot, nullptr);
    EXPECT_FLOAT_EQ(car->GetPendingShotDamage(), c.pending);
    EXPECT_EQ(car->IsHitInFlight(), c.hitInFlight);
    // Receiving the shot leaves the energy alone. The Update() that follows takes the pending part
    // off and clears it.
    EXPECT_EQ(car->GetEnergy(), 5000.0f);
    ASSERT_FALSE(car->Update());
    EXPECT_FLOAT_EQ(car->GetEnergy(), 5000.0f - c.pending);
    EXPECT_EQ(car->GetPendingShotDamage(), 0.0f);
    // A hit that leaves energy is no longer one in flight.
    EXPECT_EQ(car->IsHitInFlight(), c.hitInFlight && c.pending == 0.0f);
  }
}

// Destruction takes two updates. The first brings the energy to 0 and keeps the hit in flight, the
// second turns that into the explosion.
TEST_F(VehicleDamage, AVehicleShotDownInFlightWaitsAndLeavesPlay) {
  TestVehicle* car = Car();
  // No resistance is set here, and the test counts on all 5000 getting through, which brings the
  // energy to exactly 0.
  car->ReceiveEnergy(ENERGYTYPE_FLIGHTSHOT, 5000.0f, nullptr);
  ASSERT_FALSE(car->Update());
  EXPECT_EQ(car->GetEnergy(), 0.0f);
  EXPECT_FALSE(car->IsDestroyed());
  EXPECT_TRUE(car->IsHitInFlight());
  // The next update finds the energy at 0 and explodes.
  ASSERT_FALSE(car->Update());
  EXPECT_TRUE(car->IsDestroyed());
  EXPECT_FALSE(car->IsHitInFlight());
  EXPECT_FALSE(car->IsCommandable());
  // The wreck is left with two orders, a wait and then its own deletion, so it stays in the scene
  // for a while before it goes.
  EXPECT_EQ(FirstAction(car), "EActionWait");
  EXPECT_STREQ(car->GetActionQueue().GetNextClassName(), "EActionDeleteOwner");
}

TEST_F(VehicleDamage, EnergyGoesByItsType) {
  objects_test::FakeObjectGameServices& g = game;
  g.freeplay = true;
  TestVehicle* car = Car();
  EPerson* shooter = AddPerson(ROLE_SQUAD, "shooter");
  EFireObject* own = car->GetFireObject();
  ASSERT_NE(own, nullptr);

  // Fire is taken off at once, without waiting for an update as a shot does: 5000 less 100 is
  // 4900.
  car->ReceiveEnergy(ENERGYTYPE_FIRE, 100.0f, shooter);
  EXPECT_FLOAT_EQ(car->GetEnergy(), 4900.0f);
  car->ReceiveEnergy(ENERGYTYPE_WATER, 40.0f, shooter);
  car->ReceiveEnergy(ENERGYTYPE_WATER_FROM_OUSIDE, 40.0f, shooter);
  car->ReceiveEnergy(ENERGYTYPE_WATER_FROM_INSIDE, 40.0f, shooter);
  // Three waterings of 40 are sent, but the total is that of two, 80, scaled by the length of a
  // step. One of the three kinds therefore adds nothing to the vehicle's own fire.
  EXPECT_FLOAT_EQ(fire.Of(own).energy, 80.0f * g.stepSeconds);
  car->ReceiveEnergy(ENERGYTYPE_CARPUSH, 1000.0f, shooter);
  // The push of 1000 costs no energy, yet it is reported like the others.
  EXPECT_FLOAT_EQ(car->GetEnergy(), 4900.0f);
  // The free play hears of every one, first.
  ASSERT_EQ(vehicleGame.notices.size(), 5u);
  EXPECT_EQ(vehicleGame.notices[0].vehicle, car);
  EXPECT_EQ(vehicleGame.notices[0].source, shooter);
  EXPECT_EQ(vehicleGame.notices[4].type, ENERGYTYPE_CARPUSH);
}

TEST_F(VehicleDamage, EnergyOutsideTheMapBoundaryIsIgnored) {
  // Switched on so that an empty list of notices shows that the energy was dropped before the
  // report, and not that nobody was listening.
  game.freeplay = true;
  // A square from -100 to 100 around the origin, which leaves the vehicle at x = 500 outside. In
  // the other tests the boundary has no points and keeps no energy out.
  EPolygon& boundary = scene->GetBoundary();
  boundary.SetRecordUndo(false);
  for (const auto& p : {OstVector_cl(-100, -100, 0), OstVector_cl(100, -100, 0),
                        OstVector_cl(100, 100, 0), OstVector_cl(-100, 100, 0)}) {
    boundary.AddPoint(p.x, p.y, p.z);
  }
  TestVehicle* car = Car(VT_NOSQUAD, OstVector_cl(500.0f, 0.0f, 0.0f));
  car->ReceiveEnergy(ENERGYTYPE_FIRE, 100.0f, nullptr);
  EXPECT_EQ(car->GetEnergy(), 5000.0f);
  EXPECT_TRUE(vehicleGame.notices.empty());
}

// A halt takes the path away from the vehicle and queues a wait followed by an order to use the
// path again, so the vehicle resumes after the pause.
TEST_F(VehicleDamage, ARoadBlockHaltsAPathFollowerThatTakesItsPathUpAgain) {
  struct Case {
    int legacyState;
    bool halts;
  };
  // Only vehicles of today (legacy state 0) halt.
  const Case kCases[] = {{0, true}, {3, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.legacyState);
    TestVehicle* car = Car();
    car->m_legacyState = c.legacyState;
    car->SetObjectPath(&path, false, 0.0f, false);
    ASSERT_EQ(car->GetObjectPath(), &path);
    car->ReceiveEnergy(ENERGYTYPE_POLICEBLOCK, 1.0f, nullptr);
    EXPECT_EQ(car->GetObjectPath() == nullptr, c.halts);
    EXPECT_EQ(FirstAction(car), c.halts ? "EActionWait" : "");
    EXPECT_STREQ(car->GetActionQueue().GetNextClassName(), c.halts ? "EActionUsePath" : "");
    EXPECT_EQ(car->GetRockingTime(), c.halts ? 3.0f : 0.0f);
    // Halted, it has no path: a second block changes nothing.
    car->ReceiveEnergy(ENERGYTYPE_POLICEBLOCK, 1.0f, nullptr);
    // The count stays at 2, the wait and the path order. A block that acted again would have added
    // to it.
    EXPECT_EQ(car->GetActionQueue().GetCount(), c.halts ? 2 : 0);
  }
}

// Explode() asks the mission before it changes anything, so after a refusal the energy, model,
// driver, counters and sounds must all be as before.
TEST_F(VehicleDamage, AnExplosionTheMissionRefusesLeavesEverythingUntouched) {
  TestVehicle* car = Car();
  EPerson* driver = AddPerson(ROLE_SQUAD, "driver");
  ASSERT_TRUE(car->AddPassenger(driver));
  const std::string model = WreckModel(car);
  game.hasMission = true;
  game.explodeAnswer = false;
  car->Explode();
  EXPECT_EQ(game.Count("explode", car), 1);
  EXPECT_FALSE(car->IsDestroyed());
  EXPECT_EQ(car->GetEnergy(), 5000.0f);
  EXPECT_EQ(WreckModel(car), model);
  EXPECT_EQ(car->GetExplosionEffect(), nullptr);
  EXPECT_FALSE(car->IsJumping());
  EXPECT_EQ(car->GetPassengerIndex(driver), 0);
  EXPECT_TRUE(game.counters.empty());
  EXPECT_TRUE(sounds.samples.empty());

  // Outside a running game the mission is not even asked.
  game.gameRunning = false;
  game.explodeAnswer = true;
  car->Explode();
  EXPECT_EQ(game.Count("explode", car), 1);
  EXPECT_FALSE(car->IsDestroyed());
}

// One person is seated and one carried, so each counter reaches 2. Each death also counts as an
// injury. A drowning person counts as a civilian, and animals are left out of the "Person" totals.
TEST_F(VehicleDamage, AnExplosionCountsEveryoneAboardByRoleKind) {
  struct Case {
    PersonRole role;
    std::map<std::string, int> counters;
  };
  const Case kCases[] = {
      {ROLE_SQUAD,
       {{"Squad injuries", 2}, {"Person injuries", 2}, {"Squad deaths", 2}, {"Person deaths", 2}}},
      {ROLE_CIVILIAN,
       {{"Civil injuries", 2}, {"Person injuries", 2}, {"Civil deaths", 2}, {"Person deaths", 2}}},
      {ROLE_DROWNING,
       {{"Civil injuries", 2}, {"Person injuries", 2}, {"Civil deaths", 2}, {"Person deaths", 2}}},
      {ROLE_GANGSTER,
       {{"Gangster injuries", 2},
        {"Person injuries", 2},
        {"Gangster deaths", 2},
        {"Person deaths", 2}}},
      {ROLE_ANIMAL, {{"Animal injuries", 2}, {"Animal deaths", 2}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.role);
    // The fake game is shared by all cases, and the whole map is compared below, so a leftover
    // count from the previous role would fail the next one.
    game.counters.clear();
    TestVehicle* car = Car();
    EPerson* seated = AddPerson(c.role, "seated");
    EPerson* carried = AddPerson(c.role, "carried");
    // The ids are read now because the explosion deletes both persons, after which their pointers
    // must not be used.
    const int seatedId = seated->GetID();
    const int carriedId = carried->GetID();
    ASSERT_TRUE(car->AddPassenger(seated));
    ASSERT_TRUE(car->AddTransport(carried));
    car->Explode();
    EXPECT_TRUE(car->IsDestroyed());
    EXPECT_EQ(game.counters, c.counters);
    EXPECT_EQ(scene->GetPerson(seatedId), nullptr);
    EXPECT_EQ(scene->GetPerson(carriedId), nullptr);
    EXPECT_EQ(car->GetNumPassengers(), 0);
    EXPECT_EQ(car->GetNumTransported(), 0);
  }
}

TEST_F(VehicleDamage, AnEnclosedPersonDiesWithTheWreckAndIsForgotten) {
  TestVehicle* car = Car();
  EPerson* trapped = AddPerson(ROLE_CIVILIAN, "trapped");
  const int id = trapped->GetID();
  // The person is not aboard but stands in the scene and is found by name. "Trapped" matches the
  // person named "trapped", so case does not matter. The test sets both the name and the flag.
  car->SetEnclosedPersonName("Trapped");
  car->SetFlag(OF_PERSON_ENCLOSED);
  car->Destroy();
  EXPECT_EQ(scene->GetPerson(id), nullptr);
  EXPECT_EQ(game.counters["Civil deaths"], 1);
  EXPECT_EQ(car->GetEnclosedPersonName().Length(), 0);
  EXPECT_FALSE(car->HasEnclosedPerson());
}

TEST_F(VehicleDamage, AnExplosionTurnsTheVehicleIntoABurntTransportableWreck) {
  Prototype().dirtSpot = true;
  Prototype().dirtSpotTexture = "burnt";
  TestVehicle* car = Car(VT_FIREFIGHTERS_TLF);
  ASSERT_TRUE(car->IsCommandable());
  // Leaves 200 energy and starts the smoke, so that the checks below see the explosion clear both.
  car->Damage(4800.0f);
  ASSERT_TRUE(car->IsSmoking());
  car->Explode();
  EXPECT_TRUE(car->IsDestroyed());
  EXPECT_TRUE(car->IsWrecked());
  EXPECT_EQ(car->GetEnergy(), 0.0f);
  EXPECT_FALSE(car->IsSmoking());
  EXPECT_FALSE(car->IsCommandable());
  EXPECT_NE(car->GetObjectFlags() & OF_TRANSPORTABLE, 0u);
  EXPECT_EQ(car->GetBurnStatus(), OBS_FULLBURNED);
  EXPECT_EQ(car->GetExplosionEffectName(), "carexplosion01");
  EXPECT_NE(car->GetExplosionEffect(), nullptr);
  EXPECT_TRUE(car->IsJumping());
  EXPECT_TRUE(car->GetDoorParts().GetCount() == 0 && car->GetWheelParts().GetCount() == 0);
  // One burn mark: the wreck's own, not a second one of the burn status.
  EXPECT_EQ(fire.dirtSpots, std::vector<std::string>{"burnt"});
  ASSERT_EQ(sounds.samples.size(), 1u);
  EXPECT_EQ(sounds.samples.begin()->second.path, "mod:Audio/FX/destruction/explosion04.wav");
  EXPECT_FALSE(sounds.samples.begin()->second.looping);
  EXPECT_EQ(game.Count("destroyed", car), 1);

  // A wreck does not explode again.
  car->Explode();
  // The count is still the 1 of the first explosion: a wreck returns before the mission is asked
  // again.
  EXPECT_EQ(game.Count("explode", car), 1);
  EXPECT_EQ(sounds.samples.size(), 1u);
}

// A physics object that followed the vehicle's model follows its wreck. It
// is asked about the model's entity while the vehicle still holds it: the
// wreck's replaces it, that entity is freed, and the program's binding
// reads it.
TEST_F(VehicleDamage, TheWrecksEntityTakesOverTheBoundPhysicsObject) {
  objects_test::FakeObjectPhysicsServices physics;
  TestVehicle* car = Car();
  // Kept as text, because the entity it is read from is freed when the wreck replaces it.
  const std::string model = WreckModel(car);
  ASSERT_FALSE(model.empty());
  PHPhysicsObject* body = physics.AddRigidBodies(1);
  car->m_physicsObject = body;
  physics.BindToEntity(body, car->GetEntity());
  std::vector<std::string> heldWhenAsked;
  // Notes which model the vehicle holds each time the binding is queried. The single entry
  // expected below proves both the moment and that it is asked once.
  physics.onBoundEntityAsked = [&] { heldWhenAsked.push_back(WreckModel(car)); };

  car->Explode();
  ASSERT_TRUE(car->IsWrecked());
  EXPECT_EQ(heldWhenAsked, std::vector<std::string>{model});
  EXPECT_EQ(WreckModel(car), EVehicle::kDefaultWreckModel);
  EXPECT_EQ(physics.Find(body)->boundEntity, car->GetEntity());
  // The physics fake and the list are locals, while the vehicle lives until tear-down. Both links
  // are cut here so that deleting the vehicle reaches neither.
  physics.onBoundEntityAsked = nullptr;
  car->m_physicsObject = nullptr;
}

TEST_F(VehicleDamage, TheWreckModelFallsBackOnWreck01) {
  // The one wreck in the cases that the prototype manager knows. The others lead to no prototype
  // and so to the default model.
  EPrototype* box = PartPrototype("mod:Models/box.o3o");
  struct Case {
    const char* wreck;
    std::string model;
  };
  const Case kCases[] = {
      {"", EVehicle::kDefaultWreckModel},
      {"mod:Prototypes/Objects/Wrecks/none.txp", EVehicle::kDefaultWreckModel},
      {box->file.GetText(), "mod:Models/box.o3o"},
  };
  for (bool explode : {true, false}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(testing::Message() << c.wreck << (explode ? " exploding" : " destroyed"));
      Prototype().wreck = c.wreck;
      TestVehicle* car = Car();
      if (explode) {
        car->Explode();
      } else {
        car->Destroy();
      }
      EXPECT_EQ(WreckModel(car), c.model);
      // The wreck's new entity must point back to its vehicle as the old one did. The cast matters
      // because a base class part can have another address than the whole object.
      EXPECT_EQ(car->GetEntity()->GetUserData(), static_cast<ESceneObject*>(car));
    }
  }
}

// The mission is set to refuse, yet the vehicle is destroyed, because Destroy() does not ask.
TEST_F(VehicleDamage, DestroyNeverAsksTheMissionAndThrowsNothingUp) {
  game.explodeAnswer = false;
  TestVehicle* car = Car();
  car->Destroy();
  EXPECT_TRUE(car->IsDestroyed());
  EXPECT_EQ(game.Count("explode"), 0);
  EXPECT_EQ(car->GetExplosionEffect(), nullptr);
  EXPECT_FALSE(car->IsJumping());
  EXPECT_TRUE(sounds.samples.empty());
  // A wreck takes neither damage nor relief.
  car->SetEnergy(100.0f);
  car->Damage(50.0f);
  car->Damage(-8000.0f);
  EXPECT_EQ(car->GetEnergy(), 100.0f);
  EXPECT_EQ(car->GetSmokeRelief(), 0.0f);
}

TEST_F(VehicleDamage, TheThrownUpWreckLandsAtItsBaseAndBurns) {
  TestVehicle* car = Car();
  const float base = car->GetObjectPosition().z;
  car->Explode();
  ASSERT_TRUE(car->IsJumping());
  EFireObject* own = car->GetFireObject();
  ASSERT_NE(own, nullptr);
  // h = 2.6 t - 4.905 t^2 stays positive until t = 0.53.
  float highest = base;
  int steps = 0;
  // The limit of 100 ends the loop if the wreck does not come down.
  while (car->IsJumping() && steps < 100) {
    car->UpdateThrownUp(0.05f);
    if (car->IsJumping()) highest = std::max(highest, car->GetEntity()->GetPosition().z);
    ++steps;
  }
  // With steps of 0.05 the tenth is at t = 0.50, still about 0.07 up, and the eleventh at 0.55
  // falls below 0, which ends the flight and puts the wreck back at its base.
  EXPECT_EQ(steps, 11);
  // The top of the curve, near t = 0.265, lies between two steps. The highest step is the one at
  // 0.25, with 0.3434 times 128, about 43.96.
  EXPECT_NEAR(highest - base, 128.0f * (2.6f * 0.25f - 4.905f * 0.0625f), 1e-2f);
  EXPECT_FLOAT_EQ(car->GetEntity()->GetPosition().z, base);
  // Landing sets the vehicle's own fire burning, once.
  EXPECT_EQ(fire.Of(own).burnCalls, 1);
}

// For the RTW and ITW types a patient at 299 dies and one at 300 lives. The RHC type is more
// lenient: 149 dies, but 200 lives.
TEST_F(VehicleDamage, APatientInACriticalStateDiesWithTheAmbulanceByItsRoleType) {
  struct Case {
    int type;
    int legacyState;
    float health;
    int deaths;
  };
  const Case kCases[] = {
      {VT_AMBULANCE_RTW, 0, 299.0f, 1},
      {VT_AMBULANCE_ITW, 0, 299.0f, 1},
      {VT_AMBULANCE_RTW, 0, 300.0f, 0},
      {VT_AMBULANCE_RHC, 0, 149.0f, 1},
      {VT_AMBULANCE_RHC, 0, 200.0f, 0},
      // A dead patient is not counted again.
      {VT_AMBULANCE_RTW, 0, 0.0f, 0},
      // The legacy state says nothing about the patients.
      {VT_NOSQUAD, VT_AMBULANCE_RTW, 100.0f, 0},
  };
  game.hasMission = true;
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.health);
    game.counters.clear();
    TestVehicle* car = Car(c.type);
    car->m_legacyState = c.legacyState;
    EPerson* crew = AddPerson(ROLE_SQUAD, "crew");
    EPerson* patient = AddPerson(ROLE_CIVILIAN, "patient");
    patient->SetHealth(c.health);
    const int crewId = crew->GetID();
    const int patientId = patient->GetID();
    ASSERT_TRUE(car->AddPassenger(crew));
    ASSERT_TRUE(car->AddTransport(patient));
    // Called directly, so the vehicle itself still exists and can be asked about its places
    // afterwards.
    car->OnDelete();
    EXPECT_EQ(game.counters["Civil deaths"], c.deaths);
    // The crew member leaves the scene with the vehicle but is not counted as dead.
    EXPECT_EQ(game.counters["Squad deaths"], 0);
    EXPECT_EQ(scene->GetPerson(crewId), nullptr);
    EXPECT_EQ(scene->GetPerson(patientId), nullptr);
    EXPECT_EQ(car->GetNumPassengers() + car->GetNumTransported(), 0);
  }
}

}  // namespace
