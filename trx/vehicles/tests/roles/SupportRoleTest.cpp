// The water-dropping aircraft (the drop over the grid square, the cloud, the
// drop target's default, the return to base), the rescue vehicle's
// spotlight (its lights, its record), the decontamination unit, and the
// light, load and unload actions driving the real roles through the
// vehicles' seam.
#include "gfx/particles/ParticleEffect.h"
#include "objects/core/ObjectEnums.h"
#include "objects/persons/PersonEnums.h"
#include "ostra71/entity/OstAnimation.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "roles/EVehicleRoleBoat.h"
#include "roles/EVehicleRoleSupport.h"
#include "vehicles_test/SupportRoleFixture.h"
#include "world/prototypes/EAnimationInfo.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using vehicles_test::SupportRoleTest;
using vehicles_test::TestVehicle;

// --- The water-dropping aircraft ---

class AircraftRole : public SupportRoleTest {
 protected:
  // The base fixture comes first, since the prototype is requested from it. All aircraft of a test
  // share this one prototype.
  void SetUp() override {
    SupportRoleTest::SetUp();
    aircraftPrototype = &VehiclePrototype(VT_FIREFIGHTERS_LF);
  }
  // The map area as a square of that half size around the origin.
  void SetMapArea(float halfSize) {
    // Adds its corners to the boundary already there, counter-clockwise, so it is meant to be
    // called once per test. Without it the aircraft counts as outside the map at once.
    EPolygon& area = scene->GetBoundary();
    area.AddPoint(-halfSize, -halfSize, 0.0f);
    area.AddPoint(halfSize, -halfSize, 0.0f);
    area.AddPoint(halfSize, halfSize, 0.0f);
    area.AddPoint(-halfSize, halfSize, 0.0f);
  }
  TestVehicle* Aircraft(const OstVector_cl& at) { return AddVehicle(aircraftPrototype, 1, 0, at); }
  static EVehicleRoleLF& RoleOf(const EVehicle* aircraft) {
    // The qualified name is needed because this function hides the base fixture's template of the
    // same name. The check is an EXPECT, as gtest's ASSERT works only in functions that return
    // void.
    auto* role = SupportRoleTest::RoleOf<EVehicleRoleLF>(aircraft);
    EXPECT_NE(role, nullptr);
    return *role;
  }
  // Moves the aircraft to x on the x axis and runs one tick of its role.
  static void FlyTo(TestVehicle* aircraft, float x) {
    // Height and y are always set to 0, so the distance to a target at the origin is simply the
    // absolute value of x.
    aircraft->SetPosition(OstVector_cl(x, 0.0f, 0.0f));
    aircraft->GetRole()->Update();
  }
  // A fire object of the scene at the point, listed by the grid.
  EFireObject* AddFire(const OstVector_cl& at) {
    EActor* actor = fire.MakeActor();
    // The bounds take in the point before the grid receives the actor, so it is listed where the
    // fire is meant to be.
    actor->AddPointToBounds(at.x, at.y, at.z);
    scene->AddActor(actor, false);
    scene->GetGrid().AddActor(actor);
    return fire.FromActor(actor);
  }

  // Not owned here; it comes from the base fixture.
  EVehiclePrototype* aircraftPrototype = nullptr;
};

