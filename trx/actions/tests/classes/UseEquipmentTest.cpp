// Using the held equipment on a target: the refusals of the start, the
// chainsaw felling a tree, the shears freeing an enclosed person, the road
// block without a path or prototypes, the axe's swings, and the save
// state.
#include "actions/classes/EActionUseEquipment.h"
#include "classes/BookkeepingFixture.h"
#include "gfx/particles/ParticleManager.h"
#include "objects/core/ObjectEnums.h"
#include "objects/houses/EOpenHouse.h"
#include "objects/persons/PersonEnums.h"
#include "objects_test/FakeObjectSoundServices.h"
#include "objects_test/FakeObjectVehicleServices.h"
#include "objects_test/FakePersonServices.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/ESceneNeighbours.h"
#include "world/scene/ESceneObject.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using actions_test::BookkeepingTest;
using actions_test::RecordingObject;
using actions_test::RecordingPerson;

// The worker's box reaches x = 10 and the target's begins at x = 40, so 30 units lie between them
// and the tools count as in reach. A test that needs another distance moves the target and boxes
// it again.
class UseEquipmentTest : public BookkeepingTest {
 protected:
  void SetUp() override {
    BookkeepingTest::SetUp();
    // The person services go in before the first person is created, so the worker never exists
    // without them.
    screen.Install();
    worker = AddPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
    Box(worker, OstVector_cl(0.0f, 0.0f, 0.0f), 10.0f);
    target = Add(ACTOR_OBJECT, OstVector_cl(60.0f, 0.0f, 0.0f));
    Box(target, OstVector_cl(60.0f, 0.0f, 0.0f), 20.0f);
  }
  void TearDown() override {
    // The scene is emptied while the prototype and particle managers still exist. Both are
    // singletons, so dropping them here keeps prototypes added by one test out of the next.
    scene.Clear();
    EPrototypeManager::DestroyInstance();
    ParticleManager::DestroyInstance();
    BookkeepingTest::TearDown();
  }
  // Two opposite corners span the box: half 20 at x = 60 gives 40 to 80 in x, and the height is
  // 400 above at.z. The old bounds are reset first, since added points could otherwise only widen
  // them.
  static void Box(EGenericObject* object, const OstVector_cl& at, float half) {
    object->ResetBounds();
    object->AddPointToBounds(at.x - half, at.y - half, at.z);
    object->AddPointToBounds(at.x + half, at.y + half, at.z + 400.0f);
  }
  // The list-cleared mark is static and so shared by every list. It is reset before each update so
  // that a clear made earlier in the test is not taken for one made in this step.
  static int Step(EGenericObject* object) {
    EActionList::ResetListCleared();
    return ListOf(object).Update();
  }
  // The push takes no tool, so the equipment must be in the worker's hand before it. The result is
  // null when the start is refused, which the tests check before they use the pointer.
  EActionUseEquipment* Use(uint32_t tool, EGenericObject* on, float timeSec, int childId = 0) {
    worker->SetEquipment(tool);
    return static_cast<EActionUseEquipment*>(
        worker->PushActionUseEquipment(ACTION_APPEND, on, childId, timeSec));
  }
  // Enters the prototype straight into the folder's map under its path, the key the action's path
  // constants are given for. No file has to exist for it.
  void AddPrototype(const char* path, const char* name) {
    EPrototypeManager::GetInstance()->GetFolder(0, "Objects")[BLString(path)] =
        new EPrototype(0, "Objects", name, path);
  }
  // Keeps the order of playing, so back() is the latest animation. It needs at least one played
  // animation.
  std::vector<std::string> Played() const {
    std::vector<std::string> names;
    for (const auto& p : worker->played) names.push_back(p.name);
    return names;
  }

  objects_test::FakeObjectSoundServices sounds;
  objects_test::FakeObjectVehicleServices vehicles;
  objects_test::FakePersonServices screen;
  RecordingPerson* worker = nullptr;
  RecordingObject* target = nullptr;
};

