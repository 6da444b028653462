/*
 * Steps generic scene objects through their life and checks the state left behind: construction,
 * the update step, hiding and showing, leaving the scene, and the editor's display filters. The
 * fixture puts objects into a real scene, while action queues, game services and fire objects are
 * fakes. A test scripts the fakes first, for example with a queue result or the fuel left in a
 * fire, then calls the object, then reads the object's fields and the notices the game fake
 * collected. Some tests also flip process-wide switches and must put them back themselves.
 */
#include "objects/core/EGenericObject.h"

#include "objects/core/EObjectVars.h"
#include "objects_test/FakeActionQueue.h"
#include "objects_test/FakeObjectFireServices.h"
#include "objects_test/FakeObjectGameServices.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "world/prototypes/EPhysicsObject.h"
#include "world/actors/EditorMode.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneUpdateServices.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using objects_test::FakeActionQueue;
using objects_test::FakeObjectFireServices;
using objects_test::FakeObjectGameServices;
using objects_test::ScopedFakeActionQueues;

// The object with the fields a test sets up directly.
class TestObject : public EGenericObject {
 public:
  using EGenericObject::EGenericObject;
  using EGenericObject::m_attachedObjects;
  using EGenericObject::m_carriedObjects;
  using EGenericObject::m_carriedPersonId;
  using EGenericObject::m_containerId;
  using EGenericObject::m_fireObjects;
  using EGenericObject::m_fireSignalState;
};

class GenericObjectTest : public testing::Test {
 protected:
  void SetUp() override {
    // The scene and both service fakes have to be in place before a test adds its first object, as
    // rings, for instance, depend on the game fake's state at that time.
    EScene::SetInstance(&scene);
    game.Install();
    fire.Install();
  }
  void TearDown() override {
    // The actors are cleared while the scene is still the current instance and the fakes are still
    // alive, so whatever they call on their way out is still there.
    scene.Clear();
    EScene::SetInstance(nullptr);
  }

  // A new object of the type, registered with the scene.
  TestObject* Add(ActorType type, const OstVector_cl& at = OstVector_cl(100.0f, 200.0f, 30.0f)) {
    // The object is handed to the scene as a raw pointer and no test deletes it. After a removal
    // through the scene the pointer must not be used any more.
    auto* object = new TestObject(type, &prototype);
    scene.AddActor(object, false);
    object->SetPosition(at);
    return object;
  }
  FakeActionQueue& QueueOf(EGenericObject* object) {
    return FakeActionQueue::Of(object->GetActionQueue());
  }
  void AddFires(TestObject* object, std::initializer_list<float> combustibles) {
    // Makes one fire object per value. Tests choose the count as well as the sum, since burning is
    // judged by how much of the whole is left.
    object->m_fireObjects.SetSize(static_cast<int>(combustibles.size()));
    int i = 0;
    for (float c : combustibles) object->m_fireObjects[i++] = fire.Add(c);
  }
  void SetCombustibles(TestObject* object, std::initializer_list<float> combustibles) {
    // Expects no more values than AddFires created, because the index is not checked against the
    // array size.
    int i = 0;
    for (float c : combustibles) fire.SetCombustible(object->m_fireObjects[i++], c);
  }

  // The order of these members matters. They are destroyed in reverse, so the scene goes first,
  // while the prototype, the services and the queues its actors use still exist.
  ScopedFakeActionQueues queues;
  FakeObjectGameServices game;
  FakeObjectFireServices fire;
  EPrototype prototype{0, "Objects", "crate", "mod:Prototypes/Objects/crate.txp"};
  EScene scene;
};

// --- Construction ---

