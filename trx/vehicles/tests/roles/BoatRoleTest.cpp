// The boat and the boat transporter: which landing stages count, the lower
// id of two, the radius test, unloading a boat of the transporter's own
// catalogue entry whatever was loaded, the failures that keep the boat
// loaded, the record that hides the attachment, and the placeholder
// passengers a destroyed boat deletes.
#include "objects/core/ObjectEnums.h"
#include "roles/EVehicleRoleBoat.h"
#include "vehicles_test/SupportRoleFixture.h"

#include <cmath>
#include <string>

namespace {

using vehicles_test::SupportRoleTest;
using vehicles_test::TestVehicle;

// Runs the boat and transporter roles in a small scene of stages and vehicles. This id ties the
// set-up together: it names both the catalogue entry and the transporter's child, so the part seen
// on the transporter and the vehicle made on unloading belong to one boat. The tests mostly switch
// the state through SetBoatLoaded, then read the result from the attachment's hidden flag, the
// scene's newest vehicle and the console lines.
constexpr const char* kBoatId = "fmb";

class BoatRoles : public SupportRoleTest {
 protected:
  void SetUp() override {
    SupportRoleTest::SetUp();
    boatPrototype = &VehiclePrototype(VT_FIREFIGHTERS_FMB);
    EVehicleGameServices::SquadVehicleEntry entry;
    entry.prototypeFile = boatPrototype->file;
    // These two values come back as the unloaded boat's passenger and transport limits, 2 and 1.
    entry.space = 2;
    entry.loadSpace = 1;
    vehicleGame.entries[kBoatId] = entry;
    transporterPrototype = &VehiclePrototype(VT_FIREFIGHTERS_TFMB);
    boatPart = PartPrototype(kWheelModel);
    // The child has a part prototype of its own, distinct from boatPrototype, so the tests can
    // tell the attachment from a real boat.
    AddChild(*transporterPrototype, kBoatId, boatPart, OstVector_cl(-50.0f, 0.0f, 150.0f));
  }

  TestVehicle* Transporter(const OstVector_cl& at) {
    return AddVehicle(transporterPrototype, 2, 0, at);
  }
  static EVehicleRoleTFMB& RoleOf(const EVehicle* transporter) {
    auto* role = SupportRoleTest::RoleOf<EVehicleRoleTFMB>(transporter);
    EXPECT_NE(role, nullptr);
    return *role;
  }
  static bool IsHidden(const EGenericObject* object) {
    return (object->GetObjectFlags() & OF_HIDDEN) != 0;
  }
  // The vehicle the scene registered last.
  EVehicle* NewestVehicle() const {
    // Keeps the last node of the walk, so it relies on the map listing the newest vehicle at its
    // end. A vehicle must have been added before the call.
    const EScene::ActorMap* vehicles = scene->GetActorMap(ACTOR_VEHICLE);
    EActor* last = nullptr;
    for (auto* node = vehicles->GetFirst(); node != nullptr; node = vehicles->GetNext(node))
      last = node->GetValue();
    return dynamic_cast<EVehicle*>(last);
  }

