// The pontoon bridge layer: its start, a whole laying driven by the install
// action, the boat's states and sway, a wreck during a laying, and the
// record of a laying saved half way.
#include "actions/classes/EActionInstall.h"
#include "actions/commands/ECommandManager.h"
#include "actions/commands/ECommandScript.h"
#include "objects/core/ObjectEnums.h"
#include "roles/EVehicleRoleFGRB.h"
#include "vehicles_test/BridgeFixture.h"
#include "vehicles_test/RandomDraws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using vehicles_test::BridgeTest;

class BridgeLayerRole : public BridgeTest {
 protected:
  static EVehicleRoleFGRB& Layer(const EVehicle* vehicle) {
    EVehicleRoleFGRB* role = EVehicleRoleFGRB::Of(vehicle);
    EXPECT_NE(role, nullptr);
    return *role;
  }
  // An install point of half length hx at the origin and a layer with its
  // boat standing where it installs.
  TestVehicle* LayerAt(EBridgeInstallPointActor*& point, float hx,
                       const OstVector_cl& centre = OstVector_cl()) {
    point = AddInstallPoint(hx, centre);
    TestVehicle* layer = AddLayer(true);
    layer->SetPosition(point->GetApproachPoint(layer, TARGET_INSTALL_FGRB, nullptr));
    return layer;
  }
  // Game steps of the layer's actions and its role until the install
  // action is done; the steps taken.
  int RunInstall(TestVehicle* layer, EBridgeInstallPointActor* point, int limit = 40000) {
    auto* action = new EActionInstall();
    EXPECT_TRUE(action->Init(layer, point));
    layer->GetActionQueue().PushAction(0, action);
    int steps = 0;
    while (steps < limit && FirstAction(layer) == "EActionInstall") {
      Step(layer);
      Layer(layer).Update();
      ++steps;
    }
    return steps;
  }
  // A layer at an install point of half length hx whose boat is in the
  // water, with the pontoon prototype known.
  EVehicleRoleFGRB& Launched(float hx, EBridgeInstallPointActor*& point, TestVehicle*& layer) {
    PontoonPrototype();
    layer = LayerAt(point, hx);
    EVehicleRoleFGRB& role = Layer(layer);
    role.SetInstallPoint(point);
    role.LaunchBoat();
    return role;
  }
  // Role steps until the state is no longer the one set, at most limit.
  static void RunState(EVehicleRoleFGRB& role, int state, int limit = 4000) {
    role.SetState(state);
    for (int i = 0; i < limit && role.GetState() == state; ++i) role.Update();
  }
};

TEST_F(BridgeLayerRole, StartNeedsTheBoatChildAndThePontoonPrototype) {
  TestVehicle* lacking = AddLayer(true);
  EXPECT_FALSE(Layer(lacking).Start());
  EXPECT_NE(Layer(lacking).GetBoat(), nullptr);
  EXPECT_EQ(Layer(lacking).GetPontoonPrototype(), nullptr);

  EPrototype* pontoon = PontoonPrototype();
  TestVehicle* boatless = AddLayer(false);
  EXPECT_FALSE(Layer(boatless).Start());
  EXPECT_EQ(Layer(boatless).GetBoat(), nullptr);

  TestVehicle* layer = AddLayer(true);
  EVehicleRoleFGRB& role = Layer(layer);
  EXPECT_TRUE(role.Start());
  EXPECT_EQ(role.GetPontoonPrototype(), pontoon);
  // The child's name counts without case; the boat waits hidden, and a
  // second start keeps it.
  EGenericObject* boat = role.GetBoat();
  ASSERT_NE(boat, nullptr);
  EXPECT_TRUE(boat->IsHidden());
  EXPECT_EQ(boat->GetPlacement(), PLACEMENT_NONE);
  EXPECT_EQ(role.GetBoat(), boat);
}

