// Vehicle's and Person's answers that need real vehicle roles on the
// vehicles' test scene (engine, models and prototypes): the helicopter,
// boat transporter, decontamination, bridge layer and getaway read-outs,
// the roles' operations the script asks for (rifle and shot, landing and
// rope drop, the crane's reach), the bridge install point search, the
// turntable ladder's questions, the squad in range and drowning by
// animation. Host code only: no script is compiled here.
#include "Scripting/handles/GameObject.h"
#include "actions/base/EActionList.h"
#include "objects/core/EObject.h"
#include "vehicles/bridge/EBridgeInstallPointActor.h"
#include "vehicles/roles/VehicleCarryServices.h"
#include "vehicles_test/VehicleFixture.h"
#include "world/geometry/EOrientedBox.h"
#include "world/grid/EGrid.h"
#include "world/prototypes/EAnimationInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using vehicles_test::TestVehicle;

class VehicleRoleAnswers : public vehicles_test::VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    // Real action lists, so that a role's pushed actions run as in the game.
    EActionQueue::SetCreator([]() -> EActionQueue* { return new EActionList(); });
  }

  TestVehicle* Add(int type, const OstVector_cl& at = OstVector_cl()) {
    return AddVehicle(&VehiclePrototype(type), 3, 2, at);
  }
  // Files the actor in the scene's grid by a small box about the point.
  void Place(EGenericObject& object, const OstVector_cl& at) {
    EGrid& grid = scene->GetGrid();
    grid.RemoveActor(&object, true);
    object.SetPosition(at);
    object.ResetBounds();
    object.AddPointToBounds(at.x - 10.0f, at.y - 10.0f, at.z - 10.0f);
    object.AddPointToBounds(at.x + 10.0f, at.y + 10.0f, at.z + 10.0f);
    grid.AddActor(&object);
  }
  bool Logged(const std::string& prefix) const {
    for (const std::string& line : console.lines)
      if (line.rfind(prefix, 0) == 0) return true;
    return false;
  }
};

// Every role answer is false (or 0, -1) for a vehicle of another role, and
// each role's own answer follows its state.
TEST_F(VehicleRoleAnswers, TheTransporterTheDecontaminationAndTheBridgeLayerAnswerTheirOwnState) {
  TestVehicle* pump = Add(VT_FIREFIGHTERS_LF);
  TestVehicle* transporter = Add(VT_FIREFIGHTERS_TFMB);
  TestVehicle* decon = Add(VT_FIREFIGHTERS_DEKONP);
  TestVehicle* layer = Add(VT_THW_FGRB_BLF);
  EObjectVehicleServices& seam = *EObjectVehicleServices::Get();
  Vehicle other(pump);
  Vehicle boats(transporter);
  Vehicle unit(decon);
  Vehicle bridge(layer);

  // No boat child: the transporter starts empty and takes a boat on.
  EXPECT_FALSE(boats.HasBoatUploaded());
  ASSERT_TRUE(seam.SetBoatLoaded(transporter, true, pump));
  EXPECT_TRUE(boats.HasBoatUploaded());
  EXPECT_FALSE(seam.SetBoatLoaded(pump, true, transporter));
  EXPECT_FALSE(other.HasBoatUploaded());

  EXPECT_FALSE(unit.IsDecontaminating());
  seam.ResetDecontamination(decon);
  seam.ResetDecontamination(pump);
  EXPECT_TRUE(unit.IsDecontaminating());
  EXPECT_FALSE(other.IsDecontaminating());

  EXPECT_FALSE(bridge.IsFGRBEmpty());
  seam.SetBridgeLayerInstalled(layer, true);
  seam.SetBridgeLayerInstalled(pump, true);
  EXPECT_TRUE(bridge.IsFGRBEmpty());
  EXPECT_FALSE(other.IsFGRBEmpty());
}

TEST_F(VehicleRoleAnswers, HelicoptersStandSearchAndCarryOnTheStretcher) {
  EVehiclePrototype& police = VehiclePrototype(VT_POLICE_PHC);
  police.AddLight(nullptr)->lightType = LIGHT_SPECIAL;
  const float ground = scene->GetGrid().GetGroundHeight(OstVector_cl(0.0f, 0.0f, 30000.0f));
  TestVehicle* searching = AddVehicle(&police, 3, 2, OstVector_cl(0.0f, 0.0f, ground + 300.0f));
  TestVehicle* rescue = Add(VT_AMBULANCE_RHC, OstVector_cl(1000.0f, 0.0f, ground));
  TestVehicle* car = Add(VT_POLICE_STW, OstVector_cl(2000.0f, 0.0f, ground));
  Vehicle phc(searching);
  Vehicle rhc(rescue);
  Vehicle stw(car);

  EXPECT_FALSE(phc.IsOnGround());
  EXPECT_TRUE(rhc.IsOnGround());
  EXPECT_FALSE(stw.IsOnGround());

  EXPECT_FALSE(phc.IsSearchlightOn());
  searching->EnableSpecialLights(true);
  car->EnableSpecialLights(true);
  EXPECT_TRUE(phc.IsSearchlightOn());
  EXPECT_FALSE(stw.IsSearchlightOn());

  EPerson* patient = AddPerson(ROLE_CIVILIAN, "patient", OstVector_cl(1000.0f, 0.0f, ground));
  VehicleCarryServices stretcher;
  EXPECT_FALSE(rhc.HasTransportOnStretcher());
  stretcher.SetStretcherPerson(rescue, patient);
  stretcher.SetStretcherPerson(car, patient);
  EXPECT_TRUE(rhc.HasTransportOnStretcher());
  EXPECT_FALSE(stw.HasTransportOnStretcher());
}