  EVehiclePrototype* boatPrototype = nullptr;
  EVehiclePrototype* transporterPrototype = nullptr;
  EPrototype* boatPart = nullptr;
};

TEST_F(BoatRoles, StartMakesTheBoatOfTheFirstChildAndIsLoaded) {
  TestVehicle* transporter = Transporter(OstVector_cl());
  EVehicleRoleTFMB& role = RoleOf(transporter);
  EXPECT_TRUE(role.HasBoat());
  EXPECT_EQ(std::string(role.GetBoatId().GetText()), kBoatId);
  ASSERT_NE(role.GetBoatAttachment(), nullptr);
  // The attachment is built from the child's part; the boat vehicle itself comes into being only
  // on unloading.
  EXPECT_EQ(role.GetBoatAttachment()->GetPrototype(), boatPart);
  EXPECT_FALSE(IsHidden(role.GetBoatAttachment()));
}

TEST_F(BoatRoles, OnlyATfmbStageLetsTheTransporterUnloadWhileBoatsTakeBothKinds) {
  struct Case {
    int kind;
    bool loaded;
    const char* warning;  // null: it can unload
  };
  const Case kCases[] = {
      {WPK_FMB_LANDING_STAGE, true, "!TFMB: cant realease boat, not in landing stage."},
      {WPK_TFMB_LANDING_STAGE, false, "!TFMB: cant realease boat, no transport."},
      {WPK_TFMB_LANDING_STAGE, true, nullptr},
  };
  float x = 0.0f;
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " loaded " << c.loaded);
    // Rows lie 10000 apart, so a stage of radius 300 from an earlier row cannot reach the next
    // row's vehicles.
    x += 10000.0f;
    EWaitingPoint* stage = AddStage(c.kind, OstVector_cl(x, 0.0f, 0.0f), 300.0f);
    TestVehicle* transporter = Transporter(OstVector_cl(x, 0.0f, 0.0f));
    EVehicleRoleTFMB& role = RoleOf(transporter);
    if (!c.loaded) {
      ASSERT_TRUE(role.SetBoatLoaded(false, nullptr));
    }
    // Drops whatever the set-up logged, so that the count below covers CanUnloadBoat alone.
    console.lines.clear();
    EXPECT_EQ(role.CanUnloadBoat(), c.warning == nullptr);
    if (c.warning != nullptr) {
      EXPECT_EQ(console.Count(c.warning), 1);
    }
    // A boat accepts either kind of stage.
    TestVehicle* boat = AddVehicle(boatPrototype, 2, 1, OstVector_cl(x, 0.0f, 0.0f));
    // In the first row this is the same stage the transporter has just turned down.
    EXPECT_EQ(SupportRoleTest::RoleOf<EVehicleRoleFMB>(boat)->FindLandingStage(), stage);
  }
}

TEST_F(BoatRoles, InTwoTfmbStagesTheLowerIdServesUnloadingAndTheLoadTest) {
  // The lower id is the larger stage, whose centre lies farther away.
  EWaitingPoint* first = AddStage(WPK_TFMB_LANDING_STAGE, OstVector_cl(400.0f, 0.0f, 0.0f), 500.0f,
                                  OstVector_cl(0.0f, 1.0f, 0.0f));
  EWaitingPoint* second = AddStage(WPK_TFMB_LANDING_STAGE, OstVector_cl(-100.0f, 0.0f, 0.0f),
                                   300.0f, OstVector_cl(-1.0f, 0.0f, 0.0f));
  ASSERT_LT(first->GetID(), second->GetID());
  TestVehicle* transporter = Transporter(OstVector_cl());
  EVehicleRoleTFMB& role = RoleOf(transporter);
  // The transporter at the origin is inside both: 400 of 500 from the first centre, 100 of 300
  // from the second. Picking the nearest would give the second.
  EXPECT_EQ(role.FindOwnLandingStage(), first);

  // Inside only the second stage, then only the first.
  TestVehicle* outside = AddVehicle(boatPrototype, 2, 1, OstVector_cl(-300.0f, 0.0f, 0.0f));
  TestVehicle* inside = AddVehicle(boatPrototype, 2, 1, OstVector_cl(800.0f, 0.0f, 0.0f));
  ASSERT_TRUE(role.SetBoatLoaded(false, nullptr));
  EXPECT_FALSE(role.CanLoadBoat(outside));
  EXPECT_TRUE(role.CanLoadBoat(inside));

  // The boat went in 0.7 x 500 along the first stage's direction, looking
  // that way.
  EVehicle* unloaded = NewestVehicle();
  // The unloaded boat was made after both others, so finding the inside boat here would mean that
  // no vehicle was added.
  ASSERT_NE(unloaded, inside);
  EXPECT_EQ(unloaded->GetPrototype(), boatPrototype);
  EXPECT_NEAR(unloaded->GetObjectPosition().x, 400.0f, 0.01f);
  // From the first centre (400, 0) along (0, 1): 0 + 0.7 x 500 = 350.
  EXPECT_NEAR(unloaded->GetObjectPosition().y, 350.0f, 0.01f);
  // Column 0 is the boat's forward axis. It has to match the first stage's (0, 1, 0), not the
  // second's (-1, 0, 0).
  const OstVector_cl heading = unloaded->GetObjectRotation().GetColumn(0);
  EXPECT_NEAR(heading.x, 0.0f, 1e-5f);
  EXPECT_NEAR(heading.y, 1.0f, 1e-5f);
  EXPECT_EQ(unloaded->GetMaxPassengers(), 2);
  EXPECT_EQ(unloaded->GetMaxTransports(), 1);
}