TEST_F(GenericObjectTest, ByTypeStartsEmptyWithTheTablesDefaults) {
  EGenericObject object(ACTOR_OBJECT);
  EXPECT_EQ(object.GetPrototype(), nullptr);
  EXPECT_EQ(object.GetPlacement(), PLACEMENT_NONE);
  EXPECT_TRUE(object.IsInGrid());
  EXPECT_EQ(object.GetObjectFlags(), 0u);
  EXPECT_EQ(object.GetTerrainClass(), 0);
  EXPECT_FALSE(object.IsPhysicsOnLoad());
  EXPECT_TRUE(object.IsPhysicsFrozen());
  EXPECT_EQ(object.GetBurnStatus(), OBS_NORMAL);
  EXPECT_EQ(object.GetLastFireLevel(), EGenericObject::kNoFireLevel);
  EXPECT_EQ(object.GetCarriedPersonId(), -1);
  EXPECT_EQ(object.GetTowedObjectId(), -1);
  EXPECT_EQ(object.GetLedPersonId(), -1);
  EXPECT_EQ(object.GetParentHouseId(), -1);
  // No container is 0, whereas the other links checked here use -1 for none. Code that tests for
  // an empty link has to keep the two apart.
  EXPECT_EQ(object.GetContainerId(), 0);
  EXPECT_EQ(object.GetTrafficLightGroup(), -1);
  EXPECT_EQ(object.GetShaderFamily(), 1);
  EXPECT_FLOAT_EQ(object.GetSpeed(), 10.0f);
  EXPECT_TRUE(object.GetActionQueue().IsEmpty());
  EXPECT_EQ(object.GetUpperRing(), nullptr);
  EXPECT_EQ(object.GetID(), -1);
  EXPECT_NE(EGenericObject::GetPlacementProfilingId(), 0);
}

TEST_F(GenericObjectTest, FromAPrototypeTakesItsPlacementCollisionFlagsAndPhysics) {
  EPrototype source(0, "Objects", "barrel", "mod:Prototypes/Objects/barrel.txp");
  // The values set here differ from the defaults checked in the test above, so a field that was
  // not taken from the prototype would show up.
  source.placement = PLACEMENT_BOXALIGNED;
  source.collision = false;
  source.flags = OF_COOLABLE | OF_SHOOTABLE;
  source.terrainClass = 3;
  source.physicsObject = std::make_unique<EPhysicsObject>();
  source.physicsObject->enabled = true;
  source.physicsObject->SetFrozen(false);
  EGenericObject object(ACTOR_OBJECT, &source);
  EXPECT_EQ(object.GetPrototype(), &source);
  EXPECT_EQ(object.GetPlacement(), PLACEMENT_BOXALIGNED);
  EXPECT_FALSE(object.IsInGrid());
  EXPECT_EQ(object.GetObjectFlags(), static_cast<uint32_t>(OF_COOLABLE | OF_SHOOTABLE));
  EXPECT_EQ(object.GetTerrainClass(), 3);
  EXPECT_TRUE(object.IsPhysicsOnLoad());
  EXPECT_FALSE(object.IsPhysicsFrozen());

  // Without a physics description: no physics on load, frozen.
  source.physicsObject.reset();
  EGenericObject plain(ACTOR_OBJECT, &source);
  EXPECT_FALSE(plain.IsPhysicsOnLoad());
  EXPECT_TRUE(plain.IsPhysicsFrozen());
}

// --- Update ---

TEST_F(GenericObjectTest, OwnerLeavingPlayHidesItAndEndsTheStep) {
  TestObject* object = Add(ACTOR_VEHICLE);
  // Selection, the commandable flag and the fires give the later parts of the step something to
  // do. If result 3 did not end the step early, a ring would appear or the burn status would
  // change.
  scene.Select(object);
  object->SetCommandable(true);
  AddFires(object, {0.5f, 0.5f, 0.5f, 0.4f});  // 1.9 would turn it half-burned
  QueueOf(object).results = {3};

  EXPECT_TRUE(object->Update());
  EXPECT_TRUE(object->IsHidden());
  EXPECT_FLOAT_EQ(object->GetHiddenPosition().x, 100.0f);
  // Hiding in a running game keeps the old position aside and parks the object at the far point,
  // so both places are checked.
  EXPECT_FLOAT_EQ(object->GetObjectPosition().x, EGenericObject::kFarX);
  // No later step ran: no ring shown, no fire level taken.
  EXPECT_FALSE(object->GetUpperRing()->IsVisible());
  EXPECT_EQ(object->GetBurnStatus(), OBS_NORMAL);
  EXPECT_EQ(object->GetLastFireLevel(), EGenericObject::kNoFireLevel);
}