TEST_F(BridgeLayerRole, InstallActionLaysOnePontoonPer176OfTheBoxAndAtLeastOne) {
  struct Case {
    float hx;
    size_t pontoons;
  };
  EPrototype* pontoon = PontoonPrototype();
  // Far apart, so that neither laying stands in the other's way.
  for (const Case& c : {Case{440.0f, 5}, Case{87.0f, 1}}) {
    SCOPED_TRACE(c.hx);
    EBridgeInstallPointActor* point = nullptr;
    const OstVector_cl centre(c.hx * 20.0f, 0.0f, 0.0f);
    TestVehicle* layer = LayerAt(point, c.hx, centre);
    EVehicleRoleFGRB& role = Layer(layer);
    EGenericObject* boat = role.GetBoat();
    const size_t before = ObjectsOf(pontoon).size();
    OstVector_cl end, axis;
    EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
    EXPECT_FALSE(vehicles->GetBridgeEnd(point, layer, TARGET_PONTON_BRIDGE, end, &axis));
    RunInstall(layer, point);
    ASSERT_EQ(FirstAction(layer), "");
    std::vector<EGenericObject*> laid = ObjectsOf(pontoon);
    laid.erase(laid.begin(), laid.begin() + static_cast<long>(before));
    EXPECT_EQ(laid.size(), c.pontoons);
    EXPECT_TRUE(point->IsInstalled());
    EXPECT_FALSE(point->IsOccupied());
    EXPECT_TRUE(vehicles->HasBridge(point));
    ASSERT_TRUE(vehicles->GetBridgeEnd(point, layer, TARGET_OPPOSITE_BRIDGE, end, &axis));
    EXPECT_NEAR(end.x, centre.x - c.hx - 50.0f - layer->GetRadius2D(), 1e-2f);
    EXPECT_NEAR(end.y, 0.0f, 1e-3f);
    EXPECT_NEAR(axis.x, 1.0f, 1e-6f);
    EXPECT_TRUE(role.IsBridgeLaid());
    EXPECT_EQ(role.GetInstallPoint(), nullptr);
    EXPECT_EQ(role.GetState(), 0);
    // The boat is let go and stays in the scene.
    EXPECT_EQ(role.GetBoat(), nullptr);
    EXPECT_EQ(scene->GetActor(boat->GetID()), boat);
    EXPECT_EQ(role.GetMotorSound(), 0);
    // The pontoons lie on the box's axis, each 188 - 12 further along -x,
    // the first 144 back from the near end.
    std::sort(laid.begin(), laid.end(), [](EGenericObject* a, EGenericObject* b) {
      return a->GetObjectPosition().x > b->GetObjectPosition().x;
    });
    for (size_t i = 0; i < laid.size(); ++i) {
      const OstVector_cl& at = laid[i]->GetObjectPosition();
      EXPECT_NEAR(at.x, centre.x + c.hx + 50.0f - 144.0f - 176.0f * static_cast<float>(i), 0.5f)
          << i;
      EXPECT_NEAR(at.y, 0.0f, 0.5f) << i;
    }
  }
}

TEST_F(BridgeLayerRole, BoatlessLayerCannotBeOrderedToLayAgain) {
  PontoonPrototype();
  std::vector<std::unique_ptr<ECommandScript>> commands;
  for (const char* name : {"GoHome", "MoveTo", "Install"}) {
    commands.push_back(std::make_unique<ECommandScript>(name));
    GetCommandRegistry()->RegisterCommand(commands.back().get());
  }
  EBridgeInstallPointActor* point = nullptr;
  TestVehicle* layer = LayerAt(point, 87.0f);
  for (const auto& command : commands) layer->AssignCommand(command->GetName().GetText(), true);
  RunInstall(layer, point);
  EXPECT_TRUE(point->IsInstalled());
  EXPECT_FALSE(Layer(layer).CanLay());
  EXPECT_TRUE(layer->IsCommandEnabled("GoHome"));
  EXPECT_TRUE(layer->IsCommandEnabled("MoveTo"));
  EXPECT_FALSE(layer->IsCommandEnabled("Install"));
  for (const auto& command : commands) {
    layer->RemoveCommand(command->GetName().GetText());
    GetCommandRegistry()->UnregisterCommand(command.get());
  }
}

