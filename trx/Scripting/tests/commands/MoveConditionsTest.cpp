// The unit commands' move conditions for persons around open houses, on a
// small scene with a command position of the test's choosing. Host code
// only: no script is compiled here.
#include "Scripting/commands/MoveConditions.h"
#include "Scripting/system/ScriptInputSource.h"
#include "handles/SceneFixture.h"
#include "objects/houses/EOpenHouse.h"
#include "objects/persons/EPerson.h"
#include "persons/VehicleRoles.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPrototypeChild.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The player's command position.
class CommandAt final : public ScriptInputSource {
 public:
  // Only the command point below has a real answer; the mouse, button and floor queries are filled
  // in to complete the interface.
  int GetMouseX() const override { return 0; }
  int GetMouseY() const override { return 0; }
  bool IsButtonDown(int) const override { return false; }
  bool GetFloorPoint(float*, float*, float*) const override { return false; }
  // The point (5, 6, 7) adds up to 18, the sum that a test below expects of the target.
  bool GetCommandPoint(float* x, float* y, float* z) const override {
    *x = 5.0f;
    *y = 6.0f;
    *z = 7.0f;
    return true;
  }
};

// Names no person itself; the link is made from the other side, by handing its address to the
// firefighter.
class HoseHeld final : public ESceneFireHose {
 public:
  int GetID() const override { return 3; }
  ESceneObject* GetPerson() const override { return nullptr; }
};

// Builds a scene with one person, two open houses and a truck. The houses differ in their
// entrance: the loft's prototype puts it at height 300, while the station is made without that
// prototype.
class MoveConditionsTest : public handles_test::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    ScriptInputSource::Set(&input);
    // The door is added before the loft is created, so the prototype is complete when the house
    // receives it.
    auto door = std::make_unique<EPrototypeDoor>();
    door->entrance = true;
    door->position = OstVector_cl(0.0f, 0.0f, 300.0f);
    upstairs.doors.push_back(std::move(door));
    firefighter = Add(new EPerson(), "firefighter");
    station = Add(new EOpenHouse(), "station");
    loft = Add(new EOpenHouse(&upstairs), "loft");
    truck = Add(new EVehicle(2, 0), "truck");
    // Both houses are opened, so a refusal in the tests comes from the hose, the vehicle or the
    // entrance height and not from a closed house.
    station->Open();
    loft->Open();
  }
  // The links are undone before the base class tears the scene down. The hose and the input belong
  // to this fixture, so no pointer to them may outlast it.
  void TearDown() override {
    firefighter->SetFireHose(nullptr);
    firefighter->SetVehicle(nullptr);
    firefighter->SetEnteredHouse(nullptr);
    ScriptInputSource::Set(nullptr);
    SceneTest::TearDown();
  }

  CommandAt input;
  HoseHeld hose;
  EHousePrototype upstairs{"OpenHouses", "loft", "loft.txp"};
  EPerson* firefighter = nullptr;
  EOpenHouse* station = nullptr;
  EOpenHouse* loft = nullptr;
  EVehicle* truck = nullptr;
};

TEST_F(MoveConditionsTest, NoCallerAborts) {
  Actor target(station);
  const MoveResult result = Commands::CheckMoveConditions(nullptr, &target, 0);
  EXPECT_EQ(result.Mode, MOVE_ABORT);
  // Adding the coordinates checks several fields at once. The target is a valid open house, yet an
  // aborted result carries no position, house or flag.
  EXPECT_EQ(result.TargetX + result.TargetY + result.TargetZ, 0.0f);
  EXPECT_EQ(result.IntermediateX1 + result.IntermediateX2, 0.0f);
  EXPECT_FALSE(result.EnterHouse.IsValid());
  EXPECT_FALSE(result.UnInstall || result.BasketDown);
}