TEST_F(GenericObjectTest, OtherQueueResultsRunTheRestOfTheStep) {
  for (int result : {0, 1, 2}) {
    SCOPED_TRACE(result);
    // A new object for each result, since the burn status would otherwise carry over from the
    // round before and the change to half-burned would prove nothing.
    TestObject* object = Add(ACTOR_OBJECT);
    AddFires(object, {0.5f, 0.5f, 0.5f, 0.4f});
    QueueOf(object).results = {result};
    EXPECT_FALSE(object->Update());
    EXPECT_FALSE(object->IsHidden());
    EXPECT_EQ(object->GetBurnStatus(), OBS_HALFBURNED);
  }
}

TEST_F(GenericObjectTest, QueueIsNotRunWhileActionUpdatesAreOff) {
  TestObject* object = Add(ACTOR_OBJECT);
  // Result 3 would hide the object if the queue were run, so the object staying visible backs up
  // the call count of zero.
  QueueOf(object).results = {3};
  tx_updactions.SetRawBool(false);
  EXPECT_FALSE(object->Update());
  // The switch is global, so it is turned on again right after the step and before the checks, to
  // leave later tests unaffected.
  tx_updactions.SetRawBool(true);
  EXPECT_EQ(QueueOf(object).updateCalls, 0);
  EXPECT_FALSE(object->IsHidden());
}

TEST_F(GenericObjectTest, SelectedCommandableRingShowsBusyWhileTheQueueHoldsActions) {
  TestObject* object = Add(ACTOR_VEHICLE);
  ASSERT_NE(object->GetUpperRing(), nullptr);
  OstMeshBufferObject_cl* upper = object->GetUpperRing();
  OstMeshBufferObject_cl* lower = object->GetLowerRing();
  EXPECT_FALSE(upper->IsVisible());
  EXPECT_EQ(upper->GetOrder(), EGenericObject::kRingUpperOrder);
  EXPECT_EQ(lower->GetOrder(), EGenericObject::kRingLowerOrder);
  EXPECT_EQ(upper->GetSubOrder(), EGenericObject::kRingDepthKey);
  EXPECT_EQ(upper->GetMeshBuffer(), EGenericObject::GetLargeRingQuad());
  scene.Select(object);
  object->SetCommandable(true);

  struct Step {
    int queued;
    int upperFamily;
    int lowerFamily;
    bool busy;
  };
  // The sequence covers idle to busy, busy staying busy with another count, busy back to idle, and
  // idle to busy again. It ends busy on purpose, because the deselection below has to start from
  // that state.
  const Step kSteps[] = {
      {0, 27, 28, false}, {1, 44, 45, true}, {2, 44, 45, true},
      {0, 27, 28, false}, {3, 44, 45, true},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.queued);
    QueueOf(object).count = step.queued;
    EXPECT_FALSE(object->Update());
    EXPECT_TRUE(upper->IsVisible());
    EXPECT_TRUE(lower->IsVisible());
    EXPECT_EQ(object->GetUpperRingFamily(), step.upperFamily);
    EXPECT_EQ(object->GetLowerRingFamily(), step.lowerFamily);
    EXPECT_EQ(object->IsRingEffectBusy(), step.busy);
    // The object stands at z 30, so 32 means the upper ring is lifted by 2 above it, while x
    // follows the object unchanged.
    EXPECT_FLOAT_EQ(upper->GetPosition().z, 32.0f);
    EXPECT_FLOAT_EQ(lower->GetPosition().x, 100.0f);
  }

  // Deselected while busy: idle families, both quads hidden.
  scene.Deselect(object);
  // The queue still reports three actions here, so it is the lost selection alone that brings back
  // the idle families.
  EXPECT_FALSE(object->Update());
  EXPECT_FALSE(upper->IsVisible());
  EXPECT_FALSE(lower->IsVisible());
  EXPECT_EQ(object->GetUpperRingFamily(), 27);
  EXPECT_EQ(object->GetLowerRingFamily(), 28);
  EXPECT_FALSE(object->IsRingEffectBusy());
}

TEST_F(GenericObjectTest, SelectedObjectThatIsNotCommandableShowsNoRing) {
  TestObject* object = Add(ACTOR_PERSON);
  ASSERT_NE(object->GetUpperRing(), nullptr);
  EXPECT_EQ(object->GetUpperRing()->GetMeshBuffer(), EGenericObject::GetSmallRingQuad());
  scene.Select(object);
  // With a queued action a commandable object would switch to family 44. Staying at 27 shows that
  // selection without the commandable flag is not enough.
  QueueOf(object).count = 1;
  EXPECT_FALSE(object->Update());
  EXPECT_FALSE(object->GetUpperRing()->IsVisible());
  EXPECT_EQ(object->GetUpperRingFamily(), 27);
}