TEST_F(BoatRoles, ABoatExactlyOnTheRadiusLoads) {
  struct Case {
    float distance;
    bool loads;
  };
  const Case kCases[] = {{300.0f, true}, {300.5f, false}};
  float y = 0.0f;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.distance);
    y += 10000.0f;
    TestVehicle* boat = AddVehicle(boatPrototype, 2, 1, OstVector_cl(0.0f, y, 0.0f));
    // The stage takes y and z from the boat's actual position, so the distance is purely along x
    // and the comparison at exactly 300 is not blurred by a height difference.
    const OstVector_cl centre = boat->GetPosition();
    ASSERT_EQ(centre.x, 0.0f);
    const OstVector_cl stageCentre(c.distance, centre.y, centre.z);
    AddStage(WPK_TFMB_LANDING_STAGE, stageCentre, 300.0f);
    // The transporter stands at the stage's centre in x, so that only the boat's distance varies
    // between the rows.
    TestVehicle* transporter = Transporter(OstVector_cl(c.distance, y, 0.0f));
    EVehicleRoleTFMB& role = RoleOf(transporter);
    ASSERT_TRUE(role.SetBoatLoaded(false, nullptr));
    EXPECT_EQ(role.CanLoadBoat(boat), c.loads);
  }
}

TEST_F(BoatRoles, LoadingABoatOfAnotherModelShowsTheOwnBoatAndUnloadsItsBoatIdAgain) {
  AddStage(WPK_TFMB_LANDING_STAGE, OstVector_cl(), 600.0f);
  TestVehicle* transporter = Transporter(OstVector_cl());
  EVehicleRoleTFMB& role = RoleOf(transporter);
  EGenericObject* attachment = role.GetBoatAttachment();
  ASSERT_NE(attachment, nullptr);
  ASSERT_TRUE(role.SetBoatLoaded(false, nullptr));
  EXPECT_TRUE(IsHidden(attachment));
  EXPECT_FALSE(role.HasBoat());
  // Nothing to unload twice.
  EXPECT_FALSE(role.SetBoatLoaded(false, nullptr));

  EVehiclePrototype& otherModel = VehiclePrototype(VT_FIREFIGHTERS_FMB);
  otherModel.modelName = kDoorModel;
  TestVehicle* other = AddVehicle(&otherModel, 2, 1, OstVector_cl(100.0f, 0.0f, 0.0f));
  // Loading needs a boat to take in; without one the call fails and the transporter stays empty.
  EXPECT_FALSE(role.SetBoatLoaded(true, nullptr));
  ASSERT_TRUE(role.SetBoatLoaded(true, other));
  EXPECT_TRUE(role.HasBoat());
  // The attachment is hidden and shown again, never rebuilt, so the pointer taken before unloading
  // still holds.
  EXPECT_EQ(role.GetBoatAttachment(), attachment);
  EXPECT_EQ(attachment->GetPrototype(), boatPart);
  EXPECT_FALSE(IsHidden(attachment));
  EXPECT_FALSE(role.SetBoatLoaded(true, other));

  ASSERT_TRUE(role.SetBoatLoaded(false, nullptr));
  // The loaded boat had the other prototype. The new one follows the transporter's own boat id,
  // which loading did not change.
  EXPECT_EQ(NewestVehicle()->GetPrototype(), boatPrototype);
}