// The landing and the rope drop are the helicopter role's own tests: a
// target without a surface terrain is no ground for either, and a vehicle
// that is no helicopter answers 0 and false.
TEST_F(VehicleRoleAnswers, LandingAndRopeDropAreAskedOfTheHelicopter) {
  TestVehicle* rescue = Add(VT_AMBULANCE_RHC);
  TestVehicle* police = Add(VT_POLICE_PHC, OstVector_cl(1000.0f, 0.0f, 0.0f));
  TestVehicle* car = Add(VT_POLICE_STW, OstVector_cl(2000.0f, 0.0f, 0.0f));
  auto* barren = new EObject(PartPrototype(vehicles_test::kWheelModel));
  scene->AddActor(barren, false);
  GameObject ground(barren);
  Vehicle rhc(rescue);
  Vehicle phc(police);
  Vehicle stw(car);

  EXPECT_EQ(rhc.IsValidLandingPosition(&ground, 500.0f, 0.0f, 0.0f), -1.0f);
  EXPECT_EQ(phc.IsValidLandingPosition(&ground, 500.0f, 0.0f, 0.0f), -1.0f);
  EXPECT_EQ(stw.IsValidLandingPosition(&ground, 500.0f, 0.0f, 0.0f), 0.0f);
  EXPECT_EQ(Vehicle().IsValidLandingPosition(nullptr, 0.0f, 0.0f, 0.0f), 0.0f);

  // Nobody on the stretcher: nothing to set down.
  EXPECT_FALSE(rhc.IsValidRopeDropPosition(nullptr, 500.0f, 0.0f, 0.0f));
  EPerson* patient = AddPerson(ROLE_CIVILIAN, "patient");
  VehicleCarryServices stretcher;
  stretcher.SetStretcherPerson(rescue, patient);
  stretcher.SetStretcherPerson(police, patient);
  EXPECT_FALSE(rhc.IsValidRopeDropPosition(&ground, 500.0f, 0.0f, 0.0f));
  // Only the rescue helicopter lets a person down.
  EXPECT_FALSE(phc.IsValidRopeDropPosition(nullptr, 500.0f, 0.0f, 0.0f));
  EXPECT_FALSE(stw.IsValidRopeDropPosition(nullptr, 500.0f, 0.0f, 0.0f));
}

TEST_F(VehicleRoleAnswers, TheGetawayCarTakesItsRifleAndShootsAtAValidTarget) {
  EVehiclePrototype& getaway = VehiclePrototype(VT_GANGSTER_GETAWAY);
  auto child = std::make_unique<EPrototypeChild>(PartPrototype(vehicles_test::kWheelModel));
  child->name = "rifle";
  getaway.children.push_back(std::move(child));
  TestVehicle* escaping = AddVehicle(&getaway);
  TestVehicle* pump = Add(VT_FIREFIGHTERS_LF, OstVector_cl(500.0f, 0.0f, 0.0f));
  Vehicle car(escaping);
  Vehicle other(pump);
  GameObject target(pump);

  EXPECT_FALSE(other.AddRifleToGetawayCar());
  other.ShootOutOfGetawayCar(&target, 10.0f);
  EXPECT_FALSE(other.IsDriveByShooting());

  // Without a rifle the car does not shoot; a missing target is ignored.
  car.ShootOutOfGetawayCar(&target, 10.0f);
  EXPECT_FALSE(car.IsDriveByShooting());
  ASSERT_TRUE(car.AddRifleToGetawayCar());
  GameObject none;
  car.ShootOutOfGetawayCar(&none, 10.0f);
  car.ShootOutOfGetawayCar(nullptr, 10.0f);
  EXPECT_FALSE(car.IsDriveByShooting());
  car.ShootOutOfGetawayCar(&target, 10.0f);
  EXPECT_TRUE(car.IsDriveByShooting());

  EXPECT_FALSE(car.WasStoppedByRoadblock());
  // Braking ends at the car's next step, as it stands.
  EObjectVehicleServices::Get()->OnGetawayRoadBlock(escaping, OstVector_cl());
  escaping->GetRole()->Update();
  EXPECT_TRUE(car.WasStoppedByRoadblock());
  EXPECT_FALSE(other.WasStoppedByRoadblock());
}