// The drop goes by the grid square and not by a circle. The corner person at (740, 740) is about
// 1046 from the target, beyond the radius of 750, and is still hit because neither coordinate
// exceeds 750. Persons and vehicles keep a quarter of their health or energy, while aircraft are
// spared, the dropping one included.
TEST_F(AircraftRole, TheDropReachesTheWholeGridSquareButNoOtherAircraft) {
  SetMapArea(100000.0f);
  TestVehicle* aircraft = Aircraft(OstVector_cl());
  EVehicleRoleLF& role = RoleOf(aircraft);
  const OstVector_cl over = aircraft->GetPosition();
  role.SetDropTarget(OstVector_cl(over.x, over.y, 0.0f));

  // In the corner of the square, farther than the radius of 750.
  EPerson* corner = AddPerson(ROLE_CIVILIAN, "corner", OstVector_cl(740.0f, 740.0f, 0.0f));
  EPerson* far = AddPerson(ROLE_CIVILIAN, "far", OstVector_cl(3000.0f, 0.0f, 0.0f));
  EVehiclePrototype& carPrototype = VehiclePrototype(VT_NOSQUAD);
  TestVehicle* car = AddVehicle(&carPrototype, 1, 0, OstVector_cl(-700.0f, 700.0f, 0.0f));
  // Only 300 away and thus well inside the square, so it can only be spared for being an aircraft.
  TestVehicle* otherAircraft = Aircraft(OstVector_cl(300.0f, 0.0f, 0.0f));
  EFireObject* cornerFire = AddFire(OstVector_cl(-740.0f, -740.0f, 0.0f));
  // The drop finds its victims through the grid, so the test enters them itself. The casts give
  // the list a single element type.
  for (EActor* actor : {static_cast<EActor*>(corner), static_cast<EActor*>(far),
                        static_cast<EActor*>(car), static_cast<EActor*>(otherAircraft)}) {
    scene->GetGrid().AddActor(actor);
  }
  // With a maximum of 0, a quarter of it would be 0 as well and the check below would pass without
  // any damage.
  ASSERT_GT(corner->GetMaxHealth(), 0.0f);

  aircraft->GetRole()->Update();
  EXPECT_TRUE(role.IsDropped());
  EXPECT_FLOAT_EQ(corner->GetHealth(), 0.25f * corner->GetMaxHealth());
  EXPECT_FLOAT_EQ(far->GetHealth(), far->GetMaxHealth());
  EXPECT_FLOAT_EQ(car->GetEnergy(), 0.25f * car->GetMaxEnergy());
  EXPECT_FLOAT_EQ(fire.Of(cornerFire).energy, EVehicleRoleLF::kFireEnergy);
  EXPECT_FLOAT_EQ(otherAircraft->GetEnergy(), otherAircraft->GetMaxEnergy());
  EXPECT_FLOAT_EQ(aircraft->GetEnergy(), aircraft->GetMaxEnergy());
  ASSERT_EQ(vehicleGame.drops.size(), 1u);
  EXPECT_FLOAT_EQ(vehicleGame.drops[0].target.x, over.x);
  EXPECT_FLOAT_EQ(vehicleGame.drops[0].radius, EVehicleRoleLF::kDropRadius);

  // The water is gone: the next tick over the target drops nothing.
  aircraft->GetRole()->Update();
  EXPECT_EQ(vehicleGame.drops.size(), 1u);
}

// No drop target is set, so the origin serves as one. The cloud is on within 1000 of it and goes
// off beyond, as the stops at 900 and 1100 show, and the drop comes at 100.
TEST_F(AircraftRole, TheCloudShowsOnTheApproachAndStaysPausedAfterTheDrop) {
  SetMapArea(100000.0f);
  TestVehicle* aircraft = Aircraft(OstVector_cl(-1500.0f, 0.0f, 0.0f));
  EVehicleRoleLF& role = RoleOf(aircraft);
  EXPECT_EQ(sounds.Find(role.GetEngineSound())->path, EVehicleRoleLF::kEngineSound);
  EXPECT_TRUE(sounds.Find(role.GetEngineSound())->looping);

  FlyTo(aircraft, -1500.0f);
  EXPECT_FALSE(role.IsCloudOn());
  FlyTo(aircraft, -900.0f);
  ASSERT_TRUE(role.IsCloudOn());
  ParticleEffect* cloud = role.GetWaterCloud();
  ASSERT_NE(cloud, nullptr);
  FlyTo(aircraft, -100.0f);
  EXPECT_TRUE(role.IsDropped());
  // The cloud moves along with the aircraft.
  EXPECT_NEAR(cloud->GetPosition().x, -100.0f, 0.01f);
  FlyTo(aircraft, 900.0f);
  EXPECT_TRUE(role.IsCloudOn());
  FlyTo(aircraft, 1100.0f);
  EXPECT_FALSE(role.IsCloudOn());
  // Leaving the range stops the effect but does not replace or delete it: the role still holds the
  // same object.
  EXPECT_EQ(role.GetWaterCloud(), cloud);
  EXPECT_TRUE(cloud->IsStopped());
  // Back within 1000: nothing is dropped any more, so the cloud stays off.
  FlyTo(aircraft, 500.0f);
  EXPECT_FALSE(role.IsCloudOn());
  EXPECT_TRUE(cloud->IsStopped());
}