TEST_F(BridgeLayerRole, BoatStatesDriveTurnAndCarryThePontoon) {
  EBridgeInstallPointActor* point = nullptr;
  TestVehicle* layer = nullptr;
  EVehicleRoleFGRB& role = Launched(440.0f, point, layer);
  EGenericObject* boat = role.GetBoat();
  ASSERT_NE(boat, nullptr);
  EXPECT_FALSE(boat->IsHidden());
  // The launch point: 144 back from the near end along x, 19.5 above the
  // box's bottom; A, B and C across the axis by the boat's length 400.
  const OstVector_cl& launch = role.GetLaunchPoint();
  EXPECT_NEAR(launch.x, 490.0f - 144.0f, 1e-3f);
  EXPECT_NEAR(launch.y, 400.0f, 1e-3f);
  EXPECT_NEAR(launch.z, -100.0f + 19.5f, 1e-3f);
  EXPECT_NEAR(role.GetWaypointA().y, 400.0f + 280.0f, 1e-3f);
  EXPECT_NEAR(role.GetWaypointB().y, 400.0f + 480.0f, 1e-3f);
  EXPECT_NEAR(role.GetPickUpPoint().y, 400.0f + 250.0f, 1e-3f);
  EXPECT_NEAR(role.GetRowPoint().y, 200.0f, 1e-3f);
  EXPECT_NE(role.GetSplash(), nullptr);
  const auto* motor = sounds.Find(role.GetMotorSound());
  ASSERT_NE(motor, nullptr);
  EXPECT_EQ(motor->path, EVehicleRoleFGRB::kMotorStart);
  EXPECT_EQ(motor->secondPath, EVehicleRoleFGRB::kMotorLoop);

  // State 1 hands over to 2, which ends in the launch rotation.
  RunState(role, 1);
  EXPECT_EQ(role.GetState(), 2);
  // State 2 ends in the launch rotation.
  RunState(role, 2);
  EXPECT_EQ(role.GetState(), 0);
  EXPECT_NEAR(boat->GetObjectRotation().GetColumn(0).y, role.GetLaunchRotation().GetColumn(0).y,
              1e-5f);

  // State 3 slides straight to C: the rotation stays while it moves.
  role.PlacePontoon();
  OstMatrix3x3_cl turned;
  Ostra::Math.EulerToMatrix(30.0f, 0.0f, 0.0f, turned);
  boat->SetRotation(turned);
  role.SetState(3);
  const OstVector_cl start = boat->GetObjectPosition();
  for (int i = 0; i < 5; ++i) role.Update();
  EXPECT_EQ(role.GetState(), 3);
  EXPECT_NEAR(boat->GetObjectRotation().GetColumn(0).x, turned.GetColumn(0).x, 1e-6f);
  EXPECT_NEAR(boat->GetObjectRotation().GetColumn(0).y, turned.GetColumn(0).y, 1e-6f);
  const OstVector_cl moved = boat->GetObjectPosition() - start;
  EXPECT_NEAR(std::hypot(moved.x, moved.y), 5 * 120.0f * game.stepSeconds, 1e-2f);
  RunState(role, 3);
  EXPECT_NEAR(role.GetPontoonOffset().GetLength(),
              (role.GetPontoon()->GetObjectPosition() - boat->GetObjectPosition()).GetLength(),
              1e-2f);

  // 4 to 6 push the pontoon along with the boat.
  role.SetState(4);
  for (int i = 0; i < 3; ++i) role.Update();
  const OstVector_cl carried =
      boat->GetObjectPosition() + boat->GetObjectRotation() * role.GetPontoonOffset();
  EXPECT_NEAR(role.GetPontoon()->GetObjectPosition().x, carried.x, 1e-2f);
  EXPECT_NEAR(role.GetPontoon()->GetObjectPosition().y, carried.y, 1e-2f);
}

TEST_F(BridgeLayerRole, SwayDrawsANewTargetNearItAndMovesTowardsAFarOne) {
  EBridgeInstallPointActor* point = nullptr;
  TestVehicle* layer = nullptr;
  EVehicleRoleFGRB& role = Launched(200.0f, point, layer);
  const int draw = vehicles_test::ScriptNextDraw([](int v) { return v > 30000; });
  role.SetWobble(0, 2.0f, 2.1f);
  role.SetWobble(1, 0.0f, 3.0f);
  role.Update();
  EXPECT_EQ(role.GetWobble(0), 2.0f);
  EXPECT_NEAR(role.GetWobbleTarget(0), (draw / 32768.0f - 0.5f) * 10.0f, 1e-4f);
  EXPECT_NEAR(role.GetWobble(1), 4.0f * game.stepSeconds, 1e-5f);
  EXPECT_EQ(role.GetWobbleTarget(1), 3.0f);
  // The tilt goes to the boat's entity only.
  const OstMatrix3x3_cl& entity = role.GetBoat()->GetEntity()->GetRotationMatrix();
  EXPECT_NE(entity.GetColumn(0).z, role.GetBoat()->GetObjectRotation().GetColumn(0).z);
}