// A crane without its arm parts reaches nowhere: the role says why, and
// the position given stays. Other vehicles are never asked.
TEST_F(VehicleRoleAnswers, TheCranesReachIsTheRolesAndOtherVehiclesHaveNone) {
  TestVehicle* crane = Add(VT_THW_FGRR_BKF);
  TestVehicle* pump = Add(VT_FIREFIGHTERS_LF, OstVector_cl(5000.0f, 0.0f, 0.0f));
  Vehicle fgrr(crane);
  Vehicle other(pump);
  GameObject load(pump);

  EXPECT_FALSE(other.CanBeDropped(3000.0f, 0.0f, 0.0f));
  EXPECT_FALSE(other.CanBeTaken(&load));
  EXPECT_FALSE(Logged("!FGRR"));

  EXPECT_FALSE(fgrr.CanBeDropped(3000.0f, 0.0f, 0.0f));
  EXPECT_TRUE(Logged("!FGRR: Cant take object: too far away: 3000"));
  EXPECT_FALSE(fgrr.CanBeTaken(nullptr));
  EXPECT_FALSE(fgrr.CanBeTaken(&load));

  float x = 10.0f, y = 20.0f, z = 30.0f;
  EXPECT_FALSE(other.FindReachablePosition(&load, x, y, z));
  EXPECT_FALSE(fgrr.FindReachablePosition(nullptr, x, y, z));
  EXPECT_EQ(x + y + z, 60.0f);
}

// The first free install point whose box centre lies within its radius of
// the point: taken or bridged ones are passed over, the layer's stand is
// written, and a point out of reach changes nothing.
TEST_F(VehicleRoleAnswers, ABridgeInstallPointIsTheFirstFreeOneAroundThePoint) {
  TestVehicle* layer = Add(VT_THW_FGRB_BLF);
  Vehicle bridge(layer);
  EBridgeInstallPointActor* points[3] = {};
  for (EBridgeInstallPointActor*& point : points) {
    point = new EBridgeInstallPointActor();
    scene->AddActor(point, false);
    point->SetBox(EOrientedBox(OstVector_cl(300.0f, 100.0f, 50.0f),
                               OstVector_cl(1000.0f, 1000.0f, 0.0f), OstMatrix3x3_cl()));
  }
  points[0]->SetOccupied(true);
  points[1]->SetInstalled();
  float x = 1100.0f, y = 1000.0f, z = 0.0f;
  ASSERT_EQ(bridge.GetBridgeInstallPoint(x, y, z), points[2]->GetID());
  const OstVector_cl stand = points[2]->GetApproachPoint(layer, TARGET_INSTALL_FGRB, nullptr);
  EXPECT_EQ(x, stand.x);
  EXPECT_EQ(y, stand.y);
  EXPECT_EQ(z, stand.z);

  const float radius = points[2]->GetOrientedBox()->GetRadius();
  x = 1000.0f + radius;
  y = 1000.0f;
  z = 0.0f;
  EXPECT_EQ(bridge.GetBridgeInstallPoint(x, y, z), -1);
  EXPECT_EQ(x, 1000.0f + radius);
  EXPECT_EQ(Vehicle().GetBridgeInstallPoint(x, y, z), -1);
}

// Within 500: an injured squad member, a wreck and a taxi never count; a
// fit squad member or a squad vehicle does.
TEST_F(VehicleRoleAnswers, TheSquadInRangeSkipsTheInjuredTheWrecksAndTaxis) {
  EPerson* witness = AddPerson(ROLE_CIVILIAN, "witness");
  Place(*witness, OstVector_cl());
  EPerson* medic = AddPerson(ROLE_SQUAD, "medic");
  Place(*medic, OstVector_cl(200.0f, 0.0f, 0.0f));
  medic->SetState(PERSONSTATE_INJURED);
  TestVehicle* wreck = Add(VT_FIREFIGHTERS_LF);
  Place(*wreck, OstVector_cl(0.0f, 200.0f, 0.0f));
  wreck->Destroy();
  TestVehicle* taxi = Add(VT_TAXI);
  Place(*taxi, OstVector_cl(-200.0f, 0.0f, 0.0f));
  const Person person(witness);
  EXPECT_FALSE(person.IsSquadInRange(500.0f));

  TestVehicle* ambulance = Add(VT_AMBULANCE_RTW);
  Place(*ambulance, OstVector_cl(0.0f, -500.0f, 0.0f));
  EXPECT_TRUE(person.IsSquadInRange(500.0f));
  scene->RemoveActor(ambulance);
  EXPECT_FALSE(person.IsSquadInRange(500.0f));
  medic->SetState(PERSONSTATE_NORMAL);
  EXPECT_TRUE(person.IsSquadInRange(500.0f));
  // A squad member counts only strictly inside the radius.
  EXPECT_FALSE(person.IsSquadInRange(200.0f));
}