// A refusal at the start shows as a null result of the push, so nothing is queued. An ordinary
// object is refused for the jump pad although the same target is accepted for other tools.
TEST_F(UseEquipmentTest, TheStartRefusesNoTargetAndAJumpPadAnywhereButAFreeBuilding) {
  EXPECT_EQ(Use(EQUIP_CHAINSAW, nullptr, 1.0f), nullptr);
  EXPECT_EQ(Use(EQUIP_JUMPPAD, target, 1.0f), nullptr);
  auto* house = new EOpenHouse();
  scene.AddActor(house, false);
  // State 1 is what a building has after a pad was laid at it, so a second pad is refused. Back at
  // 0 the same building accepts the push.
  house->SetJumppadState(1);
  EXPECT_EQ(Use(EQUIP_JUMPPAD, house, 1.0f), nullptr);
  house->SetJumppadState(0);
  EActionUseEquipment* use = Use(EQUIP_JUMPPAD, house, 1.0f);
  ASSERT_NE(use, nullptr);
  // The pad's use cannot be interrupted from the moment it is queued, before any step has run.
  EXPECT_FALSE(use->IsInterruptible());
  EXPECT_EQ(use->GetTool(), static_cast<int>(EQUIP_JUMPPAD));
  // Without the pad's prototypes the pad does not fit.
  EXPECT_EQ(Step(worker), EAction::kAbandonQueue);
}

TEST_F(UseEquipmentTest, AChainsawFellsACutableTreeWhenTheTimeIsUp) {
  target->SetFlag(OF_CUTABLE);
  // The first step only starts the work, and each later one adds 0.05 seconds. With 0.12 the
  // action therefore ends in the fourth step, not the third.
  EActionUseEquipment* use = Use(EQUIP_CHAINSAW, target, 0.12f);
  ASSERT_NE(use, nullptr);
  ActionCallback callback{};
  use->GetCallbackData(callback);
  // Callback word 0 carries the target's id and word 2 the tool.
  EXPECT_EQ(callback.Parameters[0].iValue, target->GetID());
  EXPECT_EQ(callback.Parameters[2].iValue, static_cast<int>(EQUIP_CHAINSAW));
  ASSERT_EQ(Step(worker), EAction::kRunning);
  EXPECT_FALSE(use->IsFirstStep());
  EXPECT_EQ(Played().back(), "usesaw");
  ASSERT_EQ(sounds.samples.size(), 1u);
  const auto& sound = sounds.samples.begin()->second;
  EXPECT_EQ(sound.path, "mod:Audio/FX/equipment/chainsaw01.wav");
  EXPECT_EQ(sound.secondPath, "mod:Audio/FX/equipment/chainsaw02.wav");
  // Worked 0.05 and 0.1 are below the time; 0.15 is not.
  ASSERT_EQ(Step(worker), EAction::kRunning);
  ASSERT_EQ(Step(worker), EAction::kRunning);
  EXPECT_EQ(Step(worker), EAction::kFinished);
  // The fake keeps a stopped sample in its map, so its state can still be read after the action
  // has ended.
  EXPECT_FALSE(sounds.samples.begin()->second.playing);
  // The worker's action does not fell the tree itself. It queues a second action on the target,
  // which plays out in the target's own list.
  ASSERT_FALSE(ListOf(target).IsEmpty());
  EXPECT_STREQ(ListOf(target).GetFirstClassName(), "EActionTreeChopped");
}

// Being too far does not refuse the push; the first step finds it out. Shears and hose then
// abandon the whole queue, while chainsaw and axe only finish, so actions queued behind them could
// still run.
TEST_F(UseEquipmentTest, AToolOutOfReachEndsAtTheStart) {
  struct Case {
    uint32_t tool;
    int result;
  };
  const Case cases[] = {{EQUIP_SHEARS, EAction::kAbandonQueue},
                        {EQUIP_CHAINSAW, EAction::kFinished},
                        {EQUIP_FIREAXE, EAction::kFinished},
                        {EQUIP_FIREHOSE, EAction::kAbandonQueue}};
  // With the box around x = 400 the gap is 400 - 20 - 10 = 370. Position and bounds are both set,
  // as Box does not move the object.
  target->SetPosition(OstVector_cl(400.0f, 0.0f, 0.0f));
  Box(target, OstVector_cl(400.0f, 0.0f, 0.0f), 20.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    // Empties the worker's list so that each tool's use is the first action in it and is the one
    // stepped.
    ListOf(worker).Clear();
    ASSERT_NE(Use(c.tool, target, 1.0f), nullptr);
    EXPECT_EQ(Step(worker), c.result);
  }
}