// The distance that triggers the drop lies between 150 and 250 and is measured over ground. The
// last row is 2000 up and still drops.
TEST_F(AircraftRole, WithoutADropTargetTheWaterDropsOnlyNearTheOrigin) {
  struct Case {
    OstVector_cl at;
    bool drops;
  };
  // The height of the aircraft does not count.
  const Case kCases[] = {
      {OstVector_cl(5000.0f, 0.0f, 0.0f), false},
      {OstVector_cl(0.0f, 250.0f, 0.0f), false},
      {OstVector_cl(150.0f, 0.0f, 2000.0f), true},
  };
  SetMapArea(100000.0f);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.at.x << " " << c.at.y << " " << c.at.z);
    TestVehicle* aircraft = Aircraft(c.at);
    // A single tick decides, since the aircraft is already at its place when it is created.
    aircraft->GetRole()->Update();
    EXPECT_EQ(RoleOf(aircraft).IsDropped(), c.drops);
  }
}

TEST_F(AircraftRole, ARefusedReturnToBaseIsTriedAgainOnTheNextTick) {
  // No map area: the point behind the aircraft lies outside at once.
  TestVehicle* aircraft = Aircraft(OstVector_cl());
  // At the origin and without a target the aircraft drops its water on the first tick. Only after
  // that does the role ask for the return to base.
  aircraft->GetRole()->Update();
  ASSERT_TRUE(RoleOf(aircraft).IsDropped());
  // An action that cannot be interrupted holds the list.
  ASSERT_NE(aircraft->PushActionLightOn(ACTION_APPEND, true), nullptr);
  // The return is attempted here and refused, so the light action must remain the only entry in
  // the list.
  aircraft->GetRole()->Update();
  EXPECT_EQ(FirstAction(aircraft), "EActionLightOn");
  EXPECT_EQ(aircraft->GetActionQueue().GetCount(), 1);

  // Once the list is free, the next tick alone brings the return about; nothing tells the role to
  // try again.
  aircraft->GetActionQueue().Clear();
  aircraft->GetRole()->Update();
  EXPECT_EQ(FirstAction(aircraft), "EActionReturnToBase");
}

TEST_F(AircraftRole, TheRecordKeepsTheCloudAndTheDropAndRefusesDamagedValues) {
  SetMapArea(100000.0f);
  // 900 from the target is near enough for the cloud and too far for the drop, so the record holds
  // one flag set and one clear.
  TestVehicle* aircraft = Aircraft(OstVector_cl(-900.0f, 0.0f, 0.0f));
  EVehicleRoleLF& role = RoleOf(aircraft);
  role.SetDropTarget(OstVector_cl(0.0f, 0.0f, 0.0f));
  FlyTo(aircraft, -900.0f);
  ASSERT_TRUE(role.IsCloudOn());
  const Bytes record = SaveRole(role);

  // At 5000 this aircraft would have no cloud of its own accord, so a cloud after loading can only
  // come from the record. No tick is run on it, as that would judge the distance anew.
  TestVehicle* loaded = Aircraft(OstVector_cl(5000.0f, 0.0f, 0.0f));
  EVehicleRoleLF& loadedRole = RoleOf(loaded);
  ASSERT_TRUE(LoadRole(loadedRole, record));
  EXPECT_TRUE(loadedRole.IsCloudOn());
  EXPECT_NE(loadedRole.GetWaterCloud(), nullptr);
  EXPECT_FALSE(loadedRole.IsDropped());
  EXPECT_EQ(SaveRole(loadedRole), record);

  // The radius (after the two flags and the empty effect state) as NaN.
  TestVehicle* plain = Aircraft(OstVector_cl(9000.0f, 0.0f, 0.0f));
  // Taken from an aircraft without a cloud, whose effect state is empty; that is what makes the
  // fixed offset of the radius valid.
  Bytes damaged = SaveRole(RoleOf(plain));
  const size_t radiusAt = router_test::RecordFile::kFileStart + 2;
  ASSERT_GE(damaged.size(), radiusAt + 4);
  const uint32_t nan = 0x7fc00000u;
  // Writes the quiet NaN in little-endian order, giving the bytes 00 00 c0 7f.
  for (int i = 0; i < 4; ++i) damaged[radiusAt + i] = static_cast<uint8_t>(nan >> (8 * i));
  EXPECT_FALSE(LoadRole(loadedRole, damaged));
  EXPECT_FLOAT_EQ(loadedRole.GetDropRadius(), EVehicleRoleLF::kDropRadius);
  // The damaged record has the cloud off, so a cloud that is still on shows that its flags were
  // not taken over before the radius was refused.
  EXPECT_TRUE(loadedRole.IsCloudOn());
}

