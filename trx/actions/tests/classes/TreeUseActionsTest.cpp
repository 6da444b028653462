// The falling tree (bush or tree, the fall angle, the log and its place,
// the clean-ups), using a target with the tool bag and the progress bar,
// the mission's setters, and their save state.
#include "actions/classes/EActionTreeChopped.h"
#include "actions/classes/EActionUse.h"
#include "classes/BookkeepingFixture.h"
#include "gfx/particles/ParticleManager.h"
#include "objects/persons/PersonEnums.h"
#include "objects_test/FakeObjectSoundServices.h"
#include "objects_test/FakePersonServices.h"
#include "world/prototypes/EPrototypeManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using actions_test::BookkeepingTest;
using actions_test::RecordingObject;
using actions_test::RecordingPerson;

// The shared ground for the tree and the use tests. Objects, route, game and mission come from the
// bookkeeping fixture, and this class adds the sound and person services. The tests steer the
// fakes between single steps and read back what the action asked of them.
class TreeUseTest : public BookkeepingTest {
 protected:
  void SetUp() override {
    BookkeepingTest::SetUp();
    screen.Install();
  }
  void TearDown() override {
    // The scene goes first: its objects point at prototypes, so they must be gone before the
    // prototype manager is destroyed. Destroying the manager also drops the prototypes a test
    // registered, so the next test starts without them.
    scene.Clear();
    EPrototypeManager::DestroyInstance();
    ParticleManager::DestroyInstance();
    BookkeepingTest::TearDown();
  }
  static int Step(EGenericObject* object) {
    // The list-cleared mark is static and so shared by all lists. It is reset before each update
    // so that a clear during an earlier step can't be taken for one in this step. The result is
    // the code returned by the list's update.
    EActionList::ResetListCleared();
    return ListOf(object).Update();
  }
  void AddPrototype(const char* path, const char* name) {
    // The folder is keyed by the path, which is how an action finds the prototype. The short name
    // is only what the tests compare on the finished object.
    EPrototypeManager::GetInstance()->GetFolder(0, "Objects")[BLString(path)] =
        new EPrototype(0, "Objects", name, path);
  }
  // A tree (or bush) of the height standing at the point.
  RecordingObject* AddTree(const OstVector_cl& at, float height) {
    RecordingObject* tree = Add(ACTOR_OBJECT, at);
    // The old box is emptied first, so the two corners below are the whole box: 40 by 40 around
    // the point, with the height counted from at.z. A height of 289 at z = 5 gives a box from 5 to
    // 294.
    tree->ResetBounds();
    tree->AddPointToBounds(at.x - 20.0f, at.y - 20.0f, at.z);
    tree->AddPointToBounds(at.x + 20.0f, at.y + 20.0f, at.z + height);
    return tree;
  }
  static std::vector<std::string> Played(const RecordingPerson& person) {
    std::vector<std::string> names;
    for (const auto& p : person.played) names.push_back(p.name);
    return names;
  }

  objects_test::FakeObjectSoundServices sounds;
  objects_test::FakePersonServices screen;
};

// --- Falling trees ---