TEST_F(UseEquipmentTest, ShearsFreeTheEnclosedPersonAtAFreePlace) {
  RecordingObject* car = Add(ACTOR_VEHICLE, OstVector_cl(40.0f, 0.0f, 0.0f));
  Box(car, OstVector_cl(40.0f, 0.0f, 0.0f), 20.0f);
  vehicles.AddVehicle(car, VT_THW_FGRI_EKW);
  // An enclosed person is described in three places that must agree: the flag on the car, the
  // hidden person that names the car as its vehicle, and the answers the vehicle services give for
  // the car.
  car->SetFlag(OF_PERSON_ENCLOSED);
  RecordingPerson* enclosed = AddPerson(OstVector_cl(40.0f, 0.0f, 0.0f));
  enclosed->Hide();
  enclosed->SetVehicle(car);
  auto& answers = vehicles.AddRoleAnswers(car);
  answers.hasEnclosedPerson = true;
  answers.enclosedPerson = enclosed;
  // No free place at any radius.
  route.positionsFree = false;
  EActionUseEquipment* use = Use(EQUIP_SHEARS, car, 0.05f);
  ASSERT_NE(use, nullptr);
  ASSERT_EQ(Step(worker), EAction::kRunning);
  EXPECT_FALSE(use->IsInterruptible());
  EXPECT_EQ(vehicles.childAnimations, std::vector<std::string>{"slice"});
  ASSERT_EQ(sounds.samples.size(), 1u);
  // The cutting sound loops, so it would not end by itself. The action has to stop it, which the
  // last check of the test confirms.
  EXPECT_TRUE(sounds.samples.begin()->second.looping);
  // One step of 0.05 does the work.
  EXPECT_EQ(Step(worker), EAction::kFinished);
  // Finding no free place does not keep the person in the car: it is shown and detached all the
  // same, and the car loses its flag.
  EXPECT_FALSE(enclosed->IsHidden());
  EXPECT_EQ(enclosed->GetVehicle(), nullptr);
  EXPECT_EQ(car->GetObjectFlags() & OF_PERSON_ENCLOSED, 0u);
  EXPECT_EQ(vehicles.enclosedNames[car], "");
  // Nine tries from 100 to 500 in steps of 50, then the message.
  ASSERT_EQ(route.freePositionQueries.size(), 9u);
  EXPECT_FLOAT_EQ(route.freePositionQueries.front().searchRadiusUnits, 100.0f);
  EXPECT_FLOAT_EQ(route.freePositionQueries.back().searchRadiusUnits, 500.0f);
  EXPECT_EQ(console.Count("?No free position found to place enclosed person"), 1);
  EXPECT_FALSE(sounds.samples.begin()->second.playing);
}

TEST_F(UseEquipmentTest, ARoadBlockWithoutPathOrPrototypesSaysSoAndEnds) {
  ASSERT_NE(Use(EQUIP_ROADBLOCK, target, 1.0f), nullptr);
  // A missing path does not end the action in the step that notices it. The message comes with
  // kRunning, and the next step returns kFinished, so the queue goes on.
  ASSERT_EQ(Step(worker), EAction::kRunning);
  EXPECT_EQ(console.Count("?no path found for roadblock use."), 1);
  EXPECT_EQ(Step(worker), EAction::kFinished);
}