// --- The rescue vehicle ---

constexpr const char* kSpotlightModel = "mod:Models/Vehicles/Support/rw_spotlight.o3o";

// Covers the rescue vehicle with and without its mast. The mast's animation and the special lights
// are separate things: the tests check the order in which the light action works through them and
// what a record brings back.
class RescueVehicleRole : public SupportRoleTest {
 protected:
  void SetUp() override {
    // The spotlight mast as the build writes it into the base data.
    files_->files[kSpotlightModel] = vehicles_test::ReadBuiltData(kSpotlightModel);
    // Stops the setup here if the model could not be read, before the base fixture is set up with
    // an empty file.
    ASSERT_FALSE(files_->files[kSpotlightModel].empty());
    SupportRoleTest::SetUp();
    // Set before any prototype is built, as Rescue hands this light to both the vehicle and the
    // mast.
    special.lightType = LIGHT_SPECIAL;
  }
  // A rescue vehicle with a special light; with spotlight, its "spotlight"
  // child is the mast with a special light of its own.
  TestVehicle* Rescue(bool withSpotlight, const OstVector_cl& at = OstVector_cl()) {
    EVehiclePrototype& prototype = VehiclePrototype(VT_FIREFIGHTERS_RW);
    // The vehicle has a special light even without the mast, so a test can tell whether the role
    // leaves it alone.
    prototype.AddLight(&special);
    if (withSpotlight) {
      EPrototype* mast = PartPrototype(kSpotlightModel);
      mast->AddLight(&special);
      mast->CreateEntity();
      mast->SetupModel(nullptr, false);
      // Makes both mast animations known by the names the tests compare with, after the model has
      // been set up.
      mast->SetAnimationMode(EVehicleRoleRW::kLightOnAnimation, 0);
      mast->SetAnimationMode("Light_off", 0);
      AddChild(prototype, EVehicleRoleRW::kSpotlightChild, mast,
               OstVector_cl(-300.0f, 0.0f, 300.0f));
    }
    return AddVehicle(&prototype, 2, 0, at);
  }
  static EVehicleRoleRW& RoleOf(const EVehicle* rescue) {
    auto* role = SupportRoleTest::RoleOf<EVehicleRoleRW>(rescue);
    EXPECT_NE(role, nullptr);
    return *role;
  }
  static OstAnimation_cl* Animation(const EGenericObject* object) {
    return object->GetEntity()->GetAnimComponent(OST_ANIM_SKELETAL);
  }
  // Gives "none" when no animation is set, so a failed comparison prints a readable name and needs
  // no null check.
  static std::string Current(const EGenericObject* object) {
    EAnimationInfo* info = object->GetCurrentAnimation();
    return info != nullptr ? info->Resolve()->name.GetText() : "none";
  }

  // Shared by the vehicle and the mast, and kept in the fixture so that it outlives the
  // prototypes' use of its address during a test.
  ELightInfo special;
};

// Switching on takes two stages: the first step only starts the mast's animation and leaves all
// lights off, and the lights follow in the first step after the animation has ended. Switching off
// has no such wait.
TEST_F(RescueVehicleRole, TheLightActionRaisesTheSpotlightAndThenSwitchesTheLights) {
  TestVehicle* rescue = Rescue(true);
  EVehicleRoleRW& role = RoleOf(rescue);
  EGenericObject* spotlight = role.GetSpotlight();
  ASSERT_NE(spotlight, nullptr);
  ASSERT_NE(rescue->PushActionLightOn(ACTION_APPEND, true), nullptr);
  Step(rescue);
  EXPECT_EQ(Current(spotlight), EVehicleRoleRW::kLightOnAnimation);
  EXPECT_FALSE(role.IsLightOn());
  EXPECT_FALSE(rescue->AreSpecialLightsOn());

  ASSERT_NE(Animation(spotlight), nullptr);
  // The test plays the animation on by hand; 1.5 is enough to reach its end, as the next step then
  // switches the lights.
  Animation(spotlight)->Advance(1.5f);
  Step(rescue);
  EXPECT_TRUE(role.IsLightOn());
  EXPECT_TRUE(rescue->AreSpecialLightsOn());
  EXPECT_TRUE(spotlight->AreSpecialLightsOn());
  EXPECT_TRUE(rescue->GetActionQueue().IsEmpty());

  // Switching off lowers it and puts the lights out at once.
  ASSERT_NE(rescue->PushActionLightOn(ACTION_APPEND, false), nullptr);
  Step(rescue);
  EXPECT_EQ(Current(spotlight), "Light_off");
  EXPECT_FALSE(role.IsLightOn());
  EXPECT_FALSE(spotlight->AreSpecialLightsOn());
}