TEST_F(GenericObjectTest, RingsAreMadeOnlyForVehiclesAndPersonsInARunningGame) {
  EXPECT_EQ(Add(ACTOR_OBJECT)->GetUpperRing(), nullptr);
  EXPECT_EQ(Add(ACTOR_HOUSE)->GetUpperRing(), nullptr);
  // The flag is changed between the additions because it counts when an object is made and added.
  // The same vehicle type that gets rings in a running game gets none here.
  game.gameRunning = false;
  EXPECT_EQ(Add(ACTOR_VEHICLE)->GetUpperRing(), nullptr);
  game.gameRunning = true;
  TestObject* person = Add(ACTOR_PERSON);
  EXPECT_NE(person->GetUpperRing(), nullptr);
  // The quads are shared.
  EXPECT_EQ(Add(ACTOR_PERSON)->GetUpperRing()->GetMeshBuffer(),
            person->GetUpperRing()->GetMeshBuffer());
}

TEST_F(GenericObjectTest, FireLevelTurnsTheBurnStatus) {
  struct Case {
    const char* name;
    ObjectBurnStatus from;
    std::initializer_list<float> combustibles;
    ObjectBurnStatus to;
  };
  // Half of four fires is 2.0, and only a sum below it turns a normal object, so 1.9 changes and
  // 2.0 does not. The second limit includes its edge: 0.02 turns the object and 0.021 does not.
  // With all fires at zero both limits are passed, yet a normal object moves on by one status
  // only.
  const Case kCases[] = {
      {"1.9 of 4 turns normal half-burned", OBS_NORMAL, {0.5f, 0.5f, 0.5f, 0.4f}, OBS_HALFBURNED},
      {"2.0 of 4 stays normal", OBS_NORMAL, {0.5f, 0.5f, 0.5f, 0.5f}, OBS_NORMAL},
      {"0.02 of 4 turns half-burned full-burned",
       OBS_HALFBURNED,
       {0.01f, 0.01f, 0.0f, 0.0f},
       OBS_FULLBURNED},
      {"0.021 of 4 stays half-burned", OBS_HALFBURNED, {0.011f, 0.01f, 0.0f, 0.0f}, OBS_HALFBURNED},
      {"one change per step", OBS_NORMAL, {0.0f, 0.0f, 0.0f, 0.0f}, OBS_HALFBURNED},
      {"full-burned stays", OBS_FULLBURNED, {1.0f, 1.0f, 1.0f, 1.0f}, OBS_FULLBURNED},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TestObject* object = Add(ACTOR_OBJECT);
    AddFires(object, c.combustibles);
    object->SetBurnStatus(c.from, false);
    EXPECT_FALSE(object->Update());
    EXPECT_EQ(object->GetBurnStatus(), c.to);
  }
}

TEST_F(GenericObjectTest, BurningDownIsToldToTheFreePlayOnly) {
  for (bool freeplay : {false, true}) {
    SCOPED_TRACE(freeplay);
    game.freeplay = freeplay;
    // The notices are emptied for each round, and the count below is also tied to the round's own
    // object, so the two rounds cannot mix.
    game.notices.clear();
    TestObject* object = Add(ACTOR_OBJECT);
    AddFires(object, {0.0f, 0.0f});
    object->SetBurnStatus(OBS_HALFBURNED, false);
    EXPECT_FALSE(object->Update());
    EXPECT_EQ(object->GetBurnStatus(), OBS_FULLBURNED);
    EXPECT_EQ(game.Count("burnedDown", object), freeplay ? 1 : 0);
  }
}