TEST_F(UseEquipmentTest, TheAxeSwingsAndSplintersAndSavesItsState) {
  EActionUseEquipment* use = Use(EQUIP_FIREAXE, target, 10.0f);
  ASSERT_NE(use, nullptr);
  ASSERT_EQ(Step(worker), EAction::kRunning);
  EXPECT_EQ(Played().back(), "useaxe");
  {
    EActionList loaded;
    // This first save is taken before an axe sound has started, so the copy's sound handle is 0.
    // The later save covers the case with a sound.
    SaveAndLoad(ListOf(worker), loaded);
    auto* copy = dynamic_cast<EActionUseEquipment*>(loaded.GetFirstAction());
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->GetDuration(), 10.0f);
    // The copy must know that its start is behind it, or it would run the start again after
    // loading.
    EXPECT_FALSE(copy->IsFirstStep());
    EXPECT_EQ(copy->GetTool(), static_cast<int>(EQUIP_FIREAXE));
    EXPECT_EQ(copy->GetSoundHandle(), 0);
    loaded.Clear();
  }
  // The animation is no prototype animation: it counts as finished, so
  // each step is a swing.
  ASSERT_EQ(Step(worker), EAction::kRunning);
  // The two swing animations take turns: useaxe at the start, then useaxe2, then useaxe again.
  EXPECT_EQ(Played().back(), "useaxe2");
  ASSERT_EQ(Step(worker), EAction::kRunning);
  EXPECT_EQ(Played().back(), "useaxe");
  EXPECT_EQ(sounds.Paths(), std::vector<std::string>{"mod:Audio/FX/equipment/axe01.wav"});
  // A loaded action with a sound plays it again, under a new handle.
  Save(ListOf(worker), "axe.bin");
  // Declared outside the block so that the list outlives the serializer, which is gone before the
  // copy is examined.
  EActionList loaded;
  {
    ESerializer in;
    ASSERT_TRUE(in.OpenRead(Url("axe.bin").c_str(), nullptr, nullptr));
    ASSERT_TRUE(loaded.SerializeFrom(in));
  }
  auto* copy = dynamic_cast<EActionUseEquipment*>(loaded.GetFirstAction());
  ASSERT_NE(copy, nullptr);
  // The original has not been stepped since the save, so its elapsed time is still the saved one.
  EXPECT_FLOAT_EQ(copy->GetElapsed(), use->GetElapsed());
  EXPECT_EQ(sounds.samples.size(), 2u);
  // A shared handle would tie the two actions together: stopping the sound of one would silence
  // the other.
  EXPECT_NE(copy->GetSoundHandle(), use->GetSoundHandle());
  EXPECT_NE(copy->GetSoundHandle(), 0);
  loaded.Clear();
}

