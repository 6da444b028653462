// The fire step on a fixture scene of materials with known values: heating,
// cooling, ignition, going out, burning at full temperature, the flame
// stages, the explosion, burning out and the fuel the owner's other fires
// give, the person's own fire object, the material faults, and the heat
// exchange with its building filter and distance rule.
#include "FireFixture.h"

#include "gfx/particles/ParticleEffect.h"
#include "objects/core/ObjectEnums.h"
#include "ostra71/system/OstMessage.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace fire_test {
namespace {

class FireStep : public FireTest {
 protected:
  void SetUp() override {
    FireTest::SetUp();
    // combustion, maxtemp, burntime, chargetime, cooling, heatres
    AddMaterial("Wood", 1000.0f, 400.0f, 2.0f, 1000.0f, 2.0f, 40.0f);
    AddMaterial("Standard", 10000.0f, 200.0f, 120.0f, 50.0f, 10.0f, 0.0f);
    AddMaterial("Flash", 100.0f, 400.0f, 2.0f, 0.25f);
    AddMaterial("Soot", 100.0f, 400.0f, 3.0f, 0.25f);
    AddMaterial("Broken", 100.0f, 0.0f, 0.0f, 0.0f);
    AddMaterial("Gas", 100.0f, 400.0f, 2.0f, 1000.0f, 0.0f, 0.0f, true);
  }
  EFireObject* Fire(const char* material = "Wood") {
    return MakeFire(OstVector_cl(0.0f, 0.0f, 0.0f), 10.0f, 100.0f, material);
  }
};

struct StepCase {
  const char* name;
  const char* material;
  float temperature;
  float energy;
  bool burning;
  float wantTemperature;
  bool wantBurning;
};

// dt 0.25 s; Wood: combustion 1000, maxtemp 400, chargetime 1000 (+0.1 per
// step while burning), cooling 2 (-0.5), heatres 40 (-10 of the energy).
constexpr StepCase kStepCases[] = {
    {"no energy at 0 stays at 0", "Wood", 0.0f, 0.0f, false, 0.0f, false},
    {"no energy below 0 warms by 10 x dt", "Wood", -100.0f, 0.0f, false, -97.5f, false},
    {"warming stops at 0", "Wood", -1.0f, 0.0f, false, 0.0f, false},
    {"heat less the resistance, then cooling", "Wood", 0.0f, 100.0f, false, 89.5f, false},
    {"heat resistance takes the energy down to 0 only", "Wood", 5.0f, 8.0f, false, 4.5f, false},
    {"above combustion it ignites and loses combustion", "Wood", 0.0f, 1210.0f, false, 200.1f,
     true},
    {"ignited above maxtemp the temperature is capped", "Wood", 900.0f, 1010.0f, false, 400.0f,
     true},
    {"water that leaves it above 0 keeps it burning", "Wood", 300.0f, -200.0f, true, 100.1f, true},
    {"water below 0 puts it out at tx_minfiretemp", "Wood", 300.0f, -301.0f, true, -30000.0f,
     false},
    {"cooling is bounded by tx_minfiretemp", "Wood", -29990.0f, -1000.0f, false, -30000.0f, false},
    {"cooling of a cold fire stops at 0", "Wood", 0.25f, 0.0f, false, 0.0f, false},
    // Zero divisors add nothing: no infinity, no not-a-number.
    {"maxtemp, burntime and chargetime 0", "Broken", 50.0f, 0.0f, true, 0.0f, true},
};

TEST_F(FireStep, OneStepTable) {
  for (const StepCase& c : kStepCases) {
    SCOPED_TRACE(c.name);
    EFireObject* fire = Fire(c.material);
    if (c.burning) fire->Burn();
    fire->SetTemperature(c.temperature);
    fire->SetEnergy(c.energy);
    const float fuel = fire->GetFuel();
    EXPECT_FALSE(fire->Update());
    EXPECT_FLOAT_EQ(fire->GetTemperature(), c.wantTemperature);
    EXPECT_EQ(fire->IsBurning(), c.wantBurning);
    EXPECT_FLOAT_EQ(fire->GetEnergy(), 0.0f);
    EXPECT_TRUE(std::isfinite(fire->GetFuel()));
    EXPECT_TRUE(std::isfinite(fire->GetSmutIntensity()));
    if (std::string(c.material) == "Broken") {
      EXPECT_FLOAT_EQ(fire->GetFuel(), fuel);
    }
    scene.RemoveActor(fire);
  }
}

TEST_F(FireStep, AnExtinguishedFireNeedsTheWholeWarmingBack) {
  EFireObject* fire = Fire();
  fire->Burn();
  fire->SetTemperature(10.0f);
  fire->ApplyEnergy(-1000.0f, 1.0f, nullptr);
  Step(fire);
  ASSERT_FALSE(fire->IsBurning());
  EXPECT_FLOAT_EQ(fire->GetTemperature(), -30000.0f);
  // Heat that would ignite a fire at 0 is swallowed by the cold.
  fire->ApplyEnergy(2000.0f, 1.0f, nullptr);
  Step(fire);
  EXPECT_FALSE(fire->IsBurning());
  EXPECT_LT(fire->GetTemperature(), 0.0f);
}

TEST_F(FireStep, AtMaxtempTheFuelLastsBurntimeAndTheSmutCompletesAfterAThird) {
  // Flash: chargetime 0.25 s reaches maxtemp in the first step; burntime 2 s
  // is 8 steps.
  EFireObject* fire = Fire("Flash");
  fire->Burn();
  Step(fire, 7);
  EXPECT_FLOAT_EQ(fire->GetTemperature(), 400.0f);
  EXPECT_TRUE(fire->IsBurning());
  EXPECT_FLOAT_EQ(fire->GetFuel(), 0.125f);
  Step(fire);
  EXPECT_LE(fire->GetFuel(), 0.0f);
  EXPECT_FALSE(fire->IsBurning());

  // Soot: burntime 3 s, the smut is complete after 1 s (4 steps).
  EFireObject* sooty = Fire("Soot");
  sooty->Burn();
  Step(sooty, 3);
  EXPECT_FLOAT_EQ(sooty->GetSmutIntensity(), 0.75f);
  Step(sooty);
  EXPECT_FLOAT_EQ(sooty->GetSmutIntensity(), 1.0f);
  Step(sooty);
  EXPECT_FLOAT_EQ(sooty->GetSmutIntensity(), 1.0f);
}

TEST_F(FireStep, BothFlameListsRunFromNinetyPercentAndTheSmallOnesFadeAtMaxtemp) {
  EFireObject* fire = Fire();
  fire->AddSmallFireChild("flame", OstVector_cl(), OstVector_cl());
  fire->AddLargeFireChild("flame", OstVector_cl(), OstVector_cl());
  fire->Burn();
  EXPECT_EQ(fire->GetSmallState(), EFireObject::kEffectsRunning);
  EXPECT_EQ(fire->GetLargeState(), EFireObject::kEffectsOff);
  fire->SetTemperature(200.0f);  // half of maxtemp: small flames only
  Step(fire);
  EXPECT_EQ(fire->GetLargeState(), EFireObject::kEffectsOff);
  fire->SetTemperature(370.0f);  // between 0.9 and 1 x maxtemp: both
  Step(fire);
  EXPECT_EQ(fire->GetSmallState(), EFireObject::kEffectsRunning);
  EXPECT_EQ(fire->GetLargeState(), EFireObject::kEffectsRunning);
  Step(fire);
  EXPECT_EQ(fire->GetSmallState(), EFireObject::kEffectsRunning);
  fire->SetTemperature(400.0f);  // at maxtemp the small ones fade
  Step(fire);
  EXPECT_EQ(fire->GetSmallState(), EFireObject::kEffectsFading);
  EXPECT_EQ(fire->GetLargeState(), EFireObject::kEffectsRunning);
  ASSERT_NE(fire->GetSmallEffects()[0]->instance, nullptr);
  EXPECT_TRUE(fire->GetSmallEffects()[0]->instance->IsStopped());
  fire->SetTemperature(100.0f);  // below maxtemp the small ones start again
  Step(fire);
  EXPECT_EQ(fire->GetSmallState(), EFireObject::kEffectsRunning);
  EXPECT_FALSE(fire->GetSmallEffects()[0]->instance->IsStopped());
  Step(fire);  // and below 0.9 x maxtemp the large ones fade
  EXPECT_EQ(fire->GetLargeState(), EFireObject::kEffectsFading);
}

TEST_F(FireStep, AnExplosiveMaterialExplodesTheOwnerOnceAtIgnition) {
  RecordingOwner owner;
  EFireObject* fire = Fire("Gas");
  owner.Own(fire);
  fire->AddSmallFireChild("flame", OstVector_cl(), OstVector_cl());
  fire->AddLargeFireChild("flame", OstVector_cl(), OstVector_cl());
  fire->ApplyEnergy(500.0f, 1.0f, nullptr);
  Step(fire);
  EXPECT_TRUE(fire->IsBurning());
  EXPECT_TRUE(fire->IsExploded());
  EXPECT_EQ(owner.explosions, 1);
  // Every flame went and the small ones started again in the same step.
  EXPECT_EQ(fire->GetSmallState(), EFireObject::kEffectsRunning);
  EXPECT_NE(fire->GetSmallEffects()[0]->instance, nullptr);
  EXPECT_GT(owner.burningFlagUpdates, 0);
  Step(fire, 3);
  EXPECT_EQ(owner.explosions, 1);
  // Without an owner there is nobody to explode; the flag is still set.
  EFireObject* alone = Fire("Gas");
  alone->ApplyEnergy(500.0f, 1.0f, nullptr);
  Step(alone);
  EXPECT_TRUE(alone->IsExploded());
}

TEST_F(FireStep, ABurnedOutFireTakesHalfTheFuelOfTheOwnersFullestOther) {
  RecordingOwner owner;
  EFireObject* burning = Fire("Flash");
  EFireObject* first = MakeFire(OstVector_cl(5000.0f, 0.0f, 0.0f), 10.0f, 100.0f, "Flash");
  EFireObject* second = MakeFire(OstVector_cl(-5000.0f, 0.0f, 0.0f), 10.0f, 100.0f, "Flash");
  owner.Own(burning);
  owner.Own(first);
  owner.Own(second);
  burning->Burn();
  burning->SetFuel(0.125f);  // one step at maxtemp
  first->SetFuel(0.8f);
  second->SetFuel(0.8f);  // a tie: the first of the list wins
  const float before = owner.TotalFuel();
  Step(burning);
  EXPECT_TRUE(burning->IsBurning());
  EXPECT_FLOAT_EQ(burning->GetFuel(), 0.4f);
  EXPECT_FLOAT_EQ(first->GetFuel(), 0.4f);
  EXPECT_FLOAT_EQ(second->GetFuel(), 0.8f);
  // Only what burned in the step is gone.
  EXPECT_FLOAT_EQ(owner.TotalFuel(), before - 0.125f);

  // With nothing above 0.05 left it goes out and its flames fade.
  first->SetFuel(0.05f);
  second->SetFuel(0.05f);
  burning->AddSmallFireChild("flame", OstVector_cl(), OstVector_cl());
  burning->SetFuel(0.125f);
  Step(burning);
  EXPECT_FALSE(burning->IsBurning());
  EXPECT_FLOAT_EQ(first->GetFuel(), 0.05f);
  EXPECT_NE(burning->GetSmallState(), EFireObject::kEffectsRunning);
  // The next step takes it out of the simulation.
  Step(burning);
  EXPECT_FALSE(burning->IsActive());
  EXPECT_FALSE(scene.GetGrid().ContainsActor(burning));
}

TEST_F(FireStep, AFinishedFireReportsItselfOnceItsFlamesAreGone) {
  EFireObject* fire = Fire("Flash");
  fire->AddSmallFireChild("flame", OstVector_cl(), OstVector_cl());
  fire->Burn();
  RunParticles(0.3f);
  ASSERT_GT(fire->GetLiveParticleCount(), 0);
  fire->SetFuel(0.0f);
  EXPECT_FALSE(fire->Update());
  EXPECT_FALSE(fire->IsActive());
  EXPECT_FALSE(fire->Update());  // its flames still live
  EXPECT_FALSE(fire->IsFinished());
  RunParticles(1.5f);
  EXPECT_EQ(fire->GetLiveParticleCount(), 0);
  EXPECT_FALSE(fire->Update());
  EXPECT_TRUE(fire->IsFinished());
  EXPECT_EQ(fire->GetSmallEffects()[0]->instance, nullptr);
  EXPECT_TRUE(fire->Update());
  // Enable brings it back into the grid.
  fire->SetFuel(1.0f);
  fire->Enable();
  EXPECT_TRUE(fire->IsActive());
  EXPECT_TRUE(scene.GetGrid().ContainsActor(fire));
}

TEST_F(FireStep, SwitchedOffAFireLeavesTheGridAndOnEntersItAgain) {
  EFireObject* fire = Fire();
  ASSERT_TRUE(fire->IsActive());
  ASSERT_TRUE(scene.GetGrid().ContainsActor(fire));
  fire->SetActive(false);
  EXPECT_FALSE(fire->IsActive());
  EXPECT_FALSE(scene.GetGrid().ContainsActor(fire));
  fire->SetActive(false);
  EXPECT_FALSE(scene.GetGrid().ContainsActor(fire));
  fire->SetActive(true);
  EXPECT_TRUE(fire->IsActive());
  EXPECT_TRUE(scene.GetGrid().ContainsActor(fire));
}

TEST_F(FireStep, WithoutAnyMaterialOnlyBurningOutAndWarmingBackRun) {
  EScene bare;
  EScene::SetInstance(&bare);
  {
    EFireObject fire(OstVector_cl(), 10.0f, 100.0f, "Wood");
    EXPECT_EQ(fire.GetMaterial(), nullptr);
    fire.SetTemperature(-100.0f);
    fire.ApplyEnergy(1e6f, 1.0f, nullptr);
    fire.Update();
    EXPECT_FLOAT_EQ(fire.GetTemperature(), -97.5f);
    EXPECT_FLOAT_EQ(fire.GetEnergy(), 0.0f);
    EXPECT_FALSE(fire.IsBurning());
    fire.SetFuel(0.0f);
    fire.Update();
    EXPECT_FALSE(fire.IsActive());
  }
  EScene::SetInstance(&scene);
}

TEST_F(FireStep, AnUnknownMaterialIsStandard) {
  EFireObject* fire = Fire("NoSuchMaterial");
  ASSERT_NE(fire->GetMaterial(), nullptr);
  EXPECT_STREQ(fire->GetMaterial()->name.GetText(), "Standard");
  EXPECT_STREQ(fire->GetMaterialName().GetText(), "NoSuchMaterial");
}

TEST_F(FireStep, BurnAndStopBurning) {
  RecordingOwner owner;
  RecordingOwner vehicle(ACTOR_VEHICLE);
  EFireObject* fire = Fire();
  owner.Own(fire);
  fire->SetHeatReceiver(&vehicle);
  fire->SetTemperature(50.0f);
  fire->SetFuel(0.5f);
  fire->Burn();
  EXPECT_TRUE(fire->IsBurning());
  EXPECT_TRUE(owner.IsBurning());
  EXPECT_FLOAT_EQ(fire->GetTemperature(), 0.0f);
  EXPECT_FLOAT_EQ(fire->GetFuel(), 0.5f);
  const int updates = owner.burningFlagUpdates;
  fire->StopBurning();
  EXPECT_FALSE(fire->IsBurning());
  EXPECT_FLOAT_EQ(fire->GetTemperature(), -3000.0f);
  EXPECT_EQ(owner.burningFlagUpdates, updates);
  ASSERT_EQ(vehicle.received.size(), 1u);
  EXPECT_FLOAT_EQ(vehicle.received[0].amount, -5000.0f);
  EXPECT_EQ(vehicle.received[0].source, fire);
}

TEST_F(FireStep, APersonsOwnFireNeverIgnitesAndHandsAllItsHeatToThePerson) {
  RecordingOwner person(ACTOR_PERSON);
  float resistance = -1.0f;
  EFireObject* own = FireObjectAnswers::CreatePersonFireObject(person, "Wood", &resistance);
  ASSERT_NE(own, nullptr);
  EXPECT_FLOAT_EQ(resistance, 40.0f);
  EXPECT_FLOAT_EQ(own->GetInnerRadius(), 50.0f);
  EXPECT_FLOAT_EQ(own->GetOuterRadius(), 50.0f);
  EXPECT_GE(own->GetID(), EScene::kTemporaryIdBase);
  FireObjectAnswers::SetPosition(own, OstVector_cl(30.0f, 0.0f, 0.0f), OstMatrix3x3_cl());
  // An object's fire outside every building reaches a person outside.
  RecordingOwner object;
  EFireObject* source = Fire("Flash");
  object.Own(source);
  source->Burn();
  for (int i = 0; i < 20; ++i) {
    Step(source);
    Step(own);
  }
  EXPECT_FALSE(own->IsBurning());
  EXPECT_FLOAT_EQ(own->GetEnergy(), 0.0f);
  // At 30 units, within the person's inner radius: m = 1, so each step
  // gives the source's temperature times dt.
  ASSERT_FALSE(person.received.empty());
  for (const auto& r : person.received) {
    EXPECT_EQ(r.type, ENERGYTYPE_FIRE);
    EXPECT_EQ(r.source, source);
  }
  EXPECT_FLOAT_EQ(person.received.back().amount, 400.0f * kDt);
  // Water passes to the person too, who ignores it; the fire stays cold.
  own->ApplyEnergy(-100.0f, 1.0f, nullptr);
  EXPECT_FLOAT_EQ(person.received.back().amount, -100.0f);
  EXPECT_FLOAT_EQ(own->GetEnergy(), 0.0f);
}

TEST_F(FireStep, AVehiclesFireGivesItsHeatToTheVehicleOnceAboveZero) {
  RecordingOwner vehicle(ACTOR_VEHICLE);
  EFireObject* own = Fire("Wood");
  fireServices.SetOwner(own, vehicle, true);
  own->ApplyEnergy(100.0f, 1.0f, nullptr);
  Step(own);
  EXPECT_FALSE(own->IsBurning());
  ASSERT_EQ(vehicle.received.size(), 1u);
  EXPECT_FLOAT_EQ(vehicle.received[0].amount, 90.0f);
  EXPECT_FLOAT_EQ(own->GetEnergy(), 0.0f);
}

// An object's burning fire child given its owner again (as a loaded game
// does) keeps the object as owner only: water cools the fire itself, which
// goes out, and the object hears nothing of it.
TEST_F(FireStep, AFireChildOwnedAgainGoesOutUnderWater) {
  RecordingOwner object;
  EFireObject* fire = Fire("Wood");
  fire->Burn();
  fireServices.SetOwner(fire, object, false);
  EXPECT_EQ(fireServices.GetGameObject(fire), &object);
  for (int i = 0; i < 20 && fire->IsBurning(); ++i) {
    fire->ApplyEnergy(-5000.0f, 1.0f, nullptr);
    Step(fire);
  }
  EXPECT_FALSE(fire->IsBurning());
  EXPECT_TRUE(object.received.empty());
}

TEST_F(FireStep, ShowFireDataDrawsTheTemperatures) {
  baselib_test::ConsoleVarScope on(tx_showfiredata, 1.0f);
  Ostra::Message.ClearTexts();
  EFireObject* fire = Fire("Wood");
  fire->SetTemperature(12.5f);
  Step(fire);
  ASSERT_EQ(Ostra::Message.GetNumTexts(), 1);
  EXPECT_EQ(Ostra::Message.GetText(0)->text, "Temp: 12.50 / Comb: 1000.00");
  fire->Burn();
  fire->SetTemperature(100.0f);
  Step(fire);
  ASSERT_EQ(Ostra::Message.GetNumTexts(), 2);
  EXPECT_EQ(Ostra::Message.GetText(1)->text, "Temp: 100.00 / 400.00 / 1.00");
  Ostra::Message.ClearTexts();
}

// --- Heat out ---

struct FilterCase {
  const char* name;
  // The source fire's owner and in-house flag.
  int sourceOwner;
  bool sourceInHouse;
  // The target fire's owner, heat receiver and in-house flag.
  int targetOwner;
  int receiver;
  bool targetInHouse;
  bool heated;
};

// The objects of the filter table: none, plain objects outside buildings,
// objects inside the building (parent house 100), the building 100 itself,
// an object of another building (200), a person outside, a person inside
// 100, a vehicle.
enum FilterActor {
  kNobody,
  kObjectA,
  kObjectB,
  kInHouse100,
  kHouse100,
  kInHouse200,
  kPersonOutside,
  kPersonIn100,
  kVehicle,
  kFilterActorCount
};

constexpr FilterCase kFilterCases[] = {
    {"vehicle beside an outside fire", kNobody, false, kVehicle, kVehicle, false, true},
    {"vehicle beside an in-house fire", kObjectA, true, kVehicle, kVehicle, false, false},
    {"person outside, free-standing fire", kNobody, false, kPersonOutside, kPersonOutside, false,
     false},
    {"person outside, object's fire outside", kObjectA, false, kPersonOutside, kPersonOutside,
     false, true},
    {"person outside, fire in a building", kInHouse100, false, kPersonOutside, kPersonOutside,
     false, false},
    {"person outside, in-house fire", kObjectA, true, kPersonOutside, kPersonOutside, false, false},
    {"person in the house, its in-house fire", kHouse100, true, kPersonIn100, kPersonIn100, false,
     true},
    {"person in the house, its outside fire", kHouse100, false, kPersonIn100, kPersonIn100, false,
     false},
    {"person in the house, fire of an object in it", kInHouse100, false, kPersonIn100, kPersonIn100,
     false, true},
    {"person in the house, fire of another building", kInHouse200, false, kPersonIn100,
     kPersonIn100, false, false},
    {"person in the house, free-standing fire", kNobody, false, kPersonIn100, kPersonIn100, false,
     true},
    {"free-standing source", kNobody, false, kObjectA, kNobody, true, true},
    {"free-standing target", kObjectA, true, kNobody, kNobody, false, true},
    {"same object, in-house pair", kObjectA, true, kObjectA, kNobody, true, true},
    {"different objects outside", kObjectA, false, kObjectB, kNobody, false, true},
    {"different objects, target in-house", kObjectA, false, kObjectB, kNobody, true, false},
    {"different objects, source in-house", kObjectA, true, kObjectB, kNobody, false, false},
    {"source in the building, target the building", kInHouse100, true, kHouse100, kNobody, true,
     true},
    {"source and target in the same building", kInHouse100, false, kInHouse100, kNobody, false,
     true},
    {"source in the building, target in another", kInHouse100, false, kInHouse200, kNobody, false,
     false},
    {"source in the building, target outside", kInHouse100, false, kObjectA, kNobody, false, false},
    {"target in the building, source the building", kHouse100, true, kInHouse100, kNobody, true,
     true},
    {"target in the building, source outside", kObjectA, false, kInHouse100, kNobody, false, false},
};

TEST_F(FireStep, TheBuildingFilterDecidesWhoIsHeated) {
  RecordingOwner house100(ACTOR_OPEN_HOUSE, 100);
  RecordingOwner objectA(ACTOR_OBJECT, 1);
  RecordingOwner objectB(ACTOR_OBJECT, 2);
  RecordingOwner inHouse100(ACTOR_OBJECT, 3);
  inHouse100.SetParentHouseId(100);
  RecordingOwner inHouse200(ACTOR_OBJECT, 4);
  inHouse200.SetParentHouseId(200);
  RecordingOwner personOutside(ACTOR_PERSON, 5);
  RecordingOwner personIn100(ACTOR_PERSON, 6);
  personIn100.house = &house100;
  RecordingOwner vehicle(ACTOR_VEHICLE, 7);
  RecordingOwner* actors[kFilterActorCount] = {nullptr,        &objectA,     &objectB,
                                               &inHouse100,    &house100,    &inHouse200,
                                               &personOutside, &personIn100, &vehicle};
  for (const FilterCase& c : kFilterCases) {
    SCOPED_TRACE(c.name);
    EFireObject* source = Fire("Flash");
    EFireObject* target = MakeFire(OstVector_cl(20.0f, 0.0f, 0.0f), 10.0f, 100.0f, "Wood");
    source->SetOwner(actors[c.sourceOwner]);
    source->SetInHouse(c.sourceInHouse);
    target->SetOwner(actors[c.targetOwner]);
    target->SetHeatReceiver(actors[c.receiver]);
    target->SetInHouse(c.targetInHouse);
    RecordingOwner* receiver = actors[c.receiver];
    if (receiver != nullptr) receiver->received.clear();
    source->Burn();
    source->SetTemperature(400.0f);
    Step(source);
    const float heat =
        target->GetEnergy() + (receiver != nullptr ? receiver->FireEnergyReceived() : 0.0f);
    EXPECT_EQ(heat > 0.0f, c.heated) << heat;
    scene.RemoveActor(source);
    scene.RemoveActor(target);
  }
}

struct DistanceCase {
  float x;
  float wantEnergy;
};

// Source: outer radius 100 at the origin, at 400 degrees; target inner
// radius 50: heat up to (but not at) 150, full strength within 50.
constexpr DistanceCase kDistanceCases[] = {
    {150.0f, 0.0f},                              // at inner + outer: m = 0
    {149.5f, 0.005f * 0.005f * 400.0f * 0.25f},  // just inside: a little
    {100.0f, 0.5f * 0.5f * 400.0f * 0.25f},      // m = 0.5
    {50.0f, 400.0f * 0.25f},                     // at the inner radius: m = 1
    {10.0f, 400.0f * 0.25f},                     // within it m stays 1
    {400.0f, 0.0f},                              // far away
};

TEST_F(FireStep, HeatReachesANeighbourCloserThanItsInnerRadiusAndTheOuterRadius) {
  for (const DistanceCase& c : kDistanceCases) {
    SCOPED_TRACE(c.x);
    EFireObject* source = MakeFire(OstVector_cl(0.0f, 0.0f, 0.0f), 10.0f, 100.0f, "Flash");
    EFireObject* target = MakeFire(OstVector_cl(c.x, 0.0f, 0.0f), 50.0f, 60.0f, "Wood");
    source->Burn();
    source->SetTemperature(400.0f);
    Step(source);
    EXPECT_NEAR(target->GetEnergy(), c.wantEnergy, 1e-4f);
    scene.RemoveActor(source);
    scene.RemoveActor(target);
  }
}

TEST_F(FireStep, HeatIgnitesTheNeighbourButNeitherBurningNorBurntOnes) {
  EFireObject* source = Fire("Flash");
  EFireObject* fresh = MakeFire(OstVector_cl(30.0f, 0.0f, 0.0f), 10.0f, 100.0f, "Flash");
  EFireObject* burning = MakeFire(OstVector_cl(0.0f, 30.0f, 0.0f), 10.0f, 100.0f, "Flash");
  EFireObject* spent = MakeFire(OstVector_cl(-30.0f, 0.0f, 0.0f), 10.0f, 100.0f, "Flash");
  spent->SetFuel(0.0f);
  burning->Burn();
  source->Burn();
  source->SetTemperature(400.0f);
  Step(source);
  // m = 1 - (30 - 10) / 100 = 0.8: 0.64 x 400 x 0.25.
  EXPECT_FLOAT_EQ(fresh->GetEnergy(), 64.0f);
  EXPECT_FLOAT_EQ(burning->GetEnergy(), 0.0f);
  EXPECT_FLOAT_EQ(spent->GetEnergy(), 0.0f);
  Step(source);
  Step(fresh);
  EXPECT_TRUE(fresh->IsBurning());
}

// --- Determinism ---

// A row of fires, the first one burning, stepped until the fire has spread:
// the hash of every temperature, energy, fuel and burning flag. A change of
// the value on purpose is its own change, saying why.
TEST_F(FireStep, ASpreadingFireRepeatsExactly) {
  std::vector<EFireObject*> row;
  for (int i = 0; i < 8; ++i) {
    row.push_back(MakeFire(
        OstVector_cl(60.0f * static_cast<float>(i), 7.0f * static_cast<float>(i % 3), 0.0f), 20.0f,
        120.0f, "Flash"));
  }
  row[0]->Burn();
  uint64_t hash = 1469598103934665603ull;
  auto mix = [&hash](float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof(bits));
    hash = (hash ^ bits) * 1099511628211ull;
  };
  for (int step = 0; step < 60; ++step) {
    for (EFireObject* fire : row) fire->Update();
    for (const EFireObject* fire : row) {
      mix(fire->GetTemperature());
      mix(fire->GetEnergy());
      mix(fire->GetFuel());
      mix(fire->IsBurning() ? 1.0f : 0.0f);
    }
  }
  int burning = 0;
  for (const EFireObject* fire : row) burning += fire->IsBurning() || !fire->IsActive() ? 1 : 0;
  EXPECT_GT(burning, 1);
  EXPECT_EQ(hash, 14847760372804800499ull);
}