TEST_F(GenericObjectTest, FullBurnedObjectIsDarkenedOnceUnlessItsLastLevelRose) {
  TestObject* object = Add(ACTOR_OBJECT);
  // These fires add up to 2.1. A recorded level of 0 therefore shows that a full-burned object
  // ignores what its fires still hold.
  AddFires(object, {0.7f, 0.7f, 0.7f});
  object->SetBurnStatus(OBS_FULLBURNED, false);
  // The sum is not taken: 0 against the first level, darkness 1 - 0/3.
  EXPECT_FALSE(object->Update());
  EXPECT_EQ(object->GetLastFireLevel(), 0.0f);
  object->SetLastFireLevel(0.04f);  // within the full-burned margin of 0.05
  EXPECT_FALSE(object->Update());
  EXPECT_EQ(object->GetLastFireLevel(), 0.04f);
  // Now the last level lies 0.3 above the fixed sum of 0, well past the margin of 0.05, so the
  // object is darkened again and the level returns to 0.
  object->SetLastFireLevel(0.3f);
  EXPECT_FALSE(object->Update());
  EXPECT_EQ(object->GetLastFireLevel(), 0.0f);
}

TEST_F(GenericObjectTest, DarkeningFollowsTheSumInStepsOfATenth) {
  TestObject* object = Add(ACTOR_OBJECT);
  AddFires(object, {1.0f, 1.0f});
  EXPECT_FALSE(object->Update());
  EXPECT_FLOAT_EQ(object->GetLastFireLevel(), 2.0f);
  SetCombustibles(object, {1.0f, 0.95f});  // fell by 0.05: not yet
  EXPECT_FALSE(object->Update());
  EXPECT_FLOAT_EQ(object->GetLastFireLevel(), 2.0f);
  // The sum is now 1.85. The drop is measured from the last level taken, still 2.0, and not from
  // the 1.95 of the step before, so it comes to 0.15 and the new level is taken. Small drops
  // therefore add up instead of getting lost. At 1.85 of 2 the object is also still far from
  // half-burned.
  SetCombustibles(object, {1.0f, 0.85f});
  EXPECT_FALSE(object->Update());
  EXPECT_FLOAT_EQ(object->GetLastFireLevel(), 1.85f);
}

TEST_F(GenericObjectTest, OpenHouseFireSignalFollowsABurningInsideFire) {
  EPrototype signal(0, "Objects", "smoke", "mod:Prototypes/Objects/smoke.txp");
  signal.particle = true;
  // The signal is a child of the prototype, found under the name FireSignal, so it has to be there
  // before the house is used.
  EPrototypeChild* child = prototype.AddChild(&signal);
  child->name = "FireSignal";
  TestObject* house = Add(ACTOR_OPEN_HOUSE);
  AddFires(house, {1.0f, 1.0f});
  EXPECT_FALSE(house->Update());
  EXPECT_FALSE(house->m_fireSignalState);
  // Burning and inside are set one after the other, with a step between, to show that either one
  // alone does not raise the signal.
  fire.Of(house->m_fireObjects[1]).burning = true;
  EXPECT_FALSE(house->Update());
  EXPECT_FALSE(house->m_fireSignalState);  // burning, but not inside
  fire.Of(house->m_fireObjects[1]).inside = true;
  EXPECT_FALSE(house->Update());
  EXPECT_TRUE(house->m_fireSignalState);
  // Burning down forgets the inside fire in the same step.
  SetCombustibles(house, {0.0f, 0.0f});
  // With nothing left to burn the house still needs two steps to burn down, and the signal
  // outlasts the first of them. Only the change to full-burned clears it.
  EXPECT_FALSE(house->Update());  // normal -> half-burned
  EXPECT_TRUE(house->m_fireSignalState);
  EXPECT_FALSE(house->Update());  // half-burned -> full-burned
  EXPECT_EQ(house->GetBurnStatus(), OBS_FULLBURNED);
  EXPECT_FALSE(house->m_fireSignalState);
  // Other kinds have no fire signal.
  TestObject* object = Add(ACTOR_OBJECT);
  // This object shares the prototype and with it the FireSignal child, and its fire is both
  // burning and inside. Only its type keeps the signal off.
  AddFires(object, {1.0f});
  fire.Of(object->m_fireObjects[0]).burning = true;
  fire.Of(object->m_fireObjects[0]).inside = true;
  EXPECT_FALSE(object->Update());
  EXPECT_FALSE(object->m_fireSignalState);
  // The child refers to the local signal prototype, while the fixture's prototype outlives this
  // test, so the link is taken out before signal goes out of scope.
  prototype.RemoveChild(child);
}