TEST_F(UseEquipmentTest, ARoadBlockFacesTheNearestPathWaitsForAVehicleAndRollsOut) {
  // Two prototypes are needed: one block is rolled out and then vanishes, while the test block
  // probes the place and is the one left standing.
  AddPrototype(EActionUseEquipment::kRoadBlockPrototype, "roadblock");
  AddPrototype(EActionUseEquipment::kRoadBlockTestPrototype, "roadblock02");
  // A fast road far away scores better than a slow lane near by: 300 - 10
  // x 50 against 100 - 10 x 5.
  EPath* lane = AddPath("lane");
  lane->GetPolygon().AddPoint(-500.0f, 100.0f, 0.0f);
  lane->GetPolygon().AddPoint(500.0f, 100.0f, 0.0f);
  lane->SetSpeed(5.0f);
  EPath* road = AddPath("road");
  road->GetPolygon().AddPoint(-500.0f, -300.0f, 0.0f);
  road->GetPolygon().AddPoint(500.0f, -300.0f, 0.0f);
  // The lower score wins: 300 - 500 = -200 for the road against 100 - 50 = 50 for the lane.
  road->SetSpeed(50.0f);
  EActionUseEquipment* use = Use(EQUIP_ROADBLOCK, target, 1.0f);
  ASSERT_NE(use, nullptr);
  ASSERT_EQ(Step(worker), EAction::kRunning);
  // Phase 1 waits for a free place, phase 2 plays the putting-down animation and phase 3 rolls the
  // block out.
  EXPECT_EQ(use->GetRoadBlockPhase(), 1);
  // The worker faces the road (-y).
  EXPECT_NEAR(worker->GetObjectRotation().GetColumn(0).y, -1.0f, 1e-5f);
  ASSERT_NE(use->GetRoadBlock(), nullptr);
  ASSERT_NE(use->GetRoadBlockTest(), nullptr);
  EXPECT_TRUE(use->GetRoadBlock()->IsHidden());
  // A vehicle stands in the place: the worker waits.
  RecordingObject* car = Add(ACTOR_VEHICLE, OstVector_cl(0.0f, -20.0f, 0.0f));
  vehicles.AddVehicle(car, VT_THW_FGRI_EKW);
  // The answer is read through a reference, so changing this variable changes what later steps
  // find. It must stay alive as long as the action is stepped.
  bool blocked = true;
  route.findCollisions = [&](const OstVector_cl&) {
    return blocked ? std::vector<EActor*>{car} : std::vector<EActor*>{};
  };
  ASSERT_EQ(Step(worker), EAction::kRunning);
  ASSERT_EQ(Step(worker), EAction::kRunning);
  EXPECT_EQ(use->GetRoadBlockPhase(), 1);
  EXPECT_TRUE(use->GetRoadBlockTest()->IsHidden());
  blocked = false;
  ASSERT_EQ(Step(worker), EAction::kRunning);
  EXPECT_EQ(use->GetRoadBlockPhase(), 2);
  EXPECT_EQ(Played().back(), "putobj03");
  ASSERT_EQ(Step(worker), EAction::kRunning);
  EXPECT_EQ(use->GetRoadBlockPhase(), 3);
  EXPECT_FALSE(use->IsInterruptible());
  // The block leaves the worker's hand when it appears in the scene, and from then on the use
  // cannot be interrupted.
  EXPECT_EQ(worker->GetEquipment(), EQUIP_NONE);
  EXPECT_FALSE(use->GetRoadBlock()->IsHidden());
  EXPECT_EQ(sounds.Paths(), std::vector<std::string>{"mod:/Audio/FX/equipment/Roadblock01.wav"});
  // Taken before the last step, because the action is not asked for anything once it has finished.
  EGenericObject* standing = use->GetRoadBlockTest();
  const int standingId = standing->GetID();
  // The rolling block is gone, the standing one stays.
  EXPECT_EQ(Step(worker), EAction::kFinished);
  EXPECT_EQ(scene.GetGameObject(standingId), standing);
  EXPECT_FALSE(standing->IsHidden());
  // It stands 20 ahead of the worker.
  EXPECT_NEAR(standing->GetObjectPosition().y, -20.0f, 1e-4f);
  EXPECT_NEAR(standing->GetObjectPosition().x, 0.0f, 1e-4f);
}

TEST_F(UseEquipmentTest, AJumpPadThatFitsIsLaidAndInflatesAtTheBuilding) {
  AddPrototype(EActionUseEquipment::kJumpPadPrototype, "Jump Pad 01");
  AddPrototype(EActionUseEquipment::kJumpPadTestPrototype, "Jump Pad 02");
  auto* house = new EOpenHouse();
  scene.AddActor(house, false);
  // The only obstacle the test pad meets is the worker himself.
  route.findCollisions = [&](const OstVector_cl&) { return std::vector<EActor*>{worker}; };
  EActionUseEquipment* use = Use(EQUIP_JUMPPAD, house, 1.0f);
  ASSERT_NE(use, nullptr);
  // Counted after the push and before the first step. The test pad is made and removed within that
  // step, so the count must come out the same.
  const size_t objects = scene.GetGameObjects().GetCount();
  ASSERT_EQ(Step(worker), EAction::kRunning);
  EXPECT_EQ(Played().back(), "putobj03");
  // The test pad is gone again.
  EXPECT_EQ(scene.GetGameObjects().GetCount(), objects);
  EXPECT_EQ(Step(worker), EAction::kFinished);
  EXPECT_EQ(worker->GetEquipment(), EQUIP_NONE);
  // The folded pad and the hidden inflated one; the building installs.
  EXPECT_EQ(scene.GetGameObjects().GetCount(), objects + 2);
  // This is the state that makes the start refuse another pad.
  EXPECT_EQ(house->GetJumppadState(), 1);
}