// --- The point units aim at ---

TEST_F(FireStep, TheExtinguishPointOfAUnitOnTheCentreLiesAlongX) {
  EFireObject* fire = MakeFire(OstVector_cl(100.0f, 200.0f, 0.0f), 10.0f, 100.0f, "Wood");
  RecordingOwner unit(ACTOR_PERSON);
  unit.Place(fire->GetPosition());
  OstVector_cl direction;
  const OstVector_cl point = fire->GetExtinguishPoint(&unit, TARGET_FLAME_EFFECT, &direction);
  EXPECT_FLOAT_EQ(direction.x, 1.0f);
  EXPECT_FLOAT_EQ(direction.y, 0.0f);
  EXPECT_FLOAT_EQ(direction.z, 0.0f);
  EXPECT_FLOAT_EQ(point.x, 100.0f + 10.0f * std::sqrt(2.0f));
  EXPECT_FLOAT_EQ(point.y, 200.0f);
  // Without a unit: the centre.
  const OstVector_cl centre = fire->GetExtinguishPoint(nullptr, TARGET_FLAME_EFFECT, nullptr);
  EXPECT_FLOAT_EQ(centre.x, 100.0f);
  // The edge towards a unit to the north.
  unit.Place(OstVector_cl(100.0f, 500.0f, 0.0f));
  const OstVector_cl edge = fire->GetExtinguishPoint(&unit, 0, &direction);
  EXPECT_FLOAT_EQ(direction.y, 1.0f);
  EXPECT_FLOAT_EQ(edge.y, 200.0f + 10.0f * std::sqrt(2.0f));
}