TEST_F(GenericObjectTest, DirtyPlacementIsRedoneInTheStep) {
  TestObject* object = Add(ACTOR_OBJECT);
  // The step uses the flag up: it redoes the placement once and clears the request.
  object->SetPlacementDirty(true);
  EXPECT_FALSE(object->Update());
  EXPECT_FALSE(object->IsPlacementDirty());
}

// --- Hiding and showing ---

TEST_F(GenericObjectTest, HidingAHiddenObjectChangesNothing) {
  TestObject* object = Add(ACTOR_OBJECT);
  AddFires(object, {1.0f});
  object->Hide();
  EXPECT_TRUE(object->IsHidden());
  EXPECT_FALSE(fire.Of(object->m_fireObjects[0]).ringsVisible);
  EXPECT_FLOAT_EQ(object->GetHiddenPosition().y, 200.0f);
  EXPECT_FLOAT_EQ(object->GetObjectPosition().y, EGenericObject::kFarY);

  // Moves the object and turns the rings on behind its back. A second Hide that did any work would
  // then be noticed, as it would keep y 2 instead of 200, park the object again and switch the
  // rings off.
  object->SetPosition(OstVector_cl(1.0f, 2.0f, 3.0f));
  fire.Of(object->m_fireObjects[0]).ringsVisible = true;
  object->Hide();
  EXPECT_FLOAT_EQ(object->GetHiddenPosition().y, 200.0f);
  EXPECT_FLOAT_EQ(object->GetObjectPosition().y, 2.0f);
  EXPECT_TRUE(fire.Of(object->m_fireObjects[0]).ringsVisible);
}

TEST_F(GenericObjectTest, HideInPlaceNeitherKeepsNorParks) {
  TestObject* object = Add(ACTOR_OBJECT);
  object->HideInPlace();
  EXPECT_TRUE(object->IsHidden());
  EXPECT_FLOAT_EQ(object->GetObjectPosition().x, 100.0f);
  // The kept position is still at its initial 0, so nothing was stored. This sets the call apart
  // from Hide outside a game, which stores the position but does not park.
  EXPECT_FLOAT_EQ(object->GetHiddenPosition().x, 0.0f);
}

TEST_F(GenericObjectTest, OutsideAGameHideLeavesTheObjectWhereItIs) {
  game.gameRunning = false;
  TestObject* object = Add(ACTOR_OBJECT);
  object->Hide();
  EXPECT_TRUE(object->IsHidden());
  EXPECT_FLOAT_EQ(object->GetObjectPosition().x, 100.0f);
  // The position is kept even though the object was not moved away, so only the parking depends on
  // a running game.
  EXPECT_FLOAT_EQ(object->GetHiddenPosition().x, 100.0f);
}

TEST_F(GenericObjectTest, ShowRestoresTheKeptPositionOnlyFromTheFarPoint) {
  TestObject* parked = Add(ACTOR_OBJECT);
  AddFires(parked, {1.0f});
  parked->Hide();
  parked->Show();
  EXPECT_FALSE(parked->IsHidden());
  EXPECT_FLOAT_EQ(parked->GetObjectPosition().x, 100.0f);
  EXPECT_FLOAT_EQ(parked->GetObjectPosition().y, 200.0f);
  EXPECT_TRUE(fire.Of(parked->m_fireObjects[0]).ringsVisible);

  TestObject* moved = Add(ACTOR_OBJECT);
  moved->Hide();
  moved->SetPosition(OstVector_cl(5.0f, 6.0f, 7.0f));  // moved away while hidden
  moved->Show();
  EXPECT_FLOAT_EQ(moved->GetObjectPosition().x, 5.0f);

  // Only x and y name the far point.
  TestObject* lifted = Add(ACTOR_OBJECT);
  lifted->Hide();
  // The object sits at the far point in x and y but with z 0. It still counts as parked, so Show
  // brings it back to x 100.
  lifted->SetPosition(OstVector_cl(EGenericObject::kFarX, EGenericObject::kFarY, 0.0f));
  lifted->Show();
  EXPECT_FLOAT_EQ(lifted->GetObjectPosition().x, 100.0f);

  // Outside a game even the far point stays.
  TestObject* editor = Add(ACTOR_OBJECT);
  editor->Hide();
  // The object was parked while the game ran, and the flag is dropped only for Show. It becomes
  // visible but stays at the far point, because restoring needs a running game too.
  game.gameRunning = false;
  editor->Show();
  EXPECT_FLOAT_EQ(editor->GetObjectPosition().x, EGenericObject::kFarX);
  game.gameRunning = true;

  // Showing a visible object does nothing.
  TestObject* visible = Add(ACTOR_OBJECT);
  visible->SetPosition(OstVector_cl(EGenericObject::kFarX, EGenericObject::kFarY, 0.0f));
  visible->Show();
  EXPECT_FLOAT_EQ(visible->GetObjectPosition().x, EGenericObject::kFarX);
}