// The ladder's cannon reaches from the basket 350 to 850 units, and 100 to
// 1400 for an aim point more than 150 above the vehicle; a lowered ladder
// or a person outside answers false, a ladder already serving an object
// true.
TEST_F(VehicleRoleAnswers, TheLadderReachesFartherForAHighAimPoint) {
  EVehiclePrototype& dlk = VehiclePrototype(VT_FIREFIGHTERS_DLK);
  auto basket = std::make_unique<EPrototypeChild>(PartPrototype(vehicles_test::kWheelModel));
  basket->name = "basket";
  dlk.children.push_back(std::move(basket));
  TestVehicle* ladder = AddVehicle(&dlk);
  EObjectVehicleServices& seam = *EObjectVehicleServices::Get();
  EGenericObject* cage = seam.GetLadderPart(ladder, 0);
  ASSERT_NE(cage, nullptr);
  cage->SetPosition(OstVector_cl(0.0f, 0.0f, 0.0f));
  auto* tower = new EObject(PartPrototype(vehicles_test::kWheelModel));
  scene->AddActor(tower, false);
  const Actor target(tower);
  EPerson* crew = AddPerson(ROLE_SQUAD, "crew");
  Person person(crew);

  struct Case {
    OstVector_cl at;
    bool reached;
  };
  const Case cases[] = {
      {{900.0f, 0.0f, 0.0f}, false},  {{800.0f, 0.0f, 0.0f}, true},
      {{300.0f, 0.0f, 0.0f}, false},  {{900.0f, 0.0f, 200.0f}, true},
      {{120.0f, 0.0f, 160.0f}, true}, {{1400.0f, 0.0f, 200.0f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.z);
    tower->SetPosition(c.at);
    crew->SetVehicle(nullptr);
    EXPECT_FALSE(person.CheckDLKExtinguishDistance(&target));
    crew->SetVehicle(ladder);
    seam.SetBasketUp(ladder, false);
    EXPECT_FALSE(person.CheckDLKExtinguishDistance(&target));
    seam.SetBasketUp(ladder, true);
    EXPECT_EQ(person.CheckDLKExtinguishDistance(&target), c.reached);
  }
  EXPECT_FALSE(person.CheckDLKExtinguishDistance(nullptr));
  EXPECT_TRUE(person.CanLeaveDLK());
  EXPECT_TRUE(person.CanUseDLKCannon());
  EXPECT_FALSE(person.CanStopUseDLKCannon());
  seam.SetLadderTargetBuilding(ladder, tower);
  EXPECT_TRUE(person.CheckDLKExtinguishDistance(nullptr));
  // The served object does not burn.
  EXPECT_FALSE(person.CanUseDLKCannon());
  seam.SetLadderCannonOn(ladder, true);
  EXPECT_TRUE(person.CanStopUseDLKCannon());
  crew->SetVehicle(nullptr);
  EXPECT_FALSE(person.CanLeaveDLK());
}

// A civilian swimming and playing a "drown" animation drowns, whatever its
// role; the name is compared with case.
TEST_F(VehicleRoleAnswers, ACivilianPlayingADrownAnimationDrowns) {
  EPersonPrototype& swimmer = personPrototype;
  swimmer.CreateEntity();
  swimmer.SetupModel(nullptr, false);
  ASSERT_TRUE(swimmer.animations.count("walk"));
  for (const char* name : {"drown_a", "Drown_b"}) {
    auto copy = std::make_unique<EAnimationInfo>(*swimmer.animations.at("walk"));
    copy->name = name;
    swimmer.animations.emplace(name, std::move(copy));
  }
  EPerson* civilian = AddPerson(ROLE_CIVILIAN, "swimmer");
  ASSERT_TRUE(civilian->SetModel(nullptr));
  civilian->SetInsideWater(true);
  const Person person(civilian);
  EXPECT_FALSE(person.IsDrowning());
  civilian->SetAnimation(BLString("Drown_b"), false, false);
  EXPECT_FALSE(person.IsDrowning());
  civilian->SetAnimation(BLString("drown_a"), false, false);
  ASSERT_NE(civilian->GetCurrentAnimation(), nullptr);
  EXPECT_TRUE(person.IsDrowning());
  EXPECT_EQ(person.GetRole(), ROLE_CIVILIAN);
}

}  // namespace
