// Putting things down: the right-hand object's prototype name, a person
// dropping what it carries and holds, a boat away from a landing stage, the
// crane's drop and its refusals, the equipment put on the ground (fading,
// out of play after 6 seconds), and the save records.
#include "PoliceMedicFixture.h"
#include "actions/classes/EActionDrop.h"
#include "actions/classes/EVehicleActionServices.h"
#include "actions_test/FakeCarryActionServices.h"
#include "objects/persons/PersonEnums.h"
#include "world/mapactors/EWaitingPoint.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace actions_test {
namespace {

// A person whose right-hand object the test names.
class HandPerson : public PathPerson {
 public:
  using PathPerson::PathPerson;
  // The name set here can be read back with GetRightHandObjectName, which is how a test sees
  // whether the hand was emptied.
  void Hold(const char* name) { PlaceObjectInRightHand(name); }
};

// The crane steps the test scripts: how many steps each stage takes and
// whether the move or the drop is blocked.
class CraneServices : public FakeCarryActionServices {
 public:
  // The point is recorded before the answer is given, so refused requests count as well.
  bool CanReachPoint(EGenericObject*, const OstVector_cl&, const OstVector_cl& point) override {
    reachAsked.push_back(point);
    return reachable;
  }
  // Done from the call numbered movesNeeded onwards: with 2, the first call returns false and the
  // second true. The counter is not reset between actions, so a test that queues several sees the
  // sum.
  bool MoveLoadTo(EGenericObject*, OstVector_cl&) override {
    ++moves;
    return moves >= movesNeeded;
  }
  // Reports done on its first call, so lowering takes a single step.
  bool LowerLoad(EGenericObject*) override {
    ++lowers;
    return true;
  }
  bool reachable = true;
  int movesNeeded = 2;
  int moves = 0;
  int lowers = 0;
  std::vector<OstVector_cl> reachAsked;
};

// Adds to the shared scene what dropping needs: persons with a named object in the hand, boxes of
// known height, and ways to read the result back from the scene and from what the mission was
// told.
class DropTest : public PoliceMedicTest {
 protected:
  HandPerson* AddHandPerson(const OstVector_cl& at) {
    auto* person = new HandPerson(&prototype);
    scene.AddActor(person, false);
    person->SetPosition(at);
    // Animations recorded during set-up are discarded, so a test's own first animation is at index
    // 0.
    person->played.clear();
    EnterGrid(person);
    return person;
  }
  // A box height high, in the scene.
  RecordingObject* AddBox(const OstVector_cl& at, float height) {
    RecordingObject* object = Add(ACTOR_OBJECT, at);
    // Old bounds are cleared because points only add to them; two opposite corners then give a box
    // 10 wide, 10 deep and height high. Unlike EnterGrid, this leaves the grid alone.
    object->ResetBounds();
    object->AddPointToBounds(at.x - 5.0f, at.y - 5.0f, at.z);
    object->AddPointToBounds(at.x + 5.0f, at.y + 5.0f, at.z + height);
    return object;
  }
  // The newest object of the scene with the name; null for none.
  EGenericObject* Named(const char* name) {
    EGenericObject* found = nullptr;
    for (EGenericObject* object : GameObjects()) {
      if (object->GetName() == name) found = object;
    }
    return found;
  }
  // The dropped count of the last finished drop, as the mission was told.
  int LastDroppedCount() const {
    // -1 means that no finished drop was reported at all, which differs from a drop that put down
    // 0 objects.
    int count = -1;
    for (const auto& call : mission_.calls) {
      if (call.hook == "post" && call.name == "EActionDrop") {
        count = call.callback.Parameters[0].iValue;
      }
    }
    return count;
  }
  // Gives up after 400 steps and then returns kRunning, so an action that never ends fails the
  // caller's comparison instead of hanging.
  int RunToEnd(EGenericObject* owner) {
    int result = EAction::kRunning;
    for (int i = 0; i < 400 && result == EAction::kRunning; ++i) result = Step(owner);
    return result;
  }
};

TEST(DropPrototypePath, TheWholeExtensionBecomesTxpInsideTheObjectsFolder) {
  struct Case {
    const char* name;
    const char* path;  // null: refused
  };
  // The last dot after the last slash starts the extension, so a.b.longext becomes a.b.txp and
  // dir.v2/a stays as it is. Refused are a path part that is exactly two dots, with either kind of
  // slash, a leading slash, a colon, and an empty or null name. Two dots that merely begin a
  // longer name, as in ..a.o3o, are allowed.
  const Case cases[] = {
      {"a.o3o", "mod:Prototypes/Objects/a.txp"},
      {"a.x", "mod:Prototypes/Objects/a.txp"},
      {"a", "mod:Prototypes/Objects/a"},
      {"a.", "mod:Prototypes/Objects/a.txp"},
      {"Equipment/rescueshears.O3O", "mod:Prototypes/Objects/Equipment/rescueshears.txp"},
      {"dir.v2/a", "mod:Prototypes/Objects/dir.v2/a"},  // the folder's dot is no extension
      {"a.b.longext", "mod:Prototypes/Objects/a.b.txp"},
      {"..a.o3o", "mod:Prototypes/Objects/..a.txp"},
      {"../a.o3o", nullptr},
      {"x/../../a.o3o", nullptr},
      {"x\\..\\a", nullptr},
      {"..", nullptr},
      {"/etc/a.o3o", nullptr},
      {"\\a.o3o", nullptr},
      {"C:a.o3o", nullptr},
      {"mod:Scripts/a.o3o", nullptr},
      {"", nullptr},
      {nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name != nullptr ? c.name : "(null)");
    // The preset text shows that a refused name leaves the output untouched.
    BLString out("unchanged");
    EXPECT_EQ(EActionDrop::BuildPrototypePath(c.name, out), c.path != nullptr);
    EXPECT_EQ(out, BLString(c.path != nullptr ? c.path : "unchanged"));
  }
}

TEST_F(DropTest, APersonPutsDownWhatItCarriesAndMakesItsHeldObjectANewOne) {
  // This is the path that BuildPrototypePath makes from the held name Equipment/bottle.o3o; under
  // another path the drop would find no prototype.
  AddPrototype("mod:Prototypes/Objects/Equipment/bottle.txp", "bottle");
  HandPerson* person = AddHandPerson(OstVector_cl(100.0f, 200.0f, 0.0f));
  // The equipment is separate from the object in the hand; the check after the drop shows that it
  // stays.
  person->SetEquipment(EQUIP_FLASHGRENADE);
  person->Hold("Equipment/bottle.o3o");
  ASSERT_EQ(person->GetRightHandObjectName(), BLString("Equipment/bottle.o3o"));
  // Both boxes start 900 away from x = 0, on opposite sides, so finding them at the person's
  // position proves that they were moved.
  RecordingObject* first = AddBox(OstVector_cl(900.0f, 0.0f, 0.0f), 10.0f);
  RecordingObject* second = AddBox(OstVector_cl(-900.0f, 0.0f, 0.0f), 10.0f);
  person->AddCarriedObject(first);
  person->AddCarriedObject(second);
  // One of the two is hidden, so the check below that neither is hidden covers the drop showing an
  // object again.
  first->Hide();

  ASSERT_NE(person->PushActionDrop(ACTION_APPEND), nullptr);
  EXPECT_EQ(Step(person), EAction::kFinished);
  for (RecordingObject* object : {first, second}) {
    EXPECT_FLOAT_EQ(object->GetObjectPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(object->GetObjectPosition().y, 200.0f);
    EXPECT_FALSE(object->IsHidden());
    EXPECT_FALSE(person->IsCarryingObject(object->GetID()));
  }
  EGenericObject* made = nullptr;
  for (EGenericObject* object : GameObjects()) {
    // The new object is recognised by its prototype, since the drop hands back no pointer to it.
    if (object->GetPrototype() != nullptr && object->GetPrototype()->name == "bottle") {
      made = object;
    }
  }
  ASSERT_NE(made, nullptr);
  // 50 in front (the person faces +x), on the ground.
  EXPECT_NEAR(made->GetObjectPosition().x, 150.0f, 1e-3f);
  EXPECT_NEAR(made->GetObjectPosition().y, 200.0f, 1e-3f);
  EXPECT_FLOAT_EQ(made->GetObjectPosition().z,
                  scene.GetGrid().GetGroundHeight(OstVector_cl(150.0f, 200.0f, 0.0f)));
  // Lying on its side: turned 90 degrees about its forward axis.
  EXPECT_NEAR(made->GetObjectRotation().GetColumn(2).y, -1.0f, 1e-5f);
  // Turning the up axis (0, 0, 1) by 90 degrees about +x gives (0, -1, 0), hence the -1 just
  // checked. The hand must be empty now, or the same object would be both held and lying there.
  EXPECT_EQ(person->GetRightHandObjectName(), BLString(""));
  EXPECT_EQ(person->GetEquipment(), EQUIP_FLASHGRENADE);
  // Only the two carried boxes count; the object made from the held one is not included.
  EXPECT_EQ(LastDroppedCount(), 2);
  // The two texts do not match each other's line, because "Proto loaded: " stands between "Drop: "
  // and the name in the second.
  EXPECT_EQ(LinesEndingWith("Drop: Equipment/bottle.txp"), 1);
  EXPECT_EQ(LinesEndingWith("Drop: Proto loaded: Equipment/bottle.txp"), 1);
}

TEST_F(DropTest, AHeldObjectWithoutPrototypeOrWithARefusedNameLeavesTheHandOnly) {
  HandPerson* person = AddHandPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
  // No prototype is entered for this name, so a path can be built but nothing is found under it.
  person->Hold("Equipment/missing.o3o");
  const size_t objects = GameObjects().size();
  ASSERT_NE(person->PushActionDrop(ACTION_APPEND), nullptr);
  EXPECT_EQ(Step(person), EAction::kFinished);
  EXPECT_EQ(person->GetRightHandObjectName(), BLString(""));
  // The hand is emptied although no new object appears, so the held object is simply lost.
  EXPECT_EQ(GameObjects().size(), objects);
}

TEST_F(DropTest, DropTakesPersonsAndBoatsOnly) {
  RecordingObject* box = Add(ACTOR_OBJECT);
  EXPECT_EQ(box->PushActionDrop(ACTION_APPEND), nullptr);
  RecordingObject* car = Add(ACTOR_VEHICLE);
  // A vehicle as such is not enough: this type is refused at the push, while the boat below gets
  // its action and drops nothing in the step.
  vehicles.AddVehicle(car, VT_NOSQUAD);
  EXPECT_EQ(car->PushActionDrop(ACTION_APPEND), nullptr);
  // A boat lying at no landing stage drops nothing.
  RecordingObject* boat = Add(ACTOR_VEHICLE);
  vehicles.AddVehicle(boat, VT_FIREFIGHTERS_FMB);
  RecordingObject* load = AddBox(OstVector_cl(0.0f, 0.0f, 0.0f), 10.0f);
  boat->AddCarriedObject(load);
  ASSERT_NE(boat->PushActionDrop(ACTION_APPEND), nullptr);
  EXPECT_EQ(Step(boat), EAction::kFinished);
  EXPECT_EQ(LastDroppedCount(), 0);
  // The load must stay on the boat; a count of 0 alone would not show that.
  EXPECT_TRUE(boat->IsCarryingObject(load->GetID()));
}

// Passengers the test marks as dummies.
class DummyPassengers : public EVehicleActionServices {
 public:
  // Installs itself as the one global service object and removes itself on destruction, so an
  // instance has to live as long as the steps that use it, and two must not overlap.
  DummyPassengers() { EVehicleActionServices::Set(this); }
  ~DummyPassengers() override { EVehicleActionServices::Set(nullptr); }
  bool IsDummyPassenger(const EGenericObject* person) const override {
    return std::find(dummies.begin(), dummies.end(), person) != dummies.end();
  }
  std::vector<const EGenericObject*> dummies;
};

TEST_F(DropTest, ABoatAtALandingStageUnloadsFlotsamAndLetsItsDummiesGo) {
  DummyPassengers passengers;
  // With centre 100 and radius 200, the unloading point lies at 100 - 0.8 * 200 = -60. The boat's
  // record keeps a pointer to this local object, so it has to outlive the boat's step.
  EWaitingPoint stage(OstVector_cl(100.0f, 0.0f, 0.0f), 200.0f);
  stage.SetDirection(OstVector_cl(1.0f, 0.0f, 0.0f));
  RecordingObject* boat = Add(ACTOR_VEHICLE);
  auto& record = vehicles.AddVehicle(boat, VT_FIREFIGHTERS_FMB);
  record.landingStage = &stage;
  RecordingObject* flotsam = AddBox(OstVector_cl(0.0f, 0.0f, 0.0f), 10.0f);
  // Unloading clears this flag again, as checked further down.
  flotsam->SetFlag(OF_FLOTSAM);
  boat->AddCarriedObject(flotsam);
  PathPerson* dummy = AddGridPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
  PathPerson* rescued = AddGridPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
  // The id is kept because the dummy is deleted before the end of the test and its pointer must
  // not be used after that.
  const int dummyId = dummy->GetID();
  passengers.dummies.push_back(dummy);
  // Both persons are passengers, but only the first is marked as a dummy; the record must lose
  // that one and keep the other.
  record.transports = {dummyId, rescued->GetID()};

  ASSERT_NE(boat->PushActionDrop(ACTION_APPEND), nullptr);
  EXPECT_EQ(Step(boat), EAction::kFinished);
  // Only the flotsam is counted, not the dummy that leaves.
  EXPECT_EQ(LastDroppedCount(), 1);
  // 0.8 radii back from the stage's centre along its direction, raised 50.
  EXPECT_NEAR(flotsam->GetObjectPosition().x, -60.0f, 1e-3f);
  EXPECT_NEAR(flotsam->GetObjectPosition().z, 50.0f, 1e-3f);
  EXPECT_EQ(flotsam->GetObjectFlags() & OF_FLOTSAM, 0u);
  EXPECT_EQ(record.transports, std::vector<int>{rescued->GetID()});
  EXPECT_EQ(LinesEndingWith("EmptyBoat: LeaveCar on Transport."), 2);
  // Deletion is put off until this call, so looking up the ids has to come after it.
  scene.ProcessDeferredDeletes();
  EXPECT_EQ(scene.GetPerson(dummyId), nullptr);
  EXPECT_EQ(scene.GetPerson(rescued->GetID()), rescued);
}

TEST_F(DropTest, TheCraneSwingsLowersAndFoldsBack) {
  CraneServices crane;
  RecordingObject* vehicle = Add(ACTOR_VEHICLE);
  vehicles.AddVehicle(vehicle, VT_THW_FGRR_BKF);
  RecordingObject* load = AddBox(OstVector_cl(0.0f, 0.0f, 0.0f), 10.0f);
  // The crane needs something on its hook; without it the first step abandons the queue, as the
  // next test shows.
  crane.hooked = load;
  auto* drop = static_cast<EActionDropWithCrane*>(
      vehicle->PushActionDropWithCrane(ACTION_APPEND, 300.0f, 0.0f, 0.0f));
  ASSERT_NE(drop, nullptr);
  // Reach, two swinging steps, lowering, one empty step, retract, park.
  EXPECT_EQ(StepsUntilEmpty(vehicle), 7);
  // The reach is asked once, in the first step, and not again while the load swings.
  ASSERT_EQ(crane.reachAsked.size(), 1u);
  EXPECT_FLOAT_EQ(crane.reachAsked[0].x, 300.0f);
  EXPECT_EQ(crane.moves, 2);
  EXPECT_EQ(crane.lowers, 1);
}

TEST_F(DropTest, TheCraneRefusesWithoutLoadOrReachAndFinishesWhenBlocked) {
  CraneServices crane;
  RecordingObject* vehicle = Add(ACTOR_VEHICLE);
  vehicles.AddVehicle(vehicle, VT_THW_FGRR_BKF);
  // The push succeeds with an empty hook; the missing load is found in the first step.
  ASSERT_NE(vehicle->PushActionDropWithCrane(ACTION_APPEND, 1.0f, 2.0f, 3.0f), nullptr);
  EXPECT_EQ(Step(vehicle), EAction::kAbandonQueue);

  crane.hooked = AddBox(OstVector_cl(0.0f, 0.0f, 0.0f), 10.0f);
  // A load now hangs on the hook, so the reach alone is the reason for this refusal.
  crane.reachable = false;
  ASSERT_NE(vehicle->PushActionDropWithCrane(ACTION_APPEND, 1.0f, 2.0f, 3.0f), nullptr);
  EXPECT_EQ(Step(vehicle), EAction::kAbandonQueue);

  crane.reachable = true;
  crane.craneFailed = true;
  // The move counter runs over the whole test, so the total of 2 expected below also shows that
  // both refused attempts ended before any move was made.
  crane.movesNeeded = 1;
  ASSERT_NE(vehicle->PushActionDropWithCrane(ACTION_APPEND, 1.0f, 2.0f, 3.0f), nullptr);
  EXPECT_EQ(Step(vehicle), EAction::kRunning);
  EXPECT_EQ(Step(vehicle), EAction::kFinished);
  // The blocked move is asked once more.
  EXPECT_EQ(crane.moves, 2);

  // Load and reach are still given, and the blocked crane got through its first step above, so the
  // vehicle's type is what makes this one abandon at once.
  RecordingObject* car = Add(ACTOR_VEHICLE);
  vehicles.AddVehicle(car, VT_NOSQUAD);
  ASSERT_NE(car->PushActionDropWithCrane(ACTION_APPEND, 1.0f, 2.0f, 3.0f), nullptr);
  EXPECT_EQ(Step(car), EAction::kAbandonQueue);
}

TEST_F(DropTest, AJumpPadKeepsThePersonsHeightIsNoObstacleAndLeavesPlayAfterSixSeconds) {
  AddPrototype("mod:Prototypes/Objects/Equipment/jumppad01.txp", "jumppad01");
  // The height of 120 comes back as the pad's position offset; a person on the ground could not
  // show that it is taken over.
  PathPerson* person = AddGridPerson(OstVector_cl(0.0f, 0.0f, 120.0f));
  person->SetEquipment(EQUIP_JUMPPAD);
  ASSERT_NE(person->PushActionRemoveEquipment(ACTION_APPEND), nullptr);
  EXPECT_EQ(RunToEnd(person), EAction::kFinished);
  // The pad uses the putobj2 pair, while the megaphone in the next test uses putobj.
  EXPECT_EQ(PlayedNames(*person)[0], "putobj2");
  EXPECT_EQ(PlayedNames(*person)[1], "putobj2_b");
  EXPECT_EQ(person->GetEquipment(), EQUIP_NONE);
  EGenericObject* pad = Named("jumppad");
  ASSERT_NE(pad, nullptr);
  EXPECT_FLOAT_EQ(pad->GetPositionOffset(), 120.0f);
  EXPECT_EQ(pad->GetPlacement(), PLACEMENT_NONE);
  EXPECT_FALSE(route.IsRegistered(pad));
  // Not being registered would also hold for a pad the route never heard of; this shows that it
  // was taken out explicitly.
  EXPECT_NE(std::find(route.removed.begin(), route.removed.end(), pad), route.removed.end());
  EXPECT_NEAR(pad->GetObjectPosition().x, 20.0f, 1e-3f);
  // 6 seconds of waiting at 0.05 s per step, then it leaves play.
  game.stepSeconds = 0.05f;
  // The pad's own queue is stepped here, not the person's, which has already finished.
  int steps = 0;
  int result = EAction::kRunning;
  while (steps < 200 && !pad->GetActionQueue().IsEmpty()) {
    result = Step(pad);
    ++steps;
  }
  EXPECT_EQ(result, EAction::kFinishedHide);
  // 6 s / 0.05 s = 120 steps; up to two more are allowed for rounding in the timer and the closing
  // action.
  EXPECT_GE(steps, 120);
  EXPECT_LE(steps, 122);
}

TEST_F(DropTest, EquipmentWithoutAnObjectIsStillTakenWithTheSmallAnimations) {
  PathPerson* person = AddGridPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
  person->SetEquipment(EQUIP_MEGAPHONE);
  const size_t objects = GameObjects().size();
  auto* remove =
      static_cast<EActionRemoveEquipment*>(person->PushActionRemoveEquipment(ACTION_APPEND));
  ASSERT_NE(remove, nullptr);
  EXPECT_EQ(Step(person), EAction::kRunning);
  // Read after one step, while the action is still queued; once it has finished, the pointer must
  // no longer be used.
  EXPECT_EQ(remove->GetEquipment(), EQUIP_MEGAPHONE);
  EXPECT_EQ(RunToEnd(person), EAction::kFinished);
  EXPECT_EQ(PlayedNames(*person)[0], "putobj");
  EXPECT_EQ(PlayedNames(*person)[1], "putobj_b");
  EXPECT_EQ(person->GetEquipment(), EQUIP_NONE);
  // The megaphone leaves the person but puts nothing into the scene, so the number of objects is
  // unchanged.
  EXPECT_EQ(GameObjects().size(), objects);
}

TEST_F(DropTest, TheShearsLeaveTheRescueShearsObjectAtItsOwnHeight) {
  // The prototype is called rs on purpose: finding the object as rescueshears shows that the
  // action names it and does not take over the prototype's name.
  EPrototype* shears = AddPrototype("mod:Prototypes/Objects/Equipment/rescueshears.txp", "rs");
  (void)shears;
  PathPerson* person = AddGridPerson(OstVector_cl(0.0f, 0.0f, 50.0f));
  person->SetEquipment(EQUIP_SHEARS);
  ASSERT_NE(person->PushActionRemoveEquipment(ACTION_APPEND), nullptr);
  EXPECT_EQ(RunToEnd(person), EAction::kFinished);
  EGenericObject* object = Named("rescueshears");
  ASSERT_NE(object, nullptr);
  const OstBoundingBox_cl& box = object->GetBounds();
  // The offset is the object's own height and not the person's 50, unlike the jump pad, which
  // keeps the height of its person.
  EXPECT_FLOAT_EQ(object->GetPositionOffset(), box.maxZ - box.minZ);
  // The object carries its own end with it: a wait, then its deletion, both in its own queue and
  // independent of the person.
  ASSERT_EQ(ListOf(object).GetCount(), 2);
  EXPECT_STREQ(ListOf(object).GetAction(0)->GetClassName(), "EActionWait");
  EXPECT_STREQ(ListOf(object).GetAction(1)->GetClassName(), "EActionDeleteOwner");
}

TEST(FadeParameters, TheGameTimeWithTwoDecimalsAndFiveSecondsOfFading) {
  // As a float, 12.345 is slightly above that value, so two decimals give 12.35.
  EXPECT_EQ(EActionRemoveEquipment::FadeParameters(12.345f), BLString("time=12.35;fadetime=5.0;"));
  EXPECT_EQ(EActionRemoveEquipment::FadeParameters(0.0f), BLString("time=0.00;fadetime=5.0;"));
  // The longest time a float holds still fits whole.
  const std::string longest = EActionRemoveEquipment::FadeParameters(-3.4e38f).GetText();
  EXPECT_EQ(longest.substr(longest.size() - 14), ";fadetime=5.0;");
}

TEST_F(DropTest, TheRecordsRoundTrip) {
  PathPerson* person = AddGridPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
  RecordingObject* vehicle = Add(ACTOR_VEHICLE);
  vehicles.AddVehicle(vehicle, VT_THW_FGRR_BKF);
  ASSERT_NE(person->PushActionDrop(ACTION_APPEND), nullptr);
  person->SetEquipment(EQUIP_RIFLE);
  ASSERT_NE(person->PushActionRemoveEquipment(ACTION_APPEND), nullptr);
  // A person is accepted for the crane action too, because the owner's kind is not tested at the
  // push. Nothing is stepped here, so all three actions are still queued, in the order they were
  // pushed, when the list is saved.
  ASSERT_NE(person->PushActionDropWithCrane(ACTION_APPEND, 7.0f, 8.0f, 9.0f), nullptr);
  EActionList loaded;
  SaveAndLoad(ListOf(person), loaded);
  ASSERT_EQ(loaded.GetCount(), 3);
  EXPECT_NE(dynamic_cast<EActionDrop*>(loaded.GetAction(0)), nullptr);
  EXPECT_NE(dynamic_cast<EActionRemoveEquipment*>(loaded.GetAction(1)), nullptr);
  auto* crane = dynamic_cast<EActionDropWithCrane*>(loaded.GetAction(2));
  ASSERT_NE(crane, nullptr);
  // The three coordinates differ, so a z read from the wrong place would give 7 or 8 instead of 9.
  EXPECT_FLOAT_EQ(crane->GetTarget().z, 9.0f);
}

}  // namespace
}  // namespace actions_test