// --- Leaving the scene and destruction ---

TEST_F(GenericObjectTest, OnDeleteRemovesWhatTheObjectCarriesAndTellsTheGame) {
  game.hasMission = true;
  TestObject* carrier = Add(ACTOR_VEHICLE);
  TestObject* first = Add(ACTOR_OBJECT);
  TestObject* second = Add(ACTOR_OBJECT);
  TestObject* person = Add(ACTOR_PERSON);
  // The ids are read out beforehand, since the carried objects are destroyed by OnDelete and their
  // pointers cannot be used for the lookups afterwards.
  const int firstId = first->GetID();
  const int secondId = second->GetID();
  const int personId = person->GetID();
  for (TestObject* carried : {first, second}) {
    // A carried object is linked from both sides, by its id in the carrier's list and by the
    // carrier's id as its container, so the test sets both.
    carrier->m_carriedObjects.Add(carried->GetID());
    carried->m_containerId = carrier->GetID();
  }
  carrier->m_carriedPersonId = personId;

  carrier->OnDelete();
  EXPECT_EQ(scene.GetGameObject(firstId), nullptr);
  EXPECT_EQ(scene.GetGameObject(secondId), nullptr);
  EXPECT_EQ(scene.GetGameObject(personId), nullptr);
  EXPECT_EQ(carrier->GetCarriedObjects().GetCount(), 0);
  EXPECT_EQ(carrier->GetCarriedPersonId(), -1);
  EXPECT_EQ(game.Count("goes", carrier), 1);
  EXPECT_EQ(game.Count("missionLeft", carrier), 1);
  // Each carried one went through its own OnDelete first.
  EXPECT_EQ(game.Count("goes"), 4);
  // Four objects leave play, the carrier, two objects and one person, but only three are
  // destroyed. OnDelete does not destroy the carrier itself, which is why its fields can still be
  // read here.
  EXPECT_EQ(game.Count("destroyed"), 3);
}

TEST_F(GenericObjectTest, OnDeleteKeepsAMissingCarriedPersonsIdAndSkipsTheMissionWithoutOne) {
  TestObject* carrier = Add(ACTOR_VEHICLE);
  // Neither 999 nor 998 belongs to an actor in the scene. The list of carried objects is emptied
  // regardless, while the person's id is reset only when that person is found.
  carrier->m_carriedPersonId = 999;
  carrier->m_carriedObjects.Add(998);
  carrier->OnDelete();
  EXPECT_EQ(carrier->GetCarriedPersonId(), 999);
  EXPECT_EQ(carrier->GetCarriedObjects().GetCount(), 0);
  EXPECT_EQ(game.Count("missionLeft"), 0);
}

TEST_F(GenericObjectTest, DestructionUnlinksContainerCarriedAndAttachedObjects) {
  TestObject* carrier = Add(ACTOR_VEHICLE);
  TestObject* carried = Add(ACTOR_OBJECT);
  TestObject* load = Add(ACTOR_OBJECT);
  carrier->m_carriedObjects.Add(carried->GetID());
  carried->m_containerId = carrier->GetID();
  // The removed object sits in the middle of a chain: the carrier holds it, and it holds the load
  // in turn. Both the link above and the links below have to be undone.
  load->m_containerId = carried->GetID();
  carried->m_carriedObjects.Add(load->GetID());
  TestObject* furniture = Add(ACTOR_OBJECT);
  furniture->SetParentHouseId(carried->GetID());
  carried->m_attachedObjects.push_back(furniture->GetID());
  carried->m_attachedObjects.push_back(4711);  // gone already: skipped
  scene.Select(carried);

  scene.RemoveActor(carried);
  EXPECT_EQ(carrier->GetCarriedObjects().GetCount(), 0);
  EXPECT_EQ(load->GetContainerId(), 0);
  EXPECT_EQ(furniture->GetParentHouseId(), -1);
  // Only the removed object itself is destroyed. Unlike OnDelete, which takes the carried objects
  // along, removal leaves the load and the furniture in the scene with their links reset.
  EXPECT_EQ(game.Count("destroyed"), 1);
  EXPECT_TRUE(scene.GetSelection().empty());
}