// Connections of a person to a hydrant, numbered from 1.
class FakeHoses : public ESceneNeighbours {
 public:
  class Hose : public ESceneFireHose {
   public:
    Hose(int id, ESceneObject* person) : m_id(id), m_person(person) {}
    int GetID() const override { return m_id; }
    ESceneObject* GetPerson() const override { return m_person; }

   private:
    int m_id;
    ESceneObject* m_person;
  };
  // The fake registers itself for as long as it lives and takes itself out again in the
  // destructor. As a local of the test it is gone before TearDown runs.
  FakeHoses() { ESceneNeighbours::Set(this); }
  ~FakeHoses() override { ESceneNeighbours::Set(nullptr); }
  // Each call makes a new connection that the caller has to keep. The counter is raised first, so
  // ids run from 1 and also tell how many were made.
  ESceneFireHose* CreateFireHose(ESceneObject* person, ESceneObject* target) override {
    (void)target;
    return new Hose(++made, person);
  }
  int made = 0;
};

TEST_F(UseEquipmentTest, AHoseUseConnectsOrDisconnectsAtOnce) {
  FakeHoses hoses;
  RecordingObject* hydrant = Add(ACTOR_OBJECT, OstVector_cl(30.0f, 0.0f, 0.0f));
  Box(hydrant, OstVector_cl(30.0f, 0.0f, 0.0f), 10.0f);
  // Connected: the hydrant holds the new connection and the worker the hose.
  ASSERT_NE(Use(EQUIP_FIREHOSE, hydrant, 1.0f, 0), nullptr);
  // A hose use ends in its first step, so the duration of 1.0 does not delay it.
  EXPECT_EQ(Step(worker), EAction::kFinished);
  ESceneFireHose* hose = hydrant->GetFireHose();
  ASSERT_NE(hose, nullptr);
  // The connection is held twice, by the hydrant and by the scene under its id. Disconnecting has
  // to clear both.
  EXPECT_EQ(scene.GetFireHose(hose->GetID()), hose);
  EXPECT_NE(hydrant->GetObjectFlags() & OF_HAS_HOSE, 0u);
  EXPECT_EQ(worker->GetEquipment(), EQUIP_FIREHOSE);
  // Used again: the connection goes, the person at its end keeps the hose.
  ASSERT_NE(Use(EQUIP_FIREHOSE, hydrant, 1.0f, 0), nullptr);
  EXPECT_EQ(Step(worker), EAction::kFinished);
  EXPECT_EQ(hydrant->GetFireHose(), nullptr);
  EXPECT_EQ(hydrant->GetObjectFlags() & OF_HAS_HOSE, 0u);
  EXPECT_TRUE(scene.GetFireHoses().GetCount() == 0);
  EXPECT_EQ(worker->GetEquipment(), EQUIP_FIREHOSE);
  // A connection the scene removed elsewhere is not read: the next use
  // connects anew.
  ASSERT_NE(Use(EQUIP_FIREHOSE, hydrant, 1.0f, 0), nullptr);
  EXPECT_EQ(Step(worker), EAction::kFinished);
  ASSERT_NE(hydrant->GetFireHose(), nullptr);
  // Removes the connection from the scene only, through its id. The hydrant is not told, so the
  // next use has to look the connection up before relying on it.
  scene.RemoveFireHose(hydrant->GetFireHose()->GetID());
  ASSERT_NE(Use(EQUIP_FIREHOSE, hydrant, 1.0f, 0), nullptr);
  EXPECT_EQ(Step(worker), EAction::kFinished);
  ASSERT_NE(hydrant->GetFireHose(), nullptr);
  // Four uses made three connections: the first, third and fourth connected, and the second only
  // disconnected.
  EXPECT_EQ(hoses.made, 3);
}

}  // namespace