TEST_F(BoatRoles, AFailedUnloadIsLoggedAndTheTransporterStaysLoaded) {
  struct Case {
    bool listed;
    bool freeWater;
    const char* error;
  };
  // Each row breaks one condition only, so the logged error can have a single cause.
  const Case kCases[] = {
      {true, false, "?TFMB: No free position for boat found"},
      {false, true, "?TFMB: Cannot unload boat, wrong ID: fmb"},
  };
  float x = 0.0f;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.error);
    x += 10000.0f;
    // The entry stays erased for the rest of this test, so the unlisted row has to come last.
    if (!c.listed) vehicleGame.entries.erase(kBoatId);
    route.positionsFree = c.freeWater;
    AddStage(WPK_TFMB_LANDING_STAGE, OstVector_cl(x, 0.0f, 0.0f), 600.0f);
    TestVehicle* transporter = Transporter(OstVector_cl(x, 0.0f, 0.0f));
    EVehicleRoleTFMB& role = RoleOf(transporter);
    // Counted after the transporter is added, so that any difference comes from the unload.
    const int vehicles = VehicleCount();
    console.lines.clear();
    EXPECT_FALSE(role.SetBoatLoaded(false, nullptr));
    EXPECT_EQ(console.Count(c.error), 1);
    EXPECT_TRUE(role.HasBoat());
    EXPECT_FALSE(IsHidden(role.GetBoatAttachment()));
    if (c.listed) {
      // The boat made for the water removes itself.
      ASSERT_EQ(VehicleCount(), vehicles + 1);
      // The boat is created before a free position is sought. After the failure it is still in the
      // scene, with its own deletion as its first action.
      EXPECT_EQ(FirstAction(NewestVehicle()), "EActionDeleteOwner");
    } else {
      // A missing catalogue entry fails earlier, before any vehicle is made.
      EXPECT_EQ(VehicleCount(), vehicles);
    }
  }
}

TEST_F(BoatRoles, ReadingLoadedFalseHidesTheAttachment) {
  const Bytes loadedRecord = SaveRole(RoleOf(Transporter(OstVector_cl())));
  // A transporter without children starts without boat: its record says
  // unloaded.
  EVehiclePrototype& empty = VehiclePrototype(VT_FIREFIGHTERS_TFMB);
  TestVehicle* emptyTransporter = AddVehicle(&empty, 2, 0, OstVector_cl(5000.0f, 0.0f, 0.0f));
  const Bytes unloadedRecord = SaveRole(RoleOf(emptyTransporter));
  ASSERT_FALSE(unloadedRecord.empty());

  TestVehicle* loaded = Transporter(OstVector_cl(0.0f, 5000.0f, 0.0f));
  EVehicleRoleTFMB& role = RoleOf(loaded);
  ASSERT_TRUE(LoadRole(role, unloadedRecord));
  EXPECT_FALSE(role.HasBoat());
  // The attachment still exists after the read, which is why the loaded record below can bring the
  // boat back.
  EXPECT_TRUE(IsHidden(role.GetBoatAttachment()));
  ASSERT_TRUE(LoadRole(role, loadedRecord));
  EXPECT_TRUE(role.HasBoat());
  // A record cut short changes nothing.
  const Bytes cut(unloadedRecord.begin(), unloadedRecord.end() - 1);
  // The cut record says unloaded while the role is loaded, so a partly applied read would show up
  // as a lost boat.
  EXPECT_FALSE(LoadRole(role, cut));
  EXPECT_TRUE(role.HasBoat());
}

TEST_F(BoatRoles, ADestroyedBoatDeletesOnlyItsPlaceholderPassengers) {
  TestVehicle* boat = AddVehicle(boatPrototype, 2, 2);
  EPerson* placeholder = AddPerson(ROLE_CIVILIAN, "fmb_dummy");
  placeholder->SetTemporary(true);
  EPerson* rescued = AddPerson(ROLE_CIVILIAN, "rescued");
  ASSERT_TRUE(boat->AddTransport(placeholder));
  ASSERT_TRUE(boat->AddTransport(rescued));
  // The id is taken now because the person is deleted below and the pointer must not be used after
  // that.
  const int placeholderId = placeholder->GetID();

  // Calls the hook directly, so the boat itself remains and its places can be inspected.
  boat->GetRole()->OnDestroyed();
  EXPECT_EQ(scene->GetPerson(placeholderId), nullptr);
  EXPECT_EQ(boat->GetNumTransported(), 1);
  // The rescued person was added second and keeps index 1: the freed place is not closed up,
  // although the count falls to 1.
  EXPECT_EQ(boat->GetTransportIndex(rescued), 1);
}

}  // namespace