TEST_F(GenericObjectTest, ReleaseEntityLetsTheFireObjectsLeave) {
  TestObject* object = Add(ACTOR_OBJECT);
  AddFires(object, {1.0f, 0.5f});
  // The pointers are copied out because ReleaseEntity empties the array, and the fake is asked
  // about them afterwards.
  EFireObject* a = object->m_fireObjects[0];
  EFireObject* b = object->m_fireObjects[1];
  object->ReleaseEntity();
  EXPECT_TRUE(fire.Of(a).released);
  EXPECT_TRUE(fire.Of(b).released);
  EXPECT_EQ(object->GetFireObjects().GetSize(), 0);
  EXPECT_EQ(object->GetEntity(), nullptr);
}

TEST_F(GenericObjectTest, ReleasingTheEntityInTheEditorMarksItReleased) {
  TestObject* game = Add(ACTOR_OBJECT);
  game->ReleaseEntity();
  EXPECT_FALSE(game->IsEntityReleased());
  TestObject* editor = Add(ACTOR_OBJECT);
  // The editor switch is global, so it is on only around this one call and is reset before the
  // check.
  tx_ineditor.SetRawBool(true);
  editor->ReleaseEntity();
  tx_ineditor.SetRawBool(false);
  EXPECT_TRUE(editor->IsEntityReleased());
}

TEST_F(GenericObjectTest, UpdateRegistersItsProfilingElementOnce) {
  TestObject* object = Add(ACTOR_OBJECT);
  EXPECT_FALSE(object->Update());
  // The id is static and shared by all objects, so an earlier test may already have registered it.
  // The test therefore asks only that it is set and that a further step leaves it alone.
  const int id = EGenericObject::GetUpdateProfilingId();
  EXPECT_NE(id, 0);
  EXPECT_FALSE(object->Update());
  EXPECT_EQ(EGenericObject::GetUpdateProfilingId(), id);
  EXPECT_NE(id, EGenericObject::GetPlacementProfilingId());
}

}  // namespace

namespace {

// The editor's display filters: what they hide they show again; what was
// hidden otherwise stays hidden.
TEST_F(GenericObjectTest, TheEditorsSwitchesHideAndShowTheirKindOnly) {
  using Filter = ESceneEditorServices::Filter;
  TestObject* vehicle = Add(ACTOR_VEHICLE);
  TestObject* crate = Add(ACTOR_OBJECT);
  // All filter bits but the one for vehicles, so the crate's own kind stays switched on and must
  // not be touched.
  const uint32_t noVehicles = Filter::kShowAll & ~static_cast<uint32_t>(Filter::kShowVehicles);
  vehicle->ApplyEditorSwitches(noVehicles);
  crate->ApplyEditorSwitches(noVehicles);
  EXPECT_TRUE(vehicle->IsHidden());
  EXPECT_FALSE(crate->IsHidden());
  vehicle->ApplyEditorSwitches(Filter::kShowAll);
  EXPECT_FALSE(vehicle->IsHidden());
  // Hidden by something else: the switches leave it.
  crate->Hide();
  crate->ApplyEditorSwitches(Filter::kShowAll);
  EXPECT_TRUE(crate->IsHidden());
  // The filter now covers a crate that is already hidden. It must not count that as its own doing,
  // or the next call with everything shown would reveal an object that something else had hidden.
  crate->ApplyEditorSwitches(Filter::kShowAll & ~static_cast<uint32_t>(Filter::kShowObjects));
  crate->ApplyEditorSwitches(Filter::kShowAll);
  EXPECT_TRUE(crate->IsHidden());
}

}  // namespace