TEST_F(BridgeLayerRole, WreckMidLayingReleasesTheBoatAndStopsIt) {
  EBridgeInstallPointActor* point = nullptr;
  TestVehicle* layer = nullptr;
  EVehicleRoleFGRB& role = Launched(300.0f, point, layer);
  role.SetState(1);
  role.Update();
  EGenericObject* boat = role.GetBoat();
  const int motor = role.GetMotorSound();
  layer->Destroy();
  EXPECT_EQ(role.GetBoat(), nullptr);
  EXPECT_EQ(role.GetSplash(), nullptr);
  EXPECT_EQ(role.GetMotorSound(), 0);
  EXPECT_FALSE(sounds.Find(motor)->playing);
  EXPECT_EQ(scene->GetActor(boat->GetID()), boat);
  const OstVector_cl at = boat->GetObjectPosition();
  role.Update();
  EXPECT_EQ(boat->GetObjectPosition().x, at.x);
  EXPECT_EQ(boat->GetObjectPosition().y, at.y);
}

TEST_F(BridgeLayerRole, RecordMidLayingRestoresStatePointsMotorAndSplash) {
  EBridgeInstallPointActor* point = nullptr;
  TestVehicle* layer = nullptr;
  EVehicleRoleFGRB& role = Launched(300.0f, point, layer);
  RunState(role, 1);
  role.PlacePontoon();
  RunState(role, 3);
  role.SetState(4);
  for (int i = 0; i < 4; ++i) role.Update();
  EGenericObject* boat = role.GetBoat();
  const Bytes record = Save(role);
  ASSERT_FALSE(record.empty());

  TestVehicle* loaded = AddLayer(true);
  EVehicleRoleFGRB& copy = Layer(loaded);
  EGenericObject* ownBoat = copy.GetBoat();
  const int ownBoatId = ownBoat->GetID();
  ASSERT_TRUE(Load(copy, record));
  EXPECT_EQ(copy.GetState(), 4);
  EXPECT_EQ(copy.GetBoat(), boat);
  EXPECT_EQ(scene->GetActor(ownBoatId), nullptr);
  EXPECT_EQ(copy.GetPontoon(), role.GetPontoon());
  EXPECT_EQ(copy.GetInstallPoint(), point);
  EXPECT_EQ(copy.GetPontoonPrototype(), role.GetPontoonPrototype());
  for (auto get : {&EVehicleRoleFGRB::GetLaunchPoint, &EVehicleRoleFGRB::GetWaypointA,
                   &EVehicleRoleFGRB::GetRowPoint, &EVehicleRoleFGRB::GetPontoonOffset}) {
    EXPECT_EQ(((copy).*get)().x, ((role).*get)().x);
    EXPECT_EQ(((copy).*get)().y, ((role).*get)().y);
  }
  // The motor plays again as a new sample; the splash is a new effect.
  ASSERT_GT(copy.GetMotorSound(), 0);
  EXPECT_NE(copy.GetMotorSound(), role.GetMotorSound());
  EXPECT_EQ(sounds.Find(copy.GetMotorSound())->path, EVehicleRoleFGRB::kMotorStart);
  ASSERT_NE(copy.GetSplash(), nullptr);
  EXPECT_NE(copy.GetSplash(), role.GetSplash());
  EXPECT_TRUE(ParticleManager::GetInstance()->IsLive(copy.GetSplash()));
}

TEST_F(BridgeLayerRole, RecordRefusesAPontoonPrototypeOutsideThePrototypeRoots) {
  PontoonPrototype();
  TestVehicle* layer = AddLayer(true);
  EVehicleRoleFGRB& role = Layer(layer);
  const Bytes record = Save(role);
  const std::string name = EVehicleRoleFGRB::kPontoonPrototype;
  const auto at = std::search(record.begin(), record.end(), name.begin(), name.end());
  ASSERT_NE(at, record.end());
  // Names of the same length, so that the record keeps its layout.
  // A step above the root, another device, another kind of file, and a
  // prototype the manager does not know.
  for (const char* other : {"mod:Prototypes/../../../../../../etc/passwd00.txp",
                            "local:/tmp/Prototypes/Vehicles/THW/fgrb_super.txp",
                            "mod:Prototypes/Vehicles/THW/fgrb_ponton_super.txt",
                            "mod:Prototypes/Vehicles/THW/fgrb_ponton_other.txp"}) {
    SCOPED_TRACE(other);
    const std::string replaced(other);
    ASSERT_EQ(replaced.size(), name.size());
    Bytes damaged = record;
    std::copy(replaced.begin(), replaced.end(), damaged.begin() + (at - record.begin()));
    TestVehicle* reader = AddLayer(true);
    EXPECT_FALSE(Load(Layer(reader), damaged));
    EXPECT_EQ(Layer(reader).GetPontoonPrototype(), role.GetPontoonPrototype());
  }
  TestVehicle* reader = AddLayer(true);
  EXPECT_TRUE(Load(Layer(reader), record));
}

}  // namespace