TEST_F(RescueVehicleRole, WithoutASpotlightOnlyTheFlagChanges) {
  TestVehicle* rescue = Rescue(false);
  EVehicleRoleRW& role = RoleOf(rescue);
  EXPECT_EQ(role.GetSpotlight(), nullptr);
  // Counted before the call, so the comparison shows that no light was switched at all, not merely
  // that the vehicle's lights are off.
  const int switches = lights.switchCalls;
  role.SetLight(true);
  EXPECT_TRUE(role.IsLightOn());
  EXPECT_EQ(lights.switchCalls, switches);
  EXPECT_FALSE(rescue->AreSpecialLightsOn());

  // The light action has nothing to raise and finishes at once.
  role.SetLight(false);
  ASSERT_NE(rescue->PushActionLightOn(ACTION_APPEND, true), nullptr);
  Step(rescue);
  EXPECT_TRUE(rescue->GetActionQueue().IsEmpty());
  // Unlike a direct SetLight, the action leaves the flag untouched when there is no spotlight.
  EXPECT_FALSE(role.IsLightOn());
}

TEST_F(RescueVehicleRole, ASaveWithTheLightOnRestoresTheSpotlightAtItsTime) {
  TestVehicle* saved = Rescue(true);
  EVehicleRoleRW& savedRole = RoleOf(saved);
  savedRole.SetLight(true);
  savedRole.GetSpotlight()->SetAnimation(BLString(EVehicleRoleRW::kLightOnAnimation), true, false);
  // Stops partway through the animation, so the time read back can be told from a start at 0 and
  // from the end.
  Animation(savedRole.GetSpotlight())->Advance(0.4f);
  ASSERT_NEAR(savedRole.GetSpotlight()->GetAnimationTime(), 0.4f, 1e-4f);
  const Bytes record = SaveRole(savedRole);

  TestVehicle* loaded = Rescue(true, OstVector_cl(2000.0f, 0.0f, 0.0f));
  EVehicleRoleRW& role = RoleOf(loaded);
  ASSERT_TRUE(LoadRole(role, record));
  EXPECT_TRUE(role.IsLightOn());
  // Loading has to switch the vehicle's lights as well as set the role's flag, since the new
  // vehicle starts with them off.
  EXPECT_TRUE(loaded->AreSpecialLightsOn());
  EXPECT_EQ(Current(role.GetSpotlight()), EVehicleRoleRW::kLightOnAnimation);
  EXPECT_NEAR(role.GetSpotlight()->GetAnimationTime(), 0.4f, 1e-4f);
}

// --- The decontamination unit ---

using DecontaminationRole = SupportRoleTest;

// The time runs on while the unit drives, but the treatment waits until it stands. After 12 s,
// more than the 10 needed, it is still running, and the first tick after stopping completes it.
TEST_F(DecontaminationRole, AUnitThatDroveOffTreatsOnItsFirstTickStandingStill) {
  TestVehicle* unit = AddVehicle(&VehiclePrototype(VT_FIREFIGHTERS_DEKONP), 2, 2);
  auto* role = RoleOf<EVehicleRoleDEKONP>(unit);
  ASSERT_NE(role, nullptr);
  EPerson* patient = AddPerson(ROLE_CIVILIAN, "patient");
  patient->SetContaminated(CONTAMINATION_CHEMICAL, true);
  patient->SetContaminated(CONTAMINATION_ATOMIC, true);
  ASSERT_TRUE(unit->AddTransport(patient));
  // Starts the treatment through the services that other code uses, so their link to the role is
  // tested along with it.
  EObjectVehicleServices::Get()->ResetDecontamination(unit);
  ASSERT_TRUE(EObjectVehicleServices::Get()->IsDecontaminationRunning(unit));

  unit->StartMoving();
  ASSERT_TRUE(unit->IsMoving());
  // 12 s of game steps of 0.05 s.
  for (int tick = 0; tick < 240; ++tick) unit->GetRole()->Update();
  EXPECT_TRUE(role->IsRunning());
  EXPECT_TRUE(patient->IsContaminated(CONTAMINATION_CHEMICAL));

  unit->StopMoving();
  unit->GetRole()->Update();
  EXPECT_FALSE(role->IsRunning());
  // The patient had two of the three kinds; the loop makes sure that none is left or added.
  for (const ContaminationType type :
       {CONTAMINATION_ATOMIC, CONTAMINATION_CHEMICAL, CONTAMINATION_BIOLOGICAL}) {
    EXPECT_FALSE(patient->IsContaminated(type)) << type;
  }
  EXPECT_EQ(FirstAction(patient), "EActionLeaveCar");
}