TEST_F(FireStep, TheExtinguishPointOfFlamesIsTheNearestEmittingLargeThenSmallFlame) {
  EFireObject* fire = Fire("Wood");
  fire->AddSmallFireChild("flame", OstVector_cl(0.0f, 40.0f, 0.0f), OstVector_cl());
  fire->AddLargeFireChild("flame", OstVector_cl(-50.0f, 0.0f, 0.0f), OstVector_cl());
  fire->AddLargeFireChild("flame", OstVector_cl(50.0f, 0.0f, 0.0f), OstVector_cl());
  RecordingOwner unit(ACTOR_PERSON);
  unit.Place(OstVector_cl(300.0f, 0.0f, 0.0f));
  fire->StartSmall();
  OstVector_cl direction;
  OstVector_cl point = fire->GetExtinguishPoint(&unit, TARGET_FLAME_EFFECT, &direction);
  EXPECT_FLOAT_EQ(point.y, 40.0f);
  fire->StartLarge();
  point = fire->GetExtinguishPoint(&unit, TARGET_FLAME_EFFECT, &direction);
  EXPECT_FLOAT_EQ(point.x, 50.0f);
  EXPECT_FLOAT_EQ(direction.x, 1.0f);
  // A flame that no longer emits is passed over.
  fire->GetLargeEffects()[1]->instance->StopEmitting();
  point = fire->GetExtinguishPoint(&unit, TARGET_FLAME_EFFECT, &direction);
  EXPECT_FLOAT_EQ(point.x, -50.0f);
}

}  // namespace
}  // namespace fire_test