TEST_F(TreeUseTest, TwoHundredEightyNineHighIsABushAndTwoHundredNinetyATree) {
  // Registered for both cases, so that the height alone decides between the bush and the tree.
  AddPrototype(EActionTreeChopped::kDestroyedBushPrototype, "destroyedbush");
  struct Case {
    float height;
    bool bush;
  };
  const Case cases[] = {{289.0f, true}, {290.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    RecordingObject* tree = AddTree(OstVector_cl(10.0f, 20.0f, 5.0f), c.height);
    // The heading is counted from +x, so the direction (0, 1, 0) gives the 90 degrees expected
    // below.
    auto* chopped = static_cast<EActionTreeChopped*>(
        tree->PushActionTreeChopped(ACTION_APPEND, OstVector_cl(0.0f, 1.0f, 0.0f)));
    ASSERT_NE(chopped, nullptr);
    // These values hold before the first step: the push itself takes the tree out of its ground
    // placement and keeps its height of 5 as the position offset.
    EXPECT_EQ(tree->GetPlacement(), PLACEMENT_NONE);
    EXPECT_FLOAT_EQ(tree->GetPositionOffset(), 5.0f);
    EXPECT_FLOAT_EQ(chopped->GetHeading(), 90.0f);
    EXPECT_FLOAT_EQ(chopped->GetFallTime(), 3.5f);
    // One step is enough to tell the two apart: the bush is replaced and finished at once, while
    // the tree has only begun its fall of 3.5 seconds.
    const int result = Step(tree);
    if (c.bush) {
      EXPECT_EQ(result, EAction::kFinishedHide);
      // The destroyed bush stands where the bush was.
      bool found = false;
      const EScene::ActorMap& objects = scene.GetGameObjects();
      // The action gives no access to the replacement, so it is looked for in the whole scene.
      // Actors that are no generic objects or have no prototype are passed over, which includes
      // the objects the test itself added without one.
      for (auto* node = objects.GetFirst(); node != nullptr; node = objects.GetNext(node)) {
        auto* object = dynamic_cast<EGenericObject*>(node->GetValue());
        if (object == nullptr || object->GetPrototype() == nullptr) continue;
        if (object->GetPrototype()->name == "destroyedbush") {
          found = true;
          EXPECT_EQ(object->GetTerrainClass(), 10);
          EXPECT_EQ(object->GetPlacement(), PLACEMENT_NONE);
          EXPECT_FLOAT_EQ(object->GetObjectPosition().x, 10.0f);
          EXPECT_FLOAT_EQ(object->GetPositionOffset(), 5.0f);
        }
      }
      EXPECT_TRUE(found);
    } else {
      EXPECT_EQ(result, EAction::kRunning);
      EXPECT_GT(chopped->GetElapsed(), 0.0f);
    }
  }
}

TEST_F(TreeUseTest, ABushWithoutTheDestroyedBushStillLeavesPlay) {
  // At 100 high this is a bush, and no prototype is registered here. The replacement can't be
  // made, yet the result must still be the one that hides the bush, or it would stay standing
  // after being felled.
  RecordingObject* bush = AddTree(OstVector_cl(0.0f, 0.0f, 0.0f), 100.0f);
  ASSERT_NE(bush->PushActionTreeChopped(ACTION_APPEND, OstVector_cl(1.0f, 0.0f, 0.0f)), nullptr);
  EXPECT_EQ(Step(bush), EAction::kFinishedHide);
}

TEST_F(TreeUseTest, TheFallAngleFollowsTheFourthPowerOfTheTime) {
  // The argument is the share of the fall time, not seconds. The angle is a quarter turn times the
  // fourth power: 0.5 gives 1/16 of 1.5708, about 0.098, and 1.0 gives the full quarter turn.
  EXPECT_FLOAT_EQ(EActionTreeChopped::FallAngle(0.5f), 1.5707964f / 16.0f);
  EXPECT_FLOAT_EQ(EActionTreeChopped::FallAngle(1.0f), 1.5707964f);
  // Half the fall time of 3.5 in steps of 0.25: the tree has turned by
  // 1/16 of 90 degrees about the axis across the fall direction (+x).
  RecordingObject* tree = AddTree(OstVector_cl(0.0f, 0.0f, 0.0f), 400.0f);
  game.stepSeconds = 0.25f;
  auto* chopped = static_cast<EActionTreeChopped*>(
      tree->PushActionTreeChopped(ACTION_APPEND, OstVector_cl(1.0f, 0.0f, 0.0f)));
  ASSERT_NE(chopped, nullptr);
  // Seven steps of 0.25 make 1.75 seconds, which is half of 3.5. The first step already counts
  // towards the time.
  for (int i = 0; i < 7; ++i) ASSERT_EQ(Step(tree), EAction::kRunning);
  ASSERT_FLOAT_EQ(chopped->GetElapsed(), 1.75f);
  // Turning the up vector shows where the trunk points. The arc tangent of x over z is its tilt
  // towards +x, and 57.29578 turns radians into degrees: 90 / 16 is 5.625. A y other than 0 would
  // mean that the tree leans sideways out of its fall direction.
  const OstVector_cl up = tree->GetObjectRotation() * OstVector_cl(0.0f, 0.0f, 1.0f);
  const float tilt = std::atan2(up.x, up.z) * 57.29578f;
  EXPECT_NEAR(tilt, 90.0f / 16.0f, 1e-3f);
  EXPECT_NEAR(up.y, 0.0f, 1e-5f);
  // The fall sound plays once.
  ASSERT_EQ(sounds.samples.size(), 1u);
  // Either of the two files is right, so the test must not depend on which one was picked.
  const std::string sound = sounds.samples.begin()->second.path;
  EXPECT_TRUE(sound == "mod:Audio/FX/misc/treefall01.wav" ||
              sound == "mod:Audio/FX/misc/treefall02.wav");
}

TEST_F(TreeUseTest, ALogTurnsAwayFromObstaclesAndTheTreeLeavesPlayAfterFiveSeconds) {
  AddPrototype(EActionTreeChopped::kLogPrototype, "log01");
  RecordingObject* tree = AddTree(OstVector_cl(0.0f, 0.0f, 0.0f), 400.0f);
  route.collides = true;
  game.freeplay = true;
  auto* chopped = static_cast<EActionTreeChopped*>(
      tree->PushActionTreeChopped(ACTION_APPEND, OstVector_cl(1.0f, 0.0f, 0.0f)));
  ASSERT_NE(chopped, nullptr);
  // Every test collides: the search passes 170 degrees and moves the log.
  const OstVector_cl freePlace(300.0f, 0.0f, 0.0f);
  // The route fake is given a pointer, not a copy, so freePlace has to live for as long as the
  // tree is stepped.
  route.moveFreePositionTo = &freePlace;
  game.stepSeconds = 0.5f;
  ASSERT_EQ(Step(tree), EAction::kRunning);
  EGenericObject* log = chopped->GetLog();
  ASSERT_NE(log, nullptr);
  // The log is made in the first step but stays hidden while the tree is falling; it is visible by
  // the end of the test.
  EXPECT_TRUE(log->IsHidden());
  EXPECT_EQ(log->GetPlacement(), PLACEMENT_ALIGNED_SAMPLED);
  // Only the base position moves to the free place. The clean-up further down still reports the
  // tree at x = 0.
  EXPECT_FLOAT_EQ(chopped->GetBasePosition().x, 300.0f);
  // 2 tests per pass, 10 added by each: a passes 170 after 9 passes.
  EXPECT_EQ(route.collisionQueries.size(), 18u);
  // The tree falls along its heading.
  EXPECT_NEAR(chopped->GetFallAxis().x, 0.0f, 1e-5f);
  // The axis is up crossed with the fall direction: z crossed with +x gives +y. A turn about it
  // tips the top of the tree towards +x.
  EXPECT_NEAR(chopped->GetFallAxis().y, 1.0f, 1e-5f);
  EXPECT_FALSE(tree->IsHidden());

  int result = EAction::kRunning;
  // Starts at 1 because the step that made the log has already been taken.
  int steps = 1;
  // The limit of 100 only keeps a tree that never finishes from hanging the test. Step 7 reaches
  // 3.5 seconds, and step 17 stands at 8.5, exactly 5 after the fall, which is not yet more than
  // 5. Step 18 at 9.0 ends the action.
  while (result == EAction::kRunning && steps < 100) {
    result = Step(tree);
    ++steps;
  }
  EXPECT_EQ(result, EAction::kFinishedHide);
  // 3.5 s of fall and more than 5 after it, in steps of 0.5.
  EXPECT_EQ(steps, 18);
  EXPECT_TRUE(tree->IsHidden());
  EXPECT_EQ(game.Count("cleanupTree", tree), 1);
  EXPECT_FLOAT_EQ(game.treePosition.x, 0.0f);
  // The log still collides where it lies: it moves to the free place and
  // stays, with a clean-up of its own.
  EXPECT_EQ(game.Count("cleanupObject", log), 1);
  EXPECT_FALSE(log->IsHidden());
}

TEST_F(TreeUseTest, ALogWithoutAFreePlaceIsTakenAwayWhenTheTreeLands) {
  AddPrototype(EActionTreeChopped::kLogPrototype, "log01");
  RecordingObject* tree = AddTree(OstVector_cl(0.0f, 0.0f, 0.0f), 400.0f);
  // Free play is what asks for the clean-up tasks counted at the end.
  game.freeplay = true;
  game.stepSeconds = 0.5f;
  auto* chopped = static_cast<EActionTreeChopped*>(
      tree->PushActionTreeChopped(ACTION_APPEND, OstVector_cl(1.0f, 0.0f, 0.0f)));
  ASSERT_NE(chopped, nullptr);
  ASSERT_EQ(Step(tree), EAction::kRunning);
  EGenericObject* log = chopped->GetLog();
  ASSERT_NE(log, nullptr);
  // The id is kept because the log is deleted below, after which its pointer must not be used.
  const int logId = log->GetID();
  // Where it lies it collides, and no place is free.
  route.collides = true;
  // Both switches are set only after the first step. The search for the fall angle has then
  // already passed without an obstacle, and the collision is met first when the tree lands.
  route.positionsFree = false;
  while (!chopped->IsLanded()) ASSERT_EQ(Step(tree), EAction::kRunning);
  // The action lets go of its pointer on landing, before the scene really deletes the log. The
  // delete is deferred, so the scene has to process it before the id can be looked up in vain.
  EXPECT_EQ(chopped->GetLog(), nullptr);
  scene.ProcessDeferredDeletes();
  EXPECT_EQ(scene.GetGameObject(logId), nullptr);
  // The tree is restored by the free play; no clean-up for a log that is
  // gone.
  EXPECT_EQ(game.Count("cleanupTree", tree), 1);
  // Counted without an object, so a clean-up for any object would show.
  EXPECT_EQ(game.Count("cleanupObject"), 0);
}

TEST_F(TreeUseTest, TheFirstFreeSideOfThePassGivesTheFallAngle) {
  AddPrototype(EActionTreeChopped::kLogPrototype, "log01");
  RecordingObject* tree = AddTree(OstVector_cl(0.0f, 0.0f, 0.0f), 400.0f);
  auto* chopped = static_cast<EActionTreeChopped*>(
      tree->PushActionTreeChopped(ACTION_APPEND, OstVector_cl(1.0f, 0.0f, 0.0f)));
  ASSERT_NE(chopped, nullptr);
  // Nothing collides: the first pass ends the search at heading - 0.
  ASSERT_EQ(Step(tree), EAction::kRunning);
  // Two tests are a single pass, against 18 in nine passes when everything collides.
  EXPECT_EQ(route.collisionQueries.size(), 2u);
  EXPECT_NEAR(chopped->GetFallAxis().y, 1.0f, 1e-5f);
}

TEST_F(TreeUseTest, ATreeSavedDuringTheFallRestoresItsLogAndTime) {
  AddPrototype(EActionTreeChopped::kLogPrototype, "log01");
  RecordingObject* tree = AddTree(OstVector_cl(0.0f, 0.0f, 0.0f), 400.0f);
  // The direction -y checks that the heading is kept as 270 and not as -90.
  auto* chopped = static_cast<EActionTreeChopped*>(
      tree->PushActionTreeChopped(ACTION_APPEND, OstVector_cl(0.0f, -1.0f, 0.0f)));
  ASSERT_NE(chopped, nullptr);
  // Two steps are taken before saving, so the elapsed time is above 0 and a load that started
  // again at 0 would be noticed.
  ASSERT_EQ(Step(tree), EAction::kRunning);
  ASSERT_EQ(Step(tree), EAction::kRunning);
  EActionList loaded;
  SaveAndLoad(ListOf(tree), loaded);
  auto* copy = dynamic_cast<EActionTreeChopped*>(loaded.GetFirstAction());
  ASSERT_NE(copy, nullptr);
  EXPECT_FLOAT_EQ(copy->GetElapsed(), chopped->GetElapsed());
  EXPECT_FLOAT_EQ(copy->GetFallTime(), 3.5f);
  EXPECT_FLOAT_EQ(copy->GetHeading(), 270.0f);
  // The same pointer is expected: the loaded action finds the existing log in the scene again and
  // does not make a second one.
  EXPECT_EQ(copy->GetLog(), chopped->GetLog());
  EXPECT_FALSE(copy->IsLanded());
  loaded.Clear();
}

// --- Using a target ---

class UseTest : public TreeUseTest {
 protected:
  // The worker's box ends at x = 10 and the target's begins at 50. This gap of 40 is within reach,
  // so the tests can start work without walking.
  void SetUp() override {
    TreeUseTest::SetUp();
    worker = AddPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
    worker->ResetBounds();
    worker->AddPointToBounds(-10.0f, -10.0f, 0.0f);
    worker->AddPointToBounds(10.0f, 10.0f, 100.0f);
    target = Add(ACTOR_OBJECT, OstVector_cl(60.0f, 0.0f, 0.0f));
    target->ResetBounds();
    target->AddPointToBounds(50.0f, -10.0f, 0.0f);
    target->AddPointToBounds(70.0f, 10.0f, 50.0f);
  }
  RecordingPerson* worker = nullptr;
  RecordingObject* target = nullptr;
};

TEST_F(UseTest, ADurationNeverSetEndsAfterOneExtraStepWithoutAProgressBar) {
  // No duration is set, so it stays 0. The first step goes straight to phase 3, as the worker
  // carries no bag to put down. The second uses up the single wait, and the third finishes.
  auto* use = static_cast<EActionUse*>(worker->PushActionUse(ACTION_APPEND, target));
  ASSERT_NE(use, nullptr);
  const size_t quads = screen.quads.size();
  EXPECT_EQ(Step(worker), EAction::kRunning);
  EXPECT_EQ(use->GetPhase(), 3);
  EXPECT_EQ(Step(worker), EAction::kRunning);
  EXPECT_FALSE(use->IsWaitOnce());
  // -1 stands for a quad that was never made. The count of quads at the end confirms that none was
  // made and released in between.
  EXPECT_EQ(use->GetBarQuad(), -1);
  EXPECT_EQ(Step(worker), EAction::kFinished);
  EXPECT_EQ(screen.quads.size(), quads);
}

TEST_F(UseTest, TheMissionSetsTheDurationThroughTheSetterOfTheLiveAction) {
  auto* use = static_cast<EActionUse*>(worker->PushActionUse(ACTION_APPEND, target));
  ASSERT_NE(use, nullptr);
  // The mission's hook gets the values and the action's id, and sets the
  // duration through it.
  bool set = false;
  // The hook runs inside the first step below. It passes over the calls of other actions by name,
  // and the call just recorded is the last in the list.
  mission_.onPre = [&](const char* name) {
    if (std::string(name) != "EActionUse") return;
    const ActionCallback& callback = mission_.calls.back().callback;
    // The order the mission relies on: the target's id first, then two floats that are still 0,
    // and the action's own id in the fourth place.
    EXPECT_EQ(callback.Parameters[0].iValue, target->GetID());
    EXPECT_FLOAT_EQ(callback.Parameters[1].fValue, 0.0f);
    EXPECT_FLOAT_EQ(callback.Parameters[2].fValue, 0.0f);
    // The result is kept in a local and checked after the step, so a hook that never ran fails the
    // test as well.
    set = EActionUse::SetDurationOf(callback.Owner, callback.Parameters[3].iValue, 1.0f);
  };
  game.stepSeconds = 0.25f;
  const size_t quads = screen.quads.size();
  ASSERT_EQ(Step(worker), EAction::kRunning);
  EXPECT_TRUE(set);
  EXPECT_FLOAT_EQ(use->GetDuration(), 1.0f);
  // Work with the progress bar: over the target, half full after 0.5 s.
  ASSERT_EQ(Step(worker), EAction::kRunning);
  // The first step only began the use; this is the second working step, so 0.5 of 1.0 second is
  // done.
  ASSERT_EQ(Step(worker), EAction::kRunning);
  // Two quads are added, the bar and its background. They are compared with the count from before
  // the use, so quads the screen already had do not matter.
  ASSERT_EQ(screen.quads.size(), quads + 2);
  const auto& bar = screen.quads[use->GetBarQuad()];
  const auto& background = screen.quads[use->GetBackgroundQuad()];
  EXPECT_FALSE(bar.framed);
  EXPECT_TRUE(background.framed);
  EXPECT_EQ(bar.order, EActionUse::kQuadOrder);
  EXPECT_TRUE(bar.visible && background.visible);
  const OstVector_cl at = target->GetPosition();
  // The background begins one unit left of the bar, which leaves a rim around it.
  EXPECT_FLOAT_EQ(background.left, at.x - 21.0f);
  EXPECT_FLOAT_EQ(background.bottom, at.y + 5.0f);
  EXPECT_EQ(background.argb, 0xFF8282EBu);
  EXPECT_FLOAT_EQ(bar.left, at.x - 20.0f);
  // Half the work gives a width of 20, so a full bar is 40 wide.
  EXPECT_FLOAT_EQ(bar.right, at.x - 20.0f + 20.0f);
  EXPECT_EQ(bar.argb, 0xFF0000DCu);
  // 1.0 exceeded in the fifth working step.
  ASSERT_EQ(Step(worker), EAction::kRunning);
  ASSERT_EQ(Step(worker), EAction::kRunning);
  // The step before this one reached exactly 1.0, which does not end the work; the time has to go
  // past the duration, as it does here with 1.25.
  EXPECT_EQ(Step(worker), EAction::kFinished);
  // Released quads stay in the fake's list with a mark, so the two can still be found by their old
  // positions.
  EXPECT_TRUE(screen.quads[quads].released && screen.quads[quads + 1].released);
}

TEST_F(UseTest, SettersRefuseBadValuesAndActionsThatHaveGone) {
  auto* use = static_cast<EActionUse*>(worker->PushActionUse(ACTION_APPEND, target));
  ASSERT_NE(use, nullptr);
  const int id = use->GetActionId();
  // Negative values, NaN and infinity are refused, and the refusal leaves the stored value as it
  // was, which is why the duration is still 0 below.
  EXPECT_FALSE(EActionUse::SetDurationOf(worker, id, -1.0f));
  EXPECT_FALSE(EActionUse::SetDurationOf(worker, id, std::nanf("")));
  EXPECT_FALSE(EActionUse::SetElapsedOf(worker, id, INFINITY));
  EXPECT_FLOAT_EQ(use->GetDuration(), 0.0f);
  EXPECT_TRUE(EActionUse::SetElapsedOf(worker, id, 0.5f));
  EXPECT_FLOAT_EQ(use->GetElapsed(), 0.5f);
  // Another owner, another action's id, an action that is not a use.
  EXPECT_FALSE(EActionUse::SetDurationOf(target, id, 1.0f));
  EAction* wait = worker->PushActionWait(ACTION_APPEND, 1.0f);
  // The id belongs to a live action of this very worker, so only the check of the action's type
  // can refuse it.
  EXPECT_FALSE(EActionUse::SetDurationOf(worker, wait->GetActionId(), 1.0f));
  EXPECT_FALSE(EActionUse::SetDurationOf(nullptr, id, 1.0f));
  // Clearing the list ends the use, and the pointer must not be used from here on. The setter
  // works with owner and id, so it finds nothing and returns false.
  ListOf(worker).Clear();
  EXPECT_FALSE(EActionUse::SetDurationOf(worker, id, 1.0f));
}

TEST_F(UseTest, TheBagIsPutDownAndPickedUpAndAMissingBagPrototypeDoesNotCrash) {
  // The round without the prototype must come first, because once registered it stays for the rest
  // of the test.
  for (bool withPrototype : {false, true}) {
    SCOPED_TRACE(withPrototype);
    if (withPrototype) {
      AddPrototype("mod:Prototypes/Objects/Equipment/thwbag.txp", "thwbag");
    }
    // Messages and animations are emptied for each round, since both are compared as exact counts
    // or lists below.
    console.lines.clear();
    worker->played.clear();
    // The case in the worker's hand is what makes the use go through the bag phases.
    worker->SetEquipment(EQUIP_THW_CASE);
    auto* use = static_cast<EActionUse*>(worker->PushActionUse(ACTION_APPEND, target));
    ASSERT_NE(use, nullptr);
    ASSERT_TRUE(use->SetDuration(0.1f));
    ASSERT_EQ(Step(worker), EAction::kRunning);
    EXPECT_TRUE(use->HasBag());
    ASSERT_EQ(Step(worker), EAction::kRunning);
    EXPECT_EQ(use->GetPhase(), 2);
    // The hand is empty from here on even when no bag object could be made.
    EXPECT_EQ(worker->GetEquipment(), EQUIP_NONE);
    if (withPrototype) {
      ASSERT_NE(use->GetBagObject(), nullptr);
      // The worker stands at the origin, so the bag lies 30 to its side along -y.
      EXPECT_FLOAT_EQ(use->GetBagObject()->GetObjectPosition().y, -30.0f);
      // A saved use puts a new bag down when read.
      EActionList loaded;
      SaveAndLoad(ListOf(worker), loaded);
      auto* copy = dynamic_cast<EActionUse*>(loaded.GetFirstAction());
      ASSERT_NE(copy, nullptr);
      EXPECT_NE(copy->GetBagObject(), nullptr);
      EXPECT_EQ(copy->GetPhase(), 2);
      EXPECT_FLOAT_EQ(copy->GetDuration(), 0.1f);
      loaded.Clear();
    } else {
      EXPECT_EQ(use->GetBagObject(), nullptr);
      EXPECT_EQ(console.Count("?EActionUse: no tool bag "
                              "(mod:Prototypes/Objects/Equipment/thwbag.txp)"),
                1);
    }
    int result = EAction::kRunning;
    // At most 20 steps, so a use that never ends fails the check below instead of hanging.
    for (int i = 0; i < 20 && result == EAction::kRunning; ++i) result = Step(worker);
    EXPECT_EQ(result, EAction::kFinished);
    // The case returns to the hand in both rounds, with or without a bag object on the ground.
    EXPECT_EQ(worker->GetEquipment(), EQUIP_THW_CASE);
    // The worker idles when the work is done, then picks the bag up.
    EXPECT_EQ(Played(*worker), (std::vector<std::string>{"putobj", "putobj_b", "useobjmidloop",
                                                         "idle", "putobj", "putobj_b"}));
  }
}

TEST_F(UseTest, ATargetOutOfReachOrGoneAbandonsTheQueue) {
  target->SetPosition(OstVector_cl(300.0f, 0.0f, 0.0f));
  // The box has to be rebuilt along with the position. It now begins at x = 290, which is 280 away
  // from the worker's edge at 10.
  target->ResetBounds();
  target->AddPointToBounds(290.0f, -10.0f, 0.0f);
  target->AddPointToBounds(310.0f, 10.0f, 50.0f);
  // The push is accepted although the target is too far away: the reach is only tested in the
  // step. A null target, in contrast, is refused by the push itself.
  ASSERT_NE(worker->PushActionUse(ACTION_APPEND, target), nullptr);
  EXPECT_EQ(Step(worker), EAction::kAbandonQueue);
  EXPECT_EQ(worker->PushActionUse(ACTION_APPEND, nullptr), nullptr);
  ASSERT_NE(worker->PushActionUse(ACTION_APPEND, target), nullptr);
  scene.RemoveActor(target);
  EXPECT_EQ(Step(worker), EAction::kAbandonQueue);
}

}  // namespace