// 150 ticks of 0.05 s make 7.5 s before the restart. The 199 ticks after it make 9.95 s, which is
// still too short, though the whole run is far beyond 10 s by then. This shows that the earlier
// time does not count.
TEST_F(DecontaminationRole, TheTreatmentTakesMoreThanTenSecondsFromTheLastStart) {
  TestVehicle* unit = AddVehicle(&VehiclePrototype(VT_FIREFIGHTERS_DEKONP), 2, 2);
  auto* role = RoleOf<EVehicleRoleDEKONP>(unit);
  ASSERT_NE(role, nullptr);
  role->StartDecontamination();
  for (int tick = 0; tick < 150; ++tick) role->Update();
  // A new person restarts the timer.
  role->StartDecontamination();
  for (int tick = 0; tick < 199; ++tick) role->Update();
  EXPECT_TRUE(role->IsRunning());
  // Two ticks and not one: the first reaches 10 s, where rounding could decide either way, and the
  // second brings it to 10.05.
  for (int tick = 0; tick < 2; ++tick) role->Update();
  EXPECT_FALSE(role->IsRunning());
}

// --- The boat actions on a real transporter ---

class BoatActions : public SupportRoleTest {};

// Unloading creates a new boat vehicle in the scene and leaves the transporter without one.
// Loading reverses this, but the boat vehicle is not removed on the spot: it is given an action to
// delete itself.
TEST_F(BoatActions, TheUnloadAndLoadActionsPutTheBoatInAndTakeItBack) {
  EVehiclePrototype& boatPrototype = VehiclePrototype(VT_FIREFIGHTERS_FMB);
  EVehicleGameServices::SquadVehicleEntry entry;
  entry.prototypeFile = boatPrototype.file;
  entry.space = 2;
  // The key is the same name as that of the transporter's child below, and the entry leads from it
  // to the boat's prototype.
  vehicleGame.entries["fmb"] = entry;
  EVehiclePrototype& transporterPrototype = VehiclePrototype(VT_FIREFIGHTERS_TFMB);
  AddChild(transporterPrototype, "fmb", PartPrototype(kWheelModel));
  AddStage(WPK_TFMB_LANDING_STAGE, OstVector_cl(), 600.0f);
  TestVehicle* transporter = AddVehicle(&transporterPrototype, 2, 0);
  auto* role = RoleOf<EVehicleRoleTFMB>(transporter);
  ASSERT_NE(role, nullptr);

  // Taken before unloading, so exactly one new vehicle has to appear.
  const int vehicles = VehicleCount();
  ASSERT_NE(transporter->PushActionUnload(ACTION_APPEND), nullptr);
  Step(transporter);
  EXPECT_FALSE(role->HasBoat());
  ASSERT_EQ(VehicleCount(), vehicles + 1);
  const EScene::ActorMap* all = scene->GetActorMap(ACTOR_VEHICLE);
  EGenericObject* boat = nullptr;
  // Takes the vehicle that is not the transporter, which is unambiguous as long as the test adds
  // no other vehicle.
  for (auto* node = all->GetFirst(); node != nullptr; node = all->GetNext(node)) {
    if (node->GetValue() != transporter) boat = dynamic_cast<EGenericObject*>(node->GetValue());
  }
  ASSERT_NE(boat, nullptr);

  ASSERT_NE(transporter->PushActionLoadUp(ACTION_APPEND, boat), nullptr);
  Step(transporter);
  EXPECT_TRUE(role->HasBoat());
  EXPECT_EQ(FirstAction(boat), "EActionDeleteOwner");
}

}  // namespace