TEST_F(MoveConditionsTest, AHoseHolderStaysOutOfAnOpenHouse) {
  GameObject caller(firefighter);
  Actor target(station);
  MoveResult result = Commands::CheckMoveConditions(&caller, &target, 0);
  EXPECT_EQ(result.Mode, MOVE_INTO_HOUSE);
  EXPECT_EQ(result.EnterHouse.GetID(), station->GetID());
  // 5 + 6 + 7: the target is the player's command position, even though the person is sent into
  // the house.
  EXPECT_EQ(result.TargetX + result.TargetY + result.TargetZ, 18.0f);

  // Caller and target stay the same, so the hose alone turns MOVE_INTO_HOUSE into MOVE_ABORT.
  firefighter->SetFireHose(&hose);
  result = Commands::CheckMoveConditions(&caller, &target, 0);
  EXPECT_EQ(result.Mode, MOVE_ABORT);
  EXPECT_FALSE(result.EnterHouse.IsValid());
}

TEST_F(MoveConditionsTest, LeavingAHouseNeedsItsEntranceOnTheGround) {
  GameObject caller(firefighter);
  firefighter->SetEnteredHouse(station);
  // With no target actor the move goes to a position, and the house has to be left first.
  MoveResult result = Commands::CheckMoveConditions(&caller, nullptr, 0);
  EXPECT_EQ(result.Mode, MOVE_HOUSE_TO_POSITION);
  EXPECT_EQ(result.LeaveHouse.GetID(), station->GetID());
  // The first intermediate point must be this entrance position of the house being left, so the
  // way out leads through its door.
  const OstVector_cl inside = station->GetEntrancePosition(false);
  EXPECT_EQ(result.IntermediateX1, inside.x);
  EXPECT_EQ(result.IntermediateZ1, inside.z);

  // The loft's entrance lies at height 300 and not on the ground, so the person can't leave on
  // foot and LeaveHouse stays unset.
  firefighter->SetEnteredHouse(loft);
  result = Commands::CheckMoveConditions(&caller, nullptr, 0);
  EXPECT_EQ(result.Mode, MOVE_ABORT);
  EXPECT_FALSE(result.LeaveHouse.IsValid());
}

TEST_F(MoveConditionsTest, APersonInAVehicleGoesNowhere) {
  GameObject caller(firefighter);
  // The station would be entered without this link, as the hose test shows; sitting in a vehicle
  // is enough to abort.
  firefighter->SetVehicle(truck);
  Actor target(station);
  EXPECT_EQ(Commands::CheckMoveConditions(&caller, &target, 0).Mode, MOVE_ABORT);
}

TEST_F(MoveConditionsTest, ALadderMovesOnlyWhenItIsNotMoving) {
  // Kept as a local so that the vehicle services stay installed for every check below; the
  // ladder's state is set through them.
  handles_test::VehicleRolesInstalled roles;
  EObjectVehicleServices& seam = roles.Seam();
  truck->SetVehicleRole(VT_FIREFIGHTERS_DLK);
  GameObject caller(truck);
  MoveResult result = Commands::CheckMoveConditions(&caller, nullptr, 0);
  // A ladder that is neither installed nor raised needs no preparation, so the move is allowed
  // with both flags clear.
  EXPECT_NE(result.Mode, MOVE_ABORT);
  EXPECT_FALSE(result.UnInstall || result.BasketDown);

  // Installed and raised: the ladder comes down before the truck leaves.
  seam.SetLadderInstalled(truck, true);
  seam.SetBasketUp(truck, true);
  result = Commands::CheckMoveConditions(&caller, nullptr, 0);
  EXPECT_NE(result.Mode, MOVE_ABORT);
  // The move is still allowed, but the flags tell the caller what has to be done before driving
  // off.
  EXPECT_TRUE(result.UnInstall);
  EXPECT_TRUE(result.BasketDown);

  // While the ladder moves the truck goes nowhere.
  seam.SetLadderMoving(truck, true);
  result = Commands::CheckMoveConditions(&caller, nullptr, 0);
  EXPECT_EQ(result.Mode, MOVE_ABORT);
  EXPECT_FALSE(result.UnInstall || result.BasketDown);
}

}  // namespace
